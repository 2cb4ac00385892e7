#pragma once

#include "calc/message_sink.h"

class QWidget;

namespace ringcore::ui {

// The advice message as a modal information box (OK only) over the window.
class AdviceBox : public MessageSink {
 public:
  explicit AdviceBox(QWidget* owner) : m_owner(owner) {}

  void ShowInformation(std::u16string_view prompt, std::u16string_view title) override;

 private:
  QWidget* m_owner;
};

}  // namespace ringcore::ui
