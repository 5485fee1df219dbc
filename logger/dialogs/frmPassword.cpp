// Password dialog: Continue compares with the user password, the second button walks the change steps.
#include "logger/dialogs/frmPassword.h"

#include "common/Settings.h"
#include "common/forms/frmHelpers.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/modMain.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Shows a password field shared by two buttons. The first compares the text with
// m_app.LoginPassword and, on a match, opens the session's gate and accepts the dialog. The second
// runs a small state machine: m_step says what its next press does, and m_firstEntry carries the
// new password from its first typing to the confirmation. SetStep changes m_step and the button's
// caption together and lays the window out again, since the size follows fonts and captions.
constexpr int DesignInnerWidthPx = 300;
// Room between the window's edges and its controls.
constexpr int EdgeTwips = 120;

// Both sides are upper-cased, so "Abc1" equals "aBC1"; login, current password and confirmation
// all compare this way.
bool UpperEqual(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

} // namespace

// The controls must exist before SetStep runs, because it calls Relayout, which reads their size
// hints. Settings and session are held by reference and must outlive the dialog.
frmPassword::frmPassword(Settings& app, LoggerSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_app(app), m_session(session)
{
    setWindowTitle(QStringLiteral("Password"));
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    lblPass->setIndent(3);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    // Masked with "*" whatever the style's own mask character is.
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    for (int i = 0; i < 2; ++i) {
        cmdPass[i] = new QPushButton(this);
        cmdPass[i]->setObjectName(QStringLiteral("cmdPass%1").arg(i));
    }
    for (QWidget* w : {static_cast<QWidget*>(lblPass), static_cast<QWidget*>(txtPass),
                       static_cast<QWidget*>(cmdPass[0]), static_cast<QWidget*>(cmdPass[1])})
        w->setFont(arial);
    cmdPass[0]->setDefault(true);
    // With auto-default on, this button would become the default on getting the focus, and Enter
    // would no longer mean Continue.
    cmdPass[1]->setAutoDefault(false);
    connect(cmdPass[0], &QPushButton::clicked, this, &frmPassword::Continue);
    connect(cmdPass[1], &QPushButton::clicked, this, &frmPassword::ChangePassword);

    // Load.
    cmdPass[0]->setText(modMain::GetMessage(7001));
    SetStep(ChangeStep::ChangePassword);
    Prompt(7005);
    txtPass->clear();
    modMain::ApplyDisplayFont(this, modMain::DisplayFontOf(app.DisplayFont, QApplication::font()));
    // SetStep laid out with Arial; the display font can change the text sizes, so measure again
    // before centring by width() and height().
    Relayout();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    txtPass->setFocus();
}

// An empty field cancels the dialog. A wrong password shows a message and leaves dialog and text
// as they are. m_step plays no part here.
void frmPassword::Continue()
{
    const QString typed = txtPass->text();
    if (typed.isEmpty()) {
        reject();
        return;
    }
    if (UpperEqual(typed, m_app.LoginPassword)) {
        // Opened before accept(), so code that runs on acceptance already finds the gate open.
        m_session.OpenPasswordGate();
        accept();
        return;
    }
    platform::MessageBoxes::Show(modMain::GetMessage(7101), modMain::GetMessage(7102), platform::MsgIcon::Critical,
                                 platform::MsgButtons::Ok, this);
}

// Each case does the work of the current step, then sets prompt and caption for the next. The
// prompts run 7005, 7006, 7008, 7009 and back to 7005; an early return leaves step and text
// unchanged.
void frmPassword::ChangePassword()
{
    const QString typed = txtPass->text();
    switch (m_step) {
    case ChangeStep::ChangePassword:
        Prompt(7006);
        txtPass->clear();
        SetStep(ChangeStep::CurrentPassword);
        break;
    case ChangeStep::CurrentPassword:
        // A wrong current password: no message, the step stays.
        if (typed.isEmpty() || !UpperEqual(typed, m_app.LoginPassword))
            return;
        Prompt(7008);
        txtPass->clear();
        SetStep(ChangeStep::NewPassword);
        break;
    case ChangeStep::NewPassword:
        if (typed.isEmpty())
            return;
        m_firstEntry = typed;
        Prompt(7009);
        txtPass->clear();
        SetStep(ChangeStep::ConfirmNewPassword);
        break;
    case ChangeStep::ConfirmNewPassword:
        // The field keeps its text on a match, so pressing Continue next passes with the new
        // password.
        if (!m_firstEntry.isEmpty() && UpperEqual(m_firstEntry, typed)) {
            platform::MessageBoxes::Show(modMain::GetMessage(7103), modMain::GetMessage(7104),
                                         platform::MsgIcon::Information, platform::MsgButtons::Ok, this);
            // The confirmation's own case is the one kept.
            m_app.LoginPassword = typed;
        } else {
            platform::MessageBoxes::Show(modMain::GetMessage(7105), modMain::GetMessage(7104),
                                         platform::MsgIcon::Critical, platform::MsgButtons::Ok, this);
            txtPass->clear();
        }
        // Both outcomes forget the first entry and go back to the start; after a mismatch the
        // current password is asked for again.
        m_firstEntry.clear();
        Prompt(7005);
        SetStep(ChangeStep::ChangePassword);
        break;
    }
    txtPass->setFocus();
}

void frmPassword::SetStep(ChangeStep step)
{
    m_step = step;
    // Indexed by ChangeStep, so the order must follow the enum: CurrentPassword is 1 and gives
    // 7007.
    static const int captions[] = {7002, 7007, 7003, 7004};
    cmdPass[1]->setText(modMain::GetMessage(captions[static_cast<int>(step)]));
    Relayout();
}

void frmPassword::Prompt(int textNumber)
{
    lblPass->setText(modMain::GetMessage(textNumber));
}

// The setFixedSize in Relayout can lead back here; the second pass computes the same size, so it
// ends there.
void frmPassword::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Relayout();
}

void frmPassword::Relayout()
{
    // Wide enough for the longest step caption on either half.
    int buttonWidth = 0;
    int buttonHeight = 0;
    for (const int number : {7001, 7002, 7003, 7004, 7007}) {
        // Measures the captions of all steps, not just the current one, so the window keeps its
        // width from step to step.
        const int w = cmdPass[1]->fontMetrics().horizontalAdvance(modMain::GetMessage(number)) + 24;
        buttonWidth = std::max(buttonWidth, w);
    }
    buttonHeight = std::max(cmdPass[0]->sizeHint().height(), cmdPass[1]->sizeHint().height());
    // Two buttons of 170 px need 2 * 170 + 8 = 348 px, more than the designed 300; at 140 px they
    // need 288, and 300 stands.
    const int inner = platform::PixelsToTwipsX(std::max(DesignInnerWidthPx, 2 * buttonWidth + 8));

    // The controls keep their places relative to each other, inside a margin of the window.
    const int labelHeight = platform::PixelsToTwipsY(lblPass->sizeHint().height());
    const int textHeight = platform::PixelsToTwipsY(txtPass->sizeHint().height());
    const int buttonTop = EdgeTwips + labelHeight + textHeight + 60;
    const int buttonBottom = buttonTop + platform::PixelsToTwipsY(buttonHeight);

    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top),
                       platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
    };
    place(lblPass, EdgeTwips, EdgeTwips, inner, labelHeight);
    place(txtPass, EdgeTwips, EdgeTwips + labelHeight, inner, textHeight);
    // Ends 60 twips short of the middle, where the second button starts; this is the gap between
    // them.
    place(cmdPass[0], EdgeTwips, buttonTop, inner / 2 - 60, buttonBottom - buttonTop);
    place(cmdPass[1], EdgeTwips + inner / 2, buttonTop, inner / 2, buttonBottom - buttonTop);

    // The height rule counts the whole window, its caption bar included; the part below the caption never
    // cuts into the margin under the buttons.
    const int caption = platform::PixelsToTwipsY(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    // With buttonBottom 1500 and caption 450, 2100 - 450 = 1650 beats 1500 + 120 = 1620. With
    // buttonBottom 1000, 950 loses to 1120.
    const int height = std::max(static_cast<int>(std::lround(buttonBottom * 1.4)) - caption, buttonBottom + EdgeTwips);
    setFixedSize(platform::TwipsToPixelsX(inner + 2 * EdgeTwips), platform::TwipsToPixelsY(height));
}
