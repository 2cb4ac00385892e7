#include "calc/focus_rules.h"

namespace ringcore {

FocusResponse RespondToFocus(FieldRef field, FocusReason reason, bool hadFocusLast) {
  const bool tab = reason == FocusReason::Tab || reason == FocusReason::Backtab;
  if (Text2Index(field)) {
    return {false, tab ? OwnSelection::SelectAll : OwnSelection::Keep};
  }
  if (!Text1Index(field)) {
    return {};
  }
  const bool returning =
      (reason == FocusReason::ActiveWindow || reason == FocusReason::Popup) && hadFocusLast;
  if (returning) {
    return {};
  }
  return {true, !SelectsOnFocus(field) && tab ? OwnSelection::Collapse : OwnSelection::Keep};
}

}  // namespace ringcore
