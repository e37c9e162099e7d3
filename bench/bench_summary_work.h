/*
 * Sets an AI service and an analysis run repository over the rhythm work, with the service pointed
 * at the fake server that the struct owns. The constructor adds a card to each chapter, writes the
 * chapter summaries in one statement and then registers the server's answer. A benchmark runs its
 * analysis through ai and runs, and calls forgetSummaries() to start again from a tree without
 * summaries.
 */
#pragma once
// The 2,000-chapter work with the 300-node tree of bench_rhythm_work.h for
// the summary benchmarks: every chapter summarised, a chapter card of its
// text with 8 facts each, and a gateway fake on 127.0.0.1 that answers every
// summary request at once.

#include "bench_rhythm_work.h"
#include "fake_quillory_server.h"

#include "core/clock.h"

#include "features/ai/data/backend_ai_service.h"
#include "features/ai/data/whole_book_analysis_repository.h"
#include "features/story/domain/chapter_card_rules.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QNetworkAccessManager>

namespace quillory::bench {

// The same text that RrbWork::build() stores as the contentHash of its chapters, so cards,
// snapshots and chapters agree. Change both places together.
inline const QString kSbwHash = QStringLiteral("811c9dc5");

inline story::ChapterFactSnapshot sbwSnapshot(int chapter) {
    story::ChapterFactSnapshot snapshot{.chapterId = QStringLiteral("c%1").arg(chapter), .sourceHash = kSbwHash};
    for (int f = 0; f < 8; ++f) {
        // The first two facts are characters and the other six are places.
        const bool character = f < 2;
        // Shifts the second character by half of the 100 names, so a chapter never lists one
        // twice: chapter 7 gets 7 and 57, chapter 60 gets 60 and 10. Each character thus recurs in
        // 40 of the 2,000 chapters. Place names repeat after 300 chapters with a different
        // statement.
        const int entity = (chapter + f * 50) % 100;
        story::ChapterFact fact{.localKey = QStringLiteral("f%1").arg(f),
                                .kind = character ? story::ChapterFactKind::Character
                                                  : story::ChapterFactKind::WorldEntry,
                                .canonicalName = character ? QStringLiteral("人物%1").arg(entity)
                                                           : QStringLiteral("地点%1-%2").arg(chapter % 300).arg(f),
                                .statement = character ? QStringLiteral("人物%1仍在青云城").arg(entity)
                                                       : QStringLiteral("第%1章的地点记录").arg(chapter),
                                .quote = QStringLiteral("原文片段")};
        // Only characters carry an entity id; a place is known by its name alone.
        if (character) fact.entityId = QStringLiteral("e%1").arg(entity);
        fact.importanceSignals = character ? QStringList{QStringLiteral("core")} : QStringList{QStringLiteral("setting")};
        snapshot.facts.push_back(std::move(fact));
    }
    return snapshot;
}

// Awaits nothing, so asking for the token adds no request to a measured run.
inline QCoro::Task<std::optional<QString>> sbwToken() { co_return QStringLiteral("jwt"); }

struct SbwWork {
    explicit SbwWork(const QString& folder, RrbShape shape = {}) : work(folder, shape) {
        std::vector<database::StoryChapterCardsCompanion> cards;
        for (int i = 0; i < kRrbChapters; ++i) {
            json::Json signalValues = json::Json::object();
            signalValues[story::kChapterFactsSignalKey] = sbwSnapshot(i).toJson();
            cards.push_back({.chapterId = QStringLiteral("c%1").arg(i),
                             .workId = kRrbWork,
                             .functionKind = QStringLiteral("escalation"),
                             .signalsJson = json::dumpCompactText(signalValues),
                             .openThreadsJson = QStringLiteral("[\"线索\"]"),
                             .contentHash = kSbwHash,
                             .updatedAt = 1000});
        }
        quillory::test::run(work.db->insertAll(std::move(cards)));
        // The parentheses matter: in SQLite || binds tighter than +, so without them the sum would
        // be taken over the joined text. Chapter c0 gets number 1.
        quillory::test::run(work.db->execute(
            QStringLiteral("UPDATE story_chapters SET summary = '第' || (sort_order + 1) || '章的概要，主角继续前行。'")));
        // The handler ignores the request and gives the same body each time, so the text of a
        // summary does not depend on what was sent.
        server.servePrefix(QStringLiteral("POST"), QStringLiteral("/ai/text/json"),
                           [](const quillory::test::FakeQuilloryServer::Request&) {
                               const json::Json body{
                                   {"ok", true},
                                   {"data", {{"summary", "本段概要：众人汇合，局势转折。"}, {"turn", "转折"},
                                             {"openThreads", json::Json::array({"线索"})}}},
                                   {"billing", {{"billedUnits", 1}}}};
                               return quillory::test::FakeQuilloryServer::answerJson(200, body);
                           });
    }
    // Every rhythm block without a summary or stored fingerprint again.
    void forgetSummaries() {
        // json_remove skips paths that are not there, so this also works on a tree that was never
        // summarised. Level, range and order stay in the payload, and chapter summaries and cards
        // are untouched.
        quillory::test::run(work.db->execute(QStringLiteral(
            "UPDATE story_blocks SET summary = '', source_type = 'ai', "
            "payload_json = json_remove(payload_json, '$.summaryFingerprint', '$.bookFactCandidates', "
            "'$.summaryRunId', '$.summaryOrigin') WHERE kind LIKE 'rhythm_%'")));
    }

    // Declared first because building it creates the Qt application, which the network objects
    // below need, and because runs takes its database. The server and the network manager likewise
    // come before ai, which is given the address of one and a plain pointer to the other, and they
    // outlive it on destruction.
    RrbWork work;
    quillory::test::FakeQuilloryServer server;
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<ai::BackendAiService> ai = std::make_unique<ai::BackendAiService>(
        server.apiBaseUrl(),
        &sbwToken,
        ai::AiBillingListener(), network.get());
    ai::WholeBookAnalysisRepository runs{work.db, SystemClock::instance()};
};

}  // namespace quillory::bench
