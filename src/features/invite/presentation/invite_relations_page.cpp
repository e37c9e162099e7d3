/*
 * Shows the user's invitations page by page in one of four bodies: loading, list, error or signed
 * out. The load coroutines change the paging flags and the model, then call render(), which
 * derives the visibility of the widgets from that state and the session. Since a load can be
 * overtaken by a reload or outlive the page, each one checks after its await that the page still
 * exists and that generation_ is still the number it started with. The session listener, the
 * filter and both loaders all end in render(), so new state needs to be reflected there.
 */
#include "features/invite/presentation/invite_relations_page.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/invite/application/invite_session.h"
#include "features/invite/data/invite_repository.h"
#include "features/invite/presentation/invite_relation_delegate.h"
#include "features/invite/presentation/invite_relations_model.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/ledger_paging.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/panels/panel_segmented_control.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_page_body.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::invite {
namespace {

using appearance::AppColorScheme;
using appearance::AppIconRole;

// The values are indexes into body_, so they must follow the order in which the constructor adds
// the four bodies.
enum RelationsBody { RelationsLoading = 0, RelationsList = 1, RelationsError = 2, RelationsSignedOut = 3 };

QPushButton* filledButton(const QString& text, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setMinimumHeight(40);
    return button;
}

QWidget* centred(QWidget* content) {
    auto* body = new panels::SharedFeaturePageBody(content);
    body->setProperty("appRole", QStringLiteral("page"));
    return body;
}

// Without a current theme the panel gets default-constructed colours. They are read once, when the
// page is built.
controls::SharedPanelColors panelColours() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) {
        return controls::SharedPanelColors::fromTheme(*theme);
    }
    return {};
}

}  // namespace

InviteRelationsPage::InviteRelationsPage(InvitePageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("invite-relations-page"));
    setProperty("appRole", QStringLiteral("page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // Read once: the labels built below and the model's own texts both follow this value, so they
    // agree on the language.
    const bool zh = inviteLanguageStartsWithZh();
    model_ = new InviteRelationsModel(this);
    model_->setChinese(zh);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createInviteAppBar(QStringLiteral("invite-relations"), texts.inviteRelationsTitle(),
                                         services_.navigator));
    body_ = new QStackedWidget;
    column->addWidget(body_, 1);

    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("invite-relations-loading"));
    (new QVBoxLayout(loading))->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    body_->addWidget(loading);

    // The list: the filter, the cards, the no-match and empty states and the footer.
    listBody_ = new QWidget;
    auto* listColumn = new QVBoxLayout(listBody_);
    listColumn->setContentsMargins(16, 12, 16, 12);
    listColumn->setSpacing(12);
    // The segment order is repeated in the filters array of setFilter(), and the two must change
    // together.
    filter_ = new panels::PanelSegmentedControl(
        panelColours(),
        QStringList{inviteText(zh, QStringLiteral("All"), QStringLiteral("全部")),
                    inviteText(zh, QStringLiteral("Effective"), QStringLiteral("已生效")),
                    inviteText(zh, QStringLiteral("Pending"), QStringLiteral("待生效"))},
        0, [this](int segment) { setFilter(segment); });
    filter_->setObjectName(QStringLiteral("invite-relations-filter"));
    listColumn->addWidget(filter_);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("invite-relations-list"));
    list_->setModel(model_);
    list_->setItemDelegate(new InviteRelationDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    // Scrolling per pixel makes the scroll bar's values pixels, the unit in which scrolled()
    // compares them with kLoadMoreDistance.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Cards differ in height with the number of description lines, so the view has to ask for the
    // size of each row.
    list_->setUniformItemSizes(false);
    list_->setMouseTracking(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Calling an empty std::function throws, so without a push action a click does nothing.
        if (!services_.push) return;
        services_.push(QStringLiteral("community-author-profile"),
                       {{QStringLiteral("authorId"), index.data(InviteRelationsModel::InviteeIdRole).toString()}},
                       {{QStringLiteral("returnTo"), QStringLiteral("/invite")}});
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    // The range changes without any scrolling when rows are added or the list is resized, and the
    // view may then already be near the end.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { scrolled(); });
    auto* pull = new controls::PullToRefreshWatcher(list_);
    // A pull is not held back by a load in progress; loadFirstPage() starts over and the older
    // reply is ignored.
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        spawnLogged(loadFirstPage(), QStringLiteral("[InviteRelationsPage] reload failed: "));
    });
    listColumn->addWidget(list_, 1);
    noMatch_ = new panels::SharedFeatureActionTile(
        {.leading = inviteIcon(AppIconRole::cancelOutline, inviteColour(&AppColorScheme::primary)),
         .title = inviteText(zh, QStringLiteral("No matching invitations"), QStringLiteral("没有符合条件的邀请记录")),
         .subtitle = inviteText(zh, QStringLiteral("Change the filter to see other records."),
                                QStringLiteral("切换筛选条件查看其他记录。"))});
    noMatch_->setObjectName(QStringLiteral("invite-relations-no-match"));
    listColumn->addWidget(noMatch_);
    auto* emptyTile = new panels::SharedFeatureActionTile(
        {.leading = inviteIcon(AppIconRole::groups, inviteColour(&AppColorScheme::primary)),
         .title = texts.inviteRelationsEmpty(),
         .subtitle = inviteText(zh, QStringLiteral("People who join through your invitation appear here."),
                                QStringLiteral("当有人通过你的邀请码成功加入后，记录会出现在这里。"))});
    empty_ = new panels::SharedFeatureSectionCard(texts.inviteRelationsTitle(), nullptr, {emptyTile});
    empty_->setObjectName(QStringLiteral("invite-relations-empty"));
    listColumn->addWidget(empty_);
    // The footer holds the busy mark and the button, and render() shows one of the two at a time.
    footer_ = new QWidget;
    auto* footerLayout = new QVBoxLayout(footer_);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    loadMoreBusy_ = new controls::AppBusyIndicator(24);
    loadMoreBusy_->setObjectName(QStringLiteral("invite-relations-loading-more"));
    footerLayout->addWidget(loadMoreBusy_, 0, Qt::AlignCenter);
    loadMoreButton_ = new QPushButton(inviteText(zh, QStringLiteral("Load more"), QStringLiteral("加载更多")));
    loadMoreButton_->setObjectName(QStringLiteral("invite-relations-load-more"));
    loadMoreButton_->setProperty("appButton", QStringLiteral("outlined"));
    connect(loadMoreButton_, &QPushButton::clicked, this, [this] {
        spawnLogged(loadMore(), QStringLiteral("[InviteRelationsPage] load more failed: "));
    });
    footerLayout->addWidget(loadMoreButton_, 0, Qt::AlignCenter);
    listColumn->addWidget(footer_);
    // Takes the list's room while no card is listed.
    filler_ = new QWidget;
    // Both the list and the filler have stretch 1 and render() shows just one of them, so the
    // tiles and footer keep their natural height in either case.
    filler_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    listColumn->addWidget(filler_, 1);
    body_->addWidget(centred(listBody_));

    auto* errorContent = new QWidget;
    auto* errorColumn = new QVBoxLayout(errorContent);
    errorColumn->setContentsMargins(16, 16, 16, 16);
    // render() finds this label by its object name to fill in the message, so the name must be the
    // same in both places.
    auto* errorText = inviteErrorLabel(QString(), QStringLiteral("invite-relations-error-text"));
    auto* retry = filledButton(texts.inviteRetry(), QStringLiteral("invite-relations-retry"));
    connect(retry, &QPushButton::clicked, this, [this] {
        spawnLogged(loadFirstPage(), QStringLiteral("[InviteRelationsPage] retry failed: "));
    });
    error_ = new panels::SharedFeatureSectionCard(texts.inviteRelationsTitle(), nullptr, {errorText, retry});
    error_->setObjectName(QStringLiteral("invite-relations-error"));
    errorColumn->addWidget(error_);
    errorColumn->addStretch(1);
    body_->addWidget(centred(errorContent));

    auto* signedOutContent = new QWidget;
    auto* signedOutColumn = new QVBoxLayout(signedOutContent);
    signedOutColumn->setContentsMargins(16, 16, 16, 16);
    auto* login = filledButton(texts.userGoToLogin(), QStringLiteral("invite-relations-login"));
    connect(login, &QPushButton::clicked, this, [this] {
        if (services_.push) services_.push(QStringLiteral("user-login"), {}, {{QStringLiteral("from"), QStringLiteral("/invite")}});
    });
    signedOut_ = new panels::SharedFeatureSectionCard(
        texts.inviteRelationsTitle(), nullptr, {inviteLabel(texts.inviteGuestLoginHint(), "bodySmall"), login});
    signedOut_->setObjectName(QStringLiteral("invite-relations-signed-out"));
    signedOutColumn->addWidget(signedOut_);
    signedOutColumn->addStretch(1);
    body_->addWidget(centred(signedOutContent));

    // Registered after all widgets exist, because render() reaches into them. The callback holds a
    // bare pointer to the page, which is why the destructor has to remove it.
    listener_ = services_.session->addListener([this] { render(); });
    // QCoro tasks start at once, so the load has run up to its first suspension, with its flags
    // set, by the time render() is called below.
    spawnLogged(loadFirstPage(), QStringLiteral("[InviteRelationsPage] load failed: "));
    render();
}

InviteRelationsPage::~InviteRelationsPage() { services_.session->removeListener(listener_); }

// A missing token is thrown inside the coroutine and so reaches the caller at its co_await, where
// the loaders' catch blocks treat it like a failed request. After its own await this function
// touches only locals, so it does not need to check whether the page still exists.
QCoro::Task<InviteRelationsPageData> InviteRelationsPage::fetchPage(int page) {
    const std::optional<QString> token = services_.session->usableToken();
    if (!token) throw StateError(QStringLiteral("Missing access token."));
    QCoro::Task<InviteRelationsPageData> fetching = services_.repository->fetchInviteRelations(*token, page);
    InviteRelationsPageData data = co_await fetching;
    co_return data;
}

namespace {

// The social rule: a page counts as its whole window.
bool moreAfter(const InviteRelationsPageData& reply) {
    return controls::LedgerPaging::hasMoreAfter(reply.page, reply.pageSize, reply.items.size(), reply.total,
                                                controls::LedgerPaging::Reach::wholePage);
}

}  // namespace

// May be called while another load is running; the newest call wins. Cards already loaded stay in
// the model until the new reply arrives, so a reload does not blank the list, and they also stay
// if it fails.
QCoro::Task<void> InviteRelationsPage::loadFirstPage() {
    // The coroutine's frame can outlive the page. The QPointer lives in that frame and turns null
    // when the page is destroyed, so it can be tested without touching the page.
    QPointer<InviteRelationsPage> self(this);
    // Without a usable token there is nothing to request: the model is emptied and the flags are
    // cleared so that no busy state is left behind.
    if (!services_.session->usableToken()) {
        model_->replaceAll({});
        loadingFirst_ = false;
        loadingMore_ = false;
        error_text_.reset();
        render();
        co_return;
    }
    // From here on, replies to earlier loads carry an older number and are ignored.
    const int generation = ++generation_;
    loadingFirst_ = true;
    // A further page that is overtaken returns without clearing this flag, so it has to be cleared
    // here or loadMore() would stay blocked.
    loadingMore_ = false;
    nextPage_ = 1;
    hasMore_ = true;
    error_text_.reset();
    render();
    try {
        QCoro::Task<InviteRelationsPageData> fetching = fetchPage(1);
        const InviteRelationsPageData reply = co_await fetching;
        // This test comes before the generation check because generation_ is itself a member of
        // the page.
        if (self.isNull()) co_return;
        if (generation == generation_) {
            // loadingFirst_ is still true here, so scroll bar signals caused by the reset cannot
            // start loadMore() before nextPage_ and hasMore_ are set.
            model_->replaceAll(reply.items);
            nextPage_ = 2;
            hasMore_ = moreAfter(reply);
        }
    } catch (...) {
        if (self.isNull()) co_return;
        if (generation == generation_) error_text_ = l10n::AppLocalizations::of().inviteLoadError();
    }
    // An overtaken load leaves the flag alone, since it now belongs to the newer load, which
    // clears it when done.
    if (generation == generation_) loadingFirst_ = false;
    render();
}

QCoro::Task<void> InviteRelationsPage::loadMore() {
    QPointer<InviteRelationsPage> self(this);
    // Only one further page is fetched at a time, and none during a first load. The button and the
    // scroll bar can both ask at nearly the same moment, and this line drops the second request.
    if (loadingFirst_ || loadingMore_ || !hasMore_) co_return;
    // The number is remembered and not raised, as a further page belongs to the current run. If
    // the run is 3 and a pull makes it 4 during the await, the reply finds 3 against 4 and is not
    // appended.
    const int generation = generation_;
    loadingMore_ = true;
    error_text_.reset();
    render();
    try {
        QCoro::Task<InviteRelationsPageData> fetching = fetchPage(nextPage_);
        const InviteRelationsPageData reply = co_await fetching;
        // Returns without touching loadingMore_: the reload has already cleared it, and a newer
        // loadMore() may have set it again.
        if (self.isNull() || generation != generation_) co_return;
        model_->append(reply.items);
        // Advances only after the rows are in. A failed request leaves the number as it was, so
        // the next try asks for the same page.
        ++nextPage_;
        hasMore_ = moreAfter(reply);
    } catch (...) {
        if (self.isNull() || generation != generation_) co_return;
        // The loaded items stay in view with their button.
        error_text_ = l10n::AppLocalizations::of().inviteLoadError();
    }
    loadingMore_ = false;
    render();
}

void InviteRelationsPage::setFilter(int segment) {
    const InviteRelationFilter filters[] = {InviteRelationFilter::all, InviteRelationFilter::effective,
                                            InviteRelationFilter::pending};
    // Guards the array access below; any other segment leaves the filter as it is.
    if (segment < 0 || segment > 2) return;
    // The method is public, so the control is set here too and shows the right segment when the
    // call did not come from it.
    filter_->setSelectedIndex(segment);
    model_->setFilter(filters[segment]);
    // The new filter may leave no rows, or bring some back, which decides between the list and the
    // no-match tile.
    render();
}

void InviteRelationsPage::scrolled() {
    const QScrollBar* bar = list_->verticalScrollBar();
    // A list that fits its view has a maximum of 0 and would count as being at its end, so there
    // only the button loads more.
    if (bar->maximum() <= 0 || model_->loadedCount() == 0) return;
    // With a maximum of 1000 and a distance of 160, loading starts once the value reaches 840. The
    // flags are tested here as well because this runs on every scroll step, and it saves starting
    // a coroutine that would return at once.
    if (bar->value() >= bar->maximum() - kLoadMoreDistance && !loadingFirst_ && !loadingMore_ && hasMore_) {
        spawnLogged(loadMore(), QStringLiteral("[InviteRelationsPage] load more failed: "));
    }
}

// The order of the cases matters. Signed out comes first, whatever is loaded; the loading and
// error bodies appear only while nothing is loaded, so a reload or a failed further page keeps the
// cards in view.
void InviteRelationsPage::render() {
    const bool loaded = model_->loadedCount() > 0;
    if (!services_.session->isAuthenticated()) {
        body_->setCurrentIndex(RelationsSignedOut);
    } else if (loadingFirst_ && !loaded) {
        body_->setCurrentIndex(RelationsLoading);
    } else if (error_text_ && !loaded) {
        error_->findChild<QLabel*>(QStringLiteral("invite-relations-error-text"))->setText(*error_text_);
        body_->setCurrentIndex(RelationsError);
    } else {
        body_->setCurrentIndex(RelationsList);
    }
    filter_->setVisible(loaded);
    // With 20 items loaded and a filter that keeps none, the list is hidden and the no-match tile
    // and the filler are shown; the empty card needs 0 loaded items.
    const bool listed = loaded && model_->rowCount() > 0;
    list_->setVisible(listed);
    noMatch_->setVisible(loaded && model_->rowCount() == 0);
    empty_->setVisible(!loaded);
    // Depends on the loaded items and not on the shown rows, so more pages can still be fetched
    // when the filter hides everything loaded so far.
    footer_->setVisible(hasMore_ && loaded);
    filler_->setVisible(!listed);
    loadMoreBusy_->setVisible(loadingMore_);
    loadMoreButton_->setVisible(!loadingMore_);
    Q_EMIT rendered();
}

}  // namespace quillory::invite

#include "moc_invite_relations_page.cpp"
