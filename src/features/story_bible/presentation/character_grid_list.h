#pragma once
// Characters as tiles (avatar over name) in rows of 2 to 8 columns, as many
// 84-pixel tiles with 8-pixel gaps as the width holds. It grows to show
// every tile and leaves scrolling to the page around it. A tap reports the
// tile's profile; a right click or a press held half a second opens the
// tile's menu with the edit and delete actions it was given (none: nothing).

#include "features/story/data/story_character_profile.h"
#include "features/story_bible/presentation/character_profile_actions.h"

#include <QCache>
#include <QFont>
#include <QListView>
#include <QPoint>
#include <QStaticText>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace quillory {
class RestartableTimer;
class RestartableTimerFactory;
}  // namespace quillory

namespace quillory::story_bible {

class CharacterProfileListModel;

// Paints a tile: the avatar (or its fallback card) centred at the top and
// the name on one line below. Each name is elided and laid out once for its
// width and font, not at every paint.
class CharacterGridTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    CharacterGridTileDelegate(const CharacterProfileListModel& model, int avatarSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setCellSize(QSize size) { cellSize_ = size; }

private:
    struct NameLine {
        int width = 0;
        QStaticText text;
    };
    const QStaticText& nameLine(const QString& name, int width, const QStyleOptionViewItem& option) const;

    const CharacterProfileListModel& model_;
    int avatarSize_;
    QSize cellSize_;
    mutable QCache<QString, NameLine> names_{2000};
    mutable QFont namesFont_;
};

class CharacterGridList final : public QListView {
    Q_OBJECT

public:
    using ProfileAction = CharacterProfileActions::ProfileAction;

    static constexpr int kMinColumns = 2;
    static constexpr int kMaxColumns = 8;
    static constexpr int kTileWidth = 84;
    static constexpr int kSpacing = 8;
    static constexpr int kNameHeight = 44;
    static constexpr int kLongPressMs = 500;

    CharacterGridList(std::vector<story::StoryCharacterProfile> profiles, int avatarSize, ProfileAction onTap,
                      QWidget* parent = nullptr);
    ~CharacterGridList() override;

    void setEditAction(ProfileAction onEdit) { actions_.onEdit = std::move(onEdit); }
    void setDeleteAction(ProfileAction onDelete) { actions_.onDelete = std::move(onDelete); }
    // Where the long press's half second is timed (Qt's timers unless told).
    void setLongPressTimers(RestartableTimerFactory& timers);

    // round((width + spacing) / (tile width + spacing)), kept within 2 to 8.
    static int columnsForWidth(int width);
    int columnCount() const { return columnsForWidth(width()); }
    int tileHeight() const { return avatarSize_ + kNameHeight; }
    CharacterProfileListModel* profileModel() const { return model_; }
    const std::vector<story::StoryCharacterProfile>& profiles() const;
    // The tile's rectangle in the view.
    QRect tileRect(int row) const;
    // Opens the menu of a tile at its rectangle; null when there is nothing to offer.
    QMenu* openTileMenu(int row);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void fitGrid();
    void tap(int row);

    CharacterProfileListModel* model_ = nullptr;
    CharacterGridTileDelegate* delegate_ = nullptr;
    int avatarSize_;
    ProfileAction onTap_;
    CharacterProfileActions actions_;
    std::unique_ptr<RestartableTimer> longPress_;
    std::optional<int> pressedRow_;
    QPoint pressedAt_;
    bool menuShownForPress_ = false;
};

}  // namespace quillory::story_bible
