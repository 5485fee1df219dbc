// The configuration program's splash: the logger's splash under this program's title, shown modally
// for a fixed time before the access gate.
#pragma once

#include "common/forms/frmOpen.h"

#include <QTimer>

namespace config {

class frmOpen : public ::frmOpen
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 2500;

    explicit frmOpen(QWidget* parent = nullptr);

    // Load: captions by language, layout, centred; the timer set and started.
    void Load();
    // Shows the splash and returns when its timer has unloaded it (a pause box holds the time).
    void ShowModal();

    // "P.No." and the part number, in parentheses for a Japanese interface (text 101 "JP").
    static QString PartNumberCaption(const QString& language);

    const QTimer& Timer() const { return tmrTimer; }

protected:
    void Pause() override;

private:
    void TimerElapsed();

    QTimer tmrTimer;
    bool m_unloaded = false;
    bool m_resumed = false;
};

} // namespace config
