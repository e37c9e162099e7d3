/*
 * Draws the chapter sidebar, either as a chapter list or as an outline of the work, and runs the
 * create, rename and copy actions on it. The state sits in members such as the query, the sort
 * order, the view and the collapsed ids; handlers change a member and then call rebuild(), which
 * refreshes the header, the identity card and the rows. rebuildRows() picks one of three pages:
 * list, message or loading. Create and rename are coroutines that note the work id first and
 * compare it after suspending, so a late result does not act on a different work.
 */
#include "features/desktop/presentation/desktop_chapter_tree.h"

#include "features/desktop/presentation/desktop_chapter_tree_outline_load.h"

#include "core/app_error.h"
#include "core/shared_completion.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/desktop/presentation/desktop_chapter_title_dialog.h"
#include "features/desktop/presentation/desktop_chapter_tree_model.h"
#include "features/desktop/presentation/desktop_view_toggle_button.h"
#include "features/desktop/presentation/desktop_work_identity_card.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shell/app_clipboard_service.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quillory::desktop {

namespace {

const QString kChapterTreeFailureTag = QStringLiteral("desktop-chapter-tree");
// Applies to renaming only; the create dialog is given no limit.
constexpr int kChapterTreeRenameMaxLength = 80;
constexpr int kChapterTreeHeaderIconSide = 17;
constexpr int kChapterTreeHeaderButtonSide = 28;
constexpr int kChapterTreeSearchHeight = 34;
constexpr int kChapterTreeIdentityPlaceholder = 70;
// Wide enough for the compact button: 34 pixels plus side margins of 6 and 6 make 46.
constexpr int kChapterTreeCompactWidth = 48;

}  // namespace

DesktopChapterTree::DesktopChapterTree(DesktopChapterTreeInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("desktop-chapter-tree"));
    forms_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(forms_);
    // The order matters: rebuild() selects page 0 for the expanded form and page 1 for the
    // collapsed one.
    forms_->addWidget(buildExpanded());
    forms_->addWidget(buildCompact());

    // rebuildRows() dereferences outline_ and chapters_ without a null check, so both calls have
    // to come before the first rebuild().
    startOutlineLoad();
    subscribeChapters();
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        if (typed == query_) return;
        // The raw text is kept, spaces included; rebuildRows() trims it when it decides whether a
        // search is on, so a query of blanks does not count as one.
        query_ = typed;
        rebuild();
    });
    rebuild();
    spawnReported(syncReadOnly(outline_), kChapterTreeFailureTag);
}

DesktopChapterTree::~DesktopChapterTree() { cancelGraphWatchers(); }

bool DesktopChapterTree::english() const { return l10n::AppLocalizations::of().languageCode() == u"en"; }

// A timer passed in the inputs takes precedence. Without one, a timer is created on first use and
// kept in ownTimer_, so later calls get the same object and its lifetime is tied to this widget.
SingleShotTimer& DesktopChapterTree::timer() {
    if (inputs_.timer != nullptr) return *inputs_.timer;
    if (!ownTimer_) ownTimer_ = std::make_unique<QtSingleShotTimer>();
    return *ownTimer_;
}

QToolButton* DesktopChapterTree::headerButton(const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(kChapterTreeHeaderIconSide, kChapterTreeHeaderIconSide));
    button->setFixedSize(kChapterTreeHeaderButtonSide, kChapterTreeHeaderButtonSide);
    return button;
}

// Creates the widgets once and leaves texts, tooltips and the tool button icons unset.
// rebuildHeader() fills those in on each rebuild, which is how a change of language or state
// reaches them.
QWidget* DesktopChapterTree::buildExpanded() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    identitySlot_ = new QWidget(page);
    auto* identityColumn = new QVBoxLayout(identitySlot_);
    identityColumn->setContentsMargins(0, 0, 0, 0);
    // Holds 70 pixels for the identity card until the work's data is there, so the header does not
    // start at the top and then drop when the card appears.
    identityPlaceholder_ = new QWidget(identitySlot_);
    identityPlaceholder_->setFixedHeight(kChapterTreeIdentityPlaceholder);
    identityColumn->addWidget(identityPlaceholder_);
    column->addWidget(identitySlot_);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 4, 8, 4);
    header->setSpacing(2);
    headerTitle_ = new QLabel(page);
    headerTitle_->setObjectName(QStringLiteral("desktop-chapter-tree-title"));
    QFont titleFont = headerTitle_->font();
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    headerTitle_->setFont(titleFont);
    header->addWidget(headerTitle_, 1);
    sortButton_ = headerButton(QStringLiteral("desktop-chapter-tree-sort"));
    searchButton_ = headerButton(QStringLiteral("desktop-chapter-tree-search"));
    refreshButton_ = headerButton(QStringLiteral("desktop-chapter-tree-refresh"));
    header->addWidget(sortButton_);
    header->addWidget(searchButton_);
    header->addWidget(refreshButton_);
    column->addLayout(header);
    connect(sortButton_, &QToolButton::clicked, this, [this] {
        sortDescending_ = !sortDescending_;
        rebuild();
    });
    connect(searchButton_, &QToolButton::clicked, this, &DesktopChapterTree::toggleSearch);
    connect(refreshButton_, &QToolButton::clicked, this, &DesktopChapterTree::refreshOutline);

    searchField_ = new QLineEdit(page);
    searchField_->setObjectName(QStringLiteral("desktop-chapter-tree-search-field"));
    searchField_->setFixedHeight(kChapterTreeSearchHeight);
    searchField_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::search,
                                                      cards::cardTheme().scheme().onSurfaceVariant, 16),
                            QLineEdit::LeadingPosition);
    clearSearch_ =
        searchField_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::close,
                                                          cards::cardTheme().scheme().onSurfaceVariant, 16),
                                QLineEdit::TrailingPosition);
    clearSearch_->setObjectName(QStringLiteral("desktop-chapter-tree-search-clear"));
    // Clearing emits textChanged, and that handler updates query_ and rebuilds, so nothing more is
    // needed here.
    connect(clearSearch_, &QAction::triggered, searchField_, &QLineEdit::clear);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 2, 10, 6);
    searchRow->addWidget(searchField_);
    column->addLayout(searchRow);

    listArea_ = new QStackedWidget(page);
    model_ = new DesktopChapterTreeModel(this);
    delegate_ = new DesktopChapterTreeDelegate(english(), this);
    listView_ = new QListView(listArea_);
    listView_->setObjectName(QStringLiteral("desktop-chapter-tree-rows"));
    listView_->setModel(model_);
    listView_->setItemDelegate(delegate_);
    listView_->setFrameShape(QFrame::NoFrame);
    // The view's own selection and keyboard focus are off because clicks are handled in
    // eventFilter() and the active chapter is handed to the model by rebuildRows().
    listView_->setSelectionMode(QAbstractItemView::NoSelection);
    listView_->setFocusPolicy(Qt::NoFocus);
    listView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView_->setMouseTracking(true);
    listView_->viewport()->setAttribute(Qt::WA_Hover);
    listView_->viewport()->setAutoFillBackground(false);
    listView_->setAutoFillBackground(false);
    // Mouse events of a scroll area arrive at its viewport, not at the view itself. Their
    // positions are then already in the viewport coordinates that indexAt() and visualRect() work
    // with.
    listView_->viewport()->installEventFilter(this);
    listArea_->addWidget(listView_);

    message_ = new QLabel(listArea_);
    message_->setObjectName(QStringLiteral("desktop-chapter-tree-message"));
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message_->setWordWrap(true);
    message_->setContentsMargins(16, 24, 16, 0);
    message_->setProperty("appText", QStringLiteral("bodySmall"));
    listArea_->addWidget(message_);

    loading_ = new QWidget(listArea_);
    auto* loadingColumn = new QVBoxLayout(loading_);
    loadingColumn->setContentsMargins(0, 28, 0, 0);
    outlineBusy_ = new controls::AppBusyIndicator(20, loading_);
    chaptersBusy_ = new controls::AppBusyIndicator(18, loading_);
    loadingColumn->addWidget(outlineBusy_, 0, Qt::AlignHCenter);
    loadingColumn->addWidget(chaptersBusy_, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    listArea_->addWidget(loading_);
    column->addWidget(listArea_, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(10, 6, 10, 8);
    footer->setSpacing(4);
    chaptersToggle_ = new DesktopViewToggleButton(appearance::AppIconRole::listAlt, QString(), page);
    chaptersToggle_->setObjectName(QStringLiteral("desktop-chapter-tree-view-chapters"));
    outlineToggle_ = new DesktopViewToggleButton(appearance::AppIconRole::accountTree, QString(), page);
    outlineToggle_->setObjectName(QStringLiteral("desktop-chapter-tree-view-outline"));
    connect(chaptersToggle_, &QAbstractButton::clicked, this,
            [this] { setView(DesktopChapterTreeView::chapters); });
    connect(outlineToggle_, &QAbstractButton::clicked, this, [this] { setView(DesktopChapterTreeView::outline); });
    footer->addWidget(chaptersToggle_);
    footer->addWidget(outlineToggle_);
    footer->addStretch(1);
    newChapter_ = new QToolButton(page);
    newChapter_->setObjectName(QStringLiteral("desktop-chapter-tree-new-chapter"));
    newChapter_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newChapter_->setAutoRaise(true);
    newChapter_->setCursor(Qt::PointingHandCursor);
    newChapter_->setIconSize(QSize(16, 16));
    newChapter_->setFixedHeight(30);
    connect(newChapter_, &QToolButton::clicked, this,
            [this] { spawnReported(createChapter(), kChapterTreeFailureTag); });
    footer->addWidget(newChapter_);
    column->addLayout(footer);
    return page;
}

QWidget* DesktopChapterTree::buildCompact() {
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("desktop-chapter-tree-compact"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(6, 8, 6, 10);
    column->addStretch(1);
    compactNewChapter_ = new QToolButton(strip);
    compactNewChapter_->setObjectName(QStringLiteral("desktop-chapter-tree-compact-new-chapter"));
    compactNewChapter_->setAutoRaise(true);
    compactNewChapter_->setCursor(Qt::PointingHandCursor);
    compactNewChapter_->setIconSize(QSize(18, 18));
    compactNewChapter_->setFixedSize(34, 34);
    connect(compactNewChapter_, &QToolButton::clicked, this,
            [this] { spawnReported(createChapter(), kChapterTreeFailureTag); });
    column->addWidget(compactNewChapter_, 0, Qt::AlignHCenter);
    return strip;
}

// ---- drawing

void DesktopChapterTree::rebuild() {
    forms_->setCurrentIndex(inputs_.collapsed ? 1 : 0);
    if (inputs_.collapsed) {
        // A larger minimum left in place would keep the strip from shrinking to its 48 pixels.
        setMinimumWidth(0);
        setMaximumWidth(kChapterTreeCompactWidth);
    } else {
        // QWIDGETSIZE_MAX is Qt's value for no limit, which lifts the 48 pixel cap set while
        // collapsed.
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    delegate_->setEnglish(english());
    rebuildHeader();
    rebuildIdentity();
    rebuildRows();
}

// Reads the state members and writes only to widgets, so it can run any number of times and in any
// state of the two loads.
void DesktopChapterTree::rebuildHeader() {
    const auto texts = l10n::AppLocalizations::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    const QColor iconColour = scheme.onSurfaceVariant;
    const bool outline = view_ == DesktopChapterTreeView::outline;
    headerTitle_->setText(outline ? texts.desktopPanelOutline() : texts.desktopChapterTreeChapters());
    // Sorting affects the chapter list only; the outline nodes are built without a sort order.
    sortButton_->setVisible(!outline);
    // The tooltip names what a click will do, while the icon below shows the order in force: when
    // descending, the arrow points down and the tooltip offers ascending.
    sortButton_->setToolTip(sortDescending_ ? texts.desktopChapterTreeSortAscending()
                                            : texts.desktopChapterTreeSortDescending());
    sortButton_->setIcon(appearance::AppIcon::icon(
        sortDescending_ ? appearance::AppIconRole::arrowDown : appearance::AppIconRole::arrowUp, iconColour,
        kChapterTreeHeaderIconSide));
    searchButton_->setToolTip(searchOpen_ ? texts.desktopChapterTreeCloseSearch()
                                          : texts.desktopChapterTreeSearch());
    searchButton_->setIcon(appearance::AppIcon::icon(
        searchOpen_ ? appearance::AppIconRole::close : appearance::AppIconRole::search, iconColour,
        kChapterTreeHeaderIconSide));
    // After a failed outline load the same button serves as the retry, with its own tooltip and
    // the error colour.
    refreshButton_->setToolTip(outlineFailed_ ? texts.desktopChapterTreeOutlineRetry()
                                              : texts.desktopChapterTreeRefreshOutline());
    refreshButton_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::refresh,
                                                      outlineFailed_ ? scheme.error : iconColour,
                                                      kChapterTreeHeaderIconSide));
    // These buttons show no text, so the tooltip doubles as the name for screen readers. The loop
    // has to come after the three tooltips are set.
    for (QToolButton* button : {sortButton_, searchButton_, refreshButton_}) {
        button->setAccessibleName(button->toolTip());
    }

    searchField_->setVisible(searchOpen_);
    searchField_->setPlaceholderText(outlineFailed_ ? texts.desktopChapterTreeSearchChaptersHint()
                                                    : texts.desktopChapterTreeSearchHint());
    clearSearch_->setVisible(!query_.isEmpty());
    clearSearch_->setToolTip(texts.desktopChapterTreeClearSearch());
    clearSearch_->setText(clearSearch_->toolTip());

    chaptersToggle_->setToolTip(texts.desktopChapterTreeChapters());
    chaptersToggle_->setAccessibleName(chaptersToggle_->toolTip());
    chaptersToggle_->setSelected(!outline);
    outlineToggle_->setToolTip(texts.desktopPanelOutline());
    outlineToggle_->setAccessibleName(outlineToggle_->toolTip());
    outlineToggle_->setSelected(outline);

    // Creating needs a loaded outline and a writable work. The buttons are hidden rather than
    // disabled, and createChapter() checks again because the state can change after the click.
    const bool canCreate = outlineReady_ && !readOnly_;
    const QString newChapterText = texts.desktopChapterTreeNewChapter();
    const QIcon plus = appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.primary, 16);
    newChapter_->setText(newChapterText);
    newChapter_->setIcon(plus);
    newChapter_->setVisible(canCreate);
    compactNewChapter_->setToolTip(newChapterText);
    compactNewChapter_->setAccessibleName(newChapterText);
    compactNewChapter_->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::add, scheme.primary, 18));
    compactNewChapter_->setVisible(canCreate);
}

void DesktopChapterTree::rebuildIdentity() {
    if (!shownWorkData_) {
        identityPlaceholder_->show();
        if (identityCard_ != nullptr) {
            // Deferred, since a rebuild that starts in one of the card's own handlers would
            // otherwise destroy the card in the middle of a call. The pointer is cleared at once,
            // so a later rebuild makes a new card instead of reusing the dying one.
            identityCard_->deleteLater();
            identityCard_ = nullptr;
        }
        return;
    }
    DesktopWorkIdentityCardInputs card{.repository = inputs_.repository,
                                       .workId = inputs_.workId,
                                       .work = shownWorkData_->work,
                                       .onOpenWorkSettings = inputs_.onOpenWorkSettings};
    identityPlaceholder_->hide();
    if (identityCard_ == nullptr) {
        identityCard_ = new DesktopWorkIdentityCard(std::move(card), identitySlot_);
        identitySlot_->layout()->addWidget(identityCard_);
    } else {
        identityCard_->setInputs(std::move(card));
    }
}

void DesktopChapterTree::showMessage(const QString& text) {
    message_->setText(text);
    listArea_->setCurrentWidget(message_);
}

// The checks run in a fixed order and the first hit decides the page: failed outline, data still
// pending, chapter error, failed build, no match, empty, and last the list. Code below the early
// returns relies on them when it dereferences the chapters' value and the outline's data. A failed
// outline replaces the rows in both views, not just in the outline.
void DesktopChapterTree::rebuildRows() {
    const auto texts = l10n::AppLocalizations::of();
    const bool en = english();
    if (outline_->done.isDone() && outline_->failed) {
        showMessage(texts.desktopChapterTreeOutlineLoadFailed());
        return;
    }
    const database::LiveQuery<std::vector<library::NouvraChapter>>* chapters = chapters_.get();
    if (!outline_->done.isDone() || !chapters->value()) {
        // A chapter error waits for the outline to finish. If the chapters fail while the outline
        // is pending, the outline's spinner stays up, and the message appears on the rebuild after
        // the outline is done.
        if (chapters->error() && outline_->done.isDone()) {
            showMessage(texts.desktopChapterTreeChaptersLoadFailed());
            return;
        }
        // One spinner shows at a time: the outline's until its load is done, then the chapters'.
        outlineBusy_->setVisible(!outline_->done.isDone());
        chaptersBusy_->setVisible(outline_->done.isDone());
        listArea_->setCurrentWidget(loading_);
        return;
    }
    // Reached when the query holds both rows and an error: the rows it already has are not shown,
    // and the message takes their place.
    if (chapters->error()) {
        showMessage(texts.desktopChapterTreeChaptersLoadFailed());
        return;
    }
    const DesktopChapterTreeOutlineData& data = *outline_->data;
    const bool outline = view_ == DesktopChapterTreeView::outline;
    std::vector<DesktopTreeNode> nodes;
    try {
        if (outline) {
            const DesktopOutlineInputs source{.work = &data.work,
                                              .bundle = data.bundle ? &*data.bundle : nullptr,
                                              .blocks = &data.blocks};
            nodes = buildDesktopOutlineNodes(*chapters->value(), source, en);
        } else {
            nodes = buildDesktopChapterListNodes(*chapters->value(), sortDescending_, en);
        }
    } catch (...) {
        // A rhythm tree the outline cannot be built from.
        reportUncaughtFailure(std::current_exception(), kChapterTreeFailureTag);
        showMessage(texts.desktopChapterTreeOutlineLoadFailed());
        return;
    }

    const QString& active = inputs_.activeChapterId;
    const bool searching = !text::trimmed(query_).isEmpty();
    QSet<QString> collapsed = collapsedIds_;
    // Opens the branches above the active chapter once per chapter. If c7 lies under a folded
    // part, the first rebuild unfolds that part and records c7; when the user folds it again, the
    // next rebuild sees c7 recorded and leaves the fold alone. A search neither unfolds nor
    // records anything.
    if (outline && !searching && !active.isEmpty() && expandedForChapterId_ != active) {
        // When no path to the chapter is found, nothing is recorded, so the next rebuild tries
        // again.
        if (const std::optional<std::vector<QString>> path = desktopActivePath(nodes, active)) {
            for (const QString& id : *path) {
                // Removed from both sets: the member keeps the change for later rebuilds, and the
                // local copy, taken before this point, is what the rows below are built with.
                collapsedIds_.remove(id);
                collapsed.remove(id);
            }
            expandedForChapterId_ = active;
        }
    }
    model_->setRows(filterDesktopTree(nodes, query_), std::move(collapsed), searching, active);

    const std::vector<DesktopVisibleTreeRow>& rows = model_->rows();
    if (!active.isEmpty()) {
        const auto found = std::ranges::find_if(rows, [&active](const DesktopVisibleTreeRow& row) {
            return row.node->chapterId && *row.node->chapterId == active;
        });
        // Scrolls once per active chapter, so rebuilds caused by typing or folding do not pull the
        // list back to it. The chapter is recorded only when its row is found; one hidden by a
        // fold or a filter is scrolled to when its row turns up.
        if (found != rows.end() && scrolledToChapterId_ != active) {
            scrolledToChapterId_ = active;
            scrollToRow(static_cast<int>(found - rows.begin()));
        }
    }

    if (searching && rows.empty()) {
        showMessage(texts.desktopChapterTreeNoMatches());
        return;
    }
    // An outline that holds only its book row, with nothing to expand, counts as empty. During a
    // search the same single row is a real match and stays on show.
    const bool loneBook = outline && !searching && rows.size() == 1 && rows.front().node->kind == u"book" &&
                          !rows.front().node->isExpandable();
    if (rows.empty() || loneBook) {
        showMessage(texts.desktopChapterTreeEmpty());
        return;
    }
    listArea_->setCurrentWidget(listView_);
}

void DesktopChapterTree::scrollToRow(int row) {
    // Captured together with the row, because the row's offset depends on the view and view_ may
    // change before the timer fires.
    const DesktopChapterTreeView view = view_;
    const QPointer<QListView> list(listView_);
    // After the rows are laid out, so the maximum extent is known.
    QTimer::singleShot(0, listView_, [list, row, view] {
        if (list.isNull()) return;
        // The model was just reset: lay the rows out now so the extent is known.
        list->doItemsLayout();
        QScrollBar* bar = list->verticalScrollBar();
        // The offset is kept within the scroll range: with a maximum of 640, an offset of 900
        // becomes 640 and a negative one becomes 0.
        bar->setValue(std::clamp(desktopActiveRowOffset(row, view), 0, bar->maximum()));
    });
}

QStringList DesktopChapterTree::shownNodeIds() const {
    QStringList ids;
    // The model can still hold rows while a message or the spinner is up. A lone book row, for
    // example, is in the model but not on screen, so the result is empty.
    if (listArea_->currentWidget() != listView_) return ids;
    for (const DesktopVisibleTreeRow& row : model_->rows()) ids << row.node->id;
    return ids;
}

QString DesktopChapterTree::listMessage() const {
    return listArea_->currentWidget() == message_ ? message_->text() : QString();
}

bool DesktopChapterTree::isLoadingShown() const { return listArea_->currentWidget() == loading_; }

// ---- actions

void DesktopChapterTree::setView(DesktopChapterTreeView view) {
    if (view == view_) return;
    view_ = view;
    // Both markers are reset before the rebuild, so that the active chapter is scrolled to in the
    // new view as well. Entering the outline also unfolds the path to it again, even if the user
    // had folded it earlier.
    scrolledToChapterId_.reset();
    if (view == DesktopChapterTreeView::outline) expandedForChapterId_.reset();
    rebuild();
}

void DesktopChapterTree::toggleSearch() {
    searchOpen_ = !searchOpen_;
    if (searchOpen_) {
        // The rebuild makes the field visible first, and the focus follows through a zero timer.
        // The timer checks searchOpen_ again because the search may have been closed in the
        // meantime.
        rebuild();
        const QPointer<QLineEdit> field(searchField_);
        QTimer::singleShot(0, this, [this, field] {
            if (field && searchOpen_) field->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    searchField_->clearFocus();
    searchField_->clear();
    // Needed when the field was already empty: clear() then emits no textChanged, and without this
    // call the field would stay visible.
    rebuild();
}

bool DesktopChapterTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listView_->viewport() &&
        (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonPress)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = listView_->indexAt(at);
        // A click below the last row gives an invalid index and falls through to the default
        // handling.
        if (index.isValid()) {
            // The right button acts on press and the event is consumed. The left button acts on
            // release and the event is still passed on to the view.
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
                openRowMenuAt(index.row(), listView_->viewport()->mapToGlobal(at));
                return true;
            }
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                const DesktopTreeNode* node = model_->nodeAt(index.row());
                const QRect more = DesktopChapterTreeDelegate::moreButtonRect(listView_->visualRect(index));
                // The corner opens the menu on chapter rows only; on other rows a click there is
                // an ordinary tap.
                if (node != nullptr && node->chapterId && more.contains(at)) {
                    openRowMenuAt(index.row(), listView_->viewport()->mapToGlobal(more.bottomLeft()));
                } else {
                    // tapRow() may rebuild the model, so node and index must not be used after
                    // this call.
                    tapRow(index.row());
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopChapterTree::tapRow(int row) {
    const DesktopTreeNode* node = model_->nodeAt(row);
    if (node == nullptr) return;
    // A row with a chapter opens it and never folds, even if it has children. Folding is left to
    // expandable rows without a chapter.
    if (node->chapterId) {
        if (inputs_.onOpenChapter) inputs_.onOpenChapter(*node->chapterId);
        return;
    }
    if (!node->isExpandable()) return;
    // The set lists the folded nodes, so an id that is absent means open and nodes that are new to
    // the tree start unfolded.
    if (collapsedIds_.contains(node->id)) {
        collapsedIds_.remove(node->id);
    } else {
        collapsedIds_.insert(node->id);
    }
    rebuild();
}

QMenu* DesktopChapterTree::openRowMenu() const {
    for (QMenu* menu : findChildren<QMenu*>(QStringLiteral("desktop-chapter-tree-row-menu"))) {
        // A menu that deletes itself on close can remain a child for a moment after it is hidden,
        // so finding one by name does not prove that it is open.
        if (menu->isVisible()) return menu;
    }
    return nullptr;
}

void DesktopChapterTree::openRowMenuAt(int row, const QPoint& globalPos) {
    const DesktopTreeNode* shown = model_->nodeAt(row);
    if (shown == nullptr || !shown->chapterId) return;
    // Copied because the menu stays open while the tree may rebuild, and a rebuild replaces the
    // rows that the pointer refers to.
    const DesktopTreeNode node = *shown;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("desktop-chapter-tree-row-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The active chapter gets no rename entry, so its menu offers only the copy.
    if (*node.chapterId != inputs_.activeChapterId) {
        QAction* rename = menu->addAction(l10n::AppLocalizations::of().desktopChapterTreeRenameChapter());
        // The object name identifies the action in handleChapterMenuAction(). The visible text is
        // translated and could not be compared there.
        rename->setObjectName(QStringLiteral("rename"));
    }
    QAction* copy = menu->addAction(l10n::AppLocalizations::of().desktopChapterTreeCopyTitle());
    copy->setObjectName(QStringLiteral("copy"));
    connect(menu, &QMenu::triggered, this,
            [this, node](QAction* action) { handleChapterMenuAction(action->objectName(), node); });
    // popup() returns at once instead of waiting for a choice, which is why the menu deletes
    // itself on close and the answer comes through the triggered signal.
    menu->popup(globalPos);
}

void DesktopChapterTree::handleChapterMenuAction(const QString& action, const DesktopTreeNode& node) {
    if (action == u"rename") {
        spawnReported(renameChapter(node), kChapterTreeFailureTag);
    } else if (action == u"copy") {
        spawnReported(copyTitle(node), kChapterTreeFailureTag);
    }
}

void DesktopChapterTree::tell(const QString& text) const {
    if (inputs_.showMessage) inputs_.showMessage(text);
}

// The node is taken by value so that it lives in the coroutine's frame; a reference into the
// menu's handler could dangle once the menu is gone.
QCoro::Task<void> DesktopChapterTree::copyTitle(DesktopTreeNode node) {
    const QPointer<DesktopChapterTree> self(this);
    const std::shared_ptr<app::AppClipboardService> clipboard = inputs_.clipboard;
    if (!clipboard) co_return;
    QCoro::Task<void> copying = clipboard->copyText(node.title);
    co_await copying;
    // tell() uses members, so the widget has to be checked after the wait and before the call.
    if (self.isNull()) co_return;
    tell(l10n::AppLocalizations::of().desktopChapterTreeTitleCopied());
}

QCoro::Task<void> DesktopChapterTree::createChapter() {
    const QPointer<DesktopChapterTree> self(this);
    const QString workId = inputs_.workId;
    // Holds on to the load that was current at the click, so it stays alive during the wait and
    // can be compared with outline_ afterwards.
    const std::shared_ptr<DesktopChapterTreeOutlineLoad> load = outline_;
    bool unreadable = false;
    try {
        SharedCompletion::Awaiter loaded = load->done.wait();
        co_await loaded;
    } catch (...) {
        unreadable = true;
    }
    if (self.isNull()) co_return;
    if (unreadable) {
        // The failure is reported only if the tree still shows the work that the click was meant
        // for.
        if (inputs_.workId == workId) {
            tell(l10n::AppLocalizations::of().desktopChapterTreeCreateNeedsOutline());
        }
        co_return;
    }
    // The wait may have let the work change, a reload replace the outline, or the work turn out
    // read-only. In each case the click is dropped without a message.
    if (inputs_.workId != workId || outline_ != load || !outlineReady_ || load->data->isReadOnly()) co_return;

    DesktopChapterTitleDialog::Config config{
        .title = l10n::AppLocalizations::of().desktopChapterTreeNewChapter(),
        .label = l10n::AppLocalizations::of().desktopChapterTreeChapterTitle(),
        .hint = l10n::AppLocalizations::of().desktopChapterTreeTitleHint(),
        .confirmText = l10n::AppLocalizations::of().desktopChapterTreeCreate(),
        .cancelText = l10n::AppLocalizations::of().desktopCancel(),
        .initialText = QString(),
        .maxLength = std::nullopt};
    QCoro::Task<std::optional<QString>> asking = DesktopChapterTitleDialog::ask(this, std::move(config));
    const std::optional<QString> title = co_await asking;
    // A reload of the outline meanwhile does not void what the author typed: the chapter belongs to the work.
    if (self.isNull() || !title || inputs_.workId != workId) co_return;

    // An own reference keeps the repository alive until the call ends, even if this widget is
    // destroyed meanwhile.
    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    std::optional<library::NouvraChapter> added;
    QString error;
    try {
        QCoro::Task<library::NouvraChapter> adding = repository->addChapter(*title, workId);
        added = co_await adding;
    } catch (...) {
        error = describeException(std::current_exception()).text;
    }
    // By now the chapter may already be stored. When the tree is gone or shows another work, only
    // the message and the opening of the chapter are skipped; the addition is not undone.
    if (self.isNull() || inputs_.workId != workId) co_return;
    // An empty value marks the failure, since the catch block above sets only the error text.
    if (!added) {
        tell(l10n::AppLocalizations::of().desktopChapterTreeCreateFailed(error));
        co_return;
    }
    if (inputs_.onOpenChapter) inputs_.onOpenChapter(added->id);
}

QCoro::Task<void> DesktopChapterTree::renameChapter(DesktopTreeNode node) {
    if (!node.chapterId || readOnly_) co_return;
    const QPointer<DesktopChapterTree> self(this);
    const QString workId = inputs_.workId;
    DesktopChapterTitleDialog::Config config{
        .title = l10n::AppLocalizations::of().desktopChapterTreeRenameChapter(),
        .label = l10n::AppLocalizations::of().desktopChapterTreeChapterTitle(),
        .hint = QString(),
        .confirmText = l10n::AppLocalizations::of().desktopSave(),
        .cancelText = l10n::AppLocalizations::of().desktopCancel(),
        .initialText = node.title,
        .maxLength = kChapterTreeRenameMaxLength};
    QCoro::Task<std::optional<QString>> asking = DesktopChapterTitleDialog::ask(this, std::move(config));
    const std::optional<QString> title = co_await asking;
    // The answer comes back trimmed, so adding a space to Dawn gives Dawn again and nothing is
    // written. The work id is compared here because the dialog may have stayed open while the tree
    // moved to another work.
    if (self.isNull() || inputs_.workId != workId || !title || *title == node.title) co_return;

    const std::shared_ptr<story::StoryWorkspaceRepository> repository = inputs_.repository;
    QString error;
    bool failed = false;
    try {
        QCoro::Task<library::NouvraChapter> renaming = repository->renameChapter(*node.chapterId, *title);
        co_await renaming;
    } catch (...) {
        failed = true;
        error = describeException(std::current_exception()).text;
    }
    // Only a failure leads to a message; success ends quietly, without a rebuild from here.
    if (self.isNull() || inputs_.workId != workId || !failed) co_return;
    tell(l10n::AppLocalizations::of().desktopChapterTreeRenameFailed(error));
}

}  // namespace quillory::desktop

#include "moc_desktop_chapter_tree.cpp"
