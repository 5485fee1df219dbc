// Layout rules of the main window as plain functions: client size and the few control sizes a rule reads
// in, places in twips out. The window applies them in one place (frmMainLayout.cpp).
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace MainLayout {

// A place in twips: left, top, width, height.
using Rect = QRectF;
// Column widths to set, in this order (a column may come twice; the last setting stands).
using ColumnWidths = std::vector<std::pair<int, int>>;

// The smallest outer size of the window (twips).
inline constexpr double kMinOuterWidth = 11640;
inline constexpr double kMinOuterHeight = 8250;

// What a page's frame line takes at its bottom (twips): controls end above it.
inline constexpr double kPageFrameLine = 30;

// The room a trend graph leaves under it (twips) for its two rows of controls (the gas boxes; zoom and the
// other boxes), given each row's height: 800 as designed, more where the rows need it to end inside the
// frame line.
double RoomUnderGraph(double firstRow, double secondRow);

// The outer size raised to the minimum.
QSizeF ClampOuterSize(const QSizeF& outer);

// A column width: the nearest whole twip, halves to the even one.
int ColumnWidth(double twips);

// The frame of every run: the menu column width, the one rectangle all view frames share and the menu
// buttons stacked down the right-hand side.
struct Frame
{
    double MenuWidth = 0;
    Rect ViewFrame;
    std::vector<Rect> Menu;
};
Frame LayOutFrame(double clientWidth, double clientHeight, int menuButtons = 6);

// --- Download page ---
struct DownloadInput
{
    QSizeF Page;
    double StatusHeight = 612;       // fraDown(0), kept
    QSizeF Lamp{200, 200};            // shpStatus(k), kept
    // Width of each lamp caption's text; a lamp never stands on the text of the caption before it.
    std::array<double, 4> LampCaptionText{};
    double TitleHeight = 0;           // lblTitle(0), sized to its caption
    double AutoHeight = 852;          // fraDown(1), kept
    QSizeF IdentityPanel{5055, 975};  // fraDown3Ceneter, kept
};
struct DownloadLayout
{
    Rect Status;                  // fraDown(0)
    std::array<Rect, 4> Lamps;    // shpStatus(0..3)
    std::array<double, 4> LampCaptionLeft{}; // lblStatus(0), (1), (8), (9); top 240
    QPointF Title;                // lblTitle(0)
    Rect Log;                     // rtbLog
    Rect Identity;                // fraDown(3)
    Rect IdentityPanel;           // fraDown3Ceneter
    Rect Auto;                    // fraDown(1)
    std::array<Rect, 2> AutoBoxes; // chkAutoLoad(0..1)
    Rect Commands;                // fraDown(2)
    std::array<Rect, 6> CommandButtons; // cmdDown(0..5); 5 is hidden
    Rect Import;                  // cmdInportDat
};
DownloadLayout LayOutDownloadPage(const DownloadInput& in);

// --- Instruments page ---
struct InstrumentsInput
{
    QSizeF Page;
    QSizeF IdentityPanel{2415, 3015}; // fraInstCeneter, kept
    bool BumpSupported = false;
    QString Language;                 // text 101
    int CalibrationColumns = 0;       // vfgInst
    double BumpWidthNow = 0;          // vfgBump as it stands (it is not moved without bump tests)
    int SensorColumns = 0;            // vfgInstSensor
    // The heights vfgInst and vfgBump need to show every row (0: none): a table is never made lower,
    // and the sensor table below starts under it.
    double CalibrationNeeds = 0;
    double BumpNeeds = 0;
};
struct InstrumentsLayout
{
    Rect Status;        // fraInst
    Rect IdentityPanel; // fraInstCeneter
    Rect Calibration;   // vfgInst
    bool BumpVisible = false;
    Rect Bump;          // vfgBump, only when BumpVisible
    Rect Sensor;        // vfgInstSensor
    ColumnWidths CalibrationWidths;
    ColumnWidths BumpWidths;
    ColumnWidths SensorWidths;
};
InstrumentsLayout LayOutInstrumentsPage(const InstrumentsInput& in);

// --- Data page ---
struct DataInput
{
    QSizeF Page;
    QSizeF GroupPanel{2655, 975}; // fraLogCenter, kept
    QString Language;
    int DetailColumns = 0;        // vfgLog
    // The width vfgLog needs to show every column without scrolling sideways (0: not asked): at a small
    // size the tree gives the sheet what it lacks, when it can give all of it and keep its check boxes whole.
    double DetailNeeds = 0;
};
struct DataLayout
{
    Rect Tree;       // tvwLog
    Rect Group;      // fraLog
    Rect GroupPanel; // fraLogCenter
    Rect List;       // lvwLog
    Rect Detail;     // vfgLog
    Rect View;       // cmdDetail
    ColumnWidths DetailWidths;
};
DataLayout LayOutDataPage(const DataInput& in);

// --- Log Browse page ---
struct BrowseInput
{
    QSizeF Page;
    bool TableView = true;    // optBrowse(0)
    bool GraphView = false;   // optBrowse(1)
    bool SummaryVisible = false;
    QSizeF TableOption{855, 252};   // optBrowse(0)
    QSizeF GraphOption{855, 252};   // optBrowse(1)
    QSizeF EventOnly{1215, 252};    // chkEvent
    QSizeF Condensed{1455, 252};    // chkOutline
    std::array<QSizeF, 7> Boxes{};  // chkBrowse(0..6)
    QSizeF ZoomLabel;               // lblTitle(1)
    QSizeF Zoom{1452, 345};         // cmbBrowse
    int TableColumns = 0;           // vfgBrowse
    int SummaryColumns = 0;         // vfgSummary
};
struct BrowseLayout
{
    bool TableShown = true;  // vfgBrowse, chkEvent, chkOutline
    bool GraphShown = false; // mvkGraph, lblTitle(1), cmbBrowse
    bool HideGasBoxes = true; // every chkBrowse hidden (table view); else their visibility stays
    Rect TableOption, GraphOption, EventOnly, Condensed;
    bool SummaryPlaced = false;
    Rect Summary;            // vfgSummary, only when SummaryPlaced
    Rect Table;              // vfgBrowse
    Rect Graph;              // mvkGraph
    std::array<Rect, 7> Boxes;
    Rect ZoomLabel, Zoom;
    std::array<Rect, 5> Buttons; // cmdBrowse(0..4); 1 is not placed
    ColumnWidths TableWidths;
    ColumnWidths SummaryWidths;
};
BrowseLayout LayOutBrowsePage(const BrowseInput& in);

// --- Calibration History page ---
struct HistoryFrameLayout
{
    Rect Frame;                  // fraMenu41 or fraMenu42
    std::array<Rect, 3> Modes;   // optHistory / optBumpHistory
    Rect Grid;                   // vfgHistory / vfgBumpHistory
    Rect Print;                  // cmdLastCal / cmdLastBump
    ColumnWidths GridWidths;
};
struct HistoryInput
{
    QSizeF Page;
    QPointF PageOrigin{0, 120};  // the view frame's own place in the window
    bool BumpHistoryEmpty = false;
    double ModeHeight = 252;     // opt(0), kept
    int CalibrationColumns = 0;  // vfgHistory
    int BumpColumns = 0;         // vfgBumpHistory
};
struct HistoryLayout
{
    HistoryFrameLayout Calibration;
    bool BumpShown = false;
    HistoryFrameLayout Bump; // only when BumpShown
};
HistoryLayout LayOutHistoryPage(const HistoryInput& in);

// --- Option page ---
struct OptionInput
{
    QSizeF Page;
    bool IdentityMode = true;         // fraOption(1) visible
    double CommandHeight = 372;       // cmdOption(0), kept
    QSizeF DisplayPanel{2055, 3135};  // fraOptionCenter0, kept
    QSizeF IdentityPanel{5895, 2595}; // fraOptionCenter1, kept
    QString Language;
    int OptionColumns = 0;            // vfgOption
    double CalibrationWidthNow = 0;   // vfgCal as it stands (identity mode does not move it)
};
struct OptionLayout
{
    Rect Display;          // fraOption(0)
    Rect DisplayPanel;     // fraOptionCenter0
    // Identity mode.
    Rect Identity;         // fraOption(1)
    std::array<Rect, 4> Commands; // cmdOption(0..3)
    Rect IdentityPanel;    // fraOptionCenter1
    // Calibration mode.
    Rect Calibration;      // fraOption(2)
    Rect CalibrationGrid;  // vfgCal
    std::array<Rect, 3> CalibrationCommands; // cmdCal(0..2)
    Rect Options;          // vfgOption
    ColumnWidths OptionWidths;
    ColumnWidths CalibrationWidths;
};
OptionLayout LayOutOptionPage(const OptionInput& in);

} // namespace MainLayout
