#pragma once

class QApplication;

namespace ringcore::ui {

// Fonts, Qt's own Chinese texts and the window icon, set once before the window exists.
// The program's faces are its own (a Sans for all text, a Song face for the banner), so
// it looks alike everywhere; every fallback named after them is a Simplified Chinese
// face, since Qt on Linux would otherwise fall back to the Japanese forms of Noto CJK.
void SetUpApplication(QApplication& app);

}  // namespace ringcore::ui
