#pragma once
// Listed works of the store as community-style list tiles with favourite and
// (when the screen gives the action) follow-author buttons: the store home
// and the community's follow and history pages use it. It keeps no state of
// its own; every tile's action reaches the screen with the tile's work.

#include "features/online_store/domain/online_store_work_item.h"
#include "shared/cards/work_card_data.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace quillory::cards {
class SharedWorkCardList;
}

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

struct OnlineStoreWorkListInputs {
    using Action = std::function<void(const OnlineStoreWorkItem&)>;

    QList<OnlineStoreWorkItem> items;
    // The short text beside the author line (a view or favourite count).
    std::function<QString(const OnlineStoreWorkItem&)> labelOf;
    Action onOpen;
    Action onToggleFavorite;
    // Without it the tiles have no follow button.
    Action onToggleAuthorFollow;
    Action onOpenAuthor;
    images::ImageLoader* imageLoader = nullptr;
};

class OnlineStoreWorkList final : public QWidget {
    Q_OBJECT

public:
    explicit OnlineStoreWorkList(OnlineStoreWorkListInputs inputs, QWidget* parent = nullptr);

    const QList<OnlineStoreWorkItem>& items() const { return items_; }
    // Shows these works; tiles whose card is unchanged stay as they are.
    void setItems(QList<OnlineStoreWorkItem> items);

private:
    // The work at the card's position; none when the card is not one of this list's.
    const OnlineStoreWorkItem* workOf(const cards::WorkCardData& card) const;

    QList<OnlineStoreWorkItem> items_;
    QList<cards::WorkCardData> cards_;
    cards::SharedWorkCardList* list_ = nullptr;
};

}  // namespace quillory::online_store
