/*
 * Builds a RhythmTreeWorkspace for tests without a database. inputs() copies the outline rows into
 * shared const data and gives the workspace callbacks that append to string lists on the rig, so a
 * test acts on the workspace and then reads the lists. start() must run before the workspace
 * pointer is used. The callbacks capture the rig's address, so the rig has to stay in place while
 * a workspace or a set of inputs is in use.
 */
#pragma once
// A rhythm workspace over rows in memory: the overlapping tree of the
// outline tests, eight body chapters, a memory preference store, and a
// record of what the workspace told its host.

#include "rhythm_outline_fixture.h"

#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "features/story/presentation/rhythm_tree_workspace.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

#include <memory>

namespace quillory::test::rhythm_workspace {

using namespace quillory::story;
using namespace quillory::test::rhythm_outline;

struct WorkspaceRig {
    WorkspaceRig() { chapters = bodyChapters(8); }

    RhythmTreeWorkspaceInputs inputs(const QString& graphId = QStringLiteral("g")) {
        RhythmTreeWorkspaceInputs made;
        made.controller = &controller;
        made.graph.id = graphId;
        made.graph.workId = QStringLiteral("w");
        made.graph.kind = QStringLiteral("rhythm_tree");
        // The rows are copied here, so a later change to them reaches a workspace only through a
        // new call of inputs().
        made.bundle = std::make_shared<const StoryGraphBundle>(rows.bundle);
        made.blocks = std::make_shared<const std::vector<database::StoryBlock>>(rows.blocks);
        made.work = rows.work;
        made.preferencesStore = store;
        made.loadChapters = [this]() -> QCoro::Task<std::vector<database::StoryChapter>> {
            // There is no suspension before the return, so loads counts calls of the loader.
            ++loads;
            co_return chapters;
        };
        made.onSelectNode = [this](const database::StoryGraphNode& node) { selectedGraphNodes << node.id; };
        made.onAddChild = [this](const database::StoryGraphNode& node) { added << QStringLiteral("child:") + node.id; };
        made.onAddSibling = [this](const database::StoryGraphNode& node) { added << QStringLiteral("sibling:") + node.id; };
        made.onEditNode = [this](const database::StoryGraphNode& node) { edited << node.id; };
        made.onDeleteNode = [this](const database::StoryGraphNode& node) { deleted << node.id; };
        made.onReorderNode = [this](const database::StoryGraphNode& node, int index) {
            // A move of n-a to index 2 is recorded as "n-a@2".
            reorders << QStringLiteral("%1@%2").arg(node.id).arg(index);
        };
        made.showMessage = [this](const QString& text) {
            messages << text;
            return app::ToastHandle();
        };
        return made;
    }

    // Shown at the width, with chapters loaded and the outline state restored.
    RhythmTreeWorkspace& start(int width = 1000, int height = 640) {
        workspace = std::make_unique<RhythmTreeWorkspace>(inputs());
        workspace->resize(width, height);
        workspace->show();
        settle();
        return *workspace;
    }
    void settle() {
        // The wait is a fixed time and not a condition: it runs the event loop for about 20 ms,
        // then handles what is still queued.
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }
    QString saved(const QString& graphId = QStringLiteral("g")) const {
        // A key with no value ends as an empty string, so a test can compare without checking for
        // presence first.
        return memory->value(RhythmTreeViewPreferencesStore::outlineStateKey(graphId)).value_or(QVariant()).toString();
    }

    OutlineRows rows = overlappingTree();
    std::vector<database::StoryChapter> chapters;
    std::shared_ptr<platform::MemoryPreferenceStore> memory = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<const RhythmTreeViewPreferencesStore> store =
        std::make_shared<const RhythmTreeViewPreferencesStore>(memory);
    RhythmTreeWorkspaceController controller;
    // Declared after the controller, whose address its inputs hold, so the workspace is destroyed
    // before the controller.
    std::unique_ptr<RhythmTreeWorkspace> workspace;
    int loads = 0;
    QStringList selectedGraphNodes;
    QStringList added;
    QStringList edited;
    QStringList deleted;
    QStringList reorders;
    QStringList messages;
};

}  // namespace quillory::test::rhythm_workspace
