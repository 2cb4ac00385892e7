#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine.h"
#include "calc/key_rules.h"
#include "calc/message_sink.h"

namespace ringcore::web {

// A message as the page shows it: with the fields' texts and the buttons' states at the
// moment it was reported,
// which the window shows behind its modal box until the box is closed and the sequence
// goes on.
struct ShownMessage {
  EngineMessage message;
  std::array<std::u16string, kFieldCount> texts;
  std::array<bool, kButtonCount> enabled;
};

// The engine as the page holds it: one Engine, the messages its sequences reported since
// the page last took them, and a buffer through which the page hands over UTF-16 text.
// The page binds to it as ui/ binds to the engine; it holds no rule of its own.
class WebEngine : public MessageSink {
 public:
  Engine& Core() { return m_engine; }
  void Show(const EngineMessage& message) override {
    ShownMessage shown{message, {}, {}};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      shown.texts[i] = m_engine.Fields().GetText(static_cast<FieldRef>(i));
    }
    for (std::size_t i = 0; i < kButtonCount; ++i) {
      shown.enabled[i] = m_engine.Fields().GetEnabled(static_cast<Button>(i));
    }
    m_messages.push_back(std::move(shown));
  }
  std::vector<ShownMessage>& Messages() { return m_messages; }
  std::u16string& Input() { return m_input; }

 private:
  Engine m_engine;
  std::vector<ShownMessage> m_messages;
  std::u16string m_input;
};

}  // namespace ringcore::web
