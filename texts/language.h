#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

namespace ringcore::texts {

// The languages of the program's catalogues. Chinese is the default under every locale:
// the program was made for Chinese-speaking designers, and its Chinese texts are the
// catalogues' source texts.
enum class Language : std::uint8_t { Chinese, English };

inline constexpr std::array<Language, 2> kLanguages = {Language::Chinese, Language::English};

// What --language takes: "zh", "en".
QString CodeOf(Language language);
std::optional<Language> LanguageOfCode(QStringView code);

// The compiled catalogue of a language, as the program's resources hold it.
QString CatalogueOf(Language language);

// Makes `language` the one every text of the program is given in, from now on: the
// program's catalogue, and for Chinese Qt's own Chinese texts (buttons of message boxes,
// the fields' context menu) where the system has them. Replaces the language before.
// Needs the application object; false when the program's catalogue could not be loaded.
bool UseLanguage(Language language);

// The language of the last UseLanguage, Chinese before any.
Language CurrentLanguage();

}  // namespace ringcore::texts
