// Download page: link lamps, the connected detector's identity, the automatic mode and the download
// commands.
#include "logger/mainwindow/DownloadPage.h"

#include "logger/core/modMain.h"
#include "logger/pagelogic/MainLayout.h"
#include "logger/pagekit/PagePlacing.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace platform::FormControls;
using PagePlacing::PlaceText;

namespace {

// The lamp captions by lamp: serial port, connected, calibration unit, calibration gas.
constexpr int kLampCaption[4] = {0, 1, 8, 9};

} // namespace

DownloadPage::DownloadPage(QGroupBox* page, QLabel* logTitle, QWidget* log)
    : m_page(page), m_logTitle(logTitle), m_log(log)
{
    fraDown[0] = MakeFrame(page, "fraDown(0)");
    Place(fraDown[0], 120, 240, 4212, 612);
    // Lamps: serial port, connected, calibration unit, calibration gas; each caption right of its lamp.
    const auto& captionIndex = kLampCaption;
    for (int k = 0; k < 4; ++k) {
        auto* lamp = new platform::LampShape(fraDown[0]);
        lamp->setObjectName(QString::fromLatin1(Indexed("shpStatus", k)));
        const int left = k == 0 ? 120 : k * 4212 / 4;
        Place(lamp, left, 240, 200, 200);
        shpStatus[size_t(k)] = lamp;
        QLabel* caption = MakeLabel(fraDown[0], Indexed("lblStatus", captionIndex[k]).constData());
        Place(caption, left + 260, 240, k == 0 ? 1092 : 852, 252);
        lblStatus[size_t(captionIndex[k])] = caption;
    }
    lblStatus[8]->setText(QStringLiteral("Cal.Unit"));
    lblStatus[9]->setText(QStringLiteral("Cal.Gas"));

    Move(m_logTitle, 120, 960);
    Place(m_log, 120, 1200, 4212, 2532);

    fraDown[3] = MakeFrame(page, "fraDown(3)");
    Place(fraDown[3], 120, 3840, 5415, 2655);
    fraDown3Ceneter = MakePanel(fraDown[3], "fraDown3Ceneter");
    Place(fraDown3Ceneter, (5415 - 5055) / 2, (2655 - 975) / 2 - 240, 5055, 975);
    for (int k = 0; k < 3; ++k) {
        QLabel* caption = MakeLabel(fraDown3Ceneter, Indexed("lblStatus", 2 + k).constData());
        Move(caption, 240, 180 + 240 * k);
        lblStatus[size_t(2 + k)] = caption;
        QLabel* value = MakeValueBox(fraDown3Ceneter, Indexed("lblStatus", 5 + k).constData());
        Place(value, 2400, 180 + 240 * k, 2415, 255);
        lblStatus[size_t(5 + k)] = value;
    }
    picOptionToMorvath = MakePanel(fraDown[3], "picOptionToMorvath");
    Place(picOptionToMorvath, 120, 1740, 5055, 615);
    lblStatus[11] = MakeLabel(picOptionToMorvath, "lblStatus(11)");
    Place(lblStatus[11], 0, 60, 2280, 255);
    txtSuffix = new QLineEdit(picOptionToMorvath);
    txtSuffix->setObjectName(QStringLiteral("txtSuffix"));
    Place(txtSuffix, 2400, 0, 2415, 330);
    picOptionToMorvath->hide();

    fraDown[1] = MakeFrame(page, "fraDown(1)");
    Place(fraDown[1], 4440, 240, 2652, 852);
    for (int k = 0; k < 2; ++k) {
        chkAutoLoad[size_t(k)] = MakeCheck(fraDown[1], Indexed("chkAutoLoad", k).constData());
        Place(chkAutoLoad[size_t(k)], 120, 240 + 264 * k, 2412, 204);
    }

    fraDown[2] = MakeFrame(page, "fraDown(2)");
    Place(fraDown[2], 4440, 1080, 2652, 4575);
    for (int k = 0; k < 6; ++k) {
        cmdDown[size_t(k)] = MakeButton(fraDown[2], Indexed("cmdDown", k).constData());
        Place(cmdDown[size_t(k)], 120, 240 + 492 * k, 2412, 372);
        // Only "Instruments" is usable before a detector connects; the link events enable the rest.
        cmdDown[size_t(k)]->setEnabled(k == 1);
    }
    cmdDown[5]->hide();
    cmdInportDat = MakeButton(fraDown[2], "cmdInportDat", QStringLiteral("LOCAL BIN.DAT IMPORT"));
    Place(cmdInportDat, 120, 240 + 492 * 7, 2415, 555);
    cmdInportDat->hide();

    for (int k = 0; k < kCommands; ++k)
        connect(cmdDown[size_t(k)], &QPushButton::clicked, this, [this, k] { emit CommandClicked(k); });
    connect(cmdInportDat, &QPushButton::clicked, this, &DownloadPage::ImportClicked);
    // Only the user's clicks: the window's own check changes never ask.
    for (int k = 0; k < 2; ++k)
        connect(chkAutoLoad[size_t(k)], &QCheckBox::clicked, this, [this, k] { emit AutoBoxClicked(k); });
    connect(txtSuffix, &QLineEdit::editingFinished, this, [this] { emit SuffixEdited(txtSuffix->text()); });
}

void DownloadPage::Layout()
{
    MainLayout::DownloadInput in;
    in.Page = SizeOf(m_page);
    in.StatusHeight = SizeOf(fraDown[0]).height();
    in.Lamp = SizeOf(shpStatus[0]);
    for (size_t k = 0; k < 4; ++k)
        in.LampCaptionText[k] = platform::PixelsToTwipsX(lblStatus[size_t(kLampCaption[k])]->sizeHint().width());
    in.TitleHeight = SizeOf(m_logTitle).height();
    in.AutoHeight = SizeOf(fraDown[1]).height();
    in.IdentityPanel = SizeOf(fraDown3Ceneter);
    const MainLayout::DownloadLayout l = MainLayout::LayOutDownloadPage(in);

    Place(fraDown[0], l.Status);
    for (size_t k = 0; k < 4; ++k) {
        Place(shpStatus[k], l.Lamps[k]);
        Move(lblStatus[size_t(kLampCaption[k])], l.LampCaptionLeft[k], 240);
    }
    Move(m_logTitle, l.Title.x(), l.Title.y());
    Place(m_log, l.Log);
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

void DownloadPage::FitDesignToFont()
{
    const auto textWidth = [](const QWidget* w) { return double(platform::PixelsToTwipsX(w->sizeHint().width())); };
    const auto textHeight = [](const QWidget* w) { return double(platform::PixelsToTwipsY(w->sizeHint().height())); };

    // Each lamp caption as wide as its text needs at least.
    for (int k : kLampCaption) {
        const TwipsRect caption = PlaceOf(lblStatus[size_t(k)]);
        Place(lblStatus[size_t(k)], caption.left(), caption.top(),
              std::max(k == 0 ? 1092.0 : 852.0, textWidth(lblStatus[size_t(k)])), caption.height());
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
}

void DownloadPage::LoadCaptions()
{
    for (QLabel* label : {lblStatus[2], lblStatus[3], lblStatus[4]})
        label->adjustSize();
}

void DownloadPage::ShowIdentity(const QString& serialNo, const QString& stationId, const QString& userId)
{
    lblStatus[5]->setText(serialNo);
    lblStatus[6]->setText(stationId);
    lblStatus[7]->setText(userId);
}

void DownloadPage::ShowStatus(const QString& serialNo, const QString& stationId, const QString& userId,
                              const QString& suffix)
{
    const bool shown = !m_page->isHidden();
    m_page->hide();
    ShowIdentity(serialNo, stationId, userId);
    m_page->setVisible(shown);
    ShowSettingsRecordCommand(shown);
    ShowSuffix(suffix);
}

void DownloadPage::HideCalibrationLamps()
{
    for (QWidget* w : {static_cast<QWidget*>(shpStatus[2]), static_cast<QWidget*>(shpStatus[3]),
                       static_cast<QWidget*>(lblStatus[8]), static_cast<QWidget*>(lblStatus[9])})
        w->hide();
}

void DownloadPage::ShowPortLamp(bool open)
{
    SetLamp(0, open ? kLampGreen : kLampGrey);
    QLabel* caption = lblStatus[size_t(kLampCaption[0])];
    const QString text = modMain::GetMessage(open ? kPortCaption : kNoPortCaption);
    if (caption->text() == text)
        return;
    caption->setText(text);
    const TwipsRect place = PlaceOf(caption);
    Place(caption, place.left(), place.top(),
          std::max(1092.0, double(platform::PixelsToTwipsX(caption->sizeHint().width()))), place.height());
    Layout();
}

void DownloadPage::LockCommands()
{
    for (size_t i = 0; i < cmdDown.size(); ++i) {
        m_keptCommands[i] = cmdDown[i]->isEnabled();
        cmdDown[i]->setEnabled(false);
    }
    for (QCheckBox* box : chkAutoLoad)
        box->setEnabled(false);
}

void DownloadPage::RestoreCommands()
{
    for (size_t i = 0; i < cmdDown.size(); ++i)
        cmdDown[i]->setEnabled(m_keptCommands[i]);
    EnableAutoBoxes();
}

void DownloadPage::DisableCommands()
{
    for (size_t i = 0; i < cmdDown.size(); ++i) {
        m_keptCommands[i] = false;
        cmdDown[i]->setEnabled(false);
    }
}

void DownloadPage::EnableCommands()
{
    for (QPushButton* button : cmdDown)
        button->setEnabled(true);
    EnableAutoBoxes();
}

void DownloadPage::EnableAutoBoxes()
{
    chkAutoLoad[0]->setEnabled(true);
    chkAutoLoad[1]->setEnabled(chkAutoLoad[0]->isChecked());
}

void DownloadPage::SetLamp(int lamp, const LampColours& colours)
{
    if (lamp >= 0 && lamp < kLamps)
        shpStatus[size_t(lamp)]->setColors(ToColor(colours.Fill), ToColor(colours.Border));
}

void DownloadPage::EnableFirstCommands()
{
    for (int i : {0, 1, 4})
        cmdDown[size_t(i)]->setEnabled(true);
}

void DownloadPage::ShowSettingsRecordCommand(bool shown)
{
    cmdDown[5]->setVisible(shown);
}

void DownloadPage::ShowImportCommand(bool shown)
{
    cmdInportDat->setVisible(shown);
}

void DownloadPage::ShowSuffix(const QString& suffix)
{
    txtSuffix->setText(suffix);
}

bool DownloadPage::AutoBoxChecked(int box) const
{
    return chkAutoLoad[size_t(box)]->isChecked();
}

void DownloadPage::SetAutoBoxChecked(int box, bool checked)
{
    chkAutoLoad[size_t(box)]->setChecked(checked);
}

void DownloadPage::SetAutoBoxEnabled(int box, bool enabled)
{
    chkAutoLoad[size_t(box)]->setEnabled(enabled);
}

void DownloadPage::DisableAutoBoxes()
{
    for (QCheckBox* box : chkAutoLoad)
        box->setEnabled(false);
}
