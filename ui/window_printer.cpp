#include "ui/window_printer.h"

#include <algorithm>

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include "texts/texts.h"

namespace ringcore::ui {
namespace {

// Window sizes are device-independent pixels at this resolution.
constexpr double kScreenDpi = 96.0;

}  // namespace

WindowPrinter::WindowPrinter() : m_source(OpenDefaultPrinter) {}

std::unique_ptr<QPrinter> WindowPrinter::OpenDefaultPrinter(QString& whyNot) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    whyNot = texts::NoDefaultPrinter();
    return nullptr;
  }
  return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool WindowPrinter::Print(QWidget& window, QString& whyNot) const {
  const std::unique_ptr<QPrinter> printer = m_source(whyNot);
  if (!printer) {
    return false;
  }
  printer->setDocName(window.windowTitle());
  QPainter painter;
  if (!painter.begin(printer.get())) {
    whyNot = texts::PrinterCannotStart(printer->printerName());
    return false;
  }
  const QRectF page = printer->pageLayout().paintRectPixels(printer->resolution());
  const double natural = printer->resolution() / kScreenDpi;
  const double scale =
      std::min({natural, page.width() / window.width(), page.height() / window.height()});
  painter.translate((page.width() - window.width() * scale) / 2, 0);
  painter.scale(scale, scale);
  window.render(&painter, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
  if (!painter.end() || printer->printerState() == QPrinter::Error) {
    whyNot = texts::PrintJobUnfinished();
    return false;
  }
  return true;
}

}  // namespace ringcore::ui
