/*
 * Constructing a WorldWork writes the whole graph to the database, and WorldHost reads it back as
 * rows for the workspace under test. Each reload takes a new bundle, so what a test sees after a
 * reorder comes from the database and not from widget state. The workspace's callbacks append to
 * lists that a test compares in call order. The host keeps a reference to the WorldWork, which
 * must outlive it, and start() has to run before a test uses the workspace pointer.
 */
#pragma once
// A world graph over a real temporary database for the workspace tests: the
// seeded rules, three regions (North with two sects, East with one, South
// with none), an unassigned organisation, an item and two progression
// stages; and a host that records the workspace's callbacks and hands it
// the reloaded rows, as the design graph page does.

#include "foreshadowing_board_fixture.h"

#include "features/story/data/story_graph_store.h"
#include "features/story/data/world_graph_store.h"
#include "features/story_bible/data/world_settings_view_preferences_store.h"
#include "features/story_bible/presentation/world_map_pane.h"
#include "features/story_bible/presentation/world_settings_workspace.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QCoreApplication>

namespace world_workspace_test {

using namespace quillory;
using quillory::test::run;

struct WorldWork : board_test::BoardWork {
    WorldWork() {
        graphId = run(repository->worlds().createWorldGraphSeed(workId, QStringLiteral("en"))).id;
        north = entry("region", QStringLiteral("North"), 1, QStringLiteral("Cold plains"));
        east = entry("region", QStringLiteral("East"), 2, QStringLiteral("Tea hills"));
        south = entry("region", QStringLiteral("South"), 3, QStringLiteral("Salt marsh"));
        // Sort orders count within a category and not within a region: the four factions run from
        // 1 to 4 although they sit under different regions or none.
        sectA = entry("faction", QStringLiteral("Sect A"), 1, QStringLiteral("Sword sect"));
        sectB = entry("faction", QStringLiteral("Sect B"), 2, QStringLiteral("Blade guild"));
        solo = entry("faction", QStringLiteral("Solo"), 3, QStringLiteral("Tea merchants"));
        lone = entry("faction", QStringLiteral("Lone"), 4, QStringLiteral("Wandering monks"));
        sword = entry("item", QStringLiteral("Sword"), 1, QStringLiteral("An old blade"));
        qi = entry("growth", QStringLiteral("Qi"), 1, QStringLiteral("Breath gathering"));
        core = entry("growth", QStringLiteral("Core"), 2, QStringLiteral("Golden core"));
        // Links come last because they need the ids that entry() returned. No call names south or
        // lone, which is what leaves that region empty and that faction unassigned.
        link(north, sectA);
        link(north, sectB);
        link(east, solo);
    }

    // The category travels only in the payload, while the content goes into both the payload and
    // the draft so that the two agree. Returns the new row's id.
    QString entry(const char* category, const QString& title, qint64 order, const QString& content) {
        json::Json payload = json::Json::object();
        payload["category"] = category;
        payload["enabled"] = true;
        payload["content"] = json::toUtf8(content);
        payload["sourceType"] = "user";
        story::WorldEntryDraft draft{.workId = workId,
                                     .graphId = graphId,
                                     .title = title,
                                     .content = content,
                                     .payload = std::move(payload),
                                     .sourceType = QStringLiteral("user"),
                                     .sortOrder = order};
        // The lambda borrows draft by reference. That holds because run() delivers the finished
        // row before this frame ends.
        return run(db->transaction([&](database::Transaction& tx) {
                       return repository->worlds().createWorldEntry(draft, tx);
                   })).id;
    }
    // Takes the region first, while the repository call takes the faction first; both are plain
    // strings, so a swap would still compile.
    void link(const QString& region, const QString& faction) {
        run(repository->graphs().setWorldFactionRegion(faction, graphId, region));
    }
    story::StoryGraphBundle bundle() { return run(repository->graphs().getGraphBundle(graphId)); }

    QString graphId;
    QString north, east, south, sectA, sectB, solo, lone, sword, qi, core;
};

// Records what the workspace asks of its page and hands it reloaded rows.
struct WorldHost {
    explicit WorldHost(WorldWork& world) : work(world) {}

    // The callbacks capture this, so the host must stay at the same address for as long as a
    // workspace holds them.
    story_bible::WorldSettingsWorkspaceInputs inputs() {
        const story::StoryGraphBundle rows = work.bundle();
        story_bible::WorldSettingsWorkspaceInputs made;
        made.nodes = rows.nodes;
        made.edges = rows.edges;
        made.controller = &controller;
        made.preferencesStore = store;
        made.select = [this](const database::StoryGraphNode& entry) { selected << entry.label; };
        made.edit = [this](const database::StoryGraphNode& entry) {
            edited << entry.label;
            // Notes whether the toolbar existed at the moment of the call. Edit, remove and add
            // share this list, one entry per call; select and reorder leave it alone.
            toolbarAtCall << (workspace && workspace->toolbar() != nullptr);
        };
        made.remove = [this](const database::StoryGraphNode& entry) {
            removed << entry.label;
            toolbarAtCall << (workspace && workspace->toolbar() != nullptr);
        };
        made.add = [this](story::WorldEntryCategory category, std::optional<database::StoryGraphNode> parent) {
            // With a parent labelled North the text ends in ":North"; without a parent it ends in
            // the bare colon.
            added << story::worldEntryCategoryName(category) + u':' + (parent ? parent->label : QString());
            toolbarAtCall << (workspace && workspace->toolbar() != nullptr);
        };
        made.reorder = [this](const database::StoryGraphNode& entry, int index) {
            // Moving an entry labelled Sect B to index 0 records "Sect B@0". The move is finished
            // before reload() reads the rows, so the workspace gets the saved order.
            reorders << QStringLiteral("%1@%2").arg(entry.label).arg(index);
            run(work.repository->worlds().moveWorldEntryToIndex(entry.id, index));
            reload();
        };
        return made;
    }

    story_bible::WorldSettingsWorkspace& start(int width = 1100, int height = 700) {
        workspace = std::make_unique<story_bible::WorldSettingsWorkspace>(inputs());
        workspace->resize(width, height);
        // Set before the first show, so node moves take no time and positions can be read once
        // settle() returns.
        workspace->map()->canvas()->setMoveDuration(0);
        workspace->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(workspace.get());
        settle();
        return *workspace;
    }
    void reload() {
        if (workspace) workspace->setInputs(inputs());
    }
    // The zero-delay steps after a build: the preference load, the restart and its fit.
    static void settle() {
        // One queued step can queue the next, so a single pass of the event loop may not reach the
        // last of them.
        for (int round = 0; round < 4; ++round) {
            QTest::qWait(10);
            QCoreApplication::processEvents();
        }
    }

    WorldWork& work;
    std::shared_ptr<platform::MemoryPreferenceStore> memory = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<const story_bible::WorldSettingsViewPreferencesStore> store =
        std::make_shared<const story_bible::WorldSettingsViewPreferencesStore>(memory);
    story_bible::WorldWorkspaceController controller;
    // Declared after controller and so destroyed before it, since the workspace was given the
    // controller's address.
    std::unique_ptr<story_bible::WorldSettingsWorkspace> workspace;
    QStringList selected, edited, removed, added, reorders;
    QList<bool> toolbarAtCall;
};

}  // namespace world_workspace_test
