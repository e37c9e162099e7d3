#pragma once
// The editor toolbar's grid of characters to insert with one tap: the
// work's formal characters, loaded each time the menu is built, plus a
// temporary stand-in for every name the editor counted in the chapter that
// has no stored character; ordered by the chapter's counts when there are
// any, each tile badged with its count.

#include "features/story/data/story_character_profile.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListView;
class QStackedWidget;

namespace quillory::story {
class StoryRepository;
}

namespace quillory::story_bible {

class CharacterProfileListModel;

struct StoryCharacterQuickInsertEntry {
    story::StoryCharacterProfile profile;
    qint64 count = 0;
};

// The stand-in for a counted name without a stored character.
story::StoryCharacterProfile virtualTemporaryCharacter(const QString& name, const QString& workId);
// The tiles of the menu from the loaded characters and the chapter's counts.
std::vector<StoryCharacterQuickInsertEntry> storyCharacterQuickInsertEntries(
    std::vector<story::StoryCharacterProfile> loaded, const QMap<QString, qint64>& chapterMentions,
    const QString& workId, const QString& chapterId);
// None below 1, the number up to 99, "99+" from 100.
std::optional<QString> storyCharacterMentionBadge(qint64 count);

class StoryCharacterQuickInsertMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kGridHeight = 196;
    static constexpr int kColumns = 5;
    static constexpr double kCellRatio = 0.7;
    static constexpr int kAvatarSize = 44;

    StoryCharacterQuickInsertMenu(std::shared_ptr<story::StoryRepository> repository, QString workId,
                                  QString chapterId, std::function<void(const story::StoryCharacterProfile&)> onPicked,
                                  QMap<QString, qint64> chapterMentions, QWidget* parent = nullptr);
    ~StoryCharacterQuickInsertMenu() override;

    bool isLoading() const;
    bool showsEmptyText() const;
    QListView* grid() const { return grid_; }
    const std::vector<StoryCharacterQuickInsertEntry>& entries() const { return entries_; }
    // Reports the tile's profile as a tap does.
    void pick(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> load();
    void fitCells();

    std::shared_ptr<story::StoryRepository> repository_;
    QString workId_;
    QString chapterId_;
    std::function<void(const story::StoryCharacterProfile&)> onPicked_;
    QMap<QString, qint64> chapterMentions_;
    std::vector<StoryCharacterQuickInsertEntry> entries_;
    QStackedWidget* pages_ = nullptr;
    QListView* grid_ = nullptr;
    CharacterProfileListModel* model_ = nullptr;
};

}  // namespace quillory::story_bible
