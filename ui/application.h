#pragma once

#include <QApplication>

#include "texts/language.h"

namespace ringcore::ui {

// Qt's application object as the program runs it, set up (SetUpApplication below) before
// any window exists. The program, its GUI tests and its benchmarks all start with one.
class Application : public QApplication {
 public:
  // Qt keeps `argc` by reference: it must outlive the application. Every text is then in
  // `language`.
  Application(int& argc, char** argv, texts::Language language = texts::Language::Chinese);
};

// Of the running application: fonts, the language of every text (the program's catalogue,
// and Qt's own Chinese texts for Chinese) and the window icon. The program's faces are its
// own (a Sans for all text, a Song face for the banner), so it looks alike everywhere; every
// fallback named after them is a Simplified Chinese face, since Qt on Linux would
// otherwise fall back to the Japanese forms of Noto CJK. Apart from Application only for
// the start-up benchmark that times Qt's application object and this set-up apart.
void SetUpApplication(texts::Language language = texts::Language::Chinese);

}  // namespace ringcore::ui
