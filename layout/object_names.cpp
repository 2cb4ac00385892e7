#include "layout/object_names.h"

#include "model/field_map.h"

namespace ringcore::layout {

QString ObjectNameOf(FieldRef field) {
  const FieldEntry& entry = EntryOf(field);
  switch (entry.control) {
    case Control::Text1:
      return QStringLiteral("Text1_%1").arg(entry.element);
    case Control::Text2:
      return QStringLiteral("Text2_%1").arg(entry.element);
    default:
      return QString();
  }
}

QString ObjectNameOf(Button button) {
  return QStringLiteral("Command%1").arg(IndexOf(button) + 1);
}

QString ObjectNameOf(FocusControl control) {
  switch (control) {
    case FocusControl::Picture1:
      return QStringLiteral("Picture1");
  }
  return QString();
}

QString LabelObjectName(int label) {
  return QStringLiteral("Label1_%1").arg(label);
}

}  // namespace ringcore::layout
