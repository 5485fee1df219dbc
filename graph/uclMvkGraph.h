// The trend graph control: traces of a log on one time axis, drawn on its own picture, a form or a printer.
#pragma once

#include "graph/GraphLayout.h"
#include "graph/GraphModel.h"

#include <QFrame>
#include <QImage>

class QLabel;
class QPainter;
class QPaintDevice;
class QScrollBar;

namespace graph {
class GraphCanvas;
class PictureBox;
class CursorLine;
} // namespace graph

// The control's tables, limits and data members are those of graph::GraphModel; this class adds the
// widget: the picture that keeps the drawing, the scroll bar, the cursor line and its read-out label.
class uclMvkGraph : public QFrame, public graph::GraphModel
{
    Q_OBJECT
public:
    // A drawing target: the control's own picture (the default), or a form or printer given by its paint
    // device. A host that already paints on the device (a print run) hands over its painter instead; the
    // graph then draws in that painter's font, otherwise in the control's font.
    struct DrawTarget
    {
        graph::TargetKind Kind = graph::TargetKind::Picture;
        QPaintDevice* Device = nullptr;
        QPainter* Painter = nullptr;
        qint32 BackColor = graph::Rgb(255, 255, 255);  // a form's background (the grid is blended with it)
    };

    explicit uclMvkGraph(QWidget* parent = nullptr);
    ~uclMvkGraph() override;

    // Persisted with a host form in the original; here they start at their defaults (True, 1, 1).
    bool Enabled() const { return isEnabled(); }
    qint32 Appearance() const { return m_appearance; }
    void setAppearance(qint32 vData);
    qint32 BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint32 vData);

    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 NewValue);
    qint32 CursorColor() const { return m_cursorColor; }
    void setCursorColor(qint32 NewColor);
    bool CursorVisible() const;
    void setCursorVisible(bool NewValue);

    const DrawTarget& DrawObj() const { return m_drawObj; }
    void setDrawObj(const DrawTarget& vData) { m_drawObj = vData; }

    // Redraws now, also while AutoRedraw is off.
    void Refresh();
    // Clears the picture to its background.
    void Cls();
    // The picture's drawing, as a bitmap export saves it (the cursor line and read-out are not in it).
    const QImage& Picture() const;
    QFont Font() const;
    double TextWidth(const QString& s) const;
    double TextHeight(const QString& s) const;
    float CurrentX() const { return m_currentX; }
    float CurrentY() const { return m_currentY; }

    // Children, for hosts and tests.
    QWidget* picGraph() const;
    QScrollBar* hslWidth() const { return m_hslWidth; }
    QWidget* linCursor() const;
    QLabel* lblMsg() const { return m_lblMsg; }

    // The control's inner size in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Everything needed to draw on the current target.
    struct Target;

    void PaintGraph();
    graph::TargetMetrics Metrics(const Target& target) const;
    void PlaceChildren();
    void ApplyFrame();

    graph::PictureBox* m_picGraph = nullptr;
    QScrollBar* m_hslWidth = nullptr;
    graph::CursorLine* m_linCursor = nullptr;
    QLabel* m_lblMsg = nullptr;

    DrawTarget m_drawObj;
    qint32 m_appearance = 1;
    qint32 m_borderStyle = 1;
    qint32 m_backColor = graph::Rgb(255, 255, 255);
    qint32 m_cursorColor = graph::Rgb(255, 0, 0);
    float m_currentX = 0;
    float m_currentY = 0;
};
