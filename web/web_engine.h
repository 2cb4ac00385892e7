#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/engine.h"
#include "calc/key_rules.h"
#include "calc/message_sink.h"

namespace ringcore::web {

// The engine as the page holds it: one Engine, the messages its sequences reported since
// the page last took them, and a buffer through which the page hands over UTF-16 text.
// The page binds to it as ui/ binds to the engine; it holds no rule of its own.
class WebEngine : public MessageSink {
 public:
  Engine& Core() { return m_engine; }
  void Show(const EngineMessage& message) override { m_messages.push_back(message); }
  std::vector<EngineMessage>& Messages() { return m_messages; }
  std::u16string& Input() { return m_input; }

 private:
  Engine m_engine;
  std::vector<EngineMessage> m_messages;
  std::u16string m_input;
};

}  // namespace ringcore::web
