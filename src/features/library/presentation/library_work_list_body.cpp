/*
 * Shows the works of one list mode under a count line and redraws them when their source changes.
 * The constructor picks the work stream and the menu entries from the mode; an update of the
 * stream copies its list into the state, and redraw maps that list to card records for the kept
 * card list, or swaps between cards and empty box. Menu entries write to the repository and leave
 * the cards alone, as the changed list comes back through the stream. A static list has no stream
 * and no menu and takes its works from the inputs and from setWorks. The card builders read the
 * state, so the content must be deleted before it.
 */
#include "features/library/presentation/library_work_list_body.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_cover_art.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/painted_work_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/hit_area_list_view.h"

#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace quillory::library {
namespace {

const QString kWorkListFailureTag = QStringLiteral("library-work-list");
// A card's menu button: its name and its box.
const QString kMenuName = QStringLiteral("library-work-actions");
constexpr QSize kMenuButton(36, 36);

// The entries a card's menu offers.
enum class WorkListActionSet { none, active, archive, trash };

WorkListActionSet workListActionSetFor(LibraryWorkListMode mode) {
    switch (mode) {
    case LibraryWorkListMode::active: return WorkListActionSet::active;
    case LibraryWorkListMode::archive: return WorkListActionSet::archive;
    case LibraryWorkListMode::trash: return WorkListActionSet::trash;
    case LibraryWorkListMode::staticList: return WorkListActionSet::none;
    }
    // Reached by a value outside the enumerators; such a list gets no menu.
    return WorkListActionSet::none;
}

// What the menu entries run, each with the card's work id; only those of the set are bound.
struct WorkListOperations {
    std::function<void(const QString&)> archive;
    std::function<void(const QString&)> restore;
    std::function<void(const QString&)> moveToTrash;
    std::function<void(const QString&)> deletePermanently;
};

// Asks first, then deletes. The anchor is a QPointer because the list may be gone by the time the
// menu entry runs: a null anchor makes the question answer false, so nothing is deleted.
// Repository and id are taken by value to last through both waits.
QCoro::Task<void> workListDeletePermanently(QPointer<QWidget> anchor,
                                            std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                            QString workId) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking = confirmLibraryDeletion(anchor.data(), QStringLiteral("library-confirm-delete-work"),
                                                      texts.actionDeletePermanently(),
                                                      texts.workDeletePermanentlyConfirmBody());
    const bool confirmed = co_await asking;
    // False also when the anchor went away while the dialog was open.
    if (!confirmed) co_return;
    QCoro::Task<void> deleting = repository->permanentlyDeleteWork(workId);
    co_await deleting;
}

// Binds the repository calls that fit the set. The bound functions share ownership of the
// repository, so a call started from a menu does not depend on the list for it.
WorkListOperations workListOperationsFor(WorkListActionSet set,
                                         const std::shared_ptr<story::StoryWorkspaceRepository>& repository,
                                         QWidget* anchor) {
    WorkListOperations operations;
    // Without a repository the functions stay empty: the menu still opens, but its entries do
    // nothing.
    if (!repository || set == WorkListActionSet::none) return operations;
    // Failures are not the list's to show: they go to the diagnostics log.
    using Step = QCoro::Task<void> (story::StoryWorkspaceRepository::*)(QString);
    // Turns a member function that takes a work id into a menu operation: the call starts at once,
    // and its task goes to spawnReported since nobody here waits for it.
    auto bind = [repository](Step step) {
        return [repository, step](const QString& workId) {
            spawnReported(((*repository).*step)(workId), kWorkListFailureTag);
        };
    };
    switch (set) {
    case WorkListActionSet::active:
        operations.archive = bind(&story::StoryWorkspaceRepository::archiveWork);
        // deleteWork is the move to the trash, undone by restoreWork; the final removal is
        // permanentlyDeleteWork, bound for the trash set below.
        operations.moveToTrash = bind(&story::StoryWorkspaceRepository::deleteWork);
        break;
    case WorkListActionSet::archive:
        operations.restore = bind(&story::StoryWorkspaceRepository::unarchiveWork);
        operations.moveToTrash = bind(&story::StoryWorkspaceRepository::deleteWork);
        break;
    case WorkListActionSet::trash:
        operations.restore = bind(&story::StoryWorkspaceRepository::restoreWork);
        // Not made with bind, because this entry has a question to ask before the repository is
        // called, and needs a widget to ask it over.
        operations.deletePermanently = [repository, owner = QPointer<QWidget>(anchor)](const QString& workId) {
            spawnReported(workListDeletePermanently(owner, repository, workId), kWorkListFailureTag);
        };
        break;
    case WorkListActionSet::none: break;
    }
    return operations;
}

QString workListEmptyMessage(const LibraryWorkListBodyInputs& inputs, const l10n::AppLocalizations& texts) {
    switch (inputs.mode) {
    case LibraryWorkListMode::active:
        return texts.noGenreWorks(genreLabel(texts, inputs.genre.value_or(NouvraGenre::LongNovel)));
    case LibraryWorkListMode::archive: return texts.noArchiveWorks();
    case LibraryWorkListMode::trash: return texts.trashEmpty();
    case LibraryWorkListMode::staticList: return texts.modelEssaysDescription();
    }
    return {};
}

// The cards' records in the works' order, and the works by id for the card builders.
struct WorkListCards {
    QList<cards::WorkCardData> items;
    QHash<QString, NouvraWork> works;
    // The highest revision handed out so far. It is carried from one mapping to the next, so a new
    // number cannot equal one that a card already had.
    quint64 lastRevision = 0;
};

// A work unchanged since the previous cards keeps its card's revision, so the
// list keeps its card; any other change gives a new one.
WorkListCards mapLibraryWorks(const std::vector<NouvraWork>& works, const l10n::AppLocalizations& texts,
                              const WorkListCards& previous) {
    // The old revisions by id, so that each work below finds its own without a search through the
    // previous items.
    QHash<QString, quint64> previousRevisions;
    previousRevisions.reserve(previous.items.size());
    for (const cards::WorkCardData& data : previous.items) {
        previousRevisions.insert(data.id, data.revision);
    }
    WorkListCards mapped;
    mapped.lastRevision = previous.lastRevision;
    mapped.items.reserve(qsizetype(works.size()));
    mapped.works.reserve(qsizetype(works.size()));
    for (const NouvraWork& work : works) {
        cards::WorkCardData data;
        data.id = work.id;
        data.title = work.title;
        // Articles are read by their title alone.
        if (work.genre != storageValue(NouvraGenre::Article)) {
            // An article leaves the summary empty; another genre without one gets the placeholder
            // text.
            data.summary = work.summary.isEmpty() ? texts.noIntro() : work.summary;
        }
        data.chapterCount = int(work.chapterCount);
        // Example: the previous cards end at revision 5 and work A had 3. If A compares equal it
        // keeps 3; a changed B gets 6 and a new C gets 7, which becomes lastRevision. A work that
        // left the list and comes back counts as new, because the comparison reaches back one
        // mapping and no further.
        const auto before = previous.works.constFind(work.id);
        data.revision = before != previous.works.cend() && *before == work ? previousRevisions.value(work.id)
                                                                           : ++mapped.lastRevision;
        mapped.items.append(data);
        mapped.works.insert(work.id, work);
    }
    return mapped;
}

// A card's menu: the set's two entries, each running on the card's work.
QMenu* workListMenu(const QString& workId, WorkListActionSet set, const WorkListOperations& operations,
                    QWidget* parent) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The menu is also the context of its entries' connections, so they end when it is deleted.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("library-work-actions-menu"));
    auto add = [menu, workId](const QString& key, const QString& label, const std::function<void(const QString&)>& run) {
        QAction* action = menu->addAction(label);
        action->setObjectName(key);
        // The function and the id are copied into the connection, which outlives this call: the
        // menu is still open after it returns.
        QObject::connect(action, &QAction::triggered, menu, [run, workId] {
            if (run) run(workId);
        });
    };
    switch (set) {
    case WorkListActionSet::active:
        add(QStringLiteral("work-action-archive"), texts.actionArchiveWork(), operations.archive);
        add(QStringLiteral("work-action-trash"), texts.actionMoveToTrash(), operations.moveToTrash);
        break;
    case WorkListActionSet::archive:
        add(QStringLiteral("work-action-restore"), texts.actionRestoreWork(), operations.restore);
        add(QStringLiteral("work-action-trash"), texts.actionMoveToTrash(), operations.moveToTrash);
        break;
    case WorkListActionSet::trash:
        add(QStringLiteral("work-action-restore"), texts.actionRestoreWork(), operations.restore);
        add(QStringLiteral("work-action-delete"), texts.actionDeletePermanently(), operations.deletePermanently);
        break;
    case WorkListActionSet::none: break;
    }
    return menu;
}

}  // namespace

// Everything the body keeps between redraws. It lives on the heap behind state_, so pointers to
// its members, such as those held by the cover art and the card builders, stay valid for the
// body's lifetime.
struct LibraryWorkListBody::State {
    LibraryWorkListBodyInputs inputs;
    WorkListActionSet actionSet = WorkListActionSet::none;
    WorkListOperations operations;
    story::StoryWorkspaceRepository::Stream<NouvraWork> stream;
    // The last list taken from the stream or set by the caller; a failed run leaves it as it was.
    std::vector<NouvraWork> shown;
    // The mapping of shown, and at the next redraw the previous one to compare with.
    WorkListCards cards;
    QLabel* count = nullptr;
    QVBoxLayout* column = nullptr;
    // The empty-state box or the cards.
    QWidget* content = nullptr;

    cards::SharedWorkCardListOptions cardOptions();
    // The count line and the box or cards of the works shown.
    void redraw(QWidget* owner);
    QStringList tagsOf(const cards::WorkCardData& data) const;
    // The list's menu of a card, opened at below; one at a time.
    void openMenu(const QString& workId, const QPoint& below);

    // The body itself, set in the constructor; parent of the menus.
    QWidget* owner = nullptr;
    std::shared_ptr<LibraryWorkCoverArt> coverArt;
    QPointer<QMenu> menu;
};

// The card record has no model-essay mark and no current chapter, so the work is looked up by the
// card's id. An id without a work gives no tags.
QStringList LibraryWorkListBody::State::tagsOf(const cards::WorkCardData& data) const {
    const auto found = cards.works.constFind(data.id);
    if (found == cards.works.cend()) return {};
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList tags;
    if (found->isModelEssay) tags << texts.navModelEssays();
    tags << texts.libraryWorkProgressChapters(found->currentChapter, found->chapterCount);
    return tags;
}

void LibraryWorkListBody::State::openMenu(const QString& workId, const QPoint& below) {
    // The QPointer is null when there was no menu or it has already been destroyed, and deleting
    // null does nothing.
    delete menu;
    menu = workListMenu(workId, actionSet, operations, owner);
    // popup returns at once, unlike exec, so the stream can go on updating the cards while the
    // menu is open. The menu holds the id and not the card, and so is not tied to a card that a
    // redraw replaces.
    menu->popup(below);
}

// Built when a card list is created, not at each redraw. The layout is read here and fixed for
// that list, which is why a change of layout needs a new list.
cards::SharedWorkCardListOptions LibraryWorkListBody::State::cardOptions() {
    cards::SharedWorkCardListOptions options;
    // A raw pointer; the inputs in the state keep the loader alive.
    options.imageLoader = inputs.services.imageLoader.get();
    options.onTap = [open = inputs.onOpenWork](const cards::WorkCardData& data) {
        if (open) open(data.id);
    };
    options.keyBuilder = [](const cards::WorkCardData& data) -> std::optional<QString> {
        return QStringLiteral("work-card-") + data.id;
    };
    // The builders run only while the list is drawn, inside the body's lifetime.
    // The cards are painted: the cover and the menu button are data, in the
    // list with the tags, in the grid with the chapter count.
    options.coverArt = coverArt;
    const bool grid = inputs.gridView && inputs.mode != LibraryWorkListMode::staticList;
    if (grid) {
        options.mode = cards::WorkCardMode::Grid;
        options.gridColumns = 2;
        options.caption = cards::WorkCardGridCaption::Compact;
        options.metaTextBuilder = [](const cards::WorkCardData& data) -> std::optional<QString> {
            const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
            return texts.chapterCountLabel(data.chapterCount);
        };
    } else {
        options.mode = cards::WorkCardMode::List;
        options.tagsBuilder = [this](const cards::WorkCardData& data) { return tagsOf(data); };
    }
    if (actionSet != WorkListActionSet::none) {
        const cards::WorkCardButton menuButton{.name = kMenuName,
                                               .icon = appearance::AppIconRole::moreHorizontal,
                                               .label = l10n::AppLocalizations::of().libraryMenu(),
                                               .size = kMenuButton};
        // The grid puts the button in the card's corner, the list among its buttons; the builder
        // is the same for both.
        const auto buttons = [menuButton](const cards::WorkCardData&) { return QList<cards::WorkCardButton>{menuButton}; };
        (grid ? options.cornerButtonsBuilder : options.buttonsBuilder) = buttons;
        // The button's name is not looked at, as a card has just the one.
        options.onButton = [this](const cards::WorkCardData& data, const QString&, const QPoint& below) {
            openMenu(data.id, below);
        };
    }
    return options;
}

LibraryWorkListBody::LibraryWorkListBody(LibraryWorkListBodyInputs inputs, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("library-work-list-body"));
    State& state = *state_;
    state.inputs = std::move(inputs);
    state.owner = this;
    // The cover art looks works up through a pointer to the state's hash. Redraw assigns a new
    // mapping into that same hash, so the pointer stays right, but a work it returned is valid
    // only until the next redraw.
    state.coverArt = std::make_shared<LibraryWorkCoverArt>(
        state.inputs.services,
        LibraryWorkCoverArt::ofWorks([works = &state.cards.works](const QString& workId) -> const NouvraWork* {
            const auto found = works->constFind(workId);
            return found != works->cend() ? &*found : nullptr;
        }));
    state.actionSet = workListActionSetFor(state.inputs.mode);
    state.operations = workListOperationsFor(state.actionSet, state.inputs.services.repository, this);

    state.column = new QVBoxLayout(this);
    state.column->setContentsMargins(0, 0, 0, 0);
    state.column->setSpacing(0);
    state.count = new QLabel(this);
    state.count->setObjectName(QStringLiteral("library-work-count"));
    state.count->setProperty("appText", QStringLiteral("bodySmall"));
    QPalette colours = state.count->palette();
    colours.setColor(QPalette::WindowText, cards::cardTheme().scheme().onSurfaceVariant);
    state.count->setPalette(colours);
    state.column->addWidget(state.count);
    // The count line and this gap are layout items 0 and 1; redraw inserts the content at index 2
    // and relies on that order.
    state.column->addSpacing(16);
    // Keeps the cards at the top when the body is given more height than they need.
    state.column->addStretch(1);

    const std::shared_ptr<story::StoryWorkspaceRepository>& repository = state.inputs.services.repository;
    if (state.inputs.mode == LibraryWorkListMode::staticList) {
        // The works are moved out of the inputs; from here on shown is the list's one copy.
        state.shown = std::move(state.inputs.works);
        state.inputs.works.clear();
    } else if (repository) {
        switch (state.inputs.mode) {
        case LibraryWorkListMode::active:
            // The genre is the caller's to give; a long novel stands in when it is missing.
            state.stream = repository->watchWorksByGenre(state.inputs.genre.value_or(NouvraGenre::LongNovel));
            break;
        case LibraryWorkListMode::archive: state.stream = repository->watchArchivedWorks(); break;
        case LibraryWorkListMode::trash: state.stream = repository->watchTrashWorks(); break;
        case LibraryWorkListMode::staticList: break;
        }
    }
    // Empty for the static list and when there is no repository; the body then stays as drawn
    // below.
    if (state.stream) {
        auto* stream = state.stream.get();
        const auto take = [this, stream] {
            // A failed run keeps what the list shows; the next change runs it again.
            if (stream->error() || !stream->value()) return;
            // Copied out of the stream, so a later run or failure does not change what shownWorks
            // returns. The signal comes after the redraw, when the cards already match the list.
            state_->shown = *stream->value();
            state_->redraw(this);
            Q_EMIT worksShown();
        };
        connect(stream, &database::LiveQueryBase::updated, this, take);
        // The first run may have finished inside the stream's creation; its
        // list is drawn from the event loop, where the body can be watched.
        if (stream->completedRuns() > 0) QMetaObject::invokeMethod(this, take, Qt::QueuedConnection);
    }
    // A static list is complete with this. A stream-fed one shows a count of 0 and its empty box
    // until the first result is taken. worksShown is not emitted for this first drawing.
    state.redraw(this);
}

LibraryWorkListBody::~LibraryWorkListBody() {
    // The cards' builders read the state; they go first.
    delete state_->content;
}

void LibraryWorkListBody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The covers' frame follows the preferences, read again on each show.
    if (!state_->coverArt->reloadSettings()) return;
    // With the empty box as content the cast gives null and there is nothing to repaint. The cards
    // themselves have not changed, so a repaint of the view is enough.
    if (auto* list = qobject_cast<cards::SharedWorkCardList*>(state_->content)) {
        if (cards::PaintedWorkCardList* painted = list->paintedList()) painted->view()->viewport()->update();
    }
}

LibraryWorkListMode LibraryWorkListBody::mode() const { return state_->inputs.mode; }

bool LibraryWorkListBody::gridView() const { return state_->inputs.gridView; }

void LibraryWorkListBody::setGridView(bool gridView) {
    if (state_->inputs.gridView == gridView) return;
    state_->inputs.gridView = gridView;
    // The static list remembers the value, and gridView returns it, but its layout stays the list.
    if (state_->inputs.mode == LibraryWorkListMode::staticList) return;
    // The cards are built again in the other look.
    delete std::exchange(state_->content, nullptr);
    // With the content null, redraw cannot reuse the old list and builds one from new options. The
    // works are unchanged, so the cards keep their revisions.
    state_->redraw(this);
}

// Ignored in the other modes, where the stream decides what is shown.
void LibraryWorkListBody::setWorks(std::vector<NouvraWork> works) {
    if (state_->inputs.mode != LibraryWorkListMode::staticList) return;
    state_->shown = std::move(works);
    state_->redraw(this);
    Q_EMIT worksShown();
}

// A reference to the state's own vector: the next update replaces its contents, so a caller that
// needs the list for longer must copy it.
const std::vector<NouvraWork>& LibraryWorkListBody::shownWorks() const { return state_->shown; }

// Run after each change of shown or of the layout. It keeps the widget when cards follow cards and
// replaces it otherwise.
void LibraryWorkListBody::State::redraw(QWidget* owner) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    count->setText(texts.libraryWorkCountSummary(qint64(shown.size())));
    // The old cards are read as the previous mapping while the new one is built, and are replaced
    // after that.
    cards = mapLibraryWorks(shown, texts, cards);
    if (auto* list = qobject_cast<cards::SharedWorkCardList*>(content); list != nullptr && !shown.empty()) {
        list->setItems(cards.items);
        return;
    }
    // Reached when there is no card list to keep or no work to show. On the first redraw content
    // is null and the delete does nothing.
    delete content;
    if (shown.empty()) {
        content = new LibraryEmptyState(workListEmptyMessage(inputs, texts), owner);
    } else {
        auto* list = new cards::SharedWorkCardList(cardOptions(), owner);
        list->setObjectName(QStringLiteral("library-work-cards"));
        list->setItems(cards.items);
        content = list;
    }
    // Below the count line and its gap, above the stretch.
    column->insertWidget(2, content);
}

}  // namespace quillory::library

#include "moc_library_work_list_body.cpp"
