// The character library over a work of 300 characters in a real database
// (100 per tier, each with its own 512 x 512 local avatar): the page from its
// creation to its first paint (BM_OpenToFirstPaint); one scroll step of the
// 900 x 700 page, pictures cached, in grid and list mode (BM_ScrollStep/0,
// /1, counter p95_ms) and while the pictures still arrive (BM_ScrollStep/2,
// /3); a refresh until the page is painted again (BM_Refresh). Mentions:
// ChapterMentionService::scanDocument of a 3,000-paragraph chapter of about
// 150,000 characters where the 300 names and their aliases appear as "@"
// mentions (BM_ScanLongChapter); the quick insert menu's tiles from those
// counts, 300 stored and 100 more names (BM_QuickInsertEntries). Run it from
// the real disk (QUILLORY_BENCH_DIR).

#include "bench_library_workspace.h"
#include "bench_percentiles.h"
#include "bench_support.h"

#include "features/library/presentation/library_character_library_page.h"
#include "features/story/data/story_character_store.h"
#include "features/story/domain/chapter_mention_service.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story_bible/presentation/story_character_quick_insert_menu.h"
#include "platform/editor/document.h"
#include "platform/editor/node.h"
#include "platform/preferences/preference_store.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

using namespace quillory;

namespace {

// Shared by the stored work, the long chapter and the quick insert data, so all three speak of the
// same characters.
constexpr int kLibraryBenchCharacters = 300;
const QString kLibraryBenchWork = QStringLiteral("w");

// One flat colour per index. The hue moves by 37 degrees and wraps at 360, so index 10 gives 370 %
// 360 = 10; as 37 and 360 have no common factor, no hue repeats within the 300 pictures.
QByteArray libraryBenchAvatar(int index) {
    QImage image(512, 512, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 37) % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The single source of the main names: stored characters, "@" mentions and mention counts match
// only because they all build the name here.
QString libraryBenchName(int index) { return QStringLiteral("角色%1").arg(index); }

// Holds the filled work and the preferences its pages read. A benchmark declares it before its
// page, so that the page is destroyed first, while the database and avatar files still exist.
struct LibraryBenchWork {
    bench::BenchLibraryWorkspace space{QStringLiteral("character-library")};
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();

    // The tag becomes part of each avatar's file name, for example avatar-scroll-1-0.png. The
    // picture cache is shared by the whole process, so works built one after another should not
    // reuse paths.
    explicit LibraryBenchWork(const QString& avatarTag) {
        space.insertWork(kLibraryBenchWork, QStringLiteral("雪夜"));
        for (int i = 0; i < kLibraryBenchCharacters; ++i) {
            const QString path = space.dir.filePath(QStringLiteral("avatar-%1-%2.png").arg(avatarTag).arg(i));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(libraryBenchAvatar(i));
            story::StoryCharacterDraft draft;
            draft.name = libraryBenchName(i);
            // The remainder cycles through 0, 1 and 2, which spreads the characters evenly over
            // three tiers. The same remainder makes the summary one to three sentences long, so
            // rows differ in height or text length.
            draft.roleTier = static_cast<story::StoryCharacterRoleTier>(i % 3);
            draft.summary = QStringLiteral("雪夜里推门而入的少年剑客，背着师门的旧案。").repeated(i % 3 + 1);
            draft.tags = {QStringLiteral("剑修"), QStringLiteral("复仇线")};
            draft.aliases = {QStringLiteral("别名%1").arg(i)};
            draft.avatarUri = path;
            // Spreads the counts over 0 to 49: character 7 gets 49, character 8 gets 56 % 50 = 6.
            draft.mentionCount = (i * 7) % 50;
            test::run(space.workspace->storyRepository()->characters().saveCharacter(draft, kLibraryBenchWork));
        }
        // Set on the process-wide picture store, so it replaces the reader left by an earlier
        // work. It captures nothing and can therefore outlive this object; a file that does not
        // open gives no picture.
        story_bible::CharacterAvatarPictures::shared().setLocalReader(
            [](const QString& path) -> std::optional<QByteArray> {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
                return file.readAll();
            });
    }

    // Returns a sized but hidden page that the caller has to show. The view mode and the dismissed
    // notice are written before construction, so they are already in place when the page first
    // reads its preferences.
    std::unique_ptr<library::LibraryCharacterLibraryPage> page(bool list) {
        preferences->writeString(library::kCharacterLibraryViewModeKey.toString(),
                                 list ? QStringLiteral("list") : QStringLiteral("grid"));
        preferences->writeBool(library::kCharacterLibraryNoticeDismissedKey.toString(), true);
        library::LibraryCharacterLibraryPageInputs inputs;
        inputs.workspace = space.workspace;
        inputs.workId = kLibraryBenchWork;
        inputs.preferences = preferences;
        auto shown = std::make_unique<library::LibraryCharacterLibraryPage>(std::move(inputs));
        shown->resize(900, 700);
        return shown;
    }
};

// Needs both conditions: loading has ended and a snapshot exists. Checking `isLoading` alone could
// return before the page has any data to paint.
void waitForLoad(library::LibraryCharacterLibraryPage& page) {
    while (page.isLoading() || !page.snapshot()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void BM_OpenToFirstPaint(benchmark::State& state) {
    state.counters["target_time_ms"] = 150;
    bench::widgetApplication();
    LibraryBenchWork work(QStringLiteral("open"));
    for (auto _ : state) {
        // The clock starts before the page is built and stops after `grab` has painted it, so
        // construction, loading and painting all count. Destroying the page falls outside the
        // recorded time.
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<library::LibraryCharacterLibraryPage> page = work.page(false);
        page->show();
        waitForLoad(*page);
        benchmark::DoNotOptimize(page->grab());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// 0 grid and 1 list with the pictures cached; 2 grid and 3 list while they arrive.
void BM_ScrollStep(benchmark::State& state) {
    state.counters["target_p95_ms"] = 16;
    bench::widgetApplication();
    // The argument packs two choices: odd values select the list, values from 2 up skip the
    // warm-up. So 3 is the list while its pictures arrive, and 2 the grid in the same state.
    const bool list = state.range(0) % 2 == 1;
    const bool arriving = state.range(0) >= 2;
    // Survives between calls, so every run of this function, whatever its argument, gets new
    // avatar paths and starts without cached pictures.
    static int round = 0;
    LibraryBenchWork work(QStringLiteral("scroll-%1").arg(++round));
    std::unique_ptr<library::LibraryCharacterLibraryPage> page = work.page(list);
    page->show();
    waitForLoad(*page);
    // Found by object name, which must stay the same as the one the page gives its scroll area;
    // `findChild` returns null for an unknown name, and the next line uses the result unchecked.
    auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("character-library-scroll"));
    QScrollBar* bar = scroll->verticalScrollBar();
    if (!arriving) {
        // Two passes over the whole page ask for and then show every picture.
        for (int pass = 0; pass < 2; ++pass) {
            // Steps of 300 are well under the page height of 700, so neighbouring views are meant
            // to overlap and no row is passed over.
            for (int y = 0; y <= bar->maximum(); y += 300) {
                bar->setValue(y);
                scroll->viewport()->grab();
                QApplication::processEvents();
            }
            // Three seconds of event handling after each pass let pictures requested while
            // scrolling finish loading. None of this is timed.
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    std::vector<double> steps;
    int y = 0;
    for (auto _ : state) {
        // Moves down 40 pixels and returns to the top when the next step would pass the end: with
        // a maximum of 1,000, y goes from 960 to 1,000 and then to 0.
        y = y + 40 > bar->maximum() ? 0 : y + 40;
        QElapsedTimer clock;
        clock.start();
        bar->setValue(y);
        // Inside the timed part on purpose: pictures that arrive during a step are handled here,
        // and their cost belongs to that step.
        QApplication::processEvents();
        benchmark::DoNotOptimize(scroll->viewport()->grab());
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        steps.push_back(ms);
        // The library expects seconds, while the samples kept for the percentile are in
        // milliseconds.
        state.SetIterationTime(ms / 1e3);
    }
    // The usual report gives an average, which would hide a few slow steps; this shows the time
    // that about 95 in 100 steps stay within.
    state.counters["p95_ms"] = bench::percentile(steps, 0.95);
}
BENCHMARK(BM_ScrollStep)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_Refresh(benchmark::State& state) {
    state.counters["target_time_ms"] = 100;
    bench::widgetApplication();
    LibraryBenchWork work(QStringLiteral("refresh"));
    std::unique_ptr<library::LibraryCharacterLibraryPage> page = work.page(false);
    page->show();
    waitForLoad(*page);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // Works on the same loaded page every round, so opening it is not counted. `run` returns
        // once the refresh task has finished, and only then is the page painted.
        test::run(page->refresh());
        benchmark::DoNotOptimize(page->grab());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Refresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// 3,000 paragraphs of about 50 characters, each naming one character or alias with "@".
editor::Document longMentionChapter() {
    std::vector<editor::Node> paragraphs;
    paragraphs.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
        // 3,000 paragraphs over 300 characters name each of them ten times.
        const int who = i % kLibraryBenchCharacters;
        // Every fourth paragraph uses the alias. As 300 is divisible by 4, a character always
        // appears in the same form: 3 and 7 by alias, 4 by name.
        const QString name = i % 4 == 3 ? QStringLiteral("别名%1").arg(who) : libraryBenchName(who);
        // The space after the name ends it clearly, so 角色1 and 角色12 stay distinct in the text.
        paragraphs.push_back(editor::Node::paragraph(QStringLiteral("雪夜里灯影晃动，@") + name +
                                                     QStringLiteral(" 推门而入，背着师门的旧案走过长街，风声很紧。")));
    }
    return editor::Document::fromBlocks(std::move(paragraphs));
}

void BM_ScanLongChapter(benchmark::State& state) {
    state.counters["target_time_ms"] = 10;
    const editor::Document chapter = longMentionChapter();
    QSet<QString> names;
    for (int i = 0; i < kLibraryBenchCharacters; ++i) names.insert(libraryBenchName(i));
    story::ChapterMentionService service(names);
    for (auto _ : state) {
        // The chapter and the service are built once, so a round measures a repeated scan and the
        // reading of its counts.
        service.scanDocument(chapter);
        benchmark::DoNotOptimize(service.characterMentionCounts().size());
    }
}
BENCHMARK(BM_ScanLongChapter)->Unit(benchmark::kMillisecond);

void BM_QuickInsertEntries(benchmark::State& state) {
    state.counters["target_time_ms"] = 5;
    std::vector<story::StoryCharacterProfile> stored;
    QMap<QString, qint64> mentions;
    for (int i = 0; i < kLibraryBenchCharacters; ++i) {
        story::StoryCharacterProfile profile;
        profile.characterBlockId = QStringLiteral("c%1").arg(i);
        profile.name = libraryBenchName(i);
        stored.push_back(profile);
        // Gives counts from 0 to 119, for example 130 % 120 = 10 for character 10. Characters 0,
        // 120 and 240 get 0, so stored names without mentions are covered too.
        mentions.insert(profile.name, (i * 13) % 120);
    }
    // These names belong to no stored profile and have counts from 1 to 9, which brings the map to
    // 400 names.
    for (int i = 0; i < 100; ++i) mentions.insert(QStringLiteral("路人%1").arg(i), i % 9 + 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            story_bible::storyCharacterQuickInsertEntries(stored, mentions, kLibraryBenchWork, QStringLiteral("ch")));
    }
}
BENCHMARK(BM_QuickInsertEntries)->Unit(benchmark::kMillisecond);

}  // namespace
