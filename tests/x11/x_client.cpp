#include "x_client.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace ringcore::test_support {
namespace {

// XCB's replies are malloc'ed.
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

// A property's value as 32-bit items, at most 64 of them; empty when it is missing or
// of another type.
ReplyPtr<xcb_get_property_reply_t> GetProperty(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type) {
  ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr));
  // For a missing property the server replies with type None and format 0, and for another type
  // with the actual type and no value; neither may be read as 32-bit items.
  if (reply != nullptr && (reply->type != type || reply->format != 32)) {
    reply.reset();
  }
  return reply;
}

}  // namespace

XClient::XClient() {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    // Even a failed xcb_connect returns an object that has to be released.
    xcb_disconnect(connection);
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Screens are listed in order, so default screen 2 is reached in two steps.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
    xcb_screen_next(&screens);
  }
  m_connection = connection;
  m_root = screens.data->root;
}

XClient::~XClient() {
  if (m_connection != nullptr) {
    xcb_disconnect(m_connection);
  }
}

bool XClient::WindowManagerRuns() const {
  const auto check =
      GetProperty(m_connection, m_root, Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
  // The length is in bytes; 4 make one window id.
  return check != nullptr && xcb_get_property_value_length(check.get()) >= 4;
}

QStringList XClient::AtomNames(std::uint32_t window, const char* property) const {
  QStringList names;
  const auto reply = GetProperty(m_connection, window, Atom(property), XCB_ATOM_ATOM);
  if (reply == nullptr) {
    return names;
  }
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  // Bytes to atoms: a length of 12 gives 3 names.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    names << AtomName(atoms[i]);
  }
  return names;
}

void XClient::RequestClose(std::uint32_t window) const {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom("WM_PROTOCOLS");
  // The first item names the protocol, the second carries the timestamp.
  event.data.data32[0] = Atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // No event mask: the server hands the event to the client that created the window.
  xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  // XCB buffers requests and no reply is awaited here, so without the flush the event could stay
  // unsent.
  xcb_flush(m_connection);
}

std::uint32_t XClient::Atom(const char* name) const {
  // The 0 lets the server create an unknown atom, so None means that the request failed.
  const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      m_connection,
      xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply != nullptr ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

QString XClient::AtomName(std::uint32_t atom) const {
  const ReplyPtr<xcb_get_atom_name_reply_t> reply(
      xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
  if (reply == nullptr) {
    // The number keeps an entry in the list when the name lookup fails.
    return QString::number(atom);
  }
  // The name in the reply has no terminating null, hence the explicit length.
  return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                             xcb_get_atom_name_name_length(reply.get()));
}

}  // namespace ringcore::test_support
