// The logger's main window: construction, window events and the shared helpers of its files.
#include "logger/mainwindow/frmMain.h"

#include "common/AppContext.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/DownloadController.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/MessageLooks.h"
#include "logger/print/PrintRequest.h"
#include "platform/Db.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

using namespace platform::FormControls;

namespace {

// Design size of the window (twips).
constexpr int kDesignWidth = 12285;
constexpr int kDesignHeight = 9240;

} // namespace

frmMain::frmMain(AppContext& app, LoggerSession& session, std::unique_ptr<uclNvif> link, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_session(session), m_link(link ? std::move(link) : std::make_unique<uclNvif>()),
      m_detector(*m_link, m_app.GasLocked)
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
    BuildInfoLog();
    // Each page and the controller get what they work on and listen to the detector model themselves.
    m_download = std::make_unique<DownloadPage>(fraMenu[PageDownload], lblTitle0, rtbLog);
    m_data = std::make_unique<DataPage>(fraMenu[PageData], *this, m_app, m_session, *this, *m_link);
    m_downloads = std::make_unique<DownloadController>(*this, m_app, m_session, *this, *m_link, m_detector,
                                                       *m_download, *m_data);
    m_instruments = std::make_unique<InstrumentsPage>(fraMenu[PageInstruments], *this, m_app, m_session, m_detector);
    m_browse = std::make_unique<BrowsePage>(fraMenu[PageBrowse], *this, m_app, m_session, *this, m_detector,
                                            *m_data->DetailControl());
    // The data page's "View Data" opens its selection there.
    connect(m_data.get(), &DataPage::ViewDataRequested, m_browse.get(),
            [this](qint32 logType, qint64 seqNo) { m_browse->cmdDetail_Click(logType, seqNo); });
    m_history = std::make_unique<CalibrationHistoryPage>(fraMenu[PageHistory], *this, m_app, m_session);
    m_options = std::make_unique<OptionPage>(fraMenu[PageOption], *this, m_app, m_session, *this, m_detector,
                                             *m_link, *m_downloads);
    // A graph on the window shows a new trace colour at once; a trace it does not hold is left alone.
    connect(m_options.get(), &OptionPage::GraphColourChanged, this, [this](int trace, OptionPage::Colour colour) {
        m_browse->SetTraceColour(trace, colour);
    });

    tmrInter.setInterval(100);
    connect(&tmrInter, &QTimer::timeout, this, &frmMain::tmrInter_Timer);
    ConnectLinkEvents();
    // Damage met by any statement, of a command or of a page being filled, is told where the downloads
    // are told, once: from then on nothing is written to that file in this run.
    m_damageHeard = std::make_unique<platform::DbDamageListening>([this](const QString& path, const QString& words) {
        AppendInfoLog(modMain::GetMessage(kDamageFoundText, {path, words}), MessageLooks::kRed);
    });

    Place(this, 0, 0, kDesignWidth, kDesignHeight);
}

frmMain::~frmMain()
{
    // Heard no more before anything of the window goes.
    m_damageHeard.reset();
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

int frmMain::VisiblePage() const
{
    for (int i = 0; i < kPages; ++i) {
        if (fraMenu[size_t(i)] && !fraMenu[size_t(i)]->isHidden())
            return i;
    }
    return -1;
}

void frmMain::SetMenuEnabled(bool enabled)
{
    for (MenuButton* button : cmdInst)
        button->setEnabled(enabled);
}

void frmMain::ShowBrowsePage()
{
    for (QGroupBox* frame : fraMenu)
        frame->hide();
    fraMenu[PageBrowse]->show();
}

PrintService& frmMain::PrintServiceOf()
{
    return m_printService ? *m_printService : m_windowPrint;
}

void frmMain::ShowStoredInstrument(qint64 seqNo)
{
    m_instruments->ShowStored(m_detector.LoadStored(seqNo, m_app.DatabasePath));
    for (QGroupBox* frame : fraMenu)
        frame->hide();
    fraMenu[PageInstruments]->show();
    Form_Resize();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (CloseRefused()) {
        // Refused, but never silently: the user is told why the window stays, in the information log and,
        // when the visible page hides that log, in a box.
        const QString why = modMain::GetMessage(kCloseRefusedText);
        AppendInfoLog(why, MessageLooks::kRed);
        if (VisiblePage() != PageDownload)
            platform::MessageBoxes::Show(why, MessageLooks::kBoxTitle, platform::MsgIcon::Warning,
                                         platform::MsgButtons::Ok, this);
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
