#pragma once

#include <string>
#include <vector>

#include "calc/message_sink.h"
#include "printable.h"

namespace ringcore::test_support {

// Records every advice message instead of showing a box.
class RecordingSink : public MessageSink {
 public:
  struct Message {
    std::string prompt;  // UTF-8
    std::string title;
  };
  void ShowInformation(std::u16string_view prompt, std::u16string_view title) override {
    messages.push_back({Utf8(prompt), Utf8(title)});
  }
  std::vector<Message> messages;
};

}  // namespace ringcore::test_support
