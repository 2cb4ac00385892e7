#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "gui_suite.h"
#include "started_window.h"
#include "x_client.h"

using ringcore::test_support::Press;
using ringcore::test_support::StartedWindow;
using ringcore::test_support::XClient;

// The window on a real X server under a window manager (ringcore_driver.xserver starts
// both), seen through the server by a second client as the window manager sees it.
class X11WindowTest : public QObject {
  Q_OBJECT

 private:
  StartedWindow& W() { return *m_window; }
  std::uint32_t WindowId() { return static_cast<std::uint32_t>(W().Window().winId()); }

  std::unique_ptr<StartedWindow> m_window;
  XClient m_x;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY(m_x.Connected());
    QVERIFY2(m_x.WindowManagerRuns(), "no window manager on $DISPLAY");
  }

  void init() {
    m_window = std::make_unique<StartedWindow>();
    // Activated by the window manager, so it has managed the window and read its state.
    QVERIFY(m_window->Activate());
  }

  void cleanup() { m_window.reset(); }

  // No task-bar button and no place in the pager, and still a normal window with the
  // normal caption, not a utility or dialog window that would drop out of the task bar
  // for its type.
  void StaysOutOfTheTaskbarWithANormalCaption() {
    const QStringList state = m_x.AtomNames(WindowId(), "_NET_WM_STATE");
    const QByteArray shown = state.join(' ').toUtf8();
    QVERIFY2(state.contains("_NET_WM_STATE_SKIP_TASKBAR"), shown.constData());
    QVERIFY2(state.contains("_NET_WM_STATE_SKIP_PAGER"), shown.constData());
    QCOMPARE(m_x.AtomNames(WindowId(), "_NET_WM_WINDOW_TYPE"),
             QStringList{"_NET_WM_WINDOW_TYPE_NORMAL"});
  }

  // The window manager's close request (the close box, the task switcher, a logout)
  // ends the program's event loop, also while the modal advice box blocks the window;
  // there Qt drops the request unless the program hears it itself.
  void CloseRequestEndsTheProgram_data() {
    QTest::addColumn<bool>("adviceBoxOpen");
    QTest::newRow("window alone") << false;
    QTest::newRow("advice box open") << true;
  }

  void CloseRequestEndsTheProgram() {
    QFETCH(bool, adviceBoxOpen);
    const std::uint32_t window = WindowId();
    bool requested = false;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, &closer, [&] {
      if ((QApplication::activeModalWidget() != nullptr) == adviceBoxOpen) {
        closer.stop();
        requested = true;
        m_x.RequestClose(window);
      }
    });
    // Ends a loop the request did not end: the box is closed so that its handler
    // unwinds, and the loop left with a status the test tells apart.
    QTimer::singleShot(10'000, &closer, [] {
      if (QWidget* box = QApplication::activeModalWidget()) {
        box->close();
      }
      QApplication::exit(1);
    });
    QTimer::singleShot(0, &closer, [&] {
      closer.start();
      if (adviceBoxOpen) {
        // With a core and a current, Enter in I0 runs the sequence that ends with the
        // advice box.
        W().TypeWorkedExample();
        Press(Qt::Key_Return);
      }
    });
    const int status = QApplication::exec();
    QVERIFY(requested);
    QVERIFY2(status == 0, "the close request did not end the event loop within 10 s");
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(!W().Window().isVisible());
  }
};

std::unique_ptr<QObject> ringcore::test_support::CreateSuite() {
  return std::make_unique<X11WindowTest>();
}

#include "x11_window_test.moc"
