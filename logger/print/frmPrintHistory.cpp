// Calibration and bump-test history reports: the detector's identity, then each entry's readings per gas,
// newest first, an entry never split over two pages.
#include "logger/print/frmPrint.h"
#include "instrument/NoValue.h"
#include "messages/Messages.h"

#include "common/AppContext.h"
#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/core/modMain.h"
#include "logger/logs/clsHistory.h"
#include "logger/print/PrintTarget.h"
#include "platform/Db.h"

#include <array>

namespace {

// Prints the stored calibrations or bump tests of one log, with one column for each gas. The log's
// header is checked first, then clsHistory loads the entries and supplies captions, decimals and
// readings. Two lambdas turn the values into cell texts, and PrintRow places them by the edges and
// alignment codes held in the form.
constexpr float kHistoryEdges[] = {0.0f, 0.05f, 0.25f, 0.40f, 0.55f, 0.70f, 0.85f};
// A caption equal to this text marks a position without a gas, whose cells show the no-value text
// whatever is stored. The match is exact, so the text must agree with what GasCaption returns.
const QString kNoGasCaption = QStringLiteral("----(---)");

} // namespace

void frmPrint::PrintHistoryReport(PrintTarget& target)
{
    // The record reads a missing header as an empty history; the user is told instead.
    {
        platform::Db db(m_ctx.DatabasePath);
        if (!db.isOpen())
            throw PrintFailure{db.lastError()};
        bool ok = false;
        const QVariant rows =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM Log_Head WHERE SeqNo = ?"), {SeqNo()}, &ok);
        // Keeps a failed query apart from a count of 0, which means that the log is missing.
        if (!ok)
            throw PrintFailure{db.lastError()};
        if (rows.toLongLong() == 0)
            throw PrintFailure{::modMain::GetMessage(30365, {SeqNo()}), frmPrint::kDataNotFoundText};
    }
    clsHistory history(m_ctx);
    history.setSeqNo(SeqNo());
    if (!history.ReLoad())
        throw PrintFailure{history.LastError()};

    // Any other kind that gets here is printed as a calibration.
    const bool bump = DataType() == PrintKind::BumpTest;
    std::array<QString, frmPrint::kGases> captions;
    std::array<int, frmPrint::kGases> decimals{};
    for (int g = 0; g < frmPrint::kGases; ++g) {
        captions[g] = modGasCommon::GasCaption(history, g, true, nullptr);
        decimals[g] = history.GasListInfo(g, GasListKind::Point).toInt();
    }
    const auto reading = [&](int g, float value) {
        return captions[g] == kNoGasCaption ? kNoValueShownText : modGasCommon::FormatGasValue(value, decimals[g]);
    };
    const auto judgement = [&](int g, float judge) {
        if (captions[g] == kNoGasCaption)
            return kNoValueShownText;
        // 2 is a pass and 1 a fail; any other value shows as no value.
        return judge == 2 ? QStringLiteral("PASS") : judge == 1 ? QStringLiteral("FAIL") : kNoValueShownText;
    };

    const float width = static_cast<float>(target.ScaleWidth());
    for (int i = 0; i < 7; ++i)
        setColumnLeft(i, kHistoryEdges[i] * width);
    // Right edge of the last gas column, needed to centre its caption. At a width of 10000, the
    // first gas takes 4000 to 5500 and the fourth 8500 to 10000.
    setColumnLeft(7, width);
    setColumnAligns(0);
    target.setForeColor(0);
    target.setCurrentY(target.ScaleHeight() / 20);

    PrintRow(target, {modMain::GetMessage(5604), QString(), modMain::GetMessage(5605)});
    Rule(target, 1);
    PrintRow(target, {QString()});
    PrintRow(target, {modMain::GetMessage(5608), QString(), history.GasBaseInfo(LogHeadKind::SerialNo).toString()});
    PrintRow(target, {modMain::GetMessage(5609), QString(), history.GasBaseInfo(LogHeadKind::StationID).toString()});
    PrintRow(target, {modMain::GetMessage(5610), QString(), history.GasBaseInfo(LogHeadKind::UserID).toString()});
    PrintRow(target, {modMain::GetMessage(5668), QString(),
                      modMain::GeneralDateText(history.GasBaseInfo(LogHeadKind::Dates).toDateTime())});
    PrintRow(target, {QString()});
    PrintRow(target, {QString()});

    QStringList header{modMain::GetMessage(5620), modMain::GetMessage(5621), QString()};
    for (const QString& caption : captions)
        header << caption;
    setColumnAligns(1);
    PrintRow(target, header);
    // Only date and label go back to left; the number and the readings stay centred under their
    // heads.
    setColumnAligns(0, 1, 2);
    Rule(target, 1);
    PrintRow(target, {QString()});

    const QStringList labels = HistoryRowLabels(bump ? HistoryKind::BumpTest : HistoryKind::Calibration);
    const int entries = history.DataCount();
    for (int i = 0; i < entries; ++i) {
        QStringList before{QString::number(i + 1), modMain::GeneralDateText(history.Dates(i).toDateTime()), labels[0]};
        QStringList after{QString(), QString(), labels[1]};
        // value(2) gives an empty text when the list has no third label, where an index would be
        // out of range.
        QStringList judge{QString(), QString(), labels.value(2)};
        for (int g = 0; g < frmPrint::kGases; ++g) {
            before << reading(g, history.Before(g, i));
            after << reading(g, history.After(g, i));
            judge << judgement(g, history.Judge(g, i));
        }
        PrintRow(target, before);
        PrintRow(target, after);
        // The judgement row is built for both kinds but belongs on paper for bump tests only.
        if (bump)
            PrintRow(target, judge);
        // An entry's rows stay together: the page test comes after the whole entry.
        if (BreakPage(target, i == entries - 1)) {
            // The date column is centred for its head and set back to left below for the next
            // entries.
            setColumnAlign(1, 1);
            PrintRow(target, header);
            Rule(target, 1);
            setColumnAlign(1, 0);
        }
    }
    Rule(target, 4);
    // Rule leaves its pen width set on the target, so the thick closing line would carry over to
    // later drawing.
    target.setDrawWidth(1);
}
