#pragma once

#include <array>
#include <memory>

#include <QWidget>

#include "calc/message_sink.h"
#include "layout/window_geometry.h"
#include "model/field_set.h"
#include "ui/advice_box.h"
#include "ui/window_printer.h"

class QPushButton;

namespace ringcore::ui {

class CloseRequestFilter;
class CoreDrawingView;
class FieldEdit;

// The program's only window: the fields of the field set with their captions in two
// group boxes, the banner, the icon, the core drawing and the three buttons, laid out
// from the geometry table. It binds the controls to the field set and routes their
// events; it computes nothing itself.
class Form1 : public QWidget {
  Q_OBJECT

 public:
  // The advice message goes to `messages` when given (tests and benchmarks answer it
  // themselves), else to a modal box over this window.
  explicit Form1(FieldSet& fields, WindowPrinter printer = WindowPrinter(),
                 MessageSink* messages = nullptr, QWidget* parent = nullptr);
  ~Form1() override;

  // Ends the program at once: closes any box still open, so that the handler that
  // opened it unwinds, and leaves the event loop.
  void EndProgram();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void SetUpTabOrder();
  QWidget* WidgetOf(layout::TabStop stop) const;
  QPushButton* ButtonOf(Button button) const;
  void PrintWindow();

  FieldSet& m_fields;
  WindowPrinter m_printer;
  AdviceBox m_advice;
  MessageSink& m_messages;
  std::array<QWidget*, 3> m_containers{};         // the window, Frame1, Frame2
  std::array<FieldEdit*, kFieldCount> m_edits{};  // none for the hidden fields
  std::array<QPushButton*, kButtonCount> m_buttons{};
  CoreDrawingView* m_picture = nullptr;
  std::unique_ptr<CloseRequestFilter> m_closeRequests;
};

}  // namespace ringcore::ui
