#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/engine.h"
#include "model/field_set.h"
#include "printable.h"
#include "recording_sink.h"
#include "worked_example.h"

namespace ringcore::test_support {

// Field texts to write in order, as a person would type them.
using Edits = std::vector<std::pair<FieldRef, std::u16string_view>>;

// The engine as the program starts it: RecomputeCore is its field set's Change handler.
class EngineTest : public ::testing::Test {
 protected:
  void Type(const Edits& texts) {
    for (const auto& [ref, text] : texts) {
      fields.SetText(ref, text);
    }
  }
  void TypeWorkedCore() { EnterWorkedCore(fields); }
  void TypeWorkedExample() { EnterWorkedExample(fields); }
  // The field's text as UTF-8, so that failures print readably.
  std::string Text(FieldRef ref) const { return Utf8(fields.GetText(ref)); }

  Engine engine;
  FieldSet& fields = engine.Fields();
  RecordingSink sink;
};

}  // namespace ringcore::test_support
