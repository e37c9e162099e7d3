/*
 * Fills a toolbar frame with the buttons that suit one outline node and forwards their clicks to
 * the host. The constructor does all the work: the node's level and the callbacks present decide
 * which buttons exist, and nothing is updated afterwards, so another node needs a new bar.
 * Handlers share one copy of the callbacks and hold the node's id rather than the node.
 */
#include "features/story/presentation/bond_node_toolbar.h"

#include "features/story/application/bond_workspace_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QToolButton>

#include <memory>

namespace quillory::story {

BondNodeToolbar::BondNodeToolbar(const BondOutlineNode& node, BondNodeToolbarCallbacks callbacks, QWidget* parent)
    : TreeNodeToolbarFrame(QStringLiteral("bond-node-toolbar"), parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    // Shared so that the handlers can all reach hide without each copying the whole set of
    // callbacks.
    const auto run = std::make_shared<BondNodeToolbarCallbacks>(std::move(callbacks));
    // Copied because clicks come after the constructor, when the node reference may no longer be
    // valid.
    const QString id = node.id;
    const bool protagonist = node.level == BondOutlineLevel::protagonist;
    const bool event = node.level == BondOutlineLevel::event;
    // Runs step for the node, hiding the bar first unless it stays.
    const auto wire = [this, run, id](QToolButton* button, std::function<void(const QString&)> step, bool hides) {
        // With the bar as context object, the connection ends when the bar is destroyed. The step
        // must not be empty, because it is called without a test; each wire call below sits behind
        // a check of its callback.
        connect(button, &QToolButton::clicked, this, [run, id, step = std::move(step), hides] {
            if (hides && run->hide) run->hide();
            step(id);
        });
    };
    // Offered on the protagonist and on relationships, not on events. The action is the same, but
    // the text key differs because on a relationship the new one becomes a sibling.
    if (!event && run->addRelationship) {
        const QString tooltip =
            protagonist ? bondWorkspaceText(QStringLiteral("bondMvp.addRelationship"), QStringLiteral("Add relationship"),
                                            QStringLiteral("添加人物关系"))
                        : bondWorkspaceText(QStringLiteral("bondWorkspace.addSiblingRelationship"),
                                            QStringLiteral("Add relationship"), QStringLiteral("添加同级人物关系"));
        wire(addButton(QStringLiteral("bond-toolbar-add-relationship"), tooltip, appearance::AppIconRole::personAdd,
                       scheme.onSurface),
             run->addRelationship, true);
    }
    if (!protagonist && run->addEvent) {
        wire(addButton(QStringLiteral("bond-toolbar-add-event"),
                       bondWorkspaceText(QStringLiteral("bondCrudAddEvent"), QStringLiteral("Add event"),
                                         QStringLiteral("新增事件")),
                       appearance::AppIconRole::chatBubble, scheme.onSurface),
             run->addEvent, true);
    }
    // Separates the add buttons before it from edit and delete after it, so the order of these
    // calls is the order on the bar.
    addStretch();
    if (!protagonist && run->edit) {
        wire(addButton(QStringLiteral("bond-toolbar-edit"),
                       bondWorkspaceText(QStringLiteral("rhythmTree.toolbar.editShort"), QStringLiteral("Edit"),
                                         QStringLiteral("编辑")),
                       appearance::AppIconRole::pencil, scheme.onSurface),
             run->edit, false);
    }
    if (!protagonist && run->remove) {
        wire(addButton(QStringLiteral("bond-toolbar-delete"),
                       bondWorkspaceText(QStringLiteral("rhythmTree.toolbar.delete"), QStringLiteral("Delete node"),
                                         QStringLiteral("删除节点")),
                       appearance::AppIconRole::trash, scheme.error),
             run->remove, true);
    }
}

}  // namespace quillory::story

#include "moc_bond_node_toolbar.cpp"
