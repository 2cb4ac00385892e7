#include "ui/standard_streams.h"

#include <QByteArray>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#endif

namespace ringcore::ui {

#ifdef _WIN32
namespace {

bool IsHandle(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE handle, const char* data, std::size_t size) {
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    const QString text = QString::fromUtf8(data, static_cast<qsizetype>(size));
    DWORD written = 0;
    return WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()),
                         static_cast<DWORD>(text.size()), &written, nullptr) != 0;
  }
  while (size > 0) {
    const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

StandardStreams::StandardStreams()
    : m_input(GetStdHandle(STD_INPUT_HANDLE)),
      m_output(GetStdHandle(STD_OUTPUT_HANDLE)),
      m_error(GetStdHandle(STD_ERROR_HANDLE)) {
  if ((!IsHandle(m_output) || !IsHandle(m_error)) && AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (!IsHandle(m_output)) {
      m_output = console;
    }
    if (!IsHandle(m_error)) {
      m_error = console;
    }
  }
}

long long StandardStreams::ReadInput(char* data, std::size_t size) {
  if (!IsHandle(m_input)) {
    return -1;
  }
  DWORD read = 0;
  const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(m_input, data, chunk, &read, nullptr)) {
    // The writer of a pipe closing it is the pipe's end, not an error.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return read;
}

bool StandardStreams::WriteOutput(std::string_view bytes) {
  return IsHandle(m_output) && WriteAll(m_output, bytes.data(), bytes.size());
}

bool StandardStreams::WriteError(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return IsHandle(m_error) &&
         WriteAll(m_error, utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
#else
namespace {

bool WriteAll(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, data, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

StandardStreams::StandardStreams() = default;

// Through Qt's file engine rather than read(2) here: _FORTIFY_SOURCE can check no read
// into a buffer whose size only the caller knows, and the program calls none unchecked.
long long StandardStreams::ReadInput(char* data, std::size_t size) {
  if (!m_input.isOpen() && !m_input.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered,
                                         QFileDevice::DontCloseHandle)) {
    return -1;
  }
  return m_input.read(data, static_cast<qint64>(size));
}

bool StandardStreams::WriteOutput(std::string_view bytes) {
  return WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

bool StandardStreams::WriteError(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return WriteAll(STDERR_FILENO, utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
#endif

}  // namespace ringcore::ui
