/*
 * Builds a four-tab panel and keeps it in step with the inputs its owner passes in. Data flows
 * down: setInputs compares the new inputs with the stored ones, stores them, refreshes the
 * affected models and colours, and asks for the current chapter to be centred. Control flows up: a
 * click in a list goes to an activate or remove method, which checks the row and then calls a
 * callback from actions_. The drawer edits no bookmark itself; its lists change with the next
 * setInputs. Centring waits behind alignPending_ until the contents list is visible.
 */
#include "features/reader/presentation/reader_drawer.h"

#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_navigation_rules.h"
#include "features/reader/presentation/reader_drawer_delegate.h"
#include "features/reader/presentation/reader_drawer_search_tab.h"
#include "shared/appearance/app_icon.h"
#include "shared/panels/shared_drawer_empty.h"
#include "shared/panels/shared_drawer_tab_scaffold.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillory::reader {
namespace {

// The fallback is built once, on the first call, and lives until the program ends, so a reference
// to it can be returned. The current theme is asked for again on each call, so one that is set
// later takes over from the fallback.
const appearance::AppTheme& drawerBaseTheme() {
    static const appearance::AppTheme fallback = appearance::AppTheme::fromAppearance(appearance::AppAppearanceState{});
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? *theme : fallback;
}

// Changes a copy of the widget's own palette, so the roles other than WindowText keep their
// colours.
void paintDrawerText(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}

}  // namespace

bool readerDrawerDocks(bool dockedFlag, int windowWidth) {
    return dockedFlag && windowWidth >= kReaderDrawerDockMinWidth;
}

// Rounds down before capping: a 390 px window gives 312, 524 gives 419, and from 525 on the cap of
// 420 holds.
int readerSlideDrawerWidth(int windowWidth) {
    return std::min(int(std::floor(windowWidth * 0.8)), kReaderSlideDrawerMaxWidth);
}

panels::SharedDrawerColors readerDrawerPanelColors(const ReaderColors& colors) {
    return panels::SharedDrawerColors{colors.text, colors.secondaryText, colors.accent};
}

ReaderDrawer::ReaderDrawer(ReaderDrawerActions actions, ReaderDrawerServices services, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)), services_(std::move(services)) {
    setObjectName(QStringLiteral("reader-drawer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topRow = new QHBoxLayout;
    topRow->setContentsMargins(8, 4, 8, 0);
    topRow->addStretch();
    pin_ = new QToolButton(this);
    pin_->setObjectName(QStringLiteral("reader-drawer-pin"));
    pin_->setAutoRaise(true);
    pin_->setCheckable(true);
    pin_->setFixedSize(32, 32);
    pin_->setIconSize(QSize(18, 18));
    // A checkable button has already flipped its check mark when clicked arrives. The callback
    // only asks for the change; setInputs later sets the mark from inputs_.docked.
    connect(pin_, &QToolButton::clicked, this, [this] {
        if (actions_.toggleDocked) actions_.toggleDocked();
    });
    topRow->addWidget(pin_);
    column->addLayout(topRow);

    // No inputs have arrived yet, so the children start with the colours of a default-constructed
    // ReaderDrawerInputs. setInputs replaces them when the real colours differ.
    const panels::SharedDrawerColors colors = readerDrawerPanelColors(inputs_.colors);
    // The drawer is the parent of the delegates because QListView::setItemDelegate does not take
    // ownership.
    auto* tocDelegate = new ReaderDrawerDelegate(ReaderDrawerDelegate::Kind::contents, colors, this);
    auto* recordDelegate = new ReaderDrawerDelegate(ReaderDrawerDelegate::Kind::records, colors, this);
    auto* bookmarkDelegate = new ReaderDrawerDelegate(ReaderDrawerDelegate::Kind::records, colors, this);
    delegates_ = {tocDelegate, recordDelegate, bookmarkDelegate};

    contents_ = makeList("reader-drawer-contents", tocDelegate);
    contents_->setModel(&tocModel_);
    // Uniform sizes let the view measure one row and reuse the result. This holds because the
    // contents delegate gives its rows one fixed height; a row that could wrap would be laid out
    // wrongly.
    contents_->setUniformItemSizes(true);
    connect(contents_, &QListView::clicked, this, [this](const QModelIndex& index) { activateContentsRow(index.row()); });

    bookmarkArea_ = new QStackedWidget(this);
    bookmarksEmpty_ = new QWidget(bookmarkArea_);
    bookmarksEmpty_->setObjectName(QStringLiteral("reader-drawer-bookmarks-empty"));
    auto* emptyColumn = new QVBoxLayout(bookmarksEmpty_);
    emptyColumn->setContentsMargins(16, 16, 16, 16);
    auto* emptyHeading = new QLabel(ReaderCopy::bookmarks(), bookmarksEmpty_);
    emptyHeading->setObjectName(QStringLiteral("reader-drawer-bookmarks-empty-heading"));
    QFont bold = emptyHeading->font();
    bold.setBold(true);
    emptyHeading->setFont(bold);
    auto* emptyText = new QLabel(ReaderCopy::emptyBookmarks(), bookmarksEmpty_);
    emptyText->setObjectName(QStringLiteral("reader-drawer-bookmarks-empty-text"));
    emptyText->setWordWrap(true);
    emptyColumn->addWidget(emptyHeading);
    emptyColumn->addWidget(emptyText);
    emptyColumn->addStretch();
    bookmarkArea_->addWidget(bookmarksEmpty_);
    bookmarks_ = makeList("reader-drawer-bookmarks", bookmarkDelegate);
    bookmarks_->setModel(&bookmarksModel_);
    bookmarkArea_->addWidget(bookmarks_);
    connect(bookmarkDelegate, &ReaderDrawerDelegate::removeClicked, this, [this](int row) {
        // The flag is set before the row is removed, so it is already in place when the click from
        // the same mouse release reaches the handler below.
        removeHandled_ = true;
        removeBookmarkRow(row);
    });
    connect(bookmarks_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // std::exchange reads and clears the flag in one step: the click that belongs to a delete
        // is swallowed, and the next one opens its bookmark again.
        if (std::exchange(removeHandled_, false)) return;
        activateBookmarkRow(index.row());
    });

    annotationArea_ = new QStackedWidget(this);
    annotationsEmpty_ = new panels::SharedDrawerEmpty(colors, ReaderCopy::emptyAnnotations(), annotationArea_);
    annotationsEmpty_->setObjectName(QStringLiteral("reader-drawer-annotations-empty"));
    annotationArea_->addWidget(annotationsEmpty_);
    annotations_ = makeList("reader-drawer-annotations", recordDelegate);
    annotations_->setModel(&annotationsModel_);
    annotationArea_->addWidget(annotations_);
    connect(annotations_, &QListView::clicked, this,
            [this](const QModelIndex& index) { activateAnnotationRow(index.row()); });

    ReaderDrawerSearchTabParams searchParams;
    searchParams.colors = colors;
    searchParams.preferences = services_.preferences;
    searchParams.loadChapterText = services_.loadChapterText;
    searchParams.totalReadingSeconds = services_.totalReadingSeconds;
    // The callback is tested when a result is opened, as calling an empty std::function would
    // throw. The other actions are guarded in the same way.
    searchParams.openResult = [this](ReaderSearchResult result) {
        if (actions_.openSearchResult) actions_.openSearchResult(std::move(result));
    };
    search_ = new ReaderDrawerSearchTab(std::move(searchParams), this);

    panels::SharedDrawerTabScaffoldParams params;
    params.colors = colors;
    params.topGap = 0;
    // The order must match the values of ReaderDrawerTab, since showTab and currentTab convert
    // directly between the enum and the tab index.
    params.tabs = {{ReaderCopy::toc(), contents_},
                   {ReaderCopy::bookmarks(), bookmarkArea_},
                   {ReaderCopy::annotations(), annotationArea_},
                   {ReaderCopy::search(), search_}};
    scaffold_ = new panels::SharedDrawerTabScaffold(std::move(params), this);
    connect(scaffold_, &panels::SharedDrawerTabScaffold::currentChanged, this, [this](int index) {
        // Centring asked for while another tab was in front is still pending; it is made up here
        // when the contents come forward.
        if (index == int(ReaderDrawerTab::contents) && alignPending_) {
            QTimer::singleShot(0, this, [this] { alignCurrentChapter(); });
        }
    });
    column->addWidget(scaffold_, 1);
    // Comes last because applyColors reaches into the scaffold, the search tab, the pin, the
    // delegates and both empty states, which must all exist by then.
    applyColors();
}

ReaderDrawer::~ReaderDrawer() = default;

QListView* ReaderDrawer::makeList(const char* name, ReaderDrawerDelegate* delegate) {
    auto* list = new QListView(this);
    list->setObjectName(QLatin1String(name));
    list->setFrameShape(QFrame::NoFrame);
    // Scrolling per pixel makes the scroll bar's value a pixel offset, which alignCurrentChapter
    // relies on when it sets a centred position. Per item, the same number would count rows.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view's selection is not used: the current chapter is marked through a model role that
    // the delegate reads, and clicks are still reported.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setMouseTracking(true);
    // The list and its viewport leave their background unfilled, so the surface beneath them shows
    // through.
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    list->setItemDelegate(delegate);
    return list;
}

void ReaderDrawer::setInputs(ReaderDrawerInputs inputs) {
    // All comparisons must run before inputs_ is overwritten below. Books are compared by pointer,
    // so a new snapshot counts as a change even if its content is equal.
    const bool bookChanged = inputs.book != inputs_.book;
    const bool colorsChanged = inputs.colors != inputs_.colors;
    // A new book also refreshes bookmarks and annotations that are themselves unchanged, because
    // which of their chapters are available may differ.
    const bool marksChanged = bookChanged || inputs.bookmarks != inputs_.bookmarks;
    const bool notesChanged = bookChanged || inputs.annotations != inputs_.annotations ||
                              inputs.detachedAnnotationIds != inputs_.detachedAnnotationIds;
    inputs_ = std::move(inputs);
    tocModel_.setBook(inputs_.book, inputs_.chapterIndex);
    // A page turn rebuilds the page; the lists are read again only when they changed.
    if (bookChanged || !available_) {
        // The first call fills available_ even without a book, so the dereferences below always
        // find a value.
        available_ = inputs_.book ? readerAvailableChapters(*inputs_.book) : ReaderAvailableChapters{};
    }
    if (marksChanged) bookmarksModel_.setBookmarks(inputs_.bookmarks, *available_);
    if (notesChanged) annotationsModel_.setAnnotations(inputs_.annotations, *available_, inputs_.detachedAnnotationIds);
    bookmarkArea_->setCurrentWidget(inputs_.bookmarks.empty() ? bookmarksEmpty_ : static_cast<QWidget*>(bookmarks_));
    annotationArea_->setCurrentWidget(inputs_.annotations.empty() ? annotationsEmpty_
                                                                  : static_cast<QWidget*>(annotations_));
    // The search tab hears of the book only when the pointer differs, so a page turn does not
    // disturb a search.
    if (bookChanged) search_->setBook(inputs_.book);
    pin_->setVisible(inputs_.dockable && bool(actions_.toggleDocked));
    const bool pinChanged = pin_->isChecked() != inputs_.docked;
    pin_->setChecked(inputs_.docked);
    if (colorsChanged || pinChanged) applyColors();
    // Must follow tocModel_.setBook, as the row count is part of the pair that decides whether to
    // centre.
    scheduleAlignCurrentChapter();
}

void ReaderDrawer::applyColors() {
    const panels::SharedDrawerColors colors = readerDrawerPanelColors(inputs_.colors);
    // The general theme goes on first, and the specific colours below are then laid over it.
    readerSurfaceTheme(drawerBaseTheme(), inputs_.colors).applyTo(*this);
    for (ReaderDrawerDelegate* delegate : delegates_) delegate->setColors(colors);
    panels::styleUnderlinedTabBar(*scaffold_->tabBar(), colors.mutedText, colors.accent);
    // Four tabs share the 280 px of a docked drawer: long labels are cut, never scrolled.
    scaffold_->tabBar()->setUsesScrollButtons(false);
    scaffold_->tabBar()->setElideMode(Qt::ElideRight);
    QColor pinned = colors.accent;
    pinned.setAlphaF(0.14);
    // The accent is written with its alpha as #AARRGGBB, a form Qt style sheets accept, so the
    // checked pin gets a translucent tint.
    pin_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 8px; background: transparent; } "
                                       "QToolButton:checked { background: %1; }")
                            .arg(pinned.name(QColor::HexArgb)));
    // The labels are told apart by the end of their object names, so renaming the heading label
    // would turn it to the muted colour.
    for (QLabel* label : bookmarksEmpty_->findChildren<QLabel*>()) {
        paintDrawerText(*label, label->objectName().endsWith(QStringLiteral("heading")) ? colors.text : colors.mutedText);
    }
    // The field is a plain QWidget pointer; the cast holds because the constructor stores a
    // SharedDrawerEmpty in it.
    if (auto* empty = static_cast<panels::SharedDrawerEmpty*>(annotationsEmpty_)) {
        paintDrawerText(*empty->messageLabel(), colors.mutedText);
    }
    search_->setColors(colors);
    pin_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::dock, pin_->isChecked() ? colors.accent : colors.mutedText, 18));
    update();
}

void ReaderDrawer::showTab(ReaderDrawerTab tab) {
    scaffold_->setCurrentIndex(panels::SharedDrawerTabScaffold::clampedIndex(int(tab), scaffold_->count()));
}

ReaderDrawerTab ReaderDrawer::currentTab() const { return ReaderDrawerTab(scaffold_->currentIndex()); }

// The row is passed on as the chapter index, so the contents model must keep one row per chapter
// in book order.
void ReaderDrawer::activateContentsRow(int row) {
    if (row < 0 || row >= tocModel_.rowCount() || !actions_.selectChapter) return;
    actions_.selectChapter(row);
}

void ReaderDrawer::activateBookmarkRow(int row) {
    if (row < 0 || row >= bookmarksModel_.rowCount() || !actions_.openBookmark) return;
    if (!bookmarksModel_.index(row).data(readerDrawerOpenableRole).toBool()) return;
    actions_.openBookmark(bookmarksModel_.bookmarkAt(row));
}

// Unlike opening, removing does not ask for the openable role, so a bookmark whose chapter is
// unavailable can still be deleted.
void ReaderDrawer::removeBookmarkRow(int row) {
    if (row < 0 || row >= bookmarksModel_.rowCount() || !actions_.removeBookmark) return;
    actions_.removeBookmark(bookmarksModel_.bookmarkAt(row));
}

void ReaderDrawer::activateAnnotationRow(int row) {
    if (row < 0 || row >= annotationsModel_.rowCount() || !actions_.openAnnotation) return;
    if (!annotationsModel_.index(row).data(readerDrawerOpenableRole).toBool()) return;
    actions_.openAnnotation(annotationsModel_.annotationAt(row));
}

// Remembers the pair when centring is requested, not when it is done. With chapter 3 of 12,
// further page turns bring (3, 12) again and return early, so a list the reader has scrolled by
// hand stays put; moving to chapter 4 gives (4, 12) and centres once more. If the list is hidden,
// alignPending_ carries the request over.
void ReaderDrawer::scheduleAlignCurrentChapter() {
    const std::pair<int, int> pair{inputs_.chapterIndex, tocModel_.rowCount()};
    if (alignedFor_ == pair) return;
    alignedFor_ = pair;
    alignPending_ = true;
    if (contents_->isVisible()) QTimer::singleShot(0, this, [this] { alignCurrentChapter(); });
}

void ReaderDrawer::alignCurrentChapter() {
    // A hidden list has no height to centre in; it aligns once it is shown.
    if (!alignPending_ || !contents_->isVisible()) return;
    // Clearing the flag first makes any second queued call return at once, as the tab change, the
    // show event and setInputs may each have started a timer.
    alignPending_ = false;
    QScrollBar* bar = contents_->verticalScrollBar();
    bar->setValue(readerTocCenteredOffset(inputs_.chapterIndex, contents_->viewport()->height(), bar->maximum()));
}

void ReaderDrawer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Waits one turn of the event loop so the layout can settle before the height and scroll range
    // are read.
    if (alignPending_) QTimer::singleShot(0, this, [this] { alignCurrentChapter(); });
}

void ReaderDrawer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), inputs_.colors.background);
}

}  // namespace quillory::reader

#include "moc_reader_drawer.cpp"
