#pragma once

#include <optional>

#include <QStringList>

#include "texts/language.h"
#include "ui/batch_command.h"

namespace ringcore::ui {

// What the command line asks of the program: the language of the window or of the batch's
// messages, a table to compute (--batch) instead of the window, or an exit with the given
// status once --help, --version or an error has been written.
struct StartRequest {
  texts::Language language = texts::Language::Chinese;
  std::optional<BatchRequest> batch;
  std::optional<int> exitStatus;
};

// Reads `arguments` (the program's name first): --language zh|en, --help, --version,
// --batch FILE, --output FILE (with --batch only), and nothing else: an unknown option or
// any other argument is a usage error (status 2), named
// as typed and followed by a line that points to --help. Needs an application object (a
// QCoreApplication is enough, so that --version and --help need no display) and leaves the
// language of the request in use. Help, version and errors are written in that language: to
// standard output and error, and on Windows, where the program has no console of its own,
// to the console of the program that started it, or else in a message box.
StartRequest ReadCommandLine(const QStringList& arguments);

// The command as the user typed it, without its folder: how its messages name it.
QString CommandName(const QStringList& arguments);

}  // namespace ringcore::ui
