// The replies the link needs by itself: the connect check (RC,R) and the live readings (DN,R).
#include "link/clsBasicReplies.h"

#include "link/modLinkFrame.h"
#include "link/uclNvif.h"
#include "logger/core/modMain.h"

namespace {

// Frame text between the station text and the checksum, controls dropped.
QByteArray Body(const QByteArray& frame)
{
    const QByteArray kept = modLinkFrame::StripControls(frame);
    return kept.mid(4, kept.size() - 6);
}

} // namespace

QByteArray clsBasicReplies::Head(const QByteArray& frame)
{
    return Body(frame).left(4);
}

QByteArrayList clsBasicReplies::Fields(const QByteArray& frame)
{
    QByteArrayList fields;
    for (const QByteArray& field : Body(frame).mid(5).split(','))
        if (!field.isEmpty())
            fields.append(field);
    return fields;
}

bool clsBasicReplies::ParseReply(uclNvif& link, QByteArray& frame)
{
    if (frame.size() < 15) {
        link.SetSerialLog(QStringLiteral("<<< Format error >>>"));
        return false;
    }
    frame.replace(modLinkFrame::CR, ',');
    const QByteArray head = Head(frame);

    if (head == "RC,R") {
        // The connect check names the model.
        if (!frame.contains("Nivora"))
            return false;
        if (link.LinkMode() != uclNvif::ModeCommand) {
            link.setLinkMode(uclNvif::ModeCommand);
            emit link.OnConnect();
            link.SetSerialLog(modMain::GetMessage(5514));
        }
        return true;
    }

    if (head == "DN,R") {
        const QByteArrayList fields = Fields(frame);
        if (fields.size() != 4) {
            link.SetSerialLog(QStringLiteral("<<< Format error >>>"));
            return false;
        }
        // A field that is no number ("*****") keeps the previous reading.
        for (int i = 0; i < 4; ++i) {
            bool ok = false;
            const float value = fields[i].trimmed().toFloat(&ok);
            if (ok)
                m_limitValue[static_cast<size_t>(i)] = value;
        }
        emit link.Densty(m_limitValue[0], m_limitValue[1], m_limitValue[2], m_limitValue[3]);
        return true;
    }
    return false;
}
