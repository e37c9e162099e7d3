/*
 * Filters the active works by a typed query and keeps a history of past searches as chips. Works
 * arrive from a live query and history from a preferences store; each lands in a member, and
 * rebuild() derives from works_, history_ and query_ what is visible. Every history write goes
 * through afterWrite(), which reads the list again afterwards, so the chips follow the store
 * rather than a guess of its contents. Either source may be absent, and the page then works
 * without it.
 */
#include "features/library/presentation/library_search_page.h"
#include "shared/appearance/app_icon.h"

#include "features/library/presentation/library_bar_button.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "data/database/live_query.h"
#include "features/community/data/search_history_store.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_selection.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_bar_search_field.h"
#include "shared/controls/app_glass_surface.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/search_history_chip.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::library {
namespace {

constexpr int kSearchPageChipSpacing = 8;

// Rounded in one place because the row's fixed height and the page's geometry must agree.
int searchPageBarHeight() { return int(std::lround(controls::glassTopBarOffset({}))); }

// The bar's content over the glass: back, the search field, the clear button.
class SearchPageBarRow final : public QWidget {
public:
    SearchPageBarRow() {
        setObjectName(QStringLiteral("library-search-bar"));
        setFixedHeight(searchPageBarHeight());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // The colour is read from the theme on each paint, so a repaint after a theme change picks up
    // the new one.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), cards::cardTheme().chromeSurface());
    }
};

// The caller must pass the query in lower case, as only the work's texts are lowered here. "sea"
// finds the title "The SEA Gate"; "Sea" would find nothing.
bool searchPageMatches(const NouvraWork& work, const QString& lowerQuery) {
    return work.title.toLower().contains(lowerQuery) || work.summary.toLower().contains(lowerQuery);
}

}  // namespace

// Body and bar come first because every later step ends in rebuild(), which uses widgets from
// both.
LibrarySearchPage::LibrarySearchPage(LibrarySearchPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-search-page"));
    markLibraryHost(this);

    scroll_ = buildBody();
    // After the body, so the glass blurs what scrolls beneath it.
    bar_ = new controls::AppGlassAppBar(buildBar(), this);

    // Without a repository works_ stays empty and the page lists nothing.
    if (services_.repository) {
        worksStream_ = services_.repository->watchActiveWorks();
        connect(worksStream_.get(), &database::LiveQueryBase::updated, this, [this] {
            // A failed run lists nothing until the next list arrives.
            const bool failed = worksStream_->error() != nullptr || !worksStream_->value();
            setWorks(failed ? std::vector<NouvraWork>{} : *worksStream_->value());
        });
    }
    if (services_.preferences) {
        historyStore_ = community::SharedPreferencesSearchHistoryStore::fromPrefs(services_.preferences);
        loadHistory();
    }
    // Sets the first visibility before any data has arrived. The query is empty at this point, so
    // the no-matches message stays hidden.
    rebuild();
}

// Left to itself, QWidget would delete its children only after this class's members, services_
// among them, are gone. Deleting the scroll area here removes the covers while the preferences
// still exist, and also takes it off the parent's child list, so it is not deleted twice.
LibrarySearchPage::~LibrarySearchPage() {
    // The covers read the preferences this page may be the last to hold.
    delete scroll_;
}

// Also sets field_ and clearButton_, which the search and rebuild() use later.
QWidget* LibrarySearchPage::buildBar() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* bar = new SearchPageBarRow;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);

    auto* back = new controls::SharedAppBarBackButton([this] { goBack(); }, std::nullopt, 0, bar);
    back->setObjectName(QStringLiteral("library-search-back"));
    row->addWidget(back, 0, Qt::AlignVCenter);

    field_ = new controls::AppBarSearchField(texts.librarySearch(), bar);
    connect(field_, &controls::AppBarSearchField::changed, this, &LibrarySearchPage::updateQuery);
    connect(field_, &controls::AppBarSearchField::submitted, this, &LibrarySearchPage::commitSearch);
    row->addWidget(field_, 1, Qt::AlignVCenter);

    // Created even without a history store; rebuild() shows it only while there is history.
    QToolButton* clear = libraryBarButton(
        QStringLiteral("library-search-clear-history"),
        l10n::textOf(QStringLiteral("i18nLibraryClearSearch")),
        appearance::AppIcon::icon(appearance::AppIconRole::trash, cards::cardTheme().scheme().onSurface, 24),
        [this] {
            if (historyStore_) afterWrite(historyStore_->clear());
        });
    row->addWidget(clear, 0, Qt::AlignVCenter);
    clearButton_ = clear;
    return bar;
}

// Stacks history, the no-matches message and the results in one column. All three are created
// once, and rebuild() only shows or hides them.
QWidget* LibrarySearchPage::buildBody() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("library-search-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    padding_ = new QWidget;
    padding_->setObjectName(QStringLiteral("library-search-body"));
    padding_->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(padding_);
    column->setSpacing(16);

    historySection_ = new QWidget(padding_);
    historySection_->setObjectName(QStringLiteral("library-search-history"));
    auto* history = new QVBoxLayout(historySection_);
    history->setContentsMargins(0, 0, 0, 0);
    history->setSpacing(12);
    auto* heading = new QLabel(l10n::textOf(QStringLiteral("i18nLibrarySearchHistory")), historySection_);
    heading->setObjectName(QStringLiteral("library-search-history-heading"));
    heading->setProperty("appText", QStringLiteral("titleMedium"));
    history->addWidget(heading);
    chips_ = new QWidget(historySection_);
    chips_->setObjectName(QStringLiteral("library-search-history-chips"));
    // Constructed with chips_ as parent, the layout installs itself there; rebuildChips() fetches
    // it again through chips_->layout().
    new controls::FlowLayout(kSearchPageChipSpacing, chips_);
    history->addWidget(chips_);
    column->addWidget(historySection_);

    noMatches_ = new LibraryEmptyState(l10n::AppLocalizations::of().searchEmpty(), padding_);
    noMatches_->setObjectName(QStringLiteral("library-search-empty"));
    column->addWidget(noMatches_);

    LibraryWorkListBodyInputs inputs;
    inputs.mode = LibraryWorkListMode::staticList;
    // The cover preferences go in as a raw pointer, so the list must not outlive services_; the
    // destructor sees to that.
    inputs.services = {.repository = services_.repository,
                       .imageLoader = services_.imageLoader,
                       .coverPreferences = services_.preferences.get(),
                       .assetFolder = services_.assetFolder};
    inputs.onOpenWork = [this](const QString& workId) { openResult(workId); };
    results_ = new LibraryWorkListBody(std::move(inputs), padding_);
    results_->setObjectName(QStringLiteral("library-search-results"));
    column->addWidget(results_);
    // Takes up the spare height, so short content stays at the top.
    column->addStretch(1);

    scroll->setWidget(padding_);
    return scroll;
}

// The scroll area fills the whole page with the bar lying over it. The bar's height plus 12 goes
// into the body padding, so content starts below the bar but can still scroll under it.
void LibrarySearchPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int barHeight = searchPageBarHeight();
    bar_->setGeometry(0, 0, width(), barHeight);
    scroll_->setGeometry(rect());
    padding_->layout()->setContentsMargins(libraryPageBodyPadding(this, barHeight + 12));
}

// A page with nothing beneath it has nowhere to pop to, so it goes to the library's home selection
// instead.
void LibrarySearchPage::goBack() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator == nullptr) return;
    if (navigator->canPop()) {
        navigator->pop();
    } else {
        goToLibrarySelection(*navigator, LibrarySelection::forPage(LibraryPageKind::home));
    }
}

// Runs on each edit and filters at once, but records nothing. Text of spaces alone becomes an
// empty query, which lists all works again.
void LibrarySearchPage::updateQuery(const QString& text) {
    query_ = text::trimmed(text);
    rebuild();
}

// Serves both the field's submit and a tap on a history chip. Blank text is ignored, so it is not
// recorded. The filter is applied before the write starts and does not wait for it.
void LibrarySearchPage::commitSearch(const QString& text) {
    const QString query = text::trimmed(text);
    if (query.isEmpty()) return;
    updateQuery(query);
    // setText leaves the cursor at the end.
    if (field_->text() != query) field_->setText(query);
    if (historyStore_) afterWrite(historyStore_->recordSearch(query));
}

// Opening a work found by a query records that query, even if it was never submitted. The work
// opens without waiting for the write.
void LibrarySearchPage::openResult(const QString& workId) {
    if (historyStore_ && !query_.isEmpty()) afterWrite(historyStore_->recordSearch(query_));
    if (services_.openWork) services_.openWork(workId);
}

void LibrarySearchPage::loadHistory() {
    if (!historyStore_) return;
    spawnReported(readHistory(QPointer<LibrarySearchPage>(this), historyStore_), QStringLiteral("library-search"));
}

// Static, with the store shared and the page held weakly, since the page can be closed while the
// read is pending.
QCoro::Task<void> LibrarySearchPage::readHistory(QPointer<LibrarySearchPage> page,
                                                 std::shared_ptr<community::SearchHistoryStore> store) {
    QStringList history;
    try {
        QCoro::Task<QStringList> listing = store->listHistory();
        history = co_await listing;
    } catch (const std::exception&) {
        // An unreadable history shows as none.
        history.clear();
    }
    // Checked after the wait, because the page may have gone in the meantime.
    if (page) page->setHistory(std::move(history));
}

// Takes over a write that its caller has already created and reloads the history once it is done.
void LibrarySearchPage::afterWrite(QCoro::Task<void> write) {
    spawnReported(reloadAfter(QPointer<LibrarySearchPage>(this), std::move(write)), QStringLiteral("library-search"));
}

QCoro::Task<void> LibrarySearchPage::reloadAfter(QPointer<LibrarySearchPage> page, QCoro::Task<void> write) {
    // A failed write throws here, which skips the reload and leaves the chips as they were; the
    // exception passes to spawnReported.
    co_await write;
    if (page) page->loadHistory();
}

// The signal comes last, so a listener finds the chips and sections already up to date.
void LibrarySearchPage::setHistory(QStringList history) {
    history_ = std::move(history);
    rebuildChips();
    rebuild();
    Q_EMIT historyShown();
}

// The current query is applied to the new list, so an update during a search keeps the filter.
void LibrarySearchPage::setWorks(std::vector<NouvraWork> works) {
    works_ = std::move(works);
    rebuild();
    Q_EMIT worksShown();
}

void LibrarySearchPage::rebuildChips() {
    QLayout* layout = chips_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Later: the chip whose tap changed the history may still be in its click.
        if (QWidget* chip = item->widget()) {
            // Hidden at once, because deleteLater leaves the widget in place until control returns
            // to the event loop.
            chip->hide();
            chip->deleteLater();
        }
        // takeAt hands over the layout item alone; deleting it does not delete the chip.
        delete item;
    }
    for (const QString& entry : history_) {
        // Both handlers copy the entry, since history_ is replaced by the next load while an old
        // chip may still be finishing its click.
        auto* chip = new controls::SearchHistoryChip(
            QStringLiteral("library-search"), entry, [this, entry] { commitSearch(entry); },
            [this, entry] {
                if (historyStore_) afterWrite(historyStore_->removeSearch(entry));
            },
            chips_);
        layout->addWidget(chip);
    }
}

// Derives all visibility from the three inputs. With three works and two past searches, an empty
// query shows the history and all three works; a query that matches none shows only the message,
// with the clear button still in the bar.
void LibrarySearchPage::rebuild() {
    std::vector<NouvraWork> shown;
    if (query_.isEmpty()) {
        shown = works_;
    } else {
        const QString lowerQuery = query_.toLower();
        for (const NouvraWork& work : works_) {
            if (searchPageMatches(work, lowerQuery)) shown.push_back(work);
        }
    }
    // Depends on the history alone, so unlike the history section it stays available while a query
    // is typed.
    clearButton_->setVisible(!history_.isEmpty());
    historySection_->setVisible(query_.isEmpty() && !history_.isEmpty());
    // Needs a query, so a library without works does not claim that a search failed.
    noMatches_->setVisible(!query_.isEmpty() && shown.empty());
    // The list's own empty box is not this page's message.
    results_->setVisible(!shown.empty());
    // Unchanged results keep their cards (a history change may come from a card's own tap).
    if (shown != shown_) {
        // shown_ records what the cards were last built from and is the basis of the next
        // comparison, so it must change together with the list.
        shown_ = std::move(shown);
        results_->setWorks(shown_);
    }
}

}  // namespace quillory::library

#include "moc_library_search_page.cpp"
