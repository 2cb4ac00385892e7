#pragma once

#include <QObject>

namespace ringcore::bench {

// Closes every message box as soon as it is shown, as if OK were pressed at once: the
// close is queued on the box's Show, so the box's own loop runs it. Watches the whole
// application while it exists.
class BoxAutoCloser : public QObject {
  Q_OBJECT

 public:
  BoxAutoCloser();
  ~BoxAutoCloser() override;

  int Closed() const { return m_closed; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int m_closed = 0;
};

}  // namespace ringcore::bench
