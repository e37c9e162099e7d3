#include "shared/cards/painted_work_card_list.h"

#include "shared/cards/work_card_list_model.h"
#include "shared/cards/work_card_tile_delegate.h"
#include "shared/cards/work_cover_pictures.h"
#include "shared/controls/hit_area_list_view.h"
#include "core/text.h"

#include <QHash>
#include <QVBoxLayout>

namespace quillory::cards {

namespace {

const QString kKeyPrefix = QStringLiteral("shared-work-list-");

QString keyOf(const SharedWorkCardListOptions& options, const WorkCardData& data) {
    if (options.keyBuilder) {
        if (auto key = options.keyBuilder(data)) return *key;
    }
    return kKeyPrefix + data.id;
}

WorkCardTileLook lookOf(const SharedWorkCardListOptions& options) {
    return {.communityStyle = options.communityStyle,
            .bordered = options.bordered,
            .tappable = static_cast<bool>(options.onTap) || static_cast<bool>(options.onLongPress),
            .authorTappable = static_cast<bool>(options.onAuthorTap),
            .collectButton = options.communityStyle && static_cast<bool>(options.onToggleCollect),
            .followButton = options.communityStyle && static_cast<bool>(options.onToggleFollow)};
}

}  // namespace

bool PaintedWorkCardList::canPaint(const SharedWorkCardListOptions& options) {
    return options.mode == WorkCardMode::List && !options.coverBuilder && !options.metaBuilder;
}

PaintedWorkCardList::PaintedWorkCardList(const SharedWorkCardListOptions& options, QWidget* parent)
    : QWidget(parent),
      options_(options),
      model_(new WorkCardListModel(this)),
      covers_(new WorkCoverPictures(options.imageLoader, options.coverArt, this)) {
    auto* delegate = new WorkCardTileDelegate(lookOf(options), covers_);
    const bool uniform = delegate->uniformHeight();
    view_ = new controls::HitAreaListView(model_, delegate, this);
    view_->setObjectName(QStringLiteral("workCardView"));
    view_->setUniformItemSizes(uniform);
    view_->fitRows(WorkCardTileDelegate::kGap);
    // Like the widget tiles, the list may be given more height than its
    // tiles take; they stay at its top.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->addStretch(1);
    connect(view_, &controls::HitAreaListView::areaPressed, this, &PaintedWorkCardList::press);
    connect(view_, &controls::HitAreaListView::areaHeld, this, &PaintedWorkCardList::hold);
    connect(covers_, &WorkCoverPictures::pictureSettled, model_,
            [this](const QString&, const QSet<QString>& workIds) { model_->worksChanged(workIds); });
}

void PaintedWorkCardList::setItems(const QList<WorkCardData>& items) {
    const QList<WorkCardRow>& previous = model_->rows();
    QHash<QString, qsizetype> previousAt;
    QList<WorkCardRow> rows;
    rows.reserve(items.size());
    for (qsizetype at = 0; at < items.size(); ++at) {
        // A record unchanged keeps what its builders gave: the revision
        // changes whenever what they read does.
        const WorkCardData& data = items[at];
        if (at < previous.size() && previous[at].data == data) {
            rows.append(previous[at]);
            continue;
        }
        QString key = keyOf(options_, data);
        if (previousAt.isEmpty()) {
            previousAt.reserve(previous.size());
            for (qsizetype shown = 0; shown < previous.size(); ++shown) previousAt.insert(previous[shown].key, shown);
        }
        if (const auto found = previousAt.constFind(key); found != previousAt.cend() && previous[*found].data == data) {
            rows.append(previous[*found]);
            continue;
        }
        QString trailing;
        if (options_.trailingTextBuilder) trailing = text::trimmed(options_.trailingTextBuilder(data).value_or(QString()));
        QStringList tags = options_.tagsBuilder ? options_.tagsBuilder(data) : QStringList();
        QList<WorkCardButton> buttons = options_.buttonsBuilder ? options_.buttonsBuilder(data) : QList<WorkCardButton>();
        rows.append({data, std::move(key), std::move(trailing), std::move(tags), std::move(buttons)});
    }
    model_->setRows(std::move(rows));
}

void PaintedWorkCardList::press(int row, const QString& area) {
    if (row < 0 || row >= model_->rowCount()) return;
    // A copy: the callback may hand the list new records.
    const WorkCardRow card = model_->row(row);
    const SharedWorkCardListOptions::Callback* callback = nullptr;
    if (area == card.key) {
        callback = &options_.onTap;
    } else if (area == card.key + work_card_area::kAuthor) {
        callback = &options_.onAuthorTap;
    } else if (area == card.key + work_card_area::kCollect) {
        callback = &options_.onToggleCollect;
    } else if (area == card.key + work_card_area::kFollow) {
        callback = &options_.onToggleFollow;
    }
    if (callback != nullptr) {
        if (*callback) (*callback)(card.data);
        return;
    }
    for (const WorkCardButton& button : card.buttons) {
        if (area != work_card_area::button(card.key, button.name)) continue;
        const QRect place = view_->areaRect(area);
        const QPoint below = view_->viewport()->mapToGlobal(place.bottomLeft() + QPoint(0, 1));
        if (options_.onButton) options_.onButton(card.data, button.name, below);
        return;
    }
}

void PaintedWorkCardList::hold(int row, const QString& area) {
    if (row < 0 || row >= model_->rowCount()) return;
    const WorkCardRow card = model_->row(row);
    if (area != card.key) return;
    // A card without a long-press action takes a held press as a tap.
    const SharedWorkCardListOptions::Callback& callback = options_.onLongPress ? options_.onLongPress : options_.onTap;
    if (callback) callback(card.data);
}

}  // namespace quillory::cards

#include "moc_painted_work_card_list.cpp"
