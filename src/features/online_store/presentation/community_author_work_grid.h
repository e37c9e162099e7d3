#pragma once
// The works and favourites tabs of an author's profile: three columns of
// titled work cards with the library cover. Works carry their serial
// status badge and the readers line; favourites name their academy and
// count their views.

#include "features/online_store/domain/online_store_work_item.h"
#include "features/online_store/presentation/store_work_cover_art.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

struct AuthorWorkGridInputs {
    // A card grows no wider: on a wide page a cover stays a cover, not a banner.
    static constexpr int kMaxCardWidth = 200;

    QList<OnlineStoreWorkItem> works;
    bool favorites = false;
    // Shown when there are no works.
    QString emptyText;
    images::ImageLoader* imageLoader = nullptr;
    // The library covers of the works; none draws the cards' own.
    StoreWorkCoverArt coverArt;
    std::function<void(const OnlineStoreWorkItem& work)> onOpen;
};

QWidget* buildAuthorWorkGrid(AuthorWorkGridInputs inputs);

}  // namespace quillory::online_store
