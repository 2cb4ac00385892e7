#pragma once

#include <cstddef>
#include <string_view>

#include <QString>

#ifndef _WIN32
#include <QFile>
#endif

namespace ringcore::ui {

// The program's standard input, output and error as a command's: bytes in, bytes out, and
// lines of text for errors. On Windows the program is a GUI program with no console of its
// own: each stream is the handle it was given when redirected (a pipe, a file), otherwise,
// for output and error, the console of the program that started it; text to a console is
// written as UTF-16, bytes anywhere else as they are. Each handle is looked up once.
class StandardStreams {
 public:
  StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  // Up to `size` bytes; 0 at the end of the input, -1 on an error (or no input at all).
  long long ReadInput(char* data, std::size_t size);
  // False when the bytes could not all be written.
  bool WriteOutput(std::string_view bytes);
  // Text for the user on standard error; false when there is nowhere to write it.
  bool WriteError(const QString& text);

 private:
#ifdef _WIN32
  void* m_input = nullptr;
  void* m_output = nullptr;
  void* m_error = nullptr;
#else
  QFile m_input;
#endif
};

}  // namespace ringcore::ui
