#pragma once

#include <functional>
#include <memory>

class QPrinter;
class QString;
class QWidget;

namespace ringcore::ui {

// Prints an image of a window on a printer without asking anything: the window itself
// is rendered at the printer's resolution, so text stays sharp.
class WindowPrinter {
 public:
  // Opens the printer to print on, or gives nothing and says why in `whyNot`.
  using PrinterSource = std::function<std::unique_ptr<QPrinter>(QString& whyNot)>;

  static std::unique_ptr<QPrinter> OpenDefaultPrinter(QString& whyNot);

  WindowPrinter();  // prints on OpenDefaultPrinter()'s printer
  explicit WindowPrinter(PrinterSource source) : m_source(std::move(source)) {}

  // The window at its size on screen (96 dpi), shrunk where it would not fit the
  // printable area, centred at the top of the page. On failure, says why in `whyNot`.
  bool Print(QWidget& window, QString& whyNot) const;

 private:
  PrinterSource m_source;
};

}  // namespace ringcore::ui
