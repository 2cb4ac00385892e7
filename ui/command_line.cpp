#include "ui/command_line.h"

#include <cstdio>

#include <QFileInfo>
#include <QList>

#include "texts/texts.h"
#include "ui/exit_status.h"
#include "ui/help_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ringcore::ui {
namespace {

#ifdef _WIN32
// A GUI program has no standard handles unless they were redirected (a pipe, a file): then
// it writes UTF-8 there. Started from a console, it borrows its parent's. Started from the
// Start menu or Explorer, it has none to borrow, and shows the text in a box.
void Write(const QString& text, bool error) {
  HANDLE handle = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if ((handle == nullptr || handle == INVALID_HANDLE_VALUE) &&
      AttachConsole(ATTACH_PARENT_PROCESS)) {
    handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  }
  DWORD written = 0;
  DWORD mode = 0;
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    if (GetConsoleMode(handle, &mode)) {
      const QString lines = QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(lines.utf16()),
                    static_cast<DWORD>(lines.size()), &written, nullptr);
    } else {
      const QByteArray utf8 = text.toUtf8();
      WriteFile(handle, utf8.constData(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
    return;
  }
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()),
              reinterpret_cast<const wchar_t*>(texts::ProductName().utf16()),
              error ? MB_ICONERROR : MB_ICONINFORMATION);
}
#else
void Write(const QString& text, bool error) {
  std::fputs(text.toUtf8().constData(), error ? stderr : stdout);
}
#endif

enum class Request { Window, Help, Version };
enum class Problem { None, MissingValue, UnknownOption, UnexpectedArgument, OutputWithoutBatch };

// What the whole line asks for, read once: the last --language's value (empty when none is
// given), so that every text the command line writes is in the chosen language, and the
// first argument that is wrong, as typed, with what is wrong with it. Nothing is acted upon
// before the whole line has been read, so that an error anywhere is reported whatever
// --help or --version stands beside it.
struct Reading {
  Request request = Request::Window;
  QString code;
  std::optional<QString> batch;   // the last --batch's value
  std::optional<QString> output;  // the last --output's value
  QString outputOption;           // the --output as typed
  Problem problem = Problem::None;
  QString argument;
};

// An option that takes a value, as "--name VALUE" or "--name=VALUE": true when `argument`
// is one, with the value read (and `i` moved past it) or the missing value reported.
template <typename Wrong, typename Take>
bool ReadValueOption(const QStringList& arguments, qsizetype& i, QLatin1String name,
                     const Wrong& wrong, const Take& take) {
  const QString& argument = arguments[i];
  if (argument == name) {
    if (i + 1 == arguments.size()) {
      wrong(Problem::MissingValue, argument);
    } else {
      take(argument, arguments[++i]);
    }
    return true;
  }
  if (argument.startsWith(name + QLatin1Char('='))) {
    take(argument, argument.mid(name.size() + 1));
    return true;
  }
  return false;
}

Reading ReadArguments(const QStringList& arguments) {
  Reading reading;
  bool help = false;
  bool version = false;
  const auto wrong = [&reading](Problem problem, const QString& argument) {
    if (reading.problem == Problem::None) {
      reading.problem = problem;
      reading.argument = argument;
    }
  };
  // An empty code is no language: it is a missing value, not a way back to the default.
  const auto language = [&reading, &wrong](const QString& option, const QString& code) {
    if (code.isEmpty()) {
      wrong(Problem::MissingValue, option);
    } else {
      reading.code = code;
    }
  };
  // An empty path names no file.
  const auto path = [&wrong](std::optional<QString>& into) {
    return [&wrong, &into](const QString& option, const QString& value) {
      if (value.isEmpty()) {
        wrong(Problem::MissingValue, option);
      } else {
        into = value;
      }
    };
  };
  const auto output = [&reading, &path](const QString& option, const QString& value) {
    reading.outputOption = option;
    path(reading.output)(option, value);
  };
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
      help = true;
    } else if (argument == QLatin1String("--version")) {
      version = true;
    } else if (ReadValueOption(arguments, i, QLatin1String("--language"), wrong, language) ||
               ReadValueOption(arguments, i, QLatin1String("--batch"), wrong,
                               path(reading.batch)) ||
               ReadValueOption(arguments, i, QLatin1String("--output"), wrong, output)) {
      continue;
    } else if (argument == QLatin1String("--")) {
      // The program takes no operands: whatever follows is one too many.
      if (i + 1 < arguments.size()) {
        wrong(Problem::UnexpectedArgument, arguments[i + 1]);
      }
      break;
    } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
      wrong(Problem::UnknownOption, argument);
    } else {
      wrong(Problem::UnexpectedArgument, argument);
    }
  }
  if (reading.output && !reading.batch) {
    wrong(Problem::OutputWithoutBatch, reading.outputOption);
  }
  reading.request = help ? Request::Help : version ? Request::Version : Request::Window;
  return reading;
}

// The problem in the language in use; empty when there is none.
QString ProblemText(const Reading& reading) {
  switch (reading.problem) {
    case Problem::MissingValue:
      return texts::MissingValue(reading.argument);
    case Problem::UnknownOption:
      return texts::UnknownOption(reading.argument);
    case Problem::UnexpectedArgument:
      return texts::UnexpectedArgument(reading.argument);
    case Problem::OutputWithoutBatch:
      return texts::OutputWithoutBatch(reading.argument);
    case Problem::None:
      break;
  }
  return QString();
}

QString HelpText(const QString& command) {
  const QList<HelpOption> options = {
      {QStringLiteral("-h, --help"), texts::HelpOptionText()},
      {QStringLiteral("--version"), texts::VersionOptionText()},
      {QStringLiteral("--language <%1>").arg(texts::LanguageValueName()),
       texts::LanguageOptionText()},
      {QStringLiteral("--batch <%1>").arg(texts::FileValueName()), texts::BatchOptionText()},
      {QStringLiteral("--output <%1>").arg(texts::FileValueName()), texts::OutputOptionText()},
  };
  return texts::UsageLine(command) + QLatin1Char('\n') + texts::CommandLineDescription() +
         QLatin1String("\n\n") + texts::OptionsHeading() + QLatin1Char('\n') +
         FormatOptions(options);
}

// A usage error as a Debian command words it: the command and the error, then where help is.
void WriteUsageError(const QString& command, const QString& error) {
  Write(command + QLatin1String(": ") + error + QLatin1Char('\n') + texts::TryHelp(command) +
            QLatin1Char('\n'),
        true);
}

}  // namespace

QString CommandName(const QStringList& arguments) {
  return arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
}

StartRequest ReadCommandLine(const QStringList& arguments) {
  StartRequest request;
  const QString command = CommandName(arguments);
  const Reading reading = ReadArguments(arguments);
  const std::optional<texts::Language> language =
      reading.code.isEmpty() ? texts::Language::Chinese : texts::LanguageOfCode(reading.code);
  texts::UseLanguage(language.value_or(texts::Language::Chinese));
  if (reading.problem != Problem::None || !language) {
    WriteUsageError(command, reading.problem != Problem::None
                                 ? ProblemText(reading)
                                 : texts::UnknownLanguage(reading.code));
    request.exitStatus = CodeOf(ExitStatus::Usage);
    return request;
  }
  request.language = *language;
  if (reading.request == Request::Help) {
    Write(HelpText(command), false);
    request.exitStatus = CodeOf(ExitStatus::Success);
  } else if (reading.request == Request::Version) {
    Write(texts::VersionLine() + QLatin1Char('\n'), false);
    request.exitStatus = CodeOf(ExitStatus::Success);
  } else if (reading.batch) {
    request.batch = BatchRequest{*reading.batch, reading.output.value_or(QStringLiteral("-"))};
  }
  return request;
}

}  // namespace ringcore::ui
