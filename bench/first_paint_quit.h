#pragma once

#include <QObject>

class QWidget;

namespace ringcore::bench {

// Ends the program right after the first paint of a window: the quit is queued on the
// window's first Paint event, so it runs once that paint, its children's and the flush
// to the screen have returned to the event loop.
class FirstPaintQuit : public QObject {
  Q_OBJECT

 public:
  explicit FirstPaintQuit(QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool m_painted = false;
};

}  // namespace ringcore::bench
