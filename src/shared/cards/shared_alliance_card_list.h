#pragma once
// Academies as cards: a centred grid of up to four columns, a list of cover
// tiles or a paged swiper, painted over one row model, so a new list sends
// only its changes and a further page inserts its rows. Stateless; a tap
// hands the record back. Screen readers and tests meet each card as a hit
// area named "alliance-card-<id>".
//
//     auto* academies = new SharedAllianceCardList({.mode = AllianceCardMode::Grid, .onTap = open});
//     academies->setItems(cards);

#include "shared/cards/alliance_card_data.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace quillory::assets {
class AppAssetStore;
}
namespace quillory::controls {
class HitAreaListView;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

class AllianceCardListModel;
class AllianceCoverPictures;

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

    AllianceCardListModel* model() const { return model_; }
    controls::HitAreaListView* view() const { return view_; }
    AllianceCoverPictures* covers() const { return covers_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int page);
    // A wheel turn over the swiper's cards, either way, pages it.
    bool turn(QWheelEvent* event);
    void press(int row, const QString& area);

    SharedAllianceCardListOptions options_;
    QList<AllianceCardData> items_;
    AllianceCardListModel* model_;
    AllianceCoverPictures* covers_;
    controls::HitAreaListView* view_;
    QLabel* empty_;
    // The swiper's page shown.
    int page_ = 0;
};

}  // namespace quillory::cards
