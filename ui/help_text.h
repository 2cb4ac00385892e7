#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace ringcore::ui {

// The columns a terminal gives `text`: two for a wide (East Asian) character, none for a
// combining mark, one for the rest. Help is laid out by these, not by characters, so that a
// Chinese option name lines up with the Latin ones.
int DisplayWidth(QStringView text);

struct HelpOption {
  QString names;  // as typed, with their value: "--language <语言>"
  QString description;
};

// The options' table of --help: two spaces, the names, then each description in one column
// wrapped within `columns` by display width (at spaces, or between wide characters).
QString FormatOptions(const QList<HelpOption>& options, int columns = 80);

}  // namespace ringcore::ui
