// Instruments page: the current (or a stored) detector's identity, latest calibration, latest bump test
// and alarm points.
#include "logger/mainwindow/InstrumentsPage.h"

#include "common/AppContext.h"
#include "instrument/NoValue.h"
#include "instrument/clsInstrument.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/pagekit/PageHost.h"
#include "logger/pagekit/PagePlacing.h"
#include "logger/pagelogic/LoggerDetector.h"
#include "platform/widgets/FormControls.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/Twips.h"

#include <QLineEdit>

using namespace platform::FormControls;

namespace {

const QColor kRedBack(255, 0, 0);
const QColor kOrangeBack(255, 128, 0);

QString Value(float value, const clsInstrument& instrument, int gas)
{
    return modGasCommon::FormatGasValue(value, instrument.GasPoint(gas));
}

// Empties the table and gives it its shape: a title over every column but the first, the headings
// under it, and four gas rows.
void SetUpTable(platform::Grid& grid, const QString& title, const QList<int>& headings, bool unmergeOtherRows)
{
    grid.Clear();
    grid.setCols(int(headings.size()));
    grid.setRows(6);
    grid.setFixedRows(2);
    grid.setFixedCols(0);
    grid.setMergeCells(platform::Grid::Merge::Free);
    grid.setMergeRow(0, true);
    if (unmergeOtherRows) {
        for (int r = 1; r < 6; ++r)
            grid.setMergeRow(r, false);
    }
    platform::FillGridRow(grid, 0, 0, true, {QString(), title});
    QVariantList texts;
    for (int number : headings)
        texts << modMain::GetMessage(number);
    platform::FillGridRow(grid, 1, 0, false, texts);
}

} // namespace

InstrumentsPage::InstrumentsPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session,
                                 const LoggerDetector& detector)
    : m_page(page), m_detector(detector), m_host(host), m_app(app), m_session(session)
{
    // A read, a failed one, an Update or a power-off changed the connected detector: the page shows it.
    connect(&detector, &LoggerDetector::Changed, this, &InstrumentsPage::ShowDetector);
    fraInst = MakeFrame(page, "fraInst");
    Place(fraInst, 120, 240, 2715, 3615);
    fraInstCeneter = MakePanel(fraInst, "fraInstCeneter");
    Place(fraInstCeneter, (2715 - 2415) / 2, (3615 - 3015) / 2, 2415, 3015);
    // Caption above value, five times: serial number, station ID, user ID, ROM number, SUM.
    const int captions[5] = {0, 1, 2, 6, 8};
    const int values[5] = {3, 4, 5, 7, 9};
    for (int k = 0; k < 5; ++k) {
        QLabel* caption = MakeLabel(fraInstCeneter, Indexed("lblInst", captions[k]).constData());
        caption->setWordWrap(true);
        Place(caption, 0, 60 + 600 * k, 2415, 225);
        lblInst[size_t(captions[k])] = caption;
        QLabel* value = MakeValueBox(fraInstCeneter, Indexed("lblInst", values[k]).constData());
        Place(value, 0, 300 + 600 * k, 2415, 255);
        lblInst[size_t(values[k])] = value;
    }

    // The three tables show; nothing in them is edited.
    vfgInst = new platform::Grid(page);
    vfgInst->setObjectName(QStringLiteral("vfgInst"));
    Place(vfgInst, 3000, 420, 4935, 1455);
    vfgBump = new platform::Grid(page);
    vfgBump->setObjectName(QStringLiteral("vfgBump"));
    Place(vfgBump, 3000, 1920, 4935, 855);
    vfgInstSensor = new platform::Grid(page);
    vfgInstSensor->setObjectName(QStringLiteral("vfgInstSensor"));
    // Its last column is given a least width only; it takes the rest of the row.
    vfgInstSensor->setExtendLastCol(true);
    // A heading of several words takes two lines where the texts cannot stand side by side on one.
    for (platform::Grid* grid : {vfgInst, vfgBump, vfgInstSensor})
        grid->setWrapHeadings(true);
    Place(vfgInstSensor, 120, 2880, 6972, 2292);
}

void InstrumentsPage::Layout()
{
    MainLayout::InstrumentsInput in;
    in.Page = SizeOf(m_page);
    in.IdentityPanel = SizeOf(fraInstCeneter);
    in.BumpSupported = m_detector.Current().BumpSupported();
    in.Language = modMain::GetMessage(101);
    in.CalibrationColumns = vfgInst->Cols();
    in.BumpWidthNow = SizeOf(vfgBump).width();
    in.SensorColumns = vfgInstSensor->Cols();
    in.CalibrationNeeds = platform::PixelsToTwipsY(vfgInst->HeightNeeded());
    in.BumpNeeds = platform::PixelsToTwipsY(vfgBump->HeightNeeded());
    const MainLayout::InstrumentsLayout l = MainLayout::LayOutInstrumentsPage(in);

    Place(fraInst, l.Status);
    Place(fraInstCeneter, l.IdentityPanel);
    Place(vfgInst, l.Calibration);
    if (l.BumpVisible)
        Place(vfgBump, l.Bump);
    vfgBump->setVisible(l.BumpVisible);
    PagePlacing::SetWidths(vfgInst, l.CalibrationWidths);
    PagePlacing::SetWidths(vfgBump, l.BumpWidths);
    Place(vfgInstSensor, l.Sensor);
    PagePlacing::SetWidths(vfgInstSensor, l.SensorWidths);
    // Gas names with their range are long: a column that would cut one borrows from the others. With the
    // bump table beside it each table has half the height: its rows are lowered to show all four gases.
    for (platform::Grid* grid : {vfgInst, vfgBump, vfgInstSensor})
        grid->FitToView();
}

void InstrumentsPage::ApplyDueRule(platform::Grid& grid, int row, int column, OleDate date, int limitDays)
{
    const OleDate now = m_host.Now();
    const qint16 daysLeft = modMain::DueDaysLeft(date, limitDays, now);
    switch (modMain::GetDueState(date, limitDays, m_app.LimitDays, now)) {
    case modMain::DueSoon:
        grid.setTextMatrix(row, column, modMain::GetMessage(5638, {daysLeft}));
        grid.setCellBackColor(row, column, kOrangeBack);
        break;
    case modMain::DueOverdue:
        grid.setTextMatrix(row, column, modMain::GetMessage(5637));
        grid.setCellBackColor(row, column, kRedBack);
        break;
    default:
        grid.setTextMatrix(row, column, QString::number(daysLeft));
        grid.setCellBackColor(row, column, QColor());
        break;
    }
}

bool InstrumentsPage::SpanFailed(const clsInstrument& instrument, int gas, const SpanRun& span) const
{
    if (!span.Running || !span.Selected[size_t(gas)])
        return false;
    // A calibration within the last two hours (and not in the future) is the one just made.
    const double now = m_host.Now().value();
    const double date = instrument.CalibDate(gas).value();
    return !(date > now - 2.0 / 24.0 && date <= now);
}

void InstrumentsPage::ShowDetector()
{
    ShowInstrumentInfo(m_detector.Current(), m_detector.DetectorRead() ? Mode::Connected : Mode::NotConnected,
                       SpanRun{});
}

void InstrumentsPage::ShowStored(const clsInstrument& stored)
{
    ShowInstrumentInfo(stored, Mode::SampleData, SpanRun{});
}

void InstrumentsPage::ShowInstrumentInfo(const clsInstrument& instrument, Mode mode, const SpanRun& span)
{
    using InstrumentMode = Mode;
    const bool shown = !m_page->isHidden();
    m_page->hide();
    m_mode = mode;

    const int caption = mode == InstrumentMode::NotConnected ? 5057 : mode == InstrumentMode::SampleData ? 5058 : 5059;
    m_page->setTitle(modMain::GetMessage(caption));
    for (int k : {6, 7, 8, 9})
        lblInst[size_t(k)]->hide();
    if (mode == InstrumentMode::NotConnected) {
        for (int k : {3, 4, 5, 7, 9})
            lblInst[size_t(k)]->clear();
    } else {
        lblInst[3]->setText(instrument.SerialNo());
        lblInst[4]->setText(instrument.StationID());
        lblInst[5]->setText(instrument.UserID());
        lblInst[7]->setText(QStringLiteral("%1").arg(instrument.RomNumber(), 5, 10, QLatin1Char('0')));
        lblInst[9]->setText(instrument.SUM());
    }

    const bool sample = mode == InstrumentMode::SampleData;
    SetUpTable(*vfgInst, modMain::GetMessage(5626),
               sample ? QList<int>{5631, 5632, 5633, 5634, 5635} : QList<int>{5631, 5632, 5633, 5634, 5635, 5636},
               true);
    SetUpTable(*vfgBump, modMain::GetMessage(5684), {5631, 5685, 5682, 5681, 5686}, true);
    SetUpTable(*vfgInstSensor, modMain::GetMessage(5672), {5640, 5642, 5643, 5644, 5645}, false);

    const clsInstrument& defaults = m_app.DefaultSettings;
    for (int g = 0; g < clsInstrument::kGasCount; ++g) {
        const int row = g + 2;
        if (mode == InstrumentMode::NotConnected) {
            const QString name = modGasCommon::GasCaptionOf(defaults.GasName(g), defaults.GasUnit(g),
                                                            defaults.GasFullScale(g), defaults.GasPoint(g));
            const QString& none = kNoValueShownText;
            platform::FillGridRow(*vfgInst, row, 0, false, {name, QString(), none, none, none, QString()});
            platform::FillGridRow(*vfgBump, row, 0, false, {name, QString(), none, none, QString()});
            platform::FillGridRow(*vfgInstSensor, row, 0, true, {name, none});
            continue;
        }
        const QString name = modGasCommon::GasCaption(instrument, g, true);
        const QString calibDate = modMain::FormatLogDate(instrument.CalibDate(g));
        const QString bumpDate = modMain::FormatLogDate(instrument.BumpDates(g));
        platform::FillGridRow(*vfgInstSensor, row, 0, false,
                    {name, Value(instrument.Warning(g), instrument, g), Value(instrument.Alarm(g), instrument, g),
                     Value(instrument.Stel(g), instrument, g), Value(instrument.Twa(g), instrument, g)});
        if (sample) {
            platform::FillGridRow(*vfgInst, row, 0, false,
                        {name, calibDate, Value(instrument.CalibBefore(g), instrument, g),
                         Value(instrument.CalibAfter(g), instrument, g), Value(instrument.AutoCalib(g), instrument, g)});
            platform::FillGridRow(*vfgBump, row, 0, false,
                        {name, bumpDate, Value(instrument.BumpResult(g), instrument, g),
                         Value(instrument.BumpConcentration(g), instrument, g)});
            continue;
        }
        if (!instrument.GasEnabled(g)) {
            platform::FillGridRow(*vfgInst, row, 0, true, {name, kNoValueShownText});
            platform::FillGridRow(*vfgBump, row, 0, true, {name, kNoValueShownText});
            continue;
        }
        if (SpanFailed(instrument, g, span)) {
            for (int c = 1; c < vfgInst->Cols(); ++c)
                vfgInst->setCellBackColor(row, c, kRedBack);
            platform::FillGridRow(*vfgInst, row, 0, false,
                        {name, calibDate, Value(span.FailBefore[size_t(g)], instrument, g), QStringLiteral("FAIL"),
                         Value(instrument.AutoCalib(g), instrument, g)});
        } else {
            platform::FillGridRow(*vfgInst, row, 0, false,
                        {name, calibDate, Value(instrument.CalibBefore(g), instrument, g),
                         Value(instrument.CalibAfter(g), instrument, g), Value(instrument.AutoCalib(g), instrument, g)});
        }
        if (!calibDate.isEmpty())
            ApplyDueRule(*vfgInst, row, 5, instrument.CalibDate(g), instrument.CalLimit());
        platform::FillGridRow(*vfgBump, row, 0, false,
                    {name, bumpDate, Value(instrument.BumpResult(g), instrument, g),
                     Value(instrument.BumpConcentration(g), instrument, g)});
        if (!bumpDate.isEmpty())
            ApplyDueRule(*vfgBump, row, 4, instrument.BumpDates(g), instrument.BumpLimit());
    }

    // Headings and values centred; the gas captions and dates keep the table's own alignment.
    for (platform::Grid* grid : {vfgInst, vfgBump}) {
        grid->setCellAlignment(0, 0, 1, grid->Cols() - 1, Qt::AlignCenter);
        grid->setCellAlignment(2, 2, 5, grid->Cols() - 1, Qt::AlignCenter);
    }
    vfgInstSensor->setCellAlignment(0, 1, 0, 1, Qt::AlignCenter);
    vfgInstSensor->setCellAlignment(1, 0, 1, 0, Qt::AlignCenter);
    vfgInstSensor->setCellAlignment(1, 1, 5, vfgInstSensor->Cols() - 1, Qt::AlignCenter);

    m_page->setVisible(shown);
}
