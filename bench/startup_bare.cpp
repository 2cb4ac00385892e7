#include <QLabel>
#include <QWidget>

#include "first_paint_quit.h"
#include "layout/window_geometry.h"
#include "texts/texts.h"
#include "ui/application.h"

// The least a Qt Widgets program does to show the window's title in Chinese: the same
// application set-up and window size, one label, ending after the first frame.
int main(int argc, char* argv[]) {
  ringcore::ui::Application app(argc, argv);

  const QString title = ringcore::texts::WindowTitle();
  QWidget window;
  window.setWindowTitle(title);
  window.setFixedSize(ringcore::layout::ToPixels(ringcore::layout::kClientArea).size());
  auto* label = new QLabel(title, &window);
  label->move(24, 24);
  ringcore::bench::FirstPaintQuit quit(window);
  window.show();
  return ringcore::ui::Application::exec();
}
