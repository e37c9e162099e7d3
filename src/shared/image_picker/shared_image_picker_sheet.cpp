/*
 * Builds the picker's widgets and keeps them in step with an ImagePickerController. User actions
 * go to the controller, its changed() signal leads to refresh(), and refresh() derives tabs,
 * credit, search row and online page from the controller's getters. Built-in pictures take a
 * separate path: they are loaded once when the sheet is constructed and fill their own grid.
 * Online cells are added piece by piece, with shown_ and resultCells_ recording what the grid
 * already holds. The loading coroutines keep QPointers, because the sheet or a cell may be deleted
 * while they wait.
 */
#include "shared/image_picker/shared_image_picker_sheet.h"

#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/assets/app_asset_store.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/image_picker/picker_grid.h"
#include "shared/image_picker/picker_image_cell.h"
#include "shared/images/image_loader.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <chrono>

namespace quillory::image_picker {

namespace {

constexpr std::chrono::milliseconds kSnackBarTime(4000);
// A cell of the online grid is three wide to four high.
constexpr double kOnlineCellHeightPerWidth = 4.0 / 3.0;
// The field shows its action icon at its own, smaller size.
constexpr int kSearchIconSide = 32;

// The position in this array is also the button id in tabs_, so buildTabs(), refresh() and the
// click handler must all use this order. The local static is filled at the first call.
const std::array<QString, 3>& tabFilters() {
    static const std::array<QString, 3> filters{ImagePickerController::kPreset, ImagePickerController::kUnsplash,
                                                ImagePickerController::kPixabay};
    return filters;
}

QString tabTitle(const QString& filter) {
    if (filter == ImagePickerController::kPreset) {
        return l10n::textOf(QStringLiteral("coverWorkPresetTab"));
    }
    return filter == ImagePickerController::kPixabay ? QStringLiteral("Pixabay") : QStringLiteral("Unsplash");
}

// Returns a page without a parent; the stacked widget or grid it is added to takes ownership.
QWidget* centred(QWidget* child) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

}  // namespace

// Members are initialised in the order of their declaration, so controller_ has to be declared
// ahead of initialSource_: it copies the string that initialSource_ then moves from. The
// controller is a child of the sheet and is deleted with it.
SharedImagePickerSheet::SharedImagePickerSheet(SharedImagePickerServices services,
                                               ImagePickerController::PickedFn onPicked,
                                               ImagePickerController::PersistFn persist, QString initialSource,
                                               QWidget* parent)
    : QWidget(parent),
      services_(services),
      controller_(new ImagePickerController(services.photos, std::move(onPicked), std::move(persist), initialSource,
                                            this)),
      initialSource_(std::move(initialSource)) {
    setFixedHeight(kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    layout->addWidget(buildTabs(), 0, Qt::AlignLeft);

    credit_ = new cards::ElidedLabel(QString(), 1, this);
    credit_->setObjectName(QStringLiteral("pickerCredit"));
    credit_->setColour(cards::cardTheme().scheme().onSurfaceVariant);
    layout->addWidget(credit_);
    layout->addWidget(buildSearchRow());

    body_ = new QStackedWidget(this);
    body_->addWidget(buildPresetPage());
    body_->addWidget(buildOnlinePage());
    layout->addWidget(body_, 1);

    snackBar_ = new QLabel(this);
    snackBar_->setObjectName(QStringLiteral("pickerSnackBar"));
    snackBar_->setWordWrap(true);
    snackBar_->setContentsMargins(12, 8, 12, 8);
    const auto& scheme = cards::cardTheme().scheme();
    snackBar_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; }")
                                 .arg(appearance::colorName(scheme.onSurface), appearance::colorName(scheme.surface)));
    snackBar_->hide();
    layout->addWidget(snackBar_);
    // Single shot and separate from the label, so that showSnackBar() can start the time again for
    // each new text.
    snackBarTimer_ = new QTimer(this);
    snackBarTimer_->setSingleShot(true);
    snackBarTimer_->setInterval(kSnackBarTime);
    connect(snackBarTimer_, &QTimer::timeout, snackBar_, &QWidget::hide);

    connect(controller_, &ImagePickerController::changed, this, &SharedImagePickerSheet::refresh);
    connect(controller_, &ImagePickerController::snackBar, this, &SharedImagePickerSheet::showSnackBar);
    // The controller emits nothing on construction, so the first state is drawn by hand. This
    // needs the tabs, credit label, search row and both pages to exist already.
    refresh();
    // The task is not kept: a QCoro task starts at once and goes on after its handle is dropped.
    // The preset grid must be built before this call.
    loadPresets();
}

SharedImagePickerSheet::~SharedImagePickerSheet() = default;

QWidget* SharedImagePickerSheet::buildTabs() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pickerTabs"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto& scheme = cards::cardTheme().scheme();
    bar->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; padding: 4px 14px; min-height: 22px; "
                                      "color: %2; background: transparent; }"
                                      "QToolButton:checked { background: %3; color: %4; }"
                                      "QToolButton[segment=\"first\"] { border-top-left-radius: 8px; "
                                      "border-bottom-left-radius: 8px; }"
                                      "QToolButton[segment=\"middle\"] { border-left: none; }"
                                      "QToolButton[segment=\"last\"] { border-left: none; border-top-right-radius: 8px; "
                                      "border-bottom-right-radius: 8px; }")
                           .arg(appearance::colorName(scheme.outline), appearance::colorName(scheme.onSurface),
                                appearance::colorName(scheme.secondaryContainer),
                                appearance::colorName(scheme.onSecondaryContainer)));
    tabs_ = new QButtonGroup(bar);
    tabs_->setExclusive(true);
    const auto& filters = tabFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("pickerTab_") + filters[i]);
        button->setText(tabTitle(filters[i]));
        button->setCheckable(true);
        // The style sheet selects corners and borders by this property, so it is set before the
        // button is first shown. The middle and last segments have no left border, which keeps
        // neighbouring borders from doubling.
        button->setProperty("segment", i == 0 ? "first" : i + 1 == filters.size() ? "last" : "middle");
        button->setChecked(filters[i] == controller_->filter());
        tabs_->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked(), so refresh() can set the buttons
    // without choosing a tab again.
    connect(tabs_, &QButtonGroup::idClicked, this,
            [this](int id) { chooseTab(tabFilters()[static_cast<std::size_t>(id)]); });
    return bar;
}

QWidget* SharedImagePickerSheet::buildSearchRow() {
    searchRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(searchRow_);
    row->setContentsMargins(0, 0, 0, 0);
    searchField_ = new QLineEdit(searchRow_);
    searchField_->setObjectName(QStringLiteral("pickerSearchField"));
    searchField_->setPlaceholderText(l10n::textOf(QStringLiteral("coverWorkSearchImagesHint")));
    // Filled before textChanged is connected, so the controller's own text is not sent back to it.
    searchField_->setText(controller_->searchText());
    QAction* search = searchField_->addAction(
        appearance::AppIcon::icon(appearance::AppIconRole::search,
                                  cards::cardTheme().scheme().onSurfaceVariant, kSearchIconSide),
        QLineEdit::TrailingPosition);
    search->setObjectName(QStringLiteral("pickerSearchAction"));
    connect(search, &QAction::triggered, this, &SharedImagePickerSheet::startSearch);
    connect(searchField_, &QLineEdit::returnPressed, this, &SharedImagePickerSheet::startSearch);
    connect(searchField_, &QLineEdit::textChanged, controller_, &ImagePickerController::setSearchText);
    row->addWidget(searchField_);
    return searchRow_;
}

QScrollArea* SharedImagePickerSheet::scrollOver(PickerGrid* grid) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the grid take the width of the viewport; its height then comes from heightForWidth()
    // and decides how far the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(grid);
    return scroll;
}

QWidget* SharedImagePickerSheet::buildPresetPage() {
    presetPage_ = new QWidget;
    auto* layout = new QVBoxLayout(presetPage_);
    layout->setContentsMargins(0, 0, 0, 0);
    presetStates_ = new QStackedWidget(presetPage_);
    // The indicator must stay at index 0 and the grid at index 1, as fillPresets() switches to the
    // grid by its index.
    presetStates_->addWidget(centred(new controls::AppBusyIndicator(32)));
    presetGrid_ = new PickerGrid(kPresetColumns, kGap, 1.0);
    presetGrid_->setObjectName(QStringLiteral("pickerPresetGrid"));
    presetStates_->addWidget(scrollOver(presetGrid_));
    layout->addWidget(presetStates_);
    return presetPage_;
}

QWidget* SharedImagePickerSheet::buildOnlinePage() {
    onlinePage_ = new QWidget;
    auto* layout = new QVBoxLayout(onlinePage_);
    layout->setContentsMargins(0, 0, 0, 0);
    onlineStates_ = new QStackedWidget(onlinePage_);
    onlineMessage_ = new QLabel;
    onlineMessage_->setObjectName(QStringLiteral("pickerMessage"));
    onlineMessage_->setAlignment(Qt::AlignCenter);
    onlineMessage_->setWordWrap(true);
    onlineStates_->addWidget(onlineMessage_);
    onlineBusy_ = centred(new controls::AppBusyIndicator(32));
    onlineStates_->addWidget(onlineBusy_);
    // These pages are switched by pointer, so their order in the stack does not matter, unlike
    // that of the preset page.
    onlineGrid_ = new PickerGrid(kOnlineColumns, kGap, kOnlineCellHeightPerWidth);
    onlineGrid_->setObjectName(QStringLiteral("pickerOnlineGrid"));
    onlineScroll_ = scrollOver(onlineGrid_);
    onlineStates_->addWidget(onlineScroll_);
    QScrollBar* bar = onlineScroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &SharedImagePickerSheet::maybeLoadMore);
    // A first page too short to scroll never changes the bar's value. The range change still gets
    // the next page loaded, as a maximum of 0 leaves a distance of 0.
    connect(bar, &QScrollBar::rangeChanged, this, &SharedImagePickerSheet::maybeLoadMore);
    layout->addWidget(onlineStates_);
    return onlinePage_;
}

void SharedImagePickerSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, and only the first one may start the
    // search.
    if (opened_) {
        return;
    }
    opened_ = true;
    if (initialSource_ != ImagePickerController::kPreset) {
        // After the first frame, and only while the sheet still exists.
        QTimer::singleShot(0, this, &SharedImagePickerSheet::startSearch);
    }
}

void SharedImagePickerSheet::chooseTab(const QString& filter) {
    // A click on the tab that is already checked also arrives here, and setFilter() would empty
    // the results and search again.
    if (filter == controller_->filter()) {
        return;
    }
    controller_->setFilter(filter);
}

// The returned task is dropped and the search runs on; its outcome arrives through changed().
void SharedImagePickerSheet::startSearch() { controller_->search(); }

// Brings the widgets in line with the controller without keeping a history of what changed, so it
// may be called at any time after construction.
void SharedImagePickerSheet::refresh() {
    const QString& filter = controller_->filter();
    const auto& filters = tabFilters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
        QAbstractButton* button = tabs_->button(static_cast<int>(i));
        // Keeps the button silent while its state is only being copied from the controller.
        const QSignalBlocker blocker(button);
        button->setChecked(filters[i] == filter);
    }
    const std::optional<QString>& credit = controller_->lastCredit();
    // The row stays hidden until a first online photo has been handed back, since the controller
    // sets the credit only then.
    credit_->setVisible(credit.has_value());
    credit_->setText(credit.value_or(QString()));
    const bool preset = filter == ImagePickerController::kPreset;
    searchRow_->setVisible(!preset);
    body_->setCurrentWidget(preset ? presetPage_ : onlinePage_);
    // Also runs on the preset tab: setFilter() has emptied the results by then, so the cells of
    // the previous service are removed.
    refreshOnlineGrid();
}

// Chooses the page to show first, then changes the grid by as little as possible, so that the
// thumbnails already loaded and the scroll position survive the arrival of another page.
void SharedImagePickerSheet::refreshOnlineGrid() {
    const auto& scheme = cards::cardTheme().scheme();
    const QList<SharedOnlinePicture>& results = controller_->results();
    const auto showMessage = [&](const QString& text, const QColor& colour) {
        onlineMessage_->setText(text);
        onlineMessage_->setStyleSheet(QStringLiteral("color: %1;").arg(appearance::colorName(colour)));
        onlineStates_->setCurrentWidget(onlineMessage_);
    };
    const platform::PhotoProvider provider = controller_->filter() == ImagePickerController::kPixabay
                                                 ? platform::PhotoProvider::Pixabay
                                                 : platform::PhotoProvider::Unsplash;
    // The order of these tests matters. Loading and errors take over the page only while there are
    // no results; once pictures are shown, the grid stays during the loading of a further page and
    // after its failure.
    if (controller_->lastQuery().isEmpty()) {
        showMessage(l10n::textOf(QStringLiteral("coverWorkEnterSearchKeywords")), scheme.onSurfaceVariant);
    } else if (controller_->isLoading() && results.isEmpty()) {
        onlineStates_->setCurrentWidget(onlineBusy_);
    } else if (controller_->errorText() && results.isEmpty()) {
        // A missing key is a notice, not a failure.
        const bool notice = !services_.photos.isConfigured(provider);
        showMessage(*controller_->errorText(), notice ? scheme.onSurfaceVariant : scheme.error);
    } else if (results.isEmpty()) {
        showMessage(l10n::textOf(QStringLiteral("coverWorkNoResults")), scheme.onSurfaceVariant);
    } else {
        onlineStates_->setCurrentWidget(onlineScroll_);
    }

    // The size test must come first, because std::equal reads as many results as shown_ has
    // entries. With 20 shown and 40 results that begin with the same 20, only the new 20 get
    // cells; a new search empties the results, and 20 against 0 clears the grid.
    const bool extends = shown_.size() <= results.size() && std::equal(shown_.cbegin(), shown_.cend(), results.cbegin());
    // Removed before anything else, so that new pictures follow the old ones directly. It also has
    // to precede clear(), which would delete the cell and leave this pointer dangling.
    if (moreCell_ != nullptr) {
        onlineGrid_->removeCell(moreCell_);
        moreCell_ = nullptr;
    }
    if (!extends) {
        onlineGrid_->clear();
        shown_.clear();
        resultCells_.clear();
    }
    for (qsizetype i = shown_.size(); i < results.size(); ++i) {
        // Copied for the tap handler, because the controller's list can be emptied or grow while
        // the cell exists.
        const SharedOnlinePicture picture = results[i];
        auto* cell = new PickerImageCell([this, picture] { controller_->pick(picture); });
        onlineGrid_->addCell(cell);
        resultCells_ << cell;
        shown_ << picture;
        // Not awaited, so the thumbnails load side by side and each fills its own cell. The full
        // picture stands in when there is no thumbnail address.
        loadThumbnail(cell, picture.thumbnailUrl.isEmpty() ? picture.imageUrl : picture.thumbnailUrl);
    }
    // An extra cell after the pictures, kept out of resultCells_ so that its index never meets
    // shown_.
    if (controller_->hasMore() && !results.isEmpty()) {
        moreCell_ = centred(new controls::AppBusyIndicator(20));
        moreCell_->setObjectName(QStringLiteral("pickerMoreCell"));
        onlineGrid_->addCell(moreCell_);
    }
    const std::optional<QString>& downloading = controller_->downloadingUrl();
    // shown_ and resultCells_ grow and empty together, so one index serves both. With no download
    // under way the optional equals no address, and every cell becomes idle.
    for (qsizetype i = 0; i < resultCells_.size(); ++i) {
        resultCells_[i]->setBusy(downloading == shown_[i].imageUrl);
    }
}

void SharedImagePickerSheet::maybeLoadMore() {
    const QScrollBar* bar = onlineScroll_->verticalScrollBar();
    // On the message and indicator pages the bar's position means nothing. On the grid, a maximum
    // of 1000 and a value of 700 leave 300 pixels, which are compared with kLoadMoreDistance.
    if (onlineStates_->currentWidget() != onlineScroll_ || bar->maximum() - bar->value() > kLoadMoreDistance) {
        return;
    }
    // Scrolling fires this many times near the end. run() sets the loading flag before it first
    // waits for a reply, so the following calls stop here.
    if (controller_->hasMore() && !controller_->isLoading() && !controller_->lastQuery().isEmpty()) {
        controller_->loadMore();
    }
}

void SharedImagePickerSheet::showSnackBar(const QString& text) {
    snackBar_->setText(text);
    snackBar_->show();
    // Starting a running timer begins its interval again, so a second message gets its full four
    // seconds.
    snackBarTimer_->start();
}

QCoro::Task<> SharedImagePickerSheet::loadPresets() {
    // Taken before the wait, as the sheet may be closed while the catalogue loads; the members are
    // used afterwards only if it still exists.
    QPointer<SharedImagePickerSheet> self(this);
    QList<PresetPicture> items;
    try {
        items = co_await services_.presets.loadPresetPictures();
    } catch (const AppError&) {
        // The preset grid keeps its progress indicator.
        co_return;
    }
    if (self) {
        self->fillPresets(items);
    }
}

void SharedImagePickerSheet::fillPresets(const QList<PresetPicture>& items) {
    // The first entry stands for "no picture" and is not offered.
    for (qsizetype i = 1; i < items.size(); ++i) {
        const std::optional<QString> path = items[i].previewAssetPath;
        std::function<void()> onTap;
        // Without a path the function stays empty, so the cell ignores taps, keeps the plain arrow
        // cursor and shows the picture glyph.
        if (path) {
            onTap = [this, asset = *path] { controller_->pickPreset(asset); };
        }
        auto* cell = new PickerImageCell(std::move(onTap));
        cell->setToolTip(items[i].name);
        if (!path) {
            cell->setCursor(Qt::ArrowCursor);
        }
        presetGrid_->addCell(cell);
        if (path) {
            loadPreview(cell, *path);
        }
    }
    presetsLoaded_ = true;
    // Reached for an empty list too, which replaces the indicator with a grid without cells.
    presetStates_->setCurrentIndex(1);
}

// Both parameters are taken by value so that they live in the coroutine's frame: the caller's path
// is a loop variable that is gone before the bytes arrive.
QCoro::Task<> SharedImagePickerSheet::loadPreview(QPointer<PickerImageCell> cell, QString assetPath) {
    const assets::AppAssetStore& store = services_.assets;
    QImage image;
    try {
        const QByteArray bytes = co_await store.readBytes(assetPath);
        // Bytes that cannot be decoded give a null image, so a failed read and a bad picture meet
        // in the same test below.
        image = QImage::fromData(bytes);
    } catch (const AppError&) {
        // Shown as a broken picture below.
    }
    if (!cell) {
        co_return;
    }
    if (image.isNull()) {
        cell->setBroken(true);
    } else {
        cell->setImage(image);
    }
}

// Works like loadPreview(), but its cells are shorter lived: a new search or a tab change clears
// the grid while pictures are still loading, and the QPointer is null by the time such a load
// returns.
QCoro::Task<> SharedImagePickerSheet::loadThumbnail(QPointer<PickerImageCell> cell, QString address) {
    images::ImageLoader& loader = services_.images;
    QImage image;
    try {
        image = co_await loader.load(address);
    } catch (const AppError&) {
        // Shown as a broken picture below.
    }
    if (!cell) {
        co_return;
    }
    if (image.isNull()) {
        cell->setBroken(true);
    } else {
        cell->setImage(image);
    }
}

}  // namespace quillory::image_picker

#include "moc_shared_image_picker_sheet.cpp"
