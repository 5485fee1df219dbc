// The access gate of the configuration program.
#include "config/windows/frmPassword.h"

#include "common/forms/frmHelpers.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <utility>

namespace config {

namespace {

// The layout below holds the dialog at its size hint, so this minimum of the entry also keeps the
// whole window from getting narrower.
constexpr int kEntryWidthPx = 260;

} // namespace

// Keeps references to app and session, so both must outlive the dialog; showMain may be empty. The
// texts and the font are set before the window is measured and centred.
frmPassword::frmPassword(ConfigContext& app, ConfigSession& session, std::function<void()> showMain, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_app(app), m_session(session), m_showMain(std::move(showMain))
{
    setObjectName(QStringLiteral("frmPassword"));
    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*" for each character
    txtPass->setMinimumWidth(kEntryWidthPx);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter in the entry presses OK. Cancel gives up autoDefault below, or it would become the
    // default button whenever it has the focus.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblPass);
    layout->addWidget(txtPass);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    setWindowTitle(modMain::AppTitle());
    cmdOK->setText(modMain::GetMessage(7010));
    cmdCancel->setText(modMain::GetMessage(7011));
    lblPass->setText(modMain::GetMessage(7005));
    txtPass->clear();
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(app.DisplayFont, QApplication::font()));
    // The size must be final here, because the centring reads width() and height(): on a screen
    // 1920 wide starting at 0, a dialog 300 wide goes to x = 810.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    txtPass->setFocus();
}

void frmPassword::Ok()
{
    if (txtPass->text().toUpper() != m_app.LoginPassword.toUpper()) {
        // Unlimited tries; nothing is counted or logged, the typed text stays.
        platform::MessageBoxes::Show(modMain::GetMessage(7101), modMain::GetMessage(7102), platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, this);
        return;
    }
    // The gate opens before close(), because closeEvent reads it: still shut, it would ask a user
    // with the right code whether to end the program. No path calls accept(), so the dialog's
    // result stays Rejected even then; the session's gate tells the outcome.
    m_session.OpenPasswordGate();
    if (m_showMain)
        m_showMain();
    close();
}

// QDialog's own reject() hides the dialog without a close event, which would skip the question.
void frmPassword::reject()
{
    close();
}

// Does not hand on to QDialog::closeEvent, which calls reject() for a visible dialog and so would
// come back here through close().
void frmPassword::closeEvent(QCloseEvent* event)
{
    // With the gate open the message box is never reached. Otherwise any answer but Yes keeps the
    // window.
    if (!m_session.PasswordGateOpen() &&
        platform::MessageBoxes::Show(modMain::GetMessage(5373), QStringLiteral("Nivora"), platform::MsgIcon::Question,
                                     platform::MsgButtons::YesNo, this) != platform::MsgResult::Yes) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace config
