// Start-up splash of the logger.
#include "common/forms/frmOpen.h"

#include "messages/Messages.h"
#include "platform/BoundedWait.h"
#include "platform/widgets/DetectorPicture.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/SingleInstance.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace {

// Picture size in screen pixels.
constexpr int PictureWidthPx = 130;
constexpr int PictureHeightPx = 180;
// The wait's bound: the ticks plus room for a slow first paint.
constexpr int WaitBoundMs = frmOpen::kTickMs * frmOpen::kTicks * 4;

const QColor DarkRed(192, 0, 0);

QFont Arial(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Builds a label already sized to its text; a label whose text is set later must be adjusted
// again, as ShowCaptions does.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QFont& font, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}

using platform::FormControls::PlaceTwips;

// The size hint follows text and font even before the label is shown, so the layout does not
// depend on the current geometry.
int WidthTwips(const QWidget* w) { return platform::PixelsToTwipsX(w->sizeHint().width()); }
int HeightTwips(const QWidget* w) { return platform::PixelsToTwipsY(w->sizeHint().height()); }

} // namespace

frmOpen::frmOpen(QWidget* parent)
    : frmOpen(QStringLiteral("Nivora Data Logger"), parent)
{
    // Replaces the window title the delegated constructor has just set; the title label keeps the
    // text passed to it.
    setWindowTitle(QStringLiteral("Multi Data Logger"));
}

frmOpen::frmOpen(const QString& title, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(title);
    setFont(Arial(9, false));

    fraOpen = new QFrame(this);
    fraOpen->setFrameStyle(QFrame::Box | QFrame::Sunken); // an etched edge, like a frame without caption
    // The frame covers most of the window and receives the double-clicks itself, so they have to
    // be caught by a filter.
    fraOpen->installEventFilter(this);

    lblTitle = MakeLabel(fraOpen, title, Arial(16.5, true), Qt::AlignLeft);
    lblTM = MakeLabel(fraOpen, QStringLiteral("TM"), Arial(10.5, true), Qt::AlignLeft);
    for (QLabel* label : {lblTitle, lblTM}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, DarkRed);
        label->setPalette(palette);
    }
    // A white strip and a black one, laid directly under each other by LayoutSplash, form the
    // divider. Without autofill a label would not paint its window colour.
    for (int i = 0; i < 2; ++i) {
        lblBorder[i] = new QLabel(fraOpen);
        lblBorder[i]->setAutoFillBackground(true);
        QPalette palette = lblBorder[i]->palette();
        palette.setColor(QPalette::Window, i == 0 ? Qt::white : Qt::black);
        lblBorder[i]->setPalette(palette);
    }
    imgLumvex = new platform::DetectorPicture(fraOpen);
    lblPCs = MakeLabel(fraOpen, QStringLiteral("for Windows"), Arial(13.5, true), Qt::AlignRight);
    // This caption and the company's stay empty until ShowCaptions, because they depend on the
    // language.
    lblVersion = MakeLabel(fraOpen, QString(), Arial(13.5, true), Qt::AlignRight);
    lblCompany = MakeLabel(fraOpen, QString(), Arial(13.5, true), Qt::AlignRight);
    lblCopyright = MakeLabel(fraOpen,
                             QStringLiteral("(C) %1").arg(QString::fromUtf8(NIVORA_COMPANY_EN)),
                             Arial(9, true), Qt::AlignRight);

    fraOpen->setObjectName(QStringLiteral("fraOpen"));
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblBorder[0]->setObjectName(QStringLiteral("lblBorder0"));
    lblBorder[1]->setObjectName(QStringLiteral("lblBorder1"));
    imgLumvex->setObjectName(QStringLiteral("imgLumvex"));

    // The timer is only prepared here; Activate starts it.
    tmrTimer.setInterval(kTickMs);
    connect(&tmrTimer, &QTimer::timeout, this, &frmOpen::Tick);
}

bool frmOpen::CheckSingleInstance(platform::SingleInstance& instance)
{
    // The lock is taken through the caller's object, not held by the splash.
    if (instance.TryLock())
        return true;
    platform::MessageBoxes::Show(modMain::GetMessage(99), modMain::GetMessage(5001), platform::MsgIcon::Critical,
                                 platform::MsgButtons::Ok);
    return false;
}

frmOpen::Switches frmOpen::ReadSwitches(const QStringList& arguments)
{
    // Joining with blanks cannot create a match across two arguments, since neither switch
    // contains a blank. A longer word such as "-debugger" does set DebugMode.
    const QString commandLine = arguments.join(QLatin1Char(' ')).toUpper();
    Switches switches;
    switches.DebugMode = commandLine.contains(QStringLiteral("-DEBUG"));
    // The switch is upper-cased like the command line; in mixed case it could never match.
    switches.ModelSwitch = commandLine.contains(QStringLiteral("-Nivora").toUpper());
    return switches;
}

QString frmOpen::PartNumberCaption(const QString& language)
{
    QString number = QString::fromUtf8(NIVORA_PART_NUMBER);
    // An empty Japanese number falls back to the general one.
    if (language == QLatin1String("JP") && !QString::fromUtf8(NIVORA_PART_NUMBER_JP).isEmpty())
        number = QString::fromUtf8(NIVORA_PART_NUMBER_JP);
    return QStringLiteral("P.No.") + number;
}

QString frmOpen::CompanyCaption(const QString& language)
{
    // The overseas distributor for an English interface, the maker in capitals for every other.
    if (language == QLatin1String("EN"))
        return QString::fromUtf8(NIVORA_COMPANY_EN);
    return QString::fromUtf8(NIVORA_COMPANY_JP).toUpper();
}

bool frmOpen::Load(platform::SingleInstance& instance, const QStringList& arguments)
{
    // Comes first, so a refused second copy shows no splash and leaves the pointer alone.
    if (!CheckSingleInstance(instance))
        return false;
    const QString language = modMain::GetMessage(101);
    ShowCaptions(PartNumberCaption(language), CompanyCaption(language));
    show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack in Qt, so each set needs one restore; this flag lets Activate restore
    // exactly when Load has set one.
    m_cursorSet = true;
    m_switches = ReadSwitches(arguments);
    return true;
}

void frmOpen::ShowCaptions(const QString& partNumber, const QString& company)
{
    // Texts and sizes must be in place before LayoutSplash, which derives the window width from
    // the company label, and the centring in turn needs the final window size.
    lblVersion->setText(partNumber);
    lblCompany->setText(company);
    lblVersion->adjustSize();
    lblCompany->adjustSize();
    LayoutSplash();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a screen 1920 pixels wide, a splash of 600 starts 660 from the screen's left edge.
        // The screen's own origin is added because it need not be 0.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
}

void frmOpen::LayoutSplash()
{
    const int pictureWidth = platform::PixelsToTwipsX(PictureWidthPx);
    const int pictureHeight = platform::PixelsToTwipsY(PictureHeightPx);

    // The picture stands below the divider line, also where a taller font pushes the line down; the window
    // grows by what the picture moves.
    const int borderBottom = 240 + HeightTwips(lblTitle) + 60 + 30;
    // A title 200 twips high puts the line's bottom at 530 and the picture at the minimum of 670;
    // one 400 high gives 730 and so 790.
    const int pictureTop = std::max(670, borderBottom + 60);
    // The 360 covers the margins: the company label starts at the picture's width plus 120, and
    // the picture ends at its width plus 20, which leaves 100 twips between them.
    const int windowWidth = WidthTwips(lblCompany) + pictureWidth + 360;
    const int windowHeight =
        std::max(HeightTwips(lblTitle) + pictureHeight + 450, pictureTop + pictureHeight + 240);
    setFixedSize(platform::TwipsToPixelsX(windowWidth), platform::TwipsToPixelsY(windowHeight));

    const int frameWidth = windowWidth - 120;
    // The picture ends at least 240 twips above the window's bottom and the frame 120, so the
    // picture stays inside the frame.
    const int frameHeight = windowHeight - 120;
    PlaceTwips(fraOpen, 60, 0, frameWidth, frameHeight);

    PlaceTwips(lblTitle, 240, 240, WidthTwips(lblTitle), HeightTwips(lblTitle));
    const int titleRight = 240 + WidthTwips(lblTitle);
    const int titleBottom = 240 + HeightTwips(lblTitle);
    PlaceTwips(lblTM, titleRight + 120, 240, WidthTwips(lblTM), HeightTwips(lblTM));

    // The two strips of 15 twips end at borderTop + 30, the same edge borderBottom gives above;
    // change these offsets together or the picture may run into the line.
    const int borderTop = titleBottom + 60;
    PlaceTwips(lblBorder[0], 120, borderTop, frameWidth - 240, 15);
    PlaceTwips(lblBorder[1], 120, borderTop + 15, frameWidth - 240, 15);

    PlaceTwips(imgLumvex, 20, pictureTop, pictureWidth, pictureHeight);

    // The right-hand column, each label 120 inside the frame's right edge.
    const auto right = [&](QLabel* label, int top) {
        PlaceTwips(label, frameWidth - 120 - WidthTwips(label), top, WidthTwips(label), HeightTwips(label));
    };
    right(lblPCs, borderTop);
    right(lblVersion, borderTop + HeightTwips(lblPCs) + 120);
    // The lower two labels are stacked upwards from the frame's bottom, while the upper two hang
    // from the divider, so extra height opens up between the pairs.
    const int copyrightTop = frameHeight - 120 - HeightTwips(lblCopyright);
    right(lblCopyright, copyrightTop);
    right(lblCompany, copyrightTop - 120 - HeightTwips(lblCompany));
}

void frmOpen::Activate(const std::function<void()>& showMain)
{
    // Reset before the timer starts, so a repeated activation waits its full time again.
    m_ticks = 0;
    tmrTimer.start();
    // Ticks arrive while this wait lets events run: five at 500 ms make about 2.5 seconds, and the
    // bound of 500 * 5 * 4 gives up after 10 seconds.
    platform::WaitFor([this] { return m_ticks >= kTicks; }, WaitBoundMs);
    // Runs while the splash is still open and the hourglass set, so both cover the main window's
    // start-up; closing comes after it returns.
    if (showMain)
        showMain();
    tmrTimer.stop();
    close();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void frmOpen::Tick()
{
    // Ticks that keep coming while the pause box is open only keep the count at its end.
    if (m_ticks < kTicks)
        ++m_ticks;
}

bool frmOpen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fraOpen && event->type() == QEvent::MouseButtonDblClick) {
        // Only on the frame itself, not on one of its labels or the picture.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt passes a mouse event that a label ignores on to its parent, so a double-click on a
        // label can arrive here too; childAt tells the two apart.
        if (!fraOpen->childAt(mouse->position().toPoint())) {
            Pause();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmOpen::Pause()
{
    // The call returns when the box is closed, so the wait or start-up step that delivered the
    // double-click is held up until then.
    platform::MessageBoxes::Show(QStringLiteral("Pause!!"), QStringLiteral("Pause"), platform::MsgIcon::Information,
                                 platform::MsgButtons::Ok, this);
}
