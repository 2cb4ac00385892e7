#include "ui/display_check.h"

#include <xcb/xcb.h>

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

bool X11DisplayAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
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
