// The memory listing file "DumpEF.dat": pages of sixteen lines of sixteen bytes, each line with its
// address, the bytes in hexadecimal and their characters, collected from the listing replies.
#include "link/clsDumpListing.h"

#include "link/uclNvif.h"
#include "messages/Messages.h"
#include "platform/SafeFile.h"

#include <QTemporaryFile>

namespace {

const QString kErasedLine(clsDumpListing::kLineDigits, QLatin1Char('F'));

QString Address(qint64 address)
{
    return QStringLiteral("%1").arg(address, 6, 16, QLatin1Char('0')).toUpper();
}

bool IsHexDigits(const QString& text)
{
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

} // namespace

clsDumpListing::clsDumpListing(uclNvif& link) : m_link(link)
{
}

QString clsDumpListing::PageHeader()
{
    return QStringLiteral("Adrs   +0 +1 +2 +3 +4 +5 +6 +7  +8 +9 +A +B +C +D +E +F   List Of ASCII   ");
}

QString clsDumpListing::HexDumpLine(const QString& digits)
{
    QString hex;
    QString chars;
    for (int i = 0; i < kLineDigits / 2; ++i) {
        const QString pair = digits.mid(2 * i, 2).toUpper();
        const int byte = pair.toInt(nullptr, 16);
        hex += pair + QLatin1Char(' ');
        if (i == 7)
            hex += QLatin1Char(' ');
        chars += (byte >= 32 && byte <= 126) ? QChar(byte) : QChar(u'.');
    }
    return hex + QStringLiteral("  ") + chars;
}

bool clsDumpListing::Open(const QString& path, const QString& title)
{
    {
        // Asked before the detector is: a folder that takes no file fails the listing at once.
        QTemporaryFile probe(platform::SafeFile::TemporaryTemplate(path));
        if (!probe.open()) {
            m_error = probe.errorString();
            return false;
        }
    }
    m_path = path;
    m_text.clear();
    m_open = true;
    m_pageLineCount = 0;
    m_pageLines.fill(QString());
    m_pageAddresses.fill(0);
    WriteLine(QStringLiteral(";\tNivora Data Logger Program"));
    WriteLine(QStringLiteral(";\t") + title);
    WriteLine(QStringLiteral(";\tMorvath Co.,Ltd."));
    WriteLine(QString());
    return true;
}

void clsDumpListing::AddListingLine(qint32 address, const QString& digits)
{
    ++m_offered;
    if (address < 0 || digits.size() != kLineDigits || !IsHexDigits(digits)) {
        // A page number of 0 or less, or bytes that are no bytes: the line has no place in the listing.
        ++m_refused;
        m_link.SetSerialLog(::modMain::GetMessage(30636, {address, digits}));
        return;
    }
    m_pageLines[static_cast<size_t>(m_pageLineCount)] = digits;
    m_pageAddresses[static_cast<size_t>(m_pageLineCount)] = address;
    if (++m_pageLineCount == kPageLines) {
        PrintDumpPage();
        m_pageLineCount = 0;
    }
}

void clsDumpListing::PrintDumpPage()
{
    if (m_open) {
        WriteLine(PageHeader());
        WriteLine(QString(kLineWidth, QLatin1Char('-')));
        for (int i = 0; i < kPageLines; ++i)
            WriteLine(Address(m_pageAddresses[static_cast<size_t>(i)]) + QLatin1Char(' ') +
                      HexDumpLine(m_pageLines[static_cast<size_t>(i)]));
        WriteLine(QString());
    }
    emit m_link.DumpMessage(QStringLiteral("Get Dump ") + Address(m_pageAddresses.front()) + QLatin1Char('-') +
                            Address(m_pageAddresses.back() + 15));
}

bool clsDumpListing::Finish(const QString& elapsed)
{
    if (m_pageLineCount != 0) {
        // The rest of the page reads as erased memory, the addresses going on line by line.
        for (int i = m_pageLineCount; i < kPageLines; ++i) {
            m_pageLines[static_cast<size_t>(i)] = kErasedLine;
            m_pageAddresses[static_cast<size_t>(i)] = m_pageAddresses[static_cast<size_t>(i - 1)] + 16;
        }
        PrintDumpPage();
        m_pageLineCount = 0;
    }
    if (!m_open)
        return false;
    WriteLine(QString());
    WriteLine(QStringLiteral(";\tTotal Download Time = ") + elapsed);
    m_open = false;
    return platform::SafeFile::WriteWhole(m_path, m_text, m_error);
}

void clsDumpListing::WriteLine(const QString& line)
{
    m_text += (line + QStringLiteral("\r\n")).toLatin1();
}
