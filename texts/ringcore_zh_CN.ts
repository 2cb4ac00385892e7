<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>Batch</name>
    <message>
        <source>表格是空的：没有标题行。</source>
        <translation>表格是空的：没有标题行。</translation>
    </message>
    <message>
        <source>标题行没有给出任何输入字段（%1）。</source>
        <translation>标题行没有给出任何输入字段（%1）。</translation>
    </message>
    <message>
        <source>这一列的字段在前面的列中已经给出。</source>
        <translation>这一列的字段在前面的列中已经给出。</translation>
    </message>
    <message>
        <source>标题行的列太多（最多 %1 列）。</source>
        <translation>标题行的列太多（最多 %1 列）。</translation>
    </message>
    <message>
        <source>引号用错了：未加引号的单元格中有引号，或引号结束后还有文字。</source>
        <translation>引号用错了：未加引号的单元格中有引号，或引号结束后还有文字。</translation>
    </message>
    <message>
        <source>这里开始的引号直到输入结束都没有结束。</source>
        <translation>这里开始的引号直到输入结束都没有结束。</translation>
    </message>
    <message>
        <source>单元格不是有效的 UTF-8 文本。</source>
        <translation>单元格不是有效的 UTF-8 文本。</translation>
    </message>
    <message>
        <source>单元格太长（最多 %1 字节）。</source>
        <translation>单元格太长（最多 %1 字节）。</translation>
    </message>
    <message>
        <source>这一行的单元格比标题行少。</source>
        <translation>这一行的单元格比标题行少。</translation>
    </message>
    <message>
        <source>这一行的单元格比标题行多。</source>
        <translation>这一行的单元格比标题行多。</translation>
    </message>
    <message>
        <source>单元格中有不能输入到字段中的字符（制表符、换行等）。</source>
        <translation>单元格中有不能输入到字段中的字符（制表符、换行等）。</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>%1：第 %2 行：%3</source>
        <translation>%1：第 %2 行：%3</translation>
    </message>
    <message>
        <source>%1：第 %2 行第 %3 列：%4</source>
        <translation>%1：第 %2 行第 %3 列：%4</translation>
    </message>
    <message>
        <source>%1 行中有 %2 行有误，未计算；结果的 ERROR 列写明了原因。</source>
        <translation>%1 行中有 %2 行有误，未计算；结果的 ERROR 列写明了原因。</translation>
    </message>
    <message>
        <source>无法读取“%1”：%2</source>
        <translation>无法读取“%1”：%2</translation>
    </message>
    <message>
        <source>无法写入“%1”：%2</source>
        <translation>无法写入“%1”：%2</translation>
    </message>
    <message>
        <source>标准输入</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>标准输出</source>
        <translation>标准输出</translation>
    </message>
    <message>
        <source>读取出错。</source>
        <translation>读取出错。</translation>
    </message>
    <message>
        <source>写入出错。</source>
        <translation>写入出错。</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>环形变压器铁芯参数计算程序：由铁芯尺寸与电气参数计算磁路、匝数与铁损。</source>
        <translation>环形变压器铁芯参数计算程序：由铁芯尺寸与电气参数计算磁路、匝数与铁损。</translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation>显示本帮助并退出。</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>显示版本并退出。</translation>
    </message>
    <message>
        <source>界面语言：zh（中文，默认）或 en（英文）。</source>
        <translation>界面语言：zh（中文，默认）或 en（英文）。</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>没有这种界面语言：“%1”（可选 zh 或 en）。</source>
        <translation>没有这种界面语言：“%1”（可选 zh 或 en）。</translation>
    </message>
    <message>
        <source>用法：%1 [选项]</source>
        <translation>用法：%1 [选项]</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>没有这个选项：“%1”。</source>
        <translation>没有这个选项：“%1”。</translation>
    </message>
    <message>
        <source>选项“%1”缺少取值。</source>
        <translation>选项“%1”缺少取值。</translation>
    </message>
    <message>
        <source>用“%1 --help”查看用法。</source>
        <translation>用“%1 --help”查看用法。</translation>
    </message>
    <message>
        <source>没有可用的显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置）：请在桌面会话中启动本程序。</source>
        <translation>没有可用的显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置）：请在桌面会话中启动本程序。</translation>
    </message>
    <message>
        <source>无法连接显示“%1”：请在桌面会话中启动本程序。</source>
        <translation>无法连接显示“%1”：请在桌面会话中启动本程序。</translation>
    </message>
    <message>
        <source>多余的参数：“%1”（要计算的表格用 --batch 给出）。</source>
        <translation>多余的参数：“%1”（要计算的表格用 --batch 给出）。</translation>
    </message>
    <message>
        <source>计算 CSV 表格中的每一行铁芯（每行如同在刚打开的窗口中输入后在 I0 中按回车），把每个字段的结果写成 CSV；“-”为标准输入。不需要显示。</source>
        <translation>计算 CSV 表格中的每一行铁芯（每行如同在刚打开的窗口中输入后在 I0 中按回车），把每个字段的结果写成 CSV；“-”为标准输入。不需要显示。</translation>
    </message>
    <message>
        <source>--batch 的结果写入的文件；默认为“-”，即标准输出。</source>
        <translation>--batch 的结果写入的文件；默认为“-”，即标准输出。</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>“%1”只能与 --batch 一起用。</source>
        <translation>“%1”只能与 --batch 一起用。</translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <source>铁芯外径OD(mm)</source>
        <translation>铁芯外径OD(mm)</translation>
    </message>
    <message>
        <source>铁芯内径ID(mm)</source>
        <translation>铁芯内径ID(mm)</translation>
    </message>
    <message>
        <source>铁芯高度HT(mm)</source>
        <translation>铁芯高度HT(mm)</translation>
    </message>
    <message>
        <source>磁路长度LE(mm)</source>
        <translation>磁路长度LE(mm)</translation>
    </message>
    <message>
        <source>有效截面积AE(mm^2)</source>
        <translation>有效截面积AE(mm^2)</translation>
    </message>
    <message>
        <source>铁芯净重G(Kg)</source>
        <translation>铁芯净重G(Kg)</translation>
    </message>
    <message>
        <source>输入电压VIN(V)</source>
        <translation>输入电压VIN(V)</translation>
    </message>
    <message>
        <source>电源频率F(HZ)</source>
        <translation>电源频率F(HZ)</translation>
    </message>
    <message>
        <source>工作磁通密度B(T)</source>
        <translation>工作磁通密度B(T)</translation>
    </message>
    <message>
        <source>空载电流I0(mA)</source>
        <translation>空载电流I0(mA)</translation>
    </message>
    <message>
        <source>初级圈数(TS)</source>
        <translation>初级圈数(TS)</translation>
    </message>
    <message>
        <source>测试线圈数(TS)</source>
        <translation>测试线圈数(TS)</translation>
    </message>
    <message>
        <source>测试线圈电压(V)</source>
        <translation>测试线圈电压(V)</translation>
    </message>
    <message>
        <source>测试电流(mA)</source>
        <translation>测试电流(mA)</translation>
    </message>
    <message>
        <source>最小匝长(mm)</source>
        <translation>最小匝长(mm)</translation>
    </message>
    <message>
        <source>总铁损（W）</source>
        <translation>总铁损（W）</translation>
    </message>
    <message>
        <source>单位铁损（W）</source>
        <translation>单位铁损（W）</translation>
    </message>
    <message>
        <source>铁芯最大参考功率（W）</source>
        <translation>铁芯最大参考功率（W）</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>环形铁芯材质判断</source>
        <translation>环形铁芯材质判断</translation>
    </message>
    <message>
        <source>在当前的初级空载电流指标情形下您需要选取铁损小于%1W/Kg 的铁芯材料</source>
        <translation>在当前的初级空载电流指标情形下您需要选取铁损小于%1W/Kg 的铁芯材料</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>程序已结束，可以关闭此标签页。</source>
        <translation>程序已结束，可以关闭此标签页。</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>本程序需要 JavaScript：请在浏览器中启用 JavaScript 后重新打开本页。</source>
        <translation>本程序需要 JavaScript：请在浏览器中启用 JavaScript 后重新打开本页。</translation>
    </message>
    <message>
        <source>本页不能直接从文件打开，须经 HTTP 提供：在本页所在的文件夹中运行 python3 -m http.server，再在浏览器中打开 http://localhost:8000/ ；在源代码中则运行 web/serve。</source>
        <translation>本页不能直接从文件打开，须经 HTTP 提供：在本页所在的文件夹中运行 python3 -m http.server，再在浏览器中打开 http://localhost:8000/ ；在源代码中则运行 web/serve。</translation>
    </message>
    <message>
        <source>程序无法启动。请重新载入本页；若仍无法启动，请经 HTTP 提供本页：在其文件夹中运行 python3 -m http.server，或在源代码中运行 web/serve。</source>
        <translation>程序无法启动。请重新载入本页；若仍无法启动，请经 HTTP 提供本页：在其文件夹中运行 python3 -m http.server，或在源代码中运行 web/serve。</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>；</translation>
    </message>
    <message>
        <source>程序出错，已停止运行：请重新加载此页面。</source>
        <translation>程序出错，已停止运行：请重新加载此页面。</translation>
    </message>
    <message>
        <source>有新版本：重新载入</source>
        <translation>有新版本：重新载入</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>打印</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>打印失败：%1</source>
        <translation>打印失败：%1</translation>
    </message>
    <message>
        <source>系统中没有默认打印机。</source>
        <translation>系统中没有默认打印机。</translation>
    </message>
    <message>
        <source>打印机“%1”无法开始打印作业。</source>
        <translation>打印机“%1”无法开始打印作业。</translation>
    </message>
    <message>
        <source>打印作业没有完成。</source>
        <translation>打印作业没有完成。</translation>
    </message>
</context>
<context>
    <name>Table</name>
    <message>
        <source>铁芯目录：逐行计算</source>
        <translation>铁芯目录：逐行计算</translation>
    </message>
    <message>
        <source>选择或拖入一个 CSV 文件，其标题行以符号命名各列（如 OD、ID、HT、I0）。每一行如同在新窗口中输入各字段并在 I0 中按回车。文件不会上传：计算在本页中进行。</source>
        <translation>选择或拖入一个 CSV 文件，其标题行以符号命名各列（如 OD、ID、HT、I0）。每一行如同在新窗口中输入各字段并在 I0 中按回车。文件不会上传：计算在本页中进行。</translation>
    </message>
    <message>
        <source>选择 CSV 文件…</source>
        <translation>选择 CSV 文件…</translation>
    </message>
    <message>
        <source>或将文件拖放到此处</source>
        <translation>或将文件拖放到此处</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>筛选</translation>
    </message>
    <message>
        <source>条件以逗号分隔，例如 N1 &lt;= 800, PU &gt;= 5</source>
        <translation>条件以逗号分隔，例如 N1 &lt;= 800, PU &gt;= 5</translation>
    </message>
    <message>
        <source>无法理解的条件：{condition}</source>
        <translation>无法理解的条件：{condition}</translation>
    </message>
    <message>
        <source>下载 CSV</source>
        <translation>下载 CSV</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>返回计算窗口</source>
        <translation>返回计算窗口</translation>
    </message>
    <message>
        <source>显示 {shown} / {rows} 行</source>
        <translation>显示 {shown} / {rows} 行</translation>
    </message>
    <message>
        <source>再显示 {count} 行</source>
        <translation>再显示 {count} 行</translation>
    </message>
    <message>
        <source>正在计算…</source>
        <translation>正在计算…</translation>
    </message>
    <message>
        <source>无法读取此文件。</source>
        <translation>无法读取此文件。</translation>
    </message>
    <message>
        <source>文件中的问题</source>
        <translation>文件中的问题</translation>
    </message>
    <message>
        <source>第 {row} 行第 {column} 列：{problem}</source>
        <translation>第 {row} 行第 {column} 列：{problem}</translation>
    </message>
    <message>
        <source>第 {row} 行：{problem}</source>
        <translation>第 {row} 行：{problem}</translation>
    </message>
    <message>
        <source>按此列排序</source>
        <translation>按此列排序</translation>
    </message>
    <message>
        <source>表格：一次计算整个铁芯目录</source>
        <translation>表格：一次计算整个铁芯目录</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>请输入基本参数</source>
        <translation>请输入基本参数</translation>
    </message>
    <message>
        <source>铁芯检测参考数据</source>
        <translation>铁芯检测参考数据</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>计算</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>结束</translation>
    </message>
    <message>
        <source>欢迎您使用%1--%2</source>
        <translation>欢迎您使用%1--%2</translation>
    </message>
    <message>
        <source>  欢迎您使用%1软件
  环形变压器铁芯参数计算程序
  输入尺寸与电气参数，按回车键逐项计算</source>
        <translation>  欢迎您使用%1软件
  环形变压器铁芯参数计算程序
  输入尺寸与电气参数，按回车键逐项计算</translation>
    </message>
    <message>
        <source>程序图标</source>
        <translation>程序图标</translation>
    </message>
    <message>
        <source>铁芯尺寸示意图</source>
        <translation>铁芯尺寸示意图</translation>
    </message>
    <message>
        <source>环形铁芯的正视图和侧面剖视图，标注外径OD、内径ID和高度HT</source>
        <translation>环形铁芯的正视图和侧面剖视图，标注外径OD、内径ID和高度HT</translation>
    </message>
</context>
</TS>
