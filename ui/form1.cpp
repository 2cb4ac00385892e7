#include "ui/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include <variant>

#include "assets/app_icon.h"
#include "assets/fonts.h"
#include "calc/winding.h"
#include "layout/field_presentation.h"
#include "layout/object_names.h"
#include "model/field_map.h"
#include "texts/texts.h"
#include "ui/close_request_filter.h"
#include "ui/core_drawing_view.h"
#include "ui/field_binding.h"
#include "ui/field_edit.h"
#include "ui/focused_cursor_style.h"
#include "ui/key_protocol.h"

namespace ringcore::ui {

Form1::Form1(FieldSet& fields, WindowPrinter printer, MessageSink* messages, QWidget* parent)
    // Title and close box only, fixed size. Windows draws the close box only for a
    // window with a system menu.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_fields(fields),
      m_printer(std::move(printer)),
      m_advice(this),
      m_messages(messages != nullptr ? *messages : m_advice) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(texts::WindowTitle());
  setFixedSize(layout::ToPixels(layout::kClientArea).size());
  CreateControls();
  SetUpTabOrder();

  QPushButton* calculate = ButtonOf(Button::Calculate);
  // Both are children of the window, which owns them.
  auto* binding = new FieldBinding(m_fields, m_edits, m_buttons, this);
  binding->ShowAll();
  new KeyProtocol(m_fields, m_messages, m_edits, calculate, this);

  connect(calculate, &QPushButton::clicked, this, [this] { RunCalculate(m_fields); });
  connect(ButtonOf(Button::Print), &QPushButton::clicked, this, &Form1::PrintWindow);
  connect(ButtonOf(Button::End), &QPushButton::clicked, this, &Form1::EndProgram);
  m_closeRequests = std::make_unique<CloseRequestFilter>(*this, [this] { EndProgram(); });

  m_edits[IndexOf(layout::kFirstFocus)]->setFocus(Qt::OtherFocusReason);
}

Form1::~Form1() = default;

void Form1::CreateControls() {
  m_containers[static_cast<int>(layout::Container::Window)] = this;
  for (std::size_t i = 0; i < layout::kFrames.size(); ++i) {
    auto* frame = new QGroupBox(texts::FrameCaption(i), this);
    frame->setObjectName(QString::fromUtf8(layout::kFrames[i].objectName));
    frame->setGeometry(layout::ToPixels(layout::kFrames[i].rect));
    m_containers[i + 1] = frame;
  }
  QWidget* frame1 = m_containers[static_cast<int>(layout::Container::Frame1)];

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(layout::ToPixels(layout::kImage1));
  image->setPixmap(QPixmap(QString::fromLatin1(assets::kAppIconResource)));
  image->setScaledContents(true);
  image->setAccessibleName(texts::IconName());

  auto* banner = new QLabel(texts::Banner(), this);
  banner->setObjectName(QStringLiteral("Label2"));
  banner->setGeometry(layout::ToPixels(layout::kLabel2));
  banner->setWordWrap(true);
  banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // "宋体", 12 pt: the shipped Song face, which holds every character of the banner. One
  // family and no second: a font with fallback families makes Qt ask fontconfig for the
  // face's whole fallback list when it first paints (about a millisecond), for characters
  // that are never missing.
  const QFont bannerFont(QString::fromUtf8(assets::kSongFamily), 12, QFont::Normal);
  banner->setFont(bannerFont);
  QPalette bannerPalette = banner->palette();
  bannerPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  banner->setPalette(bannerPalette);

  for (const layout::FieldPlacement& placement : layout::kFieldPlacements) {
    const FieldEntry& entry = EntryOf(placement.field);
    QWidget* container = m_containers[static_cast<int>(placement.container)];
    const QString caption = texts::Caption(placement.field);
    auto* label = new QLabel(caption, container);
    label->setObjectName(layout::LabelObjectName(entry.label));
    label->setGeometry(layout::ToPixels(placement.label));

    auto* edit = new FieldEdit(container);
    edit->setObjectName(layout::ObjectNameOf(placement.field));
    edit->setGeometry(layout::ToPixels(placement.edit));
    edit->setEnabled(entry.enabled);
    edit->setAccessibleName(caption);
    edit->SetPresentation(layout::PresentationOf(placement.field));
    m_edits[IndexOf(placement.field)] = edit;
  }
  // Created after the fields, so that it is destroyed after them.
  auto* fieldStyle = new FocusedCursorStyle(this);
  for (FieldEdit* edit : m_edits) {
    if (edit != nullptr) {
      edit->setStyle(fieldStyle);
    }
  }

  m_picture = new CoreDrawingView(frame1);
  m_picture->setObjectName(layout::ObjectNameOf(layout::FocusControl::Picture1));
  m_picture->setGeometry(layout::ToPixels(layout::kPicture1));

  for (const layout::ButtonPlacement& placement : layout::kButtons) {
    auto* button = new QPushButton(texts::ButtonCaption(placement.button), frame1);
    button->setObjectName(layout::ObjectNameOf(placement.button));
    button->setGeometry(layout::ToPixels(placement.rect));
    // A focused button takes Return and Enter, as it takes Space. In a window that is no
    // dialog this makes no button the default: Enter in a field presses none.
    button->setAutoDefault(true);
    m_buttons[IndexOf(placement.button)] = button;
  }
}

void Form1::SetUpTabOrder() {
  QWidget* previous = nullptr;
  for (const layout::TabStop stop : layout::kTabOrder) {
    QWidget* widget = WidgetOf(stop);
    if (previous != nullptr) {
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

QWidget* Form1::WidgetOf(layout::TabStop stop) const {
  if (const auto* field = std::get_if<FieldRef>(&stop)) {
    return m_edits[IndexOf(*field)];
  }
  if (const auto* button = std::get_if<Button>(&stop)) {
    return ButtonOf(*button);
  }
  return m_picture;  // layout::FocusControl::Picture1, the only other
}

QPushButton* Form1::ButtonOf(Button button) const {
  return m_buttons[IndexOf(button)];
}

void Form1::PrintWindow() {
  QString whyNot;
  if (!m_printer.Print(*this, whyNot)) {
    QMessageBox box(QMessageBox::Warning, texts::PrintFailureTitle(),
                    texts::PrintFailureText(whyNot), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("PrintFailureBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
  }
}

void Form1::EndProgram() {
  for (QMessageBox* box : findChildren<QMessageBox*>()) {
    box->reject();
  }
  QApplication::quit();
}

void Form1::closeEvent(QCloseEvent* event) {
  // The only window: closing it ends the program, asking nothing.
  event->accept();
  EndProgram();
}

}  // namespace ringcore::ui
