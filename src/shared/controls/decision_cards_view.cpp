/*
 * Turns a left-button release over a painted button into a signal with the card's id and the
 * decision. The subclass's rectangles are asked for again at each use, from the row's current
 * place, so scrolling leaves no stale positions behind.
 */
#include "shared/controls/decision_cards_view.h"

#include <QMouseEvent>

namespace quillory::controls {

DecisionCardsView::DecisionCardsView(int idRole, int busyRole, QWidget* parent)
    : QListView(parent), idRole_(idRole), busyRole_(busyRole) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    // The page's canvas, between and below the cards.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

QPoint DecisionCardsView::buttonCentre(int row, const QString& decision) const {
    if (model() == nullptr || row < 0 || row >= model()->rowCount()) return {};
    const QModelIndex index = model()->index(row, 0);
    for (const DecisionButton& button : decisionButtons(index, visualRect(index))) {
        // A button with an empty rectangle counts as not there, and the search goes on.
        if (button.decision == decision && !button.rect.isEmpty()) return button.rect.center();
    }
    return {};
}

void DecisionCardsView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // The busy state is read at the release, so a card that became busy after the press reports
    // nothing.
    if (!index.isValid() || index.data(busyRole_).toBool()) return;
    for (const DecisionButton& button : decisionButtons(index, visualRect(index))) {
        if (button.rect.contains(at)) {
            // Returning at once means the index is not used again after slots may have changed the
            // model.
            Q_EMIT decided(index.data(idRole_).toString(), button.decision);
            return;
        }
    }
}

}  // namespace quillory::controls

#include "moc_decision_cards_view.cpp"
