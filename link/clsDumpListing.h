// The memory listing file "DumpEF.dat": pages of sixteen lines of sixteen bytes, each line with its
// address, the bytes in hexadecimal and their characters, collected from the listing replies.
#pragma once

#include "link/clsReplyParser.h"

#include <QByteArray>
#include <QString>

#include <array>

class uclNvif;

class clsDumpListing : public clsListingLines
{
public:
    static constexpr int kPageLines = 16;
    static constexpr int kLineDigits = 32; // 16 bytes as hexadecimal digits
    static constexpr int kLineWidth = 74;

    // Progress texts go out as the link's DumpMessage, refused lines into its serial log.
    explicit clsDumpListing(uclNvif& link);

    // Starts the listing for path with its four header lines; title is the second one. False (with
    // Error()) when no file can be made in path's folder. The file itself is written whole by Finish.
    bool Open(const QString& path, const QString& title);
    // One line of a reply. A negative address (a reply page of 0 or less) or a line that is not 32
    // hexadecimal digits is refused and counted.
    void AddListingLine(qint32 address, const QString& digits) override;
    // Fills a partly collected page with erased lines, adds it and the trailer with the elapsed time
    // ("HH:NN:SS"), and writes the file whole through the crash-safe save: an old listing stays until
    // the new one is complete on disk. False (with Error()) when it could not be written.
    bool Finish(const QString& elapsed);

    // Every line a reply offered, refused ones included.
    qint64 LinesOffered() const { return m_offered; }
    int RefusedLines() const { return m_refused; }
    QString Error() const { return m_error; }

    // One data line less its address: the bytes as "41 42 ..." (a second blank after the eighth), two
    // blanks, then the bytes as characters ("." for bytes outside 32 to 126). digits: 32 hexadecimal digits.
    static QString HexDumpLine(const QString& digits);
    static QString PageHeader();

private:
    // Writes the collected page (when a file is open) and reports its address range.
    void PrintDumpPage();
    void WriteLine(const QString& line);

    uclNvif& m_link;
    QString m_path;
    QByteArray m_text; // the listing so far
    bool m_open = false;
    std::array<QString, kPageLines> m_pageLines;
    std::array<qint64, kPageLines> m_pageAddresses{};
    int m_pageLineCount = 0;
    qint64 m_offered = 0;
    int m_refused = 0;
    QString m_error;
};
