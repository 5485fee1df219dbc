// The IrDA socket transport. Linux has no IrDA sockets: it keeps the interface and reports itself unavailable.
#include "link/clsIrDATransport.h"

#include "messages/Messages.h"

clsIrDATransport::clsIrDATransport(QObject* parent) : clsTransport(parent)
{
    m_lastError = ::modMain::GetMessage(30635);
}

bool clsIrDATransport::Open()
{
    m_lastError = ::modMain::GetMessage(30635);
    return false;
}

bool clsIrDATransport::Write(const QByteArray& bytes)
{
    Q_UNUSED(bytes);
    m_lastError = ::modMain::GetMessage(30635);
    return false;
}
