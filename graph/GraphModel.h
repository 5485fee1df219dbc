// The trend graph's data: traces on one time axis, their event marks, shared flags and the view state.
#pragma once

#include "instrument/OleDate.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace graph {

// Highest sample index: the time axis and every trace hold samples 0 to 16360.
constexpr int kMaxSamples = 16360;
constexpr int kSampleEntries = kMaxSamples + 1;
// Highest event index: entries 0 to 2048 exist, writes reach 0 to 2047.
constexpr int kMaxEvents = 2048;
constexpr int kEventEntries = kMaxEvents + 1;
// The sample value of a sample without a value, matched exactly in single precision.
constexpr float GraphNoValue = -0.01f;

// Colours are 24-bit RGB numbers with red in the low byte, as the settings hold them.
constexpr qint32 Rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// Whole number nearest to x, halves to the even neighbour (the default rounding mode's way).
inline double RoundHalfEven(double x)
{
    return std::nearbyint(x);
}

struct GraphTimePoint
{
    OleDate Date;
    qint32 Seconds = 0;  // whole seconds from the time axis' entry 0
};

struct GraphTrace
{
    QString ValueName;
    qint32 ValueColor = 0;
    int LastSample = 0;
    QString FormatY;
    float MinY = 0.0f;
    float MaxY = 0.0f;
    float FullScale = 0.0f;
    float PosYStp = 0.0f;
    float YFactor = 0.0f;
    double ScaleColumn = 530; // width of its value scale's column, twips
    bool SampleVisible = false;
    std::vector<float> Values = std::vector<float>(kSampleEntries, 0.0f);
};

struct GraphTraceEvents
{
    bool EventVisible = false;
    std::vector<GraphTimePoint> Events = std::vector<GraphTimePoint>(kEventEntries);
    std::vector<QString> EventFlag = std::vector<QString>(kEventEntries);
    float MarkY = 0.0f;
};

// What a layout pass decides for one trace slot.
struct SlotScale
{
    float MinY = 0.0f;
    float MaxY = 0.0f;
    float PosYStp = 0.0f;
    float YFactor = 0.0f;
    double ScaleColumn = 530;
};

// What a layout pass decides, in the drawing target's twips.
struct GraphLayout
{
    // The drawing area and, when the target is the control's own picture, the picture's new size.
    double AreaLeft = 0, AreaTop = 0, AreaWidth = 0, AreaHeight = 0;
    double PictureWidth = 0, PictureHeight = 0;
    float PlotLeft = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;
    float MinX = 0, MaxX = 0, PosXStp = 0, XFactor = 0;
    std::vector<SlotScale> Slots;
};

// The tables and state of the graph control. Index arguments are plain ints so that a bad index is seen and
// refused (with a false result or a warning), never wrapped or read out of bounds.
class GraphModel
{
public:
    GraphModel();

    static constexpr qint32 MaxSamples() { return kMaxSamples; }
    static constexpr qint32 MaxEvents() { return kMaxEvents; }

    // Traces.
    qint32 AddSample(const QString& Names, qint32 Colors = 0, const QString& Formats = QString(), float FullScale = 10.0f);
    void Clear();
    // The number of traces, 1 while there is none; writes have no effect.
    qint32 SampleDataCount() const;
    void setSampleDataCount(qint32) {}
    QString ValueName(int Index) const;
    bool setValueName(int Index, const QString& NewValue);
    qint32 ValueColor(int Index) const;
    bool setValueColor(int Index, qint32 NewValue);
    bool SampleVisible(int SampleNum) const;
    bool setSampleVisible(int SampleNum, bool NewValue);
    QString FormatY(int SampleNum = 0) const;
    bool setFormatY(const QString& NewValue) { return setFormatY(0, NewValue); }
    bool setFormatY(int SampleNum, const QString& NewValue);
    float MinY(int SampleNum = 0) const;
    bool setMinY(float NewValue) { return setMinY(0, NewValue); }
    bool setMinY(int SampleNum, float NewValue);
    float MaxY(int SampleNum = 0) const;
    bool setMaxY(float NewValue) { return setMaxY(0, NewValue); }
    bool setMaxY(int SampleNum, float NewValue);
    float PosYStp(int SampleNum = 0) const;
    void setPosYStp(float) {}
    void setPosYStp(int, float) {}

    // Samples and the time axis.
    float valueY(int Index, int Number) const;
    bool setValueY(int Index, int Number, float NewValue);
    OleDate valueX(int Index) const;
    bool setValueX(int Index, OleDate NewValue);
    OleDate DataX(int Number) const { return valueX(Number); }
    bool setDataX(int Number, OleDate NewValue);
    qint32 SampleCount() const { return m_sampleCount; }
    void setSampleCount(qint32 NewValue) { m_sampleCount = NewValue; }

    // Events and shared flags. A trace index past the last trace addresses the shared flags.
    OleDate EventX(int GasNo, int Number) const;
    bool setEventX(int GasNo, int Number, OleDate NewValue);
    QString EventFlag(int SampleNum, int Index) const;
    bool setEventFlag(int SampleNum, int Index, const QString& NewValue);
    bool EventVisible(int SampleNum) const;
    bool setEventVisible(int SampleNum, bool NewValue);
    qint32 EventCount(int GasNo) const;
    bool setEventCount(int GasNo, qint32 NewValue);

    // X window and view.
    float MinX() const { return m_minX; }
    void setMinX(float NewValue) { m_minX = NewValue; }
    float MaxX() const { return m_maxX; }
    void setMaxX(float NewValue) { m_maxX = NewValue; }
    float PosXStp() const { return m_posXStp; }
    void setPosXStp(float) {}
    QString FormatX() const { return m_formatX; }
    void setFormatX(const QString& NewValue) { m_formatX = NewValue; }
    QString ScaleXFormat() const { return m_formatX; }
    void setScaleXFormat(const QString& NewValue) { m_formatX = NewValue; }
    QString TitleTop() const { return m_titleTop; }
    void setTitleTop(const QString& NewValue) { m_titleTop = NewValue; }
    QString TitleBottom() const { return m_titleBottom; }
    void setTitleBottom(const QString& NewValue) { m_titleBottom = NewValue; }
    qint32 ScaleColor() const { return m_scaleColor; }
    void setScaleColor(qint32 NewValue) { m_scaleColor = NewValue; }
    qint32 Zoom() const { return m_zoom; }
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool NewValue) { m_autoRedraw = NewValue; }
    bool TestDisp() const { return false; }
    void setTestDisp(bool) {}
    float DrawLineWidth() const { return m_drawLineWidth; }
    void setDrawLineWidth(float vData) { m_drawLineWidth = vData; }
    float ScaleLineWidth() const { return m_scaleLineWidth; }
    void setScaleLineWidth(float vData) { m_scaleLineWidth = vData; }
    float SetDrawLeft() const { return m_setDrawLeft; }
    void setSetDrawLeft(float vData) { m_setDrawLeft = vData; }
    float SetDrawTop() const { return m_setDrawTop; }
    void setSetDrawTop(float vData) { m_setDrawTop = vData; }
    float SetDrawWidth() const { return m_setDrawWidth; }
    void setSetDrawWidth(float vData) { m_setDrawWidth = vData; }
    float SetDrawHeight() const { return m_setDrawHeight; }
    void setSetDrawHeight(float vData) { m_setDrawHeight = vData; }

    // Coordinate conversions with the last layout.
    float xPos(float vals) const;
    float yPos(float vals, int SampleNum = 0) const;
    float xData(float vals) const;
    float yData(float vals, int SampleNum = 0) const;

    // State that the layout pass, the painting and the input handling keep.
    float PlotLeft() const { return m_plotLeft; }
    float PlotTop() const { return m_plotTop; }
    float PlotWidth() const { return m_plotWidth; }
    float PlotHeight() const { return m_plotHeight; }
    float XFactor() const { return m_xFactor; }
    float YFactor(int SampleNum = 0) const;
    float CursorSample() const { return m_cursorSample; }
    void setCursorSample(float value) { m_cursorSample = value; }
    float LabelOffset() const { return m_labelOffset; }
    void setLabelOffset(float value) { m_labelOffset = value; }
    bool SharedFlagsVisible() const { return m_sharedFlagsVisible; }
    float SharedMarkY() const { return m_sharedMarkY; }
    void setSharedMarkY(float value) { m_sharedMarkY = value; }
    bool setMarkY(int slot, float value);
    float MarkY(int slot) const;
    bool RefreshInProgress() const { return m_refreshInProgress; }

    // The tables as they stand: slots 0 to SlotCount() - 1 (the spare slot last).
    int SlotCount() const { return static_cast<int>(m_traces.size()); }
    const GraphTrace& Trace(int slot) const { return m_traces.at(static_cast<size_t>(slot)); }
    const GraphTraceEvents& TraceEvents(int slot) const { return m_events.at(static_cast<size_t>(slot)); }
    const GraphTimePoint& TimePoint(int n) const { return m_timeAxis.at(static_cast<size_t>(n)); }
    std::span<const GraphTimePoint> TimePoints() const { return m_timeAxis; }
    const QString& SharedFlag(int n) const { return m_sharedFlags.at(static_cast<size_t>(n)); }
    // Samples a scan may read: SampleCount held inside the time axis.
    int ScanCount() const;

    // Stores what a layout pass decided.
    void ApplyLayout(const GraphLayout& layout);

    // The demo traces a form designer sees: three traces of 257 values, written straight into the samples
    // (neither the time axis nor LastSample), and SampleCount 256.
    void MakeTestData();

protected:
    void setZoomValue(qint32 value) { m_zoom = value; }
    void setRefreshInProgress(bool value) { m_refreshInProgress = value; }

private:
    bool isTrace(int index) const { return index >= 0 && index < SampleDataCount(); }
    bool isSlot(int index) const { return index >= 0 && index < SlotCount(); }
    void resetTables();

    std::vector<GraphTrace> m_traces;
    std::vector<GraphTraceEvents> m_events;
    std::vector<qint32> m_eventCount;
    int m_traceCount = 0;  // traces added since creation or Clear, whatever their names
    std::vector<GraphTimePoint> m_timeAxis;
    std::vector<QString> m_sharedFlags;
    bool m_sharedFlagsVisible = false;
    float m_sharedMarkY = 0.0f;
    qint32 m_sampleCount = 0;

    float m_minX = 0, m_maxX = 0, m_posXStp = 0, m_xFactor = 0;
    float m_plotLeft = 0, m_plotTop = 0, m_plotWidth = 0, m_plotHeight = 0;
    QString m_formatX;
    QString m_titleTop;
    QString m_titleBottom;
    qint32 m_scaleColor = 0;
    qint32 m_zoom = 1;
    float m_cursorSample = 0;
    float m_labelOffset = 0;
    bool m_autoRedraw = true;
    bool m_refreshInProgress = false;
    float m_setDrawLeft = 0, m_setDrawTop = 0, m_setDrawWidth = 1000, m_setDrawHeight = 1000;
    float m_drawLineWidth = 1.0f, m_scaleLineWidth = 1.0f;
};

} // namespace graph
