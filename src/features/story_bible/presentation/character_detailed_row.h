#pragma once
// A character as a detailed row: the avatar on the left; the bold name, the
// chips (tier, the first tags, the power stage) and up to three lines of
// summary beside it. One painter for the single-row widget and the long
// list's delegate, so both look the same; and the long list itself, a list
// view over the profile model that grows to show every row and leaves
// scrolling to the page around it.

#include "features/story/data/story_character_profile.h"
#include "features/story_bible/presentation/character_profile_actions.h"

#include <QImage>
#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QFont;
class QMenu;
class QPainter;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::story_bible {

class CharacterProfileListModel;

inline constexpr int kCharacterRowPadding = 12;
inline constexpr int kCharacterRowGap = 12;
inline constexpr int kCharacterSummaryLines = 3;

// The row's height at a width (trailing room excluded from the text).
int characterDetailedRowHeight(const story::StoryCharacterProfile& profile, int width, int avatarSize,
                               const QFont& base, int trailingWidth = 0);
// Paints the row in box; the divider along its bottom when asked.
void paintCharacterDetailedRow(QPainter& painter, const QRect& box, const story::StoryCharacterProfile& profile,
                               const QImage& picture, int avatarSize, const appearance::AppColorScheme& scheme,
                               const QFont& base, bool divider, int trailingWidth = 0);

// The square of a row's three-dot menu button, at the row's right edge.
inline constexpr int kCharacterRowMenuSide = 36;

class CharacterDetailedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    CharacterDetailedRowDelegate(const CharacterProfileListModel& model, int avatarSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Rows keep room for, and paint, the three-dot button.
    void setMenuButton(bool shown) { menuButton_ = shown; }
    int trailingWidth() const { return menuButton_ ? kCharacterRowMenuSide + kCharacterRowGap : 0; }
    // The button's square in a row's rectangle.
    static QRect menuButtonRect(const QRect& row);

private:
    const CharacterProfileListModel& model_;
    int avatarSize_;
    bool menuButton_ = false;
};

// Long lists of characters (the character library): rows with dividers; a
// click or Enter reports the row's profile. With an edit or delete action,
// each row ends in a three-dot button whose menu offers them.
class CharacterDetailedListView final : public QListView {
    Q_OBJECT

public:
    using ProfileAction = CharacterProfileActions::ProfileAction;

    CharacterDetailedListView(std::vector<story::StoryCharacterProfile> profiles, int avatarSize,
                              ProfileAction onTap, QWidget* parent = nullptr);

    void setEditAction(ProfileAction onEdit);
    void setDeleteAction(ProfileAction onDelete);
    CharacterProfileListModel* profileModel() const { return model_; }
    // Opens the row's menu under its button; null when there is nothing to offer.
    QMenu* openRowMenu(int row);
    QRect menuButtonRect(int row) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void actionsChanged();

    CharacterProfileListModel* model_ = nullptr;
    CharacterDetailedRowDelegate* delegate_ = nullptr;
    int avatarSize_;
    ProfileAction onTap_;
    CharacterProfileActions actions_;
    // Row heights at the last measured width.
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

}  // namespace quillory::story_bible
