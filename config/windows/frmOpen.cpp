// The configuration program's splash.
#include "config/windows/frmOpen.h"

#include "config/core/modMain.h"
#include "platform/BoundedWait.h"

namespace config {

namespace {

// Each wait's bound: the splash's time with room for a slow first paint.
constexpr int kWaitBoundMs = frmOpen::kShowMs * 4;

} // namespace

frmOpen::frmOpen(QWidget* parent) : ::frmOpen(QStringLiteral("Nivora Setup Program"), parent)
{
    setObjectName(QStringLiteral("frmOpen"));
    // Closing the splash must not end the program: the gate comes next.
    setAttribute(Qt::WA_QuitOnClose, false);
    tmrTimer.setSingleShot(true);
    tmrTimer.setTimerType(Qt::PreciseTimer); // never before the full time
    connect(&tmrTimer, &QTimer::timeout, this, &frmOpen::TimerElapsed);
}

QString frmOpen::PartNumberCaption(const QString& language)
{
    const QString number = QString::fromUtf8(NIVORA_CONFIG_PART_NUMBER);
    if (language == QLatin1String("JP"))
        return QStringLiteral("P.No.(%1)").arg(number);
    return QStringLiteral("P.No.") + number;
}

void frmOpen::Load()
{
    const QString language = modMain::GetMessage(101);
    ShowCaptions(PartNumberCaption(language), CompanyCaption(language));
    m_unloaded = false;
    tmrTimer.setInterval(kShowMs);
    tmrTimer.start();
}

void frmOpen::ShowModal()
{
    Load();
    show();
    // Each wait is bounded; only a pause box, which holds the timer, makes it start again.
    do {
        m_resumed = false;
        platform::WaitFor([this] { return m_unloaded; }, kWaitBoundMs);
    } while (!m_unloaded && m_resumed);
    tmrTimer.stop();
    close();
}

void frmOpen::Pause()
{
    const int remaining = tmrTimer.isActive() ? tmrTimer.remainingTime() : -1;
    tmrTimer.stop();
    ::frmOpen::Pause();
    if (remaining >= 0 && !m_unloaded) {
        tmrTimer.start(remaining);
        m_resumed = true;
    }
}

void frmOpen::TimerElapsed()
{
    m_unloaded = true;
    close();
}

} // namespace config
