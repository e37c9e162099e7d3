/*
 * Runs a community's two work tabs, all works and featured ones. fetch reads both lists and
 * returns a function that hands them to show together with the reviewer flag; redraw then filters
 * them and fills the card lists. A card carries an id, not the work, so its callbacks look the
 * work up again through findWork. Most actions are coroutines that take the work by value and
 * check a guarded pointer after waiting, before they touch the tabs. The callbacks are chosen when
 * a list is built, so a changed sign-in state or reviewer flag rebuilds both lists.
 */
#include "features/online_store/presentation/community_academy_work_tabs.h"

#include "core/both_awaited.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/comments/domain/comment_target.h"
#include "features/community/presentation/community_detail_frame.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/presentation/community_author_texts.h"
#include "features/online_store/presentation/community_work_filter_chip.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_surface.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

// Wraps a task in a coroutine that owns it by value, so the task stays alive until its result has
// been taken.
template <typename T>
QCoro::Task<T> awaitedStore(QCoro::Task<T> task) {
    T value = co_await task;
    co_return value;
}

QString operationLabel(CommunityWorkOperation operation) {
    return l10n::textOf(communityWorkOperationLabelKey(operation));
}

// An operation and its reverse share an icon for featuring and pinning, so the label has to tell
// them apart. The switch has no default, which lets a compiler point out an operation that was
// added without an icon; the last return covers values outside the list.
appearance::AppIconRole operationIcon(CommunityWorkOperation operation) {
    switch (operation) {
        case CommunityWorkOperation::feature:
        case CommunityWorkOperation::unfeature:
            return appearance::AppIconRole::starRate;
        case CommunityWorkOperation::pin:
        case CommunityWorkOperation::unpin:
            return appearance::AppIconRole::arrowUp;
        case CommunityWorkOperation::delist:
            return appearance::AppIconRole::block;
        case CommunityWorkOperation::relist:
            return appearance::AppIconRole::publish;
    }
    return appearance::AppIconRole::more;
}

// The cover's corner: pinned, else delisted, else the serial status.
QString coverBadgeText(const OnlineStoreWorkItem& work) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The order is the precedence: a work that is both pinned and delisted shows just the pinned
    // badge.
    if (work.isPinned) return l10n::textOf(QStringLiteral("communityWorkBadgePinned"));
    if (work.status == u"delisted") return l10n::textOf(QStringLiteral("communityWorkBadgeDelisted"));
    // Any status other than "completed" reads as ongoing.
    return work.serialStatus == u"completed" ? texts.communityWorksCompleted()
                                             : texts.communityWorksOngoing();
}

// What a card draws beyond its record, so a changed flag rebuilds just that card.
quint64 cardRevision(const OnlineStoreWorkItem& work) {
    // Covers what coverBadgeText reads: isPinned, status and serialStatus. A field newly drawn
    // through the badge or meta builders has to be added here too, or its change would not alter
    // the revision.
    return qHashMulti(0, work.isPinned, work.isDailyPick, work.status, work.serialStatus, work.rating,
                      work.readerCount, work.favoriteCount, int(work.genre));
}

}  // namespace

CommunityAcademyWorkTabs::CommunityAcademyWorkTabs(CommunityAcademyWorkTabsServices services,
                                                   community::CommunityWorkTabsContext context)
    : services_(std::move(services)), context_(std::move(context)) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Has to be set before the tabs are built, because buildCards reads signedIn_ to decide on the
    // follow toggle.
    signedIn_ = isSignedIn();
    worksTab_ = buildTab(QStringLiteral("community-works"), texts.communityWorksEmptyTitle(),
                         texts.communityWorksEmptyBody(), true);
    featuredTab_ = buildTab(QStringLiteral("community-featured"), texts.communityFeaturedEmptyTitle(),
                            texts.communityFeaturedEmptyBody(), false);
    if (services_.session) {
        connect(services_.session.get(), &user::UserSessionController::changed, this, [this] {
            // The session can report changes that leave the sign-in state as it was; those must
            // not cost a rebuild of both lists.
            if (isSignedIn() == signedIn_) return;
            signedIn_ = isSignedIn();
            // The follow toggle is handed to the cards only while signed in.
            rebuildCards();
        });
    }
    // The page scrolls the tabs; a pull at its top reloads while a works tab is shown.
    if (context_.scroll != nullptr) {
        auto* pull = new controls::PullToRefreshWatcher(context_.scroll);
        connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
            if (!worksTab_.body->isVisible() && !featuredTab_.body->isVisible()) return;
            if (context_.reload) spawnReported(context_.reload(), QStringLiteral("community-works-refresh"));
        });
    }
    // Nothing has been fetched yet, so this first pass shows the empty panels and hides the card
    // slots.
    redraw();
}

CommunityAcademyWorkTabs::~CommunityAcademyWorkTabs() = default;

// Without a session service the tabs count as signed out.
bool CommunityAcademyWorkTabs::isSignedIn() const {
    return services_.session && services_.session->isAuthenticated();
}

// Stacks the filter chips when asked for, the empty panel and a slot with the card list. name is
// the prefix of the object names, and rebuildCards later recovers it from the list's own name.
CommunityAcademyWorkTabs::Tab CommunityAcademyWorkTabs::buildTab(const QString& name,
                                                                 const QString& emptyTitle,
                                                                 const QString& emptyBody, bool filters) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    Tab tab;
    tab.body = new QWidget;
    tab.body->setObjectName(name + QStringLiteral("-tab"));
    auto* column = new QVBoxLayout(tab.body);
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(8);
    if (filters) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("community-work-filters"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 0, 16, 0);
        line->setSpacing(8);
        const QString labels[] = {texts.communityWorksAll(), texts.communityWorksOngoing(),
                                  texts.communityWorksCompleted()};
        // The values 0, 1 and 2 stand for all, ongoing and completed. They are handed on to
        // communityTabWorks as the filter, so the labels must keep this order.
        for (int value = 0; value < 3; ++value) {
            QAbstractButton* chip =
                communityWorkFilterChip(labels[value], value == filter_, [this, value] { setFilter(value); });
            chip->setObjectName(QStringLiteral("community-work-filter-%1").arg(value));
            line->addWidget(chip);
            // Chips are stored in value order, because redraw takes a chip's index for its filter
            // value.
            tab.chips.append(chip);
        }
        line->addStretch(1);
        column->addWidget(row);
    }
    tab.empty = community::communityEmptyTabPanel(name + QStringLiteral("-empty"), emptyTitle, emptyBody);
    column->addWidget(tab.empty);
    // The slot stays in place while rebuildCards swaps the list inside it, so the new list lands
    // in the same position of the column.
    tab.listSlot = new QWidget;
    (new QVBoxLayout(tab.listSlot))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tab.listSlot);
    column->addStretch(1);
    tab.list = buildCards(name);
    tab.listSlot->layout()->addWidget(tab.list);
    return tab;
}

// Builds one card list with the callbacks that fit the current signedIn_ and reviewer_. The
// callbacks do not hold a work: they find it at the time of the call, so they see the latest data
// and do nothing when the work is no longer listed.
cards::SharedWorkCardList* CommunityAcademyWorkTabs::buildCards(const QString& name) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // The callbacks capture this guarded pointer instead of this, so a call after the tabs are
    // destroyed finds null and is ignored.
    const QPointer<CommunityAcademyWorkTabs> self(this);
    const auto workOf = [self](const cards::WorkCardData& card) -> const OnlineStoreWorkItem* {
        return self ? self->findWork(card.id) : nullptr;
    };
    // Runs the action with the card's work, while the tabs still hold it.
    const auto with = [self, workOf](auto action) {
        return [self, workOf, action](const cards::WorkCardData& card) {
            // The action gets a reference into works_ or featured_. The coroutine actions take
            // their work by value, so their copy survives a reload that replaces the lists.
            if (const OnlineStoreWorkItem* work = workOf(card)) action(*self, *work);
        };
    };
    cards::SharedWorkCardListOptions options;
    options.mode = cards::WorkCardMode::Grid;
    options.caption = cards::WorkCardGridCaption::Titled;
    options.gridColumns = 3;
    options.communityStyle = true;
    options.imageLoader = services_.imageLoader;
    options.keyBuilder = [](const cards::WorkCardData& card) -> std::optional<QString> {
        return QStringLiteral("community-work-") + card.id;
    };
    // The cover art is optional and gets the same lookup as the callbacks, to reach the work
    // behind a card.
    if (services_.coverArt) options.coverArt = services_.coverArt(workOf);
    options.badgeBuilder = [workOf](const cards::WorkCardData& card) -> std::optional<QString> {
        const OnlineStoreWorkItem* work = workOf(card);
        if (work == nullptr) return std::nullopt;
        return coverBadgeText(*work);
    };
    options.subtitleBuilder = [](const cards::WorkCardData& card) -> std::optional<QString> {
        // shownText drops empty names but lets a name of blanks through; trimming here catches
        // that case, so the card gets no subtitle instead of a blank line.
        const QString author = text::trimmed(card.authorName.value_or(QString()));
        if (author.isEmpty()) return std::nullopt;
        return author;
    };
    options.metaTextBuilder = [workOf](const cards::WorkCardData& card) -> std::optional<QString> {
        const OnlineStoreWorkItem* work = workOf(card);
        if (work == nullptr) return std::nullopt;
        return authorWorkMetaLine(*work);
    };
    options.onTap =
        with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) { tabs.openWork(work); });
    options.onAuthorTap = with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) {
        tabs.openAuthorProfile(work);
    });
    if (reviewer_) {
        options.onLongPress = with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) {
            spawnReported(tabs.showWorkOperationsSheet(work), QStringLiteral("community-work-operations"));
        });
    }
    // Shown by the list presentation only; the tabs' grid leaves them out.
    options.onToggleCollect = with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) {
        spawnReported(tabs.toggleFavorite(work), QStringLiteral("community-work-favorite"));
    });
    // Unlike the collect toggle, which is handed over in either state, this one depends on the
    // sign-in state at the time of building.
    if (signedIn_) {
        options.onToggleFollow = with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) {
            spawnReported(tabs.toggleAuthorFollow(work), QStringLiteral("community-work-follow"));
        });
    }
    const cards::WorkCardButton comments{.name = QStringLiteral("community-work-comments"),
                                         .icon = appearance::AppIconRole::chatBubble,
                                         .label = texts.communityCommentEntry()};
    options.buttonsBuilder = [comments](const cards::WorkCardData&) { return QList<cards::WorkCardButton>{comments}; };
    // There is a single button, so its name and the click position are ignored. A second button
    // would need the name to be told apart here.
    options.onButton = [open = with([](CommunityAcademyWorkTabs& tabs, const OnlineStoreWorkItem& work) {
                            spawnReported(tabs.openWorkComments(work), QStringLiteral("community-work-comments"));
                        })](const cards::WorkCardData& card, const QString&, const QPoint&) { open(card); };
    auto* list = new cards::SharedWorkCardList(std::move(options));
    // rebuildCards cuts this suffix off again, so the two places have to use the same text.
    list->setObjectName(name + QStringLiteral("-cards"));
    list->setContentsMargins(16, 0, 16, 0);
    return list;
}

void CommunityAcademyWorkTabs::rebuildCards() {
    for (Tab* tab : {&worksTab_, &featuredTab_}) {
        // "community-works-cards" gives back "community-works", so the new list gets the same
        // object name as the old one.
        const QString name = tab->list->objectName().chopped(int(qstrlen("-cards")));
        // Deleting the widget also takes it out of the slot's layout, which leaves room for the
        // replacement.
        delete tab->list;
        tab->list = buildCards(name);
        tab->listSlot->layout()->addWidget(tab->list);
    }
    // The new lists start without cards; this fills them from the works already loaded.
    redraw();
}

// Looks in works_ first, so a work present in both lists is found there; the actions therefore
// update both copies. The result points into one of the lists and is valid until that list
// changes, so it must not be kept across a wait.
const OnlineStoreWorkItem* CommunityAcademyWorkTabs::findWork(const QString& key) const {
    for (const QList<OnlineStoreWorkItem>* list : {&works_, &featured_}) {
        for (const OnlineStoreWorkItem& work : *list) {
            if (storeIdentity(work) == key) return &work;
        }
    }
    return nullptr;
}

QCoro::Task<std::function<void(bool reviewer)>> CommunityAcademyWorkTabs::fetch(QString communityId) {
    const QPointer<CommunityAcademyWorkTabs> self(this);
    // This copy keeps the repository alive during the reading, even if the tabs and their services
    // are destroyed meanwhile.
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    QCoro::Task<OnlineStoreWorkPage> worksReading =
        awaitedStore(repository->listCommunityWorks(communityId, kPageSize));
    // The last argument is what sets the featured reading apart from the plain one above.
    QCoro::Task<OnlineStoreWorkPage> featuredReading =
        awaitedStore(repository->listCommunityWorks(communityId, kPageSize, true));
    QCoro::Task<std::pair<OnlineStoreWorkPage, OnlineStoreWorkPage>> reading =
        bothAwaited(std::move(worksReading), std::move(featuredReading));
    // Waiting for both pages before returning lets the two tabs change together in one call of
    // show.
    const std::pair<OnlineStoreWorkPage, OnlineStoreWorkPage> read = co_await reading;
    // The function owns copies of both lists and a guarded pointer, so it can be run later, and
    // does nothing if the tabs are gone by then. The reviewer flag is left to the caller.
    std::function<void(bool)> shown = [self, works = read.first.items, featured = read.second.items](bool reviewer) {
        if (self) self->show(works, featured, reviewer);
    };
    co_return shown;
}

void CommunityAcademyWorkTabs::show(QList<OnlineStoreWorkItem> works, QList<OnlineStoreWorkItem> featured,
                                    bool reviewer) {
    // The lists are replaced before the reviewer check, so that a rebuild already draws the new
    // works.
    works_ = std::move(works);
    featured_ = std::move(featured);
    if (reviewer != reviewer_) {
        reviewer_ = reviewer;
        // The long press is handed to the cards only for a reviewer.
        rebuildCards();
        // rebuildCards ends in redraw, so going on would draw the same cards twice.
        return;
    }
    redraw();
}

QList<OnlineStoreWorkItem> CommunityAcademyWorkTabs::shownWorks() const {
    return communityTabWorks(works_, reviewer_, filter_);
}

QList<OnlineStoreWorkItem> CommunityAcademyWorkTabs::shownFeatured() const {
    // Filter 0 is fixed here: the chips belong to the works tab and do not narrow the featured
    // one.
    return communityTabWorks(featured_, reviewer_, 0);
}

// Narrows the works already loaded; no new request is made.
void CommunityAcademyWorkTabs::setFilter(int filter) {
    filter_ = filter;
    redraw();
}

// Brings both tabs in line with works_, featured_, reviewer_ and filter_, so it has to run after a
// change to any of them.
void CommunityAcademyWorkTabs::redraw() {
    redrawTab(worksTab_, shownWorks());
    redrawTab(featuredTab_, shownFeatured());
    // Sets each chip from filter_, so the checked chip follows the filter and not the click.
    for (int value = 0; value < worksTab_.chips.size(); ++value)
        worksTab_.chips[value]->setChecked(value == filter_);
}

void CommunityAcademyWorkTabs::redrawTab(Tab& tab, const QList<OnlineStoreWorkItem>& shown) {
    QList<cards::WorkCardData> cards;
    cards.reserve(shown.size());
    for (const OnlineStoreWorkItem& work : shown) {
        cards::WorkCardData card = workCardData(work);
        // workCardData does not set a revision, so it is added here, where the serial status and
        // the other drawn values are known.
        card.revision = cardRevision(work);
        cards.append(card);
    }
    tab.list->setItems(cards);
    // shown is the filtered list: a filter without a match brings up the empty panel even though
    // works are loaded. The panel and the slot are never visible together.
    tab.empty->setVisible(shown.isEmpty());
    tab.listSlot->setVisible(!shown.isEmpty());
}

void CommunityAcademyWorkTabs::openWork(const OnlineStoreWorkItem& work) {
    const QString id = text::trimmed(storeIdentity(work));
    // A blank id would open a detail page with nothing to load, so the user gets a message
    // instead.
    if (id.isEmpty()) {
        if (services_.snack) services_.snack(l10n::AppLocalizations::of().communityOpenReaderUnavailable());
        return;
    }
    if (services_.push)
        services_.push(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), id}});
}

void CommunityAcademyWorkTabs::openAuthorProfile(const OnlineStoreWorkItem& work) {
    const QString id = text::trimmed(work.authorId);
    // Unlike openWork, a tap without a usable author id is ignored without a message.
    if (id.isEmpty() || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"), {{QStringLiteral("authorId"), id}});
}

// The cards change after the server has answered, not at the tap, so a failed call leaves both
// lists as they were.
QCoro::Task<void> CommunityAcademyWorkTabs::toggleFavorite(OnlineStoreWorkItem work) {
    const QPointer<CommunityAcademyWorkTabs> self(this);
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    std::optional<OnlineStoreWorkItem> updated;
    try {
        // The wanted state is the opposite of the flag in the copy made at the tap, whatever a
        // reload has done to the lists since.
        QCoro::Task<OnlineStoreWorkItem> writing = repository->setFavorite(work, !work.isCollected);
        updated = co_await writing;
    } catch (...) {
        // Any failure ends as a missing answer, which leads to the login prompt below.
        updated.reset();
    }
    // The tabs may have been destroyed during the wait; services_, the lists and the signal belong
    // to them, so this check comes first.
    if (!self) co_return;
    if (!updated) {
        if (services_.loginRequired) services_.loginRequired();
    } else {
        // The same work can be listed in both tabs, so both copies take the server's answer.
        replaceWorkItem(works_, *updated);
        replaceWorkItem(featured_, *updated);
        redraw();
    }
    Q_EMIT settled();
}

// Follows the same steps as toggleFavorite, but keeps just the follow flag of the answer, because
// following concerns the author and not the single work.
QCoro::Task<void> CommunityAcademyWorkTabs::toggleAuthorFollow(OnlineStoreWorkItem work) {
    const QPointer<CommunityAcademyWorkTabs> self(this);
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    std::optional<bool> followed;
    try {
        QCoro::Task<OnlineStoreWorkItem> writing = repository->setAuthorFollow(work, !work.isAuthorFollowed);
        const OnlineStoreWorkItem answer = co_await writing;
        followed = answer.isAuthorFollowed;
    } catch (...) {
        followed.reset();
    }
    if (!self) co_return;
    if (!followed) {
        if (services_.loginRequired) services_.loginRequired();
    } else {
        // Goes by author id and not by work, so that the author's other cards can take the new
        // state too.
        setAuthorFollowed(works_, work.authorId, *followed);
        setAuthorFollowed(featured_, work.authorId, *followed);
        redraw();
    }
    Q_EMIT settled();
}

// Uses no member after the wait, so it needs no guarded pointer.
QCoro::Task<void> CommunityAcademyWorkTabs::openWorkComments(OnlineStoreWorkItem work) {
    if (!services_.openComments) co_return;
    const comments::CommentTarget target =
        comments::CommentTarget::storeItem(work.authorId, storeIdentity(work), work.title);
    QCoro::Task<void> showing = services_.openComments(context_.page, target);
    co_await showing;
}

QCoro::Task<void> CommunityAcademyWorkTabs::showWorkOperationsSheet(OnlineStoreWorkItem work) {
    const QPointer<CommunityAcademyWorkTabs> self(this);
    const QList<CommunityWorkOperation> operations = communityWorkOperations(work);
    std::optional<CommunityWorkOperation> chosen;
    // A chooser given with the services takes the place of the built-in sheet; both get the same
    // list of operations.
    if (services_.chooseOperation) {
        QCoro::Task<std::optional<CommunityWorkOperation>> choosing =
            services_.chooseOperation(context_.page, work, operations);
        chosen = co_await choosing;
    } else {
        QCoro::Task<std::optional<CommunityWorkOperation>> choosing =
            showCommunityWorkOperationsSheet(context_.page, work, operations);
        chosen = co_await choosing;
    }
    if (!self) co_return;
    if (!chosen) {
        // A sheet closed without a choice still ends with settled. After a choice,
        // operateCommunityWork emits it instead.
        Q_EMIT settled();
        co_return;
    }
    QCoro::Task<void> operating = operateCommunityWork(work, *chosen);
    co_await operating;
}

// Asks for a reason, sends the operation and merges the answer into both lists. Without a reason
// nothing is sent.
QCoro::Task<void> CommunityAcademyWorkTabs::operateCommunityWork(OnlineStoreWorkItem work,
                                                                 CommunityWorkOperation operation) {
    const QPointer<CommunityAcademyWorkTabs> self(this);
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString label = operationLabel(operation);
    community::CommunityWorkReasonTexts dialog{texts.communityReviewReasonDialogTitle(),
                                               texts.communityVerificationReviewNoteLabel(), label,
                                               texts.cancel(), label};
    std::optional<QString> reason;
    if (services_.askReason) {
        QCoro::Task<std::optional<QString>> asking = services_.askReason(context_.page, dialog);
        reason = co_await asking;
    } else {
        QCoro::Task<std::optional<QString>> asking = community::askCommunityWorkReason(context_.page, dialog);
        reason = co_await asking;
    }
    if (!self) co_return;
    // A cancelled dialog and a reason of blanks become the same empty text here, so both stop the
    // operation.
    const QString trimmed = text::trimmed(reason.value_or(QString()));
    if (trimmed.isEmpty()) {
        Q_EMIT settled();
        co_return;
    }
    // Translates the operation into the three values the repository call takes: pinned,
    // recommended and status.
    const CommunityWorkOperationRequest request = communityWorkOperationRequest(operation);
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    std::optional<OnlineStoreWorkItem> updated;
    QString failure;
    try {
        QCoro::Task<OnlineStoreWorkItem> writing = repository->updateCommunityWorkOperation(
            work, trimmed, request.isPinned, request.isRecommended, request.status);
        // Only a SocialApiException is turned into a message; another exception leaves this
        // coroutine and reaches the one that awaits it.
        updated = co_await writing;
    } catch (const social::SocialApiException& error) {
        failure = text::trimmed(error.message());
        // Falls back to a general text, so the message shown is not blank when the error carries
        // none.
        if (failure.isEmpty()) failure = texts.communityRetryTitle();
    }
    if (!self) co_return;
    if (!updated) {
        if (services_.snack) services_.snack(failure);
        Q_EMIT settled();
        co_return;
    }
    // Merges the work as the server returned it. The redraw then applies reviewer_ and filter_
    // again, so the shown cards follow the work's new state.
    applyWorkOperation(works_, featured_, operation, *updated);
    redraw();
    if (services_.snack) services_.snack(texts.communityReviewSaved(label));
    Q_EMIT settled();
}

QCoro::Task<std::optional<CommunityWorkOperation>> showCommunityWorkOperationsSheet(
    QWidget* anchor, OnlineStoreWorkItem work, QList<CommunityWorkOperation> operations) {
    // Guards the anchor, which belongs to the caller; without one there is nowhere to show the
    // sheet, and the result is the same as no choice.
    const QPointer<QWidget> owner(anchor);
    if (owner.isNull()) co_return std::nullopt;
    app::AppSheetConfig config;
    config.title = work.title;
    config.maxWidth = 640;
    config.showHeader = false;
    config.contentKey = QStringLiteral("community-work-operations");
    // Captures copies of the work and the operations, so the builder does not depend on the
    // caller's data when the panel runs it.
    const app::AppPanelContent content = [work, operations](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("community-work-operations"));
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(16, 8, 16, 16);
        column->setSpacing(4);
        auto* title = new cards::ElidedLabel(work.title, 1);
        // font() gives read access, so the font is copied, changed and set again; the label's font
        // and palette below are handled the same way.
        QFont bold = title->font();
        bold.setPixelSize(16);
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        for (const CommunityWorkOperation operation : operations) {
            // The icon and the label share this colour, which marks a destructive operation as a
            // whole row.
            const QColor colour = isDestructiveWorkOperation(operation)
                                      ? cards::cardTheme().scheme().error
                                      : cards::cardTheme().scheme().onSurface;
            auto* row = new cards::HoverCardTapSurface(10);
            // Named after the label's key and not its translated text, so the name is the same in
            // every language.
            row->setObjectName(QStringLiteral("community-work-operation-") +
                               communityWorkOperationLabelKey(operation));
            row->setFixedHeight(48);
            auto* line = new QHBoxLayout(row);
            line->setContentsMargins(12, 0, 12, 0);
            line->setSpacing(14);
            line->addWidget(community::communityIconLabel(operationIcon(operation), colour, 22));
            auto* label = new QLabel(operationLabel(operation));
            QFont font = label->font();
            font.setPixelSize(15);
            label->setFont(font);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            label->setPalette(palette);
            line->addWidget(label, 1);
            // The choice travels through the panel as a plain int, which the end of this function
            // turns back into an operation.
            row->setOnTap([handle, operation] { handle->close(int(operation)); });
            column->addWidget(row);
        }
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(owner.data()), config, content);
    const std::optional<QVariant> answer = co_await showing;
    // No answer means the sheet was closed without a choice. The type check limits the cast below
    // to the ints that the rows pass to close.
    if (!answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    co_return CommunityWorkOperation(answer->toInt());
}

}  // namespace quillory::online_store

#include "moc_community_academy_work_tabs.cpp"
