#include "ui/command_line.h"

#include <cstdio>

#include <QFileInfo>
#include <QList>

#include "texts/texts.h"
#include "ui/help_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace ringcore::ui {
namespace {

constexpr int kUsageError = 2;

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
enum class Problem { None, MissingValue, UnknownOption, UnexpectedArgument };

// What the whole line asks for, read once: the last --language's value (empty when none is
// given), so that every text the command line writes is in the chosen language, and the
// first argument that is wrong, as typed, with what is wrong with it. Nothing is acted upon
// before the whole line has been read, so that an error anywhere is reported whatever
// --help or --version stands beside it.
struct Reading {
  Request request = Request::Window;
  QString code;
  Problem problem = Problem::None;
  QString argument;
};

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
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
      help = true;
    } else if (argument == QLatin1String("--version")) {
      version = true;
    } else if (argument == QLatin1String("--language")) {
      if (i + 1 == arguments.size()) {
        wrong(Problem::MissingValue, argument);
      } else {
        language(argument, arguments[++i]);
      }
    } else if (argument.startsWith(QLatin1String("--language="))) {
      language(argument, argument.mid(static_cast<qsizetype>(sizeof("--language=") - 1)));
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
    request.exitStatus = kUsageError;
    return request;
  }
  request.language = *language;
  if (reading.request == Request::Help) {
    Write(HelpText(command), false);
    request.exitStatus = 0;
  } else if (reading.request == Request::Version) {
    Write(texts::VersionLine() + QLatin1Char('\n'), false);
    request.exitStatus = 0;
  }
  return request;
}

}  // namespace ringcore::ui
