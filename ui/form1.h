#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "model/field_set.h"
#include "ui/advice_box.h"
#include "ui/window_printer.h"

class QPushButton;

namespace ringcore::ui {

class CloseRequestFilter;
class FieldBinding;
class FieldEdit;
class KeyProtocol;

// The program's only window: the fields of the field set with their captions in two
// group boxes, the banner, the icon, the core drawing and the three buttons, laid out
// from the geometry table. It binds the controls to the field set and routes their
// events; it computes nothing itself.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  explicit Form1(FieldSet& fields, WindowPrinter printer = WindowPrinter(),
                 QWidget* parent = nullptr);
  ~Form1() override;

  // Ends the program at once: closes any box still open, so that the handler that
  // opened it unwinds, and leaves the event loop.
  void EndProgram();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void SetUpTabOrder();
  void PrintWindow();

  FieldSet& m_fields;
  WindowPrinter m_printer;
  AdviceBox m_advice;
  std::array<QWidget*, 3> m_containers{};         // the window, Frame1, Frame2
  std::array<FieldEdit*, kFieldCount> m_edits{};  // none for the hidden fields
  QPushButton* m_calculate = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_exit = nullptr;
  FieldBinding* m_binding = nullptr;
  KeyProtocol* m_keys = nullptr;
  std::unique_ptr<CloseRequestFilter> m_closeRequests;
};

}  // namespace ringcore::ui
