/*
 * Shows one work of the store: it loads the work's read surface with the user's own marks and
 * reading place, then builds widgets from them. Each load takes a new generation number, and its
 * coroutine stops when the page is gone or a newer load has begun. A load that runs to its end
 * stores its result in the page's fields, and refresh builds the screen from those fields.
 * Favourite, follow, reader and comment actions also run as coroutines that end in a refresh or a
 * new load. The bottom bar is made once, while the content is made anew by refresh.
 */
#include "features/online_store/presentation/online_work_detail_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "features/online_store/presentation/online_work_chapter_model.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/cards/cover_text_fallback.h"
#include "shared/cards/elided_label.h"
#include "shared/cards/user_avatar.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/pull_to_refresh_watcher.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/images/image_loader.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextLayout>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace quillory::online_store {
namespace {

const QString kDetailTag = QStringLiteral("online-work-detail");
constexpr int kDetailCoverWidth = 96;
constexpr int kDetailCoverHeight = 128;
constexpr int kDetailChapterRowHeight = 36;

l10n::AppLocalizations detailTexts() { return l10n::AppLocalizations::of(); }

QString detailTrimmed(const std::optional<QString>& value) {
    return text::trimmed(value.value_or(QString()));
}

QLabel* detailLabel(const QString& value, const QString& name, QWidget* parent = nullptr) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Set before the text: titles and summaries come from the store, and a label left on automatic
    // detection would render text such as <b>x</b> as markup instead of showing it as written.
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
    return label;
}

QPushButton* detailTextButton(const QString& value, const QString& name) {
    auto* button = new QPushButton(value);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A right-aligned row holding one button.
QWidget* detailTrailingRow(QWidget* child) {
    // The row becomes the button's parent as soon as the button is added. The summary and chapter
    // code hide the whole row through the button's parentWidget, so the button must stay a direct
    // child of it.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(child);
    return row;
}

// How many lines the text takes at this width and font.
int detailMeasuredLines(const QString& value, const QFont& font, int width) {
    QTextLayout layout(value, font);
    QTextOption option;
    // The same wrap mode is set in measureSummary when it cuts the text. With different modes the
    // count here and the cut there could disagree, and the toggle would show for a text that is
    // not shortened.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, so that a width of zero or less still gives a usable count.
        line.setLineWidth(std::max(1, width));
        ++lines;
    }
    layout.endLayout();
    // Hard breaks each start a line of their own.
    return lines;
}

// The work's picture framed at 3:4, or its title stacked on a plain cover.
class DetailCover final : public QWidget {
public:
    DetailCover(const QString& title, const QString& address, std::shared_ptr<images::ImageLoader> loader)
        : fallback_(new cards::CoverTextFallback(title, QString(), this)) {
        setObjectName(QStringLiteral("online-work-detail-cover"));
        setFixedSize(kDetailCoverWidth, kDetailCoverHeight);
        fallback_->setGeometry(rect());
        // Without an address or a loader nothing is started, and the title cover stays for good.
        if (!address.isEmpty() && loader) {
            // The coroutine gets a guarded pointer and its own share of the loader, because the
            // cover can be deleted by a rebuild of the content while the picture is still loading.
            spawnReported(load(QPointer<DetailCover>(this), loader, address), kDetailTag);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Until a picture arrives the fallback child covers this widget and shows the title, so
        // there is nothing to paint here.
        if (picture_.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is scaled until it fills the frame and the overhang is cut evenly on both
        // sides. A 200 by 200 picture becomes 128 by 128 for the 96 by 128 frame, and the part
        // drawn starts at x = (128 - 96) / 2 = 16 and y = 0.
        const QImage scaled =
            picture_.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(
            QPoint(0, 0), scaled,
            QRect((scaled.width() - width()) / 2, (scaled.height() - height()) / 2, width(), height()));
    }

private:
    static QCoro::Task<void> load(QPointer<DetailCover> cover, std::shared_ptr<images::ImageLoader> loader,
                                  QString address) {
        QImage picture;
        try {
            QCoro::Task<QImage> loading = loader->load(address);
            picture = co_await loading;
        } catch (...) {
            // The title cover stays.
            co_return;
        }
        // A loader may also answer with a null image instead of throwing; the title cover then
        // stays too. The guarded pointer must be tested after the wait and before any member is
        // touched.
        if (!cover || picture.isNull()) co_return;
        cover->picture_ = picture;
        // The fallback is a child and so is painted over its parent; left visible it would hide
        // the picture.
        cover->fallback_->hide();
        cover->update();
    }

    cards::CoverTextFallback* fallback_;
    QImage picture_;
};

}  // namespace

OnlineWorkDetailPage::OnlineWorkDetailPage(OnlineWorkDetailServices services, QString storeItemId,
                                           QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      storeItemId_(std::move(storeItemId)),
      chapters_(new OnlineWorkChapterModel(kCollapsedChapters, this)) {
    setObjectName(QStringLiteral("online-work-detail-page"));
    setProperty("appRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* appBar = new QWidget;
    appBar->setObjectName(QStringLiteral("online-work-detail-app-bar"));
    auto* barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(8, 8, 8, 4);
    auto* backButton = new controls::SharedAppBarBackButton([this] {
        // Read when the button is pressed, and an empty function is skipped, since calling one
        // would throw.
        if (services_.back) services_.back();
    });
    backButton->setObjectName(QStringLiteral("online-work-detail-back"));
    barRow->addWidget(backButton);
    barRow->addStretch(1);
    column->addWidget(appBar);

    body_ = new QStackedWidget;
    auto* loadingBox = new QWidget;
    loadingBox->setObjectName(QStringLiteral("online-work-detail-loading"));
    auto* loadingColumn = new QVBoxLayout(loadingBox);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new controls::AppBusyIndicator(32), 0, Qt::AlignCenter);
    loadingColumn->addStretch(1);
    // The order of the three pages is fixed: refresh picks them by index, 0 for loading, 1 for the
    // failure and 2 for the content. The two empty widgets hold the places that refresh later
    // replaces.
    body_->addWidget(loadingBox);
    body_->addWidget(new QWidget);  // the failed panel, made per failure
    body_->addWidget(new QWidget);  // the content, made per load
    column->addWidget(body_, 1);
    bottomBar_ = buildBottomBar();
    column->addWidget(bottomBar_);
    // Comes last because refresh works on body_ with all its pages and on the bottom bar. It only
    // sets up the first picture of the page; the load itself waits for the first show event.
    refresh();
}

OnlineWorkDetailPage::~OnlineWorkDetailPage() = default;

void OnlineWorkDetailPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, so the flag limits this to the first
    // one. Later loads come from the retry button, from pulling down, or from the return of the
    // reader or the comments.
    if (started_) return;
    started_ = true;
    load();
}

void OnlineWorkDetailPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the summary label has been laid out, its line width is worked out from the page's
    // width, so a resize of the page has to measure again.
    measureSummary();
}

bool OnlineWorkDetailPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == summaryText_ && event->type() == QEvent::Resize) {
        // Only a change of width matters. Measuring sets the label's text, which can change its
        // height and send another resize event, so reacting to height as well could make the label
        // measure itself over and over.
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width()) measureSummary();
    }
    return QWidget::eventFilter(watched, event);
}

QString OnlineWorkDetailPage::trimmedUserId() const { return detailTrimmed(services_.userId); }

bool OnlineWorkDetailPage::isOwnWork() const {
    const QString user = trimmedUserId();
    // The empty check keeps a user who is not signed in from matching a work without an owner,
    // where both trimmed ids are empty.
    return surface_ && !user.isEmpty() && user == detailTrimmed(surface_->work.ownerId);
}

OnlineStoreWorkItem OnlineWorkDetailPage::workItem() const {
    // Reads surface_ without a check, so callers must have one; toggleFavorite and toggleFollow
    // test it first. The item carries the page's current marks and count, which may be newer than
    // those in the surface.
    return detailWorkItem(storeItemId_, *surface_, favoriteCount_, favorited_, authorFollowed_);
}

// ---- loading ----

void OnlineWorkDetailPage::load() {
    // The flag and the cleared error must be set before refresh, which then shows the busy page.
    // surface_ is kept, so the bottom bar stays in place during a reload.
    loading_ = true;
    error_.reset();
    refresh();
    // Raising the generation turns any load still running into an old one. If load 1 is waiting
    // when this starts load 2, load 1 finds 2 in generation_ at its next check and stops without
    // writing to the page. The coroutines are static and take their arguments by value, so they do
    // not depend on the page while they wait.
    spawnReported(runLoad(QPointer<OnlineWorkDetailPage>(this), services_, storeItemId_, ++generation_),
                  kDetailTag);
}

bool OnlineWorkDetailPage::loadAbandoned(const QPointer<OnlineWorkDetailPage>& page, quint64 generation) {
    // The pointer is tested first, since a page that is gone has no generation to compare.
    return !page || page->generation_ != generation;
}

QCoro::Task<std::optional<OnlineWorkDetailPage::LoadResult>> OnlineWorkDetailPage::fetch(
    QPointer<OnlineWorkDetailPage> page, OnlineWorkDetailServices services, QString storeItemId,
    quint64 generation) {
    // The coroutine holds its own share of the repository, so the calls below can finish even when
    // the page and its services are destroyed in the meantime.
    const std::shared_ptr<OnlineStoreRepository> repository = services.repository;
    LoadResult result;
    QCoro::Task<OnlineStoreReadSurface> reading = repository->getReadSurface(storeItemId);
    // This first read is the one the rest needs, and it stands outside any try: if it throws, the
    // exception goes up to runLoad and becomes the page's error. The pattern of waiting and then
    // testing for an abandoned load repeats after the later calls.
    result.surface = co_await reading;
    if (loadAbandoned(page, generation)) co_return std::nullopt;
    const OnlineStoreReadSurfaceWork& work = result.surface.work;
    const QString userId = detailTrimmed(services.userId);
    const QString ownerId = detailTrimmed(work.ownerId);
    const bool own = !userId.isEmpty() && userId == ownerId;
    // The surface gives the starting values. The lists below can only turn a mark from false to
    // true, because their loops stop as soon as the mark is set.
    result.favorited = work.isCollected;
    result.authorFollowed = work.isAuthorFollowed;
    // The two lists belong to a user, so without an id they are not asked for and the surface's
    // marks are used as they came.
    if (!userId.isEmpty()) {
        try {
            QCoro::Task<QList<OnlineStoreWorkItem>> listing = repository->listAuthorFavorites(userId);
            const QList<OnlineStoreWorkItem> favorites = co_await listing;
            if (loadAbandoned(page, generation)) co_return std::nullopt;
            for (const OnlineStoreWorkItem& favorite : favorites) {
                if (result.favorited) break;
                // A favourite matches by its store item id, by its plain id when it has no store
                // item id, or by the work's id. A favourite without a store item id but with the
                // id "s7" thus matches when this page shows "s7".
                result.favorited =
                    favorite.storeItemId.value_or(favorite.id) == storeItemId || favorite.workId == work.id;
            }
        } catch (...) {
            // The surface's own flag stands.
        }
        // The page has no follow button for the user's own work, so the list of followed authors
        // is not needed there. A failure of this list leaves the surface's mark in place, like
        // that of the favourites.
        if (!own) {
            try {
                QCoro::Task<QList<FollowUserItem>> listing = repository->listAuthorFollowing(userId);
                const QList<FollowUserItem> following = co_await listing;
                if (loadAbandoned(page, generation)) co_return std::nullopt;
                for (const FollowUserItem& user : following) {
                    if (result.authorFollowed) break;
                    result.authorFollowed = user.userId == ownerId;
                }
            } catch (...) {
            }
        }
    }
    // The history keeps what this load found, not what the page showed before it.
    const OnlineStoreWorkItem item = detailWorkItem(storeItemId, result.surface, work.favoriteCount,
                                                    result.favorited, result.authorFollowed);
    // Stands outside a try, unlike the view count below, so a failure to write the history ends
    // the whole load with an error.
    QCoro::Task<void> recording = repository->recordHistory(item);
    co_await recording;
    if (loadAbandoned(page, generation)) co_return std::nullopt;
    // The surface's count is the fallback. If it says 40 and the answer to recordView says 41, the
    // page shows 41; an answer of 0, or a failed call, leaves 40.
    result.viewCount = work.viewCount;
    try {
        QCoro::Task<OnlineStoreWorkItem> viewing = repository->recordView(item);
        const OnlineStoreWorkItem viewed = co_await viewing;
        if (viewed.viewCount >= 1) result.viewCount = viewed.viewCount;
    } catch (...) {
    }
    // The page's own callbacks may hold what died with it.
    if (loadAbandoned(page, generation)) co_return std::nullopt;
    std::optional<QString> saved;
    // The callback is optional. Without it saved stays empty, and the last chapter read is worked
    // out from the surface and the item id alone.
    if (services.savedChapterId) {
        QCoro::Task<std::optional<QString>> loadingPlace = services.savedChapterId(storeItemId);
        saved = co_await loadingPlace;
        if (loadAbandoned(page, generation)) co_return std::nullopt;
    }
    result.lastRead = detailLastReadChapter(result.surface, storeItemId, saved);
    co_return result;
}

QCoro::Task<void> OnlineWorkDetailPage::runLoad(QPointer<OnlineWorkDetailPage> page,
                                                OnlineWorkDetailServices services, QString storeItemId,
                                                quint64 generation) {
    std::optional<LoadResult> result;
    // The exception is kept and handled after the try block, so that one check for an abandoned
    // load covers success and failure alike, and an old load cannot put its error on the screen.
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<LoadResult>> fetching = fetch(page, std::move(services), storeItemId, generation);
        result = co_await fetching;
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load owns the screen.
    if (loadAbandoned(page, generation)) co_return;
    // fetch gives an empty result only for an abandoned load, and those have already left above.
    // An empty result here therefore means that failure is set.
    if (result) {
        page->surface_ = result->surface;
        page->favorited_ = result->favorited;
        page->authorFollowed_ = result->authorFollowed;
        page->favoriteCount_ = result->surface.work.favoriteCount;
        page->viewCount_ = result->viewCount;
        page->lastRead_ = result->lastRead;
    } else {
        // surface_ is not cleared. When a reload fails, refresh still finds the earlier surface
        // and shows that content; the failure panel appears only if no load has succeeded yet.
        page->error_ = social::SocialErrorPresenter::present(failure);
    }
    // Must be cleared before refresh, which would otherwise keep showing the busy page. The signal
    // comes last, when the fields and the widgets already agree.
    page->loading_ = false;
    page->refresh();
    Q_EMIT page->shown();
}

// ---- actions ----

void OnlineWorkDetailPage::toggleFavorite() {
    // The busy flag lets one write run at a time. A second click would otherwise start from the
    // same old mark and ask for the same change again.
    if (!surface_ || favoriteBusy_) return;
    favoriteBusy_ = true;
    refreshBottomBar();
    // The item is built now, so the write turns over the mark the user saw when clicking, even if
    // a reload changes the page's fields while it runs.
    spawnReported(runFavorite(QPointer<OnlineWorkDetailPage>(this), services_, workItem()), kDetailTag);
}

QCoro::Task<void> OnlineWorkDetailPage::runFavorite(QPointer<OnlineWorkDetailPage> page,
                                                    OnlineWorkDetailServices services,
                                                    OnlineStoreWorkItem item) {
    std::optional<OnlineStoreWorkItem> answer;
    try {
        QCoro::Task<OnlineStoreWorkItem> writing = services.repository->setFavorite(item, !item.isCollected);
        answer = co_await writing;
    } catch (...) {
        answer.reset();
    }
    // The write is not tied to a generation: its answer is taken even if a reload has begun since,
    // and only the loss of the page stops it.
    if (!page) co_return;
    page->favoriteBusy_ = false;
    // Mark and count are taken from the answer, not worked out here, so they match what the
    // repository reports. After a failure both keep their old values and the refresh enables the
    // button again.
    if (answer) {
        page->favorited_ = answer->isCollected;
        page->favoriteCount_ = answer->favoriteCount;
    }
    page->refresh();
    Q_EMIT page->shown();
    if (!answer && services.loginRequired) services.loginRequired();
}

void OnlineWorkDetailPage::toggleFollow() {
    // isOwnWork is false without a user id, so a signed-out user gets past this line and reaches
    // the sign-in request below.
    if (!surface_ || followBusy_ || isOwnWork()) return;
    if (trimmedUserId().isEmpty()) {
        if (services_.loginRequired) services_.loginRequired();
        return;
    }
    followBusy_ = true;
    // The follow button is part of the content and not of the bottom bar, so a full refresh is
    // needed to show it disabled.
    refresh();
    spawnReported(runFollow(QPointer<OnlineWorkDetailPage>(this), services_, workItem()), kDetailTag);
}

QCoro::Task<void> OnlineWorkDetailPage::runFollow(QPointer<OnlineWorkDetailPage> page,
                                                  OnlineWorkDetailServices services,
                                                  OnlineStoreWorkItem item) {
    std::optional<bool> followed;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnlineStoreWorkItem> writing =
            services.repository->setAuthorFollow(item, !item.isAuthorFollowed);
        const OnlineStoreWorkItem answer = co_await writing;
        followed = answer.isAuthorFollowed;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!page) co_return;
    page->followBusy_ = false;
    // An empty optional means that the write threw; the old mark then stays and the message below
    // tells the user.
    if (followed) page->authorFollowed_ = *followed;
    page->refresh();
    Q_EMIT page->shown();
    // The coroutine's own copy of the services is used here, so nothing after the signal touches
    // the page, which a receiver of shown could have closed.
    if (!followed && services.snack) services.snack(social::SocialErrorPresenter::line(failure));
}

QCoro::Task<void> OnlineWorkDetailPage::runAndReload(QPointer<OnlineWorkDetailPage> page,
                                                     QCoro::Task<void> shown) {
    // The task is taken by value so that this coroutine owns it for as long as the reader or the
    // comments are open. If it throws, the reload is skipped and the exception goes on to
    // spawnReported.
    co_await shown;
    // Loads again because the visit may have changed what this page shows, such as the last
    // chapter read or the number of comments.
    if (page) page->load();
}

void OnlineWorkDetailPage::openReader(const QString& chapterId) {
    // Without a surface there is no revision id to open, and without pushAndWait the page could
    // not tell when the reader closes.
    if (!surface_ || !services_.pushAndWait) return;
    DetailQuery query = {{QStringLiteral("restoreProgress"), QStringLiteral("1")}};
    const QString chapter = text::trimmed(chapterId);
    // A blank id leaves the chapter out of the query, and only restoreProgress is sent. This is
    // what the read button does when there is no last chapter read.
    if (!chapter.isEmpty()) query.append({QStringLiteral("chapterId"), chapterId});
    QCoro::Task<void> reading = services_.pushAndWait(QStringLiteral("reader-online-revision"),
                                                      {{QStringLiteral("storeItemId"), storeItemId_},
                                                       {QStringLiteral("revisionId"), surface_->revision.id}},
                                                      query);
    spawnReported(runAndReload(QPointer<OnlineWorkDetailPage>(this), std::move(reading)), kDetailTag);
}

void OnlineWorkDetailPage::openComments() {
    if (!surface_ || !services_.openComments) return;
    const OnlineStoreReadSurfaceWork& work = surface_->work;
    // Optional owner data is replaced by an empty string, so a work without an owner can still
    // open its comments. The target also names the revision that is on the screen.
    comments::CommentTarget target =
        comments::CommentTarget::storeItem(work.ownerId.value_or(QString()), storeItemId_, work.title,
                                           work.appId, work.communityId, surface_->revision.id, work.id);
    QCoro::Task<void> showing = services_.openComments(this, std::move(target));
    spawnReported(runAndReload(QPointer<OnlineWorkDetailPage>(this), std::move(showing)), kDetailTag);
}

void OnlineWorkDetailPage::share() {
    if (!surface_ || !services_.push) return;
    const OnlineStoreReadSurfaceWork& work = surface_->work;
    DetailQuery query = {
        {QStringLiteral("title"), work.title},
        {QStringLiteral("path"),
         QStringLiteral("/work/") + QString::fromLatin1(QUrl::toPercentEncoding(storeItemId_))}};
    const QString subtitle = text::trimmed(work.summary);
    // Title and path are sent every time, while the subtitle and the community's id and name are
    // left out when they are blank after trimming.
    if (!subtitle.isEmpty()) query.append({QStringLiteral("subtitle"), subtitle});
    const QString communityId = detailTrimmed(work.communityId);
    if (!communityId.isEmpty()) query.append({QStringLiteral("communityId"), communityId});
    const QString communityName = detailTrimmed(work.communityName);
    if (!communityName.isEmpty()) query.append({QStringLiteral("communityName"), communityName});
    services_.push(QStringLiteral("entity-share"), {}, query);
}

void OnlineWorkDetailPage::toggleChapters() {
    chaptersExpanded_ = !chaptersExpanded_;
    // Only the model's rows, the list's height and the button's text change; the content is not
    // rebuilt.
    refreshChapters();
}

void OnlineWorkDetailPage::toggleSummary() {
    summaryExpanded_ = !summaryExpanded_;
    // The label's text and the button's word both depend on the flag, and measureSummary sets the
    // two together.
    measureSummary();
}

// ---- the screen ----

void OnlineWorkDetailPage::refresh() {
    // The order of the cases matters: loading hides an earlier result, and an earlier result wins
    // over an error from a later load.
    if (loading_) {
        body_->setCurrentIndex(0);
    } else if (surface_) {
        QWidget* content = buildContent();
        // The new page goes in at index 2, which pushes the one it replaces to 3. The stack is
        // switched to the new page before the old one is taken out, so no other page shows in
        // between.
        body_->insertWidget(2, content);
        QWidget* old = body_->widget(3);
        body_->setCurrentIndex(2);
        body_->removeWidget(old);
        // Deleted later and not at once, because refresh can run inside a signal of a widget in
        // that page: a click on the follow button calls toggleFollow, which calls refresh.
        old->deleteLater();
    } else {
        auto* failed = OnlineStoreStatePanel::forFailure(
            error_.value_or(social::SocialErrorPresenter::present(std::exception_ptr())), [this] { load(); },
            services_.loginRequired);
        failed->setObjectName(QStringLiteral("online-work-detail-failed"));
        body_->insertWidget(1, failed);
        QWidget* old = body_->widget(2);
        body_->setCurrentIndex(1);
        body_->removeWidget(old);
        old->deleteLater();
    }
    refreshBottomBar();
}

QWidget* OnlineWorkDetailPage::buildContent() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("online-work-detail-content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* watcher = new controls::PullToRefreshWatcher(scroll);
    connect(watcher, &controls::PullToRefreshWatcher::pulled, this, [this] { load(); });
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(16);
    column->addWidget(buildHeader());
    column->addWidget(buildStatsRow());
    // The old label and button belong to the content about to be replaced. If the new surface has
    // no summary, buildSummary does not run, and the null pointers make measureSummary return
    // early.
    summaryText_ = nullptr;
    summaryToggle_ = nullptr;
    const QString summary = text::trimmed(surface_->work.summary);
    if (!summary.isEmpty()) column->addWidget(buildSummary(summary));
    column->addWidget(buildChapters());
    if (QWidget* entry = buildCommentsEntry()) column->addWidget(entry);
    column->addStretch(1);
    scroll->setWidget(inner);
    content_ = inner;
    // Gives the summary label its first text and decides whether its toggle shows; buildSummary
    // leaves both undecided. It runs again when the layout gives the label its real width.
    measureSummary();
    return scroll;
}

QWidget* OnlineWorkDetailPage::buildHeader() {
    const OnlineStoreReadSurfaceWork& work = surface_->work;
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("online-work-detail-header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // A blank cover address counts as none, because it is trimmed before the cover tests for an
    // empty one.
    row->addWidget(new DetailCover(work.title, detailTrimmed(work.coverUrl), services_.imageLoader), 0,
                   Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    auto* title = new cards::ElidedLabel(work.title, 2);
    title->setObjectName(QStringLiteral("online-work-detail-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);

    // The name shown falls back to the owner's id and then to an empty string. The trimmed id is
    // kept apart, since it decides whether the author can be opened or followed.
    const QString authorName = work.ownerName.value_or(work.ownerId.value_or(QString()));
    const QString ownerId = detailTrimmed(work.ownerId);
    auto* author = new QWidget;
    author->setObjectName(QStringLiteral("online-work-detail-author"));
    auto* authorRow = new QHBoxLayout(author);
    authorRow->setContentsMargins(0, 0, 0, 0);
    authorRow->setSpacing(8);
    authorRow->addWidget(cards::createUserCircleAvatar(authorName, work.ownerAvatar.value_or(QString()), 12,
                                                       std::nullopt, services_.imageLoader.get()));
    auto* name = new cards::ElidedLabel(authorName, 1);
    name->setObjectName(QStringLiteral("online-work-detail-author-name"));
    if (!ownerId.isEmpty()) {
        // The id is captured by value, so the tap does not read surface_, which a later load may
        // replace.
        name->setOnTap([this, ownerId] {
            if (services_.push)
                services_.push(QStringLiteral("community-author-profile"),
                               {{QStringLiteral("authorId"), ownerId}}, {});
        });
        name->setCursor(Qt::PointingHandCursor);
    }
    authorRow->addWidget(name, 1);
    column->addWidget(author);

    auto* metaLine = new QWidget;
    auto* flow = new controls::FlowLayout(8, metaLine);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* badge =
        new controls::AppPillLabel(work.serialStatus == u"completed" ? detailTexts().communityWorksCompleted()
                                                                     : detailTexts().communityWorksOngoing());
    badge->setObjectName(QStringLiteral("online-work-detail-status"));
    flow->addWidget(badge);
    const QString readers = compactReaderCount(work.readerCount, detailTexts().languageCode()) +
                            detailTexts().communityWorksReadingUnit();
    const QString meta =
        work.rating > 0 ? QString::number(work.rating, 'f', 1) + QStringLiteral(" · ") + readers : readers;
    QLabel* metaText = detailLabel(meta, QStringLiteral("online-work-detail-meta"));
    metaText->setProperty("appText", QStringLiteral("bodySmall"));
    flow->addWidget(metaText);
    column->addWidget(metaLine);

    if (!isOwnWork()) {
        auto* follow = new QPushButton(authorFollowed_ ? detailTexts().communityAuthorUnfollow()
                                                       : detailTexts().communityAuthorFollow());
        follow->setObjectName(QStringLiteral("online-work-detail-follow"));
        follow->setProperty("appButton", QStringLiteral("outlined"));
        follow->setCursor(Qt::PointingHandCursor);
        // Disabled while a write runs, and also when the work has no owner id to follow.
        follow->setEnabled(!followBusy_ && !ownerId.isEmpty());
        connect(follow, &QPushButton::clicked, this, &OnlineWorkDetailPage::toggleFollow);
        column->addWidget(follow, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    return header;
}

QWidget* OnlineWorkDetailPage::buildStatsRow() {
    const OnlineStoreReadSurfaceWork& work = surface_->work;
    auto* stats = new QWidget;
    stats->setObjectName(QStringLiteral("online-work-detail-stats"));
    auto* flow = new controls::FlowLayout(8, stats);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* views = new controls::AppPillLabel(detailTexts().communityWorkViewCount(int(viewCount_)));
    views->setObjectName(QStringLiteral("online-work-detail-views"));
    flow->addWidget(views);
    auto* favorites =
        new controls::AppPillLabel(detailTexts().communityWorkFavoriteCount(int(favoriteCount_)));
    favorites->setObjectName(QStringLiteral("online-work-detail-favorites"));
    flow->addWidget(favorites);
    const QString communityName = detailTrimmed(work.communityName);
    // The chip needs a name to show. With a name but no community id it appears disabled, since
    // there is nothing to open.
    if (!communityName.isEmpty()) {
        const QString communityId = detailTrimmed(work.communityId);
        auto* academy = new controls::AppChip(controls::AppChipKind::Action, communityName);
        academy->setObjectName(QStringLiteral("online-work-detail-academy"));
        academy->setEnabled(!communityId.isEmpty());
        connect(academy, &QAbstractButton::clicked, this, [this, id = work.communityId.value_or(QString())] {
            if (services_.push)
                services_.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), id}}, {});
        });
        flow->addWidget(academy);
    }
    return stats;
}

QWidget* OnlineWorkDetailPage::buildSummary(const QString& summary) {
    summaryText_ = detailLabel(summary, QStringLiteral("online-work-detail-summary"));
    summaryText_->setWordWrap(true);
    // The filter reports changes of the label's width, which can come from the layout without a
    // resize of the page itself. eventFilter then measures the summary again.
    summaryText_->installEventFilter(this);
    summaryToggle_ = detailTextButton(QString(), QStringLiteral("online-work-detail-summary-toggle"));
    connect(summaryToggle_, &QPushButton::clicked, this, &OnlineWorkDetailPage::toggleSummary);
    auto* card = new panels::SharedFeatureSectionCard(detailTexts().workDetailIntroTitle(), nullptr,
                                                      {summaryText_, detailTrailingRow(summaryToggle_)});
    card->setObjectName(QStringLiteral("online-work-detail-intro"));
    return card;
}

void OnlineWorkDetailPage::measureSummary() {
    if (summaryText_ == nullptr || !surface_) return;
    const QString summary = text::trimmed(surface_->work.summary);
    // The label's own width is used once the layout has given it one. Before that the width is
    // guessed from the page: a page 500 wide gives 428, and one 250 wide gives 178, raised to 200.
    const int lineWidth = summaryText_->width() > 1 ? summaryText_->width() : std::max(200, width() - 72);
    const QFont font = summaryText_->font();
    const bool overflows = detailMeasuredLines(summary, font, lineWidth) > kSummaryLines;
    // Hides the whole row and not just the button, so a short summary leaves no empty line below
    // it.
    summaryToggle_->parentWidget()->setVisible(overflows);
    summaryToggle_->setText(summaryExpanded_ ? detailTexts().workDetailChaptersCollapse()
                                             : detailTexts().workDetailChaptersExpandAll());
    // The full text is shown when it fits or when the user has expanded it. The summary is read
    // from the surface each time because the label may hold the shortened form.
    if (summaryExpanded_ || !overflows) {
        summaryText_->setText(summary);
        return;
    }
    // The first three lines, the last one cut with an ellipsis.
    QTextLayout layout(summary, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString shown;
    for (int line = 0; line < kSummaryLines; ++line) {
        QTextLine next = layout.createLine();
        if (!next.isValid()) break;
        next.setLineWidth(lineWidth);
        QString part = summary.mid(next.textStart(), next.textLength());
        if (line == kSummaryLines - 1) {
            // The last line is given all the text that remains and not only its own part, because
            // elidedText adds the ellipsis only to text wider than the line. simplified turns line
            // breaks in that rest into spaces, so it stays a single line.
            part = QFontMetrics(font).elidedText(summary.mid(next.textStart()).simplified(), Qt::ElideRight,
                                                 lineWidth);
        }
        shown += part;
    }
    layout.endLayout();
    summaryText_->setText(shown);
}

QWidget* OnlineWorkDetailPage::buildChapters() {
    std::vector<OnlineWorkChapterRow> rows;
    rows.reserve(surface_->revision.units.size());
    for (const OnlineStoreReadSurfaceUnit& unit : surface_->revision.units) {
        rows.push_back({detailChapterId(*surface_, unit, storeItemId_), unit.title});
    }
    // The model belongs to the page and outlives each list view. It is filled again here, while
    // the view made below is new for each content.
    chapters_->setChapters(std::move(rows));
    chapters_->setExpanded(chaptersExpanded_);
    chapterList_ = new QListView;
    chapterList_->setObjectName(QStringLiteral("online-work-detail-chapters"));
    chapterList_->setModel(chapters_);
    chapterList_->setUniformItemSizes(true);
    chapterList_->setFrameShape(QFrame::NoFrame);
    chapterList_->setTextElideMode(Qt::ElideRight);
    chapterList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list never scrolls by itself. refreshChapters makes it tall enough for its rows, and the
    // page's scroll area moves it together with the rest.
    chapterList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chapterList_->setSelectionMode(QAbstractItemView::NoSelection);
    chapterList_->setCursor(Qt::PointingHandCursor);
    chapterList_->setStyleSheet(QString());
    chapterList_->setAutoFillBackground(false);
    chapterList_->viewport()->setAutoFillBackground(false);
    connect(chapterList_, &QListView::clicked, this, [this](const QModelIndex& index) {
        openReader(index.data(OnlineWorkChapterModel::ChapterIdRole).toString());
    });
    chaptersToggle_ = detailTextButton(QString(), QStringLiteral("online-work-detail-chapters-toggle"));
    connect(chaptersToggle_, &QPushButton::clicked, this, &OnlineWorkDetailPage::toggleChapters);
    QWidget* toggleRow = detailTrailingRow(chaptersToggle_);
    auto* card =
        new panels::SharedFeatureSectionCard(detailTexts().workDetailChaptersTitle() + QStringLiteral(" (") +
                                                 QString::number(surface_->revision.units.size()) + u')',
                                             nullptr, {chapterList_, toggleRow});
    card->setObjectName(QStringLiteral("online-work-detail-chapter-card"));
    // Has to come after the card is put together: it needs the list view, and it hides the toggle
    // through the row that is now its parent.
    refreshChapters();
    return card;
}

void OnlineWorkDetailPage::refreshChapters() {
    chapters_->setExpanded(chaptersExpanded_);
    // There is no list view until the content has been built for the first time.
    if (chapterList_ == nullptr) return;
    // The height follows the rows listed now, so it must be set after the model has changed. Ten
    // listed rows give 10 * 36 + 2 = 362 pixels.
    chapterList_->setFixedHeight(chapters_->rowCount() * kDetailChapterRowHeight + 2);
    chapterList_->setGridSize(QSize(0, kDetailChapterRowHeight));
    // Compares the count of all chapters, not of those listed, so the button stays visible after
    // expanding and can collapse the list again. At exactly kCollapsedChapters all are listed
    // anyway and it is hidden.
    chaptersToggle_->parentWidget()->setVisible(chapters_->chapterCount() > kCollapsedChapters);
    chaptersToggle_->setText(chaptersExpanded_ ? detailTexts().workDetailChaptersCollapse()
                                               : detailTexts().workDetailChaptersExpandAll());
}

QWidget* OnlineWorkDetailPage::buildCommentsEntry() {
    // buildContent tests for the null pointer and leaves the card out.
    if (!services_.openComments) return nullptr;
    const qint64 count = surface_->commentCount;
    // A count of 5 adds " (5)" to the title; zero or less shows the title alone.
    const QString title = count < 1 ? detailTexts().workDetailCommentsTitle()
                                    : detailTexts().workDetailCommentsTitle() + QStringLiteral(" (") +
                                          QString::number(count) + u')';
    auto* icon = new QLabel;
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::forum).pixmap(20, 20));
    auto* chevron = new QLabel;
    chevron->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::chevronRight).pixmap(20, 20));
    panels::SharedFeatureActionTileParams params;
    params.leading = icon;
    params.title = detailTexts().workDetailOpenComments();
    params.trailing = chevron;
    params.onTap = [this] { openComments(); };
    auto* tile = new panels::SharedFeatureActionTile(std::move(params));
    tile->setObjectName(QStringLiteral("online-work-detail-open-comments"));
    auto* card = new panels::SharedFeatureSectionCard(title, nullptr, {tile});
    card->setObjectName(QStringLiteral("online-work-detail-comments"));
    return card;
}

QWidget* OnlineWorkDetailPage::buildBottomBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("online-work-detail-bottom-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    row->setSpacing(8);
    // The favourite button gets no icon here and the read button below no text. Both depend on the
    // loaded work, and refreshBottomBar sets them at each refresh.
    favoriteButton_ = new QToolButton;
    favoriteButton_->setObjectName(QStringLiteral("online-work-detail-favorite"));
    favoriteButton_->setIconSize(QSize(24, 24));
    favoriteButton_->setAutoRaise(true);
    connect(favoriteButton_, &QToolButton::clicked, this, &OnlineWorkDetailPage::toggleFavorite);
    row->addWidget(favoriteButton_);
    auto* shareButton = new QToolButton;
    shareButton->setObjectName(QStringLiteral("online-work-detail-share"));
    shareButton->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::share));
    shareButton->setIconSize(QSize(24, 24));
    shareButton->setAutoRaise(true);
    shareButton->setToolTip(detailTexts().libraryMenu());
    connect(shareButton, &QToolButton::clicked, this, &OnlineWorkDetailPage::share);
    row->addWidget(shareButton);
    readButton_ = new QPushButton;
    readButton_->setObjectName(QStringLiteral("online-work-detail-read"));
    readButton_->setProperty("appButton", QStringLiteral("filled"));
    readButton_->setCursor(Qt::PointingHandCursor);
    connect(readButton_, &QPushButton::clicked, this,
            [this] { openReader(lastRead_ ? lastRead_->chapterId : QString()); });
    row->addWidget(readButton_, 1);
    return bar;
}

void OnlineWorkDetailPage::refreshBottomBar() {
    // The bar is hidden until a load has succeeded. After that surface_ stays set, so the bar
    // remains through reloads and failed reloads.
    bottomBar_->setVisible(surface_.has_value());
    if (!surface_) return;
    favoriteButton_->setIcon(appearance::AppIcon::icon(favorited_ ? appearance::AppIconRole::favorite
                                                                  : appearance::AppIconRole::favoriteBorder));
    favoriteButton_->setToolTip(detailTexts().communityWorkFavoriteCount(int(favoriteCount_)));
    favoriteButton_->setEnabled(!favoriteBusy_);
    // The button's text and the chapter it opens both come from lastRead_, so they name the same
    // place.
    readButton_->setText(lastRead_ ? detailTexts().workDetailContinueReading(lastRead_->number)
                                   : detailTexts().workDetailStartReading());
    // A revision without units has nothing to read, so the button is shown but cannot be pressed.
    readButton_->setEnabled(!surface_->revision.units.empty());
}

}  // namespace quillory::online_store

#include "moc_online_work_detail_page.cpp"
