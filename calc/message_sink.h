#pragma once

#include <string_view>

namespace ringcore {

// Where the advice message goes: a modal information box (icon, OK only) in the window,
// a recorder in the tests. ShowInformation returns when the box has been closed; the
// calling sequence goes on only then.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void ShowInformation(std::u16string_view prompt, std::u16string_view title) = 0;
};

}  // namespace ringcore
