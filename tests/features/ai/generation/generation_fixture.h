/*
 * Fills a temporary database with story data through the repositories and reads back what was
 * stored or sent. Constructing a GenerationSpace points the API base at its own fake server and
 * creates the one work that the helpers write into. The helpers run their tasks to the end, so the
 * ids and rows exist when they return. Outline nodes depend on order: a parent has to be added
 * before its children, which find it by title. The free functions supply an access token, the tail
 * of a held stream and filler text.
 */
#pragma once
// A work of chapters with summaries, bodies and characters over a fresh
// database, its workspace repository for the version history, and the fake
// gateway as the AI base for the generation coordinators and sheets.

#include "fake_quillory_server.h"
#include "task_runner.h"

#include "core/api_base_url_resolver.h"
#include "core/json.h"
#include "data/database/app_database.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/preferences/preference_store.h"

#include <QHash>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillory::ai::test {

using quillory::test::FakeQuilloryServer;
using quillory::test::run;

inline const QString kGenWork = QStringLiteral("work-1");

// Handed over where a token reader is expected, hence a task although it has nothing to wait for.
inline QCoro::Task<std::optional<QString>> generationToken() { co_return std::optional<QString>(QStringLiteral("jwt-1")); }

// The resolver installed by the constructor captures this object, so a space has to stay at one
// address for its whole life.
struct GenerationSpace {
    GenerationSpace() {
        installApiBaseUrlResolver([this] { return server.apiBaseUrl(); });
        // The members declared further down are already initialised when the constructor's body
        // runs, so the repository can be used here.
        run(repository->createWork(story::StoryWorkDraft{.id = kGenWork, .title = QStringLiteral("长夜")}));
    }
    ~GenerationSpace() {
        // The resolver refers to this space's server, so it is replaced by an empty one before the
        // server goes.
        installApiBaseUrlResolver({});
        // The workspace repository works on the same database, so the space gives up its hold on
        // it before closing that database.
        workspaceRepository.reset();
        db->close();
    }

    // A chapter with its title, summary and body; body chapters unless told.
    QString chapter(const QString& title, const QString& summary = {}, const QString& body = {},
                    library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        const QString id =
            run(repository->addChapter(story::StoryChapterDraft{.title = title, .kind = kind}, kGenWork)).id;
        // An empty summary or body causes no write at all, which leaves the chapter as adding it
        // made it.
        if (!summary.isEmpty()) run(repository->updateChapterOutline(id, summary, title));
        if (!body.isEmpty()) run(repository->saveChapterMarkdown(id, body));
        return id;
    }
    void character(const QString& name, const QStringList& aliases = {}) {
        json::Json payload = json::Json::object();
        json::Json list = json::Json::array();
        for (const QString& alias : aliases) list.push_back(json::toUtf8(alias));
        // The key is written even without aliases, as an empty list.
        payload["aliases"] = list;
        run(repository->blocks().createBlock(story::StoryBlockDraft{
            .workId = kGenWork, .kind = QStringLiteral("character"), .title = name, .payload = payload}));
    }
    void plannedWords(qint64 words) {
        // Writes the column directly, past the repository, so the value is stored just as the test
        // gives it.
        run(db->execute(QStringLiteral("UPDATE story_works SET planned_words_per_chapter = ? WHERE id = ?"),
                        database::SqlArgs{words, kGenWork}));
    }
    // Takes finished JSON text and not a list, so a test decides the exact spelling that is
    // stored.
    void tags(const QString& tagsJson) {
        run(db->execute(QStringLiteral("UPDATE story_works SET tags_json = ? WHERE id = ?"),
                        database::SqlArgs{tagsJson, kGenWork}));
    }
    // A rhythm tree node: "book", "major" or "minor" under the parent's title.
    void outlineNode(const QString& level, const QString& title, const QString& summary, int start, int end,
                     const QString& parent = {}) {
        // The first node creates the graph and later ones join it, so a space has at most one
        // rhythm tree.
        if (rhythmGraphId.isEmpty()) {
            rhythmGraphId =
                run(repository->graphs().createManualGraph(QStringLiteral("rhythm_tree"), QStringLiteral("大纲"), kGenWork))
                    .id;
        }
        const QString kind = QStringLiteral("rhythm_") + level;
        json::Json payload = {{"level", json::toUtf8(level)},
                              {"graphId", json::toUtf8(rhythmGraphId)},
                              {"startChapter", start},
                              {"endChapter", end}};
        // An unknown parent title would give an empty id here, hence parents first.
        if (!parent.isEmpty()) payload["parentBlockId"] = json::toUtf8(outlineBlocks.value(parent));
        outlineBlocks[title] = run(repository->blocks().createBlock(story::StoryBlockDraft{
                                       .workId = kGenWork, .kind = kind, .title = title, .summary = summary,
                                       .payload = payload}))
                                   .id;
        // The node refers to its block, so the block is created before it. The right side of the
        // assignment is evaluated first, so size() does not count the new title yet: the first
        // node gets order 0, the second 1. Titles serve as keys and must differ, or a later node
        // replaces the ids of an earlier one.
        outlineNodes[title] = run(repository->graphs().createGraphNode(story::StoryGraphNodeDraft{
                                      .graphId = rhythmGraphId, .blockId = outlineBlocks[title], .nodeType = kind,
                                      .title = title, .order = outlineNodes.size()}))
                                  .id;
        if (!parent.isEmpty()) {
            run(repository->graphs().createGraphEdge(story::StoryGraphEdgeDraft{
                .graphId = rhythmGraphId, .fromNodeId = outlineNodes[parent], .toNodeId = outlineNodes[title],
                .edgeType = level == u"major" ? QStringLiteral("book_to_major") : QStringLiteral("major_to_minor")}));
        }
    }
    // A chapter without stored text and one with an empty text both read as empty.
    QString body(const QString& chapterId) { return run(repository->readChapterMarkdown(chapterId)).value_or(QString()); }

    std::shared_ptr<story::StoryWorkspaceRepository> workspace() {
        // Built on first use and then shared, so tests that never ask for it do not start its
        // pruning.
        if (workspaceRepository) return workspaceRepository;
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspaceRepository =
            std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, repository, files, std::move(statistics));
        // The repository prunes in the background after it is built. Waiting up to 20 seconds for
        // that keeps the pruning from mixing with the test's own changes.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspaceRepository->startupPruneRunning(); }, 20000);
        return workspaceRepository;
    }

    QList<FakeQuilloryServer::Request> sent(const QString& route) const {
        return server.requestsTo(QStringLiteral("POST"), route);
    }
    // Counts from 0 among the POST requests to the route; n must be below the number already sent.
    json::Json sentBody(const QString& route, int n = 0) const {
        return json::Json::parse(sent(route).at(n).body.toStdString());
    }

    // Members are destroyed in reverse order, so the order here matters: the server outlasts the
    // network manager, and the directory exists before the database opens in it and is removed
    // after the space has let go of its stores.
    FakeQuilloryServer server;
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    // The root is copied: a load that outlives its test must not read a dead fixture.
    std::shared_ptr<story::ChapterDocumentFileStore> files = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<story::StoryWorkspaceRepository> workspaceRepository;
    QString rhythmGraphId;
    // Block ids and node ids by title. Both are needed, since a child's payload names the parent's
    // block while the edge joins nodes.
    QHash<QString, QString> outlineBlocks;
    QHash<QString, QString> outlineNodes;
};

// A part held until the test releases it, then enough paced parts that a
// client gone meanwhile makes a write fail, then "done".
inline QList<FakeQuilloryServer::StreamPart> heldStreamTail(const QByteArray& held, const QByteArray& each,
                                                            const QByteArray& done) {
    using namespace std::chrono_literals;
    FakeQuilloryServer::StreamPart first{held};
    first.heldUntilReleased = true;
    QList<FakeQuilloryServer::StreamPart> parts{first};
    // Fifty parts 20 ms apart keep the stream going for about a second after the release.
    for (int i = 0; i < 50; ++i) parts.append({each, 20ms});
    parts.append({done});
    return parts;
}

// A text of n code points made of the character.
inline QString repeated(int n, QChar c = u'字') { return QString(n, c); }

}  // namespace quillory::ai::test
