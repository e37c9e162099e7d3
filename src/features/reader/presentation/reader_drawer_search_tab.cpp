/*
 * Builds the search tab and drives it from the text field. A change of text calls search(), which
 * raises the run number, records the query and starts the coroutine run(). Hits come back from
 * searchReaderBook() through a callback into results_, and showArea() then picks the idle page,
 * the not-found label or the list from query_, running_ and the hits. A run carries its number and
 * a share of the alive flag, and leaves the tab's state alone once either shows that it is out of
 * date.
 */
#include "features/reader/presentation/reader_drawer_search_tab.h"

#include "core/spawn_logged.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/presentation/reader_drawer_delegate.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_icon.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::reader {
namespace {

// Labels draw with WindowText and tool buttons with ButtonText, so setting both lets one helper
// serve either. It starts from the widget's own palette to keep its other colours.
void paintSearchText(QWidget& widget, const QColor& color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

}  // namespace

QString formatReaderDuration(qint64 seconds) {
    // Leftover seconds are dropped, not rounded: 3725 seconds give 1 hour and 2 minutes, and 59
    // seconds give 0 minutes.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours < 1) return ReaderCopy::formatMinutes(int(minutes));
    return ReaderCopy::formatHours(int(hours), int(minutes));
}

// The parameters are moved into params_ at once, so the body must read params_ and not the emptied
// argument.
ReaderDrawerSearchTab::ReaderDrawerSearchTab(ReaderDrawerSearchTabParams params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("reader-drawer-search"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("reader-drawer-search-field"));
    field_->setPlaceholderText(ReaderCopy::searchHint());
    field_->setClearButtonEnabled(true);
    field_->addAction(appearance::AppIcon::icon(appearance::AppIconRole::search, params_.colors.mutedText, 18),
                      QLineEdit::LeadingPosition);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(16, 0, 16, 0);
    fieldRow->addWidget(field_);
    column->addLayout(fieldRow);

    areas_ = new QStackedWidget(this);
    idle_ = new QWidget(areas_);
    auto* idleColumn = new QVBoxLayout(idle_);
    idleColumn->setContentsMargins(16, 8, 16, 8);
    idleColumn->setSpacing(8);
    total_ = new QLabel(idle_);
    total_->setObjectName(QStringLiteral("reader-drawer-search-total"));
    idleColumn->addWidget(total_);
    historyCaption_ = new QLabel(ReaderCopy::searchHistory(), idle_);
    historyCaption_->setObjectName(QStringLiteral("reader-drawer-search-history-caption"));
    idleColumn->addWidget(historyCaption_);
    historyRows_ = new QVBoxLayout;
    historyRows_->setSpacing(0);
    idleColumn->addLayout(historyRows_);
    idleColumn->addStretch();
    areas_->addWidget(idle_);

    notFound_ = new QLabel(areas_);
    notFound_->setObjectName(QStringLiteral("reader-drawer-search-not-found"));
    notFound_->setAlignment(Qt::AlignCenter);
    notFound_->setWordWrap(true);
    areas_->addWidget(notFound_);

    resultsView_ = new QListView(areas_);
    resultsView_->setObjectName(QStringLiteral("reader-drawer-search-results"));
    resultsView_->setModel(&results_);
    resultsView_->setFrameShape(QFrame::NoFrame);
    resultsView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    resultsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resultsView_->setSelectionMode(QAbstractItemView::NoSelection);
    resultsView_->setMouseTracking(true);
    resultsView_->viewport()->setAutoFillBackground(false);
    resultsView_->setAutoFillBackground(false);
    delegate_ = new ReaderDrawerDelegate(ReaderDrawerDelegate::Kind::records, params_.colors, resultsView_);
    resultsView_->setItemDelegate(delegate_);
    connect(resultsView_, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    areas_->addWidget(resultsView_);
    column->addWidget(areas_, 1);

    // Has to follow the creation of the delegate, the labels and the history layout, all of which
    // it uses. It also fills the history rows for the first time.
    setColors(params_.colors);
    connect(field_, &QLineEdit::textChanged, this, &ReaderDrawerSearchTab::search);
    showArea();
    // Both start-up steps run side by side; neither holds the tab.
    QTimer::singleShot(0, this, [this] { loadStats(); });
    // Posted rather than called, so whoever creates the tab can connect to started() before it is
    // emitted. With the tab as context, the call is dropped if the tab is deleted first.
    QTimer::singleShot(0, this, [this] { loadSearchHistory(); });
}

// A suspended run holds its own share of this flag, so it can still read it when the tab no longer
// exists.
ReaderDrawerSearchTab::~ReaderDrawerSearchTab() { *alive_ = false; }

void ReaderDrawerSearchTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The field takes the keys whenever the tab comes up.
    QTimer::singleShot(0, field_, [field = field_] { field->setFocus(Qt::OtherFocusReason); });
}

// Starts no search: the text and the hits on show stay, and the next change of the field searches
// the new book.
void ReaderDrawerSearchTab::setBook(std::shared_ptr<const ReaderBookSnapshot> book) {
    params_.book = std::move(book);
}

void ReaderDrawerSearchTab::setColors(const panels::SharedDrawerColors& colors) {
    params_.colors = colors;
    delegate_->setColors(colors);
    paintSearchText(*total_, colors.mutedText);
    paintSearchText(*historyCaption_, colors.mutedText);
    paintSearchText(*notFound_, colors.mutedText);
    // The history buttons get their icon and text colour when they are made, so new colours mean
    // making them again.
    rebuildHistory();
    // Giving the delegate other colours does not repaint the list by itself.
    resultsView_->viewport()->update();
}

void ReaderDrawerSearchTab::loadStats() {
    if (params_.totalReadingSeconds) totalSeconds_ = params_.totalReadingSeconds();
    total_->setText(ReaderCopy::totalReading() + QStringLiteral(" ") + formatReaderDuration(totalSeconds_));
}

void ReaderDrawerSearchTab::loadSearchHistory() {
    QString last;
    if (params_.preferences) {
        // Comes before rebuildHistory(), so the rows show the reloaded entries.
        ReaderSearchHistory::reload(*params_.preferences);
        if (params_.book) last = ReaderSearchHistory::lastQuery(*params_.preferences, params_.book->workId);
    }
    rebuildHistory();
    // Changing the field's text fires textChanged and so search(), which means the last query is
    // already under way when started() is emitted.
    if (!last.isEmpty()) field_->setText(last);
    Q_EMIT started();
}

void ReaderDrawerSearchTab::rebuildHistory() {
    while (QLayoutItem* item = historyRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList& history = ReaderSearchHistory::shared();
    historyCaption_->setVisible(!history.isEmpty());
    for (const QString& entry : history) {
        auto* row = new QToolButton(idle_);
        row->setObjectName(QStringLiteral("reader-drawer-search-history-entry"));
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setAutoRaise(true);
        row->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::history, params_.colors.mutedText, 18));
        row->setText(entry);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        paintSearchText(*row, params_.colors.text);
        connect(row, &QToolButton::clicked, this, [this, entry] { field_->setText(entry); });
        historyRows_->addWidget(row);
    }
}

void ReaderDrawerSearchTab::search(const QString& text) {
    const QString query = text.trimmed();
    // Raised before the test for an empty query, so clearing the field also makes a run in flight
    // out of date. Text of blanks alone counts as empty.
    ++generation_;
    const QString workId = params_.book ? params_.book->workId : QString();
    if (query.isEmpty()) {
        query_.clear();
        results_.setResults({}, params_.book);
        if (params_.preferences) ReaderSearchHistory::clearLastQuery(*params_.preferences, workId);
        running_ = false;
        rebuildHistory();
        showArea();
        return;
    }
    query_ = query;
    // The old hits go at once, so they never stand under the new query while it is being searched.
    results_.setResults({}, params_.book);
    ReaderSearchHistory::record(params_.preferences.get(), query);
    if (params_.preferences) ReaderSearchHistory::saveLastQuery(*params_.preferences, workId, query);
    rebuildHistory();
    // Set before showArea(), which would otherwise take the emptied list for a finished search and
    // show the not-found text.
    running_ = true;
    showArea();
    spawnLogged(run(QPointer<ReaderDrawerSearchTab>(this), query, generation_), QStringLiteral("[ReaderSearch] "));
}

QCoro::Task<void> ReaderDrawerSearchTab::run(QPointer<ReaderDrawerSearchTab> tab, QString query, int generation) {
    if (!tab || !tab->params_.book) co_return;
    // The coroutine is static and keeps copies, because the tab can be deleted while it waits.
    const std::shared_ptr<bool> alive = tab->alive_;
    // The order counts: the flag and the pointer are tested before the run number is read from the
    // tab.
    const auto current = [tab, alive, generation] { return *alive && tab && tab->generation_ == generation; };
    QCoro::Task<bool> searching = searchReaderBook(
        tab->params_.book, query, tab->params_.loadChapterText, current,
        [tab, current](const std::vector<ReaderSearchResult>& found) {
            if (!current()) return;
            // Replaces the list instead of adding to it, so what is shown is just the vector of
            // the latest call.
            tab->results_.setResults(found, tab->params_.book);
            tab->showArea();
        });
    const bool finished = co_await searching;
    // An outdated run must not touch running_ or the list, which belong to the newer search. After
    // "ab" is changed to "abc" in mid-search, the first run only reports false and the second one
    // settles the state.
    if (!current()) {
        if (*alive && tab) Q_EMIT tab->runFinished(false);
        co_return;
    }
    // Cleared before showArea(), so a search that found nothing now moves from the empty list to
    // the not-found text.
    tab->running_ = false;
    tab->showArea();
    Q_EMIT tab->runFinished(finished);
}

// An empty query comes first, whatever the list holds. With a query, the list is shown while the
// search runs, even when still empty, and the not-found text needs both no hits and a finished
// run.
void ReaderDrawerSearchTab::showArea() {
    if (query_.isEmpty()) {
        areas_->setCurrentWidget(idle_);
    } else if (results_.results().empty() && !running_) {
        notFound_->setText(ReaderCopy::searchNotFound(query_));
        areas_->setCurrentWidget(notFound_);
    } else {
        areas_->setCurrentWidget(resultsView_);
    }
}

void ReaderDrawerSearchTab::openRow(int row) {
    const std::optional<ReaderSearchResult> result = results_.resultAt(row);
    if (result && params_.openResult) params_.openResult(*result);
}

}  // namespace quillory::reader

#include "moc_reader_drawer_search_tab.cpp"
