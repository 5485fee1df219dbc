// The IrDA socket transport. Linux has no IrDA sockets: it keeps the interface and reports itself unavailable.
#include "link/clsIrDATransport.h"

namespace {
const char* const kUnavailable = "the IrDA socket is not available on Linux";
}

clsIrDATransport::clsIrDATransport(QObject* parent) : clsTransport(parent)
{
    m_lastError = QString::fromLatin1(kUnavailable);
}

bool clsIrDATransport::Open()
{
    m_lastError = QString::fromLatin1(kUnavailable);
    return false;
}

bool clsIrDATransport::Write(const QByteArray& bytes)
{
    Q_UNUSED(bytes);
    m_lastError = QString::fromLatin1(kUnavailable);
    return false;
}
