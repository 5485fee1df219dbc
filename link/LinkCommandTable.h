// Every reply head of the detector protocol the reply parser knows: what the reply carries and when it is good.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <span>

// What kind of exchange a head ends.
enum class ReplyKind : quint8 {
    Connect,    // the engine's connect check
    Read,       // carries values for the current instrument
    Write,      // confirms a value or an action
    Completion, // tells whether a started action has finished
    Log,        // log lines for a log collection
    Listing,    // memory bytes as hexadecimal text
    NoContent,  // nothing to store
};

// Where a reply's fields go: the item of the current instrument, result field or collection.
enum class ReplyLayout : quint16 {
    None,
    // Identity
    RomNumber, Sum, SerialNo, DummySerial, StationID, UserID,
    // Clock and A/D values
    Clock, AnalogValues,
    // Gas definitions and per-gas values
    GasInfo, Warning, Alarm, Stel, Twa, AutoCalib,
    // Options
    AlarmMode, AlarmO2, CalCheck, LogOverWrite, CalLimit, Intervals, LcdBackLight, DispCalLimit,
    AutoZero, DemandZero, UserPassword, SpecType,
    // Bump-test options
    BumpFunction, BumpCheck, BumpLimit, DispBumpLimit, BumpSettings,
    // Switches of gases 1 to 4
    Zero, OverScale,
    // Latest calibration and bump test, live readings
    LatestCalib, LatestBump, LiveReadings,
    // Result fields of the link
    ZeroResult, SpanResult, CompletionAck,
    // Log collections
    IntervalLog, AlarmTrendLog, HistoryLog, AlarmEventLog, TroubleEventLog, PowerEventLog,
    // Memory listing
    ListingLines,
    // A derived parser numbers its own layouts from here.
    FirstExtension = 1000,
};

// When a reply is good.
enum class ReplyRule : quint8 {
    Always,        // without a test
    Connect,       // the frame names the model
    Layout,        // the field layout decides
    Ack,           // the indicator character is ACK
    TextEcho,      // field 0 equals the item, both trimmed
    NumberEcho,    // field 0 reads as the item's number kind and equals it
    SwitchEcho,    // field 0 is a number and reads "1" for an item that is on, "0" for off
    ExactEcho,     // field 0 equals the item character for character
    FrameEcho,     // the whole frame equals the frame that was sent
    FourValues,    // exactly four value texts
    FourChars,     // field 0 has four characters
    FourFields,    // exactly four fields
};

// One row of the table: a head such as "VP,R" (two-letter code, comma, mode letter).
struct LinkCommandEntry
{
    char Head[5];
    ReplyKind Kind;
    ReplyLayout Layout;
    ReplyRule Rule;

    // The detector acts on every frame of this head once (data clear, default settings, calibration): never
    // resent, whatever comes back or does not.
    bool Once = false;
    // The detector may send this reply on its own, asked by no frame waiting for it (a connect reply after
    // its attempt, its span result).
    bool Unasked = false;
    // On the serial port a bad reply to a frame of this head is not answered by a resend at once: the exchange
    // is left to its time-out (a block request, whose raw bytes may still be coming).
    bool SerialWaitsOnBadReply = false;

    // R read, W write, C completion query.
    constexpr char Mode() const { return Head[3]; }
    // A frame of this head changes or erases the detector (a write, an action, its completion query).
    constexpr bool ChangesDetector() const
    {
        return Kind == ReplyKind::Write || Kind == ReplyKind::Completion || Mode() == 'W' || Mode() == 'C';
    }
};

// The table the parser looks heads up in. It starts with the standard rows; a program's own parser may
// add rows or replace standard ones without copying the rest.
class LinkCommandTable
{
public:
    static std::span<const LinkCommandEntry> Standard();
    // Whether a command text ("XC,C,…") changes or erases the detector, by its head's standard row; a head in
    // no row counts as a change unless it is a read.
    static bool ChangesDetector(QByteArrayView commandText);
    // The actions a detector does once per frame: never resent (data clear, default settings, calibration).
    static bool SentOnce(QByteArrayView commandText);
    // A bad reply to the command text is not answered by a resend at once: a frame sent once, or on the serial
    // port one whose head says so.
    static bool WaitsOnBadReply(QByteArrayView commandText, bool serial);
    // A reply head ("S2,C") the detector may send with no frame waiting for it.
    static bool SentUnasked(QByteArrayView head);
    // One of those that a command started and that may come whenever (the span result), also while another
    // exchange waits; a connect reply answers its own attempt only.
    static bool SentAfterCommand(QByteArrayView head);

    LinkCommandTable();

    // Nothing for a head that is in no row.
    const LinkCommandEntry* Find(QByteArrayView head) const;
    // Adds the row, or replaces the row of the same head.
    void setEntry(const LinkCommandEntry& entry);
    // Drops the row of the head, so that the parser treats the head as unknown; false when there was none.
    bool removeEntry(QByteArrayView head);
    qsizetype size() const { return m_rows.size(); }

private:
    QHash<QByteArray, LinkCommandEntry> m_rows;
};
