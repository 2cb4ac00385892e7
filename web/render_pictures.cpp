// Renders the window's pictures for the page: the core drawing as the window paints it
// (assets/core_drawing.cpp, in the program's own face) at 1x and 2x, and the icon of
// the window's banner at the size and scale the window shows it. A host tool of the web
// build, run on the offscreen platform.
//
// Usage: render_pictures FOLDER

#include <cstdio>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include "assets/app_icon.h"
#include "assets/core_drawing.h"
#include "assets/fonts.h"
#include "layout/window_geometry.h"

namespace {

bool Save(const QImage& image, const QString& path) {
  // Quality 0: the smallest file zlib makes, the same bytes every time.
  if (!image.save(path, "PNG", 0)) {
    std::fprintf(stderr, "render_pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QGuiApplication app(argc, argv);
  if (!ringcore::assets::AddApplicationFonts()) {
    std::fprintf(stderr, "render_pictures: the program's faces are missing\n");
    return 1;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  for (const int scale : {1, 2}) {
    QImage image(ringcore::assets::kCoreDrawingSize * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    ringcore::assets::DrawCoreDrawing(painter);
    painter.end();
    image.setDevicePixelRatio(1);
    if (!Save(image, folder.filePath(QStringLiteral("core-%1x.png").arg(scale)))) {
      return 1;
    }
  }
  // The banner's icon, as the window scales the 16-colour picture into its place.
  const QImage icon(QString::fromLatin1(ringcore::assets::kAppIconResource));
  const QSize size = ringcore::layout::ToPixels(ringcore::layout::kImage1).size();
  for (const int scale : {1, 2}) {
    if (!Save(icon.scaled(size * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
              folder.filePath(QStringLiteral("icon-%1x.png").arg(scale)))) {
      return 1;
    }
  }
  return 0;
}
