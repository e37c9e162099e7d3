/*
 * Builds its widgets once in the constructor and then starts a single load. From there redraw
 * derives what is shown from the loading flag, the error, the loaded works, the filter and the
 * grid flag, so a change sets one of these and calls redraw. Filtering and switching the view work
 * on the works already held and ask the repository for nothing. Tile sizes depend on the view's
 * width, so they are also worked out again when the view is resized.
 */
#include "features/online_store/presentation/community_works_page.h"

#include "core/uncaught_failure.h"
#include "features/community/presentation/community_page_parts.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/domain/community_work_rules.h"
#include "features/online_store/presentation/community_work_filter_chip.h"
#include "features/online_store/presentation/community_works_delegate.h"
#include "features/online_store/presentation/community_works_model.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shell/shell_chrome_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::online_store {

CommunityWorksPage::CommunityWorksPage(CommunityWorksPageServices services, QString communityId,
                                       bool startInGrid, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      communityId_(std::move(communityId)),
      grid_(startInGrid) {
    setObjectName(QStringLiteral("community-works-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new community::CommunityAppBar(texts.communityWorksPageTitle(), services_.navigator, this);
    bar->setObjectName(QStringLiteral("community-works-bar"));
    viewMode_ = new QToolButton;
    viewMode_->setObjectName(QStringLiteral("community-works-view-mode"));
    viewMode_->setAutoRaise(true);
    viewMode_->setIconSize(QSize(20, 20));
    connect(viewMode_, &QToolButton::clicked, this, [this] {
        grid_ = !grid_;
        redraw();
    });
    bar->addAction(viewMode_);
    column->addWidget(bar);

    body_ = new QStackedWidget;
    auto* busy = new QWidget;
    busy->setObjectName(QStringLiteral("community-works-loading"));
    (new QVBoxLayout(busy))->addWidget(new controls::AppBusyIndicator(36), 0, Qt::AlignCenter);
    // redraw picks the busy page by index 0 and the loaded body by index 2, so the order in which
    // the three pages are added must stay.
    body_->addWidget(busy);
    failed_ = new OnlineStoreStatePanel(QString(), QString());
    failed_->setObjectName(QStringLiteral("community-works-error"));
    body_->addWidget(failed_);

    auto* loadedBody = new QWidget;
    loadedBody->setObjectName(QStringLiteral("community-works-body"));
    auto* loadedColumn = new QVBoxLayout(loadedBody);
    loadedColumn->setContentsMargins(0, 8, 0, 0);
    loadedColumn->setSpacing(0);
    auto* chipScroll = new QScrollArea;
    chipScroll->setObjectName(QStringLiteral("community-works-filters"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* chipRow = new QWidget;
    auto* chipLine = new QHBoxLayout(chipRow);
    chipLine->setContentsMargins(16, 0, 16, 4);
    chipLine->setSpacing(8);
    const QString labels[] = {texts.communityWorksAll(), texts.communityWorksOngoing(),
                              texts.communityWorksCompleted(), texts.communityWorksFeatured()};
    // The number is at once the label's index, the filter value and the chip's place in chips_.
    // Reordering the labels alone would make a chip select another filter than it names.
    for (int value = 0; value < 4; ++value) {
        controls::AppChip* chip =
            communityWorkFilterChip(labels[value], value == filter_, [this, value] { setFilter(value); });
        chip->setObjectName(QStringLiteral("community-works-filter-%1").arg(value));
        chipLine->addWidget(chip);
        chips_.append(chip);
    }
    chipLine->addStretch(1);
    chipScroll->setWidget(chipRow);
    // Measured once the chips are in the row; before that the size hint would leave them out.
    chipScroll->setFixedHeight(chipRow->sizeHint().height() + 4);
    loadedColumn->addWidget(chipScroll);

    // Index 0 is the empty message and index 1 the view, as redraw expects.
    content_ = new QStackedWidget;
    empty_ = community::communityMuted(community::communityTextLabel(
        texts.communityWorksEmpty(), "bodyMedium", QStringLiteral("community-works-empty")));
    empty_->setAlignment(Qt::AlignCenter);
    content_->addWidget(empty_);
    auto* viewFrame = new QWidget;
    auto* viewColumn = new QVBoxLayout(viewFrame);
    // Rounded up so that a part of a pixel still counts: an overlap of 33.2 becomes 34 and the
    // bottom margin 50.
    const int overlap = int(std::ceil(app::ShellChromeScope::bottomOverlapOf(this)));
    viewColumn->setContentsMargins(16, 6, 16, 16 + overlap);
    model_ = new CommunityWorksModel(this);
    delegate_ = new CommunityWorksDelegate(services_.imageLoader, this);
    view_ = new QListView;
    view_->setObjectName(QStringLiteral("community-works-view"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // Lets the view take one size hint for the whole list. This holds because the delegate's size
    // depends on the mode and the width, not on the work.
    view_->setUniformItemSizes(true);
    view_->setMouseTracking(true);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->viewport()->setAutoFillBackground(false);
    view_->setAutoFillBackground(false);
    view_->installEventFilter(this);
    // The items are drawn on the viewport, so that is the widget to update. QWidget::update has
    // overloads, hence the explicit choice of the one without arguments.
    connect(delegate_, &CommunityWorksDelegate::coverArrived, view_->viewport(),
            qOverload<>(&QWidget::update));
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const OnlineStoreWorkItem* work = model_->workAt(index.row())) openWork(*work);
    });
    viewColumn->addWidget(view_);
    content_->addWidget(viewFrame);
    loadedColumn->addWidget(content_, 1);
    footer_ = community::communityMuted(
        community::communityTextLabel({}, "bodySmall", QStringLiteral("community-works-footer")));
    footer_->setAlignment(Qt::AlignCenter);
    footer_->setContentsMargins(16, 4, 16, 12);
    loadedColumn->addWidget(footer_);
    body_->addWidget(loadedBody);
    column->addWidget(body_, 1);

    redraw();
    // Must stay last: a QCoro task starts running at once, and load calls redraw before its first
    // wait, which touches the widgets built above.
    spawnReported(load(), QStringLiteral("community-works-load"));
}

CommunityWorksPage::~CommunityWorksPage() = default;

QString CommunityWorksPage::shownState() const {
    // Loading is asked first, in the same order as in redraw.
    if (loading_) return QStringLiteral("loading");
    return error_ ? QStringLiteral("error") : QStringLiteral("loaded");
}

QList<OnlineStoreWorkItem> CommunityWorksPage::visible() const {
    return visibleCommunityWorks(works_, filter_);
}

// Redraws even when the filter stays the same. A click on the current chip has just unchecked it,
// and redraw checks it again.
void CommunityWorksPage::setFilter(int filter) {
    filter_ = filter;
    redraw();
}

QString CommunityWorksPage::footerText() const {
    // With 60 works loaded and 12 passing the filter, total is 60 and shown is 12.
    return l10n::textOf(QStringLiteral("communityWorksFooter"),
                        {{QStringLiteral("total"), QString::number(works_.size())},
                         {QStringLiteral("shown"), QString::number(visible().size())}});
}

void CommunityWorksPage::openWork(const OnlineStoreWorkItem& work) {
    // Without a push callback a click on a work does nothing.
    if (services_.push)
        services_.push(QStringLiteral("online-work-detail"),
                       {{QStringLiteral("storeItemId"), storeIdentity(work)}});
}

QCoro::Task<void> CommunityWorksPage::load() {
    // The page can be destroyed while the request runs. After the wait no member may be touched
    // until this pointer has been checked.
    const QPointer<CommunityWorksPage> self(this);
    loading_ = true;
    error_.reset();
    redraw();
    // A local owner keeps the repository alive through the wait, even if the page and its services
    // are gone by then.
    const std::shared_ptr<OnlineStoreRepository> repository = services_.repository;
    std::optional<OnlineStoreWorkPage> page;
    std::exception_ptr failure;
    try {
        QCoro::Task<OnlineStoreWorkPage> reading = repository->listCommunityWorks(communityId_, kTake);
        page = co_await reading;
    } catch (...) {
        // The failure is only kept here, since turning it into error_ needs the page and so has to
        // follow the check below. Catching everything sends unknown exceptions to the error panel
        // too.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (page) {
        // Never more than the take, whatever the server sends.
        works_ = page->items.mid(0, kTake);
    } else {
        error_ = social::SocialErrorPresenter::present(failure);
    }
    // Cleared before redraw, which would otherwise return at the busy page.
    loading_ = false;
    redraw();
    // Emitted after redraw, so a listener finds the widgets already showing the result.
    Q_EMIT loaded();
}

void CommunityWorksPage::redraw() {
    // The icon shows the layout a click leads to, not the current one. It is set before the early
    // returns, so it is also right while loading or after a failure.
    viewMode_->setIcon(appearance::AppIcon::icon(grid_ ? appearance::AppIconRole::listView
                                                       : appearance::AppIconRole::gridView));
    if (loading_) {
        body_->setCurrentIndex(0);
        return;
    }
    if (error_) {
        // Retry runs the same load again, which clears the error and brings back the busy page.
        failed_->presentFailure(*error_, [this] { spawnReported(load(), QStringLiteral("community-works-load")); });
        body_->setCurrentWidget(failed_);
        return;
    }
    body_->setCurrentIndex(2);
    for (int value = 0; value < chips_.size(); ++value) chips_[value]->setChecked(value == filter_);
    const QList<OnlineStoreWorkItem> shown = visible();
    content_->setCurrentIndex(shown.isEmpty() ? 0 : 1);
    delegate_->setGrid(grid_);
    view_->setViewMode(grid_ ? QListView::IconMode : QListView::ListMode);
    // setViewMode leaves properties alone that were once set by hand, so flow and wrapping are set
    // for both modes; otherwise the grid's values would stay in the list.
    view_->setFlow(grid_ ? QListView::LeftToRight : QListView::TopToBottom);
    view_->setWrapping(grid_);
    view_->setResizeMode(QListView::Adjust);
    // Icon mode would by default let the user drag items about.
    view_->setMovement(QListView::Static);
    model_->setWorks(shown);
    layoutView();
    footer_->setText(footerText());
}

void CommunityWorksPage::layoutView() {
    if (!grid_) {
        // An empty grid size turns the grid off, and rows take the delegate's size hint again.
        view_->setGridSize(QSize());
        view_->setSpacing(0);
        return;
    }
    // Three tiles and two gaps fill the width, a scroll bar's room kept so
    // that its arrival never wraps a row; the gap below each row is the same.
    const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
    // A 400 wide view with a 16 wide bar leaves 383, so a cell is 127 and a tile 117 × 224 in a
    // 127 × 234 cell; three cells take 381. The lower bound of 120 keeps sizes positive while the
    // view has hardly any width.
    const int width = std::max(kGridColumns * 40, view_->contentsRect().width() - bar - 1);
    const int cell = width / kGridColumns;
    delegate_->setTileSize(QSize(cell - kGridSpacing, kTileHeight));
    // The gap is already part of the cell, so added spacing would count it twice.
    view_->setSpacing(0);
    view_->setGridSize(QSize(cell, kTileHeight + kGridSpacing));
}

bool CommunityWorksPage::eventFilter(QObject* watched, QEvent* event) {
    // While loading or after a failure the layout can wait, because redraw runs it when the works
    // are shown. The event then goes on to the view as usual.
    if (watched == view_ && event->type() == QEvent::Resize && !loading_ && !error_) layoutView();
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillory::online_store

#include "moc_community_works_page.cpp"
