#pragma once

#include <cstdint>

#include "model/field_ref.h"

namespace ringcore {

// Why a field is getting the focus, as the window's toolkit tells it.
enum class FocusReason : std::uint8_t {
  Tab,
  Backtab,
  Mouse,
  ActiveWindow,  // the window coming back to the front
  Popup,         // a context menu closed
  Other,         // a key rule, the start
};

// What becomes of the focused field's own selection, after the group's texts are selected.
enum class OwnSelection : std::uint8_t {
  Keep,
  SelectAll,
  Collapse,  // no selection, the cursor at the end of the text
};

struct FocusResponse {
  bool selectGroup = false;  // select the whole text of every field that SelectsOnFocus
  OwnSelection own = OwnSelection::Keep;

  bool operator==(const FocusResponse&) const = default;
};

// The fields whose texts a Text1 field's GotFocus selects (SelectFieldTexts): Text1[0] to
// N1, Text1[10]. A click that gives one of them the focus keeps that selection rather than
// placing the cursor, so that what is typed replaces the text.
constexpr bool SelectsOnFocus(FieldRef field) {
  const auto index = Text1Index(field);
  return index && *index <= *Text1Index(FieldRef::N1);
}

// The rules of a field getting the focus; `hadFocusLast` says whether it was the last field
// to have it:
//   Text1   selects the group's texts, unless the focus returns to the field that had it
//           (the window coming back, a closed context menu: no control gained the focus);
//           a Text1 field after the group, reached by Tab or Backtab, then shows no
//           selection of its own;
//   Text2   selects its own text on Tab and Backtab, as a line edit does;
//   hidden  nothing.
FocusResponse RespondToFocus(FieldRef field, FocusReason reason, bool hadFocusLast);

}  // namespace ringcore
