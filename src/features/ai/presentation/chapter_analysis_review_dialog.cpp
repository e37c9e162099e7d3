/*
 * Loads the suggestions under review, shows a card for each and carries out the accept, apply and
 * reject clicks through the repository. Around the dialog, reviewOver notes which suggestions were
 * applied beforehand, waits for the sheet to close, reads them again and calls the hook for the
 * chapters with newly applied ones. The dialog loads once, when first shown; a successful action
 * then replaces just its own card. Its coroutines may outlive the widget, so they copy what they
 * need into locals before the first wait and check a QPointer before they touch members again.
 */
#include "features/ai/presentation/chapter_analysis_review_dialog.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_box.h"
#include "shell/app_sheet.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::ai {
namespace {

const QString kReviewTag = QStringLiteral("[ChapterAnalysisReview] ");
// More than any screen: the dialog clamps it to its fixed height.
constexpr int kReviewFillHeight = 4000;
constexpr double kReviewHeightFraction = 0.86;

// Alive and shown, in a shown window.
bool reviewScreenShown(const QPointer<QWidget>& screen) { return !screen.isNull() && screen->isVisible(); }

void setReviewTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// The screen is watched from the call on, before the first wait.
QCoro::Task<void> reviewOver(QPointer<QWidget> screen, AiChapterAnalysisAppliedHook onApplied,
                             story::StoryRepository& repository, QStringList suggestionIds) {
    // An id that cannot be read counts as applied: it is never reported.
    std::vector<bool> appliedBefore;
    for (const QString& id : suggestionIds) {
        bool applied = true;
        try {
            QCoro::Task<database::StorySuggestion> reading = repository.suggestions().getSuggestionOrThrow(id);
            const database::StorySuggestion suggestion = co_await reading;
            applied = suggestion.status == u"applied";
        } catch (const std::exception& error) {
            qWarning().noquote() << kReviewTag + QStringLiteral("suggestion unreadable before the review:") << error.what();
        }
        // One entry is pushed for each id, readable or not, because the second pass looks entries
        // up by the same index. With a applied, b proposed and c unreadable the list is true,
        // false, true, and only b can be reported later.
        appliedBefore.push_back(applied);
    }
    // The reads above can suspend, and the screen may be hidden or destroyed meanwhile. Then no
    // sheet opens and the hook is not called.
    if (!reviewScreenShown(screen)) co_return;

    app::AppSheetConfig config;
    config.showHeader = false;
    config.maxWidth = ChapterAnalysisReviewDialog::kContentWidth + 40;
    // Equal minimum and maximum fractions give the sheet one height, so it does not resize when
    // the spinner gives way to the list.
    config.minHeightFraction = kReviewHeightFraction;
    config.maxHeightFraction = kReviewHeightFraction;
    config.contentKey = QStringLiteral("chapterAnalysisReview");
    // The ids are copied because the pass after the sheet still needs them. The repository is held
    // by reference, so the caller must keep it alive until the returned task has finished.
    app::AppPanelContent content = [&repository, suggestionIds](app::AppPanel& panel) -> QWidget* {
        return new ChapterAnalysisReviewDialog(repository, suggestionIds, [&panel] { panel.close(); });
    };
    QCoro::Task<std::optional<QVariant>> showing =
        app::AppSheet::show(app::AppSurfaceContext::of(screen.data()), std::move(config), std::move(content));
    // The sheet's result is not used: what changed is found by reading the suggestions again, so
    // it makes no difference how the sheet was closed.
    co_await showing;

    // Chapter → work in the order first met; a later suggestion of a chapter renames its work.
    std::vector<std::pair<QString, QString>> applied;
    for (qsizetype i = 0; i < suggestionIds.size(); ++i) {
        if (appliedBefore[std::size_t(i)]) continue;
        std::optional<database::StorySuggestion> now;
        try {
            QCoro::Task<database::StorySuggestion> reading = repository.suggestions().getSuggestionOrThrow(suggestionIds[i]);
            now = co_await reading;
        } catch (const std::exception& error) {
            qWarning().noquote() << kReviewTag + QStringLiteral("suggestion unreadable after the review:") << error.what();
            continue;
        }
        // The hook is called per chapter, so a suggestion with no chapter id, or an empty one, has
        // nothing to report.
        if (now->status != u"applied" || !now->chapterId || now->chapterId->isEmpty()) continue;
        const auto known = std::find_if(applied.begin(), applied.end(),
                                        [&](const auto& entry) { return entry.first == *now->chapterId; });
        // If s1 and s2 are both newly applied to chapter c1, with works w1 and w2, the entry
        // starts as (c1, w1) and becomes (c1, w2). The hook then runs once for c1, with w2.
        if (known != applied.end()) {
            known->second = now->workId;
        } else {
            applied.emplace_back(*now->chapterId, now->workId);
        }
    }
    if (!onApplied) co_return;
    for (const auto& [chapterId, workId] : applied) {
        // The follow-ups run one after another, and a std::exception from one is logged without
        // keeping the later chapters from theirs.
        try {
            QCoro::Task<void> following = onApplied(workId, chapterId);
            co_await following;
        } catch (const std::exception& error) {
            qWarning().noquote() << kReviewTag + QStringLiteral("follow-up of chapter") << chapterId << "failed:" << error.what();
        }
    }
}

// Not a coroutine itself: it turns the raw pointer into a QPointer at once and passes on the task
// of reviewOver. A context destroyed during the first reads is then seen as null instead of
// dangling.
QCoro::Task<void> showChapterAnalysisReviewDialog(QWidget* context, AiChapterAnalysisAppliedHook onApplied,
                                                  story::StoryRepository& repository, QStringList suggestionIds) {
    return reviewOver(QPointer<QWidget>(context), std::move(onApplied), repository, std::move(suggestionIds));
}

QCoro::Task<void> reviewChapterAnalysisSuggestions(QWidget* context,
                                                   std::shared_ptr<story::StoryWorkspaceRepository> repository,
                                                   QStringList suggestionIds, AiChapterAnalysisAppliedHook onApplied) {
    // This local keeps the story repository alive for the whole review, since the call below takes
    // only a plain reference. That is why the task is awaited here: returned directly, it would
    // lose this hold as soon as the function ended.
    const std::shared_ptr<story::StoryRepository> story = repository->storyRepository();
    QCoro::Task<void> reviewing =
        showChapterAnalysisReviewDialog(context, std::move(onApplied), *story, std::move(suggestionIds));
    co_await reviewing;
}

// Builds only the frame, with the spinner visible and the error box and list hidden; reading waits
// for showEvent. The repository is kept by reference and must outlive the dialog and its running
// coroutines.
ChapterAnalysisReviewDialog::ChapterAnalysisReviewDialog(story::StoryRepository& repository,
                                                         QStringList suggestionIds, std::function<void()> close,
                                                         QWidget* parent)
    : QWidget(parent),
      repository_(repository),
      suggestionIds_(std::move(suggestionIds)),
      close_(std::move(close)),
      strings_(ChapterAnalysisReviewStrings::current()) {
    setObjectName(QStringLiteral("chapterAnalysisReviewDialog"));
    const auto& theme = cards::cardTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    title_ = new QLabel(strings_.dialogTitle(0), this);
    title_->setObjectName(QStringLiteral("chapterAnalysisReviewTitle"));
    QFont titleFont = title_->font();
    titleFont.setPixelSize(theme.textStyles().titleLarge.pixelSize);
    titleFont.setWeight(QFont::Weight(theme.textStyles().titleLarge.weight));
    title_->setFont(titleFont);
    column->addWidget(title_);

    spinner_ = new QWidget(this);
    spinner_->setObjectName(QStringLiteral("chapterAnalysisReviewLoading"));
    auto* centred = new QHBoxLayout(spinner_);
    centred->addStretch(1);
    centred->addWidget(new controls::AppBusyIndicator(28, spinner_));
    centred->addStretch(1);
    column->addWidget(spinner_, 1);

    const QColor errorTint = theme.scheme().error;
    auto* errorBox = new panels::PanelBox(10, appearance::withAlpha(errorTint, 0.12), appearance::withAlpha(errorTint, 0.3), this);
    errorBox->setObjectName(QStringLiteral("chapterAnalysisReviewErrorBox"));
    auto* errorRow = new QVBoxLayout(errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorLabel_ = new QLabel(errorBox);
    errorLabel_->setObjectName(QStringLiteral("chapterAnalysisReviewError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    setReviewTextColour(errorLabel_, errorTint);
    errorRow->addWidget(errorLabel_);
    errorBox->setVisible(false);
    errorBox_ = errorBox;
    column->addWidget(errorBox_);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("chapterAnalysisReviewList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget;
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(12);
    // This stretch stays the last item of the layout. Everything added later goes in front of it,
    // which keeps the cards packed at the top when they do not fill the height.
    listColumn_->addStretch(1);
    // The scroll area takes ownership of list_, which was created without a parent. Qt wants the
    // layout in place before this call.
    scroll->setWidget(list_);
    scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget, which switches the background filling of its widget on.
    list_->setAutoFillBackground(false);
    scroll->setVisible(false);
    listScroll_ = scroll;
    column->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* done = new QPushButton(strings_.done(), this);
    done->setObjectName(QStringLiteral("chapterAnalysisReviewDone"));
    connect(done, &QPushButton::clicked, this, [this] {
        if (close_) close_();
    });
    footer->addWidget(done);
    column->addLayout(footer);
}

QSize ChapterAnalysisReviewDialog::sizeHint() const { return {kContentWidth, kReviewFillHeight}; }

// A widget can be shown more than once, so the flag, which is not reset, keeps the load to the
// first time. A second load would insert the hint and the cards again.
void ChapterAnalysisReviewDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loadStarted_) return;
    loadStarted_ = true;
    spawnLogged(load(), kReviewTag + QStringLiteral("load failed: "));
}

// The layout is the only record of the cards. The cast gives null for the hint box and for the
// stretch, which has no widget, so both are passed over. A replaced card has left the layout and
// is no longer found, even while its deletion is pending.
QList<ChapterAnalysisReviewCard*> ChapterAnalysisReviewDialog::cards() const {
    QList<ChapterAnalysisReviewCard*> found;
    for (int i = 0; i < listColumn_->count(); ++i) {
        if (auto* card = qobject_cast<ChapterAnalysisReviewCard*>(listColumn_->itemAt(i)->widget())) found.append(card);
    }
    return found;
}

ChapterAnalysisReviewCard* ChapterAnalysisReviewDialog::cardOf(const QString& suggestionId) const {
    for (ChapterAnalysisReviewCard* card : cards()) {
        if (card->suggestionId() == suggestionId) return card;
    }
    return nullptr;
}

// All or nothing: if one suggestion or preview fails, the dialog shows the error and no cards.
// Results gather in locals and move into the members only once the dialog is known to be alive.
QCoro::Task<void> ChapterAnalysisReviewDialog::load() {
    const QPointer<ChapterAnalysisReviewDialog> self(this);
    story::StoryRepository& repository = repository_;
    const QStringList ids = suggestionIds_;
    const ChapterAnalysisReviewStrings strings = strings_;
    std::vector<database::StorySuggestion> loaded;
    std::exception_ptr failure;
    try {
        for (const QString& id : ids) {
            QCoro::Task<database::StorySuggestion> reading = repository.suggestions().getSuggestionOrThrow(id);
            database::StorySuggestion suggestion = co_await reading;
            loaded.push_back(std::move(suggestion));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Every preview starts at once; they are awaited in order.
    QHash<QString, ChapterAnalysisPreview> previews;
    if (!failure) {
        std::vector<QCoro::Task<ChapterAnalysisPreview>> building;
        building.reserve(loaded.size());
        for (const database::StorySuggestion& suggestion : loaded) {
            building.push_back(buildChapterAnalysisPreview(repository, suggestion, strings));
        }
        for (std::size_t i = 0; i < building.size(); ++i) {
            try {
                ChapterAnalysisPreview preview = co_await building[i];
                previews.insert(loaded[i].id, std::move(preview));
            } catch (...) {
                // The loop goes on after a failure, so the remaining previews are still awaited,
                // and the first exception is the one kept. If the second and third of four fail,
                // the message comes from the second.
                if (!failure) failure = std::current_exception();
            }
        }
    }
    // Nothing below suspends, so this one check covers the rest of the function.
    if (!self) co_return;
    loading_ = false;
    if (failure) {
        suggestions_.clear();
        previews_.clear();
        error_ = strings.loadError(failureText(failure));
    } else {
        suggestions_ = std::move(loaded);
        previews_ = std::move(previews);
    }
    // Runs after a failure too: the title then counts zero, the spinner goes, and the error box
    // stands above a list holding just the hint.
    showLoaded();
    Q_EMIT settled();
}

// The preview comes from previews_, which must be up to date before the call; for an id it lacks,
// value() gives a default-constructed preview.
ChapterAnalysisReviewCard* ChapterAnalysisReviewDialog::makeCard(const database::StorySuggestion& suggestion) {
    auto* card = new ChapterAnalysisReviewCard(
        suggestion, previews_.value(suggestion.id), strings_,
        [this](const QString& id, ChapterAnalysisReviewAction action) {
            spawnLogged(runAction(id, action), kReviewTag + QStringLiteral("action failed: "));
        },
        list_);
    // An empty running_ is unequal to any id, so the buttons are enabled when no action runs.
    card->setActionsEnabled(running_ != suggestion.id);
    return card;
}

void ChapterAnalysisReviewDialog::showLoaded() {
    title_->setText(strings_.dialogTitle(int(suggestions_.size())));
    spinner_->setVisible(false);
    listScroll_->setVisible(true);
    auto* hint = new panels::PanelBox(12, cards::cardTheme().scheme().secondaryContainer,
                                      appearance::withAlpha(cards::cardTheme().scheme().secondary, 0.3), list_);
    hint->setObjectName(QStringLiteral("chapterAnalysisReviewHint"));
    auto* hintRow = new QVBoxLayout(hint);
    hintRow->setContentsMargins(14, 12, 14, 12);
    auto* hintText = new QLabel(strings_.hint(), hint);
    hintText->setWordWrap(true);
    setReviewTextColour(hintText, cards::cardTheme().scheme().onSecondaryContainer);
    hintRow->addWidget(hintText);
    // count() - 1 is the index of the closing stretch. With the stretch alone the count is 1 and
    // the hint goes in at 0; the first card then goes in at 1 and the second at 2.
    listColumn_->insertWidget(listColumn_->count() - 1, hint);
    for (const database::StorySuggestion& suggestion : suggestions_) {
        listColumn_->insertWidget(listColumn_->count() - 1, makeCard(suggestion));
    }
    showError();
}

void ChapterAnalysisReviewDialog::showError() {
    errorLabel_->setText(error_.value_or(QString()));
    errorBox_->setVisible(error_.has_value());
}

void ChapterAnalysisReviewDialog::markRunning() {
    for (ChapterAnalysisReviewCard* card : cards()) card->setActionsEnabled(running_ != card->suggestionId());
}

// Performs the chosen store operation, then reads the suggestion back and builds a new preview, so
// the new card shows the stored state. The id is taken by value because it must survive the waits
// and the replacement of the card it came from.
QCoro::Task<void> ChapterAnalysisReviewDialog::runAction(QString suggestionId, ChapterAnalysisReviewAction action) {
    const QPointer<ChapterAnalysisReviewDialog> self(this);
    story::StoryRepository& repository = repository_;
    const ChapterAnalysisReviewStrings strings = strings_;
    running_ = suggestionId;
    error_.reset();
    markRunning();
    showError();
    std::optional<database::StorySuggestion> fresh;
    std::optional<ChapterAnalysisPreview> preview;
    std::exception_ptr failure;
    try {
        story::StorySuggestionStore& store = repository.suggestions();
        QCoro::Task<void> acting = action == ChapterAnalysisReviewAction::accept ? store.acceptSuggestion(suggestionId)
                                   : action == ChapterAnalysisReviewAction::apply
                                       ? store.applySuggestion(suggestionId, true)
                                       : store.rejectSuggestion(suggestionId);
        co_await acting;
        QCoro::Task<database::StorySuggestion> reading = store.getSuggestionOrThrow(suggestionId);
        fresh = co_await reading;
        QCoro::Task<ChapterAnalysisPreview> building = buildChapterAnalysisPreview(repository, *fresh, strings);
        preview = co_await building;
    } catch (...) {
        // Catches failures of all three steps: the action, the reading back and the preview. The
        // card and the members behind it then stay as they were, and only the error is shown.
        failure = std::current_exception();
    }
    if (!self) co_return;
    running_.reset();
    if (failure) {
        error_ = strings.actionError(failureText(failure));
    } else {
        const auto at = std::find_if(suggestions_.begin(), suggestions_.end(),
                                     [&](const database::StorySuggestion& s) { return s.id == suggestionId; });
        // Without a failure both fresh and preview have been set, so they can be dereferenced
        // here.
        if (at != suggestions_.end()) *at = *fresh;
        // Must come before makeCard below, which takes its preview from this table.
        previews_.insert(suggestionId, *preview);
        if (ChapterAnalysisReviewCard* old = cardOf(suggestionId)) {
            // Taken before the removal, so the new card lands in the same place: the second card,
            // at 2 behind the hint, is replaced at 2.
            const int index = listColumn_->indexOf(old);
            listColumn_->removeWidget(old);
            // Leaving the layout does not hide a widget: it is still a child of list_ and would be
            // drawn along with its successor. Deletion is put off because this code may still be
            // running inside the click of that card's button, if no step above had to wait.
            old->hide();
            old->deleteLater();
            listColumn_->insertWidget(index, makeCard(*fresh));
        }
    }
    // With running_ empty again this re-enables the card that was kept after a failure.
    markRunning();
    showError();
    Q_EMIT settled();
}

}  // namespace quillory::ai

#include "moc_chapter_analysis_review_dialog.cpp"
