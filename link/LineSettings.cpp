// Line settings text of a serial port ("921600,n,8,1": speed, parity, data bits, stop bits).
#include "link/LineSettings.h"

#include <QStringList>

// Converts between a comma-separated line text and its four fields. Parse checks the parts in
// order and gives nothing at the first bad one; Text joins the fields again, so " 9600, N,8,1"
// comes back as "9600,n,8,1".
std::optional<LineSettings> LineSettings::Parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    LineSettings s;
    bool ok = false;
    s.Speed = parts[0].trimmed().toInt(&ok);
    if (!ok || s.Speed <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toLower();
    // The length test is needed because contains matches substrings: an empty part or "ne" would
    // pass without it.
    if (parity.size() != 1 || !QStringLiteral("neoms").contains(parity))
        return std::nullopt;
    s.Parity = parity.at(0).toLatin1();
    s.DataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || s.DataBits < 5 || s.DataBits > 8)
        return std::nullopt;
    s.StopBits = parts[3].trimmed();
    if (s.StopBits != QLatin1String("1") && s.StopBits != QLatin1String("1.5") && s.StopBits != QLatin1String("2"))
        return std::nullopt;
    return s;
}

QString LineSettings::Text() const
{
    return QStringLiteral("%1,%2,%3,%4").arg(Speed).arg(QLatin1Char(Parity)).arg(DataBits).arg(StopBits);
}
