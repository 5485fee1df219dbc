// Shared rig of the print tests: a recording target with simple measures, PDF printers in a temporary
// folder, a log database, answered message boxes, and readers of the PDF files through poppler's tools.
#pragma once

#include "common/AppContext.h"
#include "instrument/OleDate.h"
#include "logger/core/CreateDatabase.h"
#include "logger/core/modMain.h"
#include "logger/print/PrintTarget.h"
#include "logger/print/frmPrint.h"
#include "platform/Db.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/PrinterList.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

namespace printtest {

// Every character is 100 twips wide and every line 240 twips high, whatever the font.
constexpr double kCharWidth = 100;
constexpr double kLineHeight = 240;

// One recorded call. Text uses x, y and text, Line uses both coordinate pairs, and Page and End
// carry only their kind with the rest left at the defaults. Font, width and colour are those in
// force when the call was made, so later changes on the target do not alter earlier entries.
struct Drawn
{
    enum Kind
    {
        Text,
        Line,
        Page,
        End
    } kind = Text;
    double x = 0, y = 0, x2 = 0, y2 = 0;
    QString text;
    QFont font;
    float width = 1;
    qint32 color = 0;
};

// Stands in for a printer: each drawing call is stored in order instead of being painted. Its
// measures are fixed, so a test can work out an expected x or y with plain arithmetic.
class RecordingTarget final : public PrintTarget
{
public:
    explicit RecordingTarget(double scaleWidth = 10000, double scaleHeight = 14000, int orientation = kPortrait)
        : m_w(scaleWidth), m_h(scaleHeight), m_orientation(orientation)
    {
    }
    // Texts, lines, page breaks and document ends in one sequence. texts() and lines() filter it,
    // so only this list shows what was drawn before or after a page break.
    std::vector<Drawn> drawn;

    double ScaleWidth() const override { return m_w; }
    double ScaleHeight() const override { return m_h; }
    // Differs from ScaleWidth() by 720, so a layout that takes the wrong one of the two lands
    // elsewhere: 10720 instead of 10000 at the default size.
    double Width() const override { return m_w + 720; }
    double Height() const override { return m_h + 720; }
    int Orientation() const override { return m_orientation; }
    // Counts QChars and ignores the font: "Property" has 8 and measures 800.
    double TextWidth(const QString& text) const override { return kCharWidth * text.size(); }
    double TextHeight(const QString&) const override { return kLineHeight; }
    // Only the mark is stored; this override leaves the drawing position and pen as they are.
    void NewPage() override { drawn.push_back(Mark(Drawn::Page)); }
    void EndDoc() override { drawn.push_back(Mark(Drawn::End)); }

    // Printing order is kept and empty texts are included, which is how blank rows become visible
    // to the tests.
    QList<Drawn> texts() const
    {
        QList<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == Drawn::Text)
                out << d;
        return out;
    }
    QList<Drawn> lines() const
    {
        QList<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.kind == Drawn::Line)
                out << d;
        return out;
    }

protected:
    void DrawText(double x, double y, const QString& text) override
    {
        // Filled by position: kind, x, y, x2, y2, text, font, width, colour. A new field in the
        // middle of Drawn has to be added here and in DrawLine at the same place.
        Drawn d{Drawn::Text, x, y, 0, 0, text, Font(), DrawWidth(), ForeColor()};
        drawn.push_back(d);
    }
    void DrawLine(double x1, double y1, double x2, double y2) override
    {
        Drawn d{Drawn::Line, x1, y1, x2, y2, QString(), Font(), DrawWidth(), ForeColor()};
        drawn.push_back(d);
    }

private:
    static Drawn Mark(Drawn::Kind kind)
    {
        Drawn d;
        d.kind = kind;
        return d;
    }

    double m_w, m_h;
    int m_orientation;
};

// ---- PDF readers -----------------------------------------------------------------------------------

inline QByteArray Run(const QString& program, const QStringList& args)
{
    // Blocks for up to 60 seconds. A failure comes back as text that starts with "failed: ", so
    // callers do not get an error code; they find no match in it, or show it in a failed
    // comparison.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QByteArray("failed: ") + program.toUtf8() + " " + p.readAllStandardError();
    return p.readAllStandardOutput();
}

// The pages' text in reading order, one entry per page.
inline QStringList PdfPages(const QString& pdf)
{
    QString all =
        QString::fromUtf8(Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    // pdftotext closes each page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
    // rest. Only that one rest is dropped; a blank page before it still counts.
    QStringList pages = all.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// "Pages:" and "Page size:" of pdfinfo.
inline int PdfPageCount(const QString& pdf)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    // -1 means that no count was found, which includes a failed run, so it cannot be mistaken for
    // a document of zero pages.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Width and height in points. Without a match the result is a default QSizeF, which is invalid
// rather than 0 by 0.
inline QSizeF PdfPageSize(const QString& pdf)
{
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf}));
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

struct Word
{
    // Pages count from 1, as PdfWords raises its counter at each page element before it reads the
    // words inside.
    int page = 0;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the paper's top-left corner
};

inline QList<Word> PdfWords(const QString& pdf)
{
    QList<Word> words;
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    int page = 0;
    // atEnd() also turns true after a parse error, so the failure text of Run ends the loop and
    // gives an empty list.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            // The attributes have to be taken before readElementText(), which moves the reader on
            // to the closing tag.
            const auto a = xml.attributes();
            Word w;
            w.page = page;
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            w.text = xml.readElementText();
            words << w;
        }
    }
    return words;
}

// Matches whole words exactly, including case, and keeps duplicates in page order. A phrase with a
// space will not be found, because pdftotext splits text into words at spaces.
inline QList<Word> WordsNamed(const QList<Word>& words, const QString& text)
{
    QList<Word> out;
    for (const Word& w : words)
        if (w.text == text)
            out << w;
    return out;
}

// ---- Print runs ------------------------------------------------------------------------------------

// The margin of the PDF printers' pages, points; twips on the printable area become points on the paper.
constexpr double kMarginPt = 18.0;
// A point is 20 twips: 1440 twips are 72 points, which lands at 18 + 72 = 90 on the paper.
inline double PaperX(double twips)
{
    return kMarginPt + twips / 20.0;
}

// The order of the members matters, since they are destroyed in reverse: the message box handler
// goes before the list it writes to, and the temporary folder goes last.
struct PrintFixture
{
    QTemporaryDir dir;
    AppContext ctx;
    std::unique_ptr<platform::PdfPrinterList> printers;
    QList<platform::MsgRequest> boxes;
    // Answers each box with Ok and keeps the request, so no test waits for a click and boxes shows
    // afterwards what was asked.
    platform::ScopedMessageBoxHandler answer{[this](const platform::MsgRequest& r) {
        boxes << r;
        return platform::MsgResult::Ok;
    }};
    // Read each time the window asks for the time, so a test may still change it after calling
    // Window().
    OleDate now = OleDate::fromParts(2024, 6, 15, 12, 34, 56);

    explicit PrintFixture(const QStringList& names = {QStringLiteral("PDF")})
    {
        // NIVORA_KEEP_PRINTS keeps the folder with the printed files, to look at them.
        if (qEnvironmentVariableIsSet("NIVORA_KEEP_PRINTS")) {
            dir.setAutoRemove(false);
            qInfo().noquote() << "Printed files in" << dir.filePath(QStringLiteral("out"));
        }
        ctx.AppFolder = dir.path();
        ctx.DataLocation = dir.path();
        ctx.DatabasePath = dir.filePath(QStringLiteral("Nivora.mdb"));
        // A database as the program opens it: created, then brought up to date.
        modMain::CreateDatabase(ctx.DatabasePath);
        modMain::UpgradeDatabase(ctx.DatabasePath);
        // The output has its own folder, so OutputFiles() does not count the database that lies
        // beside it.
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        printers = std::make_unique<platform::PdfPrinterList>(dir.filePath(QStringLiteral("out")), names);
    }

    // A print window on this rig that picks entry chosen (-1: Cancel).
    std::unique_ptr<frmPrint> Window(int chosen = 0)
    {
        auto w = std::make_unique<frmPrint>(ctx, *printers);
        // The clock captures this fixture, so the window must not outlive it.
        w->setClock([this] { return now; });
        // Replaces the choice of a printer by a fixed index into the names given to the
        // constructor.
        w->setPrinterChooser([chosen](platform::PrinterList&, const QFont&) { return chosen; });
        return w;
    }

    // Runs the request on entry chosen; the file written, or empty when none.
    QString Print(const PrintRequest& request, int chosen = 0)
    {
        // Files() grows with each print, so its last entry may belong to an earlier run. Only a
        // larger count proves that this run wrote a file.
        const qsizetype before = printers->Files().size();
        auto w = Window(chosen);
        w->setRequest(request);
        w->GoPrinter();
        return printers->Files().size() > before ? printers->Files().last() : QString();
    }

    // Files in the output folder, partial ones included.
    QStringList OutputFiles() const
    {
        // Plain file names sorted by name. Hidden files are listed too, so a leftover whose name
        // starts with a dot is also noticed.
        return QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // Opens the database for this one statement. The values fill the question marks in order, and
    // false means that the statement failed.
    bool Exec(const QString& sql, const QVariantList& values = {})
    {
        platform::Db db(ctx.DatabasePath);
        return db.exec(sql, values);
    }

    // types takes the same number as the kind in PrintRequest, and seqNo is what the event rows
    // refer to in RelNo. dates is ISO text such as "2024-06-01 09:00:00".
    bool AddLogHead(qint64 seqNo, qint32 types, const QString& serial, const QString& station, const QString& user,
                    const QString& dates)
    {
        return Exec(QStringLiteral("INSERT INTO Log_Head (SeqNo, Types, SerialNo, StationID, UserID, Dates) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    {seqNo, types, serial, station, user, dates});
    }
};

} // namespace printtest
