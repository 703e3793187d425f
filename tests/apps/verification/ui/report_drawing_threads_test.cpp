// The report diagram's drawings drawn on other threads while the window thread
// goes on with the window's diagram (also run under ThreadSanitizer).

#include "apps/verification/report/result_diagram.h"
#include "apps/verification/ui/report_diagram.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// A diagram of the report's kind, its deviations AScale apart.
TResultDiagram Diagram(bool ALogX, int ASteps, double AScale) {
    std::vector<float> pctd, x, y;
    for (int k = 0; k < ASteps; ++k) {
        pctd.push_back(float(60 + k));
        x.push_back(ALogX ? float(10 * std::pow(1.3, k)) : float(10 + 5 * k));
        y.push_back(float(AScale * ((k % 5) - 2)));
    }
    QStringList lines;
    return MakeResultDiagram(83, 20, ALogX, ASteps, {pctd, x, {}, x, y, {}}, 0.7, 0, lines);
}

// Two threads draw the drawings that the window thread takes from its
// diagram, while it fills and draws that diagram for the next ones: every
// picture is the one the window thread drew of the same diagram.
TEST(ReportDrawingThreads, DrawingsAreDrawnWhileTheWindowGoesOn) {
    QWidget area;
    area.resize(540, 200);
    TReportDiagram diagram(&area);
    struct TItem {
        TDiagramDrawing Drawing;
        QImage OnWindow;
    };
    std::mutex mutex; // guards queue, done and the results
    std::condition_variable queued;
    std::deque<std::pair<int, TItem>> queue;
    bool done = false;
    std::vector<int> same, differ;
    auto work = [&] {
        for (;;) {
            std::pair<int, TItem> item;
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [&] { return done || !queue.empty(); });
                if (queue.empty())
                    return;
                item = std::move(queue.front());
                queue.pop_front();
            }
            const QImage image = item.second.Drawing.Draw();
            const bool equal = !image.isNull() && image == item.second.OnWindow;
            std::scoped_lock lock(mutex);
            (equal ? same : differ).push_back(item.first);
        }
    };
    std::thread first(work), second(work);
    constexpr int Drawings = 24;
    for (int k = 0; k < Drawings; ++k) {
        const TResultDiagram d = Diagram(k % 2 == 0, 5 + k, k % 3 == 0 ? 2000 : 1 + k);
        TItem item{diagram.Draw(d), diagram.Render(d)};
        ASSERT_TRUE(item.Drawing.Draw) << k;
        {
            std::scoped_lock lock(mutex);
            queue.emplace_back(k, std::move(item));
        }
        queued.notify_one();
    }
    {
        std::scoped_lock lock(mutex);
        done = true;
    }
    queued.notify_all();
    first.join();
    second.join();
    EXPECT_EQ(same.size(), size_t(Drawings));
    EXPECT_TRUE(differ.empty()) << differ.size() << " pictures differ";
}

} // namespace
} // namespace korvex
