/*
 * Dismisses and counts message boxes through a filter on the application object, which must exist
 * before the closer and outlive it.
 */
#include "box_auto_closer.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

namespace ringcore::bench {

BoxAutoCloser::BoxAutoCloser() {
  qApp->installEventFilter(this);
}

BoxAutoCloser::~BoxAutoCloser() {
  qApp->removeEventFilter(this);
}

bool BoxAutoCloser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
      // With the box as context, Qt drops the queued call if the box is destroyed first.
      QMetaObject::invokeMethod(
          box,
          [this, box] {
            ++m_closed;
            box->done(QMessageBox::Ok);
          },
          Qt::QueuedConnection);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace ringcore::bench
