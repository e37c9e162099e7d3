/*
 * Takes one AI action on a chapter through its phases: idle, loadingContext, ready, generating,
 * reviewing, applying, applied; failures fall back to ready or reviewing. The controller is a thin
 * shell over a shared Session, on which the coroutines and stream callbacks work, so a pending
 * step can end after the controller is gone. initialize comes first, since it builds the service
 * and leaves idle. start composes the prompt and hands it to a streamed writing run or an awaited
 * JSON analysis, and accept stores the reviewed result as suggestions. Two counters, generationId
 * for streams and runId for analyses, decide whether a late answer still counts.
 */
#include "features/ai/application/ai_panel_session_controller.h"

#include "core/app_error.h"
#include "core/text.h"
#include "data/database/app_database.h"
#include "features/ai/application/ai_suggestion_mapper.h"
#include "features/ai/application/context_assembler.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/domain/ai_prompt_recipe.h"
#include "features/ai/domain/ai_prompt_recipe_catalog.h"
#include "features/ai/domain/ai_selection_context_window.h"
#include "features/ai/domain/ai_writing_preferences.h"
#include "features/ai/domain/book_fact_admission.h"
#include "features/ai/domain/cancel_token.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/ai/domain/prompt_budget_enforcer.h"
#include "features/ai/domain/prompt_composer.h"
#include "features/story/data/story_json_column.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_suggestion_store.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPointer>

#include <algorithm>

namespace quillory::ai {
namespace {

// The whole prompt of an analysis, manuscript included: off unless a
// developer turns the category on, and never written to the diagnostics log.
Q_LOGGING_CATEGORY(lcAiPromptDump, "quillory.ai.prompt_dump", QtWarningMsg)

using Phase = AiSessionPhase;

// An explicit "set to empty" for a clearable field: leaving the field out of a change keeps its
// old value, while this removes it.
template <class T>
AiSessionClearable<T> clearedValue() {
    return std::optional<T>();
}

// Whatever isWritingAction does not name counts as analysis, so a new action type takes the JSON
// path until it is listed there.
bool isAnalysisAction(AiFunctionType action) { return !isWritingAction(action); }

}  // namespace

// Shared rather than owned outright: each running coroutine holds its own shared_ptr, which keeps
// this state alive across its waits, while stream callbacks hold a weak_ptr.
struct AiPanelSessionController::Session {
    Session(story::StoryRepository& repository, AiPanelSessionInputs inputs, AiPanelSessionController* owner)
        : repository(repository),
          inputs(std::move(inputs)),
          owner(owner),
          // The repository outlives the controller, and with it its database.
          configStore(std::shared_ptr<database::AppDatabase>(std::shared_ptr<void>(), &repository.database())),
          mapper(repository) {
        // With targets present the first starts selected; the selection can move later but never
        // goes back to none. The this-> matters, because the parameter of the same name has been
        // moved from by now.
        if (!this->inputs.inputTargets.empty()) {
            selectedTarget = 0;
        }
    }

    story::StoryRepository& repository;
    AiPanelSessionInputs inputs;
    // Turns null when the controller is deleted, after which notify emits nothing.
    QPointer<AiPanelSessionController> owner;
    // Set once and never reset. It silences notify, and the runs look at it after their waits.
    bool disposed = false;
    AiPanelSessionSnapshot snapshot;
    AiPromptConfigStore configStore;
    PromptComposer composer;
    AiSuggestionMapper mapper;
    // Before the service, which must go first.
    std::unique_ptr<QNetworkAccessManager> network;
    // Null until initialize has read the backend address. If that read fails the phase still
    // becomes ready, which is why both kinds of run check for a missing service.
    std::unique_ptr<BackendAiService> service;
    // Set by writing runs only; an analysis has no token to cancel.
    std::shared_ptr<CancelToken> cancelToken;
    // Silences streamed runs: bumped by every run, cancel and dispose.
    int generationId = 0;
    // Tags every run: an answer overtaken by a later start is dropped.
    int runId = 0;
    std::optional<ContinuePromptConfig> promptConfig;
    AiSelectionContextWindow selectionWindow;
    QString lastUserInput;
    // Belongs to the current target and ratio: selectInputScope and setWritingRatio reset it, so
    // the next ratioRequest() computes afresh.
    std::optional<AiExpandRequest> cachedRatioRequest;
    AiWritingPreferences writingPreferences;
    // Stays empty for analysis actions, which have no spec to take options from.
    std::optional<AiWritingRequestOptions> writingOptions;
    WritingOutputLanguage outputLanguage = WritingOutputLanguage::chinese;
    // An index into inputs.inputTargets, valid because that list is not altered after
    // construction.
    std::optional<std::size_t> selectedTarget;

    void notify() {
        if (!disposed && owner) {
            Q_EMIT owner->changed();
        }
    }
    // Replaces the named fields and keeps the others. After dispose the snapshot still changes and
    // only the signal is held back. Directly connected listeners run before this returns, so
    // fields that belong together go into one call.
    void change(const AiPanelSessionChanges& changes) {
        snapshot = snapshot.copyWith(changes);
        notify();
    }

    AiFunctionType action() const { return inputs.action; }
    QString actionId() const { return aiFunctionActionId(inputs.action); }
    // Null for analysis actions, so callers test it before use or must already know that the
    // action writes.
    const AiWritingActionSpec* spec() const {
        return isWritingAction(inputs.action) ? &AiWritingActionSpec::forAction(inputs.action) : nullptr;
    }
    const AiPanelInputTarget* target() const {
        return selectedTarget ? &inputs.inputTargets[*selectedTarget] : nullptr;
    }
    std::optional<AiPanelInputScope> targetScope() const {
        return target() != nullptr ? std::optional(target()->scope) : std::nullopt;
    }
    // A selected target wins over inputs.selectedText even when its own text is empty.
    std::optional<QString> effectiveSelectedText() const {
        return target() != nullptr ? std::optional(target()->text) : inputs.selectedText;
    }
    // Unlike the text, an empty context on the target falls back to the one supplied for the
    // selection.
    std::optional<AiSelectionLocalContext> effectiveLocalContext() const {
        if (target() != nullptr && target()->localContext.isNotEmpty()) {
            return target()->localContext;
        }
        return inputs.selectionLocalContext;
    }
    // Also usable before the stored config is loaded, or after loading failed: a built-in config
    // for the action stands in.
    const ContinuePromptConfig& config() const {
        if (promptConfig) {
            return *promptConfig;
        }
        return inputs.action == AiFunctionType::analyzeChapter ? ContinuePromptConfig::analysisFallback()
                                                                : ContinuePromptConfig::generalFallback();
    }

    // The unit follows the action: a ratio for expand and condense, characters for continuing.
    // These three come from the writing preferences, nextHint has a fixed value, and the remaining
    // actions use the default of their spec.
    double preferredLengthValue(const AiWritingActionSpec& spec) const {
        switch (inputs.action) {
            case AiFunctionType::expand:
                return writingPreferences.expandRatio;
            case AiFunctionType::condense:
                return writingPreferences.condenseRatio;
            case AiFunctionType::continueWriting:
                return writingPreferences.continueChars;
            case AiFunctionType::nextHint:
                return 3;
            default:
                return spec.defaultLength;
        }
    }
    // Precondition: a writing action, because spec() is null for an analysis and is dereferenced
    // here. The setters test the spec before they call this.
    AiWritingRequestOptions optionsOrDefaults() const {
        if (writingOptions) {
            return *writingOptions;
        }
        return AiWritingRequestOptions::defaultsFor(inputs.action, preferredLengthValue(*spec()), targetScope());
    }

    // The upper limit for the length of a result, 1200 where the recipe sets none. Both canStart
    // and setWritingRatio measure ratio requests against it.
    int hardMaxChars() const {
        return AiPromptRecipeCatalog::defaultsForFunction(inputs.action)->outputContract.maxLength.value_or(1200);
    }
    // Gives nothing unless the action measures its length as a ratio and some text is selected. A
    // ratio chosen in writingOptions beats the stored preference: with 400 selected units, a
    // preferred ratio of 1.5 and a chosen one of 2, the request is made from 400 and 2.
    std::optional<AiExpandRequest> ratioRequest() {
        const AiWritingActionSpec* writing = spec();
        const std::optional<QString> selected = effectiveSelectedText();
        if (writing == nullptr || writing->lengthKind != AiWritingLengthKind::ratio || !selected ||
            selected->isEmpty()) {
            return std::nullopt;
        }
        if (!cachedRatioRequest) {
            double ratio = preferredLengthValue(*writing);
            if (writingOptions) {
                // The options can carry another kind of length intent; then the preferred ratio
                // stays.
                if (const auto* intent = std::get_if<AiWritingRatioIntent>(&writingOptions->length)) {
                    ratio = intent->ratio;
                }
            }
            // size() counts UTF-16 units, so a character outside the basic plane counts as two.
            cachedRatioRequest = AiExpandRequest::forRatio(hardMaxChars(), selected->size(), ratio);
        }
        return cachedRatioRequest;
    }

    AiContextManifest manifest(const QString& userInput, const std::vector<ContextBlock>& blocks,
                               const ContinuePromptConfig& with) const {
        return AiContextManifestBuilder::build(blocks, with, effectiveSelectedText(), inputs.action, userInput);
    }

    // The last and first units of the window, one fewer where a cut would
    // halve a surrogate pair: a lone surrogate is never sent.
    std::optional<AiSelectionLocalContext> boundedSelectionContext() const {
        const std::optional<AiSelectionLocalContext> local = effectiveLocalContext();
        if (!local) {
            return std::nullopt;
        }
        // The end of the text before the selection is kept, as it lies nearest. With 1000 units
        // and a window of 300 the start is 700; if 700 falls inside a surrogate pair it becomes
        // 701 and 299 units remain. A text shorter than the window gives a negative start, which
        // max lifts to 0.
        qsizetype beforeStart = std::max<qsizetype>(0, local->before.size() - selectionWindow.beforeChars);
        if (text::splitsSurrogatePair(local->before, beforeStart)) {
            ++beforeStart;
        }
        // Here the beginning is kept, so the cut is at the end and steps back by one instead of
        // forward.
        qsizetype afterEnd = std::min<qsizetype>(local->after.size(), selectionWindow.afterChars);
        if (text::splitsSurrogatePair(local->after, afterEnd)) {
            --afterEnd;
        }
        return AiSelectionLocalContext{local->before.mid(beforeStart), local->after.left(afterEnd)};
    }

    // Produces all that one request sends: blocks trimmed to the budget, the composed messages,
    // the manifest and the temperature. It only reads snapshot.blocks, so each start trims the
    // loaded set again for its own input. It throws when the prompt is too long, and start turns
    // that into a reported failure.
    AiSessionInvocationDraft buildInvocationDraft(const QString& userInput) {
        const ContinuePromptConfig& with = config();
        // The same inputs serve the budget check and the composing below, so what is measured and
        // what is sent rest on the same text. writingOptions must already hold the new
        // instruction, which start sees to.
        const PromptComposerInputs composerInputs{.userInput = userInput,
                                                  .selectedText = effectiveSelectedText(),
                                                  .localContext = boundedSelectionContext(),
                                                  .expandRequest = ratioRequest(),
                                                  .writingOptions = writingOptions,
                                                  .outputLanguage = outputLanguage};
        PromptBudgetResult budgeted =
            promptBudgetEnforcer.enforce(snapshot.blocks, with.tokenBudget, inputs.action, composerInputs, composer);
        // The preview shows the norms as they are sent, in the book's language.
        for (ContextBlock& block : budgeted.blocks) {
            if (block.key == u"writingNorms") block.content = writingNormsAsSent(block.content, outputLanguage);
        }
        // Trimming was not enough to meet the budget. A budget of 8000 with 8200 measured tokens
        // throws, exactly 8000 passes, and a budget of zero or less switches the check off.
        if (budgeted.tokenBudget > 0 && budgeted.tokenBudget < budgeted.measuredTokens) {
            throw AiPromptOverBudgetError(kOverBudget);
        }
        // A block that is present but switched off counts as missing, so the composer is not told
        // of rules or norms that are not in use.
        auto enabledBlock = [&](const char* key) {
            return std::any_of(budgeted.blocks.begin(), budgeted.blocks.end(), [&](const ContextBlock& block) {
                return block.key == QLatin1String(key) && block.enabled;
            });
        };
        const std::vector<ChatMessage> messages = composer.compose(
            budgeted.blocks, enabledBlock("worldRule"), inputs.action, composerInputs, enabledBlock("writingNorms"));
        if (isAnalysisAction(inputs.action)) {
            // qCDebug evaluates its operands only while the category is on, so normally none of
            // this text is put together.
            qCDebug(lcAiPromptDump).noquote() << "[AiPromptDump] action=" + actionId() +
                                                     " messages=" + QString::number(messages.size());
            for (const ChatMessage& message : messages) {
                qCDebug(lcAiPromptDump).noquote() << "----- " + message.role + " -----\n" + message.content;
            }
        }
        return AiSessionInvocationDraft{manifest(userInput, budgeted.blocks, with),
                                        QList<ChatMessage>(messages.begin(), messages.end()), snapshot.temperature};
    }

    // Returns to ready so that the author can start again, and drops text that was only partly
    // streamed. Blocks, manifest and options stay, so nothing has to be loaded anew.
    void reportGenerationFailure(const QString& failure) {
        change({.phase = Phase::ready,
                .streamingText = QString(),
                .completedText = QString(),
                .error = std::optional<QString>(failure)});
    }

    // Being in ready is required, which also keeps a second start out while one is generating. A
    // ratio request too long for the hard limit blocks the start. Otherwise usable context or a
    // non-empty selection is enough, so an action on selected text works even when loading the
    // context failed.
    bool canStart() {
        if (snapshot.phase != Phase::ready) {
            return false;
        }
        const std::optional<AiExpandRequest> request = ratioRequest();
        if (request && !request->fitsWithin(hardMaxChars())) {
            return false;
        }
        const std::optional<QString> selected = effectiveSelectedText();
        return snapshot.hasUsableContext() || (selected && !selected->isEmpty());
    }

    static StreamCallbacks streamCallbacks(const std::shared_ptr<Session>& self, int generation);
    // Only a chapter analysis is judged by its payload; the other non-writing actions get the
    // summary review, which takes no input.
    AiQualityReview reviewAnalysisPayload(const json::Json& payload) const {
        if (inputs.action == AiFunctionType::analyzeChapter) {
            return AiQualityReviewService::instance().reviewChapterAnalysis(snapshot.hasUsableContext(), payload);
        }
        return AiQualityReviewService::instance().reviewChapterSummary();
    }

    // These are static and take the Session as a shared_ptr by value, so that the coroutine frame
    // owns a share of it. A member coroutine would keep only a bare this, which could dangle after
    // a wait.
    static QCoro::Task<void> initialize(std::shared_ptr<Session> self);
    static QCoro::Task<WritingOutputLanguage> readOutputLanguage(std::shared_ptr<Session> self);
    static QCoro::Task<void> start(std::shared_ptr<Session> self, QString userInput);
    static QCoro::Task<void> runWriting(std::shared_ptr<Session> self, AiSessionInvocationDraft draft);
    static QCoro::Task<void> runAnalysis(std::shared_ptr<Session> self, AiSessionInvocationDraft draft, int run);
    static QCoro::Task<AiPanelAcceptResult> accept(std::shared_ptr<Session> self);
    static QCoro::Task<int> applyAtOnce(std::shared_ptr<Session> self, QStringList ids);
};

// Makes the callbacks for a chunk, the whole text and an error, in this order. Each asks current()
// first whether its run still counts.
StreamCallbacks AiPanelSessionController::Session::streamCallbacks(const std::shared_ptr<Session>& self,
                                                                    int generation) {
    // Weak, because the Session owns the service that receives the callbacks: a shared_ptr kept
    // there would let the Session keep itself alive.
    const std::weak_ptr<Session> weak = self;
    // Gives the Session only to the run these callbacks were made for. If run 4 is cancelled,
    // generationId becomes 5, and a late chunk of run 4 gets null and is dropped.
    auto current = [weak, generation]() -> std::shared_ptr<Session> {
        std::shared_ptr<Session> live = weak.lock();
        return live && !live->disposed && live->generationId == generation ? live : nullptr;
    };
    return StreamCallbacks{
        [current](const QString& content) {
            if (const std::shared_ptr<Session> live = current()) {
                // In place: a chunk changes the streamed text alone, and a copy of
                // the whole snapshot (context blocks, manifest) per chunk would
                // cost more than the chunk.
                live->snapshot.phase = Phase::generating;
                live->snapshot.streamingText += content;
                live->notify();
            }
        },
        [current](const QString& whole) {
            const std::shared_ptr<Session> live = current();
            if (!live) {
                return;
            }
            // A complete but blank answer is a failure, just like one without candidates below, so
            // reviewing never opens on a writing result with nothing to accept.
            if (text::isBlank(whole)) {
                live->reportGenerationFailure(kEmptyDelivery);
                return;
            }
            std::vector<AiGeneratedCandidate> candidates = parseWritingCandidates(live->action(), whole);
            if (candidates.empty()) {
                live->reportGenerationFailure(kEmptyDelivery);
                return;
            }
            // The texts are copied for the review before the candidates themselves are moved into
            // the snapshot.
            QStringList texts;
            for (const AiGeneratedCandidate& candidate : candidates) {
                texts << candidate.text;
            }
            AiQualityReview review = AiQualityReviewService::instance().reviewWriting(
                texts, live->snapshot.hasUsableContext(), whole, live->action());
            // The delivered whole replaces the chunks gathered so far. Phase, candidates and
            // review arrive in one change, so no listener sees reviewing without them, and index 0
            // is valid because the list is not empty here.
            live->change({.phase = Phase::reviewing,
                          .streamingText = whole,
                          .completedText = whole,
                          .candidates = std::move(candidates),
                          .selectedCandidateIndex = 0,
                          .qualityReview = std::optional<AiQualityReview>(std::move(review))});
        },
        [current](const QString& code) {
            if (const std::shared_ptr<Session> live = current()) {
                live->reportGenerationFailure(code);
            }
        },
    };
}

// The chapter's own language, else its work's, else the app's; a chapter or
// work that cannot be read leaves the next one to decide.
QCoro::Task<WritingOutputLanguage> AiPanelSessionController::Session::readOutputLanguage(std::shared_ptr<Session> self) {
    QString chapterText;
    QString workText;
    try {
        const std::optional<QString> markdown = co_await self->repository.readChapterMarkdown(self->inputs.chapterId);
        chapterText = markdown.value_or(QString());
    } catch (...) {
    }
    try {
        const std::optional<database::StoryWork> work = co_await self->repository.findWork(self->inputs.workId);
        if (work) workText = work->title + u'\n' + work->summary;
    } catch (...) {
    }
    // The inner call is evaluated first, and its answer is the fallback of the outer one.
    co_return detectWritingOutputLanguage(chapterText, detectWritingOutputLanguage(workText, appWritingOutputLanguage()));
}

// Loads settings and context and ends in ready either way: with blocks on success, with an error
// and no blocks on failure. Only the first call has an effect, as no later step returns to idle.
QCoro::Task<void> AiPanelSessionController::Session::initialize(std::shared_ptr<Session> self) {
    if (self->snapshot.phase != Phase::idle) {
        co_return;
    }
    // The phase changes before the first wait, so a second call made during loading returns at
    // once.
    self->change({.phase = Phase::loadingContext, .error = clearedValue<QString>()});
    std::exception_ptr failure;
    try {
        const QString baseUrl = co_await self->configStore.loadBackendUrl();
        // The service gets a raw pointer to the manager, which therefore has to exist first.
        self->network = std::make_unique<QNetworkAccessManager>();
        self->service = std::make_unique<BackendAiService>(baseUrl, self->inputs.accessTokenReader,
                                                           self->inputs.onBillingSettled, self->network.get());
        const AiOrderedMap<double> temperatures = co_await self->configStore.loadTemperatures();
        const AiAssistContextRecipe recipe = co_await self->configStore.loadAssistRecipe(self->actionId());
        self->selectionWindow = recipe.effectiveSelectionWindow();
        // Has to precede the options below, whose default length is taken from these preferences.
        self->writingPreferences = co_await self->configStore.loadWritingPreferences();
        if (const AiWritingActionSpec* spec = self->spec()) {
            AiWritingRequestOptions options = AiWritingRequestOptions::defaultsFor(
                self->action(), self->preferredLengthValue(*spec), self->targetScope());
            // Only polish and continueWriting have a stored focus. It is used if the spec takes a
            // single focus and lists that choice; a stored value that is not listed leaves the
            // default options untouched.
            std::optional<QString> focus;
            if (self->action() == AiFunctionType::polish) {
                focus = self->writingPreferences.polishMode;
            } else if (self->action() == AiFunctionType::continueWriting) {
                focus = self->writingPreferences.continueFocus;
            }
            if (focus && spec->singleFocus && spec->singleFocusChoices.contains(*focus)) {
                options = options.copyWith({.focusIds = QStringList{*focus}});
            }
            self->writingOptions = std::move(options);
        }
        ContinuePromptConfig config = co_await self->configStore.loadPromptConfigForAction(self->actionId());
        self->promptConfig = config;
        // The book's language comes first: the blocks are framed in it.
        QCoro::Task<WritingOutputLanguage> detecting = readOutputLanguage(self);
        self->outputLanguage = co_await detecting;
        ContextAssembler assembler(self->repository, self->outputLanguage);
        // True for a chapter analysis alone, not for the other non-writing actions.
        const bool analysisMode = self->action() == AiFunctionType::analyzeChapter;
        const AssembledContext assembled = co_await assembler.assembleWithReport(
            self->inputs.workId, self->inputs.chapterId, config, analysisMode);
        // The author's input is not known yet. buildInvocationDraft applies the budget again with
        // the full inputs, so blocks kept here may still be trimmed at start.
        const PromptComposerInputs budgetInputs{.selectedText = self->effectiveSelectedText(),
                                                .outputLanguage = self->outputLanguage};
        std::vector<ContextBlock> kept =
            promptBudgetEnforcer.enforce(assembled.blocks, config.tokenBudget, self->action(), budgetInputs).blocks;
        // The preview shows the norms as they are sent, in the book's language.
        for (ContextBlock& block : kept) {
            if (block.key == contextkey::writingNorms)
                block.content = writingNormsAsSent(block.content, self->outputLanguage);
        }
        const QString name = aiFunctionName(self->action());
        // A temperature stored under the function's name beats the recipe's default. The test is
        // on the pointer, so a stored 0 counts as a setting.
        const double* stored = temperatures.find(name);
        const double temperature =
            stored != nullptr ? *stored : AiPromptRecipeCatalog::defaultTemperatureForFunctionName(name);
        // Built before the change below moves the blocks away.
        AiContextManifest manifest = self->manifest(QString(), kept, config);
        self->change({.phase = Phase::ready,
                      .blocks = std::move(kept),
                      .error = clearedValue<QString>(),
                      .temperature = temperature,
                      .contextManifest = std::optional<AiContextManifest>(std::move(manifest))});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    self->change({.phase = Phase::ready,
                  .blocks = std::vector<ContextBlock>(),
                  .error = std::optional<QString>(kLoadFailedPrefix + failureText(failure))});
}

// Claims the run, clears the last result, builds the draft and then awaits the run. Calls outside
// ready or after dispose do nothing and report nothing.
QCoro::Task<void> AiPanelSessionController::Session::start(std::shared_ptr<Session> self, QString userInput) {
    if (self->disposed || !self->canStart()) {
        co_return;
    }
    // From here on an analysis started earlier fails its overtaken check and its answer is
    // dropped.
    const int run = ++self->runId;
    // Kept for rewrite, which builds on it, and for accept, which passes it on with the result.
    self->lastUserInput = userInput;
    // Instruction and scope must be in the options before the draft is built, since the composer
    // inputs copy them.
    if (self->writingOptions) {
        AiWritingRequestOptionChanges changes{.customInstruction = userInput};
        if (self->target() != nullptr) {
            changes.scope = self->target()->scope;
        }
        self->writingOptions = self->writingOptions->copyWith(changes);
    }
    // The old result goes in the same change that sets generating, so no listener sees the new
    // phase beside old candidates.
    self->change({.phase = Phase::generating,
                  .streamingText = QString(),
                  .completedText = QString(),
                  .candidates = std::vector<AiGeneratedCandidate>(),
                  .selectedCandidateIndex = 0,
                  .error = clearedValue<QString>(),
                  .qualityReview = clearedValue<AiQualityReview>()});
    std::optional<AiSessionInvocationDraft> draft;
    try {
        // A prompt over its budget throws here, before any request goes out.
        draft = self->buildInvocationDraft(userInput);
    } catch (...) {
        self->reportGenerationFailure(failureText(std::current_exception()));
        co_return;
    }
    // Published before the request, so the snapshot shows what is about to be sent. The draft is
    // copied here because the run below takes it by move.
    self->change({.contextManifest = std::optional<AiContextManifest>(draft->contextManifest),
                  .invocationDraft = std::optional<AiSessionInvocationDraft>(*draft)});
    if (isAnalysisAction(self->action())) {
        co_await runAnalysis(self, std::move(*draft), run);
    } else {
        co_await runWriting(self, std::move(*draft));
    }
}

// Ends as soon as the stream has been started. Chunks, the final text and errors arrive later
// through the callbacks, so a caller that awaits this must not expect a result yet.
QCoro::Task<void> AiPanelSessionController::Session::runWriting(std::shared_ptr<Session> self,
                                                                AiSessionInvocationDraft draft) {
    if (!self->service) {
        self->reportGenerationFailure(kServiceUnavailable);
        co_return;
    }
    // Raised before the tier is read: a cancel during that wait raises it again, and the
    // comparison below notices.
    const int generation = ++self->generationId;
    std::exception_ptr failure;
    try {
        StreamCallbacks callbacks = streamCallbacks(self, generation);
        const QString tier = co_await self->configStore.loadQualityTier();
        // A cancel or dispose while the tier was read: no request goes out.
        if (self->disposed || self->generationId != generation) {
            co_return;
        }
        // generationId already silences a stale stream; the token is kept so that cancelGeneration
        // and dispose can cancel the request as well.
        self->cancelToken = self->service->startStream(draft.messages, std::move(callbacks), self->actionId(), tier,
                                                       draft.temperature);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The same test the callbacks make: a failure of a run that was cancelled or replaced must not
    // overwrite the present state.
    if (!self->disposed && self->generationId == generation) {
        self->reportGenerationFailure(failureText(failure));
    }
}

// Awaits one JSON answer in place of a stream, so the result is published by this coroutine itself
// and is checked against run, not generationId.
QCoro::Task<void> AiPanelSessionController::Session::runAnalysis(std::shared_ptr<Session> self,
                                                                 AiSessionInvocationDraft draft, int run) {
    if (!self->service) {
        self->reportGenerationFailure(kServiceUnavailable);
        co_return;
    }
    // A later start, or dispose, overtakes this answer; a cancel alone does not.
    auto overtaken = [&] { return self->disposed || self->runId != run; };
    std::exception_ptr failure;
    try {
        const QString tier = co_await self->configStore.loadQualityTier();
        // Tested after each wait: here it saves the request, after the request it discards the
        // answer.
        if (overtaken()) {
            co_return;
        }
        const AiJsonResult result =
            co_await self->service->analyzeJsonWithOptions(self->actionId(), draft.messages, tier, draft.temperature);
        if (overtaken()) {
            co_return;
        }
        // The indented JSON also becomes completedText, which accept takes as the chosen text
        // because an analysis has no candidates.
        const QString indented = json::toQString(result.data.dump(2));
        AiQualityReview review = self->reviewAnalysisPayload(result.data);
        self->change({.phase = Phase::reviewing,
                      .streamingText = indented,
                      .completedText = indented,
                      .candidates = std::vector<AiGeneratedCandidate>(),
                      .selectedCandidateIndex = 0,
                      .error = clearedValue<QString>(),
                      .qualityReview = std::optional<AiQualityReview>(std::move(review))});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!overtaken()) {
        self->reportGenerationFailure(failureText(failure));
    }
}

// Accepts and applies suggestions one at a time and returns how many were applied; a failure
// affects only its own suggestion. With three ids, where the first needs review, the second fails
// to apply and the third succeeds, the result is 1: the first is left as stored, the second is
// sent back to proposed.
QCoro::Task<int> AiPanelSessionController::Session::applyAtOnce(std::shared_ptr<Session> self, QStringList ids) {
    story::StorySuggestionStore& suggestions = self->repository.suggestions();
    int applied = 0;
    for (const QString& id : ids) {
        bool accepted = false;
        try {
            const database::StorySuggestion stored = co_await suggestions.getSuggestionOrThrow(id);
            // A world rule that needs review is skipped before acceptance, so it is neither
            // changed nor counted.
            if (worldRuleSuggestionNeedsReview(story::decodeStoredObject(stored.payloadJson))) {
                continue;
            }
            co_await suggestions.acceptSuggestion(id);
            // Set between the two calls, so that only a suggestion which was really accepted is
            // reverted.
            accepted = true;
            co_await suggestions.applySuggestion(id);
            ++applied;
            continue;
        } catch (...) {
        }
        // A failed apply goes back to the inbox rather than staying accepted.
        if (accepted) {
            // C++ allows no co_await inside a catch block, so the revert runs after it. A failing
            // revert is swallowed and the loop goes on with the next id.
            try {
                co_await suggestions.revertSuggestionToProposed(id);
            } catch (...) {
            }
        }
    }
    co_return applied;
}

// Stores the reviewed result as proposed suggestions and applies them at once only if result
// review is switched off and the action is not a writing one. Refusals and failures give an empty
// result; a failure also returns to reviewing with an error, so the text is not lost.
QCoro::Task<AiPanelAcceptResult> AiPanelSessionController::Session::accept(std::shared_ptr<Session> self) {
    // A reference to the live snapshot, which the next change() overwrites; the candidate and the
    // chosen text are therefore copied first.
    const AiPanelSessionSnapshot& snapshot = self->snapshot;
    const std::optional<AiGeneratedCandidate> selected = snapshot.selectedCandidate();
    const bool writing = isWritingAction(self->action());
    QString chosen;
    if (selected) {
        // With no candidate selected only an analysis has a text to fall back on. For a writing
        // action chosen stays blank and the check below refuses it.
        chosen = selected->text;
    } else if (!writing) {
        chosen = snapshot.completedText;
    }
    if (self->disposed || snapshot.phase != Phase::reviewing || snapshot.completedText.isEmpty() ||
        (writing && (snapshot.candidates.empty() || text::isBlank(chosen)))) {
        co_return AiPanelAcceptResult::empty();
    }
    // A second accept during the waits below finds applying instead of reviewing and returns
    // empty, so the result is not stored twice.
    self->change({.phase = Phase::applying, .error = clearedValue<QString>()});
    std::exception_ptr failure;
    try {
        const SuggestionResult stored = co_await self->mapper.createProposedSuggestions(
            chosen, self->inputs.chapterId, self->lastUserInput, self->action(), self->inputs.workId);
        // A refusal comes back as a value, while other failures are thrown and handled at the end;
        // both lead back to reviewing.
        if (stored.error) {
            // The mapping refused on this machine: said so, with its reason, and logged.
            qWarning().noquote() << "[AiPanel] could not apply the result of" << aiFunctionName(self->action())
                                 << "to chapter" << self->inputs.chapterId << ":" << *stored.error;
            self->change({.phase = Phase::reviewing,
                          .error = std::optional<QString>(aiLocalApplyFailure(*stored.error))});
            co_return AiPanelAcceptResult::empty();
        }
        self->change({.phase = Phase::applied, .error = clearedValue<QString>()});
        const bool review = co_await self->configStore.loadAiResultReviewEnabled();
        int applied = 0;
        // Writing results are not applied here; their text goes back to the caller in the result.
        if (!review && !writing) {
            applied = co_await applyAtOnce(self, stored.suggestionIds);
        }
        const bool analysis = self->action() == AiFunctionType::analyzeChapter;
        // Called only when at least one suggestion was applied. An exception from it is swallowed,
        // since the suggestions are already in place and the accept has succeeded.
        if (analysis && applied > 0 && self->inputs.onChapterAnalysisApplied) {
            try {
                co_await self->inputs.onChapterAnalysisApplied(self->inputs.workId, self->inputs.chapterId);
            } catch (...) {
            }
        }
        AiPanelAcceptResult result;
        result.suggestionIds = stored.suggestionIds;
        // Only a chapter analysis leaves the text out; the suggestion ids are returned for every
        // action.
        if (!analysis) {
            result.text = chosen;
        }
        // With no suggestions stored there is nothing to look through, so the dialog stays off
        // even when review is on.
        result.showReviewDialog = review && analysis && !stored.suggestionIds.isEmpty();
        co_return result;
    } catch (...) {
        failure = std::current_exception();
    }
    // Storing runs on this machine only: whatever failed here is no gateway failure.
    qWarning().noquote() << "[AiPanel] storing the result failed for chapter" << self->inputs.chapterId << ":"
                         << failureText(failure);
    self->change({.phase = Phase::reviewing, .error = std::optional<QString>(aiLocalApplyFailure(failureText(failure)))});
    co_return AiPanelAcceptResult::empty();
}

AiPanelSessionController::AiPanelSessionController(story::StoryRepository& repository, AiPanelSessionInputs inputs,
                                                   QObject* parent)
    : QObject(parent), session_(std::make_shared<Session>(repository, std::move(inputs), this)) {}

// Coroutines still waiting hold the Session themselves; after this they run on without emitting
// signals.
AiPanelSessionController::~AiPanelSessionController() { dispose(); }

QCoro::Task<void> AiPanelSessionController::initialize() { return Session::initialize(session_); }

QCoro::Task<void> AiPanelSessionController::start(QString userInput) {
    return Session::start(session_, std::move(userInput));
}

// Starts again from a reviewed or applied result, with the review's hint and the author's
// instruction merged into the earlier input. start then stores the merged text as lastUserInput,
// so a further rewrite builds on it.
QCoro::Task<void> AiPanelSessionController::rewrite(QString authorRetryInstruction) {
    // A copy of the pointer, as the controller may be deleted during the wait and the coroutine
    // frame holds only a bare this.
    const std::shared_ptr<Session> self = session_;
    Session& s = *self;
    if (s.disposed || (s.snapshot.phase != Phase::reviewing && s.snapshot.phase != Phase::applied)) {
        co_return;
    }
    // Read now, because start clears qualityReview.
    const QString hint =
        s.snapshot.qualityReview ? text::trimmed(s.snapshot.qualityReview->retryHint.value_or(QString())) : QString();
    // start refuses any phase but ready, so the old result has to be put away first.
    s.change({.phase = Phase::ready,
              .streamingText = QString(),
              .completedText = QString(),
              .candidates = std::vector<AiGeneratedCandidate>(),
              .selectedCandidateIndex = 0,
              .error = clearedValue<QString>(),
              .invocationDraft = clearedValue<AiSessionInvocationDraft>()});
    // The order is earlier input, review hint, author's instruction; an empty hint or a blank
    // instruction is left out.
    QString input = hint.isEmpty() ? s.lastUserInput : mergeRetryHint(s.lastUserInput, hint);
    if (!text::isBlank(authorRetryInstruction)) {
        input = mergeRetryHint(input, text::trimmed(authorRetryInstruction));
    }
    co_await Session::start(self, std::move(input));
}

// The counter is raised before the token is cancelled, so a callback that the cancelling itself
// sets off already belongs to an outdated run.
void AiPanelSessionController::cancelGeneration() {
    Session& s = *session_;
    ++s.generationId;
    // The member is emptied before cancel() is called, so the same token is never cancelled twice.
    if (const std::shared_ptr<CancelToken> token = std::exchange(s.cancelToken, nullptr)) {
        token->cancel();
    }
    s.change({.phase = Phase::ready,
              .streamingText = QString(),
              .completedText = QString(),
              .error = clearedValue<QString>()});
}

QCoro::Task<AiPanelAcceptResult> AiPanelSessionController::accept() { return Session::accept(session_); }

// Ignored outside reviewing and for an index out of range: with three candidates 0 to 2 are
// accepted.
void AiPanelSessionController::selectCandidate(int index) {
    Session& s = *session_;
    if (s.snapshot.phase != Phase::reviewing || index < 0 ||
        index >= static_cast<int>(s.snapshot.candidates.size())) {
        return;
    }
    s.change({.selectedCandidateIndex = index});
}

// Switches to the first target with this scope. An unknown scope or the target already selected
// changes nothing and sends no signal.
void AiPanelSessionController::selectInputScope(AiPanelInputScope scope) {
    Session& s = *session_;
    if (s.snapshot.phase != Phase::ready) {
        return;
    }
    const auto& targets = s.inputs.inputTargets;
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const AiPanelInputTarget& target) { return target.scope == scope; });
    // Without a match this equals the size of the list, which selectedTarget never holds, so the
    // test below stays correct.
    const std::size_t index = static_cast<std::size_t>(found - targets.begin());
    if (found == targets.end() || s.selectedTarget == index) {
        return;
    }
    s.selectedTarget = index;
    // The new target has a text of its own, so a request computed from the old length no longer
    // applies.
    s.cachedRatioRequest.reset();
    if (s.writingOptions) {
        s.writingOptions = s.writingOptions->copyWith({.scope = scope});
    }
    // The manifest describes the selected text and must follow it. The input is empty because the
    // author's words arrive only with start.
    AiContextManifest manifest = s.manifest(QString(), s.snapshot.blocks, s.config());
    s.change({.error = clearedValue<QString>(),
              .contextManifest = std::optional<AiContextManifest>(std::move(manifest))});
}

// The ratio has to equal one of the spec's choices exactly, as doubles are compared with ==;
// callers should pass the listed value and not one they computed.
void AiPanelSessionController::setWritingRatio(double ratio) {
    Session& s = *session_;
    const AiWritingActionSpec* spec = s.spec();
    if (spec == nullptr || spec->lengthKind != AiWritingLengthKind::ratio || s.snapshot.phase != Phase::ready ||
        std::find(spec->lengthChoices.begin(), spec->lengthChoices.end(), ratio) == spec->lengthChoices.end()) {
        return;
    }
    const qint64 source = s.effectiveSelectedText().value_or(QString()).size();
    // Tried on a separate request first, so a ratio that does not fit leaves options and cache as
    // they were.
    if (!AiExpandRequest::forRatio(s.hardMaxChars(), source, ratio).fitsWithin(s.hardMaxChars())) {
        return;
    }
    s.writingOptions = s.optionsOrDefaults().copyWith({.length = AiWritingRatioIntent{ratio}});
    s.cachedRatioRequest.reset();
    s.notify();
}

// The choices are doubles, and an int converts to double without loss, so the comparison is exact.
// No cache reset is needed, since ratioRequest gives nothing for this kind of length.
void AiPanelSessionController::setWritingApproximateChars(int chars) {
    Session& s = *session_;
    const AiWritingActionSpec* spec = s.spec();
    if (spec == nullptr || spec->lengthKind != AiWritingLengthKind::approximateChars ||
        s.snapshot.phase != Phase::ready ||
        std::find(spec->lengthChoices.begin(), spec->lengthChoices.end(), double(chars)) ==
            spec->lengthChoices.end()) {
        return;
    }
    s.writingOptions = s.optionsOrDefaults().copyWith({.length = AiWritingApproximateCharsIntent{chars}});
    s.notify();
}

// Replaces the whole list of focus ids with this one, which must be among the spec's choices.
void AiPanelSessionController::setWritingSingleFocus(const QString& focusId) {
    Session& s = *session_;
    const AiWritingActionSpec* spec = s.spec();
    if (spec == nullptr || !spec->singleFocus || s.snapshot.phase != Phase::ready ||
        !spec->singleFocusChoices.contains(focusId)) {
        return;
    }
    s.writingOptions = s.optionsOrDefaults().copyWith({.focusIds = QStringList{focusId}});
    s.notify();
}

// Safe to repeat: the second call returns at once, so the destructor can follow an explicit
// dispose.
void AiPanelSessionController::dispose() {
    Session& s = *session_;
    if (s.disposed) {
        return;
    }
    // Set before the cancelling below, so whatever that triggers can no longer signal.
    s.disposed = true;
    ++s.generationId;
    if (const std::shared_ptr<CancelToken> token = std::exchange(s.cancelToken, nullptr)) {
        token->cancel();
    }
    // Still null if initialize never got as far as creating it.
    if (s.service) {
        s.service->dispose();
    }
}

// A reference into the Session: its content moves on with later changes, so copy it to compare
// states.
const AiPanelSessionSnapshot& AiPanelSessionController::snapshot() const { return session_->snapshot; }

bool AiPanelSessionController::canStart() const { return session_->canStart(); }

const AiWritingActionSpec* AiPanelSessionController::writingSpec() const { return session_->spec(); }

// Can be const although the call may fill the cache, because const does not reach through the
// session_ pointer.
std::optional<AiExpandRequest> AiPanelSessionController::writingRatioRequest() const {
    return session_->ratioRequest();
}

int AiPanelSessionController::writingRatioHardMaxChars() const { return session_->hardMaxChars(); }

// Gives an id only when exactly one is set; none or several give nothing.
std::optional<QString> AiPanelSessionController::selectedWritingSingleFocus() const {
    const std::optional<AiWritingRequestOptions>& options = session_->writingOptions;
    if (!options || options->focusIds.size() != 1) {
        return std::nullopt;
    }
    return options->focusIds.front();
}

const std::optional<AiWritingRequestOptions>& AiPanelSessionController::writingOptions() const {
    return session_->writingOptions;
}

WritingOutputLanguage AiPanelSessionController::outputLanguage() const { return session_->outputLanguage; }

const std::vector<AiPanelInputTarget>& AiPanelSessionController::inputTargets() const {
    return session_->inputs.inputTargets;
}

std::optional<AiPanelInputTarget> AiPanelSessionController::selectedInputTarget() const {
    const AiPanelInputTarget* target = session_->target();
    return target != nullptr ? std::optional(*target) : std::nullopt;
}

// The text given at construction, whichever target is selected; the target's text comes from
// selectedInputTarget().
const std::optional<QString>& AiPanelSessionController::selectedText() const { return session_->inputs.selectedText; }

}  // namespace quillory::ai

#include "moc_ai_panel_session_controller.cpp"
