// libs: nivora_graph
// Speed of the trend graph on a full log (16,361 samples x 4 traces) in a 1000 x 600 picture, each in turns
// with its baseline: the traces against bare QPainter::drawLines of all their segments, and a whole repaint
// with marks against the same repaint without marks. The marks are labelled as a real alarm trend labels
// them (two codes taking turns, or seven) and all "AL"; 2,048 a trace (0.43 px apart) or 200 (a few pixels
// apart, as a user's logs mostly have), and 200 also on a full-HD window, whose marked repaint a user
// meets and which must stay well under a frame (16 ms). The ratios are printed side by side at the end to
// compare the cases; they are not targets.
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
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 600;
constexpr int kTraces = 4;
const OleDate kStart = OleDate::fromParts(2024, 5, 6, 8, 0, 0);

// Every case's ratios, printed together at the end.
std::vector<std::pair<std::string, bench::RatioSeries>>& Compared()
{
    static std::vector<std::pair<std::string, bench::RatioSeries>> compared;
    return compared;
}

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

// A full log, one sample every 10 s; with marks, that many flagged events per trace, spread evenly.
void Fill(graph::GraphModel& m, int marks, MarkTexts texts = MarkTexts::OneText)
{
    m.Clear();
    const qint32 colors[kTraces] = {graph::Rgb(255, 0, 0), graph::Rgb(0, 0, 255), graph::Rgb(0, 128, 0),
                                    graph::Rgb(255, 0, 255)};
    for (int i = 0; i < kTraces; ++i) {
        m.AddSample(QStringLiteral("G%1").arg(i + 1), colors[i], QStringLiteral("##0.0"), 100);
        m.setEventVisible(i, marks > 0);
    }
    for (int n = 0; n <= graph::kMaxSamples; ++n) {
        m.setValueX(n, OleDate(kStart.value() + n * 10 / 86400.0));
        for (int i = 0; i < kTraces; ++i)
            m.setValueY(i, n, static_cast<float>(40 + 30 * std::sin(n / (150.0 + 40 * i))));
    }
    if (marks > 0) {
        const int apart = graph::kMaxSamples / marks; // samples
        for (int i = 0; i < kTraces; ++i) {
            for (int e = 0; e < marks; ++e) {
                m.setEventX(i, e, m.valueX(e * apart + i));
                m.setEventFlag(i, e, FlagOf(texts, e));
            }
            m.setEventCount(i, marks);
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
        Fill(model, 0);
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
    ratios.Report(state, "ratio");
    Compared().emplace_back("traces/bare lines", ratios);
    state.counters["segments"] = kTraces * graph::kMaxSamples;
}
BENCHMARK(BM_DrawTracesAgainstBareLines)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

// The control's whole repaint (clear, layout, scales, traces, marks, cursor) with marks, against the same
// repaint without marks; the arguments pick the marks' texts, the marks a trace and the window's size.
void BM_RepaintWithMarksAgainstWithout(benchmark::State& state)
{
    const auto texts = static_cast<MarkTexts>(state.range(0));
    const int marksPerTrace = static_cast<int>(state.range(1));
    const int width = static_cast<int>(state.range(2));
    const int height = static_cast<int>(state.range(3));
    const auto make = [&](int marks) {
        auto g = std::make_unique<uclMvkGraph>();
        Fill(*g, marks, texts);
        g->setFrameStyle(QFrame::NoFrame);
        g->resize(width, height);
        g->setCursorSample(8000);
        g->Refresh();
        return g;
    };
    const std::unique_ptr<uclMvkGraph> with = make(marksPerTrace);
    const std::unique_ptr<uclMvkGraph> without = make(0);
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
    const char* names[] = {"AL", "two_codes", "seven_codes"};
    const std::string name = std::string(names[state.range(0)]) + "_" + std::to_string(marksPerTrace) + "_"
        + std::to_string(width) + "x" + std::to_string(height);
    state.SetLabel(name);
    ratios.Report(state, "ratio");
    Compared().emplace_back("marked/unmarked " + name, ratios);
}
BENCHMARK(BM_RepaintWithMarksAgainstWithout)
    ->Args({int(MarkTexts::OneText), graph::kMaxEvents, kWidth, kHeight})
    ->Args({int(MarkTexts::TwoCodes), graph::kMaxEvents, kWidth, kHeight})
    ->Args({int(MarkTexts::SevenCodes), graph::kMaxEvents, kWidth, kHeight})
    ->Args({int(MarkTexts::OneText), 200, kWidth, kHeight})
    ->Args({int(MarkTexts::TwoCodes), 200, kWidth, kHeight})
    ->Args({int(MarkTexts::SevenCodes), 200, kWidth, kHeight})
    ->Args({int(MarkTexts::SevenCodes), 200, 1920, 1080})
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
    std::printf("\nratios side by side (median, min; the project's and the baseline's median ms):\n");
    for (const auto& [name, ratios] : Compared())
        std::printf("  %-44s %s\n", name.c_str(), ratios.Summary().c_str());
    benchmark::Shutdown();
    return 0;
}
