// The progress window of a calibration.
#include "config/frmUploadCalib.h"

#include "common/forms/frmHelpers.h"
#include "config/ConfigContext.h"
#include "config/ConfigSession.h"
#include "config/frmCalibration.h"
#include "config/modMain.h"
#include "link/clsSerialLog.h"
#include "link/uclNvif.h"
#include "platform/widgets/FileMoveAnimation.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace config {

namespace {

// Runs one calibration behind a small fixed window and hands its outcome to the calibration
// window. The constructor builds and places the widgets, then arms a single-shot timer; Run does
// the work once the event loop fires it. Run chooses zero or span from the session's operation,
// passes the verdicts to SetCalibResult and accepts the dialog. Until Run sets m_done, closeEvent
// refuses to close, and keyPressEvent swallows Escape throughout.
constexpr int kAnimationWidthPx = 288;
constexpr int kAnimationHeightPx = 64;
const QColor kRed(255, 0, 0);

void PlaceTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top), platform::TwipsToPixelsX(width),
                   platform::TwipsToPixelsY(height));
}

} // namespace

frmUploadCalib::frmUploadCalib(ConfigContext& app, ConfigSession& session, uclNvif& link, frmCalibration& calibration,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_app(app)
    , m_session(session)
    , m_link(link)
    , m_calibration(calibration)
{
    setObjectName(QStringLiteral("frmUploadCalib"));
    amnUpload = new platform::FileMoveAnimation(this);
    lblUpload = new QLabel(this);
    lblUpload->setObjectName(QStringLiteral("lblUpload"));
    lblUpload->setAlignment(Qt::AlignCenter);
    lblUpload->setWordWrap(true);
    cmdUpload = new QPushButton(this);
    cmdUpload->setObjectName(QStringLiteral("cmdUpload"));

    // Load.
    LayOut();
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(app.DisplayFont, QApplication::font()));
    // Both calibrations run to their end: the button stays hidden.
    cmdUpload->hide();
    // Laid out again because both inputs have changed: the label height follows the font just
    // applied, and the hidden button no longer takes space. It must come before the centring
    // below, which uses the final width and height.
    LayOut();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    // An operation other than span gets the zero caption here, whereas Run tests for both by name.
    const int caption = m_session.Operation() == OperationState::SpanCalibration ? 6003 : 6002;
    setWindowTitle(modMain::GetMessage(caption));
    lblUpload->setText(modMain::GetMessage(caption));
    amnUpload->Play();
    // The delay lets the constructor return first: Run starts from the event loop, and single shot
    // means it is started once.
    tmrInter.setInterval(1);
    tmrInter.setSingleShot(true);
    connect(&tmrInter, &QTimer::timeout, this, &frmUploadCalib::Run);
    tmrInter.start();
}

QString frmUploadCalib::UploadText() const
{
    return lblUpload->text();
}

// Works in twips with a margin of 60. With 15 twips to the pixel and a line spacing of 16, the
// label is 36 pixels or 540 twips high; the animation takes 960, so the window is 960 + 2.0 * 540
// = 2040 twips high without the button and 2364 with it.
void frmUploadCalib::LayOut()
{
    // The label is two lines high, so that a long text wraps instead of being cut.
    const int labelHeight = platform::PixelsToTwipsY(2 * lblUpload->fontMetrics().lineSpacing() + 4);
    const int width = platform::PixelsToTwipsX(kAnimationWidthPx) + 240;
    const int animationHeight = platform::PixelsToTwipsY(kAnimationHeightPx);
    // isHidden rather than isVisible: a child of a dialog not yet shown is never visible, even if
    // nobody has hidden it.
    const bool button = !cmdUpload->isHidden();
    const int height = animationHeight + static_cast<int>((button ? 2.6 : 2.0) * labelHeight);
    setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
    PlaceTwips(amnUpload, 60, 60, width - 120, animationHeight);
    const int labelTop = 60 + animationHeight + 60;
    PlaceTwips(lblUpload, 60, labelTop, width - 120, labelHeight);
    if (button)
        PlaceTwips(cmdUpload, 60, labelTop + labelHeight + 60, width - 120, height - (labelTop + labelHeight) - 120);
}

void frmUploadCalib::Run()
{
    tmrInter.stop();
    // Starts with no verdict set, so a calibration that fails reports no gas as passed.
    CalibrationRules::GasFlags results{};
    bool done = false;
    if (m_session.Operation() == OperationState::ZeroCalibration) {
        m_link.setRunDensty(false);
        // Every gas is zeroed, whatever the selection. The link gives up at its completion bound.
        done = m_link.ZeroCal(QStringLiteral("1111"));
        if (done) {
            for (int gas = 0; gas < 4; ++gas)
                results[size_t(gas)] = m_link.ZeroStatus(gas);
        } else {
            m_calibration.AddInfo(modMain::GetMessage(5413), kRed);
            m_link.AddLog(modMain::GetMessage(5516, {clsSerialLog::NowText()}));
        }
        m_calibration.SetCalibResult(done, results);
    } else if (m_session.Operation() == OperationState::SpanCalibration) {
        m_link.setRunDensty(false);
        m_link.AddLog(modMain::GetMessage(5515, {clsSerialLog::NowText()}));
        done = m_link.SpanCal(CalibrationRules::Flags(m_calibration.CalibSelection()));
        if (done) {
            for (int gas = 0; gas < 4; ++gas)
                results[size_t(gas)] = m_link.SpanStatus(gas);
        } else {
            m_calibration.AddInfo(modMain::GetMessage(5413), kRed);
        }
        // The detector's newest calibration record, for the settings CSV and the page.
        m_link.GetLatestHistory(&m_app.DetectorInstrument());
        // Handed over whether or not the span succeeded, and after the history has been read into
        // the detector's settings.
        m_calibration.SetCalibResult(done, results);
    }
    // Each branch above ends here without an early return, so the setting switched off for the
    // calibration is switched on again after a failure too.
    m_link.setRunDensty(true);
    // Set before accept, so that closeEvent no longer refuses a close from here on.
    m_done = true;
    accept();
}

void frmUploadCalib::closeEvent(QCloseEvent* event)
{
    // The user cannot close the window: the calibration ends it.
    if (!m_done) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmUploadCalib::keyPressEvent(QKeyEvent* event)
{
    // QDialog answers Escape with reject(), which would end the dialog without Run having
    // finished.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace config
