#pragma once
// The sheet in which the author ticks characters of a work of one scope,
// optionally up to a limit, and confirms them. It writes nothing: the
// chosen character block ids go to the opener, then the sheet closes.

#include "features/story/data/story_character_profile.h"
#include "features/story/domain/story_character_role_tier.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QListView;
class QStackedLayout;

namespace quillory::story {

class StoryRepository;

// The ticked ids in the order they were chosen (the initial ones first).
class CharacterPickerSelection {
public:
    CharacterPickerSelection(const QStringList& initialIds, std::optional<int> maxSelection);

    // Ticking with a limit of one replaces the choice; any other limit
    // ignores a tick beyond it. Returns the ids whose tick changed.
    QStringList toggle(const QString& id, bool select);
    bool contains(const QString& id) const { return ids_.contains(id); }
    const QStringList& ids() const { return ids_; }

private:
    QStringList ids_;
    std::optional<int> maxSelection_;
};

// One row per listed character with its tick; a tick changes its row only.
class CharacterPickerListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { CharacterIdRole = Qt::UserRole + 1, SelectedRole, SubtitleRole, AvatarPictureRole };

    CharacterPickerListModel(const CharacterPickerSelection& selection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setProfiles(std::vector<StoryCharacterProfile> profiles);
    const StoryCharacterProfile& profileAt(int row) const { return profiles_.at(std::size_t(row)); }
    // Repaints the rows of these ids.
    void announceTicks(const QStringList& ids);

    static constexpr int kAvatarSize = 40;

private:
    void announcePicture(const QString& address);

    const CharacterPickerSelection& selection_;
    std::vector<StoryCharacterProfile> profiles_;
    std::vector<QString> addresses_;
};

// The row of one character: avatar, bold name, the muted subtitle and a
// check box at the end, on a rounded card tinted by the tier when ticked.
namespace CharacterListTile {
inline constexpr int kHeight = 66;
inline constexpr int kGap = 8;
// The check box's rectangle within the row.
QRect checkRect(const QRect& row);
void paint(QPainter& painter, const QRect& row, const StoryCharacterProfile& profile, const QString& subtitle,
           bool selected, const QImage& picture, const QWidget* widget);
}  // namespace CharacterListTile

class CharacterListTileDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    CharacterListTileDelegate(const CharacterPickerListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CharacterPickerListModel& model_;
};

struct CharacterMultiPickerInputs {
    std::shared_ptr<StoryRepository> repository;
    QString workId;
    QStringList selectedIds;
    StoryCharacterReferenceScope scope = StoryCharacterReferenceScope::formal;
    QSet<QString> excludedIds;
    std::optional<int> maxSelection;
    std::function<void(QStringList)> onConfirm;
};

class CharacterMultiPickerSheet final : public QWidget {
    Q_OBJECT

public:
    // close: closes the host once the choice is handed over.
    CharacterMultiPickerSheet(CharacterMultiPickerInputs inputs, std::function<void()> close,
                              QWidget* parent = nullptr);
    ~CharacterMultiPickerSheet() override;

    // As tall as the sheet lets it be: the list fills the fixed height.
    QSize sizeHint() const override { return {640, 2000}; }

    bool isLoading() const { return loading_; }
    const QStringList& selectedIds() const { return selection_.ids(); }
    CharacterPickerListModel& model() { return *model_; }
    QListView* list() const { return list_; }

    void toggleSelection(const QString& id, bool select);
    void confirm();

private:
    QCoro::Task<void> loadCharacters();
    void showLoaded(std::vector<StoryCharacterProfile> profiles);
    void refreshSubtitle();
    // A tap or Space flips the row's tick.
    void toggleRow(const QModelIndex& index);

    CharacterMultiPickerInputs inputs_;
    std::function<void()> close_;
    CharacterPickerSelection selection_;
    CharacterPickerListModel* model_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QListView* list_ = nullptr;
    QStackedLayout* body_ = nullptr;
    bool loading_ = true;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The formal-scope picker in a sheet, completing when the sheet closes.
QCoro::Task<void> showCharacterMultiPickerSheet(QWidget* context, std::function<void(QStringList)> onConfirm,
                                                std::shared_ptr<StoryRepository> repository,
                                                QStringList selectedIds, QString workId);

}  // namespace quillory::story
