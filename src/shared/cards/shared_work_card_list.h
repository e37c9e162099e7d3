#pragma once
// A sequence of works as cards: grid, list or a paged swiper, in the library
// or the community look. The cards keep no state; every action goes back to
// the screen with the card's record.

#include "shared/cards/work_card_data.h"

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

class PaintedWorkCardList;
class WorkCoverArt;

struct SharedWorkCardListOptions {
    using Callback = std::function<void(const WorkCardData&)>;
    using TextBuilder = std::function<std::optional<QString>(const WorkCardData&)>;
    using TagsBuilder = std::function<QStringList(const WorkCardData&)>;
    using ButtonsBuilder = std::function<QList<WorkCardButton>(const WorkCardData&)>;
    // The card, the button's name and the point under the button's left
    // edge on the screen, where a menu it opens stands.
    using ButtonCallback = std::function<void(const WorkCardData&, const QString& name, const QPoint& below)>;

    WorkCardMode mode = WorkCardMode::Grid;
    bool communityStyle = false;
    QString emptyText;
    Callback onTap;
    Callback onLongPress;
    Callback onAuthorTap;
    TextBuilder keyBuilder;
    WorkCardGridCaption caption = WorkCardGridCaption::Compact;
    int gridColumns = 2;
    TextBuilder metaTextBuilder;
    TextBuilder subtitleBuilder;
    // A grid card's badge, a pill at its cover's top left; none when empty.
    TextBuilder badgeBuilder;
    bool bordered = false;
    TextBuilder trailingTextBuilder;
    Callback onToggleCollect;
    Callback onToggleFollow;
    // The library look's pills in place of a list tile's chapter tag.
    TagsBuilder tagsBuilder;
    // A list tile's buttons at its right end (after the favourite and follow
    // buttons; in the library look in place of the chevron).
    ButtonsBuilder buttonsBuilder;
    // A grid card's buttons at its cover's bottom right.
    ButtonsBuilder cornerButtonsBuilder;
    // A press on a button of either.
    ButtonCallback onButton;
    // Draws the covers instead of the pictures at the cards' cover addresses.
    std::shared_ptr<WorkCoverArt> coverArt;
    // Loads cover addresses of the default cover; null shows text covers.
    images::ImageLoader* imageLoader = nullptr;
};

class SharedWorkCardList : public QWidget {
    Q_OBJECT

public:
    explicit SharedWorkCardList(SharedWorkCardListOptions options, QWidget* parent = nullptr);

    // Shows these records: the rows of unchanged records stay as they are,
    // so a change redraws only the cards it changes.
    void setItems(QList<WorkCardData> items);
    const QList<WorkCardData>& items() const { return items_; }
    const SharedWorkCardListOptions& options() const { return options_; }
    // The cards as one painted view; null while the list is empty.
    PaintedWorkCardList* paintedList() const;

private:
    void rebuild();

    SharedWorkCardListOptions options_;
    QList<WorkCardData> items_;
    QWidget* body_ = nullptr;
};

}  // namespace quillory::cards
