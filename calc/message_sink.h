#pragma once

#include "calc/advice_message.h"

namespace ringcore {

// Where the engine's messages go: a modal information box (icon, OK only) in the window,
// a recorder in the tests. Show returns when the box has been closed; the calling
// sequence goes on only then.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Show(const EngineMessage& message) = 0;
};

}  // namespace ringcore
