// Instruments page: the current (or a stored) detector's identity, latest calibration, latest bump test
// and alarm points.
#pragma once

#include "instrument/OleDate.h"

#include <QObject>

#include <array>

class QGroupBox;
class QLabel;
class QWidget;
class LoggerDetector;
class PageHost;
class LoggerSession;
struct AppContext;
class clsInstrument;
namespace platform {
class Grid;
}

class InstrumentsPage : public QObject
{
    Q_OBJECT
public:
    // How the page shows the instrument it is given.
    enum class Mode
    {
        NotConnected,
        Connected,
        SampleData,
    };
    // The span calibration running on the detector: the gases chosen for it, and the reading a failed
    // gas shows as "Before".
    struct SpanRun
    {
        bool Running = false;
        std::array<bool, 5> Selected{};
        std::array<float, 5> FailBefore{};
    };

    // Builds the page's controls on page at their design places; detector is the connected detector's model,
    // whose bump-test support decides whether the bump table is laid out. The page shows the connected
    // detector again whenever the model changes.
    InstrumentsPage(QGroupBox* page, PageHost& host, AppContext& app, LoggerSession& session,
                    const LoggerDetector& detector);

    // Fills the identity and the three tables from the instrument in the mode.
    void ShowInstrumentInfo(const clsInstrument& instrument, Mode mode, const SpanRun& span);
    // The connected detector's instrument: connected while a read of the detector connected now stands.
    // The logger runs no span calibration: no gas shows a span failure.
    void ShowDetector();
    // A stored detector, as sample data.
    void ShowStored(const clsInstrument& stored);
    // The mode of the last fill.
    Mode ShownMode() const { return m_mode; }
    // Places the controls by the layout's rules for the page's size.
    void Layout();

    // Controls.
    QGroupBox* fraInst = nullptr;
    QWidget* fraInstCeneter = nullptr;
    std::array<QLabel*, 10> lblInst{}; // 0, 1, 2, 6, 8 captions; 3, 4, 5, 7, 9 values
    platform::Grid* vfgInst = nullptr;
    platform::Grid* vfgBump = nullptr;
    platform::Grid* vfgInstSensor = nullptr;

private:
    void ApplyDueRule(platform::Grid& grid, int row, int column, OleDate date, int limitDays);
    bool SpanFailed(const clsInstrument& instrument, int gas, const SpanRun& span) const;

    QGroupBox* m_page;
    const LoggerDetector& m_detector;
    PageHost& m_host;
    AppContext& m_app;
    LoggerSession& m_session;
    Mode m_mode = Mode::NotConnected;
};
