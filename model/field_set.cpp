#include "model/field_set.h"

#include "model/field_map.h"

namespace ringcore {

FieldSet::FieldSet() {
  for (const FieldEntry& entry : FieldMap()) {
    m_texts[IndexOf(entry.ref)] = entry.defaultText;
  }
}

void FieldSet::SetText(FieldRef ref, std::u16string_view text) {
  std::u16string& stored = m_texts[IndexOf(ref)];
  if (stored == text) {
    return;
  }
  // Stored before the notifications, so that handlers reading the field get the new text and an
  // equal nested write stops above.
  stored.assign(text);
  RaiseStateUpdated(ref);
  if (const auto index = Text1Index(ref)) {
    for (const ChangeHandler& handler : m_changeHandlers) {
      handler(*index);
    }
  }
}

void FieldSet::SetEnabled(Button button, bool enabled) {
  bool& stored = m_buttons[IndexOf(button)];
  if (stored == enabled) {
    return;
  }
  stored = enabled;
  RaiseStateUpdated(button);
}

bool FieldSet::IsEnabled(FieldRef ref) {
  return EntryOf(ref).enabled;
}

bool FieldSet::IsVisible(FieldRef ref) {
  return EntryOf(ref).visible;
}

void FieldSet::SubscribeChange(ChangeHandler handler) {
  m_changeHandlers.push_back(std::move(handler));
}

int FieldSet::SubscribeStateUpdated(StateUpdatedHandler handler) {
  m_stateUpdatedHandlers.push_back(std::move(handler));
  // The token is the slot's index: the first subscriber gets 0.
  return static_cast<int>(m_stateUpdatedHandlers.size()) - 1;
}

void FieldSet::UnsubscribeStateUpdated(int token) {
  // The slot stays, emptied, so that the other tokens keep their meaning.
  m_stateUpdatedHandlers.at(static_cast<std::size_t>(token)) = nullptr;
}

void FieldSet::RaiseStateUpdated(StateItem item) const {
  for (const StateUpdatedHandler& handler : m_stateUpdatedHandlers) {
    // An unsubscribed slot is empty, and calling an empty std::function throws.
    if (handler) {
      handler(item);
    }
  }
}

}  // namespace ringcore
