// The IrDA socket transport. Linux has no IrDA sockets: it keeps the interface and reports itself unavailable.
#pragma once

#include "link/clsTransport.h"

class clsIrDATransport : public clsTransport
{
    Q_OBJECT
public:
    explicit clsIrDATransport(QObject* parent = nullptr);

    bool Available() const override { return false; }
    bool Open() override;
    void Close() override {}
    bool IsOpen() const override { return false; }
    bool Write(const QByteArray& bytes) override;
    qint64 PurgeInput() override { return 0; }
    int ModemStatus() const override { return 0; }
};
