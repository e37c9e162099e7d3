/*
 * Builds a search page whose body is thrown away and drawn anew from the page's fields at each
 * change of state. A query from the field, a history chip or the retry button enters through
 * doSearch, which shows the busy ring and starts a task that asks the repositories and writes its
 * answer back into the fields. History takes a second path: a write to the store is followed by a
 * fresh read, which sets the chips and the clear button. The tasks are static and hold the page
 * through a QPointer, so each looks whether the page is still there after a wait and before
 * touching it.
 */
#include "features/online_store/presentation/community_search_page.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/community/data/community_repository.h"
#include "features/community/data/search_history_store.h"
#include "features/community/domain/community_alliance_card.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/online_store/domain/online_store_work_card.h"
#include "features/online_store/presentation/online_store_state_panel.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/shared_alliance_card_list.h"
#include "shared/cards/shared_work_card_list.h"
#include "shared/controls/app_bar_search_field.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/flow_layout.h"
#include "shared/controls/search_history_chip.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shared/images/image_loader.h"
#include "shell/app_navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::online_store {
namespace {

// Bold is set on a copy of the label's own font, so family and size stay as they were.
QLabel* boldLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel* smallLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    return label;
}

// The scope's title and what it searches, on a low container of radius 12.
class CommunitySearchBanner final : public QWidget {
public:
    CommunitySearchBanner(const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("community-search-banner"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 14);
        column->setSpacing(4);
        column->addWidget(boldLabel(title, QStringLiteral("community-search-banner-title"), this));
        column->addWidget(smallLabel(text, QStringLiteral("community-search-banner-text"), this));
    }

protected:
    // The colour is read at each paint and not kept, so a repaint after a scheme change picks up
    // the new one.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards::cardTheme().scheme().surfaceContainerLow);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// A centred bold title over a smaller text, without a button.
class CommunitySearchStatePanel final : public QWidget {
public:
    CommunitySearchStatePanel(const QString& title, const QString& text, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("community-search-state"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 32, 24, 32);
        column->setSpacing(6);
        QLabel* heading = boldLabel(title, QStringLiteral("community-search-state-title"), this);
        heading->setAlignment(Qt::AlignCenter);
        column->addWidget(heading);
        QLabel* body = smallLabel(text, QStringLiteral("community-search-state-text"), this);
        body->setAlignment(Qt::AlignCenter);
        column->addWidget(body);
    }
};

// The user of the numeric id: a person mark, the name, the id, a chevron.
class NumericAuthorCard final : public QWidget {
public:
    // The round ground behind the person mark is not part of the label: paintEvent draws it from
    // fixed numbers that repeat the left margin of 16 and the mark's size of 40. Change them
    // together.
    NumericAuthorCard(const OnlineStoreNumericAuthorMatch& match, std::function<void()> onTap,
                      QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("numeric-author-search-result"));
        setCursor(Qt::PointingHandCursor);
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 12, 12);
        row->setSpacing(12);
        auto* mark = new QLabel(this);
        mark->setFixedSize(40, 40);
        mark->setAlignment(Qt::AlignCenter);
        mark->setPixmap(
            appearance::AppIcon::icon(appearance::AppIconRole::person, scheme.onPrimaryContainer, 22)
                .pixmap(22, 22));
        mark->setObjectName(QStringLiteral("numeric-author-search-avatar"));
        row->addWidget(mark);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // A nickname that is blank after trimming gives way to the general author role text, so
        // the card never has an empty title. Otherwise the nickname is shown untrimmed.
        const QString name = text::trimmed(match.nickname).isEmpty()
                                 ? l10n::AppLocalizations::of().communityPeopleAuthorRole()
                                 : match.nickname;
        QLabel* title = boldLabel(name, QStringLiteral("numeric-author-search-name"), this);
        // QLabel guesses the format by default; plain text makes a nickname containing something
        // like <b> appear as typed.
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        QLabel* subtitle = smallLabel(l10n::AppLocalizations::of().communityAuthorProfileUserIdLine(match.numericId),
                                      QStringLiteral("numeric-author-search-id"), this);
        subtitle->setTextFormat(Qt::PlainText);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(this);
        chevron->setPixmap(
            appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, scheme.onSurfaceVariant, 20)
                .pixmap(20, 20));
        row->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(scheme.outlineVariant, 1));
        painter.setBrush(scheme.surfaceContainerLow);
        // The half pixel inset centres the 1 pixel outline on the edge pixels. Without it, half of
        // the line would fall outside the widget and be cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(scheme.primaryContainer);
        // Centred on the height like the mark's label: in a card 64 high the circle starts at y =
        // 12 and ends at 52. The child label paints after its parent, so the icon lies on top.
        painter.drawEllipse(QRectF(16, (height() - 40) / 2.0, 40, 40));
    }
    // A tap counts on release, and only with the left button and the pointer still inside, so
    // dragging off the card cancels it.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
            onTap_();
    }

private:
    std::function<void()> onTap_;
};

// True for 1 to 32 ASCII digits and nothing else: "12345" passes, "12a45" and a run of 33 digits
// do not. The caller has already trimmed the query. The expression is static so that it is built
// once.
bool wholeDigits(const QString& query) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    return digits.match(query).hasMatch();
}

}  // namespace

// The order matters: buildBar creates field_ and clearButton_, then body_ and column_ are made,
// and only then may buildBody and loadHistory run, as they use them. The first buildBody shows the
// banner at once; the chips come when the history has been read.
CommunitySearchPage::CommunitySearchPage(CommunitySearchPageServices services,
                                         community::CommunityHomeTab tab, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), tab_(tab) {
    setObjectName(QStringLiteral("community-search-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildBar());

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("community-search-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width and is at least as tall as it, which gives the
    // stretches in column_ room to work.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget;
    body_->setObjectName(QStringLiteral("community-search-body"));
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(16, 12, 16, 24);
    column_->setSpacing(16);
    scroll->setWidget(body_);
    page->addWidget(scroll, 1);

    // The page is not on screen yet; Qt remembers the request and gives the field focus once it is
    // shown.
    field_->setFocus();
    buildBody();
    loadHistory();
}

CommunitySearchPage::~CommunitySearchPage() = default;

// Sets field_ and clearButton_ as a side effect. The other methods use both without a null check,
// so this has to run before them.
QWidget* CommunitySearchPage::buildBar() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("community-search-bar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 8, 4);
    row->setSpacing(4);
    auto* back = new controls::SharedAppBarBackButton([this] { goBack(); }, std::nullopt, 0, bar);
    back->setObjectName(QStringLiteral("community-search-back"));
    row->addWidget(back, 0, Qt::AlignVCenter);
    field_ = new controls::AppBarSearchField(
        isWorkSearch() ? texts.communitySearchHintWorks() : texts.communitySearchHintAlliances(), bar);
    field_->setObjectName(QStringLiteral("community-search-field"));
    connect(field_, &controls::AppBarSearchField::submitted, this, &CommunitySearchPage::doSearch);
    row->addWidget(field_, 1, Qt::AlignVCenter);
    auto* clear = new QToolButton(bar);
    clear->setObjectName(QStringLiteral("community-search-clear-history"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setFixedSize(40, 40);
    clear->setIconSize(QSize(22, 22));
    clear->setIcon(
        appearance::AppIcon::icon(appearance::AppIconRole::trash, cards::cardTheme().scheme().onSurface, 22));
    clear->setToolTip(texts.communitySearchClearHistory());
    clear->setAccessibleName(texts.communitySearchClearHistory());
    // Stays hidden until readHistory finds at least one entry.
    clear->setVisible(false);
    connect(clear, &QToolButton::clicked, this, &CommunitySearchPage::clearHistory);
    row->addWidget(clear, 0, Qt::AlignVCenter);
    clearButton_ = clear;
    return bar;
}

// Does nothing when the navigator function is unset, when it returns null or when there is no
// route to pop.
void CommunitySearchPage::goBack() {
    app::AppNavigator* navigator = services_.navigator ? services_.navigator() : nullptr;
    if (navigator != nullptr && navigator->canPop()) navigator->pop();
}

// The trimmed copy is made first because the argument may refer to lastQuery_ itself (the retry
// button) or to a string held by a chip that buildBody is about to discard. A blank query returns
// before anything changes, so the results on screen stay.
void CommunitySearchPage::doSearch(const QString& text) {
    const QString query = text::trimmed(text);
    if (query.isEmpty()) return;
    lastQuery_ = query;
    loading_ = true;
    failure_.reset();
    // Brings a chip's text, or the trimmed form of what was typed, into the field: "  moon "
    // becomes "moon".
    if (field_->text() != query) field_->setText(query);
    // The flag is set and the ring drawn before the task starts, since a QCoro task runs at once
    // up to its first real wait and may even finish there. Setting loading_ after the call could
    // then leave the ring up for good. Each search takes the next number: if "a" gets 1 and "b"
    // gets 2, the answer to "a" finds generation_ at 2 and is dropped.
    buildBody();
    spawnReported(
        runSearch(QPointer<CommunitySearchPage>(this), services_, isWorkSearch(), query, ++generation_),
        QStringLiteral("community-search"));
}

// Works on its own copies of the services, the scope and the query, because the page may be
// destroyed while a request is under way. The shared pointers in the copy keep the repositories
// alive until the task ends.
QCoro::Task<void> CommunitySearchPage::runSearch(QPointer<CommunitySearchPage> page,
                                                 CommunitySearchPageServices services, bool works,
                                                 QString query, int generation) {
    // Answers gather in locals and reach the page only after the check below that this search is
    // still the latest.
    QList<OnlineStoreWorkItem> foundWorks;
    QList<community::CommunityListItem> foundAcademies;
    std::optional<OnlineStoreNumericAuthorMatch> match;
    std::exception_ptr failure;
    try {
        if (works) {
            // The lookup of the id and the search of works run one after the other inside the same
            // try, so a failure of either makes the whole search a failed one. A digit query still
            // searches the works, as a title may be a number too.
            if (wholeDigits(query)) {
                QCoro::Task<std::optional<OnlineStoreNumericAuthorMatch>> lookup =
                    services.store->findAuthorByNumericId(query);
                match = co_await lookup;
            }
            QCoro::Task<QList<OnlineStoreWorkItem>> searching = services.store->searchWorks(query);
            foundWorks = co_await searching;
        } else {
            QCoro::Task<QList<community::CommunityListItem>> searching =
                services.communities->searchCommunities(query);
            foundAcademies = co_await searching;
        }
    } catch (...) {
        // Kept for later rather than shown here, so that the failure of an outdated search is
        // dropped just like its answer.
        failure = std::current_exception();
    }
    // A newer search owns the page now.
    if (!page || page->generation_ != generation) co_return;
    // Reached by the latest search alone; an older one must not take down the ring of the newer.
    page->loading_ = false;
    if (failure) {
        page->failure_ = social::SocialErrorPresenter::present(failure);
        // The results of an earlier query go as well, so the page's accessors do not report them
        // beside the new failure.
        page->works_.clear();
        page->academies_.clear();
        page->numericAuthor_.reset();
        page->buildBody();
        Q_EMIT page->searchEnded();
        co_return;
    }
    // Both lists are replaced whatever the scope. The one that was not searched is empty here, so
    // nothing old survives.
    page->works_ = foundWorks;
    page->academies_ = foundAcademies;
    page->numericAuthor_ = works ? match : std::nullopt;
    page->buildBody();
    Q_EMIT page->searchEnded();
    // Recording comes after the results are drawn, so a slow history store does not hold them
    // back. Searches that found nothing are recorded too, failed ones are not. From here on the
    // local copy of the services is used, because a slot of searchEnded may have closed the page.
    if (!services.history) co_return;
    QCoro::Task<void> recording = services.history->recordSearch(query);
    co_await recording;
    // The page is checked again, as it may have gone during the write. The write itself is
    // finished either way.
    if (page) page->loadHistory();
}

// Without a store the history stays empty and the clear button hidden.
void CommunitySearchPage::loadHistory() {
    if (!services_.history) return;
    spawnReported(readHistory(QPointer<CommunitySearchPage>(this), services_.history),
                  QStringLiteral("community-search"));
}

QCoro::Task<void> CommunitySearchPage::readHistory(QPointer<CommunitySearchPage> page,
                                                   std::shared_ptr<community::SearchHistoryStore> store) {
    QCoro::Task<QStringList> listing = store->listHistory();
    const QStringList history = co_await listing;
    if (!page) co_return;
    page->history_ = history;
    // The button follows the list just read, so after a clearing it disappears by this same path.
    page->clearButton_->setVisible(!page->history_.isEmpty());
    // Redraws in whatever state the page is: during a search this shows the ring again, and after
    // one the results.
    page->buildBody();
    Q_EMIT page->historyShown();
}

// Takes a write already begun and reads the list again only once it has ended, so the read sees
// the change. If the write throws, the exception leaves here before the reload and the chips stay
// as they were.
QCoro::Task<void> CommunitySearchPage::reloadAfter(QPointer<CommunitySearchPage> page,
                                                   QCoro::Task<void> write) {
    co_await write;
    if (page) page->loadHistory();
}

// history_ is not edited here; the chip goes when the list read back from the store no longer
// holds the entry.
void CommunitySearchPage::removeHistory(const QString& entry) {
    if (!services_.history) return;
    spawnReported(reloadAfter(QPointer<CommunitySearchPage>(this), services_.history->removeSearch(entry)),
                  QStringLiteral("community-search"));
}

void CommunitySearchPage::clearHistory() {
    if (!services_.history) return;
    spawnReported(reloadAfter(QPointer<CommunitySearchPage>(this), services_.history->clear()),
                  QStringLiteral("community-search"));
}

// A card hands back just its id, so the work is looked up again among the current results by the
// same storeIdentity. An id no longer listed, a blank key or a missing push opens nothing.
void CommunitySearchPage::openWork(const QString& cardId) {
    const auto work =
        std::find_if(works_.cbegin(), works_.cend(),
                     [&cardId](const OnlineStoreWorkItem& item) { return storeIdentity(item) == cardId; });
    if (work == works_.cend()) return;
    const QString key = text::trimmed(storeIdentity(*work));
    if (key.isEmpty() || !services_.push) return;
    services_.push(QStringLiteral("online-work-detail"), {{QStringLiteral("storeItemId"), key}});
}

void CommunitySearchPage::openAlliance(const QString& id) {
    if (services_.push) services_.push(QStringLiteral("community-detail"), {{QStringLiteral("id"), id}});
}

// The route wants userId, not the numeric id that was typed and is shown on the card.
void CommunitySearchPage::openAuthor() {
    if (!numericAuthor_ || !services_.push) return;
    services_.push(QStringLiteral("community-author-profile"),
                   {{QStringLiteral("authorId"), numericAuthor_->userId}});
}

// Empties the column and fills it from the fields, so it can be called again at any time. The
// states rank in this order: loading shows the ring alone, a failure shows its panel below the
// banner, and otherwise come the history or the results.
void CommunitySearchPage::buildBody() {
    // Later: a chip or card whose tap started this may still be in its click.
    while (QLayoutItem* item = column_->takeAt(0)) {
        // Stretches are layout items without a widget, hence the test.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Out of the page at once, so nothing finds the old body.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt gives up ownership of the item, and deleting the item does not delete its widget,
        // so the two are disposed of separately.
        delete item;
    }
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (loading_) {
        auto* ring = new controls::AppBusyIndicator(32, body_);
        ring->setObjectName(QStringLiteral("community-search-loading"));
        // Equal stretches above and below hold the ring in the middle of the height.
        column_->addStretch(1);
        column_->addWidget(ring, 0, Qt::AlignCenter);
        column_->addStretch(1);
        return;
    }
    const bool works = isWorkSearch();
    const QString bannerTitle =
        works ? texts.communitySearchHintWorks() : texts.communitySearchHintAlliances();
    const QString bannerText =
        works ? texts.communitySearchBannerWorks() : texts.communitySearchBannerAlliances();
    column_->addWidget(new CommunitySearchBanner(bannerTitle, bannerText, body_));

    // lastQuery_ is set by the first search and never emptied, so this stays true for the rest of
    // the page's life, even after a failure.
    const bool searched = !lastQuery_.isEmpty();
    if (!searched && !history_.isEmpty()) {
        auto* section = new QWidget(body_);
        section->setObjectName(QStringLiteral("community-search-history"));
        auto* history = new QVBoxLayout(section);
        history->setContentsMargins(0, 0, 0, 0);
        history->setSpacing(10);
        QLabel* heading = boldLabel(texts.communitySearchHistoryTitle(),
                                    QStringLiteral("community-search-history-title"), section);
        history->addWidget(heading);
        auto* chips = new QWidget(section);
        chips->setObjectName(QStringLiteral("community-search-history-chips"));
        auto* flow = new controls::FlowLayout(8, chips);
        // Each callback copies its entry: the loop variable refers into history_, which the next
        // read replaces.
        for (const QString& entry : history_) {
            flow->addWidget(new controls::SearchHistoryChip(
                QStringLiteral("community-search"), entry, [this, entry] { doSearch(entry); },
                [this, entry] { removeHistory(entry); }, chips));
        }
        history->addWidget(chips);
        column_->addWidget(section);
    }

    // Leaving here also keeps the panel for an empty result away, which would otherwise appear
    // since a failure clears the results.
    if (failure_) {
        // The button runs the failed search again.
        auto* panel = OnlineStoreStatePanel::forFailure(*failure_, [this] { doSearch(lastQuery_); }, nullptr, body_);
        panel->setObjectName(QStringLiteral("community-search-failure"));
        column_->addWidget(panel);
        column_->addStretch(1);
        return;
    }
    // The author alone counts as a result: if "12345" finds a user but no works, the card is shown
    // without the panel for an empty result.
    const bool results = !works_.isEmpty() || !academies_.isEmpty() || (works && numericAuthor_.has_value());
    if (searched && !results) {
        column_->addWidget(
            new CommunitySearchStatePanel(texts.communitySearchEmptyResult(), bannerText, body_));
    }
    if (works && numericAuthor_) {
        column_->addWidget(new NumericAuthorCard(
            *numericAuthor_, [this] { openAuthor(); }, body_));
    }
    if (!works_.isEmpty()) {
        cards::SharedWorkCardListOptions options;
        options.mode = cards::WorkCardMode::Grid;
        options.caption = cards::WorkCardGridCaption::Compact;
        options.communityStyle = true;
        options.gridColumns = 4;
        // The grid gets a bare pointer; services_ holds the loader it points to.
        options.imageLoader = services_.imageLoader.get();
        options.onTap = [this](const cards::WorkCardData& card) { openWork(card.id); };
        auto* grid = new cards::SharedWorkCardList(std::move(options), body_);
        grid->setObjectName(QStringLiteral("community-search-works"));
        QList<cards::WorkCardData> cardsShown;
        for (const OnlineStoreWorkItem& work : works_) cardsShown.append(workCardData(work));
        grid->setItems(cardsShown);
        column_->addWidget(grid);
    }
    // A search fills either the works or the academies, depending on the scope, so the two grids
    // do not appear together.
    if (!academies_.isEmpty()) {
        cards::SharedAllianceCardListOptions options;
        options.mode = cards::AllianceCardMode::Grid;
        options.languageCode = l10n::AppLanguage::current().canonicalLanguage();
        options.imageLoader = services_.imageLoader.get();
        options.onTap = [this](const cards::AllianceCardData& card) { openAlliance(card.id); };
        auto* grid = new cards::SharedAllianceCardList(std::move(options), body_);
        grid->setObjectName(QStringLiteral("community-search-academies"));
        QList<cards::AllianceCardData> cardsShown;
        for (const community::CommunityListItem& academy : academies_)
            cardsShown.append(community::allianceCardData(academy));
        grid->setItems(cardsShown);
        column_->addWidget(grid);
    }
    // Takes up the height left over, so short content stays at the top instead of being spread
    // out.
    column_->addStretch(1);
}

}  // namespace quillory::online_store

#include "moc_community_search_page.cpp"
