// Progress window of the logger's long operations.
#include "common/forms/frmUpload.h"

#include "common/Settings.h"
#include "common/forms/frmHelpers.h"
#include "messages/Messages.h"
#include "platform/widgets/FileMoveAnimation.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// The animation's size is given in pixels; Resize converts it to twips, since the whole layout is
// computed in twips.
constexpr int AnimationWidthPx = 288;
constexpr int AnimationHeightPx = 64;
constexpr int FocusTickMs = 500;

using platform::FormControls::PlaceTwips;

} // namespace

// Idle, AllDownload and AutomaticSequence have no caption of their own and leave the switch for
// the shared 6004, as would a value outside the enumeration.
int frmUpload::CaptionNumberOf(OperationState state)
{
    switch (state) {
    case OperationState::LogDownload:
        return 6001;
    case OperationState::ZeroCalibration:
        return 6002;
    case OperationState::SpanCalibration:
        return 6003;
    case OperationState::FileSave:
        return 6058;
    case OperationState::Idle:
    case OperationState::AllDownload:
    case OperationState::AutomaticSequence:
        break;
    }
    return 6004;
}

// The three download states can be stopped; calibrations and the file save get no button, and
// Escape does nothing for them either.
bool frmUpload::CancelShownFor(OperationState state)
{
    return state == OperationState::LogDownload || state == OperationState::AllDownload ||
           state == OperationState::AutomaticSequence;
}

frmUpload::frmUpload(OperationState state, const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Now Upload"));
    amnUpload = new platform::FileMoveAnimation(this);
    lblUpload = new QLabel(QStringLiteral("Now Uploading."), this);
    lblUpload->setAlignment(Qt::AlignCenter);
    lblUpload->setWordWrap(true);
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(10.5);
    lblUpload->setFont(labelFont);
    cmdUpload = new QPushButton(QStringLiteral("Now Download"), this);
    connect(cmdUpload, &QPushButton::clicked, this, &frmUpload::Cancel);

    // Load, each step on its own.
    modMain::ApplyDisplayFont(this, modMain::DisplayFontOf(settings.DisplayFont, QApplication::font()));
    // Set before Resize, which reads it to decide the window's height and whether the button gets
    // a place.
    m_cancelShown = CancelShownFor(state);
    const QString text = modMain::GetMessage(CaptionNumberOf(state));
    setWindowTitle(text);
    lblUpload->setText(text);
    // The caption only where the button shows: the configuration program's tables have no 6005.
    if (m_cancelShown)
        cmdUpload->setText(modMain::GetMessage(6005));
    cmdUpload->setVisible(m_cancelShown);
    // Comes after the display font is applied, because the label's height is taken from its font
    // metrics, and before the centring, which needs the final width and height.
    Resize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the primary screen, allowing for a screen that does not start at 0: with left
        // 0, width 1920 and a window 320 wide, x is (1920 - 320) / 2 = 800.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    m_canceled = false;
    amnUpload->Play();

    tmrInter.setInterval(FocusTickMs);
    connect(&tmrInter, &QTimer::timeout, this, [this] {
        // Only a window that can take the focus, and never away from a modal box.
        if (isVisible() && isEnabled() && !QApplication::activeModalWidget()) {
            raise();
            activateWindow();
        }
    });
    tmrInter.start();
}

QString frmUpload::UploadText() const { return lblUpload->text(); }
void frmUpload::setUploadText(const QString& text) { lblUpload->setText(text); }
bool frmUpload::CancelShown() const { return m_cancelShown; }
bool frmUpload::AnimationPlaying() const { return amnUpload->IsPlaying(); }

void frmUpload::Resize()
{
    // The label is two lines high, so that a long text wraps instead of being cut.
    const int labelHeight = platform::PixelsToTwipsY(2 * lblUpload->fontMetrics().lineSpacing() + 4);
    const int width = platform::PixelsToTwipsX(AnimationWidthPx) + 240;
    const int animationHeight = platform::PixelsToTwipsY(AnimationHeightPx);
    // Everything below the animation is a multiple of the label height. At 540 twips the button
    // adds 0.6 of it: 1404 twips instead of 1080.
    const int height = animationHeight + static_cast<int>((m_cancelShown ? 2.6 : 2.0) * labelHeight);
    setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));

    PlaceTwips(amnUpload, 60, 60, width - 120, animationHeight);
    const int labelTop = 60 + animationHeight + 60;
    PlaceTwips(lblUpload, 60, labelTop, width - 120, labelHeight);
    if (m_cancelShown) {
        const int buttonTop = labelTop + labelHeight + 60;
        // The button takes what is left, less 60 twips above and 60 below it. With a 540-twip
        // label that is 1.6 * 540 - 240 = 624 twips.
        PlaceTwips(cmdUpload, 60, buttonTop, width - 120, height - (labelTop + labelHeight) - 120);
    }
}

void frmUpload::Cancel()
{
    // Escape calls this directly, so the button's state is tested here: once a cancel has gone
    // through, the disabled button turns further calls into no-ops.
    if (!m_cancelShown || !cmdUpload->isEnabled())
        return;
    lblUpload->setText(modMain::GetMessage(6006));
    // Either hook may be unset, and calling an empty std::function throws.
    if (m_link.Cancel)
        m_link.Cancel();
    if (m_link.AddLog)
        m_link.AddLog(QStringLiteral("= User Cancel ="));
    // Set after the hooks have run, so a hook that asks Canceled() still gets the old value.
    m_canceled = true;
    cmdUpload->setEnabled(false);
}

void frmUpload::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_cancelShown) {
        Cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A spontaneous event comes from the window system, such as Alt+F4; close() called by the program
// is not spontaneous and goes through.
void frmUpload::closeEvent(QCloseEvent* event)
{
    // The window never closes itself or by the user: the running operation unloads it.
    if (event->spontaneous())
        event->ignore();
    else
        QWidget::closeEvent(event);
}
