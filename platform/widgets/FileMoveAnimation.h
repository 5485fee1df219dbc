// The progress window's animation: a sheet of paper flying from one folder to another, drawn with QPainter.
#pragma once

#include <QTimer>
#include <QWidget>

namespace platform {

class FileMoveAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit FileMoveAnimation(QWidget* parent = nullptr);

    void Play();
    void Stop();
    bool IsPlaying() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};

} // namespace platform
