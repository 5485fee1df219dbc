// The logger's table of gases a channel may carry: 5 channels x 9 alternatives, with its built-in rows.
#pragma once

#include <QString>

#include <array>

// One gas a channel may carry. Reals are single precision; -101 means "none" for the alarm points,
// and the built-in rows use -1 for a STEL or TWA the gas does not have.
struct GasTableRow
{
    QString Name;         // up to 3 characters, e.g. "CO " with its trailing blank
    bool Enabled = false; // the alternative is offered
    bool Locked = false;
    qint16 Points = 0; // decimals shown
    QString Unit;
    float Warning = 0.0f;
    float Alarm = 0.0f;
    float Stel = 0.0f;
    float Twa = 0.0f;
    float Digit = 0.0f; // display step
    float FullScale = 0.0f;
    float AutoCal = 0.0f; // auto-calibration value
};

class GasTable
{
public:
    static constexpr int kChannels = 5;     // index 0 to 4
    static constexpr int kAlternatives = 9; // index 0 to 8

    static constexpr bool InRange(int channel, int alternative)
    {
        return channel >= 0 && channel < kChannels && alternative >= 0 && alternative < kAlternatives;
    }

    // Zero-based channel and alternative; throws std::out_of_range outside the table.
    GasTableRow& Row(int channel, int alternative);
    const GasTableRow& Row(int channel, int alternative) const;

    // The main window's start-up fill: alternatives 0 to 7 of every channel lose name and enabled flag,
    // then the built-in gases are written (all enabled, none locked).
    void FillDefaults();

private:
    std::array<std::array<GasTableRow, kAlternatives>, kChannels> m_rows{};
};
