// Layout of the main window: the minimum size, the view frames, the visible page and the menu column.
// The rules are MainLayout's; this file reads the sizes they need and applies their places.
#include "logger/mainwindow/frmMain.h"

#include "common/forms/frmHelpers.h"
#include "graph/uclMvkGraph.h"
#include "instrument/clsInstrument.h"
#include "logger/core/modMain.h"
#include "logger/mainwindow/CalibrationHistoryPage.h"
#include "logger/mainwindow/InstrumentsPage.h"
#include "logger/mainwindow/MainLayout.h"
#include "logger/mainwindow/MenuButton.h"
#include "logger/mainwindow/PagePlacing.h"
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

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;
    // The minimum is an outer size: the frame the window system draws counts.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const QSizeF outer(platform::PixelsToTwipsX(frameGeometry().width()),
                       platform::PixelsToTwipsY(frameGeometry().height()));
    const QSize minimum(platform::TwipsToPixelsX(MainLayout::kMinOuterWidth) - frameExtra.width(),
                        platform::TwipsToPixelsY(MainLayout::kMinOuterHeight) - frameExtra.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (MainLayout::ClampOuterSize(outer) != outer && !isMaximized() && !isFullScreen())
        resize(std::max(width(), minimum.width()), std::max(height(), minimum.height()));

    int clientWidth = 0;
    int clientHeight = 0;
    modMain::GetClientSizeTwips(m_client, clientWidth, clientHeight);
    const MainLayout::Frame frame = MainLayout::LayOutFrame(clientWidth, clientHeight, kMenuButtons);
    for (QGroupBox* view : fraMenu)
        Place(view, frame.ViewFrame);

    switch (VisiblePage()) {
    case PageDownload: LayoutDownloadPage(); break;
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

void frmMain::LayoutDownloadPage()
{
    MainLayout::DownloadInput in;
    in.Page = SizeOf(fraMenu[PageDownload]);
    in.StatusHeight = SizeOf(fraDown[0]).height();
    in.Lamp = SizeOf(shpStatus[0]);
    const int captions[4] = {0, 1, 8, 9};
    for (size_t k = 0; k < 4; ++k)
        in.LampCaptionText[k] = platform::PixelsToTwipsX(lblStatus[size_t(captions[k])]->sizeHint().width());
    in.TitleHeight = SizeOf(lblTitle0).height();
    in.AutoHeight = SizeOf(fraDown[1]).height();
    in.IdentityPanel = SizeOf(fraDown3Ceneter);
    const MainLayout::DownloadLayout l = MainLayout::LayOutDownloadPage(in);

    Place(fraDown[0], l.Status);
    for (size_t k = 0; k < 4; ++k) {
        Place(shpStatus[k], l.Lamps[k]);
        Move(lblStatus[size_t(captions[k])], l.LampCaptionLeft[k], 240);
    }
    Move(lblTitle0, l.Title.x(), l.Title.y());
    Place(rtbLog, l.Log);
    Place(fraDown[3], l.Identity);
    Place(fraDown[1], l.Auto);
    for (size_t k = 0; k < 2; ++k)
        PlaceText(chkAutoLoad[k], l.AutoBoxes[k]);
    Place(fraDown[2], l.Commands);
    for (size_t k = 0; k < cmdDown.size(); ++k)
        Place(cmdDown[k], l.CommandButtons[k]);
    Place(fraDown3Ceneter, l.IdentityPanel);
    picOptionToMorvath->hide();
    cmdDown[5]->hide();
    Place(cmdInportDat, l.Import);
}

void frmMain::FitDesignToFont()
{
    const auto textWidth = [](const QWidget* w) { return double(platform::PixelsToTwipsX(w->sizeHint().width())); };
    const auto textHeight = [](const QWidget* w) { return double(platform::PixelsToTwipsY(w->sizeHint().height())); };

    // Download page: each lamp caption as wide as its text needs at least.
    for (int k : {0, 1, 8, 9}) {
        const TwipsRect caption = PlaceOf(lblStatus[size_t(k)]);
        Place(lblStatus[size_t(k)], caption.left(), caption.top(), std::max(k == 0 ? 1092.0 : 852.0, textWidth(lblStatus[size_t(k)])),
              caption.height());
    }
    // Captions at 240, their values at 2400 or right of the widest caption.
    double widest = 0;
    for (int k = 2; k <= 4; ++k)
        widest = std::max(widest, textWidth(lblStatus[size_t(k)]));
    const double statusValues = std::max(2400.0, 240 + widest + 120);
    for (int k = 0; k < 3; ++k)
        Place(lblStatus[size_t(5 + k)], statusValues, 180 + 240 * k, 2415, 255);
    const TwipsRect statusPanel = PlaceOf(fraDown3Ceneter);
    Place(fraDown3Ceneter, statusPanel.left(), statusPanel.top(), std::max(5055.0, statusValues + 2415 + 240),
          statusPanel.height());

    // The automatic mode's frame: each box gets a fifth of it, and needs its text's height.
    const TwipsRect autoFrame = PlaceOf(fraDown[1]);
    const double autoHeight = std::max(852.0, 5 * textHeight(chkAutoLoad[0]));
    Place(fraDown[1], autoFrame.left(), autoFrame.top(), autoFrame.width(), autoHeight);

    m_browse->FitDesignToFont();
    m_options->FitDesignToFont();
}
