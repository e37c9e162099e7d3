// The in-memory halves of the story operations whose database halves the
// repository adds: analysis statuses of 2,000 chapters against 10,000
// suggestions, the per-chapter work of a published revision of 1,000 chapters
// of 5 KB (unit word counts, change check, Markdown export), and a
// foreshadowing audit of 500 entries against 200 model texts.

#include "features/story/domain/foreshadowing_audit.h"
#include "features/story/domain/foreshadowing_matching.h"
#include "features/story/domain/published_revision.h"
#include "core/json.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <vector>

using namespace quillory;
using namespace quillory::story;

namespace {

// Mixed Chinese and English prose of about `units` UTF-16 units.
QString prose(int seed, int units) {
    // Static, so the five pieces are built once and later calls only append them.
    static const QString pieces[] = {QStringLiteral("山门之外，云海翻涌。"),
                                     QStringLiteral("He drew the sword "), QStringLiteral("and waited.\n\n"),
                                     QStringLiteral("玉佩在掌心微微发热，"),
                                     QStringLiteral("**无人知晓**其来历。")};
    QString text;
    // The loop stops at the first piece that reaches the wanted length. The longest piece has 18
    // units, so the overshoot is at most 17 and the spare 32 avoids a reallocation.
    text.reserve(units + 32);
    // The seed only picks the starting piece, so seeds five apart give the same text; it must not
    // be negative, as it indexes the array. For seed 0 and 12 units, 10 + 18 gives 28 units.
    for (int i = seed; text.size() < units; ++i) {
        text += pieces[i % 5];
    }
    return text;
}


void BM_PublishedRevision1000Chapters5Kb(benchmark::State& state) {
    state.counters["target_time_ms"] = 300;
    StoryWorkRecord work;
    work.id = QStringLiteral("w");
    work.title = QStringLiteral("山海");
    std::vector<StoryChapterRecord> chapters(1000);
    QHash<QString, QString> texts;
    for (int i = 0; i < 1000; ++i) {
        chapters[i].id = QStringLiteral("c%1").arg(i);
        chapters[i].kind = QStringLiteral("chapter");
        chapters[i].title = QStringLiteral("第%1章").arg(i + 1);
        chapters[i].sortOrder = i;
        texts.insert(chapters[i].id, prose(i, 5000));
    }
    // An unknown id would give an empty string, not an empty optional, so the result can be
    // dereferenced without a check. The texts are captured by reference and must outlive the
    // reader.
    const ChapterMarkdownReader read = [&texts](const StoryChapterRecord& chapter) -> std::optional<QString> {
        return texts.value(chapter.id);
    };
    for (auto _ : state) {
        StoryPublishedRevisionBundle bundle;
        bundle.revision.title = work.title;
        bundle.revision.snapshotJson = json::dumpCompactText(publishedRevisionSnapshot(work, 1000));
        for (const StoryChapterRecord& chapter : chapters) {
            StoryPublishedUnitRecord unit;
            unit.chapterId = chapter.id;
            unit.kind = chapter.kind;
            unit.title = chapter.title;
            unit.sortOrder = chapter.sortOrder;
            unit.contentMarkdown = *read(chapter);
            unit.wordCount = publishedUnitWordCount(unit.contentMarkdown);
            bundle.units.push_back(std::move(unit));
        }
        // The units were just copied from these same chapters through the same reader, so titles,
        // order and text agree throughout.
        benchmark::DoNotOptimize(hasReadingContentChanged(bundle, work, chapters, read));
        benchmark::DoNotOptimize(exportPublishedRevisionMarkdown(bundle.revision, bundle.units));
    }
}
BENCHMARK(BM_PublishedRevision1000Chapters5Kb)->Unit(benchmark::kMillisecond);

void BM_ForeshadowingAudit500Entries(benchmark::State& state) {
    state.counters["target_time_ms"] = 50;
    QHash<QString, qint64> numbers;
    std::vector<ForeshadowingEntry> entries;
    for (int i = 0; i < 500; ++i) {
        ForeshadowingEntry entry;
        entry.id = QStringLiteral("f%1").arg(i);
        entry.title = prose(i, 12);
        entry.summary = prose(i + 2, 80);
        entry.thread = QStringLiteral("thread-%1").arg(i % 40);
        // Anchors wrap after 300 chapters, so entries 7 and 307 both point at c7.
        entry.plant = ForeshadowingAnchor{.chapterId = QStringLiteral("c%1").arg(i % 300)};
        entries.push_back(entry);
    }
    for (int i = 0; i < 300; ++i) {
        // Covers c0 to c299, exactly the ids the anchors use, so every planted chapter has a
        // number; c7 gets 8.
        numbers.insert(QStringLiteral("c%1").arg(i), i + 1);
    }
    QStringList resolved;
    QStringList unresolved;
    for (int i = 0; i < 100; ++i) {
        // These texts share wording with the entries, so there are real matches to find: the first
        // one, from seed 1, contains the title of entry 1 and is the opening of entry 4's summary,
        // whose seed 6 starts at the same piece.
        resolved << prose(i + 1, 60);
        unresolved << prose(i + 3, 60);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(auditForeshadowings(numbers, entries, resolved, unresolved));
        // Picks for a single text, the first resolved one, while the audit above takes both whole
        // lists; the time covers the two together.
        benchmark::DoNotOptimize(pickForeshadowingForResolution(entries, resolved.front(), u"c1"));
    }
}
BENCHMARK(BM_ForeshadowingAudit500Entries)->Unit(benchmark::kMillisecond);

}  // namespace
