#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

struct xcb_connection_t;

namespace ringcore::test_support {

// A second client on the test's X server that sees the program's windows as a window
// manager does: through the server, by their properties, and sends what a window
// manager sends. It has its own connection, so it does not read back what the program
// only believes it wrote.
class XClient {
 public:
  XClient();  // connects to $DISPLAY
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool Connected() const { return m_connection != nullptr; }
  // Whether a window manager has announced itself on the root window (EWMH).
  bool WindowManagerRuns() const;
  // The names of the atoms in the window's ATOM property, in their order; empty when the
  // window has no such property.
  QStringList AtomNames(std::uint32_t window, const char* property) const;
  // What a window manager sends when the window's close box is clicked.
  void RequestClose(std::uint32_t window) const;

 private:
  std::uint32_t Atom(const char* name) const;
  QString AtomName(std::uint32_t atom) const;

  xcb_connection_t* m_connection = nullptr;
  std::uint32_t m_root = 0;
};

}  // namespace ringcore::test_support
