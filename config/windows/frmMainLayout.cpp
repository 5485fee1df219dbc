// Layout, captions, command enabling, the information log and the identity-field filters of the main window.
#include "config/windows/frmMain.h"

#include "common/SettingsFileFormat.h"
#include "common/forms/frmHelpers.h"
#include "config/core/CommandStates.h"
#include "config/core/ConfigContext.h"
#include "config/core/MainWindowLayout.h"
#include "config/core/modMain.h"
#include "config/core/SettingsPage.h"
#include "config/windows/modMainForms.h"
#include "instrument/clsInstrument.h"
#include "link/uclNvif.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/InfoLog.h"
#include "platform/widgets/LampShape.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

namespace config {

namespace {

namespace L = MainWindowLayout;

void Place(QWidget* w, const QRectF& twips)
{
    w->setGeometry(platform::TwipsToPixelsX(twips.left()), platform::TwipsToPixelsY(twips.top()),
                   platform::TwipsToPixelsX(twips.width()), platform::TwipsToPixelsY(twips.height()));
}

void Move(QWidget* w, double left, double top)
{
    w->move(platform::TwipsToPixelsX(left), platform::TwipsToPixelsY(top));
}

// The colour of a line of the information log.
QColor LineColour(InfoLine kind)
{
    switch (kind) {
    case InfoLine::Progress: return QColor(0, 192, 0);
    case InfoLine::Failure: return QColor(255, 0, 0);
    case InfoLine::Values: return QColor(0, 128, 64);
    case InfoLine::Match: return QColor(0, 255, 0);
    case InfoLine::Connected: return QColor(0, 0, 255);
    case InfoLine::Message: return QColor(0, 0, 192);
    }
    return QColor(255, 0, 0);
}

// A button caption: "&&" shows one "&", a single "&" marks no key.
QString ButtonCaption(const QString& text)
{
    QString caption = text;
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    return caption;
}

} // namespace

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    LayOut();
}

void frmMain::LayOut()
{
    if (isMinimized())
        return;
    const QSizeF outer(platform::PixelsToTwipsX(frameGeometry().width()),
                       platform::PixelsToTwipsY(frameGeometry().height()));
    const QSizeF least = L::ClampOuterSize(outer);
    if (isVisible() && !isMaximized() && !isFullScreen() && least != outer) {
        // The frame around the client area keeps its size.
        resize(width() + platform::TwipsToPixelsX(least.width() - outer.width()),
               height() + platform::TwipsToPixelsY(least.height() - outer.height()));
        return; // the resize lays the window out again
    }

    L::Input in;
    int w = 0;
    int h = 0;
    ::modMain::GetClientSizeTwips(this, w, h);
    in.ClientWidth = w;
    in.ClientHeight = h;
    in.TitleHeight = platform::PixelsToTwipsY(lblTitle->sizeHint().height());
    in.TransStatusHeight = std::max(615, platform::PixelsToTwipsY(fraTransStatus->fontMetrics().height() * 2 + 14));
    in.GridCols = vfgOption->Cols();
    // The button columns and the fields above the grid keep their designed sizes unless their texts need
    // more in the display font.
    for (size_t n = 0; n < fraInCommand.size(); ++n) {
        int widest = 0;
        for (const QWidget* child : fraInCommand[n]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            widest = std::max(widest, child->isHidden() ? 0 : child->sizeHint().width());
        in.InCommandWidth[n] = std::max(in.InCommandWidth[n], double(platform::PixelsToTwipsX(widest + 8)));
        fraInCommand[n]->setFixedWidth(platform::TwipsToPixelsX(in.InCommandWidth[n]));
    }
    const int captionTop = fraStatus->fontMetrics().height() + 4;
    const double fieldsTop = platform::PixelsToTwipsY(captionTop) + 60;
    in.GridTop = std::min(1920.0, fieldsTop + platform::PixelsToTwipsY(fraIdentity->sizeHint().height()) + 120);
    in.Language = modMain::GetMessage(101);
    const L::Result r = L::LayOut(in);

    Place(fraStatus, r.fraStatus);
    // The fields above the grid fill the frame from below its caption down to the grid.
    Place(fraIdentity, QRectF(150, fieldsTop, r.fraStatus.width() - 300, r.vfgOption.top() - fieldsTop - 90));
    Place(vfgOption, r.vfgOption);
    std::vector<int> widths = r.ColumnWidths;
    if (widths.size() > 2) {
        // The gas captions keep their whole text: what they need beyond their share comes from the wide
        // column of the enable boxes.
        int caption = 0;
        for (int row = 0; row < vfgOption->Rows(); ++row)
            caption = std::max(caption, vfgOption->fontMetrics().horizontalAdvance(vfgOption->TextMatrix(row, 0)));
        const int needed = platform::PixelsToTwipsX(caption + 12);
        const int spare = widths[1] - platform::PixelsToTwipsX(vfgOption->fontMetrics().horizontalAdvance(
                                          vfgOption->TextMatrix(1, 1)) + 12);
        const int extra = std::clamp(needed - widths[0], 0, std::max(spare, 0));
        widths[0] += extra;
        widths[1] -= extra;
    }
    for (size_t c = 0; c < widths.size(); ++c)
        vfgOption->setColWidth(static_cast<int>(c), widths[c]);
    vfgOption->FitColumnsToText();
    vfgOption->FitRowsToView();

    for (size_t n = 0; n < fraCommand.size(); ++n) {
        Place(fraCommand[n], r.fraCommand[n]);
        fraInCommand[n]->adjustSize();
        const int top = fraCommand[n]->fontMetrics().height() + 8;
        fraInCommand[n]->move(platform::TwipsToPixelsX(r.InCommandLeft[n]), top);
        fraInCommand[n]->resize(fraInCommand[n]->width(),
                                std::max(fraInCommand[n]->sizeHint().height(), fraCommand[n]->height() - top - 8));
    }
    Place(fraTransStatus, r.fraTransStatus);
    int shownRight = 0; // right edge of the last shown label, pixels
    for (size_t i = 0; i < shpStatus.size(); ++i) {
        const int labelTop = platform::TwipsToPixelsY(r.LampTop);
        // In a narrow frame a lamp moves right rather than onto the label before it.
        const int lampLeft = std::max(platform::TwipsToPixelsX(r.LampLeft[i]),
                                      shownRight > 0 ? shownRight + platform::TwipsToPixelsX(120) : 0);
        const int shift = lampLeft - platform::TwipsToPixelsX(r.LampLeft[i]);
        shpStatus[i]->move(lampLeft, labelTop);
        lblStatus[i]->adjustSize();
        lblStatus[i]->move(platform::TwipsToPixelsX(r.LabelLeft[i]) + shift,
                           labelTop + (shpStatus[i]->height() - lblStatus[i]->height()) / 2);
        if (!shpStatus[i]->isHidden())
            shownRight = lblStatus[i]->geometry().right();
    }
    lblTitle->adjustSize();
    Move(lblTitle, r.lblTitle.x(), r.lblTitle.y());
    Place(rtbLog, r.rtbLog);
    // One tab stop past the longest A/D channel label lines the values up, in whatever font the log has.
    rtbLog->setTabStopDistance(rtbLog->fontMetrics().horizontalAdvance(QStringLiteral("ch7 BATT. REF.  ")));
}

void frmMain::LoadCaptions()
{
    const bool japanese = modMain::GetMessage(101) == QLatin1String("JP");
    const QString part = QStringLiteral(NIVORA_CONFIG_PART_NUMBER);
    setWindowTitle(modMain::AppTitle() + QStringLiteral(" [P.No.") + (japanese ? QStringLiteral("(%1)").arg(part) : part) +
                   QStringLiteral("]"));
    const auto text = [](int number) { return modMain::GetMessage(number); };
    cmdExit->setText(ButtonCaption(text(5007)));
    cmdImportSetting->setText(ButtonCaption(text(5228)));
    cmdExportSetting->setText(ButtonCaption(text(5229)));
    cmdCompareMaster->setText(ButtonCaption(text(5230)));
    fraTransStatus->setTitle(text(5021));
    lblStatus[0]->setText(text(5022));
    lblStatus[1]->setText(text(5023));
    lblTitle->setText(text(5012));
    lblSuffix->setText(text(5048));
    fraCommand[0]->setTitle(text(5035));
    fraCommand[1]->setTitle(text(5227));
    fraCommand[2]->setTitle(text(5049));
    cmdDown[1]->setText(ButtonCaption(text(5037)));
    cmdDown[2]->setText(ButtonCaption(text(5038)));
    cmdDown[4]->setText(ButtonCaption(text(5041)));
    cmdDown[5]->setText(ButtonCaption(text(5047)));
    lblInst[6]->setText(text(5056));
    lblInst[8]->setText(text(5060));
    cmdFactorySetting->setText(ButtonCaption(text(5226)));
    cmdFRAMDump->setText(ButtonCaption(text(5222)));
    fraStatus->setTitle(text(5208));
    lblOption[0]->setText(text(5209));
    lblOption[1]->setText(text(5210));
    lblOption[2]->setText(text(5211));
    lblOption[3]->setText(text(5212));
    lblOption[4]->setText(text(5213));
    lblOption[7]->setText(text(5223));
    cmdOption[0]->setText(ButtonCaption(text(5214)));
    cmdOption[1]->setText(ButtonCaption(text(5215)));
    cmdOption[2]->setText(ButtonCaption(text(5216)));
    cmdOption[3]->setText(ButtonCaption(text(5221)));
}

void frmMain::EnableCommands()
{
    const clsInstrument& d = Detector();
    CommandStates s = config::EnableCommands(m_link->Connected(), d.CommFlags() != 0 || d.ImportFlag(),
                                             SettingsToWrite());
    // A page that stands for no detector takes no input until a read or a master file fills it.
    s.SettingsInput = s.SettingsInput && !m_controller->PageStandsForNone();
    for (QLineEdit* box : txtOption)
        modMain::EnableTextBox(box, s.SettingsInput);
    modMain::EnableComboBox(cmbInterval, s.SettingsInput);
    vfgOption->setEnabled(s.SettingsInput);
    for (const size_t i : {1u, 5u, 2u, 4u})
        cmdDown[i]->setEnabled(s.ReadCommands);
    cmdFRAMDump->setEnabled(s.ReadCommands);
    cmdOption[1]->setEnabled(s.DateTime);
    cmdOption[3]->setEnabled(s.DateTime);
    cmdOption[0]->setEnabled(s.Update);
    cmdOption[2]->setEnabled(s.Calibration);
    modMain::EnableTextBox(txtSuffix, s.Suffix);
    cmdImportSetting->setEnabled(s.FileCommands);
    for (QPushButton* b : {cmdFactorySetting, cmdExportSetting})
        b->setEnabled(s.PageCommands);
}

void frmMain::AddInfo(const QString& text, InfoLine kind)
{
    platform::InfoLog::Append(*rtbLog, text, LineColour(kind));
}

QString frmMain::InfoLogText() const
{
    return rtbLog->toPlainText();
}

void frmMain::ResetSuffix()
{
    txtSuffix->setText(m_app.FactoryRecordSuffix);
}

void frmMain::SuffixValidate()
{
    if (!::modMain::SettingsFormat::ValueReadsBack(txtSuffix->text())) {
        // The box goes back first: the box shown below takes the focus and ends the editing again.
        ResetSuffix();
        Refuse(modMain::GetMessage(::modMain::SettingsFormat::kValueNotKeptText), modMain::AppTitle());
        return;
    }
    m_app.FactoryRecordSuffix = txtSuffix->text();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    for (size_t i = 0; i < txtOption.size(); ++i) {
        if (watched != txtOption[i])
            continue;
        if (event->type() == QEvent::FocusOut)
            IdValidate(static_cast<int>(i));
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::SayIdRefused(int index, const QString& text)
{
    // The field's caption (serial number, station ID, user ID) and the longest text it takes.
    AddInfo(modMain::GetMessage(30703, {modMain::GetMessage(5209 + index), text, index == 0 ? 20 : 16}),
            InfoLine::Failure);
}

void frmMain::IdValidate(int index)
{
    QLineEdit* box = txtOption[size_t(index)];
    // Only what the user typed or pasted; a field merely passed through stays as the page showed it.
    if (!m_idEdited[size_t(index)])
        return;
    m_idEdited[size_t(index)] = false;
    if (m_controller->StoreIdentity(index, box->text()))
        return;
    SayIdRefused(index, box->text());
    box->setText(SettingsPage::IdentityText(Detector(), index));
}

} // namespace config
