/*
 * Runs one chapter's draft from preparation through streaming to the write, with a single widget
 * whose page is chosen anew from its state flags. load() builds store, runner and coordinator and
 * prepares a draft; regroup() prepares it again for new preferences; generate() streams text into
 * output_; write() hands the text to the coordinator. State changes mostly end in render(), which
 * picks loading, failure, result or form, while each chunk goes through the lighter
 * refreshOutput(). The coroutines can resume after the widget is gone, so they test a QPointer
 * after waiting and before touching members again, and hold shared pointers to what they still
 * need.
 */
#include "features/ai/presentation/chapter_prose_generation_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/data/chapter_prose_draft_runner.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/cancel_token.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_language.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_chips.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

const QString kCpsTag = QStringLiteral("[ChapterProse] ");

QString cpsText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// Takes a pointer to a scheme member, so the caller names the role and the lookup happens at call
// time. Without a current theme the result is black.
QColor cpsColour(QColor appearance::AppColorScheme::*role) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? theme->scheme().*role : QColor(Qt::black);
}

QLabel* cpsSmall(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("appText", QStringLiteral("bodySmall"));
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// Characters without any white space, in UTF-16 units, as the count reads.
int cpsVisibleChars(const QString& output) {
    // Static, so the pattern is compiled once and not for each chunk that refreshes the count. For
    // example, "a b", a line break and "c" give 3, while a character outside the basic plane adds
    // 2.
    static const QRegularExpression space(QString::fromUtf16(text::kWhitespaceClass));
    QString compact = text::trimmed(output);
    compact.remove(space);
    return static_cast<int>(compact.size());
}

// Choice chips in a row, one checked; a click reports the chip's index.
controls::AppChipRow* cpsChoiceRow(const QString& name, const QStringList& labels, int checked, bool enabled,
                                  const std::function<void(int)>& onPick, QWidget* parent) {
    // The button group is a child of the row and goes with it. The chip's position serves as its
    // group id, its object name suffix and the value handed to onPick, so the order of labels
    // decides what a click means.
    auto* row = new controls::AppChipRow(6, parent);
    row->setObjectName(name);
    auto* group = new QButtonGroup(row);
    group->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, labels.at(i));
        chip->setObjectName(name + QLatin1Char('-') + QString::number(i));
        chip->setCheckable(true);
        chip->setChecked(i == checked);
        chip->setEnabled(enabled);
        group->addButton(chip, i);
        row->addChip(chip);
    }
    // onPick is copied into the lambda because the reference parameter is gone by the time a chip
    // is clicked. idClicked comes from clicks and not from setChecked, so marking the initial chip
    // starts nothing.
    QObject::connect(group, &QButtonGroup::idClicked, row, [onPick](int id) { onPick(id); });
    return row;
}

// Without its snapshot the old body would be lost: the write stops.
QCoro::Task<void> keepBodyInHistory(std::shared_ptr<story::StoryWorkspaceRepository> workspace, QString chapterId,
                                    QString oldBody) {
    // The parameters are taken by value, so the coroutine frame owns them while the save is
    // pending.
    QCoro::Task<story::ChapterSnapshotSaveOutcome> saving =
        workspace->saveChapterSnapshot(chapterId, oldBody, ChapterProseGenerationSheet::kSnapshotReason);
    const story::ChapterSnapshotSaveOutcome outcome = co_await saving;
    // Stored and Unchanged both let the write go on. Any other outcome throws into whoever awaits
    // this task.
    if (outcome != story::ChapterSnapshotSaveOutcome::Stored &&
        outcome != story::ChapterSnapshotSaveOutcome::Unchanged) {
        throw StateError(QStringLiteral("The current chapter text could not be kept in its history."));
    }
}

}  // namespace

// The hint field is made before the first render because buildForm() places it. That render shows
// the loading page, since loading_ starts true, and load() then runs on its own with failures
// outside its own handling going to the log.
ChapterProseGenerationSheet::ChapterProseGenerationSheet(app::AppPanel& panel, QString workId, QString chapterId,
                                                         ChapterProseSheetServices services, QWidget* parent)
    : ChapterGenerationSheetFrame(QStringLiteral("chapter-prose"), appearance::AppIconRole::book,
                                  cpsText("aiChapterProseTitle"), parent),
      panel_(panel),
      workId_(std::move(workId)),
      chapterId_(std::move(chapterId)),
      services_(std::move(services)) {
    subtitle_ = cpsSmall(cpsText("aiChapterProseSubtitle"), this, QStringLiteral("chapter-prose-subtitle"));
    addBelowHeader(subtitle_);
    // The same test picks the label in refreshToolbar(), so the two must change together. During a
    // stream the button closes the panel even when some text has already arrived.
    connect(toolbar().left, &QPushButton::clicked, this, [this] {
        if (!text::isBlank(output_) && !generating_) {
            backToForm();
        } else {
            panel_.close();
        }
    });
    // generating_ is tested first because output_ already holds text during a stream: a press then
    // has to stop the run, not write half a draft.
    connect(toolbar().right, &QPushButton::clicked, this, [this] {
        if (generating_) {
            stop();
        } else if (!text::isBlank(output_)) {
            spawnLogged(write(), kCpsTag + QStringLiteral("write failed: "));
        } else {
            generate();
        }
    });
    hint_ = makeRequestField(cpsText("aiChapterProseHintPlaceholder"));
    render();
    spawnLogged(load(), kCpsTag + QStringLiteral("load failed: "));
}

ChapterProseGenerationSheet::~ChapterProseGenerationSheet() {
    // Cancelling comes before the runner is disposed. The members are then destroyed in reverse
    // order of declaration, so coordinator_ goes before the runner_ and store_ it refers to; keep
    // that order in the class.
    if (token_ && generating_ && coordinator_) coordinator_->cancel(token_);
    if (runner_) runner_->dispose();
}

QCoro::Task<void> ChapterProseGenerationSheet::load() {
    // Everything is built in locals and moved into the members only after success, so a failed
    // attempt leaves the earlier members as they were. The retry button of the failure card runs
    // this method again.
    const QPointer<ChapterProseGenerationSheet> self(this);
    std::shared_ptr<BackendChapterProseDraftRunner> runner;
    std::shared_ptr<AiPromptConfigStore> store;
    std::shared_ptr<ChapterProseGenerationCoordinator> coordinator;
    std::optional<ChapterProseGenerationDraft> draft;
    std::exception_ptr failure;
    // The coordinator refers to the workspace's repository: held here, it
    // outlives a sheet that closes while preparing.
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = services_.workspace;
    try {
        store = std::make_shared<AiPromptConfigStore>(workspace->database());
        const QString baseUrl = co_await store->loadBackendUrl();
        const QString tier = co_await store->loadQualityTier();
        // The two reads above use only the local store. From here on services_ and the ids are
        // read, which needs a living sheet. No runner exists yet, so there is nothing to dispose.
        if (!self) co_return;
        const std::shared_ptr<const app::AppToastService> toasts = services_.toasts;
        // The listener can fire after the sheet has closed. The billing is settled in either case,
        // and only the toast depends on the sheet still being there.
        AiBillingListener onBilling = [self, toasts](const AiBillingResult& billing) {
            aiBillingSettlementProvider().settle(billing);
            if (self && toasts) showAiBillingSettlementFeedback(*toasts, billing);
        };
        runner = std::make_shared<BackendChapterProseDraftRunner>(baseUrl, services_.accessTokenReader,
                                                                  std::move(onBilling), tier, services_.network);
        coordinator = std::make_shared<ChapterProseGenerationCoordinator>(
            *workspace->storyRepository(), *store, *runner, bodyKeeper());
        QCoro::Task<ChapterProseGenerationDraft> preparing = coordinator->prepare(chapterId_, workId_);
        draft = co_await preparing;
    } catch (...) {
        // The exception is kept and handled below, so that the check for a closed sheet comes
        // first on the failing path as well as on the good one.
        failure = std::current_exception();
    }
    if (!self) {
        // This runner never reached runner_, so the destructor cannot dispose it and it has to be
        // done here. It is null when the failure came before it was made.
        if (runner) runner->dispose();
        co_return;
    }
    if (failure) {
        if (runner) runner->dispose();
        // With loading_ off and no draft_, render() turns to the failure card, which reads this
        // code.
        error_ = aiGenerationErrorCode(failure);
        loading_ = false;
        render();
        co_return;
    }
    if (runner_) runner_->dispose();
    // The old coordinator refers to the old runner and store: all three go together.
    coordinator_ = coordinator;
    runner_ = runner;
    store_ = store;
    draft_ = std::move(draft);
    // The form draws its chips from preferences_, so they are taken from the draft and show what
    // it was prepared with.
    preferences_ = draft_->preferences;
    error_.reset();
    loading_ = false;
    render();
}

// The returned function holds the workspace and not the sheet, so the coordinator can still call
// it after the sheet has closed.
ChapterProseBodyKeeper ChapterProseGenerationSheet::bodyKeeper() const {
    const std::shared_ptr<story::StoryWorkspaceRepository> workspace = services_.workspace;
    return [workspace](QString chapterId, QString oldBody) {
        return keepBodyInHistory(workspace, std::move(chapterId), std::move(oldBody));
    };
}

QCoro::Task<void> ChapterProseGenerationSheet::regroup(ChapterProseGenerationPreferences preferences) {
    // One regroup runs at a time, and none during a stream, because the checks at the end of the
    // stream are made against draft_.
    if (!coordinator_ || regrouping_ || generating_) co_return;
    const QPointer<ChapterProseGenerationSheet> self(this);
    // Set before the wait, so the render below already marks the new chip and shows its length
    // range while the context figures still come from the old draft.
    preferences_ = preferences;
    regrouping_ = true;
    render();
    // Local owners keep the coordinator and the store it refers to alive if the sheet closes
    // during the wait.
    const std::shared_ptr<ChapterProseGenerationCoordinator> coordinator = coordinator_;
    const std::shared_ptr<AiPromptConfigStore> store = store_;
    std::optional<ChapterProseGenerationDraft> draft;
    std::exception_ptr failure;
    try {
        QCoro::Task<ChapterProseGenerationDraft> preparing = coordinator->prepare(chapterId_, workId_, preferences);
        draft = co_await preparing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    regrouping_ = false;
    if (failure) {
        error_ = aiGenerationErrorCode(failure);
    } else {
        // A point of view chosen meanwhile holds.
        draft->preferences.pov = preferences_.pov;
        draft_ = std::move(draft);
        preferences_ = draft_->preferences;
        // Earlier checks were measured against the replaced draft.
        checks_.reset();
    }
    render();
}

// Needs no new prepare(): the draft is rewritten in place, so the next generate() sends the new
// choice. There is no render either, since the clicked chip already shows as checked.
void ChapterProseGenerationSheet::changePov(ChapterProsePov pov) {
    preferences_.pov = pov;
    if (draft_) draft_ = draft_->withPov(pov);
}

void ChapterProseGenerationSheet::generate() {
    // Checks the gate itself and does not rely on the disabled button, as the method is public.
    // draft_ is tested before it is dereferenced.
    if (!coordinator_ || !draft_ || generating_ || !draft_->preflight.canGenerate()) return;
    generating_ = true;
    output_.clear();
    checks_.reset();
    error_.reset();
    applying_ = false;
    // The callbacks may be called after the sheet is gone, so each looks at the pointer before it
    // touches a member.
    const QPointer<ChapterProseGenerationSheet> self(this);
    auto onChunk = [self](const QString& chunk) {
        if (!self) return;
        self->output_ += chunk;
        self->refreshOutput();
    };
    auto onDone = [self](const QString& whole) {
        if (self) self->finishStream(whole);
    };
    auto onError = [self](const QString& code) {
        if (self) self->failStream(code);
    };
    // Rendered before the start, so that text_ and chars_ exist when the first chunk arrives.
    // generating_ alone selects the result page here, since output_ has just been cleared.
    render();
    try {
        token_ = coordinator_->start(*draft_, std::move(onChunk), std::move(onDone), std::move(onError),
                                     hint_->toPlainText());
    } catch (...) {
        // A throw from start() means no run is under way. If no text came in, the render goes back
        // to the form with the error above it.
        generating_ = false;
        error_ = aiGenerationErrorCode(std::current_exception());
        render();
    }
}

void ChapterProseGenerationSheet::finishStream(const QString& wholeText) {
    // The complete text wins over the gathered chunks. If it is blank, what was streamed is used:
    // a whole text of two spaces after the chunks "Night " and "fell." gives "Night fell.".
    const QString text = text::isBlank(wholeText) ? output_ : wholeText;
    const QString normalised = story::normalizeChapterDraftText(text);
    // When normalising leaves nothing, output_ keeps the streamed text, and the blank test below
    // decides whether that counts as a draft.
    if (!normalised.isEmpty()) output_ = normalised;
    generating_ = false;
    if (!text::isBlank(output_)) {
        checks_ = coordinator_->evaluate(*draft_, output_);
    } else {
        // This is a finished sentence in the user's language, not an error code. The banners
        // compare error_ with the same text to recognise it. As output_ is blank, it appears on
        // the form.
        error_ = cpsText("chapterDetail.draftEmpty");
    }
    render();
}

void ChapterProseGenerationSheet::failStream(const QString& code) {
    generating_ = false;
    // Text that arrived before the failure is kept and checked, so it can still be written. The
    // result page then shows it under the error; without any text the form comes back.
    if (!text::isBlank(output_)) checks_ = coordinator_->evaluate(*draft_, output_);
    error_ = code;
    render();
}

void ChapterProseGenerationSheet::stop() {
    // Text received so far stays in output_ and leads to the result page, without checks, as none
    // are made here. Stopping before any text arrived returns to the form.
    if (coordinator_ && token_) coordinator_->cancel(token_);
    generating_ = false;
    render();
}

void ChapterProseGenerationSheet::backToForm() {
    checks_.reset();
    // Emptying output_ is what makes render() choose the form. The draft, the preferences and the
    // typed note are left alone, so another run can start at once.
    output_.clear();
    error_.reset();
    render();
}

QCoro::Task<std::optional<story::ChapterDraftWriteMode>> ChapterProseGenerationSheet::chooseWriteMode() {
    const QPointer<ChapterProseGenerationSheet> self(this);
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("chapter-prose-write-mode");
    options.showAlertTitle = true;
    options.title = cpsText("chapterDetail.draftWriteTitle");
    options.maxWidth = 360;
    options.contentPadding = QMargins(16, 8, 16, 16);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    const std::function<QWidget*(app::AppPanel&)> content = [](app::AppPanel& dialog) -> QWidget* {
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // The outer lambda captures by reference because it is used only while the box is built.
        // The click handler outlives that, so it copies the panel pointer and the answer.
        const auto option = [&](const char* key, const QString& name, std::optional<int> answer) {
            auto* button = new QPushButton(cpsText(key), box);
            button->setObjectName(name);
            button->setProperty("appButton", QStringLiteral("outlined"));
            app::AppPanel* handle = &dialog;
            QObject::connect(button, &QPushButton::clicked, box, [handle, answer] {
                // Replace answers 1 and append 0, while cancel closes with an invalid QVariant.
                handle->close(answer ? QVariant(*answer) : QVariant());
            });
            column->addWidget(button);
        };
        option("chapterDetail.draftReplace", QStringLiteral("chapter-prose-write-replace"), 1);
        option("chapterDetail.draftAppend", QStringLiteral("chapter-prose-write-append"), 0);
        option("cancel", QStringLiteral("chapter-prose-write-cancel"), std::nullopt);
        return box;
    };
    QCoro::Task<std::optional<QVariant>> asking = app::AppPanel::open(this, std::move(options), content);
    const std::optional<QVariant> answer = co_await asking;
    // The type test is needed because an invalid QVariant converts to 0, so cancel would otherwise
    // read as append. A panel closed without any answer ends here as well.
    if (!self || !answer || answer->typeId() != QMetaType::Int) co_return std::nullopt;
    co_return answer->toInt() == 1 ? story::ChapterDraftWriteMode::Replace : story::ChapterDraftWriteMode::Append;
}

QCoro::Task<void> ChapterProseGenerationSheet::write() {
    if (!coordinator_ || !draft_ || text::isBlank(output_) || applying_) co_return;
    const QPointer<ChapterProseGenerationSheet> self(this);
    std::optional<story::ChapterDraftWriteMode> mode;
    std::exception_ptr failure;
    try {
        // Open editors are saved before the body is read. Otherwise text still being typed would
        // be missing from the decision below.
        if (services_.flushEditors) {
            QCoro::Task<void> flushing = services_.flushEditors(workId_);
            co_await flushing;
        }
        if (!self) co_return;
        // Decided from the body as stored now, so text saved since preparing is asked about.
        const std::shared_ptr<story::StoryRepository> stories = services_.workspace->storyRepository();
        QCoro::Task<std::optional<QString>> reading = stories->readChapterMarkdown(chapterId_);
        const std::optional<QString> stored = co_await reading;
        if (!self) co_return;
        // A missing or blank body has nothing to lose, so the draft goes in as a replace without
        // asking.
        if (text::isBlank(stored.value_or(QString()))) {
            mode = story::ChapterDraftWriteMode::Replace;
        } else {
            QCoro::Task<std::optional<story::ChapterDraftWriteMode>> asking = chooseWriteMode();
            mode = co_await asking;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // The draft text stays in output_, so the result page shows the error and the write can be
        // tried again.
        error_ = aiGenerationErrorCode(failure);
        render();
        co_return;
    }
    // applying_ is tested a second time because it is not yet set during the flush, the read and
    // the question. Two presses can both get this far, and the later one stops here. No mode means
    // the question was declined.
    if (!mode || applying_) co_return;
    applying_ = true;
    render();
    // Held here so that a write under way can finish after the sheet has closed.
    const std::shared_ptr<ChapterProseGenerationCoordinator> coordinator = coordinator_;
    const std::shared_ptr<AiPromptConfigStore> store = store_;
    try {
        QCoro::Task<void> applying = coordinator->apply(*draft_, *mode, text::trimmed(output_));
        co_await applying;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // Released on failure only, which enables the toolbar again. After success it stays set
        // until the panel is gone, so the same draft cannot be written twice.
        applying_ = false;
        error_ = aiGenerationErrorCode(failure);
        render();
        co_return;
    }
    if (services_.toasts) services_.toasts->showSuccess(cpsText("chapterDetail.draftApplied"));
    panel_.close();
}

void ChapterProseGenerationSheet::render() {
    if (draft_) {
        subtitle_->setText(cpsText("aiChapterProseChapterHeading", {{QStringLiteral("number"), QString::number(draft_->chapterNumber)},
                                                                    {QStringLiteral("title"), draft_->chapterTitle}}));
    }
    // Both point into the page about to be replaced. Null tells refreshOutput() that no result
    // page stands; buildResult() sets them again.
    text_ = nullptr;
    chars_ = nullptr;
    if (loading_) {
        showLoading(cpsText("aiChapterProseTitle"), cpsText("aiChapterProseLoadingMessage"));
    } else if (!draft_) {
        showBody(buildLoadFailed(), false);
    } else if (!text::isBlank(output_) || generating_) {
        showBody(buildResult(), true);
    } else {
        showBody(buildForm(), true);
    }
    refreshToolbar();
}

QWidget* ChapterProseGenerationSheet::buildLoadFailed() {
    AiStateCardParams params;
    params.icon = appearance::AppIcon::icon(appearance::AppIconRole::book, cpsColour(&appearance::AppColorScheme::primary), 40);
    params.title = cpsText("aiChapterProseLoadFailedTitle");
    params.message = aiDisplayErrorMessage(error_.value_or(QStringLiteral("ai_unavailable")));
    params.actionLabel = cpsText("aiChapterProseRetry");
    params.action = [this] { spawnLogged(load(), kCpsTag + QStringLiteral("retry failed: ")); };
    auto* card = new AiStateCard(params, this);
    card->setObjectName(QStringLiteral("chapter-prose-load-failed"));
    return card;
}

QWidget* ChapterProseGenerationSheet::buildForm() {
    ChapterSheetScroll body = scrollingBody(QStringLiteral("chapter-prose-form"), 12);
    QWidget* list = body.list;
    QVBoxLayout* column = body.column;
    const ChapterProseGenerationDraft& draft = *draft_;
    // The sentence for an empty draft is passed along as plain text to show. Other values are
    // codes, and aiDisplayErrorMessage() gets no such text for them.
    if (error_) {
        column->addWidget(new AiStatusBanner(aiDisplayErrorMessage(*error_, *error_ == cpsText("chapterDetail.draftEmpty")
                                                                                  ? std::optional<QString>(*error_)
                                                                                  : std::nullopt),
                                             AiStatusTone::error, QMargins(), std::nullopt, {}, list));
    }
    auto* summary = cpsSmall(draft.summary.isEmpty() ? cpsText("chapterDetail.emptySummary") : draft.summary, list,
                             QStringLiteral("chapter-prose-summary"));
    summary->setProperty("appText", QStringLiteral("bodyMedium"));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(new ChapterSheetCard(cpsText("aiChapterProseSummaryLabel"), summary, list));
    if (!draft.preflight.canGenerate()) {
        AiStateCardParams params;
        params.icon = appearance::AppIcon::icon(appearance::AppIconRole::editNote, cpsColour(&appearance::AppColorScheme::error), 32);
        params.title = cpsText("aiChapterProsePreflightTitle");
        // The minimum of 50 is written out here, while the current and missing counts come from
        // the preflight. A changed limit has to be changed in this place too.
        params.message = cpsText("aiChapterProsePreflightMessage",
                                 {{QStringLiteral("min"), QStringLiteral("50")},
                                  {QStringLiteral("current"), QString::number(draft.preflight.summaryChars)},
                                  {QStringLiteral("missing"), QString::number(draft.preflight.missingSummaryChars())}});
        auto* preflight = new AiStateCard(params, list);
        preflight->setObjectName(QStringLiteral("chapter-prose-preflight"));
        column->addWidget(preflight);
    }
    const bool locked = generating_ || regrouping_;

    auto* target = new QWidget(list);
    auto* targetColumn = new QVBoxLayout(target);
    targetColumn->setContentsMargins(0, 0, 0, 0);
    auto* chips = new controls::AppChipRow(6, target);
    auto* group = new QButtonGroup(chips);
    // Here the group id is the length itself and not the chip's position, so a click hands over
    // the number of characters directly. If the preferred length is not among the choices, no chip
    // is checked.
    for (const int choice : kChapterProseTargetChoices) {
        auto* chip = new controls::AppChip(controls::AppChipKind::Choice, QString::number(choice));
        chip->setObjectName(QStringLiteral("chapter-prose-target-%1").arg(choice));
        chip->setCheckable(true);
        chip->setChecked(choice == preferences_.targetChars);
        chip->setEnabled(!locked);
        group->addButton(chip, choice);
        chips->addChip(chip);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int choice) {
        // preferences_ is read at the click and not when the form was built, so a point of view
        // changed since then, without a render, is carried along.
        spawnLogged(regroup(preferences_.copyWith(std::nullopt, std::nullopt, choice)),
                    kCpsTag + QStringLiteral("regroup failed: "));
    });
    targetColumn->addWidget(chips);
    targetColumn->addWidget(cpsSmall(cpsText("aiChapterProseTargetHint",
                                             {{QStringLiteral("min"), QString::number(preferences_.minChars())},
                                              {QStringLiteral("max"), QString::number(preferences_.maxChars())}}),
                                     target));
    column->addWidget(new ChapterSheetCard(cpsText("aiChapterProseTargetLabel"), target, list));

    auto* profile = new QWidget(list);
    auto* profileColumn = new QVBoxLayout(profile);
    profileColumn->setContentsMargins(0, 0, 0, 0);
    profileColumn->setSpacing(8);
    // The labels must stand in the order of the ChapterProseMaterialProfile values, because the
    // chip index is cast to that enum and back. A different material needs other context, hence
    // the regroup.
    profileColumn->addWidget(cpsChoiceRow(
        QStringLiteral("chapter-prose-profile"),
        {cpsText("aiChapterProseProfileSummaryOnly"), cpsText("aiChapterProseProfileWithRhythm"),
         cpsText("aiChapterProseProfileFull")},
        static_cast<int>(preferences_.materialProfile), !locked,
        [this](int index) {
            const auto material = static_cast<ChapterProseMaterialProfile>(index);
            spawnLogged(regroup(preferences_.copyWith(material, std::nullopt, std::nullopt)),
                        kCpsTag + QStringLiteral("regroup failed: "));
        },
        profile));
    // Again the labels follow the enum's order. These chips are locked only during a stream, not
    // during a regroup, which is why regroup() restores the latest choice.
    profileColumn->addWidget(cpsChoiceRow(
        QStringLiteral("chapter-prose-pov"),
        {cpsText("aiChapterProsePovAuto"), cpsText("aiChapterProsePovThird"), cpsText("aiChapterProsePovFirst")},
        static_cast<int>(preferences_.pov), !generating_,
        [this](int index) { changePov(static_cast<ChapterProsePov>(index)); }, profile));
    column->addWidget(new ChapterSheetCard(cpsText("aiChapterProseProfileLabel"), profile, list));

    auto* context = new QWidget(list);
    auto* contextColumn = new QVBoxLayout(context);
    contextColumn->setContentsMargins(0, 0, 0, 0);
    // These figures describe the prepared draft, so during a regroup they are still those of the
    // previous choice.
    contextColumn->addWidget(cpsSmall(cpsText("aiChapterProseContextTokens",
                                              {{QStringLiteral("tokens"), QString::number(draft.contextTokens)},
                                               {QStringLiteral("budget"), QString::number(draft.tokenBudget)},
                                               {QStringLiteral("dropped"), QString::number(draft.droppedBlockCount)}}),
                                      context, QStringLiteral("chapter-prose-context-tokens")));
    contextColumn->addWidget(new AiContextPreview(draft.contextBlocks, std::nullopt, false, context));
    column->addWidget(new ChapterSheetCard(cpsText("aiChapterProseContextTitle"), context, list));

    auto* hintLabel = new QLabel(cpsText("aiChapterProseHintLabel"), list);
    hintLabel->setProperty("appText", QStringLiteral("labelMedium"));
    column->addWidget(hintLabel);
    // One field is moved into each new form and not built again, so the typed note is kept.
    // Changing the parent hides a widget, so it has to be shown afterwards.
    hint_->setParent(list);
    hint_->show();
    column->addWidget(hint_);
    return body.done();
}

QWidget* ChapterProseGenerationSheet::buildChecks() {
    // Call only with checks_ set. The row has no parent until buildResult() adds it to its layout.
    const ChapterProseChecks& checks = *checks_;
    auto* row = new controls::AppChipRow(6);
    const auto add = [row](bool ok, const QString& label, const QString& name) {
        auto* chip = new ChapterCheckChip(ok, label);
        chip->setObjectName(name);
        row->addChip(chip);
    };
    const QString count = QString::number(checks.outputChars);
    // The length chip appears in both cases under the same object name. The limits shown on a miss
    // come from the checks, so they are the ones the text was measured against.
    if (checks.lengthFits()) {
        add(true, cpsText("aiChapterProseCheckCharsOk", {{QStringLiteral("count"), count}}),
            QStringLiteral("chapter-prose-check-chars"));
    } else {
        add(false,
            cpsText("aiChapterProseCheckCharsOut", {{QStringLiteral("count"), count},
                                                    {QStringLiteral("min"), QString::number(checks.minChars)},
                                                    {QStringLiteral("max"), QString::number(checks.maxChars)}}),
            QStringLiteral("chapter-prose-check-chars"));
    }
    const QString separator = l10n::AppLanguage::listSeparator();
    // The leak and unknown name chips appear only when there is something to report, so their
    // absence means nothing was found. The mentioned names are information and show as passed.
    if (checks.leaksNextChapter()) {
        add(false, cpsText("aiChapterProseCheckLeak", {{QStringLiteral("terms"), checks.nextChapterLeaks.join(separator)}}),
            QStringLiteral("chapter-prose-check-leak"));
    }
    if (checks.hasUnknownNames()) {
        add(false, cpsText("aiChapterProseCheckUnknown", {{QStringLiteral("names"), checks.unknownNames.join(separator)}}),
            QStringLiteral("chapter-prose-check-names"));
    }
    if (!checks.mentionedNames.isEmpty()) {
        add(true,
            cpsText("aiChapterProseCheckMentioned", {{QStringLiteral("names"), checks.mentionedNames.join(separator)}}),
            QStringLiteral("chapter-prose-check-mentioned"));
    }
    return row;
}

QWidget* ChapterProseGenerationSheet::buildResult() {
    auto* result = new QWidget(this);
    result->setObjectName(QStringLiteral("chapter-prose-result"));
    auto* column = new QVBoxLayout(result);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(cpsSmall(cpsText("aiGeneratedDisclosure"), result, QStringLiteral("chapter-prose-generated-disclosure")));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    // Left out during a stream, since going back would clear output_ while chunks still arrive.
    if (!generating_) {
        auto* back = new QToolButton(result);
        back->setObjectName(QStringLiteral("chapter-prose-back-to-form"));
        back->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::back, cpsColour(&appearance::AppColorScheme::onSurface), 20));
        back->setToolTip(cpsText("aiChapterProseBackToForm"));
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, [this] { backToForm(); });
        heading->addWidget(back);
    }
    auto* sparkle = new QLabel(result);
    sparkle->setPixmap(appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome,
                                                 cpsColour(&appearance::AppColorScheme::primary), 16)
                           .pixmap(16, 16));
    heading->addWidget(sparkle);
    auto* title = new QLabel(cpsText("chapterDetail.draftTitle"), result);
    title->setProperty("appText", QStringLiteral("titleSmall"));
    heading->addWidget(title, 1);
    chars_ = cpsSmall(QString(), result, QStringLiteral("chapter-prose-chars"));
    chars_->setWordWrap(false);
    heading->addWidget(chars_);
    column->addLayout(heading);
    if (generating_) {
        auto* progress = new QProgressBar(result);
        progress->setObjectName(QStringLiteral("chapter-prose-progress"));
        // An empty range makes Qt show a busy bar without a percentage, as the final length is not
        // known.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(2);
        column->addWidget(progress);
    }
    if (checks_) column->addWidget(buildChecks());
    if (error_) {
        const std::optional<QString> plain =
            *error_ == cpsText("chapterDetail.draftEmpty") ? std::optional<QString>(*error_) : std::nullopt;
        column->addWidget(new AiStatusBanner(aiDisplayErrorMessage(*error_, plain), AiStatusTone::error, QMargins(),
                                             std::nullopt, {}, result));
    }
    text_ = new QPlainTextEdit(result);
    text_->setObjectName(QStringLiteral("chapter-prose-text"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setPlaceholderText(cpsText("chapterDetail.draftWaiting"));
    column->addWidget(text_, 1);
    // Must come after text_ and chars_ are set. With either still null, refreshOutput() would call
    // render(), which builds this page again and would never end.
    refreshOutput();
    return result;
}

void ChapterProseGenerationSheet::refreshOutput() {
    // Without a result page the whole sheet is rendered. If that builds the result page, it calls
    // back here with both pointers set and fills them then.
    if (text_ == nullptr || chars_ == nullptr) {
        render();
        return;
    }
    // The whole text is set anew for each chunk, so the trimming applies to the full output. That
    // resets the cursor, and moving it to the end keeps the newest lines in view.
    text_->setPlainText(text::trimmed(output_));
    text_->moveCursor(QTextCursor::End);
    chars_->setText(cpsText("chapterDetail.draftChars", {{QStringLiteral("count"), QString::number(cpsVisibleChars(output_))}}));
    // The toolbar depends on output_ too, so it is refreshed with every chunk.
    refreshToolbar();
}

void ChapterProseGenerationSheet::refreshToolbar() {
    const bool hasOutput = !text::isBlank(output_);
    toolbar().left->setText(hasOutput && !generating_ ? cpsText("aiChapterProseBackToForm") : cpsText("cancel"));
    toolbar().left->setEnabled(!applying_);
    QPushButton* right = toolbar().right;
    right->setIcon(QIcon());
    bool enabled = true;
    // The order matters, as the states overlap: there is output during a write and usually during
    // a stream. It matches the click handler, so the label names what a press does.
    if (applying_) {
        right->setText(cpsText("aiChapterProseApplying"));
        enabled = false;
    } else if (generating_) {
        right->setText(cpsText("chapterDetail.draftStop"));
    } else if (hasOutput) {
        right->setText(cpsText("chapterDetail.draftWrite"));
        enabled = !regrouping_;
    } else if (draft_ && !draft_->preflight.canGenerate()) {
        right->setText(cpsText("aiChapterProsePreflightBlocked"));
        enabled = false;
    } else {
        right->setText(cpsText("aiChapterProseGenerate"));
        // A run must not start from a draft that a waiting regroup is about to replace. Without a
        // draft, during loading or after a failed load, there is nothing to send.
        enabled = !regrouping_ && draft_.has_value();
    }
    right->setEnabled(enabled);
    showRunRing(generating_, QStringLiteral("chapter-prose-stop-spinner"));
}

QCoro::Task<void> showChapterProseGenerationSheet(QWidget* context, QString chapterId, QString workId,
                                                  ChapterProseSheetServices services) {
    // load() uses the workspace as soon as the sheet is constructed, so without one no sheet is
    // opened and the task completes at once.
    if (context == nullptr || !services.workspace) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(context);
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = QString();
    config.maxWidth = 620;
    config.showDragHandle = true;
    config.showHeader = false;
    // The same fraction for both limits fixes the height, so the sheet does not jump when the form
    // gives way to the result.
    config.maxHeightFraction = fraction;
    config.minHeightFraction = fraction;
    config.contentKey = QStringLiteral("chapter-prose-generation-sheet");
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 12;
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(
        surface, std::move(config),
        [chapterId, workId, services](app::AppPanel& panel) -> QWidget* {
            // The constructor takes the work id first and this function the chapter id first. Both
            // are strings, so the compiler would not notice a swap.
            return new ChapterProseGenerationSheet(panel, workId, chapterId, services);
        });
    co_await showing;
}

}  // namespace quillory::ai

#include "moc_chapter_prose_generation_sheet.cpp"
