/*
 * Gives a test a throwaway work on disk and short blocking calls to fill it and read it back. Each
 * data helper runs one repository or database task to its end and returns a plain value, so a test
 * reads as a row of steps. Nodes and blocks are read from the database again on every call, so a
 * check made after a save sees what was stored and not what a sheet holds. Sheets open over the
 * shared window, and the destructor ends them before the database closes.
 */
#pragma once
// A work over a real database for the graph sheet tests: characters,
// chapters, faction, power, bond and rhythm graphs made through the
// repository, a window the sheets open over, and the snack bars they show.

#include "open_panel.h"
#include "task_runner.h"

#include "data/database/app_database.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/faction_graph_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace quillory::test::graph_sheets {

using json::Json;

struct GraphSheetSpace {
    // The member initialisers have built the database, store and repository by now, so the work
    // can be created here.
    GraphSheetSpace() {
        window.resize(1100, 760);
        window.show();
        // The result is dropped on purpose: a window that is not exposed in time does not fail the
        // fixture.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&window);
        workId = run(repository->createWork({.title = QStringLiteral("山海")})).id;
    }
    ~GraphSheetSpace() {
        // Open layers end with no result while the repository and window still exist; members are
        // destroyed only after this body.
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) layer->finish(std::nullopt);
        db->close();
    }

    // Must stay the first member: the database and store take their paths from it, and being
    // destroyed last it removes the files only after their users are gone.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> store = std::make_shared<story::ChapterDocumentFileStore>(
        [root = dir.filePath(QStringLiteral("nouvra_workspace"))] { return root; });
    // World entries titled "禁止" are refused.
    std::shared_ptr<story::StoryRepository> repository = std::make_shared<story::StoryRepository>(
        db, store, nullptr, [](const QString& title, const QString&) -> std::optional<QString> {
            if (title == QStringLiteral("禁止")) return QStringLiteral("refused");
            return std::nullopt;
        });
    QString workId;
    QWidget window;
    QStringList messages;

    // The returned callback writes into this space, so the space must outlive the sheet that holds
    // it.
    std::function<void(const QString&)> recordMessages() {
        return [this](const QString& text) { messages << text; };
    }
    app::AppPanelLayer* panel() const { return openPanel(window); }

    // A temporary character is saved as supporting and then lowered, as an analysis leaves it.
    QString character(const QString& name,
                      story::StoryCharacterRoleTier tier = story::StoryCharacterRoleTier::supporting,
                      qint64 mentions = 0) {
        const bool temporary = tier == story::StoryCharacterRoleTier::temporary;
        story::StoryCharacterDraft draft{
            .name = name, .roleTier = temporary ? story::StoryCharacterRoleTier::supporting : tier, .mentionCount = mentions};
        const QString id = run(repository->characters().saveCharacter(std::move(draft), workId)).id;
        // Only the stored tier is rewritten, straight in SQL; the rest of the payload stays as the
        // repository saved it.
        if (temporary) {
            run(db->execute(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, '$.roleTier', "
                                           "'temporary') WHERE id = ?"),
                            database::sqlArgs(id)));
        }
        return id;
    }
    story::StoryCharacterProfile profile(const QString& id) {
        // The id must name an existing character, because the result is dereferenced unchecked.
        return *run(repository->characters().getCharacterProfile(id));
    }
    QString chapter(const QString& title) {
        return run(repository->addChapter({.title = title}, workId)).id;
    }
    QString graph(const QString& kind, const QString& title = QStringLiteral("图")) {
        return run(repository->graphs().createManualGraph(kind, title, workId)).id;
    }
    database::StoryGraphNode node(const QString& nodeId) {
        return run(db->selectSingle<database::StoryGraphNode>(QStringLiteral("WHERE id = ?"), database::sqlArgs(nodeId)));
    }
    Json nodePayload(const QString& nodeId) { return story::decodeStoredObject(node(nodeId).payloadJson); }
    database::StoryBlock blockOf(const QString& nodeId) {
        // Works only for a node that has a block: both the block id and the block found are
        // dereferenced.
        return *run(repository->blocks().getBlock(*node(nodeId).blockId));
    }
    Json blockPayload(const QString& nodeId) { return story::decodeStoredObject(blockOf(nodeId).payloadJson); }
    database::StoryGraphNode rawNode(const QString& graphId, const QString& type, const QString& label,
                                     Json payload = Json::object(), qint64 order = 0) {
        story::StoryGraphNodeDraft draft{
            .graphId = graphId, .nodeType = type, .title = label, .payload = std::move(payload), .order = order};
        return run(repository->graphs().createGraphNode(std::move(draft)));
    }
    void edge(const QString& graphId, const QString& from, const QString& to, const QString& type) {
        run(repository->graphs().createGraphEdge({.graphId = graphId, .fromNodeId = from, .toNodeId = to, .edgeType = type}));
    }
    // Replaces the node's stored payload text as it is.
    void storeNodePayload(const QString& nodeId, const QString& text) {
        // Goes past the repository, so a test can store a payload that lacks keys.
        run(db->execute(QStringLiteral("UPDATE story_graph_nodes SET payload_json = ? WHERE id = ?"),
                        database::sqlArgs(text, nodeId)));
    }
    qint64 count(const QString& table) {
        // A table name cannot be bound as a parameter, so it is put into the SQL text; COUNT(*)
        // yields one row even for an empty table.
        const database::SqlResult result = run(db->select(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)));
        return std::get<qint64>(result.rows.front().front());
    }
    // The open panel's content widget of the type.
    template <class Content>
    Content* openContent(int timeoutMs = 5000) {
        // Set anew on each poll, so after a timeout it is null and the caller has to check it.
        Content* found = nullptr;
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&] {
                app::AppPanelLayer* layer = panel();
                found = layer ? layer->findChild<Content*>() : nullptr;
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
};

}  // namespace quillory::test::graph_sheets
