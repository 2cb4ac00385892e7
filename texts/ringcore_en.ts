<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Batch</name>
    <message>
        <source>表格是空的：没有标题行。</source>
        <translation>The table is empty: it has no header row.</translation>
    </message>
    <message>
        <source>标题行没有给出任何输入字段（%1）。</source>
        <translation>The header names no input field (%1).</translation>
    </message>
    <message>
        <source>这一列的字段在前面的列中已经给出。</source>
        <translation>This column names a field that an earlier column names already.</translation>
    </message>
    <message>
        <source>标题行的列太多（最多 %1 列）。</source>
        <translation>The header has too many columns (at most %1).</translation>
    </message>
    <message>
        <source>引号用错了：未加引号的单元格中有引号，或引号结束后还有文字。</source>
        <translation>Misplaced quote: a quote inside an unquoted cell, or text after a closing quote.</translation>
    </message>
    <message>
        <source>这里开始的引号直到输入结束都没有结束。</source>
        <translation>The quote that opens here is not closed before the end of the input.</translation>
    </message>
    <message>
        <source>单元格不是有效的 UTF-8 文本。</source>
        <translation>The cell is not valid UTF-8 text.</translation>
    </message>
    <message>
        <source>单元格太长（最多 %1 字节）。</source>
        <translation>The cell is too long (at most %1 bytes).</translation>
    </message>
    <message>
        <source>这一行的单元格比标题行少。</source>
        <translation>The row has fewer cells than the header.</translation>
    </message>
    <message>
        <source>这一行的单元格比标题行多。</source>
        <translation>The row has more cells than the header.</translation>
    </message>
    <message>
        <source>单元格中有不能输入到字段中的字符（制表符、换行等）。</source>
        <translation>The cell holds a character that cannot be typed into a field (a tab, a line break, ...).</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1：第 %2 行：%3</source>
        <translation>%1: row %2: %3</translation>
    </message>
    <message>
        <source>%1：第 %2 行第 %3 列：%4</source>
        <translation>%1: row %2, column %3: %4</translation>
    </message>
    <message>
        <source>%1 行中有 %2 行有误，未计算；结果的 ERROR 列写明了原因。</source>
        <translation>%2 of %1 rows are bad and were not computed; the output&apos;s ERROR column says why.</translation>
    </message>
    <message>
        <source>无法读取“%1”：%2</source>
        <translation>Cannot read &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>无法写入“%1”：%2</source>
        <translation>Cannot write &apos;%1&apos;: %2</translation>
    </message>
    <message>
        <source>标准输入</source>
        <translation>standard input</translation>
    </message>
    <message>
        <source>标准输出</source>
        <translation>standard output</translation>
    </message>
    <message>
        <source>读取出错。</source>
        <translation>read error.</translation>
    </message>
    <message>
        <source>写入出错。</source>
        <translation>write error.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>环形变压器铁芯参数计算程序：由铁芯尺寸与电气参数计算磁路、匝数与铁损。</source>
        <translation>Ring core calculator for toroidal mains transformers: the magnetic path, turns and core loss from a core&apos;s sizes and ratings.</translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>界面语言：zh（中文，默认）或 en（英文）。</source>
        <translation>Language of the window: zh (Chinese, the default) or en (English).</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>language</translation>
    </message>
    <message>
        <source>没有这种界面语言：“%1”（可选 zh 或 en）。</source>
        <translation>No such language: No such language: &quot;%1&quot; (zh or en).apos;%1No such language: &quot;%1&quot; (zh or en).apos; (zh or en).</translation>
    </message>
    <message>
        <source>用法：%1 [选项]</source>
        <translation>Usage: %1 [options]</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>没有这个选项：“%1”。</source>
        <translation>Unknown option: &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>选项“%1”缺少取值。</source>
        <translation>The option &apos;%1&apos; needs a value.</translation>
    </message>
    <message>
        <source>用“%1 --help”查看用法。</source>
        <translation>Try &apos;%1 --help&apos; for the options.</translation>
    </message>
    <message>
        <source>没有可用的显示（DISPLAY 与 WAYLAND_DISPLAY 均未设置）：请在桌面会话中启动本程序。</source>
        <translation>No display (DISPLAY and WAYLAND_DISPLAY are unset): start the program in a desktop session.</translation>
    </message>
    <message>
        <source>无法连接显示“%1”：请在桌面会话中启动本程序。</source>
        <translation>Cannot connect to the display &apos;%1&apos;: start the program in a desktop session.</translation>
    </message>
    <message>
        <source>多余的参数：“%1”（要计算的表格用 --batch 给出）。</source>
        <translation>Unexpected argument: &apos;%1&apos; (a table to compute is given with --batch).</translation>
    </message>
    <message>
        <source>计算 CSV 表格中的每一行铁芯（每行如同在刚打开的窗口中输入后在 I0 中按回车），把每个字段的结果写成 CSV；“-”为标准输入。不需要显示。</source>
        <translation>Compute every core of a CSV table, each row as if typed into a window just opened and followed by Enter in I0, and write every field&apos;s result as CSV; &apos;-&apos; reads standard input. Needs no display.</translation>
    </message>
    <message>
        <source>--batch 的结果写入的文件；默认为“-”，即标准输出。</source>
        <translation>Where --batch writes its results: a file, or &apos;-&apos; (the default) for standard output.</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>“%1”只能与 --batch 一起用。</source>
        <translation>&apos;%1&apos; needs --batch.</translation>
    </message>
</context>
<context>
    <name>Field</name>
    <message>
        <source>铁芯外径OD(mm)</source>
        <translation>OD outer (mm)</translation>
    </message>
    <message>
        <source>铁芯内径ID(mm)</source>
        <translation>ID inner (mm)</translation>
    </message>
    <message>
        <source>铁芯高度HT(mm)</source>
        <translation>HT height (mm)</translation>
    </message>
    <message>
        <source>磁路长度LE(mm)</source>
        <translation>LE path (cm)</translation>
    </message>
    <message>
        <source>有效截面积AE(mm^2)</source>
        <translation>AE area (cm²)</translation>
    </message>
    <message>
        <source>铁芯净重G(Kg)</source>
        <translation>G weight (kg)</translation>
    </message>
    <message>
        <source>输入电压VIN(V)</source>
        <translation>VIN input (V)</translation>
    </message>
    <message>
        <source>电源频率F(HZ)</source>
        <translation>F mains (Hz)</translation>
    </message>
    <message>
        <source>工作磁通密度B(T)</source>
        <translation>B flux dens. (T)</translation>
    </message>
    <message>
        <source>空载电流I0(mA)</source>
        <translation>I0 no-load (mA)</translation>
    </message>
    <message>
        <source>初级圈数(TS)</source>
        <translation>N1 pri. turns</translation>
    </message>
    <message>
        <source>测试线圈数(TS)</source>
        <translation>NT test turns</translation>
    </message>
    <message>
        <source>测试线圈电压(V)</source>
        <translation>VT test coil (V)</translation>
    </message>
    <message>
        <source>测试电流(mA)</source>
        <translation>IT test (mA)</translation>
    </message>
    <message>
        <source>最小匝长(mm)</source>
        <translation>LMIN turn(mm)</translation>
    </message>
    <message>
        <source>总铁损（W）</source>
        <translation>PFE loss (W)</translation>
    </message>
    <message>
        <source>单位铁损（W）</source>
        <translation>PU loss (W/kg)</translation>
    </message>
    <message>
        <source>铁芯最大参考功率（W）</source>
        <translation>PMAX rating (W)</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>环形铁芯材质判断</source>
        <translation>Ring core material</translation>
    </message>
    <message>
        <source>在当前的初级空载电流指标情形下您需要选取铁损小于%1W/Kg 的铁芯材料</source>
        <translation>For this primary no-load current target, choose a core material with a core loss below %1 W/kg.</translation>
    </message>
</context>
<context>
    <name>Page</name>
    <message>
        <source>English</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>程序已结束，可以关闭此标签页。</source>
        <translation>The program has ended: you can close this tab.</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>本程序需要 JavaScript：请在浏览器中启用 JavaScript 后重新打开本页。</source>
        <translation>This program needs JavaScript: turn JavaScript on in your browser, then open this page again.</translation>
    </message>
    <message>
        <source>本页不能直接从文件打开，须经 HTTP 提供：在本页所在的文件夹中运行 python3 -m http.server，再在浏览器中打开 http://localhost:8000/ ；在源代码中则运行 web/serve。</source>
        <translation>This page cannot run opened as a file; it has to be served over HTTP: in the page&apos;s folder run python3 -m http.server, then open http://localhost:8000/ in the browser; in the source tree, run web/serve.</translation>
    </message>
    <message>
        <source>程序无法启动。请重新载入本页；若仍无法启动，请经 HTTP 提供本页：在其文件夹中运行 python3 -m http.server，或在源代码中运行 web/serve。</source>
        <translation>The program could not start. Reload the page; if it still does not start, serve it over HTTP: run python3 -m http.server in its folder, or web/serve in the source tree.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>程序出错，已停止运行：请重新加载此页面。</source>
        <translation>The program has stopped after an error: reload the page to start it again.</translation>
    </message>
    <message>
        <source>有新版本：重新载入</source>
        <translation>A new version is ready: reload</translation>
    </message>
</context>
<context>
    <name>Print</name>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>打印失败：%1</source>
        <translation>Printing failed: %1</translation>
    </message>
    <message>
        <source>系统中没有默认打印机。</source>
        <translation>The system has no default printer.</translation>
    </message>
    <message>
        <source>打印机“%1”无法开始打印作业。</source>
        <translation>The printer &quot;%1&quot; could not start the print job.</translation>
    </message>
    <message>
        <source>打印作业没有完成。</source>
        <translation>The print job did not finish.</translation>
    </message>
</context>
<context>
    <name>Table</name>
    <message>
        <source>铁芯目录：逐行计算</source>
        <translation>A catalogue of cores, row by row</translation>
    </message>
    <message>
        <source>选择或拖入一个 CSV 文件，其标题行以符号命名各列（如 OD、ID、HT、I0）。每一行如同在新窗口中输入各字段并在 I0 中按回车。文件不会上传：计算在本页中进行。</source>
        <translation>Choose or drop a CSV file whose header names its columns by symbol (OD, ID, HT, I0 and so on). Each row is worked as if typed into a fresh window, with Enter pressed in I0. Nothing is uploaded: the file is worked out in this page.</translation>
    </message>
    <message>
        <source>选择 CSV 文件…</source>
        <translation>Choose a CSV file…</translation>
    </message>
    <message>
        <source>或将文件拖放到此处</source>
        <translation>or drop it here</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>条件以逗号分隔，例如 N1 &lt;= 800, PU &gt;= 5</source>
        <translation>Conditions separated by commas, e.g. N1 &lt;= 800, PU &gt;= 5</translation>
    </message>
    <message>
        <source>无法理解的条件：{condition}</source>
        <translation>Not understood: {condition}</translation>
    </message>
    <message>
        <source>下载 CSV</source>
        <translation>Download the CSV</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>返回计算窗口</source>
        <translation>Back to the window</translation>
    </message>
    <message>
        <source>显示 {shown} / {rows} 行</source>
        <translation>{shown} of {rows} rows shown</translation>
    </message>
    <message>
        <source>再显示 {count} 行</source>
        <translation>Show {count} more rows</translation>
    </message>
    <message>
        <source>正在计算…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>无法读取此文件。</source>
        <translation>This file cannot be read.</translation>
    </message>
    <message>
        <source>文件中的问题</source>
        <translation>Problems in the file</translation>
    </message>
    <message>
        <source>第 {row} 行第 {column} 列：{problem}</source>
        <translation>Row {row}, column {column}: {problem}</translation>
    </message>
    <message>
        <source>第 {row} 行：{problem}</source>
        <translation>Row {row}: {problem}</translation>
    </message>
    <message>
        <source>按此列排序</source>
        <translation>Sort by this column</translation>
    </message>
    <message>
        <source>表格：一次计算整个铁芯目录</source>
        <translation>Table: a whole catalogue of cores at once</translation>
    </message>
</context>
<context>
    <name>Window</name>
    <message>
        <source>请输入基本参数</source>
        <translation>Core and ratings</translation>
    </message>
    <message>
        <source>铁芯检测参考数据</source>
        <translation>Core test reference data</translation>
    </message>
    <message>
        <source>计算</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>打印</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>欢迎您使用%1--%2</source>
        <translation>Welcome to %1 -- %2</translation>
    </message>
    <message>
        <source>  欢迎您使用%1软件
  环形变压器铁芯参数计算程序
  输入尺寸与电气参数，按回车键逐项计算</source>
        <translation>  Welcome to %1 software
  Ring cores of toroidal transformers
  Type sizes and ratings, then Enter</translation>
    </message>
    <message>
        <source>程序图标</source>
        <translation>Program icon</translation>
    </message>
    <message>
        <source>铁芯尺寸示意图</source>
        <translation>Core dimension drawing</translation>
    </message>
    <message>
        <source>环形铁芯的正视图和侧面剖视图，标注外径OD、内径ID和高度HT</source>
        <translation>Front view and side section of the ring core, marked with its outer diameter OD, inner diameter ID and height HT</translation>
    </message>
</context>
</TS>
