// The trend graph of a stored log, filled into the graph, legend boxes and zoom list a window hands over.
#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class clsAlarm;
class clsInterval;
class uclMvkGraph;

namespace BrowseGraph {

// The controls of a window's graph view.
struct Controls
{
    uclMvkGraph* Graph = nullptr;
    // The gas boxes 0 to 3, "Temp" (4, not touched), "Event" (5) and "Cursor" (6).
    std::array<QCheckBox*, 7> Boxes{};
    QComboBox* Zoom = nullptr;
    // The graph view is selected; the build then shows the "Event" and "Cursor" boxes.
    bool GraphSelected = false;
    // Show those boxes whatever the view (a window whose layout hides them outside the graph view).
    bool BoxesAlwaysShown = false;
    // The zoom list's click handler, run when the build selects the first zoom step.
    std::function<void()> ZoomClick;
};

// Builds the graph of kind 1 (interval trend, from interval) or 2 (alarm trend, from alarm); any other
// kind leaves the graph empty with the zoom step "1" alone. colors are the traces' colours by gas slot.
void ShowTrendGraph(const Controls& controls, qint32 kind, const clsInterval* interval, const clsAlarm* alarm,
                    const std::array<qint32, 4>& colors);

// The graph, when shown, redrawn and given the input focus.
void RedrawShown(uclMvkGraph& graph);

// A legend box's click: a gas box (0 to 4) shows or hides its trace and, while "Event" is ticked, its
// marks; "Event" (5) every trace's marks and the shared flags; "Cursor" (6) the cursor. Then the graph,
// when shown, is redrawn and takes the focus.
void BoxClick(uclMvkGraph& graph, const std::array<QCheckBox*, 7>& boxes, int index);

// A zoom step chosen in the list: the graph's zoom, then the same redraw.
void ZoomClick(uclMvkGraph& graph, const QComboBox& zoom);

} // namespace BrowseGraph
