/*
 * Opens a workspace with one work, lets a test write graph, block, node, edge and chapter rows for
 * it, and then runs the health check over that work. The writers share one time counter that
 * graph() alone moves on, so whatever is written after a graph carries that graph's timestamp. A
 * test usually calls graph() and block() first, then node() and edge() with the ids it chose, and
 * report() last. The writers check nothing themselves, which lets a test set up a damaged graph on
 * purpose.
 */
#pragma once
// A story repository on disk with rows written straight into the graph,
// block and chapter tables, for the graph health check tests.

#include "story_repository_fixture.h"

#include "features/story/application/story_graph_health_check.h"
#include "l10n/app_language.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace quillory::story::test {

// The app's language for the life of the object.
class HealthScopedLanguage {
public:
    // The member is initialised before the body runs, so before_ holds the language from before
    // the switch. Nested objects have to end in reverse order, since each one puts back what it
    // found.
    explicit HealthScopedLanguage(const QString& name) : before_(l10n::AppLanguage::current()) {
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(name));
    }
    ~HealthScopedLanguage() { l10n::AppLanguage::setCurrent(before_); }

private:
    l10n::LocaleTag before_;
};

struct HealthStory {
    // Member initialisers run before this body, so the workspace is already there. The work comes
    // first because the rows written below carry kWork as their work id.
    HealthStory() { space->createWork(kWork); }

    // Has to stay declared above the repository, whose initialiser reads it. The repository
    // pointer shares this reference count but points at a member of the workspace, so a holder of
    // the repository keeps the whole workspace alive.
    std::shared_ptr<StoryWorkspace> space = std::make_shared<StoryWorkspace>();
    // Shares the workspace's life: the check holds the repository it was given.
    std::shared_ptr<StoryRepository> repository{space, &space->repository};
    // graph() raises this before it writes, so the first graph is stamped 2001 and the second
    // 2002. That gives graphs a clear order by age.
    qint64 time = 2000;

    void graph(const QString& id, const QString& kind) {
        ++time;
        run(space->db->insert(database::StoryGraphsCompanion{
            .id = id, .workId = kWork, .kind = kind, .title = kind, .createdAt = time, .updatedAt = time}));
    }
    // The title repeats the id, so a finding that quotes a title can be traced to its row. The
    // time is read but not raised: blocks written after the same graph share its stamp.
    void block(const QString& id, const QString& kind, const QString& summary, const QString& payload = QStringLiteral("{}"),
               const QString& sourceType = QStringLiteral("manual")) {
        run(space->db->insert(database::StoryBlocksCompanion{.id = id,
                                                             .workId = kWork,
                                                             .kind = kind,
                                                             .title = id,
                                                             .summary = summary,
                                                             .payloadJson = payload,
                                                             .sourceType = sourceType,
                                                             .createdAt = time,
                                                             .updatedAt = time}));
    }
    // A null label falls back to the id, while an empty label that is not null is stored as it is,
    // so a test can write a node with a blank label. Without a block id the node stands alone, and
    // nodes that leave out the sort order tie at 0.
    void node(const QString& graphId, const QString& id, const QString& nodeType, const QString& payload,
              std::optional<QString> blockId = std::nullopt, qint64 sortOrder = 0, QString label = QString()) {
        run(space->db->insert(database::StoryGraphNodesCompanion{.id = id,
                                                                 .graphId = graphId,
                                                                 .blockId = std::move(blockId),
                                                                 .nodeType = nodeType,
                                                                 .label = label.isNull() ? id : label,
                                                                 .payloadJson = payload,
                                                                 .sortOrder = sortOrder,
                                                                 .createdAt = time,
                                                                 .updatedAt = time}));
    }
    // The id is built from the two ends: a to b gives "a>b" and the way back gives "b>a". Graph
    // and type are not part of it, so two edges with the same ends in the same direction share an
    // id.
    void edge(const QString& graphId, const QString& from, const QString& to, const QString& type) {
        run(space->db->insert(database::StoryGraphEdgesCompanion{.id = from + u'>' + to,
                                                                 .graphId = graphId,
                                                                 .fromNodeId = from,
                                                                 .toNodeId = to,
                                                                 .edgeType = type,
                                                                 .createdAt = time,
                                                                 .updatedAt = time}));
    }
    // The tier is put between the quotes unescaped: "lead" becomes {"roleTier":"lead"}. It must
    // therefore hold no quote or backslash.
    void character(const QString& id, const QString& tier, const QString& summary = QStringLiteral("A summary")) {
        block(id, QStringLiteral("character"), summary, QStringLiteral(R"({"roleTier":"%1"})").arg(tier));
    }
    void chapters(int count, library::NouvraChapterKind kind = library::NouvraChapterKind::Chapter) {
        for (int i = 0; i < count; ++i) space->addChapter(kWork, kind);
    }
    // A book, one stage and a beat for each "start-end" range ("-" alone: no range).
    void rhythmTree(const QStringList& ranges, const QString& graphId = QStringLiteral("rhythm")) {
        graph(graphId, QStringLiteral("rhythm_tree"));
        // Neither blocks nor edges are written here, so graph membership and node types are what
        // tie the tree together. Ids start with the graph id, as in "rhythm-beat1", so a second
        // tree in the same story needs another graph id.
        node(graphId, graphId + QStringLiteral("-book"), QStringLiteral("rhythm_book"), QStringLiteral("{}"));
        node(graphId, graphId + QStringLiteral("-major"), QStringLiteral("rhythm_major"), QStringLiteral("{}"));
        int n = 0;
        for (const QString& range : ranges) {
            // "1-10" splits into "1" and "10", which go into the JSON as bare numbers, so both
            // ends must be digits. "-" splits into two empty parts and text without a dash into
            // one part; either way the payload is "{}".
            const QStringList ends = range.split(u'-');
            const QString payload = ends.size() == 2 && !ends[0].isEmpty()
                                        ? QStringLiteral(R"({"startChapter":%1,"endChapter":%2})").arg(ends[0], ends[1])
                                        : QStringLiteral("{}");
            node(graphId, graphId + QStringLiteral("-beat%1").arg(++n), QStringLiteral("rhythm_minor"), payload);
        }
    }

    // run() finishes the check before the local object goes away. A new check is built per call,
    // so a test can add rows and ask again.
    GraphHealthReport report() {
        StoryGraphHealthCheck check(repository);
        return run(check.run(kWork));
    }
};

}  // namespace quillory::story::test
