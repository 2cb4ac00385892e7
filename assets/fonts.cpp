/*
 * Registers the compiled-in fonts with Qt's font database.
 */
#include "assets/fonts.h"

#include <QFontDatabase>
#include <QString>

namespace ringcore::assets {

bool AddApplicationFonts() {
  bool added = true;
  for (const char* file : {":/fonts/sans.otf", ":/fonts/song.otf"}) {
    // The call stands before `&& added`, so a failed first face does not skip the second.
    added = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && added;
  }
  return added;
}

}  // namespace ringcore::assets
