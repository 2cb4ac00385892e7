#include "texts/language.h"

#include <memory>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ringcore::texts {

static_assert(kLanguages.size() == RINGCORE_CATALOGUE_COUNT,
              "one language for each catalogue that texts/CMakeLists.txt compiles");

namespace {

Language g_current = Language::Chinese;

// Installed in the application object until replaced; built on first use, after the
// application object exists.
QTranslator& ProgramTranslator() {
  static QTranslator translator;
  return translator;
}

QTranslator& QtTranslator() {
  static QTranslator translator;
  return translator;
}

}  // namespace

QString CodeOf(Language language) {
  return language == Language::English ? QStringLiteral("en") : QStringLiteral("zh");
}

std::optional<Language> LanguageOfCode(QStringView code) {
  for (const Language language : kLanguages) {
    if (code == CodeOf(language)) {
      return language;
    }
  }
  return std::nullopt;
}

QString CatalogueOf(Language language) {
  return language == Language::English ? QStringLiteral(":/texts/ringcore_en.qm")
                                       : QStringLiteral(":/texts/ringcore_zh_CN.qm");
}

bool UseLanguage(Language language) {
  QTranslator& program = ProgramTranslator();
  QTranslator& qt = QtTranslator();
  QCoreApplication::removeTranslator(&program);
  QCoreApplication::removeTranslator(&qt);
  g_current = language;

  const QLocale locale = language == Language::English
                             ? QLocale(QLocale::English, QLocale::UnitedStates)
                             : QLocale(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(locale);
  // Qt's own texts are English in its sources; the Chinese ones come with the system's Qt
  // (Debian: qt6-translations-l10n), and without them Qt's few texts stay English.
  if (language == Language::Chinese &&
      qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&qt);
  }
  if (!program.load(CatalogueOf(language))) {
    return false;
  }
  QCoreApplication::installTranslator(&program);
  return true;
}

Language CurrentLanguage() {
  return g_current;
}

}  // namespace ringcore::texts
