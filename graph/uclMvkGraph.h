// The trend graph control: traces of a log on one time axis, drawn on its own picture, a form or a printer.
#pragma once

#include "graph/GraphCanvas.h"
#include "graph/GraphLayout.h"
#include "graph/GraphModel.h"

#include <QCursor>
#include <QFrame>
#include <QImage>
#include <QVariant>

class QAction;
class QLabel;
class QMenu;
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

    // Zoom factor of the X window: shows the scroll bar above 1 and sets the window to the first
    // SampleCount / n samples. Ignored with fewer than 2 samples or a factor below 1. Does not redraw.
    void setZoom(qint32 NewValue);

    // Finds the event mark at (valueX seconds, valueY drawing units); the zero date and "" when none.
    void SearchEvent(float valueX, qint32 valueY, OleDate& EvtDate, QString& EvtName) const;

    // The host's design mode: a paint without samples then loads the demo traces.
    bool DesignMode() const { return m_designMode; }
    void setDesignMode(bool value) { m_designMode = value; }

    // The read-out as it stands: lines ended by CR LF (the label shows the same lines).
    QString ReadoutText() const { return m_readoutText; }

    // Mouse pointer over the picture: 0 default, 11 hourglass, 99 MouseIcon, and the other standard shapes.
    qint16 MousePointer() const { return m_mousePointer; }
    void setMousePointer(qint16 vals);
    QCursor MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const QCursor& vals);
    // Shows a pop-up menu at (X, Y) twips on the picture, at the mouse without them.
    void PopupMenu(QMenu* Menu, int Flags = 0, const QVariant& X = QVariant(), const QVariant& Y = QVariant(),
                   QAction* DefaultMenu = nullptr);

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
    // The last paint's mark texts: blended from kept glyph stamps, or drawn by the painter.
    graph::MarkTextCount MarkTextsDrawn() const { return m_markTextsDrawn; }

    // Children, for hosts and tests.
    QWidget* picGraph() const;
    QScrollBar* hslWidth() const { return m_hslWidth; }
    QWidget* linCursor() const;
    QLabel* lblMsg() const { return m_lblMsg; }

    // The control's inner size in twips.
    double ScaleWidth() const;
    double ScaleHeight() const;

signals:
    // Raised before the control's own handling, which reads the arguments as the handler left them
    // (connect directly). Keys use the codes 37 to 40 for the arrows and Shift 1, Ctrl 2, Alt 4; buttons
    // are 1 left, 2 right, 4 middle; X and Y are twips on the picture.
    void Click();
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Everything needed to draw on the current target.
    struct Target;

    void PaintGraph();
    void MoveCursor();
    void OnScroll(int value);
    void OnKeyDown(qint16 KeyCode, qint16 Shift);
    void OnMouseDown(float X);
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
    graph::MarkTextCount m_markTextsDrawn;
    bool m_designMode = false;
    QString m_readoutText;
    qint16 m_mousePointer = 0;
    QCursor m_mouseIcon;
};
