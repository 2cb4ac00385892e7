/*
 * Shows the text in a message box on the stack; exec() runs its own event loop, so the caller
 * resumes only once the box is closed.
 */
#include "ui/advice_box.h"

#include <QMessageBox>
#include <QStringView>

namespace ringcore::ui {
namespace {

QString ToQString(std::u16string_view text) {
  // The size goes along because a string_view need not end in a null.
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

}  // namespace

void AdviceBox::ShowInformation(std::u16string_view prompt, std::u16string_view title) {
  QMessageBox box(QMessageBox::Information, ToQString(title), ToQString(prompt), QMessageBox::Ok,
                  m_owner);
  box.setObjectName("AdviceBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace ringcore::ui
