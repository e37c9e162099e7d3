/*
 * Shows the plot events of one work and reads them again when their table changes. The constructor
 * builds a stack of four views (busy ring, failure, empty notice, list), sets up the table watch
 * and starts load(). load() gets a feed from readFeed() and picks the view that fits the result.
 * loading_ and reloadPending_ make sure that reads do not overlap and that a change arriving
 * during a read is not lost. The list's width reaches the tile delegate through an event filter on
 * the viewport.
 */
#include "features/story_bible/presentation/library_events_page.h"

#include "core/uncaught_failure.h"
#include "data/database/table_watch.h"
#include "features/story/data/bond_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/text_args.h"
#include "shared/appearance/app_icon.h"
#include "shared/controls/app_busy_indicator.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace quillory::story_bible {
namespace {

constexpr int kEventsEmptyIconSide = 48;
constexpr int kEventsPagePadding = 16;

QLabel* eventsCentredLabel(const QString& text, const QString& name, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("appText", style);
    return label;
}

}  // namespace

LibraryEventsPage::LibraryEventsPage(std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId,
                                     bool embedded, QWidget* parent)
    : QWidget(parent),
      repository_(std::move(repository)),
      workId_(std::move(workId)),
      texts_(library::LibraryTextContext::current()) {
    setObjectName(QStringLiteral("library-events-page"));
    auto* column = new QVBoxLayout(this);
    const int padding = embedded ? 0 : kEventsPagePadding;
    column->setContentsMargins(padding, padding, padding, padding);
    body_ = new QStackedWidget(this);
    column->addWidget(body_);

    progress_ = new QWidget(body_);
    auto* progressLayout = new QVBoxLayout(progress_);
    progressLayout->addWidget(new controls::AppBusyIndicator(32, progress_), 0, Qt::AlignCenter);
    body_->addWidget(progress_);

    failure_ = eventsCentredLabel(QString(), QStringLiteral("library-events-failure"), QStringLiteral("bodyMedium"), body_);
    body_->addWidget(failure_);

    empty_ = new QWidget(body_);
    empty_->setObjectName(QStringLiteral("library-events-empty"));
    auto* emptyLayout = new QVBoxLayout(empty_);
    emptyLayout->setContentsMargins(32, 32, 32, 32);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    auto* icon = new QLabel(empty_);
    icon->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::timeline, QPalette::PlaceholderText)
                        .pixmap(kEventsEmptyIconSide, kEventsEmptyIconSide));
    emptyLayout->addWidget(icon, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(eventsCentredLabel(
        library::libraryLocalizedText(texts_, QStringLiteral("libraryEventsEmptyTitle"),
                                      QStringLiteral("No plot events yet"), QStringLiteral("还没有剧情事件")),
        QStringLiteral("library-events-empty-title"), QStringLiteral("titleMedium"), empty_));
    emptyLayout->addWidget(eventsCentredLabel(
        library::libraryLocalizedText(texts_, QStringLiteral("libraryEventsEmptyBody"),
                                      QStringLiteral("Run a full-book analysis to extract events from chapters here."),
                                      QStringLiteral("运行一次全书分析后，章节中抽取的事件会出现在这里。")),
        QStringLiteral("library-events-empty-body"), QStringLiteral("bodySmall"), empty_));
    emptyLayout->addStretch(1);
    body_->addWidget(empty_);

    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("library-events-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without its own fill the viewport lets the page's background show between the tiles.
    list_->viewport()->setAutoFillBackground(false);
    // The filter is on the viewport and not on the list, because the viewport's width already
    // excludes the scroll bar and is the width that a tile can use.
    list_->viewport()->installEventFilter(this);
    // The model and the delegate belong to the list and are deleted with it. A view does not take
    // ownership of either on its own.
    model_ = new LibraryEventListModel(texts_, list_);
    tile_ = new EventTile(list_);
    list_->setModel(model_);
    list_->setItemDelegate(tile_);
    body_->addWidget(list_);

    body_->setCurrentWidget(progress_);
    if (repository_) {
        // The watch exists before the first read starts, so a change made during that read still
        // reaches reloadAfterChange(). Only story_blocks is watched, and chapter titles are read
        // again with each load that it triggers.
        auto* watch = new database::TableWatch(*repository_->database(), {QStringLiteral("story_blocks")}, this);
        connect(watch, &database::TableWatch::changed, this, [this] { reloadAfterChange(); });
    }
    spawnReported(load(), QStringLiteral("library-events"));
}

void LibraryEventsPage::reloadAfterChange() {
    if (loading_) {
        // However many changes arrive during a read, they collapse into one flag: three changes
        // lead to a single further read.
        reloadPending_ = true;
        return;
    }
    // The flag is set before load() is called, because the task starts running at once and clears
    // the flag when it ends. Set afterwards, it could stay true after a load that finished without
    // waiting, and later changes would only be marked as pending.
    loading_ = true;
    spawnReported(load(), QStringLiteral("library-events"));
}

bool LibraryEventsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        // The new width has to be in place before the layout below, which calls sizeHint() for the
        // rows. Wrapping depends on the width, so the old row heights no longer hold after a
        // resize.
        tile_->setRowWidth(std::max(1, list_->viewport()->width()));
        list_->doItemsLayout();
    }
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<LibraryEventFeed> LibraryEventsPage::readFeed() {
    // Throwing lets load() show a missing repository in the failure view like any other read
    // error.
    if (!repository_ || !repository_->storyRepository()) throw std::runtime_error("no story repository");
    // The local pointer keeps the story repository alive across both waits, even if the page goes
    // away.
    std::shared_ptr<story::StoryRepository> story = repository_->storyRepository();
    // Nothing of the page after the first wait: it may be closed meanwhile.
    const QString workId = workId_;
    LibraryEventFeed feed;
    QCoro::Task<std::vector<database::StoryBlock>> listing = story->bonds().listEventBlocks(workId);
    feed.events = co_await listing;
    QCoro::Task<std::vector<database::StoryChapter>> chapters = story->listChapters(workId);
    // Named first: GCC 12 can destroy a co_await result in a range-for header too early.
    const std::vector<database::StoryChapter> listed = co_await chapters;
    // The titles are keyed by chapter id for the model's lookup. The events keep the order in
    // which they were listed.
    for (const database::StoryChapter& chapter : listed) feed.chapterTitles.insert(chapter.id, chapter.title);
    co_return feed;
}

QCoro::Task<void> LibraryEventsPage::load() {
    const QPointer<LibraryEventsPage> self(this);
    std::optional<LibraryEventFeed> feed;
    std::optional<QString> failure;
    try {
        QCoro::Task<LibraryEventFeed> reading = readFeed();
        feed = co_await reading;
    } catch (const std::exception& error) {
        failure = l10n::ErrorText(error).text();
    }
    // Members are off limits until this test has passed. The code above it uses only locals once
    // the wait is over.
    if (self.isNull()) co_return;
    // loading_ must be cleared before the pending test. Otherwise reloadAfterChange() would just
    // mark the change as pending again and no new read would start.
    loading_ = false;
    // A change came in during the read, so this result may be stale and is dropped, even if it is
    // a failure. The exchange clears the flag for the next round. loaded() is not emitted here but
    // by the read that finally runs without interruption.
    if (std::exchange(reloadPending_, false)) {
        reloadAfterChange();
        co_return;
    }
    if (failure) {
        failure_->setText(*failure);
        body_->setCurrentWidget(failure_);
    } else if (feed->events.empty()) {
        body_->setCurrentWidget(empty_);
    } else {
        // The rows are in the model before the list is shown, so it never appears with old
        // content.
        model_->setFeed(std::move(*feed));
        body_->setCurrentWidget(list_);
    }
    // Emitted for all three outcomes, so a listener has to look at the page to tell them apart.
    Q_EMIT loaded();
}

}  // namespace quillory::story_bible

#include "moc_library_events_page.cpp"
