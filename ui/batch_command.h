#pragma once

#include <QString>

#include "ui/exit_status.h"

namespace ringcore::ui {

// What --batch asks for: the table to read and where its results go, each a path or "-"
// for the standard stream.
struct BatchRequest {
  QString input;
  QString output = QStringLiteral("-");
};

// Runs a table as the command line asks (BatchTable), without a display: reads the input in
// chunks, writes the results as they come, and writes each problem as one line on standard
// error in the language in use, named by `command`, the input, its row and its column. A
// file named as the output is written whole or not at all: it replaces the old one only once
// every row has been run, so that the input itself may be named. Needs an application object
// (a QCoreApplication is enough).
ExitStatus RunBatch(const QString& command, const BatchRequest& request);

}  // namespace ringcore::ui
