#include "ui/application.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QtDebug>

#include "assets/app_icon.h"
#include "assets/fonts.h"

namespace ringcore::ui {
namespace {

// 9 pt at 96 dpi, the size the window's 17 px captions and 18 px fields are laid out for.
// The monospaced face has half-width Latin letters and digits, as the Song faces the
// layout was drawn with: its widest caption, 有效截面积AE(mm^2), needs 108 of 113 px,
// where the proportional Noto Sans CJK SC would need 118.
constexpr int kFontPixelSize = 12;

}  // namespace

Application::Application(int& argc, char** argv, texts::Language language)
    : QApplication(argc, argv) {
  SetUpApplication(language);
}

void SetUpApplication(texts::Language language) {
  // The shipped face first, so that the window looks alike on every system; what a user
  // types beyond its characters comes from the installed faces that follow (Debian's,
  // then Windows'), and from the system's own fallback after them.
  assets::AddApplicationFonts();
  QFont font(
      QStringList{QString::fromUtf8(assets::kSansFamily), QStringLiteral("Noto Sans Mono CJK SC"),
                  QStringLiteral("WenQuanYi Zen Hei Mono"), QStringLiteral("Noto Sans CJK SC"),
                  QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun")});
  font.setPixelSize(kFontPixelSize);
  QApplication::setFont(font);

  // The catalogues are resources of the program: only a broken build lacks one.
  if (!texts::UseLanguage(language)) {
    qWarning("the catalogue %s is missing", qPrintable(texts::CatalogueOf(language)));
  }

  // Loaded as a pixmap, the icon is decoded once: QPixmap keeps what it loads from a file
  // in QPixmapCache, where the window's own picture of it is found again.
  QApplication::setWindowIcon(QIcon(QPixmap(QString::fromLatin1(assets::kAppIconResource))));
  // Ties the window to its desktop entry where the desktop matches by file name.
  QGuiApplication::setDesktopFileName(QStringLiteral(RINGCORE_APP_ID));
}

}  // namespace ringcore::ui
