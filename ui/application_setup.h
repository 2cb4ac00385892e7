#pragma once

class QApplication;

namespace ringcore::ui {

// Fonts, Qt's own Chinese texts and the window icon, set once before the window exists.
// Every text is simplified Chinese: the application font names Simplified faces first,
// since Qt on Linux would otherwise fall back to the Japanese forms of Noto CJK, and
// the banner's "宋体" is mapped to an installed Song face.
void SetUpApplication(QApplication& app);

}  // namespace ringcore::ui
