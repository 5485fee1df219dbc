// Writing the detector's memory image: log headers, interval-trend pages, alarm-trend slots, history and
// event pages and power blocks, in the layout the log readers take apart.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace modDumpWriter {

// The raw 16-bit word of a log header's alarm point that the gas does not have (erased flash).
inline constexpr quint16 kRawPointUnset = 0xFFFF;

// An image of erased flash.
QByteArray BlankImage();

// Year in the century, month, day, hour, minute, second: one byte each.
QByteArray DateBytes(const QDateTime& when);

// One gas of a log header. Values are raw: in units of the last decimal.
struct GasBlock
{
    int Slot = 0; // 0 to 3
    QByteArray Name;
    quint16 Full = 0;
    quint16 Step = 0;
    int Decimals = 0;
    int UnitCode = 0; // 0 VOL%, 1 %LEL, 2 ppm, 3 ppb
    quint16 Warning = kRawPointUnset;
    quint16 Alarm = kRawPointUnset;
    quint16 Stel = kRawPointUnset;
    quint16 Twa = kRawPointUnset;
    quint16 Ratio = 0;
};

// The header every log starts with.
struct Header
{
    quint16 LogNo = 0;
    QByteArray UserId;
    QByteArray StationId;
    QByteArray SerialNo;
    quint16 Interval = 0; // seconds
    QList<GasBlock> Gases;
    QDateTime Start;
};
QByteArray HeaderBytes(const Header& header);

// Interval-trend data records (4 bytes): count samples of one value, or an event of a gas seconds after the
// gas's latest sample with the detector's status number.
QByteArray RunRecord(int slot, quint16 raw, int count);
QByteArray EventRecord(int slot, quint16 seconds, quint8 status);

// One gas's summary of an interval-trend log.
struct Summary
{
    int Slot = 0;
    quint16 Avr = 0;
    quint16 Max = 0;
    QDateTime MaxDate;
    quint16 Min = 0;
    QDateTime MinDate;
};
// The element that ends an interval-trend log: the summaries and the end date.
QByteArray TrailerBytes(const QList<Summary>& summaries, const QDateTime& end);

// Fills the interval-trend ring from its first page, as the detector does: each log starts on a page of its
// own, its records follow in data sections (a new one on every page, a record never split by a page end),
// and its trailer stands whole on one page. False once the ring (less one page, which stays erased so
// that the readers find the end) is full.
class RingWriter
{
public:
    explicit RingWriter(QByteArray& image);

    bool BeginLog(const QByteArray& header);
    bool Record(const QByteArray& record);
    bool EndLog(const QByteArray& trailer);

    // Pages written so far.
    int PagesUsed() const { return m_page + (m_pos > 0 ? 1 : 0); }

private:
    bool Put(const QByteArray& bytes);
    bool NextPage();

    QByteArray& m_image;
    int m_page = 0;
    int m_pos = 0;
    bool m_inSection = false;
};

// An alarm trend in slot 0 to 9: the header at the slot's start (its log number must name the slot) and
// 720 samples of gases 1 to 4 from byte 384 on.
inline constexpr int kAlarmSamples = 720;
using AlarmSamples = std::array<std::array<quint16, 4>, kAlarmSamples>;
bool PutAlarmTrend(QByteArray& image, int slot, const QByteArray& header, const AlarmSamples& samples);

// Calibration and bump-test records of a history page (5 and 6 bytes), and the 2-byte record of an alarm or
// trouble page (slot 15: the detector itself).
QByteArray CalibrationRecord(int slot, quint16 before, quint16 after);
QByteArray BumpRecord(int slot, quint16 reading, quint16 concentration, bool pass);
QByteArray EventPageRecord(int slot, quint8 status);

// The page areas: 256 pages of 256 bytes each.
enum class PageArea
{
    AlarmEvents,
    TroubleEvents,
    Histories,
};
// Page n of the area: the header, two spare bytes, the records, then erased bytes, which end the page.
// False when they do not fit the page with room for its end, or n lies outside the area.
bool PutPage(QByteArray& image, PageArea area, int n, const QByteArray& header, const QByteArray& records);

// Power block n (0 to 255): the detector's counter, the date and on or off.
bool PutPowerEvent(QByteArray& image, int n, quint16 counter, const QDateTime& when, bool on);

} // namespace modDumpWriter
