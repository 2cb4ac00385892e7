/*
 * Looks at raw xcb events before Qt does and runs the callback when a delete request for the
 * window arrives while a modal widget is open. The constructor interns the two atoms the filter
 * compares with and installs it; without an X11 connection neither happens. Each event still goes
 * on to Qt.
 */
#include "ui/close_request_filter.h"

#include <QApplication>
#include <QWidget>

#if !defined(Q_OS_WIN)
#include "ui/x11_atoms.h"
#endif

namespace ringcore::ui {

CloseRequestFilter::CloseRequestFilter(QWidget& window, std::function<void()> onBlockedClose)
    : m_window(window), m_onBlockedClose(std::move(onBlockedClose)) {
#if !defined(Q_OS_WIN)
  if (xcb_connection_t* connection = X11Connection()) {
    m_protocolsAtom = InternAtom(connection, "WM_PROTOCOLS");
    m_deleteAtom = InternAtom(connection, "WM_DELETE_WINDOW");
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
#endif
}

CloseRequestFilter::~CloseRequestFilter() {
  // A filter that outlives the application object finds instance() null here.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool CloseRequestFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
#if !defined(Q_OS_WIN)
  if (eventType != "xcb_generic_event_t" || m_deleteAtom == 0) {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client, so it is masked off: 0xa1 becomes 0x21,
  // that is 33, XCB_CLIENT_MESSAGE.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  const bool deleteRequest = client->format == 32 && client->type == m_protocolsAtom &&
                             client->data.data32[0] == m_deleteAtom &&
                             client->window == static_cast<xcb_window_t>(m_window.winId());
  // Unblocked, Qt delivers the request as a close event itself.
  if (deleteRequest && QApplication::activeModalWidget() != nullptr) {
    m_onBlockedClose();
  }
#else
  (void)eventType;
  (void)message;
#endif
  return false;
}

}  // namespace ringcore::ui
