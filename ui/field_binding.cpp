#include "ui/field_binding.h"

#include <variant>

#include <QPushButton>
#include <QStringView>

#include "ui/field_edit.h"

namespace ringcore::ui {

FieldBinding::FieldBinding(FieldSet& fields, const std::array<FieldEdit*, kFieldCount>& edits,
                           const std::array<QPushButton*, kButtonCount>& buttons, QObject* parent)
    : QObject(parent),
      m_fields(fields),
      m_edits(edits),
      m_buttons(buttons),
      m_subscription(fields.SubscribeStateUpdated([this](StateItem item) { ShowState(item); })) {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (FieldEdit* edit = m_edits[i]) {
      const auto ref = static_cast<FieldRef>(i);
      connect(edit, &QLineEdit::textEdited, this,
              [this, ref](const QString& text) { m_fields.SetText(ref, text.toStdU16String()); });
    }
  }
}

FieldBinding::~FieldBinding() {
  // The subscribed lambda captures this, so it must not be called once the object is gone.
  m_fields.UnsubscribeStateUpdated(m_subscription);
}

void FieldBinding::ShowAll() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    ShowState(static_cast<FieldRef>(i));
  }
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    ShowState(static_cast<Button>(i));
  }
}

void FieldBinding::ShowState(StateItem item) {
  if (const auto* ref = std::get_if<FieldRef>(&item)) {
    FieldEdit* edit = m_edits[IndexOf(*ref)];
    if (edit == nullptr) {
      return;  // hidden fields have no control
    }
    const std::u16string& stored = m_fields.GetText(*ref);
    const QStringView storedView(stored.data(), static_cast<qsizetype>(stored.size()));
    if (edit->text() != storedView) {
      edit->setText(storedView.toString());
    }
    return;
  }
  const Button button = std::get<Button>(item);
  m_buttons[IndexOf(button)]->setEnabled(m_fields.GetEnabled(button));
}

}  // namespace ringcore::ui
