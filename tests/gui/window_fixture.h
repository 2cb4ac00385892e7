#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "calc/core_geometry.h"
#include "model/field_set.h"
#include "ui/form1.h"

namespace ringcore::testing {

// A started program: the field set with RecomputeCore and the window, shown and active,
// the focus where start-up puts it.
struct StartedWindow {
  explicit StartedWindow(ui::WindowPrinter printer = ui::WindowPrinter()) {
    InstallRecomputeCore(fields);
    window = std::make_unique<ui::Form1>(fields, std::move(printer));
    window->show();
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }

  // After a modal box has closed: the window system gives the activation back to the
  // window; the offscreen platform needs to be told.
  void Reactivate() const {
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }

  QLineEdit* Edit(const char* name) const { return window->findChild<QLineEdit*>(name); }
  QPushButton* Button(const char* name) const { return window->findChild<QPushButton*>(name); }
  QString Text(const char* name) const { return Edit(name)->text(); }

  FieldSet fields;
  std::unique_ptr<ui::Form1> window;
};

// Keys go where a person's keys go: to the widget that has the focus.
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

inline void Type(const QString& text) {
  QTest::keyClicks(QApplication::focusWidget(), text);
}

inline QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QString();
}

// Waits for the next modal box, hands it to `inspect`, then closes it with its OK button,
// as a person would. Arm it before the action that opens the box.
class ModalWatcher {
 public:
  explicit ModalWatcher(std::function<void(QMessageBox&)> inspect) : m_inspect(std::move(inspect)) {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Check(); });
    m_timer.start();
  }
  int Seen() const { return m_seen; }

 private:
  void Check() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    m_timer.stop();
    ++m_seen;
    m_inspect(*box);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      QTest::mouseClick(ok, Qt::LeftButton);
    }
  }
  std::function<void(QMessageBox&)> m_inspect;
  QTimer m_timer;
  int m_seen = 0;
};

}  // namespace ringcore::testing
