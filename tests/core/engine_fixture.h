#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calc/core_geometry.h"
#include "calc/message_sink.h"
#include "model/field_set.h"

namespace ringcore::testing {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD. Test output only.
inline std::string Utf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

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

// Field texts to write in order, as a person would type them.
using Edits = std::vector<std::pair<FieldRef, std::u16string_view>>;

// A field set wired as at start-up: RecomputeCore is its Change handler.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { InstallRecomputeCore(fields); }

  void Type(const Edits& texts) {
    for (const auto& [ref, text] : texts) {
      fields.SetText(ref, text);
    }
  }
  // The field's text as UTF-8, so that failures print readably.
  std::string Text(FieldRef ref) const { return Utf8(fields.GetText(ref)); }

  FieldSet fields;
  RecordingSink sink;
};

}  // namespace ringcore::testing
