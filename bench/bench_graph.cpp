// libs: nivora_graph
// Speed of the trend graph on a full log (16,361 samples x 4 traces) in a 1000 x 600 picture, each in turns
// with its baseline: the traces against bare QPainter::drawLines of all their segments, and a whole repaint
// with 2,048 marks a trace against the same repaint without marks, the marks labelled as a real alarm
// trend labels them (two codes taking turns, or seven) and all "AL".
#include "bench/BenchRatio.h"
#include "graph/GraphPaint.h"
#include "graph/PainterCanvas.h"
#include "graph/uclMvkGraph.h"
#include "instrument/modGasCommon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kTraces = 4;
const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);

// The marks' texts: one text for all; the browse page's words of two event codes taking turns, or of seven,
// each made for its event as the page makes them.
enum class MarkTexts { OneText, TwoCodes, SevenCodes };

QString FlagOf(MarkTexts texts, int event)
{
    using C = modGasCommon::TrendValueCode;
    static constexpr C kSeven[] = {C::Warning, C::Alarm, C::Stel, C::Twa, C::Over, C::FailSensor, C::CalOn};
    switch (texts) {
    case MarkTexts::OneText: return QStringLiteral("AL");
    case MarkTexts::TwoCodes: return modGasCommon::FormatGasValue(event % 2 ? C::Warning : C::Alarm, 1);
    case MarkTexts::SevenCodes: return modGasCommon::FormatGasValue(kSeven[event % 7], 1);
    }
    return {};
}

// A full log, one sample every 10 s; with marks, 2,048 flagged events per trace.
void Fill(graph::GraphModel& m, bool marks, MarkTexts texts = MarkTexts::OneText)
{
    m.Clear();
    const qint32 colors[kTraces] = {graph::Rgb(255, 0, 0), graph::Rgb(0, 0, 255), graph::Rgb(0, 128, 0),
                                    graph::Rgb(255, 0, 255)};
    for (int i = 0; i < kTraces; ++i) {
        m.AddSample(QStringLiteral("G%1").arg(i + 1), colors[i], QStringLiteral("##0.0"), 100);
        m.setEventVisible(i, marks);
    }
    for (int n = 0; n <= graph::kMaxSamples; ++n) {
        m.setValueX(n, OleDate(kStart.value() + n * 10 / 86400.0));
        for (int i = 0; i < kTraces; ++i)
            m.setValueY(i, n, static_cast<float>(40 + 30 * std::sin(n / (150.0 + 40 * i))));
    }
    if (marks) {
        for (int i = 0; i < kTraces; ++i) {
            for (int e = 0; e < graph::kMaxEvents; ++e) {
                m.setEventX(i, e, m.valueX(e * 7 + i));
                m.setEventFlag(i, e, FlagOf(texts, e));
            }
            m.setEventCount(i, graph::kMaxEvents);
        }
    }
    m.setSampleCount(graph::kSampleEntries);
}

QImage Picture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 DPI, 15 twips a pixel
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

// A model laid out for the picture, as a paint leaves it.
struct LaidOut
{
    graph::GraphModel model;
    QImage image = Picture();
    LaidOut()
    {
        Fill(model, false);
        QPainter painter(&image);
        graph::PainterCanvas canvas(painter, 15, 15, kWidth * 15.0);
        graph::TargetMetrics metrics;
        metrics.Kind = graph::TargetKind::Picture;
        metrics.ControlScaleWidth = kWidth * 15.0;
        metrics.ControlScaleHeight = kHeight * 15.0;
        metrics.TextWidth = [&canvas](const QString& s) { return canvas.TextWidth(s); };
        metrics.TextHeight = [&canvas](const QString& s) { return canvas.TextHeight(s); };
        model.ApplyLayout(graph::CalcLayout(model, metrics));
    }
};

// The traces as the graph draws them, against bare QPainter::drawLines of every segment in pixels with
// the same pen.
void BM_DrawTracesAgainstBareLines(benchmark::State& state)
{
    LaidOut l;
    std::vector<std::vector<QLineF>> traces(kTraces);
    for (int i = 0; i < kTraces; ++i) {
        for (int j = 0; j < graph::kMaxSamples; ++j) {
            const float x0 = l.model.xPos(static_cast<float>(l.model.TimePoint(j).Seconds));
            const float x1 = l.model.xPos(static_cast<float>(l.model.TimePoint(j + 1).Seconds));
            traces[i].emplace_back(x0 / 15.0, l.model.yPos(l.model.valueY(i, j), i) / 15.0, x1 / 15.0,
                                   l.model.yPos(l.model.valueY(i, j + 1), i) / 15.0);
        }
    }
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto [project, bare] = bench::InTurns(
            turn,
            [&] {
                QElapsedTimer t;
                t.start();
                QPainter painter(&l.image);
                {
                    graph::PainterCanvas canvas(painter, 15, 15, kWidth * 15.0);
                    graph::DrawTraces(l.model, canvas);
                }
                painter.end();
                return bench::Seconds(t);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                QPainter painter(&l.image);
                painter.setRenderHint(QPainter::Antialiasing, false);
                for (int i = 0; i < kTraces; ++i) {
                    QPen pen(graph::ToQColor(l.model.ValueColor(i)));
                    pen.setWidthF(1.0);
                    pen.setCapStyle(Qt::SquareCap);
                    painter.setPen(pen);
                    painter.drawLines(traces[i].data(), static_cast<int>(traces[i].size()));
                }
                painter.end();
                return bench::Seconds(t);
            });
        state.SetIterationTime(project);
        ratios.Add(project, bare);
    }
    // At most 0.3 of the bare drawing of all segments.
    ratios.Report(state, "ratio");
    state.counters["segments"] = kTraces * graph::kMaxSamples;
}
BENCHMARK(BM_DrawTracesAgainstBareLines)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

// The control's whole repaint (clear, layout, scales, traces, marks, cursor) with 2,048 marks a trace,
// against the same repaint without marks; the argument picks the marks' texts.
void BM_RepaintWithMarksAgainstWithout(benchmark::State& state)
{
    const auto texts = static_cast<MarkTexts>(state.range(0));
    const auto make = [texts](bool marks) {
        auto g = std::make_unique<uclMvkGraph>();
        Fill(*g, marks, texts);
        g->setFrameStyle(QFrame::NoFrame);
        g->resize(kWidth, kHeight);
        g->setCursorSample(8000);
        g->Refresh();
        return g;
    };
    const std::unique_ptr<uclMvkGraph> with = make(true);
    const std::unique_ptr<uclMvkGraph> without = make(false);
    bench::RatioSeries ratios;
    int turn = 0;
    for (auto _ : state) {
        const auto refresh = [](uclMvkGraph& g) {
            QElapsedTimer t;
            t.start();
            g.Refresh();
            return bench::Seconds(t);
        };
        const auto [marked, bare] = bench::InTurns(
            turn, [&] { return refresh(*with); }, [&] { return refresh(*without); });
        state.SetIterationTime(marked);
        ratios.Add(marked, bare);
    }
    // At most 2 of the repaint without marks with a real trend's texts, at most 1.8 with "AL".
    const char* names[] = {"AL", "two_codes", "seven_codes"};
    const std::string name = names[state.range(0)];
    state.SetLabel(name);
    ratios.Report(state, "ratio_" + name);
}
BENCHMARK(BM_RepaintWithMarksAgainstWithout)
    ->Arg(int(MarkTexts::OneText))
    ->Arg(int(MarkTexts::TwoCodes))
    ->Arg(int(MarkTexts::SevenCodes))
    ->UseManualTime()
    ->Iterations(61)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
