// The hourglass pointer on a widget for the life of a scope, and the widget's own pointer back afterwards.
#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace platform {

// Nested guards each put back what they found, so an inner routine that ends its hourglass leaves the
// outer one's in place.
class WaitPointer
{
public:
    explicit WaitPointer(QWidget* widget)
        : m_widget(widget), m_had(widget && widget->testAttribute(Qt::WA_SetCursor)),
          m_previous(widget ? widget->cursor() : QCursor())
    {
        if (widget)
            widget->setCursor(Qt::WaitCursor);
    }
    ~WaitPointer()
    {
        if (!m_widget)
            return;
        if (m_had)
            m_widget->setCursor(m_previous);
        else
            m_widget->unsetCursor();
    }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_had;
    QCursor m_previous;
};

} // namespace platform
