/*
 * Opens a StoryWorkspaceRepository on the database and stores of a WorkspaceSpace, with cover
 * files kept under that space's root folder. A test adds a work row first, then builds a workflow
 * for it and reads back what a save stored.
 */
#pragma once
// A workspace repository over a real database and real cover files in one
// temporary folder, for the pages and flows that store a work's cover.

#include "../story/workspace/workspace_fixture.h"

#include "features/cover/data/disk_cover_file_storage.h"
#include "features/cover/presentation/routes/cover_route_workflow.h"

namespace cover_collection_fixture {

using quillory::test::run;

// The folder callback and the id callback of workflow() both capture this, so the object must stay
// at its address and outlive them.
struct CoverWorkSpace {
    // Without cover files the works are there but no cover can be stored.
    explicit CoverWorkSpace(bool withCoverFiles = true)
        : covers(withCoverFiles
                     ? std::make_shared<quillory::cover::DiskCoverFileStorage>([this] { return space.root; })
                     : nullptr) {}

    // Must stay ahead of covers and workspace: members are initialised in declaration order, and
    // open() reads both space and covers.
    quillory::story::test::WorkspaceSpace space{false};
    std::shared_ptr<quillory::cover::DiskCoverFileStorage> covers;
    std::shared_ptr<quillory::story::StoryWorkspaceRepository> workspace = open();
    int uuids = 0;

    std::shared_ptr<quillory::story::StoryWorkspaceRepository> open() {
        quillory::story::StoryWorkspaceOptions options{
            .clock = &space.clock, .devSeed = quillory::story::DevSeedConfig{.profile = quillory::story::DevSeedProfile::None}};
        auto repository = std::make_shared<quillory::story::StoryWorkspaceRepository>(
            space.db, covers, space.story, space.store, space.stats, std::move(options));
        quillory::story::StoryWorkspaceRepository* opened = repository.get();
        // Handles events until the start-up prune has ended, so that it cannot run alongside a
        // test. A timeout throws, because QVERIFY cannot be used in a function that returns a
        // value.
        if (!QTest::qWaitFor([opened] { return !opened->startupPruneRunning(); }, 20000)) {
            throw quillory::StateError(QStringLiteral("start-up prune did not finish"));
        }
        return repository;
    }

    // A works row with its title and author.
    void addWork(const QString& id, const QString& title, const QString& author) {
        // The row has to exist first, since the update finds it by id.
        space.insertWork(id, 100);
        space.sql(QStringLiteral("UPDATE story_works SET title = ?, author = ? WHERE id = ?"),
                  quillory::database::sqlArgs(title, author, id));
    }

    quillory::cover::CoverRouteWorkflow workflow(const QString& workId) {
        // The ids are uuid-1, uuid-2 and so on, counted across all workflows of this object, so
        // two of them never hand out the same id.
        return quillory::cover::CoverRouteWorkflow(workspace, workId,
                                                   [this] { return QStringLiteral("uuid-%1").arg(++uuids); });
    }

    nlohmann::ordered_json metadata(const QString& workId) { return run(workspace->readWorkCoverMetadata(workId)); }
    // Empty when the work has no cover row.
    QString coverId(const QString& workId) {
        const std::optional<quillory::database::StoryWorkCover> row = run(workspace->getWorkCoverIndex(workId));
        return row ? row->coverId : QString();
    }
    quillory::cover::CoverDesignDraft storedDesign(const QString& workId) {
        return quillory::cover::CoverLegacyJsonAdapter::fromJsonString(
            run(workspace->readWorkCoverDesignJson(workId)).value_or(QString()));
    }
};

}  // namespace cover_collection_fixture
