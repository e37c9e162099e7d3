/*
 * Fills a work's story data through the repository, taking its excerpts from the work's own first
 * two chapters. Foreshadowing threads are described in a table, created one by one and then
 * completed by a second save, because the draft carries only the work, description and plant. One
 * analysis row goes straight into the database, and three events go through the block store. Each
 * call's result is obtained with run before the next step uses it.
 */
#pragma once
// What an author of the sample novel would have after a while: foreshadowing
// threads in every status (one whose excerpt was rewritten, two sharing a
// thread), a whole-book analysis with its foreshadowing overview, and plot
// events, so the board and the events tab show their findings and tiles.

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_repository.h"
#include "task_runner.h"

#include <QDateTime>

namespace quillory::test {

// The work's chapters must be in the database already; with fewer than two, nothing is written and
// no failure is reported. The analysis row has a fixed id, so a second call on the same database
// would insert that id again.
inline void seedSampleStoryThreads(story::StoryRepository& story, const QString& workId) {
    const std::vector<database::StoryChapter> chapters = run(story.listChapters(workId));
    if (chapters.size() < 2) return;
    const auto excerptOf = [&](const database::StoryChapter& chapter) {
        const QString text = run(story.readChapterMarkdown(chapter.id)).value_or(QString()).simplified();
        // Starts a third of the way in: a text of 900 characters gives the 14 from position 300. A
        // shorter text gives what is left, and a chapter without text gives an empty excerpt.
        return text.mid(text.size() / 3, 14);
    };
    const auto anchorAt = [](const database::StoryChapter& chapter, const QString& excerpt, bool located) {
        story::ForeshadowingAnchor anchor;
        anchor.chapterId = chapter.id;
        anchor.excerpt = excerpt;
        // The offsets span the excerpt's length from 0, so 14 characters give 0 to 14; they do not
        // record where in the chapter the excerpt was found. Without located, the anchor's offsets
        // are left as they were constructed.
        if (located) {
            anchor.startOffset = 0;
            anchor.endOffset = excerpt.size();
        }
        return anchor;
    };
    // The table below fills these fields by position, so their order must match its rows.
    struct Thread {
        QString description;
        story::ForeshadowingAnchor plant;
        story::ForeshadowingStatus status;
        std::optional<story::ForeshadowingAnchor> payoff;
        QString thread;
        QString reason;
    };
    const database::StoryChapter& first = chapters.front();
    const database::StoryChapter& second = chapters[1];
    // The first two rows share a thread name. The fourth is located, but its excerpt is a fixed
    // sentence instead of one read from the chapter, which makes it the rewritten one. The second
    // and fifth name only a chapter, with an empty excerpt. Only the paid-off row has a payoff,
    // and only the abandoned one a reason.
    const std::vector<Thread> threads{
        {QStringLiteral("旧怀表停在三点十七分，没人说得清为什么"), anchorAt(first, excerptOf(first), true),
         story::ForeshadowingStatus::Planted, std::nullopt, QStringLiteral("怀表"), QString()},
        {QStringLiteral("表背面刻着一个陌生的名字"), anchorAt(first, QString(), false),
         story::ForeshadowingStatus::Planted, std::nullopt, QStringLiteral("怀表"), QString()},
        {QStringLiteral("雨夜里那封没寄出的信"), anchorAt(first, excerptOf(first), true),
         story::ForeshadowingStatus::PaidOff, anchorAt(second, excerptOf(second), false), QStringLiteral("来信"),
         QString()},
        {QStringLiteral("楼下总有人弹同一支曲子"), anchorAt(second, QStringLiteral("这句话后来被改写了"), true),
         story::ForeshadowingStatus::Planted, std::nullopt, QString(), QString()},
        {QStringLiteral("邻居家的黑猫"), anchorAt(second, QString(), false), story::ForeshadowingStatus::Abandoned,
         std::nullopt, QString(), QStringLiteral("和主线无关，删去")},
    };
    for (const Thread& made : threads) {
        const database::StoryBlock block = run(story.foreshadowings().createForeshadowingBlock(
            story::ForeshadowingDraft{.workId = workId, .description = made.description, .plant = made.plant}));
        // The new block's id is also its entry's id, which is how the entry is found again in the
        // fresh list. The loop works on a copy, so the changes last only through the save; if no
        // entry matched, the thread would stay as it was created.
        for (story::ForeshadowingEntry entry : run(story.foreshadowings().listForeshadowingEntries(workId))) {
            if (entry.id != block.id) continue;
            entry.status = made.status;
            entry.payoff = made.payoff;
            entry.thread = made.thread;
            entry.abandonedReason = made.reason;
            run(story.foreshadowings().saveForeshadowingEntry(entry));
        }
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The overview's one unresolved item is not among the threads above, so it comes from the
    // analysis alone.
    const database::StorySuggestionsCompanion analysis{
        .id = QStringLiteral("tour-book-analysis"),
        .workId = workId,
        .kind = QStringLiteral("ai_analyzeBook"),
        .targetType = QStringLiteral("work"),
        .status = QStringLiteral("applied"),
        .payloadJson = QStringLiteral("{\"foreshadowingOverview\":{\"unresolved\":[\"阁楼上锁着的箱子\"],"
                                      "\"resolved\":[]}}"),
        .createdAt = now,
        .updatedAt = now};
    run(story.database().insert(analysis));

    // A null chapter leaves the event outside any chapter, as in the last call. The three calls
    // differ on purpose in their data: one has participants and a consequence, one only
    // participants, and the last has no title and an empty payload, with a manual source.
    const auto event = [&](const database::StoryChapter* chapter, const QString& title, const QString& summary,
                           json::Json payload, const QString& source) {
        story::StoryBlockDraft draft{.workId = workId,
                                     .chapterId = chapter != nullptr ? std::optional<QString>(chapter->id) : std::nullopt,
                                     .kind = QStringLiteral("event"),
                                     .title = title,
                                     .summary = summary,
                                     .payload = std::move(payload),
                                     .sourceType = source};
        run(story.blocks().createBlock(std::move(draft)));
    };
    event(&first, QStringLiteral("初到小镇"), QStringLiteral("主角在雨夜抵达，旅馆只剩最后一间房。"),
          json::Json{{"participantNames", json::Json::array({"林晚", "旅馆老板"})}, {"consequence", "留宿一夜"}},
          QStringLiteral("ai"));
    event(&second, QStringLiteral("怀表停摆"), QStringLiteral("怀表在众人面前停在三点十七分。"),
          json::Json{{"participantNames", json::Json::array({"林晚"})}}, QStringLiteral("ai"));
    event(nullptr, QString(), QStringLiteral("手写的一条备忘，尚未归到章节。"), json::Json::object(),
          QStringLiteral("manual"));
}

}  // namespace quillory::test
