/*
 * Shows live lists of works as a widget tree that is deleted and built anew when a list differs
 * from the copy last taken. The streams call takeRecent() and takeEssays(), which compare the
 * delivery with the copy in State and hand a change to rebuild(). That method picks the content: a
 * featured card with an optional strip, one sample card or the empty state. It also decides which
 * streams exist, as the sample works are watched only while the recent list is empty.
 */
#include "features/library/presentation/library_home_recent_section.h"

#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_action_tab_button.h"
#include "features/library/presentation/library_home_progress_line.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_card.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_tap_surface.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/shared_horizontal_scroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

using HomeWorkList = std::vector<NouvraWork>;
using HomeWorkStream = story::StoryWorkspaceRepository::Stream<NouvraWork>;
using HomeWorkAction = std::function<void(const QString&)> LibraryHomeCallbacks::*;

constexpr int kHomeRecentGap = 14;
constexpr int kHomeMiniCardGap = 10;

// The hub's action for one work; nothing when the hub gave none.
std::function<void()> homeWorkAction(const std::shared_ptr<const LibraryHomeCallbacks>& callbacks,
                                     HomeWorkAction action, const QString& workId) {
    // An empty function, unlike a lambda that does nothing, lets the receiver test whether there
    // is an action. The callbacks pointer itself must not be null.
    if (!((*callbacks).*action)) return {};
    // Holds the shared callbacks and its own copy of the id, so it stays valid after the list it
    // came from is replaced.
    return [callbacks, action, workId] { ((*callbacks).*action)(workId); };
}

// A failed run reads as an empty list, as does one that has not delivered.
HomeWorkList homeRecentListOf(const HomeWorkStream& stream) {
    if (!stream || stream->error() || !stream->value()) return {};
    // Returns a copy, which stays as it was when the stream delivers again and can be compared
    // with the new list.
    return *stream->value();
}

// Gives a widget a further object name, since a QObject has just one: the featured card is found
// under both work-card- and home-card- plus its id. The wrapper becomes the child's parent and is
// itself returned without one, so the caller must put it in a layout.
QWidget* homeRecentWrapper(const QString& key, QWidget* child) {
    auto* wrapper = new QWidget;
    wrapper->setObjectName(key);
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    return wrapper;
}

QWidget* homeRecentMiniCard(const NouvraWork& work, const LibraryCoverServices& covers,
                            const std::shared_ptr<const LibraryHomeCallbacks>& callbacks) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const appearance::AppTheme& theme = cards::cardTheme();
    const NouvraGenre genre = nouvraGenreFromStorage(work.genre);
    // The tap surface is the card itself: cover and labels are its children, and the column lays
    // them out inside it.
    auto* tap = new cards::HoverCardTapSurface(18);
    tap->setObjectName(QStringLiteral("recent-work-") + work.id);
    tap->setOnTap(homeWorkAction(callbacks, &LibraryHomeCallbacks::onOpenWork, work.id));
    tap->setFixedWidth(LibraryHomeRecentWorks::kMiniCardWidth);
    auto* column = new QVBoxLayout(tap);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* cover = new LibraryWorkCover(covers, LibraryWorkCoverInputs::of(work, genre), tap);
    cover->setFixedSize(LibraryHomeRecentWorks::kMiniCardWidth, LibraryHomeRecentWorks::kMiniCoverHeight);
    // Taps go to the card, not to the picture.
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(cover);
    column->addSpacing(8);

    auto* title = new cards::ElidedLabel(work.title, 1, tap);
    title->setObjectName(QStringLiteral("home-mini-card-title"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(theme.textStyles().bodySmall.pixelSize);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setColour(theme.scheme().onSurface);
    column->addWidget(title);
    column->addSpacing(3);

    const QString facts = texts.chapterCountLabel(work.chapterCount) + QStringLiteral(" · ") +
                          texts.chapterWords(l10n::formatWordCount(work.wordCount));
    auto* meta = new cards::ElidedLabel(facts, 1, tap);
    meta->setObjectName(QStringLiteral("home-mini-card-meta"));
    QFont metaFont = meta->font();
    metaFont.setPixelSize(theme.textStyles().bodySmall.pixelSize);
    meta->setFont(metaFont);
    meta->setColour(theme.scheme().onSurfaceVariant);
    column->addWidget(meta);
    // Takes up spare height below the labels, so cover and text stay together at the top.
    column->addStretch(1);
    return homeRecentWrapper(QStringLiteral("work-card-") + work.id, tap);
}

QWidget* homeRecentStrip(const HomeWorkList& works, const LibraryCoverServices& covers,
                         const std::shared_ptr<const LibraryHomeCallbacks>& callbacks) {
    auto* scroll = new controls::SharedHorizontalScroll;
    scroll->setObjectName(QStringLiteral("home-recent-strip"));
    scroll->setFixedHeight(LibraryHomeRecentWorks::kStripHeight);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the strip fills its background, so what lies behind shows between
    // the cards.
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget;
    strip->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kHomeMiniCardGap);
    // Index 0 is skipped because it is the featured card. With 12 works end is min(12, 8) = 8, so
    // indices 1 to 7 give seven cards; with 3 works end is 3 and two cards follow.
    const std::size_t end = std::min<std::size_t>(works.size(), 1 + LibraryHomeRecentWorks::kMiniCardCount);
    for (std::size_t index = 1; index < end; ++index) {
        row->addWidget(homeRecentMiniCard(works[index], covers, callbacks), 0, Qt::AlignTop);
    }
    strip->setFixedHeight(LibraryHomeRecentWorks::kStripHeight);
    // Must come after the cards are added, as the width is taken from the row: three cards need 3
    // × 104 + 2 × 10 = 332 pixels.
    strip->adjustSize();
    scroll->setWidget(strip);
    return scroll;
}

// Design, write and read under a thin rule, in the card's lower corners.
class HomeModelEssayFooter final : public QWidget {
public:
    HomeModelEssayFooter(const QString& workId, const std::shared_ptr<const LibraryHomeCallbacks>& callbacks) {
        setObjectName(QStringLiteral("home-model-essay-actions"));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(8);
        // Write uses onOpenWork, the same callback as a tap on the sample card, and not
        // onContinueWriting as on the featured card.
        const struct {
            QString label;
            HomeWorkAction action;
            const char* key;
        } buttons[] = {
            {texts.actionDesign(), &LibraryHomeCallbacks::onOpenWorkDesign, "home-model-essay-design"},
            {texts.actionWrite(), &LibraryHomeCallbacks::onOpenWork, "home-model-essay-write"},
            {texts.actionRead(), &LibraryHomeCallbacks::onOpenReader, "home-model-essay-read"},
        };
        // All three buttons are made even when the hub gave no callback for one; that button gets
        // an empty function. Equal stretch shares the width evenly.
        for (const auto& entry : buttons) {
            auto* button =
                new LibraryActionTabButton(entry.label, homeWorkAction(callbacks, entry.action, workId), true, this);
            button->setObjectName(QString::fromLatin1(entry.key));
            row->addWidget(button, 1);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(cards::cardTheme().scheme().outlineVariant, 1));
        // The half pixel centres the one-pixel pen on the top pixel row. At y = 0 antialiasing
        // would spread the line over two rows, one of them outside the widget.
        painter.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    }
};

}  // namespace

// The two shown lists are copies taken from the streams, kept to tell a real change from a
// repeated delivery. The raw pointers own nothing: the widgets belong to their Qt parents, and
// progress points into content, so it must be reset whenever content is deleted.
struct LibraryHomeRecentWorks::State {
    LibraryCoverServices covers;
    std::shared_ptr<stats::StatsRepository> statsRepository;
    std::shared_ptr<const LibraryHomeCallbacks> callbacks;
    HomeWorkStream recent;
    HomeWorkStream essays;
    HomeWorkList shownRecent;
    HomeWorkList shownEssays;
    QVBoxLayout* column = nullptr;
    QWidget* content = nullptr;
    LibraryHomeProgressLine* progress = nullptr;
};

LibraryHomeRecentWorks::LibraryHomeRecentWorks(LibraryCoverServices covers,
                                               std::shared_ptr<stats::StatsRepository> statsRepository,
                                               std::shared_ptr<const LibraryHomeCallbacks> callbacks, QWidget* parent)
    : QWidget(parent), state_(std::make_unique<State>()) {
    setObjectName(QStringLiteral("home-recent-works"));
    state_->covers = std::move(covers);
    state_->statsRepository = std::move(statsRepository);
    state_->callbacks = std::move(callbacks);
    state_->column = new QVBoxLayout(this);
    state_->column->setContentsMargins(0, 0, 0, 0);
    // Without a repository neither stream is ever created, and the empty state stays.
    if (state_->covers.repository) {
        state_->recent = state_->covers.repository->watchRecentWorks();
        connect(state_->recent.get(), &database::LiveQueryBase::updated, this, [this] { takeRecent(); });
    }
    // Until the stream delivers the list counts as empty.
    rebuild();
    // A stream that has already run may not emit updated() again for the value it holds, so that
    // value is fetched here. The call is queued so that rebuilt() comes after the constructor has
    // returned and its creator had a chance to connect.
    if (state_->recent && state_->recent->completedRuns() > 0) {
        QMetaObject::invokeMethod(this, [this] { takeRecent(); }, Qt::QueuedConnection);
    }
}

// Defined here because the unique_ptr can delete State only where the type is complete.
LibraryHomeRecentWorks::~LibraryHomeRecentWorks() = default;

LibraryHomeProgressLine* LibraryHomeRecentWorks::progressLine() const { return state_->progress; }

// The pointers are borrowed. Do not keep them across a rebuild, which may release the sample
// stream.
QList<const database::LiveQueryBase*> LibraryHomeRecentWorks::liveLists() const {
    QList<const database::LiveQueryBase*> lists;
    if (state_->recent) lists << state_->recent.get();
    if (state_->essays) lists << state_->essays.get();
    return lists;
}

void LibraryHomeRecentWorks::takeRecent() {
    HomeWorkList works = homeRecentListOf(state_->recent);
    // An equal list ends here, which spares the widgets and the strip's scroll position. A failed
    // run reads as empty, so after shown works it counts as a change and the cards give way.
    if (works == state_->shownRecent) return;
    state_->shownRecent = std::move(works);
    rebuild();
    Q_EMIT rebuilt();
}

void LibraryHomeRecentWorks::takeEssays() {
    HomeWorkList works = homeRecentListOf(state_->essays);
    // A call queued before recent works arrived finds the stream released and the copy cleared;
    // both lists are empty and it ends here.
    if (works == state_->shownEssays) return;
    state_->shownEssays = std::move(works);
    // Recent works take precedence, so a change in the sample list alone must not rebuild their
    // cards.
    if (!state_->shownRecent.empty()) return;
    rebuild();
    Q_EMIT rebuilt();
}

// The order of steps matters: settle the streams, detach a progress line worth keeping, delete the
// old content, then fill the new one. It does not emit rebuilt(); the callers do, and the
// constructor's first build stays silent.
void LibraryHomeRecentWorks::rebuild() {
    State& s = *state_;
    const HomeWorkList& works = s.shownRecent;
    // The sample works matter only while there is no recent one.
    if (!works.empty()) {
        s.essays.reset();
        // Cleared along with the stream: should the recent list become empty again, no outdated
        // sample card appears, and the new stream's first works count as a change.
        s.shownEssays.clear();
    } else if (!s.essays && s.covers.repository) {
        s.essays = s.covers.repository->watchModelEssayWorks();
        connect(s.essays.get(), &database::LiveQueryBase::updated, this, [this] { takeEssays(); });
        if (s.essays->completedRuns() > 0) {
            QMetaObject::invokeMethod(this, [this] { takeEssays(); }, Qt::QueuedConnection);
        }
    }

    // The same featured work keeps its line, which loads again: the work
    // changed, so its chapters or today's words may have.
    LibraryHomeProgressLine* keptProgress = nullptr;
    // Compares ids, not whole works, so a renamed work keeps its line. If work B moves ahead of A,
    // the ids differ and A's line is deleted with the old content.
    if (s.progress != nullptr && !works.empty() && s.progress->workId() == works.front().id) {
        keptProgress = s.progress;
        // Takes the line out of the old card, which would otherwise destroy it in the delete
        // below. It has no parent until it is handed on as the new card's detail.
        keptProgress->setParent(nullptr);
        keptProgress->reload();
    }
    s.progress = nullptr;
    // Null on the first build, where delete does nothing. Later, deleting the widget also removes
    // it from s.column, so the layout holds one content at a time.
    delete s.content;
    s.content = new QWidget(this);
    auto* column = new QVBoxLayout(s.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    s.column->addWidget(s.content);

    if (!works.empty()) {
        const NouvraWork& featured = works.front();
        s.progress = keptProgress != nullptr
                         ? keptProgress
                         : new LibraryHomeProgressLine(featured.id, s.covers.repository, s.statsRepository);
        LibraryFeaturedWorkFooterActions actions;
        actions.onContinueWriting = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onContinueWriting, featured.id);
        actions.onDesign = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenWorkDesign, featured.id);
        actions.onRead = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenReader, featured.id);
        actions.onPublish = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onSubmitWork, featured.id);
        LibraryFeaturedWorkCardOptions options;
        options.key = QStringLiteral("home-featured-") + featured.id;
        options.detail = s.progress;
        options.footer = new LibraryFeaturedWorkFooter(std::move(actions));
        // A tap opens the work, while the footer's continue button has its own callback. Editing
        // the cover leads to the same callback as the design button.
        options.onTap = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenWork, featured.id);
        options.onEditCover = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenWorkDesign, featured.id);
        auto* card =
            new LibraryFeaturedWorkCard(featured, nouvraGenreFromStorage(featured.genre), s.covers, std::move(options));
        QWidget* homeCard = homeRecentWrapper(QStringLiteral("home-card-") + featured.id, card);
        column->addWidget(homeRecentWrapper(QStringLiteral("work-card-") + featured.id, homeCard));
        // A single work is already the featured card, so neither gap nor strip is added.
        if (works.size() > 1) {
            column->addSpacing(kHomeRecentGap);
            column->addWidget(homeRecentStrip(works, s.covers, s.callbacks));
        }
    } else if (!s.shownEssays.empty()) {
        // Just the first sample work is shown, however many the list holds.
        const NouvraWork& essay = s.shownEssays.front();
        LibraryWorkCardOptions options;
        options.onTap = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenWork, essay.id);
        options.onEditCover = homeWorkAction(s.callbacks, &LibraryHomeCallbacks::onOpenWorkDesign, essay.id);
        options.footer = new HomeModelEssayFooter(essay.id, s.callbacks);
        auto* card = new LibraryWorkCard(essay, nouvraGenreFromStorage(essay.genre), s.covers, std::move(options));
        column->addWidget(homeRecentWrapper(QStringLiteral("home-model-essay-card-") + essay.id, card));
    } else {
        // Also what the first build shows, before a stream has delivered.
        auto* empty = new LibraryEmptyState(l10n::AppLocalizations::of().noRecentWorks());
        column->addWidget(empty);
    }
}

}  // namespace quillory::library

#include "moc_library_home_recent_section.cpp"
