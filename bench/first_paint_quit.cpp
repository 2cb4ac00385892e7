/*
 * Watches one window's events and asks the application to quit at its first paint.
 */
#include "first_paint_quit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ringcore::bench {

FirstPaintQuit::FirstPaintQuit(QWidget& window) {
  window.installEventFilter(this);
}

bool FirstPaintQuit::eventFilter(QObject* watched, QEvent* event) {
  // The flag keeps a repaint that comes before the loop ends from queueing another quit.
  if (event->type() == QEvent::Paint && !m_painted) {
    m_painted = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                              Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ringcore::bench
