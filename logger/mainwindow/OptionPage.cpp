// Option page: display font and graph colours, the detector's identity, interval and alarm points, and
// the calibration table.
#include "logger/mainwindow/OptionPage.h"

#include "common/AppContext.h"
#include "common/forms/frmUpload.h"
#include "common/forms/frmHelpers.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/LoggerSession.h"
#include "logger/core/MainCaptions.h"
#include "logger/core/modMain.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "logger/pagelogic/MainLayout.h"
#include "logger/pagelogic/OptionEdit.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagekit/PagePlacing.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>

using namespace platform::FormControls;

// Builds the controls at their design places. FitDesignToFont later moves the value column for the
// font, and Layout places the frames, grids and command buttons for the page's size. The edit
// hooks are connected here, before either grid holds any rows.
OptionPage::OptionPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session, OptionPageHost& window,
                       LoggerDetector& detector, uclNvif& link, OptionPageDownloads& downloads)
    : m_page(page), m_host(host), m_app(app), m_session(session), m_window(window), m_detector(detector), m_link(link),
      m_downloads(downloads)
{
    // The page shows the connected detector's values again whenever they or the read they rest on change.
    connect(&detector, &LoggerDetector::Changed, this, &OptionPage::ShowSettings);
    fraOption[0] = MakeFrame(page, "fraOption(0)");
    fraOptionCenter0 = MakePanel(fraOption[0], "fraOptionCenter0");
    Place(fraOptionCenter0, 0, 0, 2055, 3135);
    // Button 0 is the font and buttons 1 to 4 are the graph colours, so graph colour g belongs to
    // button g + 1 throughout this class. Buttons 5 and 6 stand apart below them.
    const int tops[7] = {0, 360, 720, 1080, 1440, 2220, 2700};
    for (int k = 0; k < 7; ++k) {
        cmdOptionDisp[size_t(k)] = MakeButton(fraOptionCenter0, Indexed("cmdOptionDisp", k).constData());
        Place(cmdOptionDisp[size_t(k)], 0, tops[k], 2052, 252);
    }
    cmdOptionDisp[0]->setText(QStringLiteral("Font"));
    cmdOptionDisp[5]->setText(QStringLiteral("Factory Setting"));
    cmdOptionDisp[6]->setText(QStringLiteral("FRAM DUMP"));
    cmdOptionDisp[5]->hide();
    cmdOptionDisp[6]->hide();

    fraOption[1] = MakeFrame(page, "fraOption(1)");
    fraOptionCenter1 = MakePanel(fraOption[1], "fraOptionCenter1");
    Place(fraOptionCenter1, 0, 0, 5895, 2595);
    // Captions, but 5 and 6: the PC's and the detector's clocks.
    for (int k = 0; k < 9; ++k) {
        const QByteArray name = Indexed("lblOption", k);
        lblOption[size_t(k)] = k == 5 || k == 6 ? MakeValueBox(fraOptionCenter1, name.constData(), Qt::AlignCenter)
                                                : MakeLabel(fraOptionCenter1, name.constData());
    }
    for (int k = 0; k < 3; ++k)
        Place(lblOption[size_t(k)], 0, 360 * k, 2655, 255);
    Place(lblOption[7], 0, 1080, 2670, 225);
    Place(lblOption[8], 0, 1500, 2595, 255);
    lblOption[8]->hide();
    Place(lblOption[3], 0, 1920, 1695, 255);
    Place(lblOption[4], 0, 2280, 1695, 255);
    for (int k = 0; k < 3; ++k) {
        txtOption[size_t(k)] = new QLineEdit(fraOptionCenter1);
        txtOption[size_t(k)]->setObjectName(QString::fromLatin1(Indexed("txtOption", k)));
        Place(txtOption[size_t(k)], 2280, 360 * k, 3495, 330);
    }
    cmbInterval = new QComboBox(fraOptionCenter1);
    cmbInterval->setObjectName(QStringLiteral("cmbInterval"));
    // The order matters: ShowSettings selects by index, with 5 (300) as the choice when no
    // detector is read. Each entry must stay a plain number, because cmbInterval_Click turns its
    // text into seconds.
    cmbInterval->addItems({QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("60"),
                           QStringLiteral("180"), QStringLiteral("300"), QStringLiteral("600")});
    Place(cmbInterval, 2280, 1080, 1455, 345);
    // Only the user's choice changes the instrument; the page's own selection shows, it does not store.
    connect(cmbInterval, &QComboBox::activated, this, &OptionPage::cmbInterval_Click);
    cmbIntermittence = new QComboBox(fraOptionCenter1);
    cmbIntermittence->setObjectName(QStringLiteral("cmbIntermittence"));
    cmbIntermittence->addItems({QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("120"),
                                QStringLiteral("180"), QStringLiteral("240"), QStringLiteral("300")});
    Place(cmbIntermittence, 2280, 1455, 1455, 345);
    cmbIntermittence->hide();
    Place(lblOption[5], 2280, 1920, 2535, 255);
    Place(lblOption[6], 2280, 2280, 2535, 255);

    for (int k = 0; k < 4; ++k) {
        cmdOption[size_t(k)] = MakeButton(page, Indexed("cmdOption", k).constData());
        // All four start at the same spot; Layout spreads them out and takes the height of the
        // first as the command height.
        Place(cmdOption[size_t(k)], 0, 0, 1200, 372);
    }
    cmdOption[3]->hide();

    fraOption[2] = MakeFrame(page, "fraOption(2)");
    vfgCal = new platform::Grid(fraOption[2]);
    vfgCal->setObjectName(QStringLiteral("vfgCal"));
    vfgCal->setEditable(platform::Grid::EditMode::KeyboardMouse);
    // The hook refuses an edit by setting its cancel argument; the grid itself is editable as a
    // whole.
    connect(vfgCal, &platform::Grid::BeforeEdit, this, &OptionPage::vfgCal_BeforeEdit);
    for (int k = 0; k < 3; ++k)
        cmdCal[size_t(k)] = MakeButton(fraOption[2], Indexed("cmdCal", k).constData());
    // The page starts with the identity frame showing. Layout tells the two modes apart by whether
    // fraOption[1] is hidden, so that frame and this one have to be switched together.
    fraOption[2]->hide();

    vfgOption = new platform::Grid(page);
    vfgOption->setObjectName(QStringLiteral("vfgOption"));
    vfgOption->setEditable(platform::Grid::EditMode::KeyboardMouse);
    // Its last column is given a least width only; it takes the rest of the row.
    vfgOption->setExtendLastCol(true);
    connect(vfgOption, &platform::Grid::BeforeEdit, this, &OptionPage::vfgOption_BeforeEdit);
    ConnectOptionCommands();
}


// ---------------------------------------------------------------------------------------------------
// Filling the page.

namespace {

const QColor kMarkRed(255, 0, 0);

QString OptionValue(float value, const clsInstrument& instrument, int gas)
{
    return modGasCommon::FormatGasValue(value, instrument.GasPoint(gas));
}

QString DefaultCaption(const clsInstrument& defaults, int gas)
{
    return modGasCommon::GasCaptionOf(defaults.GasName(gas), defaults.GasUnit(gas), defaults.GasFullScale(gas),
                                      defaults.GasPoint(gas));
}

} // namespace

// Marks a cell as not editable. The set passed must be the one that the grid's own edit hook
// reads: m_optionLocks for vfgOption, m_calibrationLocks for vfgCal. Both grids take the shade
// from vfgOption, so that locked cells look the same in either table.
void OptionPage::LockCell(platform::Grid& grid, CellSet& locks, int row, int column)
{
    locks.insert({row, column});
    // The colour only shows the lock; the edit hook reads the set.
    grid.setCellBackColor(row, column, vfgOption->BackColorFixed());
}

// Refills identity, interval, alarm points and calibration table from the detector model; it runs
// on each Changed signal. Two conditions steer it: the link being connected enables the command
// buttons, while a detector having been read decides whether values or placeholders are shown and
// whether the boxes accept input. Between connecting and the end of the read the two can differ.
void OptionPage::ShowSettings()
{
    // isHidden tells whether the page itself was hidden, not whether its window is on screen, so
    // the state put back at the end is right even if a parent is not shown yet.
    const bool shown = !m_page->isHidden();
    m_page->hide();
    // While this is set, vfgOption_BeforeEdit refuses every edit. The earlier value comes back by
    // itself when the method is left.
    const QScopedValueRollback<bool> filling(m_optionGridFilling, true);

    vfgOption->show();
    cmdOptionDisp[5]->hide();
    cmdOptionDisp[6]->hide();
    cmdOption[2]->hide();
    const bool connected = m_link.Connected();
    // This covers the fourth button too; it stays out of sight because the constructor hid it, not
    // because it is disabled.
    for (QPushButton* button : cmdOption)
        button->setEnabled(connected);

    clsInstrument& instrument = m_detector.Current();
    const bool read = m_detector.DetectorRead();

    // The lists are set without their click handler: only the user's choice changes the instrument, so an
    // interval the list does not hold is shown as 300 but kept.
    if (read) {
        txtOption[0]->setText(instrument.SerialNo());
        txtOption[1]->setText(instrument.StationID());
        txtOption[2]->setText(instrument.UserID());
        cmbInterval->setCurrentIndex(modGasCommon::IntervalIndex(instrument.Intervals()));
    } else {
        for (QLineEdit* box : txtOption)
            box->clear();
        cmbInterval->setCurrentIndex(5);
        cmbIntermittence->setCurrentIndex(5);
    }
    // What is typed belongs to the detector the page stands for: without one read in this connection, the
    // boxes take nothing, and show it.
    for (QLineEdit* box : txtOption)
        box->setEnabled(read);
    cmbInterval->setEnabled(read);

    platform::Grid& grid = *vfgOption;
    // Cells and locks are emptied together. Locks left from an earlier fill would go on refusing
    // edits in cells that no longer carry the lock colour.
    grid.Clear();
    m_optionLocks.clear();
    grid.setRows(6);
    grid.setCols(6);
    // Two heading rows come first, so gas g stands in row g + 2: gas 0 in row 2, gas 3 in row 5.
    // The marking and locking code relies on this offset.
    grid.setFixedRows(2);
    grid.setFixedCols(0);
    grid.setMergeCells(platform::Grid::Merge::Free);
    grid.setMergeRow(0, true);
    if (read) {
        platform::FillGridRow(grid, 0, 0, true, {QString(), modMain::GetMessage(5647)});
    } else {
        // The same title goes into columns 1 to 4, so that row 0, which may merge, can show it as
        // one heading over the alarm points.
        const QString title = modMain::GetMessage(5672);
        platform::FillGridRow(grid, 0, 0, false, {QString(), title, title, title, title, QString()});
    }
    platform::FillGridRow(grid, 1, 0, false,
                {modMain::GetMessage(5648), modMain::GetMessage(5650), modMain::GetMessage(5651),
                 modMain::GetMessage(5652), modMain::GetMessage(5653), modMain::GetMessage(5654)});
    grid.setCellAlignment(0, 1, 0, 1, Qt::AlignCenter);

    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const int row = g + 2;
        // Without a read the gas captions come from the default settings and the values are
        // placeholders, so nothing from the model's instrument can pass for a measured detector's
        // alarm points.
        if (!read) {
            platform::FillGridRow(grid, row, 0, true, {DefaultCaption(m_app.DefaultSettings, g), kNoValueShownText});
            continue;
        }
        platform::FillGridRow(grid, row, 0, false,
                    {modGasCommon::GasCaption(instrument, g, true), OptionValue(instrument.Warning(g), instrument, g),
                     OptionValue(instrument.Alarm(g), instrument, g), OptionValue(instrument.Stel(g), instrument, g),
                     OptionValue(instrument.Twa(g), instrument, g), OptionValue(instrument.AutoCalib(g), instrument, g)});
    }
    // Gases 1 and 2 have no STEL or TWA of their own.
    for (int row : {2, 3})
        for (int column : {3, 4})
            LockCell(grid, m_optionLocks, row, column);
    // The order check needs real alarm points, so it is left out when the cells hold placeholders.
    // Red goes on the warning and alarm cells, columns 1 and 2.
    if (read) {
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            if (!CheckAlarmOrder(g)) {
                grid.setCellBackColor(g + 2, 1, kMarkRed);
                grid.setCellBackColor(g + 2, 2, kMarkRed);
            }
        }
    }
    // Column 0 is left out, so the gas captions keep their own alignment.
    grid.setCellAlignment(1, 1, grid.Rows() - 1, grid.Cols() - 1, Qt::AlignCenter);

    ShowCalibrationTable();
    m_page->setVisible(shown);
}

bool OptionPage::CheckAlarmOrder(int channel)
{
    return OptionEdit::AlarmOrderOk(m_detector.Current(), channel);
}

bool OptionPage::CheckAutoCalRange(int channel, float value)
{
    return OptionEdit::AutoCalInRange(m_detector.Current(), channel, value);
}

// Repaints the error marks for each gas from the instrument, not from the cell texts, so an edited
// value must be stored there before this is called. A passed check writes an empty colour over the
// red, which lets a corrected value lose its mark. Columns 3 and 4 are not touched, so the lock
// colour of gases without STEL and TWA survives.
void OptionPage::MarkOptionErrors()
{
    clsInstrument& instrument = m_detector.Current();
    for (int c = 0; c < clsInstrument::kGasCount; ++c) {
        const int row = c + 2;
        const QColor order = CheckAlarmOrder(c) ? QColor() : kMarkRed;
        vfgOption->setCellBackColor(row, 1, order);
        vfgOption->setCellBackColor(row, 2, order);
        vfgOption->setCellBackColor(row, 5, CheckAutoCalRange(c, instrument.AutoCalib(c)) ? QColor() : kMarkRed);
    }
}

// Fills the calibration table: caption, check box and calibration value per gas. There is one
// heading row here, so gas g stands in row g + 1, not g + 2 as in the alarm table. The lock set is
// rebuilt along with the cells.
void OptionPage::ShowCalibrationTable()
{
    platform::Grid& grid = *vfgCal;
    grid.Clear();
    m_calibrationLocks.clear();
    grid.setCols(4);
    grid.setRows(5);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    const clsInstrument& instrument = m_detector.Current();
    const bool read = m_detector.DetectorRead();
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const int row = g + 1;
        const bool enabled = instrument.GasEnabled(g);
        grid.setCellChecked(row, 1, enabled ? platform::GridCheck::Checked : platform::GridCheck::Unchecked);
        if (read) {
            grid.setTextMatrix(row, 0,
                               modGasCommon::GasCaptionOf(instrument.GasName(g), instrument.GasUnit(g),
                                                          instrument.GasFullScale(g), instrument.GasPoint(g)));
            // A gas that is switched off on the detector cannot be ticked for calibration.
            if (!enabled)
                LockCell(grid, m_calibrationLocks, row, 1);
            grid.setTextMatrix(row, 2, OptionValue(instrument.AutoCalib(g), instrument, g));
        } else {
            grid.setTextMatrix(row, 0, DefaultCaption(m_app.DefaultSettings, g));
            // With no detector read, check box and value are both locked. vfgCal_BeforeEdit does
            // not ask about the read itself; it depends on these locks.
            LockCell(grid, m_calibrationLocks, row, 1);
            LockCell(grid, m_calibrationLocks, row, 2);
            grid.setTextMatrix(row, 2, kNoValueShownText);
        }
    }
    grid.setFormatString(modMain::GetMessage(5656));
    // Columns 0 to 2 take 30, 10 and 30 percent of the grid's present width: 1800, 600 and 1800
    // twips of 6000. Layout later replaces these with the widths of its own rules.
    const double width = grid.WidthTwips();
    grid.setColWidth(0, MainLayout::ColumnWidth(width * 0.3));
    grid.setColWidth(1, MainLayout::ColumnWidth(width * 0.1));
    grid.setColWidth(2, MainLayout::ColumnWidth(width * 0.3));
    grid.Refresh();
}

// Stores the chosen interval in the model's instrument; nothing is sent to the detector here.
// Without a read the choice is dropped, as there is no detector it could belong to.
void OptionPage::cmbInterval_Click(int index)
{
    if (!m_detector.DetectorRead())
        return;
    bool ok = false;
    const int seconds = cmbInterval->itemText(index).toInt(&ok);
    // Text that is not a number, such as the empty text of index -1, leaves the interval as it
    // was. The list's largest entry, 600, fits easily into 16 bits.
    if (ok)
        m_detector.Current().setIntervals(qint16(seconds));
}

// Refuses an edit while ShowSettings fills the grid, without a detector read, or where OptionEdit
// does not allow the cell. The hook only ever sets cancel and never clears it, so a refusal made
// before it stands.
void OptionPage::vfgOption_BeforeEdit(int row, int column, bool& cancel)
{
    // The scales and steps of an edit are those of the detector read in this connection; without one the
    // page shows no values to edit.
    if (m_optionGridFilling || !m_detector.DetectorRead() ||
        !OptionEdit::CellEditable(row, column, m_optionLocks.count({row, column}) > 0))
        cancel = true;
}

// Refuses the heading row, the last column and the cells locked by ShowCalibrationTable.
void OptionPage::vfgCal_BeforeEdit(int row, int column, bool& cancel)
{
    if (column == 3 || row < 1 || m_calibrationLocks.count({row, column}))
        cancel = true;
}

// ---------------------------------------------------------------------------------------------------
// The page's state with the window's and the link's.

void OptionPage::Reset()
{
    lblOption[5]->setProperty("Tag", modMain::GeneralDateText(m_host.Now().toDateTime()));
    // Back to the identity view. Layout has to run afterwards if the calibration view was showing,
    // since it places only the frame in use.
    fraOption[1]->show();
    fraOption[2]->hide();
}

// Enables the commands only. The identity boxes and the interval list stay as they are until
// ShowSettings finds a detector read.
void OptionPage::OnConnect()
{
    for (int i = 0; i < 3; ++i)
        cmdOption[size_t(i)]->setEnabled(true);
}

void OptionPage::OnDisconnect()
{
    // Update, Date/Time and Calibration all need the detector.
    for (int i = 0; i < 3; ++i)
        cmdOption[size_t(i)]->setEnabled(false);
}

// Shows the PC's clock and, unless the link is idle, the detector's. It may be called more often
// than once a second: with the link in use, calls that find the same time text return early. The
// idle branch returns before the tag is touched, so it rewrites the PC's time on each call.
void OptionPage::ShowClocks(bool linkIdle)
{
    const OleDate now = m_host.Now();
    const QString shown = modMain::GeneralDateText(now.toDateTime());
    if (linkIdle) {
        lblOption[5]->setText(shown);
        lblOption[6]->setText(QString());
        return;
    }
    // Once a second: the tag keeps the time last shown.
    const QString tag = now.toIsoText();
    if (lblOption[5]->property("Tag").toString() == tag)
        return;
    lblOption[5]->setProperty("Tag", tag);
    lblOption[5]->setText(shown);
    // The detector's clock: the PC's less the offset measured when the detector was read.
    const OleDate detector(now.value() - m_detector.Current().SysDateOffset().value());
    lblOption[6]->setText(modMain::GeneralDateText(detector.toDateTime()));
}

// ---------------------------------------------------------------------------------------------------
// Display settings on the buttons.

OptionPage::Colour OptionPage::ButtonColour(const QPushButton* button)
{
    // The palette is where a button keeps its colour; StoreDisplaySettings reads the choice back
    // through here. setButtonColour therefore has to set the palette as well as the style sheet.
    return FromColor(button->palette().color(QPalette::Button));
}

void OptionPage::setButtonColour(QPushButton* button, Colour colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ToColor(colour));
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    // Style sheets would override the palette; the colour must show whatever the style.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; }").arg(ToColor(colour).name()));
}

// Puts the stored font and graph colours on the buttons. The buttons then hold the working copy
// until StoreDisplaySettings reads them back, so a changed font or colour only needs to be set on
// its button.
void OptionPage::ShowDisplaySettings()
{
    const QFont font = modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font());
    cmdOptionDisp[0]->setFont(font);
    // With no font name stored, the caption names the family that is really used for drawing. A
    // stored name is shown as it is, with the size behind it, as in Arial(9).
    const QString name = m_app.DisplayFont.Name.isEmpty() ? QFontInfo(font).family() : m_app.DisplayFont.Name;
    cmdOptionDisp[0]->setText(QStringLiteral("%1(%2)").arg(name).arg(static_cast<double>(m_app.DisplayFont.Size)));
    for (int g = 0; g < 4; ++g)
        setButtonColour(cmdOptionDisp[size_t(g + 1)], m_app.GraphColors[size_t(g)]);
}

// Takes the settings from the buttons' font and palette, not from their captions.
// ShowDisplaySettings must have run first, or the buttons' start-up looks would be stored as the
// user's choice.
void OptionPage::StoreDisplaySettings()
{
    const QFont font = cmdOptionDisp[0]->font();
    m_app.DisplayFont.Name = font.family();
    // Qt returns -1 here for a font sized in pixels, so the font put on the button must be sized
    // in points.
    m_app.DisplayFont.Size = static_cast<float>(font.pointSizeF());
    m_app.DisplayFont.Bold = font.bold();
    m_app.DisplayFont.Italic = font.italic();
    m_app.DisplayFont.Underline = font.underline();
    for (int g = 0; g < 4; ++g)
        m_app.GraphColors[size_t(g)] = ButtonColour(cmdOptionDisp[size_t(g + 1)]);
}

// ---------------------------------------------------------------------------------------------------
// Captions and layout.

void OptionPage::LoadCaptions()
{
    const clsInstrument& defaults = m_app.DefaultSettings;
    // The graph-colour text has no place for the gas name, so all four read the same.
    for (int g = 0; g < 3; ++g)
        cmdOptionDisp[size_t(g + 1)]->setText(modMain::GetMessage(modMain::kGraphColorCaption, {defaults.GasName(g)}));
    cmdOptionDisp[4]->setText(modMain::GetMessage(modMain::kGraphColorCaption));
    // ShowCalibrationTable clears the grid and sets its headings again on each fill.
    vfgCal->setFormatString(modMain::GetMessage(modMain::kCalibrationGridHeadings));
}

// Moves the value column right when the font makes the captions wider than the design allows. The
// captions must have their texts and font by then, because their size hints are measured.
// Positions are worked out from the design numbers, not from the present places, so repeated calls
// do not add up.
void OptionPage::FitDesignToFont()
{
    const auto textWidth = [](const QWidget* w) { return double(platform::PixelsToTwipsX(w->sizeHint().width())); };
    // The value column at 2280 or right of the widest caption.
    double widest = 0;
    // Labels 5 and 6 are value boxes and label 8 is hidden, so none of them counts towards the
    // widest caption.
    for (int k : {0, 1, 2, 3, 4, 7})
        widest = std::max(widest, textWidth(lblOption[size_t(k)]));
    // A widest caption of 2400 puts the column at 2520; up to 2160 it stays at 2280.
    const double optionValues = std::max(2280.0, widest + 120);
    for (int k = 0; k < 3; ++k)
        Move(txtOption[size_t(k)], optionValues, 360 * k);
    Move(cmbInterval, optionValues, 1080);
    Move(cmbIntermittence, optionValues, 1455);
    Move(lblOption[5], optionValues, 1920);
    Move(lblOption[6], optionValues, 2280);
    for (int k : {0, 1, 2, 7, 8, 3, 4}) {
        const TwipsRect caption = PlaceOf(lblOption[size_t(k)]);
        // Each caption is stretched to 120 short of the value column, which leaves its whole text
        // room.
        Place(lblOption[size_t(k)], caption.left(), caption.top(), optionValues - 120, caption.height());
    }
    const TwipsRect optionPanel = PlaceOf(fraOptionCenter1);
    // The 3495 is the width of the text boxes. At the design column, 2280 + 3495 + 120 is exactly
    // 5895; with the column at 2520 the panel grows to 6135.
    Place(fraOptionCenter1, optionPanel.left(), optionPanel.top(), std::max(5895.0, optionValues + 3495 + 120),
          optionPanel.height());
}

// Collects the present sizes, has LayOutOptionPage work out all places, then applies them. It must
// run again after a change of page size or a switch between the identity and calibration frames.
void OptionPage::Layout()
{
    MainLayout::OptionInput in;
    in.Page = SizeOf(m_page);
    // Asking for isHidden gives the right mode even while the page itself is not on screen, where
    // isVisible would be false for both frames.
    in.IdentityMode = !fraOption[1]->isHidden();
    in.CommandHeight = SizeOf(cmdOption[0]).height();
    in.DisplayPanel = SizeOf(fraOptionCenter0);
    in.IdentityPanel = SizeOf(fraOptionCenter1);
    in.Language = modMain::GetMessage(101);
    in.OptionColumns = vfgOption->Cols();
    // This is the grid's width before the call, so it must be read ahead of the placing below.
    in.CalibrationWidthNow = SizeOf(vfgCal).width();
    const MainLayout::OptionLayout l = MainLayout::LayOutOptionPage(in);

    Place(fraOption[0], l.Display);
    Place(fraOptionCenter0, l.DisplayPanel);
    // Only the frame in use is placed; the other keeps its old place until a Layout call made in
    // its own mode.
    if (in.IdentityMode) {
        Place(fraOption[1], l.Identity);
        for (size_t k = 0; k < cmdOption.size(); ++k)
            Place(cmdOption[k], l.Commands[k]);
        Place(fraOptionCenter1, l.IdentityPanel);
    } else {
        Place(fraOption[2], l.Calibration);
        Place(vfgCal, l.CalibrationGrid);
        for (size_t k = 0; k < cmdCal.size(); ++k)
            Place(cmdCal[k], l.CalibrationCommands[k]);
    }
    Place(vfgOption, l.Options);
    // Both grids get their column widths in either mode, unlike their frames.
    PagePlacing::SetWidths(vfgOption, l.OptionWidths);
    PagePlacing::SetWidths(vfgCal, l.CalibrationWidths);
    // The gas captions and the rows of all four gases stay whole in the taller Japanese font too.
    for (platform::Grid* grid : {vfgOption, vfgCal}) {
        // Fitting comes after the places and widths are set, since setting them later would undo
        // it.
        grid->FitColumnsToText();
        grid->FitRowsToView();
    }
    vfgOption->Refresh();
}
