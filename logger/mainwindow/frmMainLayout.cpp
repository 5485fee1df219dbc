// Layout of the main window: the minimum size, the view frames, the visible page and the menu column.
#include "logger/mainwindow/frmMain.h"

#include "logger/core/frmHelpers.h"
#include "logger/mainwindow/MainLayout.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/frmMainWidgets.h"
#include "platform/widgets/Twips.h"

#include <QGroupBox>

using namespace frmMainWidgets;

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    // The minimum is an outer size: the frame the window system draws counts.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSizeF outer(platform::PixelsToTwipsX(frameGeometry().width()),
                       platform::PixelsToTwipsY(frameGeometry().height()));
    const QSizeF clamped = MainLayout::ClampOuterSize(outer);
    const QSize minimum(platform::TwipsToPixelsX(MainLayout::kMinOuterWidth) - frameExtra.width(),
                        platform::TwipsToPixelsY(MainLayout::kMinOuterHeight) - frameExtra.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (clamped != outer && !isMaximized() && !isFullScreen())
        resize(std::max(width(), minimum.width()), std::max(height(), minimum.height()));

    int clientWidth = 0;
    int clientHeight = 0;
    modMain::GetClientSizeTwips(m_client, clientWidth, clientHeight);
    const MainLayout::Frame frame = MainLayout::LayOutFrame(clientWidth, clientHeight, kMenuButtons);
    for (QGroupBox* view : fraMenu)
        Place(view, frame.ViewFrame);

    switch (VisiblePage()) {
    case PageDownload: LayoutDownloadPage(); break;
    case PageInstruments: LayoutInstrumentsPage(); break;
    case PageData: LayoutDataPage(); break;
    case PageBrowse: LayoutBrowsePage(); break;
    case PageHistory: LayoutHistoryPage(); break;
    case PageOption: LayoutOptionPage(); break;
    default: break;
    }

    for (int i = 0; i < kMenuButtons; ++i)
        Place(cmdInst[size_t(i)], frame.Menu[size_t(i)]);
}

void frmMain::LayoutDownloadPage() {}
void frmMain::LayoutInstrumentsPage() {}
void frmMain::LayoutDataPage() {}
void frmMain::LayoutBrowsePage() {}
void frmMain::LayoutHistoryPage() {}
void frmMain::LayoutOptionPage() {}
