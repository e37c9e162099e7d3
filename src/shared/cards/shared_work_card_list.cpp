/*
 * Keeps a single body widget in the layout: the empty text or the painted card list. A change
 * between empty and filled rebuilds the body. From one filled list to another, the painted list
 * stays and just receives the new records.
 */
#include "shared/cards/shared_work_card_list.h"

#include "shared/cards/card_list_empty_text.h"
#include "shared/cards/painted_work_card_list.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace quillory::cards {

SharedWorkCardList::SharedWorkCardList(SharedWorkCardListOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SharedWorkCardList::setItems(QList<WorkCardData> items) {
    // The same records again leave the cards and the layout around them alone.
    if (items == items_) return;
    items_ = std::move(items);
    PaintedWorkCardList* painted = paintedList();
    if (painted != nullptr && !items_.isEmpty()) {
        painted->setItems(items_);
        return;
    }
    rebuild();
}

// Null as well while the body is the empty text, since the cast fails on it; setItems uses this to
// choose between updating and rebuilding.
PaintedWorkCardList* SharedWorkCardList::paintedList() const { return qobject_cast<PaintedWorkCardList*>(body_); }

void SharedWorkCardList::rebuild() {
    // Deleting a widget also takes it out of its layout, so the new body is the one item there.
    delete body_;
    body_ = nullptr;
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    if (items_.isEmpty()) {
        body_ = cardListEmptyText(options_.emptyText, this);
    } else {
        auto* painted = new PaintedWorkCardList(options_, this);
        painted->setItems(items_);
        body_ = painted;
    }
    body_->setObjectName(body_->objectName().isEmpty() ? QStringLiteral("cardsBody") : body_->objectName());
    layout->addWidget(body_);
}

}  // namespace quillory::cards

#include "moc_shared_work_card_list.cpp"
