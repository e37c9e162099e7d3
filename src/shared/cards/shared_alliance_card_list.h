#pragma once
// Academies as cards: a centred grid of up to four columns, a list of cover
// tiles or a paged swiper. Stateless; a tap hands the record back.

#include "shared/cards/alliance_card_data.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

struct SharedAllianceCardListOptions {
    AllianceCardMode mode = AllianceCardMode::Grid;
    std::function<void(const AllianceCardData&)> onTap;
    QString emptyText;
    // "zh…" writes counts with 万, others with k and m.
    QString languageCode;
    images::ImageLoader* imageLoader = nullptr;
    // The built-in header pictures.
    std::shared_ptr<assets::AppAssetStore> assets;
};

class SharedAllianceCardList : public QWidget {
    Q_OBJECT

public:
    explicit SharedAllianceCardList(SharedAllianceCardListOptions options, QWidget* parent = nullptr);

    void setItems(QList<AllianceCardData> items);
    const QList<AllianceCardData>& items() const { return items_; }

private:
    void rebuild();

    SharedAllianceCardListOptions options_;
    QList<AllianceCardData> items_;
    QWidget* body_ = nullptr;
};

}  // namespace quillory::cards
