#include "features/story_bible/presentation/character_grid_list.h"

#include "features/story_bible/presentation/story_character_avatar.h"
#include "shared/cards/elided_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::story_bible {
namespace {

constexpr int kGridNameGap = 6;
// Room beside the avatar so a short name fits under it.
constexpr int kGridTileMargin = 16;

// One tile: reports a click or Enter/Space with its profile.
class CharacterGridTile final : public QWidget {
public:
    CharacterGridTile(const story::StoryCharacterProfile& profile, int avatarSize,
                      std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("character-grid-tile-") + profile.characterBlockId);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(profile.name);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kGridNameGap);
        column->addWidget(new StoryCharacterAvatar(profile, avatarSize, this), 0, Qt::AlignHCenter);
        auto* name = new cards::ElidedLabel(profile.name, 1, this);
        name->setObjectName(QStringLiteral("character-grid-name"));
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);
        column->addStretch();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            tap();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            tap();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    void tap() {
        if (onTap_) onTap_();
    }

    std::function<void()> onTap_;
};

}  // namespace

CharacterGridList::CharacterGridList(std::vector<story::StoryCharacterProfile> profiles, int avatarSize,
                                     std::function<void(const story::StoryCharacterProfile&)> onTap,
                                     QWidget* parent)
    : QWidget(parent),
      profiles_(std::move(profiles)),
      avatarSize_(std::max(1, avatarSize)),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("character-grid-list"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    tiles_.reserve(profiles_.size());
    for (std::size_t i = 0; i < profiles_.size(); ++i) {
        auto tap = [this, i] {
            if (onTap_) onTap_(profiles_.at(i));
        };
        tiles_.push_back(new CharacterGridTile(profiles_.at(i), avatarSize_, std::move(tap), this));
    }
}

CharacterGridList::~CharacterGridList() = default;

int CharacterGridList::columnsForWidth(int width, int avatarSize) {
    const int tileWidth = std::max(1, avatarSize) + kGridTileMargin;
    return std::clamp((width + kSpacing) / (tileWidth + kSpacing), kMinColumns, kMaxColumns);
}

int CharacterGridList::tileHeight() const { return avatarSize_ + kGridNameGap + fontMetrics().height(); }

int CharacterGridList::heightForWidth(int width) const {
    if (profiles_.empty()) {
        return 0;
    }
    const int columns = columnsForWidth(width, avatarSize_);
    const int rows = static_cast<int>((profiles_.size() + columns - 1) / columns);
    return rows * tileHeight() + (rows - 1) * kSpacing;
}

QSize CharacterGridList::sizeHint() const {
    const int columns = std::clamp(static_cast<int>(profiles_.size()), kMinColumns, 4);
    const int width = columns * (avatarSize_ + kGridTileMargin) + (columns - 1) * kSpacing;
    return {width, heightForWidth(width)};
}

QSize CharacterGridList::minimumSizeHint() const {
    const int width = kMinColumns * avatarSize_ + kSpacing;
    return {width, heightForWidth(width)};
}

void CharacterGridList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

void CharacterGridList::placeTiles() {
    const int columns = columnCount();
    const int tileWidth = std::max(1, (width() - (columns - 1) * kSpacing) / columns);
    const int height = tileHeight();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        const int row = static_cast<int>(i) / columns;
        const int column = static_cast<int>(i) % columns;
        tiles_[i]->setGeometry(column * (tileWidth + kSpacing), row * (height + kSpacing), tileWidth, height);
    }
}

}  // namespace quillory::story_bible

#include "moc_character_grid_list.cpp"
