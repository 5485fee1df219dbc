// What the configuration program is doing while it runs: the operation under way and the password gate
// (SessionState), and the detector's latest live readings, which the windows that show them hear of
// through ReadingsChanged.
#pragma once

#include "common/SessionState.h"
#include "instrument/NoValue.h"

#include <QObject>

#include <array>

namespace config {

class ConfigSession : public QObject, public SessionState
{
    Q_OBJECT
public:
    using Readings = std::array<float, 4>;
    // Gases 1 to 4 as the detector showed them last.
    const Readings& LiveGasValues() const { return m_readings; }
    void SetLiveGasValues(const Readings& readings)
    {
        m_readings = readings;
        emit ReadingsChanged();
    }

signals:
    void ReadingsChanged();

private:
    Readings m_readings{kNoValue, kNoValue, kNoValue, kNoValue};
};

} // namespace config
