// The Qt window: builds the controls from the form design and passes each
// click straight to MainWindowLogic.
#include "app/frm_main.h"

#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextCursor>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/form_design.h"
#include "dialogs/qt_window_handles.h"

namespace vk {
namespace {

QString ToQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The logic writes Windows line breaks; the text box's own break is "\n".
QString ToTextBoxText(const std::string& text) {
    QString converted = ToQt(text);
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return converted;
}

const ControlDesign& Design(std::string_view name) {
    return *std::find_if(kControls.begin(), kControls.end(),
                         [name](const ControlDesign& control) { return control.name == name; });
}

void Place(QWidget& control, const ControlDesign& design) {
    control.setObjectName(ToQt(design.name));
    control.setGeometry(TwipsToPixels(design.left), TwipsToPixels(design.top), TwipsToPixels(design.width),
                        TwipsToPixels(design.height));
    control.setEnabled(design.enabled);
}

QPushButton* MakeButton(const ControlDesign& design, QWidget* parent) {
    auto* button = new QPushButton(ToQt(design.text), parent);
    Place(*button, design);
    return button;
}

QPlainTextEdit* MakeTextBox(const ControlDesign& design, QWidget* parent) {
    auto* box = new QPlainTextEdit(ToQt(design.text), parent);
    Place(*box, design);
    // Two lines must fit in the box's 33 pixels: a one-pixel margin inside the frame,
    // no scroll bars, and Tab moves on to the next control.
    box->document()->setDocumentMargin(1);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    return box;
}

bool CaptionFits(const QPushButton& button, const QFont& font) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    constexpr int kBreathingSpace = 6;  // so the text does not touch the button's edges
    return QFontMetrics(font).horizontalAdvance(button.text()) + kBreathingSpace <= contents.width();
}

bool TwoLinesFit(const QPlainTextEdit& box, const QFont& font) {
    const auto margins = 2 * (box.frameWidth() + static_cast<int>(box.document()->documentMargin()));
    return 2 * QFontMetrics(font).lineSpacing() + margins <= box.height();
}

// The controls were designed around an 8-point font, 11 pixels at 96 dots per
// inch. The system's font family may run wider than the one they were drawn
// for, so go down a pixel at a time until every caption and two lines of text fit.
QFont FontThatFits(QFont font, std::initializer_list<const QPushButton*> buttons, const QPlainTextEdit& box) {
    constexpr int kDesignPixels = 11;
    constexpr int kSmallestPixels = 8;
    for (int pixels = kDesignPixels; pixels >= kSmallestPixels; --pixels) {
        font.setPixelSize(pixels);
        const bool fits = TwoLinesFit(box, font) &&
                          std::all_of(buttons.begin(), buttons.end(),
                                      [&](const QPushButton* button) { return CaptionFits(*button, font); });
        if (fits) {
            break;
        }
    }
    return font;
}

// The separator of the window's locale, looked up at each use so that it
// follows a change of the window's locale.
ThousandsSeparator LocaleThousandsSeparator(const QWidget& window) {
    return [&window] { return window.locale().groupSeparator().toStdString(); };
}

}  // namespace

frmMain::frmMain(TrackDocument& doc, CommonDialogService& dialogs, MessageBoxRunner runMessageBox, QWidget* parent)
    : QWidget(parent),
      btnLoad_(MakeButton(Design("btnLoad"), this)),
      btnMod_(MakeButton(Design("btnMod"), this)),
      btnSave_(MakeButton(Design("btnSave"), this)),
      Text1_(MakeTextBox(Design("Text1"), this)),
      runMessageBox_(std::move(runMessageBox)),
      logic_(doc, *this, dialogs, LocaleThousandsSeparator(*this)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(ToQt(kWindowCaption));
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));
    setFont(FontThatFits(font(), {btnLoad_, btnMod_, btnSave_}, *Text1_));

    QWidget* previous = nullptr;
    for (const auto& design : kControls) {
        auto* control = findChild<QWidget*>(ToQt(design.name), Qt::FindDirectChildrenOnly);
        if (previous != nullptr) {
            setTabOrder(previous, control);
        }
        previous = control;
    }
    btnLoad_->setFocus();

    if (!runMessageBox_) {
        runMessageBox_ = [](QMessageBox& box) { box.exec(); };
    }
    connect(btnLoad_, &QPushButton::clicked, this, [this] { logic_.btnLoad_Click(); });
    connect(btnMod_, &QPushButton::clicked, this, [this] { logic_.btnMod_Click(); });
    connect(btnSave_, &QPushButton::clicked, this, [this] { logic_.btnSave_Click(); });
}

void frmMain::SetStatusText(const std::string& text) { Text1_->setPlainText(ToTextBoxText(text)); }

void frmMain::AppendStatusText(const std::string& text) {
    QTextCursor end(Text1_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(ToTextBoxText(text));
}

void frmMain::RepaintStatusText() { Text1_->viewport()->repaint(); }

void frmMain::SetOptimizeEnabled(bool enabled) { btnMod_->setEnabled(enabled); }

void frmMain::SetSaveEnabled(bool enabled) { btnSave_->setEnabled(enabled); }

void frmMain::ShowWarning(const WarningBox& box) {
    QMessageBox message(QMessageBox::Warning, ToQt(box.caption), ToQt(box.text), QMessageBox::Ok, this);
    message.setInformativeText(ToQt(box.informativeText));
    runMessageBox_(message);
}

std::int32_t frmMain::WindowHandle() { return WindowHandleOf(this); }

}  // namespace vk
