/*
 * Builds a grid of character tiles from stored profiles and from names counted in the chapter, and
 * hands the picked profile to a callback. The constructor stacks a busy, an empty and a grid page
 * and starts load(), which awaits the repository, merges and orders the entries and then switches
 * the page. load() gives the model its profiles in the order of entries_, and pick() reads
 * entries_ by the clicked row, so the two must be filled together. Resizes of the grid's viewport
 * come back through eventFilter() to fitCells().
 */
#include "features/story_bible/presentation/story_character_quick_insert_menu.h"

#include "core/uncaught_failure.h"
#include "features/editor/presentation/novel_toolbar/novel_toolbar_menu_panel.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story_bible/presentation/character_grid_list.h"
#include "features/story_bible/presentation/character_profile_list_model.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/controls/app_busy_indicator.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::story_bible {
namespace {

// These numbers follow the order of the addWidget() calls in the constructor, since QStackedWidget
// counts its pages from 0 as they are added. The first page added is the current one, so the menu
// starts out busy.
constexpr int kBusyPage = 0;
constexpr int kEmptyPage = 1;
constexpr int kGridPage = 2;

// An entry in mentions wins even when it is 0; only a name missing there falls back to the count
// stored in the profile for this chapter. With mentions {A: 0} and a stored count of 5, A gets 0;
// with no entry for A it gets 5.
qint64 entryCount(const story::StoryCharacterProfile& profile, const QMap<QString, qint64>& mentions,
                  const QString& chapterId) {
    if (const auto found = mentions.constFind(profile.name); found != mentions.cend()) return *found;
    return profile.chapterMentionCounts.value(chapterId, 0);
}

}  // namespace

story::StoryCharacterProfile virtualTemporaryCharacter(const QString& name, const QString& workId) {
    story::StoryCharacterProfile profile;
    profile.characterBlockId = QStringLiteral("virtual-") + name;
    profile.workId = workId;
    profile.name = name;
    profile.roleTier = story::StoryCharacterRoleTier::temporary;
    profile.summary = QStringLiteral("自动识别的临时角色");
    profile.mentionCount = 0;
    profile.sourceType = QStringLiteral("auto");
    return profile;
}

std::vector<StoryCharacterQuickInsertEntry> storyCharacterQuickInsertEntries(
    std::vector<story::StoryCharacterProfile> loaded, const QMap<QString, qint64>& chapterMentions,
    const QString& workId, const QString& chapterId) {
    if (!chapterMentions.isEmpty()) {
        QSet<QString> names;
        for (const story::StoryCharacterProfile& profile : loaded) names.insert(profile.name);
        for (auto it = chapterMentions.cbegin(); it != chapterMentions.cend(); ++it) {
            if (it.value() > 0 && !names.contains(it.key())) loaded.push_back(virtualTemporaryCharacter(it.key(), workId));
        }
    }
    std::vector<StoryCharacterQuickInsertEntry> entries;
    entries.reserve(loaded.size());
    for (story::StoryCharacterProfile& profile : loaded) {
        // The count has to be read before the next line moves the profile away, because it is
        // looked up by the profile's name.
        const qint64 count = entryCount(profile, chapterMentions, chapterId);
        entries.push_back({std::move(profile), count});
    }
    // Without chapter counts the loaded order stays. The stable sort keeps equal counts in their
    // earlier order: with A and B loaded, mentions {B: 2, C: 2} and a stored chapter count of 7
    // for A, the result is B, C, A, and A still carries the count 7.
    if (!chapterMentions.isEmpty()) {
        // Ordered by the chapter's counts only; a name without an entry counts 0.
        std::stable_sort(entries.begin(), entries.end(), [&chapterMentions](const auto& left, const auto& right) {
            return chapterMentions.value(left.profile.name, 0) > chapterMentions.value(right.profile.name, 0);
        });
    }
    return entries;
}

std::optional<QString> storyCharacterMentionBadge(qint64 count) {
    if (count < 1) return std::nullopt;
    if (count >= 100) return QStringLiteral("99+");
    return QString::number(count);
}

StoryCharacterQuickInsertMenu::StoryCharacterQuickInsertMenu(
    std::shared_ptr<story::StoryRepository> repository, QString workId, QString chapterId,
    std::function<void(const story::StoryCharacterProfile&)> onPicked, QMap<QString, qint64> chapterMentions,
    QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      chapterId_(std::move(chapterId)),
      onPicked_(std::move(onPicked)),
      chapterMentions_(std::move(chapterMentions)) {
    setObjectName(QStringLiteral("story-character-quick-insert"));
    pages_ = new QStackedWidget;
    pages_->setFixedHeight(kGridHeight);

    auto* busyHolder = new QWidget;
    auto* busyLayout = new QVBoxLayout(busyHolder);
    busyLayout->addWidget(new controls::AppBusyIndicator(24), 0, Qt::AlignCenter);
    pages_->addWidget(busyHolder);

    auto* empty = new QLabel(StoryCharacterStrings::of().isChinese ? QStringLiteral("还没有可插入的角色")
                                                                    : QStringLiteral("No characters to insert yet."));
    empty->setObjectName(QStringLiteral("character-quick-insert-empty"));
    empty->setAlignment(Qt::AlignCenter);
    pages_->addWidget(empty);

    grid_ = new QListView;
    grid_->setObjectName(QStringLiteral("editor-character-quick-insert-menu"));
    model_ = new CharacterProfileListModel(grid_);
    // The model's pictures are sized in device pixels: at a ratio of 1.25 an avatar of 44 needs
    // 55. Rounding up avoids a picture smaller than the area it is drawn in.
    model_->setPictureSide(static_cast<int>(std::ceil(kAvatarSize * devicePixelRatioF())));
    auto* delegate = new CharacterGridTileDelegate(*model_, kAvatarSize, grid_);
    grid_->setModel(model_);
    grid_->setItemDelegate(delegate);
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    grid_->setWrapping(true);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->viewport()->setAutoFillBackground(false);
    grid_->setCursor(Qt::PointingHandCursor);
    // The viewport is watched, not the view itself, because its width is the one fitCells()
    // divides.
    grid_->viewport()->installEventFilter(this);
    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    pages_->addWidget(grid_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new editor::NovelToolbarMenuPanel(pages_, QMargins(12, 12, 12, 12), false));
    // Started last: the coroutine runs at once up to its first suspension and later writes to the
    // pages, grid and model made above.
    spawnReported(load(), QStringLiteral("character-quick-insert"));
}

StoryCharacterQuickInsertMenu::~StoryCharacterQuickInsertMenu() = default;

// Stays true after a failed load, because load() then leaves the busy page in place.
bool StoryCharacterQuickInsertMenu::isLoading() const { return pages_->currentIndex() == kBusyPage; }

bool StoryCharacterQuickInsertMenu::showsEmptyText() const { return pages_->currentIndex() == kEmptyPage; }

// Before load() has finished entries_ is empty, so every row is ignored. The callback gets a
// reference into entries_, so a receiver that keeps the profile needs its own copy.
void StoryCharacterQuickInsertMenu::pick(int row) {
    if (row < 0 || row >= static_cast<int>(entries_.size()) || !onPicked_) return;
    onPicked_(entries_.at(std::size_t(row)).profile);
}

QCoro::Task<void> StoryCharacterQuickInsertMenu::load() {
    // The menu can be destroyed while the list is awaited; this pointer then turns null, where a
    // plain this would dangle.
    const QPointer<StoryCharacterQuickInsertMenu> self(this);
    std::vector<story::StoryCharacterProfile> loaded;
    try {
        QCoro::Task<std::vector<story::StoryCharacterProfile>> listing =
            repository_->characters().listCharacterProfilesForScope(story::StoryCharacterReferenceScope::formal,
                                                                    workId_);
        loaded = co_await listing;
    } catch (const std::exception&) {
        // The menu keeps its progress indicator when the list cannot be read.
        co_return;
    }
    // Must come before the first use of a member after the await. The failure path above touches
    // no member and needs no such check.
    if (self.isNull()) co_return;
    entries_ = storyCharacterQuickInsertEntries(std::move(loaded), chapterMentions_, workId_, chapterId_);
    if (entries_.empty()) {
        pages_->setCurrentIndex(kEmptyPage);
        co_return;
    }
    std::vector<story::StoryCharacterProfile> profiles;
    QHash<QString, qint64> counts;
    for (const StoryCharacterQuickInsertEntry& entry : entries_) {
        profiles.push_back(entry.profile);
        // The model's badge callback receives only a profile, so the counts are looked up by
        // character id.
        counts.insert(entry.profile.characterBlockId, entry.count);
    }
    // The lambda holds its own copy of counts, as the local one ends with this coroutine while the
    // model keeps asking for badges.
    model_->setBadges([counts](const story::StoryCharacterProfile& profile) {
        return storyCharacterMentionBadge(counts.value(profile.characterBlockId));
    });
    model_->setProfiles(std::move(profiles));
    pages_->setCurrentIndex(kGridPage);
    fitCells();
}

// The event is only observed: the base filter returns false, so the viewport still handles its own
// resize.
bool StoryCharacterQuickInsertMenu::eventFilter(QObject* watched, QEvent* event) {
    // Cells follow the grid's own width, which the layout settles after ours.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) fitCells();
    return QWidget::eventFilter(watched, event);
}

void StoryCharacterQuickInsertMenu::fitCells() {
    // The cast relies on the constructor having set a CharacterGridTileDelegate; another delegate
    // type on the grid would break it.
    auto* delegate = static_cast<CharacterGridTileDelegate*>(grid_->itemDelegate());
    // Rounds down, so the columns never add up to more than a viewport of at least 25 pixels. A
    // width of 403 gives cells of 80 and a height of 80 / 0.7, rounded to 114. The lower bound
    // keeps the cell size positive while the viewport has no width yet.
    const int width = std::max(kColumns, grid_->viewport()->width() / kColumns);
    const QSize cell(width, static_cast<int>(std::lround(width / kCellRatio)));
    // Delegate and grid must be given the same size, or the tiles would not match the cells they
    // are placed in.
    delegate->setCellSize(cell);
    grid_->setGridSize(cell);
    grid_->doItemsLayout();
}

}  // namespace quillory::story_bible

#include "moc_story_character_quick_insert_menu.cpp"
