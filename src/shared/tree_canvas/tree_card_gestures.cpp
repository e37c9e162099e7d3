/*
 * Connects a card's gesture signals to the caller's callbacks, skipping empty ones; the handlers
 * hold copies, so actions need not outlive the call, and using the card as context drops them with
 * it.
 */
#include "shared/tree_canvas/tree_card_gestures.h"

#include "shared/tree_canvas/tree_canvas_card_item.h"
#include "shared/tree_canvas/tree_selection.h"

#include <QPointer>

#include <memory>

namespace quillory::tree_canvas {

void bindTreeCardGestures(TreeCanvasCardItem* card, TreeSelection* selection, const TreeCardActions& actions) {
    const QPointer<TreeSelection> watched(selection);
    // Shared by the press and tap handlers. The press stores its answer before onSelect changes
    // the selection, so a first click on an unselected card stores false and its tap opens
    // nothing.
    const auto selectedAtPress = std::make_shared<bool>(false);
    const QString id = card->nodeId();
    QObject::connect(card, &TreeCanvasCardItem::pressed, card, [watched, selectedAtPress, id, select = actions.onSelect](QPointF) {
        *selectedAtPress = watched && watched->value() == id;
        if (select) select();
    });
    QObject::connect(card, &TreeCanvasCardItem::tapped, card, [selectedAtPress, open = actions.onOpen](QPointF) {
        if (*selectedAtPress && open) open();
    });
    QObject::connect(card, &TreeCanvasCardItem::longPressStarted, card, [start = actions.onDragStart](QPointF global) {
        if (start) start(global);
    });
    QObject::connect(card, &TreeCanvasCardItem::longPressMoved, card, [move = actions.onDragMove](QPointF global) {
        if (move) move(global);
    });
    QObject::connect(card, &TreeCanvasCardItem::longPressEnded, card, [end = actions.onDragEnd](QPointF) {
        if (end) end();
    });
}

}  // namespace quillory::tree_canvas
