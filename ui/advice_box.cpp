#include "ui/advice_box.h"

#include <QMessageBox>

#include "texts/texts.h"

namespace ringcore::ui {

void AdviceBox::Show(const EngineMessage& message) {
  QMessageBox box(QMessageBox::Information, texts::MessageTitle(message),
                  texts::MessageText(message), QMessageBox::Ok, m_owner);
  box.setObjectName("AdviceBox");
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace ringcore::ui
