/*
 * Builds the bar's buttons once, in the constructor, from the plan for one node, so another node
 * or plan needs a new bar. The click handlers keep their own copy of the node id and share one set
 * of callbacks; a callback that was left empty is skipped.
 */
#include "features/story_bible/presentation/world_node_toolbar.h"

#include "features/story_bible/presentation/world_workspace_texts.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QToolButton>

#include <memory>

namespace quillory::story_bible {

WorldNodeToolbar::WorldNodeToolbar(const QString& nodeId, const WorldNodeToolbarPlan& plan,
                                   WorldNodeToolbarCallbacks callbacks, QWidget* parent)
    : TreeNodeToolbarFrame(QStringLiteral("world-node-toolbar"), parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Up to three handlers need the callbacks after the constructor has returned, so they share
    // ownership of a single copy.
    const auto run = std::make_shared<WorldNodeToolbarCallbacks>(std::move(callbacks));
    if (plan.add) {
        // Copied because plan is a reference that may be gone by the time the button is clicked.
        const WorldToolbarAdd add = *plan.add;
        const bool entry = add.kind == WorldToolbarAddKind::categoryEntry;
        QToolButton* button = addButton(
            entry ? QStringLiteral("world-toolbar-add-entry") : QStringLiteral("world-toolbar-add-faction"),
            worldToolbarAddTooltip(add), appearance::AppIconRole::addCircleOutline, scheme.onSurface);
        connect(button, &QToolButton::clicked, this, [run, nodeId, add] {
            if (run->hide) run->hide();
            if (run->add) run->add(nodeId, add);
        });
    }
    // Added even without an add button, so that Edit and Delete stay on the right.
    addStretch();
    if (plan.editsEntry) {
        QToolButton* edit = addButton(QStringLiteral("world-toolbar-edit"), worldToolbarEditText(),
                                          appearance::AppIconRole::pencil, scheme.onSurface);
        connect(edit, &QToolButton::clicked, this, [run, nodeId] {
            if (run->edit) run->edit(nodeId);
        });
        QToolButton* remove = addButton(QStringLiteral("world-toolbar-delete"), worldToolbarDeleteText(),
                                            appearance::AppIconRole::trash, scheme.error);
        connect(remove, &QToolButton::clicked, this, [run, nodeId] {
            if (run->hide) run->hide();
            if (run->remove) run->remove(nodeId);
        });
    }
}

}  // namespace quillory::story_bible

#include "moc_world_node_toolbar.cpp"
