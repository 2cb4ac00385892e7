#include "ui/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "calc/winding.h"
#include "model/field_map.h"
#include "ui/close_request_filter.h"
#include "ui/core_drawing_view.h"
#include "ui/field_binding.h"
#include "ui/field_edit.h"
#include "ui/key_protocol.h"
#include "ui/window_geometry.h"

namespace ringcore::ui {
namespace {

constexpr auto kTitle = "欢迎您使用Zanmiro--环形变压器铁芯参数程序";

// The first line is the welcome; the others say what the program is for.
constexpr auto kBanner =
    "  欢迎您使用Zanmiro软件\n"
    "  环形变压器铁芯参数计算程序\n"
    "  输入尺寸与电气参数，按回车键逐项计算";

QString ObjectNameOf(const FieldEntry& entry) {
  const auto kind =
      entry.control == Control::Text1 ? QStringLiteral("Text1_") : QStringLiteral("Text2_");
  return kind + QString::number(entry.element);
}

QColor ToColor(Rgb rgb) {
  return QColor(rgb.red, rgb.green, rgb.blue);
}

// Colours of the field map, kept in every colour group, so that the disabled VT and IT
// stay blue and readable.
void ApplyPresentation(FieldEdit& edit, const Presentation& presentation) {
  QPalette palette = edit.palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    if (presentation.text) {
      palette.setColor(group, QPalette::Text, ToColor(*presentation.text));
    }
    if (presentation.background) {
      palette.setColor(group, QPalette::Base, ToColor(*presentation.background));
    }
  }
  edit.setPalette(palette);
  edit.setAlignment(presentation.alignment == Alignment::Center ? Qt::AlignCenter
                                                                : Qt::AlignLeft | Qt::AlignVCenter);
}

const FieldEntry* EntryOfLabel(int label) {
  for (const FieldEntry& entry : FieldMap()) {
    if (entry.label == label) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

Form1::Form1(FieldSet& fields, WindowPrinter printer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_fields(fields),
      m_printer(std::move(printer)),
      m_advice(this) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setFixedSize(ToPixels(kClientArea).size());
  CreateControls();
  SetUpTabOrder();

  m_binding = new FieldBinding(m_fields, m_edits, m_calculate, m_print, this);
  m_binding->ShowAll();
  m_keys = new KeyProtocol(m_fields, m_advice, m_edits, m_calculate, this);

  connect(m_calculate, &QPushButton::clicked, this, [this] { RunCalculate(m_fields); });
  connect(m_print, &QPushButton::clicked, this, &Form1::PrintWindow);
  connect(m_exit, &QPushButton::clicked, this, &Form1::EndProgram);
  m_closeRequests = std::make_unique<CloseRequestFilter>(*this, [this] { EndProgram(); });

  m_edits[IndexOf(FieldRef::I0)]->setFocus(Qt::OtherFocusReason);
}

Form1::~Form1() = default;

void Form1::CreateControls() {
  m_containers[static_cast<int>(Container::Window)] = this;
  for (std::size_t i = 0; i < kFrames.size(); ++i) {
    auto* frame = new QGroupBox(QString::fromUtf8(kFrames[i].caption), this);
    frame->setObjectName(QString::fromUtf8(kFrames[i].objectName));
    frame->setGeometry(ToPixels(kFrames[i].rect));
    m_containers[i + 1] = frame;
  }
  QWidget* frame1 = m_containers[static_cast<int>(Container::Frame1)];

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(ToPixels(kImage1));
  image->setPixmap(QPixmap(QStringLiteral(":/assets/app-icon.xpm")));
  image->setScaledContents(true);
  image->setAccessibleName(QStringLiteral("程序图标"));

  auto* banner = new QLabel(QString::fromUtf8(kBanner), this);
  banner->setObjectName(QStringLiteral("Label2"));
  banner->setGeometry(ToPixels(kLabel2));
  banner->setWordWrap(true);
  banner->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont bannerFont(QStringLiteral("宋体"), 12, QFont::Normal);
  banner->setFont(bannerFont);
  QPalette bannerPalette = banner->palette();
  bannerPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
  banner->setPalette(bannerPalette);

  for (const LabelPlacement& placement : kLabels) {
    const FieldEntry* entry = EntryOfLabel(placement.label);
    auto* label = new QLabel(QString::fromUtf8(entry->caption),
                             m_containers[static_cast<int>(placement.container)]);
    label->setObjectName(QStringLiteral("Label1_%1").arg(placement.label));
    label->setGeometry(ToPixels(placement.rect));
  }

  for (const FieldPlacement& placement : kFields) {
    const FieldEntry& entry = EntryOf(placement.field);
    auto* edit = new FieldEdit(m_containers[static_cast<int>(placement.container)]);
    edit->setObjectName(ObjectNameOf(entry));
    edit->setGeometry(ToPixels(placement.rect));
    edit->setEnabled(entry.enabled);
    edit->setAccessibleName(QString::fromUtf8(entry.caption));
    ApplyPresentation(*edit, entry.presentation);
    m_edits[IndexOf(placement.field)] = edit;
  }

  auto* picture = new CoreDrawingView(frame1);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setGeometry(ToPixels(kPicture1));

  std::array<QPushButton*, 3> buttons{};
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kButtons[i].caption), frame1);
    button->setObjectName(QString::fromUtf8(kButtons[i].objectName));
    button->setGeometry(ToPixels(kButtons[i].rect));
    button->setAutoDefault(false);  // Enter in a field presses no button
    button->setDefault(false);
    buttons[i] = button;
  }
  m_calculate = buttons[0];
  m_print = buttons[1];
  m_exit = buttons[2];
}

void Form1::SetUpTabOrder() {
  QWidget* previous = nullptr;
  for (const std::string_view name : kTabOrder) {
    auto* widget = findChild<QWidget*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
    if (previous != nullptr) {
      QWidget::setTabOrder(previous, widget);
    }
    previous = widget;
  }
}

void Form1::PrintWindow() {
  QString whyNot;
  if (!m_printer.Print(*this, whyNot)) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("打印"),
                    QStringLiteral("打印失败：") + whyNot, QMessageBox::Ok, this);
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
