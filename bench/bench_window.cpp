/*
 * Drives a real window for the benchmarks: texts are written to the field set, and the window's
 * line edits, found by object name, are read back to check that they follow.
 */
#include "bench_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include "calc/core_geometry.h"

namespace ringcore::bench {

BenchWindow::BenchWindow() {
  InstallRecomputeCore(m_fields);
  m_window = std::make_unique<ui::Form1>(m_fields);
  m_window->show();
  Activate();
}

// Members go in reverse order, so the window is destroyed while the field set it was built on
// still exists.
BenchWindow::~BenchWindow() = default;

bool BenchWindow::Activate() const {
  QApplication::setActiveWindow(m_window.get());
  // Processes events until the window is active; false once the wait times out.
  return QTest::qWaitForWindowActive(m_window.get());
}

void BenchWindow::TypeWorkedExample() {
  m_fields.SetText(FieldRef::OD, u"100");
  // With OD and ID in, LE becomes (60 + 100) * 0.157 = 25.12.
  m_fields.SetText(FieldRef::ID, u"60");
  m_fields.SetText(FieldRef::HT, u"40");
  m_fields.SetText(FieldRef::I0, u"50");
}

bool BenchWindow::ShowsFieldTexts() const {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto ref = static_cast<FieldRef>(i);
    QString name;
    if (const auto index = Text1Index(ref)) {
      name = QStringLiteral("Text1_%1").arg(*index);
    } else if (const auto index2 = Text2Index(ref)) {
      name = QStringLiteral("Text2_%1").arg(*index2);
    } else {
      continue;  // hidden fields have no control
    }
    const std::u16string& stored = m_fields.GetText(ref);
    const QStringView storedView(stored.data(), static_cast<qsizetype>(stored.size()));
    if (m_window->findChild<QLineEdit*>(name)->text() != storedView) {
      return false;
    }
  }
  return true;
}

// Null when no line edit in the window has this name.
QLineEdit* BenchWindow::Edit(const char* objectName) const {
  return m_window->findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

}  // namespace ringcore::bench
