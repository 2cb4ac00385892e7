#pragma once

#include <cstddef>

#include <QString>

#include "calc/advice_message.h"
#include "calc/batch_problem.h"
#include "model/field_ref.h"

namespace ringcore::texts {

// Every text the program shows or prints, in the language of UseLanguage (language.h).
// The source texts are the Chinese ones below in texts.cpp; the catalogues
// (ringcore_*.ts beside this file) give each language's wording.

// The window's title: the company and the product of the build's identity.
QString WindowTitle();
// The banner: the welcome, then what the program is for, one line each.
QString Banner();
// A shown field's caption, which is also its accessible name; empty for a hidden field.
QString Caption(FieldRef field);
// The captions of Frame1 and Frame2, by index.
QString FrameCaption(std::size_t frame);
QString ButtonCaption(Button button);
QString IconName();
// The core drawing's accessible name and description.
QString DrawingName();
QString DrawingDescription();

// An engine message as a box shows it.
QString MessageTitle(const EngineMessage& message);
QString MessageText(const EngineMessage& message);

// The box of a print that could not be made, and its reasons.
QString PrintFailureTitle();
QString PrintFailureText(const QString& reason);
QString NoDefaultPrinter();
QString PrinterCannotStart(const QString& printer);
QString PrintJobUnfinished();

// The command line (--help, --version, --language).
QString ProductName();  // the build's, in the current language
QString CommandLineDescription();
QString HelpOptionText();
QString VersionOptionText();
QString LanguageOptionText();
QString LanguageValueName();
QString UnknownLanguage(const QString& code);
QString VersionLine();
// The help's frame: its first line for the command as typed, and the heading of the options.
QString UsageLine(const QString& command);
QString OptionsHeading();
// Usage errors, each naming the argument as typed, and the line that points to --help.
QString UnknownOption(const QString& option);
QString UnexpectedArgument(const QString& argument);
QString MissingValue(const QString& option);
QString TryHelp(const QString& command);
// --batch and --output, their value's name, and --output without --batch.
QString BatchOptionText();
QString OutputOptionText();
QString FileValueName();
QString OutputWithoutBatch(const QString& option);
// A table's problems: what is wrong, then where: the input, its row and its column.
QString BatchProblemText(BatchProblemId id);
QString ProblemInTable(const QString& input, const QString& problem);
QString ProblemAtRow(const QString& input, qulonglong row, const QString& problem);
QString ProblemAtCell(const QString& input, qulonglong row, qulonglong column,
                      const QString& problem);
QString BadRowsSummary(qulonglong badRows, qulonglong rows);
// A table that cannot be read or written, with the reason, and the standard streams' names
// and reasons.
QString CannotRead(const QString& input, const QString& reason);
QString CannotWrite(const QString& output, const QString& reason);
QString StandardInputName();
QString StandardOutputName();
QString StandardInputFailed();
QString StandardOutputFailed();
// A start without a display for the window: none named, or the named one unreachable.
QString NoDisplay();
QString DisplayUnreachable(const QString& display);

// The page's own: the link to the page in the other language, named in that language, what
// the page says when End cannot close its tab, and after the engine failed, when only a
// reload starts it afresh, and its button when a new release waits.
QString OtherLanguageLink();
QString PageEnded();
QString PageStopped();
QString PageUpdateReady();
// The title bar's close box, named apart from the End button that does the same.
QString CloseBoxName();
// What the page says where it cannot run: without JavaScript, opened as a file, or when
// anything else fails at its start; each says what to do.
QString NoScript();
QString OpenedAsFile();
QString StartFailed();
// What the page's live region says after a calculation: each result as its caption and
// text, the results one after the other.
QString ResultItem(const QString& caption, const QString& text);
QString ResultSeparator();

// The page's table view, which works a CSV file of cores row by row: its title, what it
// asks for, its commands, the filter's help and its complaint about a condition
// ({condition}), the count of rows shown ({shown} of {rows}), the link to more rows
// ({count}), what it says while it works, when it cannot read a file, and over its list of
// the file's problems; the window page's link to it.
QString TableTitle();
QString TableIntro();
QString TableChoose();
QString TableDrop();
QString TableFilter();
QString TableFilterHelp();
QString TableFilterInvalid();
QString TableDownload();
QString TablePrint();
QString TableBack();
QString TableCount();
QString TableMore();
QString TableWorking();
QString TableUnreadable();
QString TableProblems();
// One problem of the file: where it is ({row}, {column}, counted from 1 as a spreadsheet
// counts them) and what it is ({problem}); a problem of the whole file is its text alone.
QString TableProblemAt();
// A problem of a whole row ({row}, {problem}).
QString TableProblemInRow();
QString TableSortBy();
QString TableLink();

}  // namespace ringcore::texts
