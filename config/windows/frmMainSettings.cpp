// The settings page of the main window: identity fields, interval, ROM and SUM, and the gas grid with its
// edit handlers, the boxes that switch a gas on or off and the gas choice (the rules are SettingsPage's).
#include "config/windows/frmMain.h"

#include "common/forms/frmHelpers.h"
#include "common/SettingRules.h"
#include "config/core/ConfigContext.h"
#include "config/core/modMain.h"
#include "config/core/SettingsPage.h"
#include "config/windows/frmGasSel.h"
#include "config/windows/modMainForms.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "link/uclNvif.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace config {

namespace {

namespace P = SettingsPage;

const QColor kErrorColour(255, 0, 0);

int OptionRowOf(int gas)
{
    return P::kFirstGasRow + gas;
}

// Every gas's switch and values shown as the user's to leave alone.
void PaintGasValuesReadOnly(platform::Grid& grid, const QColor& readOnly)
{
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        for (int c = P::ColEnable; c < P::kCols; ++c)
            grid.setCellBackColor(OptionRowOf(g), c, readOnly);
    }
}

} // namespace

void frmMain::SetUpGrid()
{
    vfgOption->setEditable(platform::Grid::EditMode::KeyboardMouse);
    vfgOption->setBackColorFixed(QApplication::palette().color(QPalette::Button));
    vfgOption->setMergeCells(platform::Grid::Merge::Free);
    // The layout keeps the last column narrow; it takes the room the others leave.
    vfgOption->setExtendLastCol(true);
    connect(vfgOption, &platform::Grid::BeforeEdit, this, &frmMain::OnBeforeEdit);
    connect(vfgOption, &platform::Grid::ValidateEdit, this, &frmMain::OnValidateEdit);
    connect(vfgOption, &platform::Grid::AfterEdit, this, &frmMain::OnAfterEdit);
    connect(cmbInterval, &QComboBox::currentIndexChanged, this, [this] { cmbInterval_Click(); });

    // Both states of the page start from the same grid.
    vfgOption->setRows(P::kRows);
    vfgOption->setCols(P::kCols);
    vfgOption->setFixedRows(2);
    vfgOption->setFixedCols(1);
    vfgOption->setMergeRow(0, true);
}

void frmMain::cmbInterval_Click()
{
    m_controller->SetInterval(cmbInterval->currentText().toShort());
}

void frmMain::ShowSettings()
{
    FillPage();
    LayOut(); // the gas captions may need another width
}

void frmMain::FillPage()
{
    const QScopedValueRollback<bool> filling(m_gridUpdating, true);
    EnableCommands();
    const clsInstrument& d = Detector();
    const bool settings = P::ShowsSettings(m_link->status(), d);
    platform::Grid& grid = *vfgOption;
    grid.setRedraw(false);

    // Grid set-up of both states.
    grid.Clear();
    grid.setRows(P::kRows);
    grid.setCols(P::kCols);
    grid.setFixedRows(2);
    grid.setFixedCols(1);
    grid.setMergeRow(0, true);
    const QString points = modMain::GetMessage(5672);
    modMain::SetGridRow(grid, 0, 0, {QString(), QString(), points, points, points, points, QString()});
    QVariantList headers;
    for (int n = 5648; n <= 5654; ++n)
        headers << modMain::GetMessage(n);
    modMain::SetGridRow(grid, 1, 0, headers);
    grid.setCellAlignment(0, 2, 0, 5, Qt::AlignCenter);

    // The interval list always shows the value the settings hold from now on: an interval the list does
    // not offer becomes the list's "300".
    const auto selectInterval = [this](int index) {
        {
            const QSignalBlocker quiet(cmbInterval);
            cmbInterval->setCurrentIndex(index);
        }
        cmbInterval_Click();
    };

    const QColor readOnly = grid.BackColorFixed();
    if (!settings) {
        for (QLineEdit* box : txtOption)
            box->clear();
        selectInterval(5);
        lblInst[7]->clear();
        lblInst[9]->clear();
        P::KeepAutoCalValues(m_app, d);
        const clsInstrument& def = m_app.DefaultSettings;
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            grid.setTextMatrix(OptionRowOf(g), P::ColGas,
                               modGasCommon::GasCaptionOf(def.GasName(g), def.GasUnit(g), def.GasFullScale(g),
                                                          def.GasPoint(g)));
        }
        PaintGasValuesReadOnly(grid, readOnly);
    } else {
        // What the detector holds is shown as it is; the identity filter speaks only of what the user enters.
        for (size_t i = 0; i < txtOption.size(); ++i) {
            const QSignalBlocker quiet(txtOption[i]);
            txtOption[i]->setText(P::IdentityText(d, static_cast<int>(i)));
        }
        selectInterval(modGasCommon::IntervalIndex(d.Intervals()));
        if (d.CommFlags() != 0) {
            lblInst[7]->setText(QStringLiteral("%1").arg(d.RomNumber(), 5, 10, QLatin1Char('0')));
            lblInst[9]->setText(d.SUM());
        } else {
            lblInst[7]->clear();
            lblInst[9]->clear();
        }
        P::KeepAutoCalValues(m_app, d);
        for (int g = 0; g < clsInstrument::kGasCount; ++g) {
            const int row = OptionRowOf(g);
            const int decimals = d.GasPoint(g);
            const auto value = [decimals](float v) { return modGasCommon::FormatGasValue(v, decimals); };
            grid.setTextMatrix(row, P::ColGas,
                               modGasCommon::GasCaptionOf(d.GasName(g), d.GasUnit(g), d.GasFullScale(g), decimals));
            modMain::SetGridRow(grid, row, P::ColEnable,
                                {QString(), value(d.Warning(g)), value(d.Alarm(g)), value(d.Stel(g)), value(d.Twa(g)),
                                 value(d.AutoCalib(g))});
            grid.setCellChecked(row, P::ColEnable,
                                d.GasEnabled(g) ? platform::GridCheck::Checked : platform::GridCheck::Unchecked);
            if (!m_controller->MaySwitchGasOff(g))
                grid.setCellBackColor(row, P::ColEnable, readOnly);
        }
        // Oxygen and the combustible gas have no STEL or TWA.
        for (const int g : {0, 1}) {
            grid.setCellBackColor(OptionRowOf(g), P::ColStel, readOnly);
            grid.setCellBackColor(OptionRowOf(g), P::ColTwa, readOnly);
        }
        MarkOptionErrors();
        // A page that stands for no detector: nothing on it is the user's to change.
        if (m_controller->PageStandsForNone())
            PaintGasValuesReadOnly(grid, readOnly);
    }
    grid.setCellAlignment(1, P::ColEnable, P::kRows - 1, P::kCols - 1, Qt::AlignCenter);
    // Rows as low as the text allows, so that the four gases fit the smallest window.
    const int rowTwips = platform::PixelsToTwipsY(grid.fontMetrics().height() + 5);
    for (int row = 0; row < P::kRows; ++row)
        grid.setRowHeight(row, rowTwips);
    // The boxes show the settings now; nothing in them is the user's until the user changes it.
    m_idEdited.fill(false);
    grid.setRedraw(true);
}

void frmMain::MarkOptionErrors()
{
    const clsInstrument& d = Detector();
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const int row = OptionRowOf(g);
        const QColor order = P::CheckAlarmOrder(d, g) ? QColor() : kErrorColour;
        vfgOption->setCellBackColor(row, P::ColWarning, order);
        vfgOption->setCellBackColor(row, P::ColAlarm, order);
        const QColor autoCal = modMain::CheckAutoCalRange(d, g, d.AutoCalib(g)) ? QColor() : kErrorColour;
        vfgOption->setCellBackColor(row, P::ColAutoCal, autoCal);
    }
}

void frmMain::OnBeforeEdit(int row, int col, bool& cancel)
{
    if (m_gridUpdating) {
        cancel = true;
        return;
    }
    const QScopedValueRollback<bool> moving(m_gridUpdating, true);
    vfgOption->setRow(row);
    vfgOption->setCol(col);
    cancel = vfgOption->CellBackColor(row, col) == vfgOption->BackColorFixed() || row < P::kFirstGasRow;
}

void frmMain::OnValidateEdit(int row, int col, bool& cancel)
{
    if (m_gridUpdating)
        return;
    cancel = false;
    {
        const QScopedValueRollback<bool> storing(m_gridUpdating, true);
        QString why;
        const std::optional<QString> text =
            m_controller->ApplyValueEdit(row - P::kFirstGasRow, col, vfgOption->EditText(), &why);
        if (text) {
            vfgOption->setEditText(*text);
        } else {
            cancel = true;
            vfgOption->setEditRefusal(why);
        }
    }
    // The colours follow once the cell holds its new text (AfterEdit): repainting the cell now would put
    // the old text back into the open editor.
}

void frmMain::OnAfterEdit(int row, int col)
{
    if (m_gridUpdating)
        return;
    if (col != P::ColEnable) {
        MarkOptionErrors();
        return;
    }
    const QScopedValueRollback<bool> answering(m_gridUpdating, true);
    const int g = row - P::kFirstGasRow;
    const auto setBox = [&](bool checked) {
        vfgOption->setCellChecked(row, col, checked ? platform::GridCheck::Checked : platform::GridCheck::Unchecked);
    };
    if (g >= 0 && g < clsInstrument::kGasCount) {
        if (!m_controller->MaySwitchGasOff(g)) {
            platform::MessageBoxes::Show(modMain::GetMessage(5331), modMain::GetMessage(5332),
                                         platform::MsgIcon::Information, platform::MsgButtons::Ok, this);
            setBox(true);
        } else if (vfgOption->CellChecked(row, col) == platform::GridCheck::Unchecked) {
            if (platform::MessageBoxes::Show(modMain::GetMessage(5335), modMain::GetMessage(5336),
                                             platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                             this) == platform::MsgResult::Yes) {
                std::array<bool, 4> ticked{};
                for (int h = 0; h < clsInstrument::kGasCount; ++h)
                    ticked[size_t(h)] = vfgOption->CellChecked(OptionRowOf(h), col) == platform::GridCheck::Checked;
                m_controller->SwitchGasOff(g, ticked);
                ShowSettings();
            } else {
                setBox(true);
            }
        } else {
            // The choice offers the gas this detector carries on the channel too, table or not.
            const GasTable offered =
                SettingRules::OfferedTable(m_app.GasTable, m_controller->Source().DetectorIn(m_link->ConnectionId()), g);
            if (const std::optional<int> variant = ChooseGas(g, offered))
                m_controller->SwitchGasOn(g, offered.Row(g, *variant));
            else
                setBox(false);
            ShowSettings();
        }
    }
}

std::optional<int> frmMain::ChooseGas(int channel, const GasTable& offered)
{
    if (m_gasChoice)
        return m_gasChoice(channel, offered);
    config::frmGasSel dialog(offered, ::modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font()), this);
    dialog.setGasNo(channel);
    dialog.exec();
    return dialog.ChosenAlternative();
}

} // namespace config
