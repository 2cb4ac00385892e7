#include "texts/texts.h"

#include <array>

#include <QCoreApplication>

#include "calc/batch_row.h"
#include "model/field_map.h"
#include "texts/language.h"

namespace ringcore::texts {
namespace {

// Every text is looked up as lupdate finds it, QCoreApplication::translate with literal
// context and source; the contexts are the parts of the program: Window, Field, Message,
// Print, CommandLine, Batch, Page (the page's own) and Table (the page's table view).
using Q = QCoreApplication;

struct CaptionRow {
  FieldRef field;
  const char* source;
};

// In FieldRef order. The Chinese captions name the units the layout was drawn with; the
// English ones name the unit each field shows (LE in cm, AE in cm², IT in mA).
constexpr std::array<CaptionRow, 18> kCaptions = {{
    {FieldRef::OD, QT_TRANSLATE_NOOP("Field", "铁芯外径OD(mm)")},
    {FieldRef::ID, QT_TRANSLATE_NOOP("Field", "铁芯内径ID(mm)")},
    {FieldRef::HT, QT_TRANSLATE_NOOP("Field", "铁芯高度HT(mm)")},
    {FieldRef::LE, QT_TRANSLATE_NOOP("Field", "磁路长度LE(mm)")},
    {FieldRef::AE, QT_TRANSLATE_NOOP("Field", "有效截面积AE(mm^2)")},
    {FieldRef::G, QT_TRANSLATE_NOOP("Field", "铁芯净重G(Kg)")},
    {FieldRef::VIN, QT_TRANSLATE_NOOP("Field", "输入电压VIN(V)")},
    {FieldRef::F, QT_TRANSLATE_NOOP("Field", "电源频率F(HZ)")},
    {FieldRef::B, QT_TRANSLATE_NOOP("Field", "工作磁通密度B(T)")},
    {FieldRef::I0, QT_TRANSLATE_NOOP("Field", "空载电流I0(mA)")},
    {FieldRef::N1, QT_TRANSLATE_NOOP("Field", "初级圈数(TS)")},
    {FieldRef::NT, QT_TRANSLATE_NOOP("Field", "测试线圈数(TS)")},
    {FieldRef::VT, QT_TRANSLATE_NOOP("Field", "测试线圈电压(V)")},
    {FieldRef::IT, QT_TRANSLATE_NOOP("Field", "测试电流(mA)")},
    {FieldRef::LMIN, QT_TRANSLATE_NOOP("Field", "最小匝长(mm)")},
    {FieldRef::PFE, QT_TRANSLATE_NOOP("Field", "总铁损（W）")},
    {FieldRef::PU, QT_TRANSLATE_NOOP("Field", "单位铁损（W）")},
    {FieldRef::PMAX, QT_TRANSLATE_NOOP("Field", "铁芯最大参考功率（W）")},
}};

constexpr bool CaptionsInFieldOrder() {
  for (std::size_t i = 0; i < kCaptions.size(); ++i) {
    if (IndexOf(kCaptions[i].field) != i) {
      return false;
    }
  }
  return true;
}
static_assert(CaptionsInFieldOrder(), "the captions must follow FieldRef order");

constexpr std::array<const char*, 2> kFrameCaptions = {
    QT_TRANSLATE_NOOP("Window", "请输入基本参数"),
    QT_TRANSLATE_NOOP("Window", "铁芯检测参考数据"),
};

constexpr std::array<const char*, kButtonCount> kButtonCaptions = {
    QT_TRANSLATE_NOOP("Window", "计算"),
    QT_TRANSLATE_NOOP("Window", "打印"),
    QT_TRANSLATE_NOOP("Window", "结束"),
};

QString Company() {
  return QStringLiteral(RINGCORE_COMPANY);
}

}  // namespace

QString ProductName() {
  return CurrentLanguage() == Language::English ? QStringLiteral(RINGCORE_PRODUCT_NAME_EN)
                                                : QString::fromUtf8(RINGCORE_PRODUCT_NAME);
}

QString WindowTitle() {
  const QString product = CurrentLanguage() == Language::English
                              ? QStringLiteral(RINGCORE_PRODUCT_EN)
                              : QString::fromUtf8(RINGCORE_PRODUCT);
  return Q::translate("Window", "欢迎您使用%1--%2").arg(Company(), product);
}

QString Banner() {
  return Q::translate("Window",
                      "  欢迎您使用%1软件\n"
                      "  环形变压器铁芯参数计算程序\n"
                      "  输入尺寸与电气参数，按回车键逐项计算")
      .arg(Company());
}

QString Caption(FieldRef field) {
  const std::size_t index = IndexOf(field);
  return index < kCaptions.size() ? Q::translate("Field", kCaptions[index].source) : QString();
}

QString FrameCaption(std::size_t frame) {
  return Q::translate("Window", kFrameCaptions.at(frame));
}

QString ButtonCaption(Button button) {
  return Q::translate("Window", kButtonCaptions[IndexOf(button)]);
}

QString IconName() {
  return Q::translate("Window", "程序图标");
}

QString DrawingName() {
  return Q::translate("Window", "铁芯尺寸示意图");
}

QString DrawingDescription() {
  return Q::translate("Window", "环形铁芯的正视图和侧面剖视图，标注外径OD、内径ID和高度HT");
}

QString MessageTitle(const EngineMessage& message) {
  switch (message.id) {
    case MessageId::CoreMaterialAdvice:
      return Q::translate("Message", "环形铁芯材质判断");
  }
  return QString();
}

QString MessageText(const EngineMessage& message) {
  const QString figure =
      QString::fromLatin1(message.figure.data(), static_cast<qsizetype>(message.figure.size()));
  switch (message.id) {
    case MessageId::CoreMaterialAdvice:
      return Q::translate("Message",
                          "在当前的初级空载电流指标情形下您需要选取铁损小于%1W/Kg 的铁芯材料")
          .arg(figure);
  }
  return QString();
}

QString PrintFailureTitle() {
  return Q::translate("Print", "打印");
}

QString PrintFailureText(const QString& reason) {
  return Q::translate("Print", "打印失败：%1").arg(reason);
}

QString NoDefaultPrinter() {
  return Q::translate("Print", "系统中没有默认打印机。");
}

QString PrinterCannotStart(const QString& printer) {
  return Q::translate("Print", "打印机“%1”无法开始打印作业。").arg(printer);
}

QString PrintJobUnfinished() {
  return Q::translate("Print", "打印作业没有完成。");
}

QString CommandLineDescription() {
  return Q::translate("CommandLine",
                      "环形变压器铁芯参数计算程序：由铁芯尺寸与电气参数计算磁路、匝数与铁损。");
}

QString HelpOptionText() {
  return Q::translate("CommandLine", "显示本帮助并退出。");
}

QString VersionOptionText() {
  return Q::translate("CommandLine", "显示版本并退出。");
}

QString LanguageOptionText() {
  return Q::translate("CommandLine", "界面语言：zh（中文，默认）或 en（英文）。");
}

QString LanguageValueName() {
  return Q::translate("CommandLine", "语言");
}

QString UnknownLanguage(const QString& code) {
  return Q::translate("CommandLine", "没有这种界面语言：“%1”（可选 zh 或 en）。").arg(code);
}

QString UsageLine(const QString& command) {
  return Q::translate("CommandLine", "用法：%1 [选项]").arg(command);
}

QString OptionsHeading() {
  return Q::translate("CommandLine", "选项：");
}

QString UnknownOption(const QString& option) {
  return Q::translate("CommandLine", "没有这个选项：“%1”。").arg(option);
}

QString UnexpectedArgument(const QString& argument) {
  return Q::translate("CommandLine", "多余的参数：“%1”（要计算的表格用 --batch 给出）。")
      .arg(argument);
}

QString MissingValue(const QString& option) {
  return Q::translate("CommandLine", "选项“%1”缺少取值。").arg(option);
}

QString TryHelp(const QString& command) {
  return Q::translate("CommandLine", "用“%1 --help”查看用法。").arg(command);
}

QString BatchOptionText() {
  return Q::translate(
      "CommandLine",
      "计算 CSV 表格中的每一行铁芯（每行如同在刚打开的窗口中输入后在 I0 中按回车），"
      "把每个字段的结果写成 CSV；“-”为标准输入。不需要显示。");
}

QString OutputOptionText() {
  return Q::translate("CommandLine", "--batch 的结果写入的文件；默认为“-”，即标准输出。");
}

QString FileValueName() {
  return Q::translate("CommandLine", "文件");
}

QString OutputWithoutBatch(const QString& option) {
  return Q::translate("CommandLine", "“%1”只能与 --batch 一起用。").arg(option);
}

QString BatchProblemText(BatchProblemId id) {
  switch (id) {
    case BatchProblemId::NoHeader:
      return Q::translate("Batch", "表格是空的：没有标题行。");
    case BatchProblemId::NoFieldColumn: {
      QString symbols;
      for (const FieldRef field : kGivenFields) {
        if (!symbols.isEmpty()) {
          symbols += QLatin1String(", ");
        }
        const std::string_view symbol = EntryOf(field).symbol;
        symbols += QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size()));
      }
      return Q::translate("Batch", "标题行没有给出任何输入字段（%1）。").arg(symbols);
    }
    case BatchProblemId::DuplicateField:
      return Q::translate("Batch", "这一列的字段在前面的列中已经给出。");
    case BatchProblemId::TooManyColumns:
      return Q::translate("Batch", "标题行的列太多（最多 %1 列）。")
          .arg(static_cast<qulonglong>(kMaxBatchColumns));
    case BatchProblemId::MalformedQuote:
      return Q::translate("Batch", "引号用错了：未加引号的单元格中有引号，或引号结束后还有文字。");
    case BatchProblemId::UnterminatedQuote:
      return Q::translate("Batch", "这里开始的引号直到输入结束都没有结束。");
    case BatchProblemId::InvalidUtf8:
      return Q::translate("Batch", "单元格不是有效的 UTF-8 文本。");
    case BatchProblemId::CellTooLong:
      return Q::translate("Batch", "单元格太长（最多 %1 字节）。")
          .arg(static_cast<qulonglong>(kMaxBatchCellBytes));
    case BatchProblemId::TooFewCells:
      return Q::translate("Batch", "这一行的单元格比标题行少。");
    case BatchProblemId::TooManyCells:
      return Q::translate("Batch", "这一行的单元格比标题行多。");
    case BatchProblemId::ControlCharacter:
      return Q::translate("Batch", "单元格中有不能输入到字段中的字符（制表符、换行等）。");
  }
  return QString();
}

QString ProblemInTable(const QString& input, const QString& problem) {
  return Q::translate("Batch", "%1：%2").arg(input, problem);
}

QString ProblemAtRow(const QString& input, qulonglong row, const QString& problem) {
  return Q::translate("Batch", "%1：第 %2 行：%3").arg(input).arg(row).arg(problem);
}

QString ProblemAtCell(const QString& input, qulonglong row, qulonglong column,
                      const QString& problem) {
  return Q::translate("Batch", "%1：第 %2 行第 %3 列：%4")
      .arg(input)
      .arg(row)
      .arg(column)
      .arg(problem);
}

QString BadRowsSummary(qulonglong badRows, qulonglong rows) {
  return Q::translate("Batch", "%1 行中有 %2 行有误，未计算；结果的 ERROR 列写明了原因。")
      .arg(rows)
      .arg(badRows);
}

QString CannotRead(const QString& input, const QString& reason) {
  return Q::translate("Batch", "无法读取“%1”：%2").arg(input, reason);
}

QString CannotWrite(const QString& output, const QString& reason) {
  return Q::translate("Batch", "无法写入“%1”：%2").arg(output, reason);
}

QString StandardInputName() {
  return Q::translate("Batch", "标准输入");
}

QString StandardOutputName() {
  return Q::translate("Batch", "标准输出");
}

QString StandardInputFailed() {
  return Q::translate("Batch", "读取出错。");
}

QString StandardOutputFailed() {
  return Q::translate("Batch", "写入出错。");
}

QString NoDisplay() {
  return Q::translate(
      "CommandLine",
      "没有可用的显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置）：请在桌面会话中启动本程序。");
}

QString DisplayUnreachable(const QString& display) {
  return Q::translate("CommandLine", "无法连接显示“%1”：请在桌面会话中启动本程序。").arg(display);
}

QString OtherLanguageLink() {
  return Q::translate("Page", "English");
}

QString PageEnded() {
  return Q::translate("Page", "程序已结束，可以关闭此标签页。");
}

QString CloseBoxName() {
  return Q::translate("Page", "关闭窗口");
}

QString NoScript() {
  return Q::translate("Page",
                      "本程序需要 JavaScript：请在浏览器中启用 JavaScript 后重新打开本页。");
}

QString OpenedAsFile() {
  return Q::translate("Page",
                      "本页不能直接从文件打开，须经 HTTP 提供：在本页所在的文件夹中运行 "
                      "python3 -m http.server，再在浏览器中打开 http://localhost:8000/ ；"
                      "在源代码中则运行 web/serve。");
}

QString StartFailed() {
  return Q::translate("Page",
                      "程序无法启动。请重新载入本页；若仍无法启动，请经 HTTP 提供本页：在其文件夹中"
                      "运行 python3 -m http.server，或在源代码中运行 web/serve。");
}

QString ResultItem(const QString& caption, const QString& text) {
  return Q::translate("Page", "%1：%2").arg(caption, text);
}

QString ResultSeparator() {
  return Q::translate("Page", "；");
}

QString PageStopped() {
  return Q::translate("Page", "程序出错，已停止运行：请重新加载此页面。");
}

QString PageUpdateReady() {
  return Q::translate("Page", "有新版本：重新载入");
}

QString TableTitle() {
  return Q::translate("Table", "铁芯目录：逐行计算");
}

QString TableIntro() {
  return Q::translate("Table",
                      "选择或拖入一个 CSV 文件，其标题行以符号命名各列（如 OD、ID、HT、I0）。"
                      "每一行如同在新窗口中输入各字段并在 I0 中按回车。文件不会上传："
                      "计算在本页中进行。");
}

QString TableChoose() {
  return Q::translate("Table", "选择 CSV 文件…");
}

QString TableDrop() {
  return Q::translate("Table", "或将文件拖放到此处");
}

QString TableFilter() {
  return Q::translate("Table", "筛选");
}

QString TableFilterHelp() {
  return Q::translate("Table", "条件以逗号分隔，例如 N1 <= 800, PU >= 5");
}

QString TableFilterInvalid() {
  return Q::translate("Table", "无法理解的条件：{condition}");
}

QString TableDownload() {
  return Q::translate("Table", "下载 CSV");
}

QString TablePrint() {
  return Q::translate("Table", "打印");
}

QString TableBack() {
  return Q::translate("Table", "返回计算窗口");
}

QString TableCount() {
  return Q::translate("Table", "显示 {shown} / {rows} 行");
}

QString TableMore() {
  return Q::translate("Table", "再显示 {count} 行");
}

QString TableWorking() {
  return Q::translate("Table", "正在计算…");
}

QString TableUnreadable() {
  return Q::translate("Table", "无法读取此文件。");
}

QString TableProblems() {
  return Q::translate("Table", "文件中的问题");
}

QString TableProblemAt() {
  return Q::translate("Table", "第 {row} 行第 {column} 列：{problem}");
}

QString TableProblemInRow() {
  return Q::translate("Table", "第 {row} 行：{problem}");
}

QString TableSortBy() {
  return Q::translate("Table", "按此列排序");
}

QString TableLink() {
  return Q::translate("Table", "表格：一次计算整个铁芯目录");
}

QString VersionLine() {
  return QStringLiteral("%1 %2").arg(ProductName(), QStringLiteral(RINGCORE_VERSION));
}

}  // namespace ringcore::texts
