#pragma once

#include <string>
#include <vector>

#include "calc/message_sink.h"

namespace ringcore::test_support {

// Records every advice message instead of showing a box.
class RecordingSink : public MessageSink {
 public:
  void Show(const EngineMessage& message) override { messages.push_back(message); }
  std::vector<EngineMessage> messages;
};

}  // namespace ringcore::test_support
