#pragma once

#include "calc/message_sink.h"

class QWidget;

namespace ringcore::ui {

// The engine's messages as modal information boxes (OK only) over the window, worded in
// the current language.
class AdviceBox : public MessageSink {
 public:
  explicit AdviceBox(QWidget* owner) : m_owner(owner) {}

  void Show(const EngineMessage& message) override;

 private:
  QWidget* m_owner;
};

}  // namespace ringcore::ui
