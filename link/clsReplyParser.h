// The link's reply checking: judges every reply frame by its head and carries its fields into the current
// instrument, the link's result fields, a log collection or the memory listing.
#pragma once

#include "instrument/OleDate.h"
#include "link/LinkCommandTable.h"
#include "link/LogCollections.h"
#include "link/clsReplyHandler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class clsInstrument;

// Takes the lines of a memory listing as the replies bring them: 32 hexadecimal digits each (a short
// last piece padded with "F") and the address of the line's first byte.
class clsListingLines
{
public:
    virtual ~clsListingLines() = default;
    virtual void AddListingLine(qint32 address, const QString& digits) = 0;

protected:
    clsListingLines() = default;
    clsListingLines(const clsListingLines&) = default;
    clsListingLines& operator=(const clsListingLines&) = default;
};

class clsReplyParser : public clsReplyHandler
{
public:
    // The tokenizer of the logger holds this many fields; a reply with more is bad.
    static constexpr int kMaxFields = 51;

    // One reply frame cut into its parts.
    struct Reply
    {
        QByteArray Frame;    // the frame as handed over, its CRs made commas
        QByteArray Head;     // such as "VP,R"
        char Indicator = 0;  // the eleventh character as received: ACK or SUB in write and completion replies
        QStringList Fields;  // empty fields skipped

        int Count() const { return static_cast<int>(Fields.size()); }
        // The empty text beyond the last field.
        QString Field(int i) const { return i >= 0 && i < Fields.size() ? Fields.at(i) : QString(); }
    };

    clsReplyParser();

    // True when the reply is good. A field that does not convert makes the reply bad and stores none of it.
    bool ParseReply(uclNvif& link, QByteArray& frame) override;

    // --- Result fields the command methods read ---
    // Zero-calibration result, one character per gas; empty while the detector still calibrates.
    QString ZeroResult() const { return m_zeroResult; }
    void setZeroResult(const QString& v) { m_zeroResult = v; }
    // Span result, or empty when the last S2,C held no four-character field.
    QString SpanResult() const { return m_spanResult; }
    void setSpanResult(const QString& v) { m_spanResult = v; }
    // The last span start whose reply carries the results was answered with an ACK alone, no results: the
    // detector took the command and told nothing of how it went, which is no refusal.
    bool SpanAckedWithoutResult() const { return m_spanAckOnly; }
    // True when the last completion query was answered with ACK.
    bool CompletionAck() const { return m_completionAck; }
    void setCompletionAck(bool v) { m_completionAck = v; }
    // The gas number handed to the history collection with each IH,R line.
    qint16 HistoryGasNo() const { return m_historyGasNo; }
    void setHistoryGasNo(qint16 v) { m_historyGasNo = v; }
    // Clock replies ("HC,R") whose date was no date, counted over the parser's life: a read that notes the
    // count at its start knows whether its own clock reply was improper, whatever else ended it.
    quint64 ImproperClocks() const { return m_improperClocks; }

    // --- Where log lines and listing lines go (not owned; none by default) ---
    const LogCollections& Collections() const { return m_collections; }
    void setCollections(const LogCollections& collections) { m_collections = collections; }
    clsListingLines* Listing() const { return m_listing; }
    void setListing(clsListingLines* listing) { m_listing = listing; }

    // The PC clock the detector's clock is compared with; the local wall clock unless set.
    void setClock(std::function<OleDate()> now);

    // The heads this parser knows. A program's own parser adds or replaces rows here.
    LinkCommandTable& CommandTable() { return m_table; }
    const LinkCommandTable& CommandTable() const { return m_table; }

protected:
    // Works on a reply whose row has the rule Layout. A derived parser handles its own layouts (numbered
    // from ReplyLayout::FirstExtension) and hands the others to this one. For a read reply the link
    // holds a current instrument.
    virtual bool ApplyLayout(uclNvif& link, const LinkCommandEntry& entry, const Reply& reply);

private:
    bool CheckConnect(uclNvif& link, const Reply& reply) const;
    bool CheckEcho(const clsInstrument& instrument, const LinkCommandEntry& entry, const Reply& reply) const;
    // The layouts that store into the current instrument.
    bool StoreInInstrument(uclNvif& link, clsInstrument& inst, const LinkCommandEntry& entry, const Reply& reply);
    bool StoreClock(uclNvif& link, clsInstrument& instrument, const QString& field);
    bool StoreLiveReadings(uclNvif& link, clsInstrument& instrument, const Reply& reply) const;
    bool RouteLogLines(const LinkCommandEntry& entry, const Reply& reply);
    bool HandListingLines(const Reply& reply) const;

    LinkCommandTable m_table;
    QString m_zeroResult;
    QString m_spanResult;
    bool m_spanAckOnly = false;
    bool m_completionAck = false;
    qint16 m_historyGasNo = 0;
    quint64 m_improperClocks = 0;
    LogCollections m_collections;
    clsListingLines* m_listing = nullptr;
    std::function<OleDate()> m_now;
};
