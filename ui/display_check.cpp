#include "ui/display_check.h"

#include <xcb/xcb.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include "texts/texts.h"

namespace ringcore::ui {
namespace {

// Qt's choice of platform: QT_QPA_PLATFORM, a list to try in order; else X11, Debian's
// default, after Wayland in a Wayland session.
QList<QByteArray> Platforms() {
  const QByteArray named = qgetenv("QT_QPA_PLATFORM").trimmed();
  if (named.isEmpty()) {
    if (qgetenv("XDG_SESSION_TYPE") == "wayland") {
      return {QByteArrayLiteral("wayland"), QByteArrayLiteral("xcb")};
    }
    return {QByteArrayLiteral("xcb")};
  }
  QList<QByteArray> platforms;
  for (const QByteArray& platform : named.split(';')) {
    // "xcb:option=value" names the plugin before the colon.
    platforms.append(platform.left(platform.indexOf(':')).trimmed());
  }
  return platforms;
}

// How long the display has to accept the connection and answer its handshake. xcb_connect
// has no deadline of its own: a stopped server accepts and never answers, and a TCP display
// behind a firewall leaves the connect waiting for minutes.
constexpr std::chrono::seconds kAnswerDeadline{5};

bool X11DisplayAnswers() {
  // The connection is tried on a thread of its own, so that the wait can end: one that is
  // still blocked at the deadline is left behind, and ends with the program.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> answered = answer->get_future();
  std::thread([answer] {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    answer->set_value(answers);
  }).detach();
  return answered.wait_for(kAnswerDeadline) == std::future_status::ready && answered.get();
}

}  // namespace

std::optional<QString> MissingDisplay() {
  const QByteArray display = qgetenv("DISPLAY");
  for (const QByteArray& platform : Platforms()) {
    if (platform == "xcb") {
      if (!display.isEmpty() && X11DisplayAnswers()) {
        return std::nullopt;
      }
    } else if (platform.startsWith("wayland")) {
      if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  if (display.isEmpty()) {
    return texts::NoDisplay();
  }
  return texts::DisplayUnreachable(QString::fromLocal8Bit(display));
}

}  // namespace ringcore::ui
