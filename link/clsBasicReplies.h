// The replies the link needs by itself: the connect check (RC,R) and the live readings (DN,R).
#pragma once

#include "link/clsReplyHandler.h"

#include <QByteArrayList>

#include <array>

class clsBasicReplies : public clsReplyHandler
{
public:
    bool ParseReply(uclNvif& link, QByteArray& frame) override;

    // The last live readings of gases 1 to 4 (-101 until one arrives).
    const std::array<float, 4>& LimitValue() const { return m_limitValue; }

    // The head ("RC,R") and fields of a frame whose CRs are already commas: controls dropped, then the
    // station text and the checksum, fields split at commas with empty ones skipped.
    static QByteArray Head(const QByteArray& frame);
    static QByteArrayList Fields(const QByteArray& frame);

private:
    std::array<float, 4> m_limitValue{-101.0f, -101.0f, -101.0f, -101.0f};
};
