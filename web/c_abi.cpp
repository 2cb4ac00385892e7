// The page's C ABI over the engine: plain integers and pointers into linear memory, which
// JavaScript reads as Uint16Array (field texts, UTF-16 as typed) and Uint8Array (the
// messages' ASCII figures). Fields are FieldRef values, buttons Button values; a key's
// focus target is a field's value, kFocusButton plus a button's, or kFocusNone
// (abi_constants.h, which data.js carries to the page).
//
// No entry point writes outside the engine's own objects, whatever its arguments: an index
// out of range reads as an empty text or 0, ringcore_input refuses a length it cannot take,
// and an allocation that fails traps (trapping_new.cpp), so that the page sees the call fail
// rather than go on with a damaged engine.
#include <cstddef>
#include <cstdint>

#include "calc/focus_rules.h"
#include "calc/winding.h"
#include "web/abi_constants.h"
#include "web/web_engine.h"

#define RINGCORE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using ringcore::Button;
using ringcore::FieldRef;
using ringcore::kButtonCount;
using ringcore::KeyAction;
using ringcore::kFieldCount;
using ringcore::web::kFocusBits;
using ringcore::web::kFocusButton;
using ringcore::web::kFocusMask;
using ringcore::web::kFocusNone;
using ringcore::web::kMaxInputUnits;
using ringcore::web::kOwnSelectionShift;
using ringcore::web::kSelectGroup;
using ringcore::web::WebEngine;

WebEngine& TheEngine() {
  static WebEngine engine;
  return engine;
}

bool IsField(std::int32_t field) {
  return field >= 0 && static_cast<std::size_t>(field) < kFieldCount;
}

bool IsButton(std::int32_t button) {
  return button >= 0 && static_cast<std::size_t>(button) < kButtonCount;
}

}  // namespace

// A buffer for `units` UTF-16 code units, which the page fills before ringcore_set_text;
// null for a negative length or one above kMaxInputUnits, with the engine as it was.
RINGCORE_EXPORT(ringcore_input) char16_t* ringcore_input(std::int32_t units) {
  if (units < 0 || units > kMaxInputUnits) {
    return nullptr;
  }
  std::u16string& input = TheEngine().Input();
  input.assign(static_cast<std::size_t>(units), u'\0');
  return input.data();
}

// A field's text as typed: the first `units` code units of the input buffer.
RINGCORE_EXPORT(ringcore_set_text) void ringcore_set_text(std::int32_t field, std::int32_t units) {
  WebEngine& engine = TheEngine();
  if (!IsField(field) || units < 0 || static_cast<std::size_t>(units) > engine.Input().size()) {
    return;
  }
  engine.Core().Fields().SetText(
      static_cast<FieldRef>(field),
      std::u16string_view(engine.Input().data(), static_cast<std::size_t>(units)));
}

RINGCORE_EXPORT(ringcore_text) const char16_t* ringcore_text(std::int32_t field) {
  return IsField(field) ? TheEngine().Core().Fields().GetText(static_cast<FieldRef>(field)).data()
                        : u"";
}

RINGCORE_EXPORT(ringcore_text_units) std::int32_t ringcore_text_units(std::int32_t field) {
  if (!IsField(field)) {
    return 0;
  }
  return static_cast<std::int32_t>(
      TheEngine().Core().Fields().GetText(static_cast<FieldRef>(field)).size());
}

RINGCORE_EXPORT(ringcore_enabled) std::int32_t ringcore_enabled(std::int32_t button) {
  return IsButton(button) && TheEngine().Core().Fields().GetEnabled(static_cast<Button>(button))
             ? 1
             : 0;
}

// What a key in a field calls for: the focus target in the low kFocusBits bits (kFocusNone
// as kFocusMask), the KeyAction above them. The page moves the focus, then runs the action.
RINGCORE_EXPORT(ringcore_respond_to_key)
std::int32_t ringcore_respond_to_key(std::int32_t field, std::int32_t keyCode) {
  if (!IsField(field)) {
    return kFocusNone & kFocusMask;
  }
  const ringcore::KeyResponse response = ringcore::RespondToKey(
      TheEngine().Core().Fields(), static_cast<FieldRef>(field), static_cast<int>(keyCode));
  std::int32_t focus = kFocusNone;
  if (response.focus) {
    if (const auto* ref = std::get_if<FieldRef>(&*response.focus)) {
      focus = static_cast<std::int32_t>(*ref);
    } else {
      focus = kFocusButton + static_cast<std::int32_t>(std::get<Button>(*response.focus));
    }
  }
  return (focus & kFocusMask) | (static_cast<std::int32_t>(response.action) << kFocusBits);
}

// What a field's getting the focus selects: `reason` a FocusReason value, `hadFocusLast`
// nonzero when the field was the last to have the focus; 0 for anything out of range.
RINGCORE_EXPORT(ringcore_respond_to_focus)
std::int32_t ringcore_respond_to_focus(std::int32_t field, std::int32_t reason,
                                       std::int32_t hadFocusLast) {
  if (!IsField(field) || reason < 0 ||
      reason > static_cast<std::int32_t>(ringcore::FocusReason::Other)) {
    return 0;
  }
  const ringcore::FocusResponse response = ringcore::RespondToFocus(
      static_cast<FieldRef>(field), static_cast<ringcore::FocusReason>(reason), hadFocusLast != 0);
  return (response.selectGroup ? kSelectGroup : 0) |
         (static_cast<std::int32_t>(response.own) << kOwnSelectionShift);
}

RINGCORE_EXPORT(ringcore_run_key_action) void ringcore_run_key_action(std::int32_t action) {
  if (action < 0 || action > static_cast<std::int32_t>(KeyAction::NoLoadCurrent)) {
    return;
  }
  WebEngine& engine = TheEngine();
  ringcore::RunKeyAction(static_cast<KeyAction>(action), engine.Core().Fields(), engine);
}

// The Calculate button, which the page presses only while it is enabled, as the window does.
RINGCORE_EXPORT(ringcore_calculate) void ringcore_calculate() {
  ringcore::RunCalculate(TheEngine().Core().Fields());
}

RINGCORE_EXPORT(ringcore_message_count) std::int32_t ringcore_message_count() {
  return static_cast<std::int32_t>(TheEngine().Messages().size());
}

RINGCORE_EXPORT(ringcore_message_id) std::int32_t ringcore_message_id(std::int32_t index) {
  const auto& messages = TheEngine().Messages();
  if (index < 0 || static_cast<std::size_t>(index) >= messages.size()) {
    return -1;
  }
  return static_cast<std::int32_t>(messages[static_cast<std::size_t>(index)].message.id);
}

// The figure's ASCII characters, NUL-terminated.
RINGCORE_EXPORT(ringcore_message_figure) const char* ringcore_message_figure(std::int32_t index) {
  const auto& messages = TheEngine().Messages();
  if (index < 0 || static_cast<std::size_t>(index) >= messages.size()) {
    return "";
  }
  return messages[static_cast<std::size_t>(index)].message.figure.c_str();
}

// A field's text when the message was reported, and its length in code units.
RINGCORE_EXPORT(ringcore_message_text)
const char16_t* ringcore_message_text(std::int32_t index, std::int32_t field) {
  const auto& messages = TheEngine().Messages();
  if (index < 0 || static_cast<std::size_t>(index) >= messages.size() || !IsField(field)) {
    return u"";
  }
  return messages[static_cast<std::size_t>(index)].texts[static_cast<std::size_t>(field)].data();
}

RINGCORE_EXPORT(ringcore_message_text_units)
std::int32_t ringcore_message_text_units(std::int32_t index, std::int32_t field) {
  const auto& messages = TheEngine().Messages();
  if (index < 0 || static_cast<std::size_t>(index) >= messages.size() || !IsField(field)) {
    return 0;
  }
  return static_cast<std::int32_t>(
      messages[static_cast<std::size_t>(index)].texts[static_cast<std::size_t>(field)].size());
}

// The page takes the messages once it has shown them.
RINGCORE_EXPORT(ringcore_clear_messages) void ringcore_clear_messages() {
  TheEngine().Messages().clear();
}

RINGCORE_EXPORT(ringcore_message_enabled)
std::int32_t ringcore_message_enabled(std::int32_t index, std::int32_t button) {
  const auto& messages = TheEngine().Messages();
  if (index < 0 || static_cast<std::size_t>(index) >= messages.size() || !IsButton(button)) {
    return 0;
  }
  return messages[static_cast<std::size_t>(index)].enabled[static_cast<std::size_t>(button)] ? 1
                                                                                             : 0;
}
