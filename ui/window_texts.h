#pragma once

namespace ringcore::ui {

// The window's own texts, UTF-8. The end-to-end tests read them from the facts file that
// the build writes from here.
inline constexpr auto kTitle = "欢迎您使用Zanmiro--环形变压器铁芯参数程序";

// The first line is the welcome; the others say what the program is for.
inline constexpr auto kBanner =
    "  欢迎您使用Zanmiro软件\n"
    "  环形变压器铁芯参数计算程序\n"
    "  输入尺寸与电气参数，按回车键逐项计算";

// The warning box of a print that could not be made: its title, and its text, the lead
// followed by the reason.
inline constexpr auto kPrintFailureTitle = "打印";
inline constexpr auto kPrintFailureLead = "打印失败：";
inline constexpr auto kNoDefaultPrinter = "系统中没有默认打印机。";

}  // namespace ringcore::ui
