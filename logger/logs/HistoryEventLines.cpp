// Cleaning and routing the answer lines of histories and events to their record members.
#include "logger/logs/HistoryEventLines.h"

#include "instrument/modGasCommon.h"
#include "logger/core/modMain.h"
#include "logger/logs/EventRecord.h"
#include "logger/logs/ReplyLine.h"
#include "logger/logs/clsHistory.h"
#include "logger/logs/clsPowerEvent.h"

#include <QDate>
#include <QTime>

namespace HistoryEventLines {

using ReplyLine::Chars;
using ReplyLine::IsNumber;
using ReplyLine::TwoDigits;

namespace {

// Minimum lengths of the event tags.
constexpr int kIdentityLength = 24;
constexpr int kSerialLength = 16;
constexpr int kGasLength = 24;
constexpr int kDateLength = 24;
constexpr int kAlarmEventLength = 25;
constexpr int kTroubleEventLength = 24;
constexpr int kPowerLength = 24;

const QString kImproperHistoryDate = QStringLiteral("<<< improper date in clsHistory.SetDatas() >>> ");

} // namespace

// Dropped characters close the gap, so column positions count on the cleaned text: "12", a
// carriage return and "CA" become "12CA", with the tag at 3-4.
QString CleanLine(const QString& line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line)
        if (c.unicode() >= 32 && c.unicode() <= 126)
            out += c;
    return out;
}

bool LogNumber(const QString& cleaned, QString& number)
{
    // left() returns what there is of a shorter line, so the size test is what rejects it. number
    // is overwritten even when the result is false.
    number = cleaned.left(2);
    return number.size() == 2 && IsNumber(number);
}

bool RouteEventLine(EventRecord& record, QChar letter, const QString& cleaned, bool checkOnly)
{
    // mid() counts from 0 where Chars counts from 1, so this is characters 3-4: "07CA..." gives
    // "CA". A line too short for a full tag passes as true, like a tag of another letter.
    const QString tag = cleaned.mid(2, 2);
    if (tag.size() != 2 || tag.at(0) != letter)
        return true;
    const QChar kind = tag.at(1);
    const int length = static_cast<int>(cleaned.size());
    const bool alarm = letter == QLatin1Char('C');
    if (kind == QLatin1Char('A')) {
        if (length < kIdentityLength)
            return false;
        // The check pass judges this tag by length alone. The two IDs take characters 5-14 and
        // 15-24, which is why 24 is the minimum.
        if (!checkOnly) {
            record.setGasBaseInfo(LogHeadKind::UserID, modMain::BlankToDashes(Chars(cleaned, 5, 10), modMain::kUserId));
            record.setGasBaseInfo(LogHeadKind::StationID,
                                  modMain::BlankToDashes(Chars(cleaned, 15, 10), modMain::kStationId));
        }
        return true;
    }
    // For this tag and the next two the length is tested first, so the record's member is never
    // called with a line that is too short.
    if (kind == QLatin1Char('B'))
        return length >= kSerialLength && record.SetDataSerialLine(cleaned, checkOnly);
    if (kind == QLatin1Char('C'))
        return length >= kGasLength && record.SetDataGasLine(cleaned, checkOnly);
    if (kind == QLatin1Char('D'))
        return length >= kDateLength && record.SetDataDateLine(cleaned, checkOnly);
    // C0 to C4, D0 to D5: one event.
    const QChar last = alarm ? QLatin1Char('4') : QLatin1Char('5');
    // The upper digit depends on the letter: C4 and D5 are events, while C5 falls through to the
    // final return and is ignored.
    if (kind >= QLatin1Char('0') && kind <= last)
        return length >= (alarm ? kAlarmEventLength : kTroubleEventLength)
               && record.SetDataEventLine(cleaned, checkOnly);
    return true;
}

bool RoutePowerLine(clsPowerEvent& record, const QString& cleaned, bool checkOnly)
{
    // A line with fewer than four characters cannot match either, so it also counts as passed over
    // rather than failed.
    if (cleaned.mid(2, 2) != QLatin1String("FD"))
        return true;
    return cleaned.size() >= kPowerLength && record.SetDataF0(cleaned, checkOnly);
}

bool HistoryLine(clsHistory& record, qint16 gasNo, const QString& line, bool checkOnly)
{
    // Tested before anything else, so a line for a slot out of range neither sets Error nor
    // reaches the serial log.
    if (gasNo < 0 || gasNo >= clsHistory::kSlots)
        return false;
    int yy = 0, mm = 0, dd = 0, h = 0, n = 0, s = 0;
    OleDate date;
    // The year is always 20yy. "240229" is accepted as 29 February 2024, while "230229" fails
    // isValid because 2023 has no such day.
    const bool dateOk = TwoDigits(Chars(line, 3, 2), yy) && TwoDigits(Chars(line, 5, 2), mm)
                        && TwoDigits(Chars(line, 7, 2), dd) && QDate::isValid(2000 + yy, mm, dd);
    bool timeOk = false;
    // The time is read only behind a valid date, so an improper date leaves timeOk false as well.
    if (dateOk) {
        date = OleDate::fromParts(2000 + yy, mm, dd);
        timeOk = TwoDigits(Chars(line, 9, 2), h) && TwoDigits(Chars(line, 11, 2), n) && TwoDigits(Chars(line, 13, 2), s)
                 && QTime::isValid(h, n, s);
        // An improper time leaves the day at midnight.
        if (timeOk)
            date = OleDate::fromParts(2000 + yy, mm, dd, h, n, s);
    }
    const bool improper = !dateOk || !timeOk;
    if (improper)
        record.setError(true);
    if (checkOnly)
        return true;
    const QString before = Chars(line, 15, 5);
    const QString after = Chars(line, 20, 5);
    const int decimals = modGasCommon::CountDecimals(IsNumber(before) ? before : after);
    // A valid date with an improper time is both stored, at midnight, and logged below; an
    // improper date is only logged.
    if (dateOk)
        record.AddHistory(gasNo, date, modGasCommon::TextToValue(before), modGasCommon::TextToValue(after),
                          Chars(line, 25, 10).trimmed(), decimals);
    if (improper)
        record.SetSerialLog(kImproperHistoryDate + line);
    return true;
}

} // namespace HistoryEventLines
