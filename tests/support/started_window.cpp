#include "started_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "layout/object_names.h"
#include "model/field_map.h"
#include "worked_example.h"

namespace ringcore::test_support {

StartedWindow::StartedWindow(ui::ProgramServices services) : m_program(std::move(services)) {
  m_program.Show();
}

bool StartedWindow::Activate() {
  Window().activateWindow();
  return QTest::qWaitForWindowActive(&Window());
}

void StartedWindow::TypeWorkedExample() {
  const auto type = [](std::u16string_view text) {
    Type(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  };
  QTest::mouseClick(Edit(kWorkedCore.front().first), Qt::LeftButton);
  for (const auto& [field, text] : kWorkedCore) {
    // The click has already put the focus in the first field, so Enter comes only before the later
    // ones: 100, Enter, 60, Enter, 40.
    if (field != kWorkedCore.front().first) {
      Press(Qt::Key_Return);
    }
    type(text);
  }
  QTest::mouseClick(Edit(kWorkedTarget.first), Qt::LeftButton);
  type(kWorkedTarget.second);
}

QLineEdit* StartedWindow::Edit(FieldRef field) const {
  return m_program.Window().findChild<QLineEdit*>(layout::ObjectNameOf(field));
}

QPushButton* StartedWindow::Button(ringcore::Button button) const {
  return m_program.Window().findChild<QPushButton*>(layout::ObjectNameOf(button));
}

QString StartedWindow::Text(FieldRef field) const {
  return Edit(field)->text();
}

bool StartedWindow::ShowsFieldTexts() const {
  for (const FieldEntry& entry : FieldMap()) {
    if (!entry.visible) {
      continue;
    }
    const QLineEdit* edit = Edit(entry.ref);
    // A visible field without a control counts as a mismatch.
    if (edit == nullptr ||
        edit->text() != QString::fromStdU16String(m_program.Fields().GetText(entry.ref))) {
      return false;
    }
  }
  return true;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void Type(const QString& text) {
  QTest::keyClicks(QApplication::focusWidget(), text);
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QString();
}

ModalWatcher::ModalWatcher(std::function<void(QMessageBox&)> inspect)
    : m_inspect(std::move(inspect)) {
  m_timer.setInterval(10);
  QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Check(); });
  m_timer.start();
}

void ModalWatcher::Check() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (box == nullptr || !box->isVisible()) {
    return;
  }
  // Stopped before the callback and the click, so that an event loop run by either cannot enter
  // Check again. Nothing restarts it: one watcher handles one box at most.
  m_timer.stop();
  ++m_seen;
  m_inspect(*box);
  if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
    QTest::mouseClick(ok, Qt::LeftButton);
  }
}

}  // namespace ringcore::test_support
