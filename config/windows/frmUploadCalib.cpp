// The progress window of a calibration.
#include "config/windows/frmUploadCalib.h"

#include "common/forms/frmHelpers.h"
#include "platform/widgets/FileMoveAnimation.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace config {

namespace {

constexpr int kAnimationWidthPx = 288;
constexpr int kAnimationHeightPx = 64;

using platform::FormControls::PlaceTwips;

} // namespace

frmUploadCalib::frmUploadCalib(const QString& text, const QFont& displayFont, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmUploadCalib"));
    // Nothing else of the program takes input while a calibration runs.
    setWindowModality(Qt::ApplicationModal);
    amnUpload = new platform::FileMoveAnimation(this);
    lblUpload = new QLabel(this);
    lblUpload->setObjectName(QStringLiteral("lblUpload"));
    lblUpload->setAlignment(Qt::AlignCenter);
    lblUpload->setWordWrap(true);

    // Load. A calibration runs to its end: the window has no button.
    ::modMain::ApplyDisplayFont(this, displayFont);
    LayOut();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    setWindowTitle(text);
    lblUpload->setText(text);
    amnUpload->Play();
}

QString frmUploadCalib::UploadText() const
{
    return lblUpload->text();
}

void frmUploadCalib::Finish()
{
    m_done = true;
    accept();
}

void frmUploadCalib::LayOut()
{
    // The label is two lines high, so that a long text wraps instead of being cut.
    const int labelHeight = platform::PixelsToTwipsY(2 * lblUpload->fontMetrics().lineSpacing() + 4);
    const int width = platform::PixelsToTwipsX(kAnimationWidthPx) + 240;
    const int animationHeight = platform::PixelsToTwipsY(kAnimationHeightPx);
    const int height = animationHeight + 2 * labelHeight;
    setFixedSize(platform::TwipsToPixelsX(width), platform::TwipsToPixelsY(height));
    PlaceTwips(amnUpload, 60, 60, width - 120, animationHeight);
    const int labelTop = 60 + animationHeight + 60;
    PlaceTwips(lblUpload, 60, labelTop, width - 120, labelHeight);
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
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace config
