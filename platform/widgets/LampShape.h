// A round status lamp: a filled circle with a border, in colours given as the settings hold them.
#pragma once

#include <QColor>
#include <QWidget>

namespace platform {

class LampShape : public QWidget
{
    Q_OBJECT
public:
    explicit LampShape(QWidget* parent = nullptr);

    QColor FillColor() const { return m_fill; }
    QColor BorderColor() const { return m_border; }
    void setColors(const QColor& fill, const QColor& border);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill{Qt::gray};
    QColor m_border{Qt::darkGray};
};

} // namespace platform
