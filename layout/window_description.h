#pragma once

#include <string_view>

#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <QString>

#include "model/field_ref.h"

// The window described as JSON from the tables it is built from, for the build's writers:
// the facts file of the tests (tests/facts/) and the page's data (web/). Rectangles are
// pixels at 1x in the client area.
namespace ringcore::layout {

QString Utf8(std::string_view text);
QString Utf16(std::u16string_view text);
QJsonObject RectOf(QRect rect);

// What the tests and the page call each button: by what it does.
QString RoleOf(Button button);

// The window's geometry: "client_area"; "frames" ({object_name, rect}); "fields", every
// shown field in the order of the layout's placements ({symbol, object_name, default,
// enabled: whether it takes the focus and input, rect, label_rect}); "buttons" ({role,
// object_name, rect}); "picture" ({object_name, rect}); "tab_order" by object name; and
// "first_focus" by symbol.
QJsonObject DescribeWindow();

// The window's texts in the current language: "title", "banner", and the captions of the
// fields by symbol ("captions"), of the frames by object name ("frames") and of the
// buttons by role ("buttons").
QJsonObject DescribeWindowTexts();

}  // namespace ringcore::layout
