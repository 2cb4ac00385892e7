#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/field_ref.h"

namespace ringcore {

// The whole state of the program: the text of every field and the enabled state of every
// button (Calculate and Print start disabled; nothing disables End). Texts are UTF-16, as typed, so
// that any text a person enters (lone surrogates included) survives unchanged.
//
// The write rule: SetText stores a text only when it differs from the stored one, then
// notifies StateUpdated, then, for a Text1 element, raises Change with its index. Change
// handlers run to completion inside SetText and may write again, at any depth: there is
// no flag, merging or deferral. Nesting ends because a handler run again on unchanged
// inputs writes texts equal to the stored ones.
class FieldSet {
 public:
  using ChangeHandler = std::function<void(int text1Index)>;
  using StateUpdatedHandler = std::function<void(StateItem)>;

  FieldSet();

  const std::u16string& GetText(FieldRef ref) const { return m_texts[IndexOf(ref)]; }
  void SetText(FieldRef ref, std::u16string_view text);

  bool GetEnabled(Button button) const { return m_buttons[IndexOf(button)]; }
  void SetEnabled(Button button, bool enabled);

  static bool IsEnabled(FieldRef ref);
  static bool IsVisible(FieldRef ref);

  // Handlers are installed at start-up; none may subscribe from inside a notification.
  void SubscribeChange(ChangeHandler handler);
  // Returns a token for UnsubscribeStateUpdated: a window that goes away before the
  // field set must stop listening.
  int SubscribeStateUpdated(StateUpdatedHandler handler);
  void UnsubscribeStateUpdated(int token);

 private:
  void RaiseStateUpdated(StateItem item) const;

  std::array<std::u16string, kFieldCount> m_texts;
  std::array<bool, kButtonCount> m_buttons{false, false, true};
  std::vector<ChangeHandler> m_changeHandlers;
  std::vector<StateUpdatedHandler> m_stateUpdatedHandlers;
};

}  // namespace ringcore
