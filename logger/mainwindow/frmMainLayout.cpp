// Layout of the main window: the minimum size, the view frames, the visible page and the menu column.
// The rules are MainLayout's; this file reads the sizes they need and applies their places.
#include "logger/mainwindow/frmMain.h"

#include "common/forms/frmHelpers.h"
#include "graph/uclMvkGraph.h"
#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/pagelogic/MainLayout.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/pagekit/PagePlacing.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>

using namespace platform::FormControls;
using PagePlacing::PlaceText;
using PagePlacing::SetWidths;

// Enforces the minimum window size, then divides the client area into the view frames and the menu
// column, and lets the visible page arrange its own contents. It has to run again after a page
// switch, as cmdInst_Click does, because a hidden page is not laid out.
void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    // The minimum is an outer size: the frame the window system draws counts.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSizeF outer(platform::PixelsToTwipsX(frameGeometry().width()),
                       platform::PixelsToTwipsY(frameGeometry().height()));
    // Qt's minimum size excludes the window frame, so the frame is taken off: borders adding 16
    // pixels in width lower the minimum width by 16.
    const QSize minimum(platform::TwipsToPixelsX(MainLayout::kMinOuterWidth) - frameExtra.width(),
                        platform::TwipsToPixelsY(MainLayout::kMinOuterHeight) - frameExtra.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    // Each side grows on its own, so a window too narrow but tall enough keeps its height.
    // Maximized and full-screen windows keep the size their state gives them.
    if (MainLayout::ClampOuterSize(outer) != outer && !isMaximized() && !isFullScreen())
        resize(std::max(width(), minimum.width()), std::max(height(), minimum.height()));

    int clientWidth = 0;
    int clientHeight = 0;
    // Measured after the possible resize above, so the places follow the corrected size.
    modMain::GetClientSizeTwips(m_client, clientWidth, clientHeight);
    const MainLayout::Frame frame = MainLayout::LayOutFrame(clientWidth, clientHeight, kMenuButtons);
    for (QGroupBox* view : fraMenu)
        Place(view, frame.ViewFrame);

    switch (VisiblePage()) {
    case PageDownload: m_download->Layout(); break;
    case PageInstruments: m_instruments->Layout(); break;
    case PageData: m_data->Layout(); break;
    case PageBrowse: m_browse->Layout(); break;
    case PageHistory: m_history->Layout(); break;
    case PageOption: m_options->Layout(); break;
    default: break;
    }

    for (int i = 0; i < kMenuButtons; ++i)
        Place(cmdInst[size_t(i)], frame.Menu[size_t(i)]);
}

void frmMain::FitDesignToFont()
{
    // Changes the pages' design, not the window's layout; RestartAfterPowerOff calls it after
    // applying the font and before Form_Activate, which runs Form_Resize.
    m_download->FitDesignToFont();
    m_browse->FitDesignToFont();
    m_options->FitDesignToFont();
}
