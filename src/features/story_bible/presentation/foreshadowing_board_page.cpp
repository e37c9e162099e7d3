/*
 * Loads one work's foreshadowing threads and shows them with an audit, a filter and cards whose
 * actions change a thread's status. The constructor builds the fixed widgets and then starts
 * refresh, which fills state_ and passes the result to showBoard and showState. A card action goes
 * through runAction to a coroutine that asks what it needs, saves a changed copy of the entry and
 * calls refresh, so cards are not edited in place. Coroutines that use the page again after a wait
 * first check a QPointer to it.
 */
#include "features/story_bible/presentation/foreshadowing_board_page.h"

#include "core/uncaught_failure.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_repository.h"
#include "features/story_bible/presentation/foreshadowing_audit_text.h"
#include "features/story_bible/presentation/foreshadowing_board_dialogs.h"
#include "features/story_bible/presentation/foreshadowing_thread_cards.h"
#include "l10n/localized_text.h"
#include "l10n/text_args.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/content_cards.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillory::story_bible {
namespace {

const QString kBoardFailureTag = QStringLiteral("foreshadowing-board");
constexpr int kBoardPagePadding = 16;
constexpr int kBoardSectionGap = 12;
constexpr int kBoardEmptyIconSide = 48;
constexpr int kBoardAuditIconSide = 18;

// The theme's error colour, or the widget's BrightText while no theme is set.
QColor boardErrorColour(const QWidget& widget) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme != nullptr ? theme->scheme().error : widget.palette().color(QPalette::BrightText);
}

QLabel* boardWrappedLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Findings and failure messages can contain titles or other free text. Plain format shows
    // characters such as < and & as they are, where automatic detection might read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString boardFilterLabelKey(ForeshadowingBoardFilter filter) {
    switch (filter) {
    case ForeshadowingBoardFilter::All:
        return QStringLiteral("foreshadowingFilterAll");
    case ForeshadowingBoardFilter::Unresolved:
        return QStringLiteral("foreshadowingUnresolved");
    case ForeshadowingBoardFilter::PaidOff:
        return QStringLiteral("foreshadowingPaidOff");
    case ForeshadowingBoardFilter::Abandoned:
        return QStringLiteral("foreshadowingAbandoned");
    }
    // Reached for a value outside the listed filters. With no default case, a compiler that warns
    // about unhandled enumerators can point here when a filter is added.
    return {};
}

}  // namespace

ForeshadowingBoardPage::ForeshadowingBoardPage(ForeshadowingBoardPageInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
    setObjectName(QStringLiteral("foreshadowing-board-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!inputs_.embedded) column->addWidget(buildTitleBar());
    // The four pages are built once and stay in the stack. showState selects them by pointer, so
    // the order in which they are added carries no meaning.
    body_ = new QStackedWidget(this);
    body_->addWidget(buildProgress());
    body_->addWidget(buildFailure());
    body_->addWidget(buildEmptyState());
    body_->addWidget(buildList());
    column->addWidget(body_, 1);

    auto* reload = new QShortcut(QKeySequence::Refresh, this);
    // The key works while the focus is on the page or one of its children, so an embedded board
    // does not take it from the rest of the window.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { spawnReported(refresh(), kBoardFailureTag); });

    // The guide's choice is read at once, the load starts beside it.
    if (inputs_.preferences) {
        // A key that was never written reads as not dismissed, so the guide shows by default.
        state_.guideDismissed =
            inputs_.preferences->readBool(kForeshadowingGuideDismissedKey.toString()).value_or(false);
    }
    // This must come last. A QCoro task runs at once up to its first real wait, so refresh already
    // uses body_ and its pages here, and showBoard may read guideDismissed. With no repository the
    // load even fails and finishes within this call, before a caller can connect to loaded;
    // state() still tells the outcome.
    spawnReported(refresh(), kBoardFailureTag);
}

ForeshadowingBoardPage::~ForeshadowingBoardPage() = default;

QWidget* ForeshadowingBoardPage::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("foreshadowing-board-title-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 16, 4);
    // Created without a parent; adding it to the row's layout makes it a child of bar. onBack is
    // looked up at the click, and an empty one makes the button do nothing.
    row->addWidget(new controls::SharedAppBarBackButton([this] {
        if (inputs_.onBack) inputs_.onBack();
    }));
    auto* title = new QLabel(l10n::textOf(QStringLiteral("foreshadowingBoardTitle")), bar);
    title->setObjectName(QStringLiteral("foreshadowing-board-title"));
    title->setProperty("appText", QStringLiteral("titleLarge"));
    row->addWidget(title, 1);
    return bar;
}

QWidget* ForeshadowingBoardPage::buildProgress() {
    progress_ = new QWidget(this);
    progress_->setObjectName(QStringLiteral("foreshadowing-board-progress"));
    auto* layout = new QVBoxLayout(progress_);
    layout->addWidget(new controls::AppBusyIndicator(32, progress_), 0, Qt::AlignCenter);
    return progress_;
}

QWidget* ForeshadowingBoardPage::buildFailure() {
    // Empty for now; showState puts in the message each time a load fails.
    failure_ = boardWrappedLabel(QString(), QStringLiteral("foreshadowing-board-failure"), this);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setContentsMargins(24, 24, 24, 24);
    return failure_;
}

QWidget* ForeshadowingBoardPage::buildEmptyState() {
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("foreshadowing-board-empty"));
    auto* layout = new QVBoxLayout(empty_);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::openBook, QPalette::PlaceholderText)
                        .pixmap(kBoardEmptyIconSide, kBoardEmptyIconSide));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = boardWrappedLabel(l10n::textOf(QStringLiteral("foreshadowingEmptyTitle")),
                               QStringLiteral("foreshadowing-empty-title"), empty_);
    title->setProperty("appText", QStringLiteral("titleMedium"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint = boardWrappedLabel(l10n::textOf(QStringLiteral("foreshadowingEmptyHint")),
                              QStringLiteral("foreshadowing-empty-hint"), empty_);
    hint->setProperty("appText", QStringLiteral("bodySmall"));
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(1);
    return empty_;
}

QWidget* ForeshadowingBoardPage::buildList() {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("foreshadowing-board-list"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which lets the labels wrap. The horizontal bar can
    // therefore stay off.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pull = new controls::PullToRefreshWatcher(scroll_);
    connect(pull, &controls::PullToRefreshWatcher::pulled, this, [this] {
        // A pull during a load is ignored. The refresh key has no such test: it starts a newer
        // load, and generation_ makes the older one drop its result.
        if (!state_.loading) spawnReported(refresh(), kBoardFailureTag);
    });
    // Has no parent until setWidget at the end of this method, which gives it to the scroll area.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kBoardPagePadding, kBoardPagePadding, kBoardPagePadding, kBoardPagePadding);
    column->setSpacing(kBoardSectionGap);

    const library::LibraryTextContext texts = library::LibraryTextContext::current();
    cards::OneTimePageNoticeParams guide;
    guide.icon = appearance::AppIcon::icon(appearance::AppIconRole::bookmark);
    guide.title = library::libraryLocalizedText(texts, QStringLiteral("foreshadowingGuideTitle"),
                                                QStringLiteral("How to use this board"),
                                                QStringLiteral("伏笔板怎么用"));
    guide.description = library::libraryLocalizedText(
        texts, QStringLiteral("foreshadowingGuideBody"),
        QStringLiteral("Every planted thread lives here, with where it was planted, the chapter that pays it off, "
                       "and its status. Use the segmented filter for unresolved / paid off / abandoned, then mark "
                       "entries from the card actions. Annotations in the editor are imported automatically."),
        QStringLiteral("集中管理全书埋下的伏笔：这里能看到每条伏笔的埋设位置、回收章节与线路。用上方分段按钮切换「未回收 / "
                       "已回收 / 已弃线」，在卡片上即可标记回收或弃线；编辑器里的批注会自动登记到这里。"));
    guide.onClose = [this] { dismissGuide(); };
    guide_ = cards::createOneTimePageNoticeCard(guide, content);
    guide_->setObjectName(QStringLiteral("foreshadowing-guide-card"));
    column->addWidget(guide_);

    stats_ = boardWrappedLabel(QString(), QStringLiteral("foreshadowing-imported"), content);
    stats_->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(stats_);

    audit_ = new QWidget(content);
    audit_->setObjectName(QStringLiteral("foreshadowing-audit"));
    auditRows_ = new QVBoxLayout(audit_);
    auditRows_->setContentsMargins(0, 0, 0, 0);
    auditRows_->setSpacing(6);
    auditTitle_ = boardWrappedLabel(QString(), QStringLiteral("foreshadowing-audit-title"), audit_);
    auditTitle_->setProperty("appText", QStringLiteral("titleMedium"));
    // The title must remain the first item of this layout: rebuildAudit removes everything from
    // index 1 on and keeps index 0.
    auditRows_->addWidget(auditTitle_);
    column->addWidget(audit_);

    // Built before threads_ exists, so the segments have no text yet. updateFilterLabels fills it
    // in from the model's counts once a board has loaded.
    column->addWidget(buildFilter());
    filterEmpty_ = boardWrappedLabel(l10n::textOf(QStringLiteral("foreshadowingFilterEmpty")),
                                QStringLiteral("foreshadowing-filter-empty"), content);
    filterEmpty_->setProperty("appText", QStringLiteral("bodySmall"));
    column->addWidget(filterEmpty_);

    threads_ = new ForeshadowingThreadListModel(this);
    list_ = new ForeshadowingThreadListView(content);
    list_->setObjectName(QStringLiteral("foreshadowing-thread-list"));
    // Must precede the connection to selectionModel() below, because the view gets its selection
    // model from setModel.
    list_->setModel(threads_);
    connect(list_, &ForeshadowingThreadListView::actionTriggered, this, &ForeshadowingBoardPage::runAction);
    // Keys move through cards the page scrolls, not the list.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        // visualRect is relative to the list, while the page scrolls content, so the list's own y
        // is added. The centre with a margin of half the height covers the whole card: with the
        // list at 300 and a card 120 high whose centre is at 459, the target is 759 with 60 on
        // either side, or 699 to 819.
        const QRect card = list_->visualRect(index);
        scroll_->ensureVisible(card.center().x(), list_->y() + card.center().y(), 0, card.height() / 2);
    });
    column->addWidget(list_);
    column->addStretch(1);
    scroll_->setWidget(content);
    return scroll_;
}

QWidget* ForeshadowingBoardPage::buildFilter() {
    auto* strip = new controls::SharedHorizontalScroll(this);
    strip->setObjectName(QStringLiteral("foreshadowing-filter-strip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    filterBar_ = new QWidget;
    filterBar_->setObjectName(QStringLiteral("foreshadowing-filter-group"));
    auto* row = new QHBoxLayout(filterBar_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    filterGroup_ = new QButtonGroup(filterBar_);
    filterGroup_->setExclusive(true);
    for (const ForeshadowingBoardFilter filter : kForeshadowingBoardFilters) {
        auto* segment = new QPushButton(filterBar_);
        segment->setObjectName(QStringLiteral("foreshadowing-filter-%1").arg(int(filter)));
        segment->setCheckable(true);
        segment->setChecked(filter == state_.filter);
        // The filter's integer value serves as the button id, so a click can be turned back into a
        // filter and updateFilterLabels can find the segment for one.
        filterGroup_->addButton(segment, int(filter));
        row->addWidget(segment);
    }
    row->addStretch(1);
    // idClicked follows user clicks, not setChecked, so updateFilterLabels can set the checked
    // state without calling setFilter again.
    connect(filterGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { setFilter(ForeshadowingBoardFilter(id)); });
    strip->setWidget(filterBar_);
    // Fixes the strip at the height of one row of segments, so that it takes no spare height from
    // the page's column.
    strip->setFixedHeight(filterBar_->sizeHint().height());
    return strip;
}

// Reads its counts from threads_, so it has to run after the model has received its board.
void ForeshadowingBoardPage::updateFilterLabels() {
    for (const ForeshadowingBoardFilter filter : kForeshadowingBoardFilters) {
        QAbstractButton* segment = filterGroup_->button(int(filter));
        segment->setText(l10n::textOf(boardFilterLabelKey(filter)) + u' ' + QString::number(threads_->count(filter)));
        // In an exclusive group the checked button ignores setChecked(false) and is released when
        // another is checked. Going from All to PaidOff in code, All keeps its check until the
        // loop reaches PaidOff, which then takes it over.
        segment->setChecked(filter == state_.filter);
        // The chosen segment is filled, the others are the theme's text buttons; no check mark.
        static_cast<QPushButton*>(segment)->setFlat(filter != state_.filter);
    }
}

// The choice is stored in state_ as well as in the model, so showBoard can apply it again after a
// reload. The empty notice is decided last, from the rows the new filter leaves.
void ForeshadowingBoardPage::setFilter(ForeshadowingBoardFilter filter) {
    state_.filter = filter;
    threads_->setFilter(filter);
    updateFilterLabels();
    filterEmpty_->setVisible(threads_->rowCount() == 0);
}

QCoro::Task<void> ForeshadowingBoardPage::refresh() {
    // Each call takes the next number and keeps its own copy. If load 1 is still waiting when load
    // 2 starts, generation_ is 2, so load 1 finds 1 != 2 on its return and stops.
    const int generation = ++generation_;
    state_.loading = true;
    // The failure is cleared now, but data keeps the previous board until the new result replaces
    // it; showState hides it behind the progress page meanwhile.
    state_.failure.reset();
    showState();
    const QPointer<ForeshadowingBoardPage> self(this);
    std::optional<ForeshadowingBoardData> board;
    std::optional<QString> failure;
    try {
        // Thrown inside the try so that a missing repository ends on the failure page like any
        // other failed load.
        if (!inputs_.repository) throw std::runtime_error("no story repository");
        // A local of the coroutine, so it stays alive across the wait on the load it started.
        ForeshadowingBoardLoader loader(*inputs_.repository, inputs_.annotations);
        QCoro::Task<ForeshadowingBoardData> loading = loader.load(inputs_.workId);
        board = co_await loading;
    } catch (const std::exception& error) {
        // The text is taken inside the handler, while the exception exists. Results go to locals
        // first, because the page may be gone or a newer load may own state_ by now.
        failure = l10n::ErrorText(error).text();
    }
    // The pointer is tested first because generation_ is a member of the page. An overtaken load
    // leaves without changing state_ or emitting loaded; the newer one does both.
    if (self.isNull() || generation != generation_) co_return;
    state_.loading = false;
    state_.data = std::move(board);
    state_.failure = std::move(failure);
    // The widgets are filled before showState brings the list forward, so the previous board's
    // rows are not shown in between. After a failure data is empty and they are left alone.
    if (state_.data) showBoard(*state_.data);
    showState();
    Q_EMIT loaded();
}

// The order of the tests is the rule: loading hides everything else, a failure comes before the
// data, and the list appears only for a board that is not empty. A board whose threads are merely
// filtered out still shows the list, with filterEmpty_ in it.
void ForeshadowingBoardPage::showState() {
    if (state_.loading) {
        body_->setCurrentWidget(progress_);
    } else if (state_.failure) {
        failure_->setText(*state_.failure);
        body_->setCurrentWidget(failure_);
    } else if (!state_.data || state_.data->isEmpty()) {
        body_->setCurrentWidget(empty_);
    } else {
        body_->setCurrentWidget(scroll_);
    }
}

void ForeshadowingBoardPage::showBoard(const ForeshadowingBoardData& board) {
    guide_->setVisible(!state_.guideDismissed);
    stats_->setVisible(board.importedCount > 0);
    stats_->setText(l10n::textOf(QStringLiteral("foreshadowingImported"),
                                 {{QStringLiteral("count"), QString::number(board.importedCount)}}));
    rebuildAudit(board);
    // The board goes in first, then the filter kept from before the load, then the labels and the
    // empty notice, which both read the model's resulting state.
    threads_->setBoard(board);
    threads_->setFilter(state_.filter);
    updateFilterLabels();
    filterEmpty_->setVisible(threads_->rowCount() == 0);
}

void ForeshadowingBoardPage::rebuildAudit(const ForeshadowingBoardData& board) {
    // takeAt only detaches the layout item, so the row widget and the item are deleted separately.
    // Stopping at one item keeps the title in place.
    while (auditRows_->count() > 1) {
        QLayoutItem* item = auditRows_->takeAt(1);
        delete item->widget();
        delete item;
    }
    audit_->setVisible(!board.findings.empty());
    // The heading leaves out ModelUnresolvedMissing, which is shown as information and not as an
    // error. With three findings of which one is of that kind, the heading says 2 while three rows
    // follow; with only that kind, it says 0 and the section is still visible.
    const auto counted = std::count_if(board.findings.begin(), board.findings.end(), [](const auto& finding) {
        return finding.kind != story::ForeshadowingAuditKind::ModelUnresolvedMissing;
    });
    auditTitle_->setText(
        l10n::textOf(QStringLiteral("foreshadowingAuditTitle"), {{QStringLiteral("count"), QString::number(counted)}}));
    const QColor muted = palette().color(QPalette::PlaceholderText);
    const QColor error = boardErrorColour(*this);
    int number = 0;
    for (const story::ForeshadowingAuditItem& finding : board.findings) {
        auto* row = new QWidget(audit_);
        row->setObjectName(QStringLiteral("foreshadowing-audit-row-%1").arg(number++));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const bool informative = finding.kind == story::ForeshadowingAuditKind::ModelUnresolvedMissing;
        auto* icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("foreshadowing-audit-icon"));
        // Mirrors the chosen icon as a readable property, since the pixmap itself does not tell
        // which role it was drawn from.
        icon->setProperty("iconRole", informative ? QStringLiteral("info") : QStringLiteral("errorOutline"));
        icon->setPixmap(appearance::AppIcon::icon(informative ? appearance::AppIconRole::info
                                                              : appearance::AppIconRole::errorOutline,
                                                  informative ? muted : error, kBoardAuditIconSide)
                            .pixmap(kBoardAuditIconSide, kBoardAuditIconSide));
        line->addWidget(icon, 0, Qt::AlignTop);
        QLabel* text = boardWrappedLabel(describeForeshadowingFinding(finding), QStringLiteral("foreshadowing-audit-text"), row);
        text->setProperty("appText", QStringLiteral("bodySmall"));
        line->addWidget(text, 1);
        auditRows_->addWidget(row);
    }
}

// Hides the guide before trying to store the choice, so a failed write does not bring it back. The
// flag in state_ matters too: showBoard sets the guide's visibility again after each load.
void ForeshadowingBoardPage::dismissGuide() {
    state_.guideDismissed = true;
    guide_->hide();
    if (!inputs_.preferences) return;
    try {
        inputs_.preferences->writeBool(kForeshadowingGuideDismissedKey.toString(), true);
    } catch (const platform::PreferenceWriteError& error) {
        // The guide stays hidden on this page; the next board shows it again.
        qWarning().noquote() << "[ForeshadowingBoard] guide choice not kept:" << error.message();
    }
}

void ForeshadowingBoardPage::runAction(int row, ForeshadowingCardAction action) {
    // Rows count within the current filter. A row that no longer exists is ignored.
    if (row < 0 || row >= threads_->rowCount()) return;
    // A copy, moved on into the coroutine, so the entry stays valid while a dialog is open even if
    // a reload replaces the model's rows.
    story::ForeshadowingEntry entry = threads_->entryAt(row);
    switch (action) {
    case ForeshadowingCardAction::MarkPaidOff:
        spawnReported(markPaidOff(std::move(entry)), kBoardFailureTag);
        break;
    case ForeshadowingCardAction::Abandon:
        spawnReported(abandon(std::move(entry)), kBoardFailureTag);
        break;
    case ForeshadowingCardAction::Reopen:
        spawnReported(reopen(std::move(entry)), kBoardFailureTag);
        break;
    }
}

// Lists the chapters, asks for chapter and excerpt, then saves. There are two waits before the
// save, and the page may be closed during either, so self is checked after each.
QCoro::Task<void> ForeshadowingBoardPage::markPaidOff(story::ForeshadowingEntry entry) {
    const QPointer<ForeshadowingBoardPage> self(this);
    // An own share of the repository keeps it alive during the listing, even if the page and its
    // inputs_ are destroyed meanwhile.
    std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    QCoro::Task<std::vector<database::StoryChapter>> listing = repository->listChapters(entry.workId);
    std::vector<database::StoryChapter> chapters = co_await listing;
    if (self.isNull()) co_return;
    std::optional<QString> chapterId;
    QString excerpt;
    // A payoff already on the entry becomes the dialog's starting values; otherwise the dialog
    // opens on the first chapter with an empty excerpt.
    if (entry.payoff) {
        chapterId = entry.payoff->chapterId;
        excerpt = entry.payoff->excerpt;
    }
    QCoro::Task<std::optional<ForeshadowingPayoffDraft>> asking =
        ForeshadowingPayoffDialog::show(this, std::move(chapters), std::move(chapterId), std::move(excerpt));
    const std::optional<ForeshadowingPayoffDraft> draft = co_await asking;
    if (!draft || self.isNull()) co_return;
    story::ForeshadowingAnchor payoff;
    payoff.chapterId = draft->chapterId;
    payoff.excerpt = draft->excerpt;
    // Works on a changed copy of the entry. Nothing is stored if the dialog was cancelled, since
    // that case has already returned.
    QCoro::Task<void> saving = saveAndRefresh(entry.copyWith(story::ForeshadowingStatus::PaidOff, payoff));
    co_await saving;
}

// Asks before it saves: without a reason the thread keeps its status and no reload takes place.
QCoro::Task<void> ForeshadowingBoardPage::abandon(story::ForeshadowingEntry entry) {
    const QPointer<ForeshadowingBoardPage> self(this);
    QCoro::Task<std::optional<QString>> asking = ForeshadowingReasonDialog::show(this);
    const std::optional<QString> reason = co_await asking;
    if (!reason || self.isNull()) co_return;
    QCoro::Task<void> saving =
        saveAndRefresh(entry.copyWith(story::ForeshadowingStatus::Abandoned, std::nullopt, *reason));
    co_await saving;
}

// Needs no question and no check of the page, because it calls saveAndRefresh at once and does not
// touch the page after the wait.
QCoro::Task<void> ForeshadowingBoardPage::reopen(story::ForeshadowingEntry entry) {
    QCoro::Task<void> saving = saveAndRefresh(entry.copyWith(story::ForeshadowingStatus::Planted));
    co_await saving;
}

// The shared last step of all three actions. Save errors derived from std::exception are turned
// into text here and do not leave the coroutine, so the reload still follows a failed save.
QCoro::Task<void> ForeshadowingBoardPage::saveAndRefresh(story::ForeshadowingEntry entry) {
    const QPointer<ForeshadowingBoardPage> self(this);
    // Keeps the repository alive until the save is finished, even if the page is closed first.
    std::shared_ptr<story::StoryRepository> repository = inputs_.repository;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> saving = repository->foreshadowings().saveForeshadowingEntry(std::move(entry));
        co_await saving;
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    // The save itself has ended by now; a page closed meanwhile only misses the message and the
    // reload.
    if (self.isNull()) co_return;
    if (failure && inputs_.showError) {
        inputs_.showError(l10n::textOf(QStringLiteral("bondMvp.saveFailed"), {{QStringLiteral("error"), *failure}}));
    }
    // Either way the board shows what is stored.
    QCoro::Task<void> loading = refresh();
    co_await loading;
}

// Both parameters are taken by value and so live in the coroutine until the pushed page closes,
// including whatever pushAndWait has captured. An empty pushAndWait completes at once without
// showing a page.
QCoro::Task<void> showForeshadowingBoardPage(
    std::function<QCoro::Task<void>(QString name, QHash<QString, QString> pathParameters)> pushAndWait,
    QString workId) {
    if (!pushAndWait) co_return;
    QHash<QString, QString> parameters{{QStringLiteral("workId"), std::move(workId)}};
    QCoro::Task<void> waiting = pushAndWait(QStringLiteral("library-foreshadowing"), std::move(parameters));
    co_await waiting;
}

}  // namespace quillory::story_bible

#include "moc_foreshadowing_board_page.cpp"
