// Page title, table rows, rules and page breaks: the common shape of every printed report.
#include "logger/print/frmPrint.h"

#include "instrument/modGasCommon.h"
#include "logger/core/DueRules.h"
#include "logger/print/PrintTarget.h"

#include <QLocale>

namespace {

// Alignment codes of ColumnAlign.
enum AlignCode : qint32
{
    kLeft = 0,
    kCentre = 1,
    kRightOfFourFifths = 2,
    kNumberRightElseCentre = 3,
    kDashOrNumberCentreElseLeft = 4,
};

// A cell text is a number when it reads as one with the separator the display wrote it with.
bool IsNumber(const QString& text)
{
    double unused = 0;
    QString t = text.trimmed();
    const QString point = QLocale::system().decimalPoint();
    if (point != QStringLiteral("."))
        t.replace(point, QStringLiteral("."));
    return modGasCommon::ParseDecimal(t, unused);
}

// The code a text takes in a column of the given code: 0, 1 or 2.
qint32 EffectiveCode(qint32 code, const QString& text)
{
    switch (code) {
    case kNumberRightElseCentre:
        return IsNumber(text) ? kRightOfFourFifths : kCentre;
    case kDashOrNumberCentreElseLeft:
        return text.contains(QStringLiteral("---")) || IsNumber(text) ? kCentre : kLeft;
    case kCentre:
    case kRightOfFourFifths:
        return code;
    default:
        return kLeft;
    }
}

} // namespace

QString frmPrint::TitleKindText() const
{
    switch (DataType()) {
    case PrintKind::IntervalTrend:
        return QStringLiteral("  (Interval Trend)");
    case PrintKind::AlarmTrend:
        return AlarmSampledAsInterval() ? QStringLiteral("  (Interval Trend)") : QStringLiteral("  (Alarm Trend)");
    case PrintKind::CalibrationHistory:
        return QStringLiteral("  (Calibration History)");
    case PrintKind::LastCalibration:
        return QStringLiteral("  (Last Calibration)");
    case PrintKind::AlarmEvents:
        return QStringLiteral("  (Alarm Event)");
    case PrintKind::TroubleEvents:
        return QStringLiteral("  (Trouble Event)");
    case PrintKind::PowerEvents:
        return QStringLiteral("  (Power Event)");
    case PrintKind::SensorHistory:
        return QStringLiteral("  (Sensor History)");
    case PrintKind::BumpTest:
        return QStringLiteral("  (Bump Test)");
    case PrintKind::LastBumpTest:
        return QStringLiteral("  (Last Bump Test)");
    default:
        return QString();
    }
}

void frmPrint::PrintTitle(PrintTarget& target)
{
    target.setForeColor(0);
    // The window's own font, never the display font, which only its controls take.
    target.setFontName(font().family());
    target.setFontSize(12);
    target.setFontBold(true);
    target.setCurrentX(10);
    target.setCurrentY(10);
    target.Print(QStringLiteral("Nivora Data Logger"), false);
    target.Print(TitleKindText(), false);
    target.setFontSize(9);
    const QString printed = modMain::GeneralDateText(m_now().toDateTime());
    // The date ends 300 twips inside the right edge.
    target.setCurrentX(target.ScaleWidth() - target.TextWidth(printed) - 300);
    target.Print(printed, true);
    target.setFontBold(false);
}

void frmPrint::PrintRow(PrintTarget& target, const QStringList& cells)
{
    if (cells.size() > kColumns)
        throw PrintFailure{QStringLiteral("A table row has %1 cells; at most %2 fit.").arg(cells.size()).arg(kColumns)};
    const double rowHeight = 1.1 * target.TextHeight(QStringLiteral("W"));
    target.setCurrentX(ColumnLeft(0));
    for (int i = 0; i < cells.size(); ++i) {
        const QString& text = cells.at(i);
        const qint32 code = EffectiveCode(ColumnAlign(i), text);
        double start = ColumnLeft(i);
        if (code != kLeft) {
            // Centred and right-aligned texts need the next column's edge.
            if (i + 1 >= kColumns)
                throw PrintFailure{QStringLiteral("Column %1 has no right edge to align its text to.").arg(i)};
            const double width = ColumnLeft(i + 1) - ColumnLeft(i);
            const double textWidth = target.TextWidth(text);
            start = code == kCentre ? ColumnLeft(i) + (width - textWidth) / 2
                                    : ColumnLeft(i) + width - textWidth - 0.2 * width;
        }
        target.setCurrentX(start);
        target.Print(text, false);
    }
    target.setCurrentY(target.CurrentY() + rowHeight);
}

void frmPrint::setColumnAligns(qint32 code, int first, int last)
{
    for (int i = first; i <= last; ++i)
        setColumnAlign(i, code);
}

void frmPrint::Rule(PrintTarget& target, float width)
{
    target.setDrawWidth(width);
    target.setCurrentX(0);
    const double y = target.CurrentY() + 30;
    target.Line(0, y, target.ScaleWidth(), y);
}

bool frmPrint::BreakPage(PrintTarget& target, bool lastRecord)
{
    if (lastRecord || !(target.CurrentY() > 0.95 * target.ScaleHeight()))
        return false;
    target.NewPage();
    PrintTitle(target);
    // A tenth of the page's width, as the reports have always placed it.
    target.setCurrentY(0.1 * target.ScaleWidth());
    return true;
}
