#pragma once

#include <functional>

#include <QAbstractNativeEventFilter>

class QWidget;

namespace ringcore::ui {

// Sees the window system's request to close a window even while a modal box blocks
// that window: Qt drops such a request before any close event, so the program could
// not be ended from the window's close box, the task switcher or a session logout
// while the advice box waits. Watches X11's WM_DELETE_WINDOW; on Windows, and on any
// platform other than X11, it is inert.
class CloseRequestFilter : public QAbstractNativeEventFilter {
 public:
  CloseRequestFilter(QWidget& window, std::function<void()> onBlockedClose);
  ~CloseRequestFilter() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  QWidget& m_window;
  std::function<void()> m_onBlockedClose;
  unsigned m_protocolsAtom = 0;
  unsigned m_deleteAtom = 0;
};

}  // namespace ringcore::ui
