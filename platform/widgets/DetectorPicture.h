// The splash's product picture: a portable gas detector drawn with QPainter, stretched to its size.
#pragma once

#include <QWidget>

namespace platform {

class DetectorPicture : public QWidget
{
    Q_OBJECT
public:
    explicit DetectorPicture(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
