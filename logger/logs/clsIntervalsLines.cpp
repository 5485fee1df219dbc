// Routing of the interval-trend reply lines ("DR,R") to the record of their log number.
#include "logger/logs/clsIntervals.h"

#include "logger/core/modMain.h"
#include "logger/logs/ReplyLine.h"

using ReplyLine::Chars;

namespace {

constexpr int kLeastLength = 24;        // AA, AC, AD and AE to AI
constexpr int kLeastSerialLength = 16;  // AB
constexpr int kIntervalSamplingAt = 23; // the sampling digit of an AB line

bool isOneOf(const QString& tag, std::initializer_list<const char*> tags)
{
    for (const char* t : tags)
        if (tag == QLatin1String(t))
            return true;
    return false;
}

} // namespace

bool clsIntervals::SetDatas(const QString& line, bool& checkOnly)
{
    const QString clean = ReplyLine::CleanLine(line);
    QString logNo = m_PreviousLogNo;
    QString tag = m_PreviousTag;
    QString text = clean;
    bool continuation = true;
    if (clean.startsWith(QLatin1Char('/'))) {
        continuation = false;
        text = clean.mid(1);
        if (text.size() >= 3 && text.at(2) == QLatin1Char('A')) {
            logNo = text.left(2);
            tag = text.mid(2, 2);
        } else {
            // A head line without a log number of its own goes on the latest line's log and tag.
            text = m_PreviousLogNo + m_PreviousTag + text;
        }
    }
    clsInterval* log = ItemOrAdd(LogKey(logNo));
    bool result = true;
    if (tag == QLatin1String("AD")) {
        result = text.size() >= kLeastLength && log->SetDataAD(text, checkOnly);
    } else if (isOneOf(tag, {"AE", "AF", "AG", "AH", "AI"})) {
        result = text.size() >= kLeastLength && log->SetDataAE(text, checkOnly);
    } else if (isOneOf(tag, {"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"})) {
        result = log->SetDataA0(text, checkOnly, continuation);
    } else if (tag == QLatin1String("AC")) {
        result = text.size() >= kLeastLength && log->SetDataAC(text, checkOnly);
    } else if (tag == QLatin1String("AB")) {
        result = text.size() >= kLeastSerialLength;
        if (result && !checkOnly) {
            log->setGasBaseInfo(LogHeadKind::SerialNo, modMain::BlankToDashes(Chars(text, 5, 12), modMain::kSerialNo));
            // Taken only when it is a digit; a line too short for it leaves the sampling as it was.
            const QString digit = Chars(text, kIntervalSamplingAt, 1);
            if (digit.size() == 1 && digit.at(0).isDigit())
                log->setGasBaseInfo(LogHeadKind::Sampling, digit);
        }
    } else if (tag == QLatin1String("AA")) {
        result = text.size() >= kLeastLength;
        if (result && !checkOnly) {
            log->setGasBaseInfo(LogHeadKind::UserID, modMain::BlankToDashes(Chars(text, 5, 10), modMain::kUserId));
            log->setGasBaseInfo(LogHeadKind::StationID, modMain::BlankToDashes(Chars(text, 15, 10), modMain::kStationId));
        }
    }
    if (checkOnly && !result)
        AppendFailLine(text);
    m_PreviousTag = tag;
    m_PreviousLogNo = logNo;
    return result;
}
