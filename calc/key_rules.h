#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "calc/message_sink.h"
#include "model/field_set.h"

namespace ringcore {

// The key code of Enter (Return and the keypad's Enter alike); no other code is tested.
inline constexpr int kEnterKeyCode = 13;

// Where a key rule moves the focus: a Text1 field, or the Calculate button.
using FocusTarget = std::variant<FieldRef, Button>;

// The calculation a key starts.
enum class KeyAction : std::uint8_t {
  None,
  EnterSequence,   // RunEnterSequence
  TestCoilUpdate,  // RunTestCoilUpdate
  NoLoadCurrent,   // ComputeNoLoadCurrent
};

// What a key pressed in a field calls for. The focus moves first; the action runs after
// it, so that the advice box of the Enter sequence opens over the Calculate button.
struct KeyResponse {
  std::optional<FocusTarget> focus;  // nothing: the focus stays where it is
  KeyAction action = KeyAction::None;

  bool operator==(const KeyResponse&) const = default;
};

// What Enter in a field calls for, by the rules of RespondToKey, before the field set is
// read: the response, and whether it holds only while Calculate is enabled (nothing
// otherwise). The page tells a phone's keyboard from it what its Return key does.
struct EnterRule {
  KeyResponse response;
  bool whileCalculateEnabled = false;

  bool operator==(const EnterRule&) const = default;
};

// The rules of Enter in an editable field, each with its own condition:
//   advance  Enter in Text1[0] to Text1[8] moves the focus to the next element;
//   I0       Enter in I0, only while Calculate is enabled, moves the focus to Calculate
//            and runs the Enter sequence; while Calculate is disabled it does nothing;
//   NT       Enter in NT updates the test coil, whatever Calculate's state;
//   PU       Enter in PU computes the no-load current.
// Enter in any other field calls for nothing.
EnterRule EnterRuleOf(FieldRef field);

// The response to a key in a field: Enter's rule where its condition holds, and nothing
// for every other key. The caller passes no shift state: Shift+Enter is Enter. The rules
// only read the field set.
KeyResponse RespondToKey(const FieldSet& fields, FieldRef field, int keyCode);

// Runs the calculation of a response, once its focus move is done.
void RunKeyAction(KeyAction action, FieldSet& fields, MessageSink& messages);

}  // namespace ringcore
