/*
 * Builds a small bond graph in memory and runs a relationship workspace over it, so that a test
 * can drive the widget and then compare plain strings. BondRig::start() passes the rig's current
 * values to a new workspace and lets its delayed work run; the callbacks then append to the rig's
 * lists. The bundle and the work summary are read when inputs() runs, so a later change to them
 * reaches the workspace only through reload() or another start(). The preference memory belongs to
 * the rig and lasts across both.
 */
#pragma once
// A relationship workspace over a bond graph's rows in memory: a protagonist,
// two lanes (the first with two events, the second with one), a memory
// preference store, and a record of what the workspace asked of its host.

#include "../bond_bundle_rows.h"

#include "features/story/data/bond_relationship_view_preferences_store.h"
#include "features/story/presentation/bond_map_pane.h"
#include "features/story/presentation/bond_relationship_workspace.h"
#include "platform/preferences/preference_store.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shared/tree_canvas/tree_canvas_view.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace quillory::test::bond_workspace {

using namespace quillory::story;

// Each event id starts with the id of its lane (a1 and a2 under a, b1 under b); keeping() depends
// on that.
inline StoryGraphBundle twoLanes() {
    StoryGraphBundle bundle = bondBundle(
        {QStringLiteral(R"(protagonist p 0 林远|{"summary":"A young swordsman"})"),
         QStringLiteral(R"(character a 1 Su Qing|{"relationshipType":"Mentor","currentState":"Trust","relationshipSummary":"She taught him the blade","color":4283215696})"),
         QStringLiteral(R"(character b 2 Gu Yan|{"relationshipType":"Rival"})"),
         QStringLiteral(R"(event a1 1 First lesson|{"characterGraphNodeId":"a","description":"On the roof","chapterRange":"1-2"})"),
         QStringLiteral(R"(event a2 2 The quarrel|{"characterGraphNodeId":"a","origin":"ai"})"),
         QStringLiteral(R"(event b1 1 The duel|{"characterGraphNodeId":"b"})")});
    bundle.graph.workId = QStringLiteral("w");
    bundle.graph.kind = QStringLiteral("bond");
    return bundle;
}

// The rows with only the lanes named (and their events).
inline StoryGraphBundle keeping(StoryGraphBundle bundle, const QStringList& lanes) {
    // An event's lane is read from the first letter of its id, so lane ids must be one character
    // long. With lanes {"a"}, the nodes a, a1 and a2 stay and b and b1 go. Nodes of other types,
    // such as the protagonist, stay whatever the list says.
    std::erase_if(bundle.nodes, [&lanes](const database::StoryGraphNode& node) {
        if (node.nodeType == u"bond_character") return !lanes.contains(node.id);
        if (node.nodeType == u"bond_event") return !lanes.contains(node.id.left(1));
        return false;
    });
    return bundle;
}

// The product's look in English, as every relationship test sees it.
struct EnglishProductLook {
    test::ScopedProductLook look;
    test::ScopedLanguage english{QStringLiteral("en")};
};

struct BondRig {
    // The callbacks hold this, so the rig must stay at one address and must not be copied or moved
    // once a workspace has its inputs.
    BondRelationshipWorkspaceInputs inputs() {
        BondRelationshipWorkspaceInputs made;
        made.bundle = bundle;
        made.fallbackTitle = QStringLiteral("The work");
        made.workSummary = workSummary;
        made.controller = &controller;
        made.preferencesStore = store;
        made.onNodeSelected = [this](const BondOutlineNode& node) { selected << node.id; };
        made.onAddRelationship = [this] { calls << QStringLiteral("add-relationship") + toolbarMark(); };
        made.onAddEvent = [this](const BondOutlineNode& node) { calls << QStringLiteral("add-event:") + node.id + toolbarMark(); };
        made.onEditNode = [this](const BondOutlineNode& node) { calls << QStringLiteral("edit:") + node.id + toolbarMark(); };
        made.onDeleteNode = [this](const BondOutlineNode& node) { calls << QStringLiteral("delete:") + node.id + toolbarMark(); };
        made.onReorderRelationship = [this](const BondOutlineNode& lane, int index) {
            calls << QStringLiteral("reorder:%1@%2").arg(lane.id).arg(index);
        };
        // The block id is taken by value, so the coroutine owns it. The profile is read at the
        // moment of the lookup, so a test may set it after start(); until then the answer is an
        // empty optional.
        made.loadCharacterProfile = [this](QString blockId) -> QCoro::Task<std::optional<StoryCharacterProfile>> {
            lookups << blockId;
            co_return profile;
        };
        return made;
    }
    // Whether the toolbar still showed when the host was called.
    QString toolbarMark() const { return workspace && workspace->toolbar() ? QStringLiteral("+bar") : QStringLiteral("-bar"); }

    // A second call builds the new workspace before the old one is destroyed, and both point at
    // the same controller and store.
    BondRelationshipWorkspace& start(int width = 1100, int height = 680) {
        workspace = std::make_unique<BondRelationshipWorkspace>(inputs());
        workspace->resize(width, height);
        // Set before the window shows, so canvas moves take no time and settle() need not wait for
        // them.
        workspace->map()->canvas()->setMoveDuration(0);
        workspace->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(workspace.get());
        settle();
        return *workspace;
    }
    // Hands the rig's present values to the living workspace; before start() it does nothing.
    void reload() {
        if (workspace) workspace->setInputs(inputs());
    }
    // The zero-delay steps after a build: the loads, the restart and its fit.
    static void settle() {
        // One pass is not enough when a zero-delay step queues another, so four rounds let a chain
        // of them run out.
        for (int round = 0; round < 4; ++round) {
            QTest::qWait(10);
            QCoreApplication::processEvents();
        }
    }
    // A key that was never written and a stored empty string both come back as an empty string.
    QString saved(const QString& graphId = QStringLiteral("g")) const {
        return memory->value(BondRelationshipViewPreferencesStore::outlineStateKey(graphId)).value_or(QVariant()).toString();
    }

    StoryGraphBundle bundle = twoLanes();
    std::optional<QString> workSummary;
    std::optional<StoryCharacterProfile> profile;
    // Must stand before the store, whose initialiser reads it.
    std::shared_ptr<platform::MemoryPreferenceStore> memory = std::make_shared<platform::MemoryPreferenceStore>();
    std::shared_ptr<const BondRelationshipViewPreferencesStore> store =
        std::make_shared<const BondRelationshipViewPreferencesStore>(memory);
    // Declared before the workspace, so it is destroyed after it; the workspace is given a bare
    // pointer to it.
    BondRelationshipWorkspaceController controller;
    std::unique_ptr<BondRelationshipWorkspace> workspace;
    QStringList selected;
    QStringList calls;
    QStringList lookups;
};

}  // namespace quillory::test::bond_workspace
