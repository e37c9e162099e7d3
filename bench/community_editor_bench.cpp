// A keystroke in the academy editor's name field, the create draft's save to
// the product's preference file (200 other keys) included: each keystroke
// waits until the page reports the save settled. Median and p95 over 200
// keystrokes, typing up to the name's limit and erasing again.

#include "bench_percentiles.h"
#include "bench_preference_file.h"
#include "bench_support.h"

#include "features/community/data/community_editor_draft_store.h"
#include "features/community/presentation/community_add_edit_page.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace quillory;
using namespace quillory::community;

void BM_CommunityEditorNameKeystroke(benchmark::State& state) {
    state.counters["target_median_ms"] = 16;
    bench::widgetApplication();
    QTemporaryDir dir{bench::benchFolder(QStringLiteral("community-editor-bench"))};
    QByteArray document;
    for (int i = 0; i < 200; ++i) document += QStringLiteral("\"feature.key.%1\":\"value %1\",").arg(i).toUtf8();
    const auto preferences = bench::writePreferenceFile(dir.filePath(QStringLiteral("preferences.json")), document, 200);
    CommunityAddEditServices services;
    services.drafts = SharedPreferencesCommunityEditorDraftStore::create(preferences);
    CommunityAddEditPage page(std::move(services), std::nullopt);
    int settled = 0;
    QObject::connect(&page, &CommunityAddEditPage::settled, [&settled] { ++settled; });
    QCoreApplication::processEvents();
    auto* name = page.findChild<QLineEdit*>(QStringLiteral("community-editor-name"));
    if (name == nullptr) {
        state.SkipWithError("no name field");
        return;
    }
    for (auto _ : state) {
        std::vector<double> keystrokes;
        keystrokes.reserve(200);
        for (int i = 0; i < 200; ++i) {
            const int before = settled;
            QElapsedTimer timer;
            timer.start();
            // Up to the limit of 8 and back: each keystroke changes the text.
            if ((i / 8) % 2 == 0) {
                name->insert(QStringLiteral("字"));
            } else {
                name->backspace();
            }
            while (settled == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            keystrokes.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        state.counters["median_ms"] = bench::percentile(keystrokes, 0.50);
        state.counters["p95_ms"] = bench::percentile(keystrokes, 0.95);
    }
}
BENCHMARK(BM_CommunityEditorNameKeystroke)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
