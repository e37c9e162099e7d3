/*
 * Shows a sheet in which the user picks one avatar picture from categories listed by a repository,
 * and hands its address back to the awaiting caller. The view loads the categories first, chooses
 * a tab, then loads that category's avatars page by page into a list model. A delegate paints the
 * cells and starts each picture's download the first time its cell is painted. The view's flags
 * are the shared state: the coroutines change them and then call refresh, which derives the
 * visible widgets from them. Coroutines of the view hold a shared alive flag, because the view may
 * be gone when an answer arrives.
 */
#include "features/story_bible/presentation/story_character_avatar_picker_sheet.h"

#include "features/story_bible/data/character_avatar_repository.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/images/image_loader.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"

#include <QCoroNetworkReply>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QSvgRenderer>
#include <QTabBar>
#include <QVBoxLayout>

namespace quillory::story_bible {

namespace {

// Divides the grid's width in fitCells, which gives the side of the square cells.
constexpr int kPickerColumns = 4;
constexpr double kPickerMaxWidth = 760;

// The values double as page indexes of the stacked widget, so their order must match the order in
// which the constructor adds the pages.
enum class PickerState { loading, empty, content };

// Starts a task whose failures end inside it.
template <class Work>
void startPickerTask(Work work) {
    [[maybe_unused]] QCoro::Task<void> running = work();
}

// The parameters are taken by value so that they live in the coroutine's frame across the await.
// The renderer is shared with the delegate's table, so loading it here makes the picture available
// to the next paint. The view is held weakly, since it may be destroyed during the download.
QCoro::Task<void> fetchSvgInto(QNetworkAccessManager* network, QString url,
                               std::shared_ptr<QSvgRenderer> renderer, QPointer<QWidget> view) {
    const std::unique_ptr<QNetworkReply> reply(network->get(QNetworkRequest(QUrl(url))));
    co_await reply.get();
    // A failed download leaves the renderer without a document; it stays invalid and paint keeps
    // drawing the outline.
    if (reply->error() != QNetworkReply::NoError) co_return;
    // Reads at most the loader's limit, so a huge answer is cut off here rather than parsed whole.
    const QByteArray bytes = reply->read(images::ImageLoader::kMaxDownloadBytes);
    renderer->load(bytes);
    if (view) view->update();
}

// The placeholder of a picture not loaded yet, about half the cell high.
void paintPersonOutline(QPainter& painter, const QRectF& cell, const QColor& colour) {
    // A cell 112 wide gives an icon side of 78. The lower bound of 1 keeps the side positive in a
    // tiny cell.
    const int side = std::max(1, qRound(cell.width() * 0.7));
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF centre = cell.center();
    painter.drawPixmap(QPointF(centre.x() - side / 2.0, centre.y() - side / 2.0),
                       appearance::AppIcon::pixmap(appearance::AppIconRole::person, side, colour, ratio));
}

}  // namespace

// ---- model ----

int OnlineAvatarGridModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which would be one of its rows, has no children.
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant OnlineAvatarGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= items_.size()) return {};
    // The tooltip of a cell is the same address that paint and the click handler read through
    // UrlRole.
    if (role == UrlRole || role == Qt::ToolTipRole) return items_.at(index.row()).pictureUrl;
    return {};
}

void OnlineAvatarGridModel::clear() {
    // With no rows the last index below would be -1, which is not a valid range to announce.
    if (items_.isEmpty()) return;
    beginRemoveRows({}, 0, int(items_.size()) - 1);
    items_.clear();
    endRemoveRows();
}

void OnlineAvatarGridModel::append(const QList<user::OnlineAvatarItem>& items) {
    if (items.isEmpty()) return;
    // The last row is inclusive: 50 items added to 50 existing ones are announced as rows 50 to
    // 99.
    beginInsertRows({}, int(items_.size()), int(items_.size() + items.size()) - 1);
    items_.append(items);
    endInsertRows();
}

// ---- delegate ----

OnlineAvatarCellDelegate::OnlineAvatarCellDelegate(std::shared_ptr<images::ImageLoader> loader,
                                                   std::optional<QString> currentUri, QWidget* view)
    : QStyledItemDelegate(view),
      loader_(std::move(loader)),
      currentUri_(std::move(currentUri)),
      view_(view),
      network_(std::make_unique<QNetworkAccessManager>()) {
    if (loader_) {
        // The whole viewport is repainted, as the handler does not work out which cell the picture
        // belongs to. With the delegate as context the connection ends when the delegate is
        // destroyed.
        connect(loader_.get(), &images::ImageLoader::imageLoaded, this, [this] { view_->update(); });
    }
}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the complete type to delete it.
OnlineAvatarCellDelegate::~OnlineAvatarCellDelegate() = default;

// The path test accepts an address with a query, such as "a.svg?v=2". The test on the full text
// accepts one whose query ends in the suffix, such as "get?name=a.svg".
bool OnlineAvatarCellDelegate::isSvgAddress(const QString& url) {
    return QUrl(url).path().endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive) ||
           url.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
}

bool OnlineAvatarCellDelegate::hasPicture(const QString& url) const {
    if (isSvgAddress(url)) {
        const auto found = svgs_.constFind(url);
        // An entry exists from the moment of the request, so its presence alone does not mean that
        // the picture has arrived.
        return found != svgs_.constEnd() && (*found)->isValid();
    }
    return loader_ && loader_->cached(url).has_value();
}

// Square, with the side that fitCells last set; the view sets it together with the grid size.
QSize OnlineAvatarCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return QSize(cellSide_, cellSide_);
}

// Called from paint, hence const with mutable tables. Each address is requested once in the
// delegate's life: it is recorded before the download starts, so repaints meanwhile don't start
// another, and a failed one is not tried again.
void OnlineAvatarCellDelegate::requestPicture(const QString& url) const {
    if (requested_.contains(url)) return;
    requested_.insert(url);
    if (isSvgAddress(url)) {
        auto renderer = std::make_shared<QSvgRenderer>();
        // The still empty renderer is stored first, and the download fills this same object later.
        // Until then isValid is false and paint draws the outline.
        svgs_.insert(url, renderer);
        [[maybe_unused]] QCoro::Task<void> fetching = fetchSvgInto(network_.get(), url, renderer, QPointer<QWidget>(view_));
        return;
    }
    if (!loader_) return;
    std::shared_ptr<images::ImageLoader> loader = loader_;
    // The loaded image is discarded here, because paint takes its picture from the loader's cache.
    // Catching everything inside the task matters, as nobody awaits it.
    startPickerTask([loader, url]() -> QCoro::Task<void> {
        try {
            QCoro::Task<QImage> loading = loader->load(url);
            co_await loading;
        } catch (...) {
            // The outline stays.
        }
    });
}

// Paints in layers: a rounded background, then the picture or outline clipped to the same shape,
// then the ring. Asking for the picture here means that only cells which are actually painted
// cause downloads.
void OnlineAvatarCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const QString url = index.data(OnlineAvatarGridModel::UrlRole).toString();
    // The inset of 4 on each side leaves a gap of 8 between neighbouring pictures and gives the
    // ring room outside the edge.
    const QRectF cell = QRectF(option.rect).adjusted(4, 4, -4, -4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(cell, 12, 12);
    painter->fillPath(clip, option.palette.color(QPalette::AlternateBase));
    painter->setClipPath(clip);
    requestPicture(url);
    bool drawn = false;
    if (isSvgAddress(url)) {
        const auto found = svgs_.constFind(url);
        if (found != svgs_.constEnd() && (*found)->isValid()) {
            // Rendered at the cell's device size so it stays sharp.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            // A cell 112 wide on a screen with ratio 1.5 gets an image 168 pixels wide.
            QImage picture((cell.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it must be cleared before the SVG is drawn
            // over it.
            picture.fill(Qt::transparent);
            QPainter svgPainter(&picture);
            (*found)->render(&svgPainter);
            svgPainter.end();
            picture.setDevicePixelRatio(ratio);
            painter->drawImage(cell, picture);
            drawn = true;
        }
    } else if (loader_) {
        if (const std::optional<QImage> picture = loader_->cached(url)) {
            // Covering the cell: the middle of the picture at the cell's shape.
            const QSizeF size = picture->size();
            // The larger of the two ratios makes the picture fill the cell in both directions. For
            // a 400 by 200 picture in a 112 by 112 cell the ratios are 0.28 and 0.56. Dividing the
            // cell by 0.56 gives a 200 by 200 source, which starts at (100, 0) and so cuts 100
            // pixels off the left and right.
            const double scale = std::max(cell.width() / size.width(), cell.height() / size.height());
            const QSizeF shown(cell.width() / scale, cell.height() / scale);
            const QRectF source(QPointF((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown);
            painter->drawImage(cell, *picture, source);
            drawn = true;
        }
    }
    if (!drawn) paintPersonOutline(*painter, cell, option.palette.color(QPalette::PlaceholderText));
    // The ring's pen is centred on the cell's edge; with the clip still set, its outer half would
    // be cut off.
    painter->setClipping(false);
    // The current avatar is recognised by an exact match of the address. Its thicker ring also
    // replaces the hover ring.
    const bool current = currentUri_ && *currentUri_ == url;
    if (current || (option.state & QStyle::State_MouseOver)) {
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), current ? 3 : 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(cell, 12, 12);
    }
    painter->restore();
}

// ---- view ----

StoryCharacterAvatarPickerView::StoryCharacterAvatarPickerView(std::shared_ptr<CharacterAvatarRepository> repository,
                                                               std::shared_ptr<images::ImageLoader> loader,
                                                               std::optional<QString> currentUri,
                                                               std::optional<QString> gender, QWidget* parent)
    : QWidget(parent), repository_(std::move(repository)) {
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Pages are added in the order loading, empty, content, which refresh relies on when it
    // selects them by number.
    states_ = new QStackedWidget(this);
    column->addWidget(states_);

    auto* loading = new QWidget(states_);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new controls::AppBusyIndicator(32, loading), 0, Qt::AlignCenter);
    states_->addWidget(loading);

    empty_ = new QLabel(strings.noOnlineAvatars(), states_);
    empty_->setObjectName(QStringLiteral("avatarPickerEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setProperty("appText", QStringLiteral("bodyMedium"));
    states_->addWidget(empty_);

    auto* content = new QWidget(states_);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabBar(content);
    tabs_->setObjectName(QStringLiteral("avatarCategoryTabs"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    contentLayout->addWidget(tabs_);

    model_ = new OnlineAvatarGridModel(this);
    grid_ = new QListView(content);
    grid_->setObjectName(QStringLiteral("avatarGrid"));
    grid_->setViewMode(QListView::IconMode);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setMouseTracking(true);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setModel(model_);
    // The viewport is passed as the widget to repaint, since the cells are drawn on it and not on
    // the list view itself.
    delegate_ = new OnlineAvatarCellDelegate(std::move(loader), std::move(currentUri), grid_->viewport());
    grid_->setItemDelegate(delegate_);
    // The viewport's resizes reach eventFilter, which refits the cells to the new width.
    grid_->viewport()->installEventFilter(this);
    contentLayout->addWidget(grid_, 1);

    pageMessage_ = new QLabel(content);
    pageMessage_->setObjectName(QStringLiteral("avatarPageMessage"));
    pageMessage_->setAlignment(Qt::AlignCenter);
    pageMessage_->setProperty("appText", QStringLiteral("bodyMedium"));
    contentLayout->addWidget(pageMessage_, 1);
    pageBusy_ = new controls::AppBusyIndicator(24, content);
    contentLayout->addWidget(pageBusy_, 0, Qt::AlignHCenter);
    loadMore_ = new QPushButton(strings.loadMore(), content);
    loadMore_->setObjectName(QStringLiteral("avatarLoadMore"));
    loadMore_->setProperty("appButton", QStringLiteral("outlined"));
    contentLayout->addWidget(loadMore_, 0, Qt::AlignHCenter);
    states_->addWidget(content);

    connect(grid_, &QListView::clicked, this, [this](const QModelIndex& index) {
        Q_EMIT chosen(index.data(OnlineAvatarGridModel::UrlRole).toString());
    });
    connect(tabs_, &QTabBar::currentChanged, this, &StoryCharacterAvatarPickerView::selectTab);
    connect(loadMore_, &QPushButton::clicked, this, [this] {
        startPickerTask([this] { return loadPage(false); });
    });
    // The loading flag starts out true, so this shows the busy page before the first request is
    // made.
    refresh();
    startPickerTask([this, gender] { return loadCategories(gender); });
}

// Coroutines still waiting hold their own reference to this flag. They read it after resuming and
// return before touching any member of the destroyed view.
StoryCharacterAvatarPickerView::~StoryCharacterAvatarPickerView() {
    *alive_ = false;
}

bool StoryCharacterAvatarPickerView::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed; the event goes on to the viewport as usual.
    if (watched == grid_->viewport() && event->type() == QEvent::Resize) fitCells();
    return QWidget::eventFilter(watched, event);
}

// Four cells fill a row of the grid's width. The list lays its cells out in
// the room it has without a scroll bar, less the bar's extent whether or not
// the bar shows, and wraps a cell that reaches the last pixel of that width.
// Sized from the viewport instead, a row held three cells, and the bar, shown
// and hidden as the rows changed, changed the side again and again.
void StoryCharacterAvatarPickerView::fitCells() {
    const int extent = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_->verticalScrollBar());
    // With 760 of room and a bar of 16 the width is 743 and the side 185. Four cells then take 740
    // and stay clear of the last pixel.
    const int width = grid_->maximumViewportSize().width() - extent - 1;
    // Below 48 the cells stop shrinking, so a very narrow grid holds fewer than four in a row.
    const int side = std::max(48, width / kPickerColumns);
    // Setting the grid size lays the list out again, which can resize the viewport and lead back
    // here. An unchanged side ends that cycle.
    if (grid_->gridSize() == QSize(side, side)) return;
    delegate_->setCellSide(side);
    grid_->setGridSize(QSize(side, side));
}

// Changes no state of its own, so it can be called after any change of the flags, rows or total.
void StoryCharacterAvatarPickerView::refresh() {
    if (categoriesLoading_) {
        states_->setCurrentIndex(int(PickerState::loading));
        return;
    }
    if (categoriesFailed_ || categories_.isEmpty()) {
        states_->setCurrentIndex(int(PickerState::empty));
        return;
    }
    states_->setCurrentIndex(int(PickerState::content));
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    // While a page loads the grid stays visible even without rows, so the message for an empty or
    // failed category does not flash up first.
    const bool showsGrid = model_->size() > 0 || pageLoading_;
    grid_->setVisible(showsGrid);
    pageMessage_->setVisible(!showsGrid);
    pageMessage_->setText(pageFailed_ ? strings.avatarFetchFailed() : strings.noOnlineAvatars());
    pageBusy_->setVisible(pageLoading_);
    // With 50 of 120 avatars loaded the button shows; it goes once the rows reach the total. After
    // a failed later page it comes back, and pressing it asks for the same offset again.
    loadMore_->setVisible(!pageLoading_ && model_->size() < total_);
}

// Fills the tabs once, then loads the first page of the chosen category within the same task.
// Settled is emitted here only when there are no tabs to show; otherwise loadPage emits it.
QCoro::Task<void> StoryCharacterAvatarPickerView::loadCategories(std::optional<QString> gender) {
    const std::shared_ptr<bool> alive = alive_;
    QList<user::OnlineAvatarCategory> categories;
    bool failed = false;
    try {
        QCoro::Task<QList<user::OnlineAvatarCategory>> listing = repository_->listAvatarCategories();
        categories = co_await listing;
    } catch (...) {
        failed = true;
    }
    // Must come before any member is touched, as the view may have been destroyed during the
    // await.
    if (!*alive) co_return;
    categoriesLoading_ = false;
    categoriesFailed_ = failed;
    categories_ = categories;
    if (failed || categories_.isEmpty()) {
        refresh();
        Q_EMIT settled();
        co_return;
    }
    const std::optional<qint64> preferred =
        user::avatarCategoryIdForTitleEn(categories_, user::characterAvatarCategoryTitleEn(gender));
    // The first tab is the fallback when no category matches the title derived from gender.
    int selected = 0;
    for (int i = 0; i < categories_.size(); ++i) {
        if (preferred && categories_[i].id == *preferred) selected = i;
    }
    {
        // Adding the first tab and setting the index both change the current tab. Unblocked, that
        // would run selectTab and start a load in addition to the one below.
        const QSignalBlocker quiet(tabs_);
        for (const user::OnlineAvatarCategory& category : categories_) tabs_->addTab(category.title);
        tabs_->setCurrentIndex(selected);
        tabs_->setMinimumHeight(tabs_->sizeHint().height());
    }
    // Must be set before loadPage, which returns at once without a category.
    selectedCategoryId_ = categories_[selected].id;
    refresh();
    QCoro::Task<void> paging = loadPage(true);
    co_await paging;
}

void StoryCharacterAvatarPickerView::selectTab(int index) {
    // An index of -1 means the bar has no current tab, and the category already selected needs no
    // reload.
    if (index < 0 || index >= categories_.size() || categories_[index].id == selectedCategoryId_) return;
    selectedCategoryId_ = categories_[index].id;
    // A new category starts at offset 0, even while an older page is coming.
    pageLoading_ = false;
    startPickerTask([this] { return loadPage(true); });
}

// Loads the next page of the selected category, or with first set empties the grid and starts
// over. A second call while a page is loading returns at once, so a page is not appended twice.
QCoro::Task<void> StoryCharacterAvatarPickerView::loadPage(bool first) {
    if (!selectedCategoryId_ || pageLoading_) co_return;
    const std::shared_ptr<bool> alive = alive_;
    // Numbers the loads so that a late answer can be told apart. If load 1 is running when another
    // tab starts load 2, the answer to load 1 finds the counter at 2 and returns, leaving the busy
    // flag to load 2.
    const int generation = ++pageGeneration_;
    pageLoading_ = true;
    pageFailed_ = false;
    if (first) {
        model_->clear();
        total_ = 0;
    }
    refresh();
    // Copied before the await, because the selected tab can change while the request runs.
    const qint64 categoryId = *selectedCategoryId_;
    // The rows already shown are the offset of the next page: 0 after the clear above, 50 after a
    // page of 50.
    const int start = int(model_->size());
    user::OnlineAvatarPage page;
    bool failed = false;
    try {
        QCoro::Task<user::OnlineAvatarPage> paging = repository_->listAvatarsByCategory(categoryId, start);
        page = co_await paging;
    } catch (...) {
        failed = true;
    }
    // An answer for a category left since is dropped.
    if (!*alive || generation != pageGeneration_) co_return;
    pageLoading_ = false;
    if (failed) {
        pageFailed_ = true;
    } else {
        model_->append(page.items);
        total_ = page.total;
    }
    refresh();
    Q_EMIT settled();
}

namespace StoryCharacterAvatarPickerSheet {

// Resumes when the panel closes, and yields an address only if a cell was clicked.
QCoro::Task<std::optional<QString>> show(std::shared_ptr<CharacterAvatarRepository> repository,
                                         app::AppSurfaceContext context, std::optional<QString> currentAvatarUri,
                                         std::optional<QString> gender, std::shared_ptr<images::ImageLoader> loader) {
    app::AppSheetConfig config;
    config.maxWidth = kPickerMaxWidth;
    config.showHeader = false;
    const double fraction = app::appSheetContentHeightFraction(context);
    // Equal minimum and maximum keep the sheet's height the same while the content goes from busy
    // to filled.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.enableDrag = context.isPhone();
    app::AppPanelOptions options = app::AppSheet::optionsFor(context, config);
    // The grid takes the sheet's whole height instead of its first rows only.
    options.contentFillsCard = true;
    QCoro::Task<std::optional<QVariant>> showing = app::AppPanel::open(
        context.anchor, std::move(options),
        [repository, loader, currentAvatarUri, gender](app::AppPanel& panel) -> QWidget* {
            auto* view = new StoryCharacterAvatarPickerView(repository, loader, currentAvatarUri, gender);
            // Choosing a cell closes the panel with the address as its answer, which the await
            // below receives.
            QObject::connect(view, &StoryCharacterAvatarPickerView::chosen, view,
                             [&panel](const QString& url) { panel.close(QVariant(url)); });
            return view;
        });
    const std::optional<QVariant> answer = co_await showing;
    // A dismissal without an answer, or an answer that is not a string, counts as no choice.
    if (!answer || answer->typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace StoryCharacterAvatarPickerSheet

}  // namespace quillory::story_bible

#include "moc_story_character_avatar_picker_sheet.cpp"
