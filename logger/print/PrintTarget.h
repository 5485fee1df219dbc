// The surface reports print on, in twips from the top-left corner of the printable area: print position,
// font, pen, texts and lines, pages. One implementation paints on a printer; tests record.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QPrinter;

// What ends a print run: the reason in one sentence, and the message text the user is shown (an
// argument "~1" of it receives the reason).
struct PrintFailure
{
    QString Reason;
    int TextNumber = 0; // 0: the general print-failure text
};

class PrintTarget
{
public:
    // Orientation values of the platform's printer object.
    static constexpr int kPortrait = 1;
    static constexpr int kLandscape = 2;

    virtual ~PrintTarget();

    double CurrentX() const { return m_currentX; }
    void setCurrentX(double x) { m_currentX = x; }
    double CurrentY() const { return m_currentY; }
    void setCurrentY(double y) { m_currentY = y; }

    // Printable area and paper.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual int Orientation() const = 0;

    QFont Font() const { return m_font; }
    void setFont(const QFont& font);
    void setFontName(const QString& family);
    double FontSize() const { return m_font.pointSizeF(); }
    void setFontSize(double points);
    void setFontBold(bool bold);

    qint32 ForeColor() const { return m_foreColor; }
    void setForeColor(qint32 rgb) { m_foreColor = rgb; }
    // Pen width in device dots.
    float DrawWidth() const { return m_drawWidth; }
    void setDrawWidth(float width) { m_drawWidth = width; }

    // Extent of a text in the current font, twips; an empty text is one line high.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text) const = 0;

    // Prints at the print position. Staying on the line moves CurrentX past the text; ending the line
    // moves the position to the left edge, one line of the current font lower.
    void Print(const QString& text, bool endLine);
    // A line in the fore colour and pen width; the print position is its end afterwards.
    void Line(double x1, double y1, double x2, double y2);

    // Both throw PrintFailure when the printer refuses.
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;

    // The open painter for drawing that brings its own painting code (the trend graph); none by default.
    virtual QPainter* GraphPainter() { return nullptr; }

protected:
    PrintTarget() = default;
    virtual void DrawText(double x, double y, const QString& text) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void FontChanged() {}

private:
    double m_currentX = 0;
    double m_currentY = 0;
    QFont m_font;
    qint32 m_foreColor = 0;
    float m_drawWidth = 1.0f;
};

// The target on a printer page through QPainter: the one place where twips become device dots.
class PrinterTarget final : public PrintTarget
{
public:
    // Begins the document; throws PrintFailure when the printer cannot start.
    explicit PrinterTarget(QPrinter& printer);
    ~PrinterTarget() override;

    double ScaleWidth() const override { return m_scaleWidth; }
    double ScaleHeight() const override { return m_scaleHeight; }
    double Width() const override { return m_width; }
    double Height() const override { return m_height; }
    int Orientation() const override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void NewPage() override;
    void EndDoc() override;

    QPainter* GraphPainter() override { return m_painter.get(); }
    QPrinter& Printer() { return m_printer; }
    bool Ended() const { return m_ended; }

protected:
    void DrawText(double x, double y, const QString& text) override;
    void DrawLine(double x1, double y1, double x2, double y2) override;
    void FontChanged() override;

private:
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    // Measures of the current font on the printer, made once per font change.
    std::optional<QFontMetricsF> m_metrics;
    double m_unitX = 1; // twips per device dot
    double m_unitY = 1;
    double m_scaleWidth = 0;
    double m_scaleHeight = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_ended = false;
};
