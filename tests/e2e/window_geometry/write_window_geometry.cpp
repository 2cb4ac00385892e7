// Writes the window's geometry as the end-to-end scripts read it: one tab-separated row per
// control, with its object name and its rectangle in pixels at 1x in the window's client
// area, then what the scripts call it (a field's symbol, "-" for others), whether a field
// takes input (1 or 0, "-" for others) and its caption (a field's accessible name, a
// button's text). The first row names the columns; the second is the client area itself.
//
// Usage: write_window_geometry FILE

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include <QPoint>
#include <QRect>
#include <QString>

#include "model/field_map.h"
#include "ui/object_names.h"
#include "ui/window_geometry.h"

namespace {

using ringcore::EntryOf;
using ringcore::ui::Container;
using ringcore::ui::kFrames;
using ringcore::ui::ToPixels;

// Where a container's children are placed from, as the window places its frames.
QPoint OriginOf(Container container) {
  if (container == Container::Window) {
    return QPoint(0, 0);
  }
  return ToPixels(kFrames[static_cast<std::size_t>(container) - 1].rect).topLeft();
}

void WriteRow(std::ofstream& out, const QString& objectName, QRect rect, std::string_view symbol,
              std::string_view enabled, std::string_view caption) {
  out << objectName.toStdString() << '\t' << rect.x() << '\t' << rect.y() << '\t' << rect.width()
      << '\t' << rect.height() << '\t' << symbol << '\t' << enabled << '\t' << caption << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << "objectName\tx\ty\twidth\theight\tsymbol\tenabled\tcaption\n";
  WriteRow(out, QStringLiteral("Form1"), ToPixels(ringcore::ui::kClientArea), "-", "-", "-");
  for (const auto& frame : kFrames) {
    WriteRow(out, QString::fromUtf8(frame.objectName.data(), frame.objectName.size()),
             ToPixels(frame.rect), "-", "-", frame.caption);
  }
  for (const auto& placement : ringcore::ui::kFieldPlacements) {
    const ringcore::FieldEntry& entry = EntryOf(placement.field);
    WriteRow(out, ringcore::ui::ObjectNameOf(placement.field),
             ToPixels(placement.edit).translated(OriginOf(placement.container)), entry.symbol,
             entry.enabled ? "1" : "0", entry.caption);
  }
  for (const auto& button : ringcore::ui::kButtons) {
    WriteRow(out, ringcore::ui::ObjectNameOf(button.button),
             ToPixels(button.rect).translated(OriginOf(Container::Frame1)), "-", "-",
             button.caption);
  }
  WriteRow(out, ringcore::ui::ObjectNameOf(ringcore::ui::FocusControl::Picture1),
           ToPixels(ringcore::ui::kPicture1).translated(OriginOf(Container::Frame1)), "-", "-",
           "-");
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
