#pragma once
// A character as a detailed row: the avatar on the left; the bold name, the
// chips (tier, the first tags, the power stage) and up to three lines of
// summary beside it. One painter for the single-row widget and the long
// list's delegate, so both look the same; and the long list itself, a list
// view over the profile model.

#include "features/story/data/story_character_profile.h"

#include <QImage>
#include <QListView>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

class QFont;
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

class CharacterDetailedRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    CharacterDetailedRowDelegate(const CharacterProfileListModel& model, int avatarSize, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CharacterProfileListModel& model_;
    int avatarSize_;
};

// Long lists of characters (the character library): rows with dividers; a
// click or Enter reports the row's profile.
class CharacterDetailedListView final : public QListView {
    Q_OBJECT

public:
    CharacterDetailedListView(std::vector<story::StoryCharacterProfile> profiles, int avatarSize,
                              std::function<void(const story::StoryCharacterProfile&)> onTap,
                              QWidget* parent = nullptr);

    CharacterProfileListModel* profileModel() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CharacterProfileListModel* model_ = nullptr;
    std::function<void(const story::StoryCharacterProfile&)> onTap_;
};

}  // namespace quillory::story_bible
