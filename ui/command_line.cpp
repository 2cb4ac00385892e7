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

// The value of the last --language, so that every text the command line writes (help,
// errors) is already in the chosen language; empty when none is given.
QString LanguageCode(const QStringList& arguments) {
  QString code;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--")) {
      break;
    }
    if (argument == QLatin1String("--language") && i + 1 < arguments.size()) {
      code = arguments[++i];
    } else if (argument.startsWith(QLatin1String("--language="))) {
      code = argument.mid(static_cast<qsizetype>(sizeof("--language=") - 1));
    }
  }
  return code;
}

enum class Request { Window, Help, Version };

// What the arguments ask for, or the first argument that is wrong, as typed, with what is
// wrong with it. Nothing is acted upon before the whole line has been read, so that an
// error anywhere is reported whatever --help or --version stands beside it.
struct Reading {
  Request request = Request::Window;
  QString error;
};

Reading ReadArguments(const QStringList& arguments) {
  Reading reading;
  bool help = false;
  bool version = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
      help = true;
    } else if (argument == QLatin1String("--version")) {
      version = true;
    } else if (argument == QLatin1String("--language")) {
      if (++i == arguments.size()) {
        reading.error = texts::MissingValue(argument);
        return reading;
      }
    } else if (argument.startsWith(QLatin1String("--language="))) {
      continue;
    } else if (argument == QLatin1String("--")) {
      // The program takes no operands: whatever follows is one too many.
      if (i + 1 < arguments.size()) {
        reading.error = texts::UnexpectedArgument(arguments[i + 1]);
        return reading;
      }
    } else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
      reading.error = texts::UnknownOption(argument);
      return reading;
    } else {
      reading.error = texts::UnexpectedArgument(argument);
      return reading;
    }
  }
  reading.request = help ? Request::Help : version ? Request::Version : Request::Window;
  return reading;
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
  const QString code = LanguageCode(arguments);
  const std::optional<texts::Language> language =
      code.isEmpty() ? texts::Language::Chinese : texts::LanguageOfCode(code);
  texts::UseLanguage(language.value_or(texts::Language::Chinese));
  const Reading reading = ReadArguments(arguments);
  if (!reading.error.isEmpty() || !language) {
    WriteUsageError(command,
                    reading.error.isEmpty() ? texts::UnknownLanguage(code) : reading.error);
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
