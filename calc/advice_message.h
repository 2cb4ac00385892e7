#pragma once

#include <string>
#include <string_view>

namespace ringcore {

// The advice message of the core-loss assessment: its title, and its prompt made of a
// fixed lead, the largest unit core loss in W/kg written with three decimals, and a
// fixed tail.
inline constexpr std::u16string_view kAdviceTitle = u"环形铁芯材质判断";
inline constexpr std::u16string_view kAdviceLead =
    u"在当前的初级空载电流指标情形下您需要选取铁损小于";
inline constexpr std::u16string_view kAdviceTail = u"W/Kg 的铁芯材料";

// The prompt around `number`, an ASCII text such as "5.892".
std::u16string AdvicePrompt(std::string_view number);

}  // namespace ringcore
