#include "ui/command_line.h"

#include <cstdio>

#include <QCommandLineParser>

#include "texts/texts.h"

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

// The value of the last --language, so that the parser's own texts (help, errors) are
// already in the chosen language; empty when none is given.
QString LanguageCode(const QStringList& arguments) {
  QString code;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QLatin1String("--language") && i + 1 < arguments.size()) {
      code = arguments[++i];
    } else if (argument.startsWith(QLatin1String("--language="))) {
      code = argument.mid(static_cast<qsizetype>(sizeof("--language=") - 1));
    }
  }
  return code;
}

}  // namespace

StartRequest ReadCommandLine(const QStringList& arguments) {
  StartRequest request;
  const QString code = LanguageCode(arguments);
  const std::optional<texts::Language> language =
      code.isEmpty() ? texts::Language::Chinese : texts::LanguageOfCode(code);
  texts::UseLanguage(language.value_or(texts::Language::Chinese));
  if (!language) {
    Write(texts::UnknownLanguage(code) + QLatin1Char('\n'), true);
    request.exitStatus = kUsageError;
    return request;
  }
  request.language = *language;

  QCommandLineParser parser;
  parser.setApplicationDescription(texts::CommandLineDescription());
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                texts::HelpOptionText());
  const QCommandLineOption version(QStringLiteral("version"), texts::VersionOptionText());
  const QCommandLineOption languageOption(QStringLiteral("language"), texts::LanguageOptionText(),
                                          texts::LanguageValueName());
  parser.addOptions({help, version, languageOption});
  if (!parser.parse(arguments)) {
    Write(parser.errorText() + QLatin1Char('\n') + parser.helpText(), true);
    request.exitStatus = kUsageError;
  } else if (parser.isSet(help)) {
    Write(parser.helpText(), false);
    request.exitStatus = 0;
  } else if (parser.isSet(version)) {
    Write(texts::VersionLine() + QLatin1Char('\n'), false);
    request.exitStatus = 0;
  } else if (!parser.positionalArguments().isEmpty()) {
    Write(parser.helpText(), true);
    request.exitStatus = kUsageError;
  }
  return request;
}

}  // namespace ringcore::ui
