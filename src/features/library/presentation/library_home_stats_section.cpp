/*
 * Turns one statistics snapshot into three cards and keeps them in step with the data, the
 * language and the width. A trigger calls load(), which starts the coroutine State::run; that ends
 * in finishLoad(), which stores a changed snapshot and calls rebuildCards(). Rebuilding replaces
 * the card widgets and hands them to layoutCards(), which a resize also calls directly. All of
 * these steps share State: its loading flag gates new loads, and its wideRow tells whether the row
 * must be laid out again.
 */
#include "features/library/presentation/library_home_stats_section.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/stats/application/stats_overview_loader.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/locale_tag.h"
#include "l10n/localized_text.h"
#include "l10n/word_count_format.h"
#include "shared/cards/content_cards.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpression>

namespace quillory::library {
namespace {

constexpr int kHomeStatsRowGap = 10;
constexpr int kHomeStatsStretchGap = 12;

// What a load needs of the session; no controller means neither.
struct HomeStatsSessionView {
    bool bootstrapping = false;
    std::optional<QString> token;
};

HomeStatsSessionView homeStatsSessionView(const std::shared_ptr<user::UserSessionController>& session) {
    if (!session) return {};
    const user::UserSessionState& state = session->state();
    return {state.status == user::UserSessionStatus::bootstrapping, state.jwt};
}

// Chinese values keep no blank between a number and the unit after it.
QString homeStatsCleanChinese(const QString& value) {
    // The digit is captured and put back by the replacement, while the lookahead tests the Chinese
    // character without consuming it. So "12 分钟" becomes "12分钟", and a blank before a Latin unit
    // stays.
    static const QRegularExpression gap(QStringLiteral("([0-9])") + QString::fromUtf16(text::kWhitespaceClass) +
                                        QStringLiteral("+(?=[\\x{4e00}-\\x{9fff}])"));
    QString cleaned = value;
    return cleaned.replace(gap, QStringLiteral("\\1"));
}

}  // namespace

// Defined here so that the header can do with a forward declaration of the snapshot type.
struct LibraryHomeStatsSection::State {
    std::shared_ptr<stats::StatsOverviewLoader> loader;
    std::optional<stats::StatsOverviewSnapshot> snapshot;
    bool loading = false;
    // The token the last load started with.
    std::optional<QString> token;
    // The session's status at the last change seen.
    bool wasBootstrapping = false;
    // Failed loads count too.
    int completedLoads = 0;
    QHBoxLayout* row = nullptr;
    // The widgets are children of the section; this list is what rebuildCards() deletes them by.
    QList<QWidget*> cards;
    QStringList values;
    // The arrangement the row has now; empty means the current cards are not laid out yet.
    std::optional<bool> wideRow;

    // Holds the loader, so a section removed mid-load leaves nothing dangling.
    static QCoro::Task<void> run(QPointer<LibraryHomeStatsSection> self,
                                 std::shared_ptr<stats::StatsOverviewLoader> loader, std::optional<QString> token) {
        std::optional<stats::StatsOverviewSnapshot> result;
        // The exception is held back so that finishLoad() runs on both paths. Rethrowing at once
        // would leave the loading flag set, and load() would then return early from that point on.
        std::exception_ptr failure;
        try {
            QCoro::Task<stats::StatsOverviewSnapshot> loading = loader->loadToday(std::move(token));
            result = co_await loading;
        } catch (...) {
            failure = std::current_exception();
        }
        // The section may have been deleted during the await; the QPointer is null then and the
        // result is dropped.
        if (self) self->finishLoad(std::move(result));
        // The section already keeps what it showed; the failure goes on to the log.
        if (failure) std::rethrow_exception(failure);
    }
};

LibraryHomeStatsSection::LibraryHomeStatsSection(LibraryHomeStatsInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), state_(std::make_unique<State>()) {
    state_->loader =
        std::make_shared<stats::StatsOverviewLoader>(inputs_.statsRepository, inputs_.checkinRepository, inputs_.timers);
    state_->row = new QHBoxLayout(this);
    state_->row->setContentsMargins(0, 0, 0, 0);
    // Taken before the session is connected, so that the first change is compared with the status
    // at construction.
    state_->wasBootstrapping = homeStatsSessionView(inputs_.session).bootstrapping;
    // No snapshot exists yet, so this first build shows the dashes.
    rebuildCards();

    if (inputs_.statsChanges) {
        connect(inputs_.statsChanges.get(), &story::StoryWorkspaceRepository::writingStatsChanges, this,
                [this] { load(); });
    }
    if (inputs_.session) {
        connect(inputs_.session.get(), &user::UserSessionController::changed, this, [this] { applySessionChange(); });
    }
    // Under a plain QCoreApplication the cast gives null, and activation triggers nothing.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) load();
        });
    }
    // While the session is bootstrapping this call returns without loading; applySessionChange()
    // then makes up for it when that status ends.
    load();
}

// Defined where State is complete, which the unique_ptr needs to delete it.
LibraryHomeStatsSection::~LibraryHomeStatsSection() = default;

bool LibraryHomeStatsSection::isLoading() const { return state_->loading; }

const std::optional<stats::StatsOverviewSnapshot>& LibraryHomeStatsSection::snapshot() const {
    return state_->snapshot;
}

int LibraryHomeStatsSection::completedLoads() const { return state_->completedLoads; }

const QStringList& LibraryHomeStatsSection::metricValues() const { return state_->values; }

void LibraryHomeStatsSection::load() {
    // Without a store there is nothing to show but the dashes.
    if (state_->loading || !inputs_.statsRepository) return;
    HomeStatsSessionView session = homeStatsSessionView(inputs_.session);
    if (session.bootstrapping) return;
    // The flag and the token are set before the coroutine starts, because a QCoro task runs at
    // once up to its first suspension. If it finished right there, setting the flag afterwards
    // would undo the reset in finishLoad().
    state_->loading = true;
    state_->token = session.token;
    spawnReported(State::run(QPointer<LibraryHomeStatsSection>(this), state_->loader, std::move(session.token)),
                  QStringLiteral("library-home-stats"));
}

// An empty result stands for a failed load. The flag is cleared before loaded() is emitted, so a
// slot sees isLoading() as false and the new values in place.
void LibraryHomeStatsSection::finishLoad(std::optional<stats::StatsOverviewSnapshot> result) {
    state_->loading = false;
    ++state_->completedLoads;
    // An empty snapshot differs from a filled one, so a first result of all zeros still replaces
    // the dashes. An equal result leaves the existing card widgets alone.
    if (result && result != state_->snapshot) {
        state_->snapshot = std::move(result);
        rebuildCards();
    }
    Q_EMIT loaded();
}

void LibraryHomeStatsSection::applySessionChange() {
    const HomeStatsSessionView session = homeStatsSessionView(inputs_.session);
    const bool wasBootstrapping = state_->wasBootstrapping;
    state_->wasBootstrapping = session.bootstrapping;
    // The end of bootstrapping loads even when the token is unchanged: a session that starts
    // without a token and ends without one would not pass the comparison below.
    if (wasBootstrapping && !session.bootstrapping) {
        load();
    } else if (session.token != state_->token) {
        load();
    }
}

void LibraryHomeStatsSection::rebuildCards() {
    const LibraryTextContext context = LibraryTextContext::current();
    const bool chinese = context.languageCode == u"zh";
    const std::optional<stats::StatsOverviewSnapshot>& snapshot = state_->snapshot;
    // Without a snapshot the dash wins, so the zeros passed as counts below are never shown.
    const auto value = [&](const char* key, const QString& count) {
        if (!snapshot) return QStringLiteral("—");
        const QString shown = l10n::textOf(QString::fromLatin1(key), {{QStringLiteral("count"), count}});
        return chinese ? homeStatsCleanChinese(shown) : shown;
    };
    struct Metric {
        const char* key;
        const char* label;
        QString value;
    };
    // The order here is the order of the cards and of metricValues().
    const Metric metrics[] = {
        {"library-home-stat-writing", "libraryHomeStatWriting",
         value("statsWordCountValue",
               formatHomeWordCount(snapshot ? snapshot->wordsWritten : 0, context.languageCode))},
        {"library-home-stat-checkin", "libraryHomeStatCheckin",
         value("statsDaysValue", QString::number(snapshot ? snapshot->checkinStreakDays : 0))},
        {"library-home-stat-reading", "libraryHomeStatReading",
         value("statsReadingMinutesValue", QString::number(snapshot ? snapshot->readingMinutes : 0))},
    };

    // Deleting a widget also takes it out of its layout, so the row keeps no pointer to an old
    // card.
    qDeleteAll(state_->cards);
    state_->cards.clear();
    state_->values.clear();
    for (const Metric& metric : metrics) {
        cards::SharedMetricCardParams params;
        params.key = QString::fromLatin1(metric.key);
        params.label = l10n::textOf(QString::fromLatin1(metric.label));
        params.value = metric.value;
        params.onTap = inputs_.onTap;
        params.elevated = true;
        params.compact = inputs_.compact;
        params.dense = inputs_.dense;
        QWidget* card = cards::createSharedMetricCard(params, this);
        card->setAccessibleName(params.label + u' ' + params.value);
        state_->cards << card;
        state_->values << metric.value;
    }
    // The new cards are not in the row yet. Without the reset, layoutCards() would return early
    // whenever the width is still on the same side of the limit.
    state_->wideRow.reset();
    layoutCards();
}

void LibraryHomeStatsSection::layoutCards() {
    // Three cards of 148 and two gaps of 10 take 464; at 520 the remaining 56 goes to the
    // stretches at both ends, which centre the cards.
    const bool wide = width() >= kRowWidth;
    // An empty wideRow equals neither true nor false, so a rebuild gets through, while resizes on
    // one side of the limit stop here.
    if (state_->wideRow == wide) return;
    state_->wideRow = wide;
    // Deleting a layout item does not delete its widget, so the cards survive and are added again
    // below.
    QHBoxLayout* row = state_->row;
    while (QLayoutItem* item = row->takeAt(0)) delete item;
    row->setSpacing(wide ? kHomeStatsRowGap : kHomeStatsStretchGap);
    if (wide) row->addStretch(1);
    for (QWidget* card : std::as_const(state_->cards)) {
        if (wide) {
            card->setFixedWidth(kCardWidth);
            card->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(card);
        } else {
            // Undoes the fixed width of the wide arrangement, which set both limits. At a width of
            // 400 the two gaps of 12 leave 376, about 125 for each card.
            card->setMinimumWidth(0);
            card->setMaximumWidth(QWIDGETSIZE_MAX);
            // Ignored: the shares follow the stretch alone, whatever the texts need.
            card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(card, 1);
        }
    }
    if (wide) row->addStretch(1);
}

void LibraryHomeStatsSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The labels and units are the language's: a switch writes the cards again.
    if (event->type() == QEvent::LanguageChange) rebuildCards();
}

void LibraryHomeStatsSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCards();
}

QString formatHomeWordCount(qint64 count, const QString& languageCode) {
    return l10n::formatWordCountCompact(count, l10n::LocaleTag::parse(languageCode).canonicalLanguage());
}

}  // namespace quillory::library

#include "moc_library_home_stats_section.cpp"
