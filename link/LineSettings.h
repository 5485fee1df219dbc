// Line settings text of a serial port ("921600,n,8,1": speed, parity, data bits, stop bits).
#pragma once

#include <QString>

#include <optional>

struct LineSettings
{
    qint32 Speed = 9600;
    char Parity = 'n';                      // n, e, o, m or s
    int DataBits = 8;                       // 5 to 8
    QString StopBits = QStringLiteral("1"); // "1", "1.5" or "2"

    // Nothing for a text that is not four well-formed parts.
    static std::optional<LineSettings> Parse(const QString& text);
    QString Text() const;
};
