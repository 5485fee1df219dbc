// Small helpers every log decoder of this folder uses.
#pragma once

#include "instrument/OleDate.h"

#include <QByteArrayView>
#include <QtGlobal>

namespace logdecode {

// The byte at an index of a record, unsigned.
inline quint8 ByteAt(QByteArrayView b, qsizetype i)
{
    return static_cast<quint8>(b[i]);
}

// Seconds since the day count's epoch, for exact date arithmetic.
inline qint64 SecondsOf(OleDate d)
{
    return d.dayNumber() * 86400 + d.secondOfDay();
}

} // namespace logdecode
