// The logger's main window: construction, window events and the shared helpers of its files.
#include "logger/mainwindow/frmMain.h"

#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/AppContext.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsAlarm.h"
#include "logger/logs/clsAlarmEvent.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsInterval.h"
#include "logger/logs/clsPowerEvent.h"
#include "logger/logs/clsTroubleEvent.h"
#include "logger/core/frmUpload.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MenuButton.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/LampShape.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

using namespace platform::FormControls;

frmMain::frmMain(AppContext& app, std::unique_ptr<uclNvif> link, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_link(link ? std::move(link) : std::make_unique<uclNvif>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Nivora"));
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);

    for (int i = 0; i < kPages; ++i)
        fraMenu[size_t(i)] = MakeFrame(m_client, Indexed("fraMenu", i).constData());
    // Frames draw their caption over the top line, so that a control 240 twips down clears it. The history
    // page draws no frame or caption of its own: its two inner frames carry them.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"
        "QGroupBox#fraMenu\\(4\\) { border: none; }"
        "QGroupBox#fraMenu\\(4\\)::title { color: transparent; }"));

    BuildMenu();
    BuildDownloadPage();
    m_instruments = std::make_unique<InstrumentsPage>(fraMenu[PageInstruments], *this);
    BuildDataPage();
    BuildBrowsePage();
    m_history = std::make_unique<CalibrationHistoryPage>(fraMenu[PageHistory], *this);
    BuildOptionPage();

    tmrInter.setInterval(100);
    connect(&tmrInter, &QTimer::timeout, this, &frmMain::tmrInter_Timer);
    ConnectDownloadCommands();
    ConnectLinkEvents();

    Place(this, 0, 0, kDesignWidth, kDesignHeight);
    Form_Initialize();
}

frmMain::~frmMain()
{
    tmrInter.stop();
    if (m_link)
        m_link->setTimerEnabled(false);
}

void frmMain::BuildMenu()
{
    // Pictures from the style: one per page, the last one closes.
    const QStyle::StandardPixmap pictures[kMenuButtons] = {
        QStyle::SP_ArrowDown,       QStyle::SP_ComputerIcon,      QStyle::SP_FileDialogDetailedView,
        QStyle::SP_FileDialogInfoView, QStyle::SP_FileDialogListView, QStyle::SP_DialogCloseButton,
    };
    for (int i = 0; i < kMenuButtons; ++i) {
        auto* button = new MenuButton(m_client);
        button->setObjectName(QString::fromLatin1(Indexed("cmdInst", i)));
        button->setIcon(style()->standardIcon(pictures[i]));
        Place(button, 10920, 180 + i * (732 + 120), 1092, 732);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdInst_Click(i); });
        cmdInst[size_t(i)] = button;
    }
}

clsInstrument& frmMain::CurrentInstrument()
{
    if (!m_currentInstrument)
        m_currentInstrument = std::make_unique<clsInstrument>();
    return *m_currentInstrument;
}

int frmMain::VisiblePage() const
{
    for (int i = 0; i < kPages; ++i) {
        if (fraMenu[size_t(i)] && !fraMenu[size_t(i)]->isHidden())
            return i;
    }
    return -1;
}

frmMain::Colour frmMain::ButtonColour(const QPushButton* button)
{
    return FromColor(button->palette().color(QPalette::Button));
}

void frmMain::setButtonColour(QPushButton* button, Colour colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ToColor(colour));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    // Style sheets would override the palette; the colour must show whatever the style.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(ToColor(colour).name()));
}

void frmMain::setLamp(platform::LampShape* lamp, const LampColours& colours)
{
    if (lamp)
        lamp->setColors(ToColor(colours.Fill), ToColor(colours.Border));
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (CloseRefused()) {
        // Refused, but never silently: the user is told why the window stays.
        AppendInfoLog(modMain::GetMessage(kCloseRefusedText), Settings::Rgb(255, 0, 0));
        event->ignore();
        return;
    }
    if (!QueryClose()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    else if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}
