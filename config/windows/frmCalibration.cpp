// The calibration window of the configuration program.
#include "config/windows/frmCalibration.h"

#include "common/forms/frmHelpers.h"
#include "config/core/ConfigContext.h"
#include "config/core/ConfigController.h"
#include "config/core/ConfigSession.h"
#include "config/core/modMain.h"
#include "config/windows/frmUploadCalib.h"
#include "instrument/NoValue.h"
#include "instrument/modGasCommon.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace config {

namespace {

namespace R = CalibrationRules;

// Lets the user pick gases in a grid, runs zero or span through the controller and reports the
// verdicts. After the window is first shown, Activate reads the detector's settings into
// m_instrument and derives m_available, which decides what the grid shows and what may be edited.
// The checks feed m_selection, which Calibrate passes to a span. Live readings arrive separately
// through ReadingsChanged and touch only their own column. The window closes through the third
// button, which sets m_returning.
constexpr int kColGas = 0;
constexpr int kColSelect = 1;
constexpr int kColAutoCal = 2;
constexpr int kColReading = 3;
const QColor kGrey(192, 192, 192);
const QColor kAutoCalBack(192, 255, 255);

// Row 0 holds the headers, so gas 0 is in row 1 and gas 3 in row 4. The edit handlers reverse this
// with row - 1.
int CalibrationRowOf(int gas) { return gas + 1; }

void PlaceTwipsRect(QWidget* w, const QRectF& r)
{
    w->setGeometry(platform::TwipsToPixelsX(static_cast<int>(r.left())), platform::TwipsToPixelsY(static_cast<int>(r.top())),
                   platform::TwipsToPixelsX(static_cast<int>(r.width())),
                   platform::TwipsToPixelsY(static_cast<int>(r.height())));
}

} // namespace

frmCalibration::frmCalibration(ConfigContext& app, ConfigSession& session, ConfigController& controller,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_app(app)
    , m_session(session)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("frmCalibration"));
    setModal(true);
    setFixedSize(platform::TwipsToPixelsX(kWidthTwips), platform::TwipsToPixelsY(kHeightTwips));
    fraCalibration = new QGroupBox(this);
    fraCalibration->setObjectName(QStringLiteral("fraCalibration"));
    vfgCal = new platform::Grid(fraCalibration);
    vfgCal->setObjectName(QStringLiteral("vfgCal"));
    vfgCal->setEditable(platform::Grid::EditMode::KeyboardMouse);
    for (size_t i = 0; i < cmdCal.size(); ++i) {
        cmdCal[i] = new QPushButton(fraCalibration);
        cmdCal[i]->setObjectName(QStringLiteral("cmdCal(%1)").arg(i));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // start a calibration.
        cmdCal[i]->setAutoDefault(false);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        connect(cmdCal[i], &QPushButton::clicked, this, [this, i] { cmdCal_Click(static_cast<int>(i)); });
    }
    connect(vfgCal, &platform::Grid::BeforeEdit, this, &frmCalibration::OnBeforeEdit);
    connect(vfgCal, &platform::Grid::AfterEdit, this, &frmCalibration::OnAfterEdit);

    // Load.
    setWindowTitle(modMain::GetMessage(9201));
    ::modMain::ApplyDisplayFont(this, ::modMain::DisplayFontOf(app.DisplayFont, QApplication::font()));
    LoadCaptions();
    // A first fill, before anything has been read from the detector; Activate fills the grid again
    // after the reads.
    FillGrid();
    LayOut();
    connect(&m_session, &ConfigSession::ReadingsChanged, this, &frmCalibration::Refresh_InstMoment);
    m_firstActivation = true;
}

void frmCalibration::LoadCaptions()
{
    fraCalibration->setTitle(modMain::GetMessage(5216));
    cmdCal[0]->setText(modMain::GetMessage(5218));
    cmdCal[1]->setText(modMain::GetMessage(5219));
    cmdCal[2]->setText(modMain::GetMessage(5220));
}

void frmCalibration::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The reads wait for the detector: they run once the window stands on the screen.
    if (m_firstActivation)
        QTimer::singleShot(0, this, &frmCalibration::Activate);
}

void frmCalibration::Activate()
{
    // More than one show event may queue this call before the first one runs; only the first gets
    // past here.
    if (!m_firstActivation)
        return;
    // Cleared before the reads, so a second queued call returns at once even if events are handled
    // while they wait.
    m_firstActivation = false;
    // Either read failing leaves the gases empty or their concentrations unset: no gas is available.
    m_controller.ReadCalibrationGases(m_instrument);
    m_available = R::Availability(m_instrument);
    // FillGrid draws the checks from m_available, not from m_selection. The two must therefore be
    // equal when it runs, or the grid would show a choice that a span does not use.
    m_selection = m_available;
    FillGrid();
}

void frmCalibration::FillGrid()
{
    platform::Grid& g = *vfgCal;
    // While this is true the edit handlers ignore the grid's signals, so filling cannot alter the
    // selection. The old value comes back on leaving the method, by whatever path.
    const QScopedValueRollback<bool> filling(m_gridUpdating, true);
    g.setRedraw(false);
    g.Clear();
    // One header row plus one per gas: CalibrationRowOf puts the last gas in row kGasCount, so the
    // row count must exceed kGasCount.
    g.setRows(5);
    g.setCols(4);
    g.setFixedRows(1);
    g.setFixedCols(1);

    // Without settings of a detector, the captions of a blank one.
    const bool blank = !m_controller.PageShowsSettings();
    const clsInstrument& source = blank ? m_app.DefaultSettings : m_instrument;
    for (int gas = 0; gas < clsInstrument::kGasCount; ++gas) {
        const int row = CalibrationRowOf(gas);
        g.setTextMatrix(row, kColGas,
                        modGasCommon::GasCaptionOf(source.GasName(gas), source.GasUnit(gas), source.GasFullScale(gas),
                                                   source.GasPoint(gas)));
        if (m_available[size_t(gas)]) {
            g.setCellChecked(row, kColSelect, platform::GridCheck::Checked);
            if (blank)
                g.setCellBackColor(row, kColSelect, QColor());
        } else {
            g.setCellChecked(row, kColSelect, platform::GridCheck::Unchecked);
            g.setCellBackColor(row, kColSelect, kGrey);
        }
        g.setCellAlignment(row, kColSelect, row, kColSelect, Qt::AlignCenter);
    }
    const QStringList headers = modMain::GetMessage(5666).split(QLatin1Char('|'));
    // value() gives an empty string for a missing part, so a message with fewer than four parts
    // leaves headers blank instead of reading past the list.
    for (int col = 0; col < 4; ++col)
        g.setTextMatrix(0, col, headers.value(col));
    for (int gas = 0; gas < clsInstrument::kGasCount; ++gas) {
        const int row = CalibrationRowOf(gas);
        // Taken from m_instrument even when the captions come from the default settings; a gas
        // that is not available shows the no-value text instead of a number.
        g.setTextMatrix(row, kColAutoCal,
                        m_available[size_t(gas)]
                            ? modGasCommon::FormatGasValue(m_instrument.AutoCalib(gas), m_instrument.GasPoint(gas))
                            : kNoValueShownText);
        g.setCellBackColor(row, kColAutoCal, kAutoCalBack);
    }
    SetColumnWidths();
    g.setExtendLastCol(true);
    g.setRedraw(true);
    // The reading column shows at once what is known, not an empty column until the next reading.
    Refresh_InstMoment();
}

// Runs on every ReadingsChanged and at the end of FillGrid. An unavailable gas is given kNoValue
// even if the session holds a reading for it, and the decimals follow the gas's own point setting.
void frmCalibration::Refresh_InstMoment()
{
    platform::Grid& g = *vfgCal;
    for (int gas = 0; gas < clsInstrument::kGasCount; ++gas) {
        const float value = m_available[size_t(gas)] ? m_session.LiveGasValues()[size_t(gas)] : kNoValue;
        g.setTextMatrix(CalibrationRowOf(gas), kColReading,
                        modGasCommon::FormatGasValue(value, m_instrument.GasPoint(gas)));
    }
    g.Refresh();
}

void frmCalibration::LayOut()
{
    int width = 0;
    int height = 0;
    ::modMain::GetClientSizeTwips(this, width, height);
    const R::Layout l = R::LayOut(width, height);
    PlaceTwipsRect(fraCalibration, l.Frame);
    PlaceTwipsRect(vfgCal, l.Grid);
    for (size_t i = 0; i < cmdCal.size(); ++i)
        PlaceTwipsRect(cmdCal[i], l.Buttons[i]);
    // The widths are fractions of the grid's width, so those set by the earlier fill are out of
    // date once the grid has been resized.
    SetColumnWidths();
}

void frmCalibration::SetColumnWidths()
{
    // Fractions of the grid's width, fractions of a twip dropped; the reading column takes the rest.
    const int width = vfgCal->WidthTwips();
    // For a grid 5005 twips wide the three columns get 1501, 500 and 1501, which leaves 1503 for
    // the reading.
    vfgCal->setColWidth(kColGas, static_cast<int>(width * 0.3));
    vfgCal->setColWidth(kColSelect, static_cast<int>(width * 0.1));
    vfgCal->setColWidth(kColAutoCal, static_cast<int>(width * 0.3));
}

void frmCalibration::OnBeforeEdit(int row, int col, bool& cancel)
{
    if (m_gridUpdating)
        return;
    const int gas = row - 1;
    // The range checks stand before the lookup so that the header row, which gives gas -1, never
    // indexes m_available. cancel is only ever raised here; otherwise the grid's own value stands.
    if (col == kColAutoCal || col == kColReading || gas < 0 || gas >= clsInstrument::kGasCount ||
        !m_available[size_t(gas)])
        cancel = true;
}

void frmCalibration::OnAfterEdit(int row, int col)
{
    if (m_gridUpdating || col != kColSelect)
        return;
    const int gas = row - 1;
    if (gas < 0 || gas >= clsInstrument::kGasCount)
        return;
    if (m_available[size_t(gas)]) {
        // Reads all the checks back, not just the edited one, so the selection matches the grid as
        // a whole.
        for (int g = 0; g < clsInstrument::kGasCount; ++g)
            m_selection[size_t(g)] =
                vfgCal->CellChecked(CalibrationRowOf(g), kColSelect) == platform::GridCheck::Checked;
        vfgCal->setRow(4);
    } else {
        // An edit that still reaches an unavailable gas is undone: the check, the grey and the
        // selection return to their unavailable state.
        vfgCal->setCellChecked(row, kColSelect, platform::GridCheck::Unchecked);
        vfgCal->setCellBackColor(row, kColSelect, kGrey);
        m_selection[size_t(gas)] = false;
        vfgCal->setRow(row);
    }
    vfgCal->setCol(kColSelect);
}

void frmCalibration::cmdCal_Click(int index)
{
    switch (index) {
    case 0:
        Calibrate(false);
        break;
    case 1: {
        vfgCal->setRow(4);
        vfgCal->setCol(kColSelect);
        const auto& s = m_selection;
        // Only span needs this test, since Zero takes no selection. An empty choice ends here,
        // before the progress window opens.
        if (std::none_of(s.begin(), s.end(), [](bool on) { return on; })) {
            platform::MessageBoxes::Show(modMain::GetMessage(5345), modMain::GetMessage(5346),
                                         platform::MsgIcon::Critical, platform::MsgButtons::Ok, this);
            return;
        }
        Calibrate(true);
        break;
    }
    case 2:
        // The controller stops the live readings once the window has closed.
        m_returning = true;
        // m_returning is already set at this point, so closeEvent lets a close through.
        accept();
        break;
    default:
        break;
    }
}

void frmCalibration::Calibrate(bool span)
{
    // Declared outside the block so that it outlives the progress window, which is destroyed
    // before any message box opens.
    ConfigController::CalibrationResult result;
    {
        frmUploadCalib progress(modMain::GetMessage(span ? 6003 : 6002),
                                ::modMain::DisplayFontOf(m_app.DisplayFont, QApplication::font()), this);
        // show() returns at once, unlike exec(), so the calibration below runs in this method
        // while the window stands.
        progress.show();
        result = span ? m_controller.Span(m_selection) : m_controller.Zero();
        progress.Finish();
    }
    // The gases selected for span are listed, after Zero too; a calibration not done has no verdict per gas,
    // only its reason.
    m_resultReady = result.Done;
    m_resultText = R::ResultText(m_instrument, m_selection, result.Passed, m_available, m_session.LiveGasValues());
    // Three outcomes: a finished calibration shows its verdicts through ShowResult, an unfinished
    // one with a reason shows that reason, and one without a reason shows nothing.
    if (!result.Done && !result.Stop.isEmpty())
        platform::MessageBoxes::Show(result.Stop, modMain::GetMessage(5355), platform::MsgIcon::Critical,
                                     platform::MsgButtons::Ok, this);
    ShowResult();
}

// Depends on Calibrate having set both the flag and the text; a calibration that was not done
// leaves the flag false, and no result box appears.
void frmCalibration::ShowResult()
{
    if (!m_resultReady)
        return;
    platform::MessageBoxes::Show(m_resultText, modMain::GetMessage(5355), platform::MsgIcon::Information,
                                 platform::MsgButtons::Ok, this);
}

void frmCalibration::closeEvent(QCloseEvent* event)
{
    // Only Return closes the window: the live-reading poll must be stopped first.
    if (!m_returning) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmCalibration::keyPressEvent(QKeyEvent* event)
{
    // Escape is no way out either.
    if (event->key() == Qt::Key_Escape) {
        // Passed on, the key would make QDialog call reject() and end the dialog without
        // m_returning being set.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace config
