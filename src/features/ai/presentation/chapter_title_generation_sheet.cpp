/*
 * Runs the sheet that loads a chapter draft, asks the AI service for titles and applies the one
 * picked. The state sits in a few members (loading_, draft_, result_, error_, generating_,
 * applying_), and render() builds the page from them, so a method changes the members first and
 * renders afterwards. loadDraft() supplies the client and draft that generate() needs, generate()
 * supplies the result that applyCandidate() needs, and backToForm() drops that result. The three
 * coroutines can resume after the sheet is gone, so they copy what they need before waiting and
 * check a QPointer before touching members again.
 */
#include "features/ai/presentation/chapter_title_generation_sheet.h"

#include "core/spawn_logged.h"
#include "core/text.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/application/chapter_title_generation_coordinator.h"
#include "features/ai/application/chapter_title_suggestion_service.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "features/story/data/story_repository.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/app_range_slider.h"
#include "shell/app_panel.h"
#include "shell/app_toast_service.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

// Prefix of the messages given to spawnLogged() for the load, run, retry and apply tasks, so a
// failure that escapes one of them can be traced to this sheet in the log.
const QString kCtsTag = QStringLiteral("[ChapterTitle] ");

QString ctsText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// Takes a pointer to a scheme member, so one helper serves every colour role. Without a current
// theme it falls back to black instead of dereferencing null.
QColor ctsColour(QColor appearance::AppColorScheme::*role) {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    return theme ? theme->scheme().*role : QColor(Qt::black);
}

// "2–12 characters" for a Chinese book, "1–8 words" for one in Latin letters.
QString ctsLengthValue(const ChapterTitleLengthBand& band) {
    // The unit comes from the band and not from the interface language: a band of 2 to 12 that
    // counts words uses the words text, and the same numbers without countsWords use the
    // characters text.
    return ctsText(band.countsWords ? "aiChapterTitleLengthValueWords" : "aiChapterTitleLengthValue",
                   {{QStringLiteral("min"), QString::number(band.min)}, {QStringLiteral("max"), QString::number(band.max)}});
}

QLabel* ctsLabel(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("appText", style);
    return label;
}

QLabel* ctsMuted(const QString& text, QWidget* parent) {
    QLabel* label = ctsLabel(text, QStringLiteral("bodySmall"), parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ctsColour(&appearance::AppColorScheme::onSurfaceVariant));
    label->setPalette(palette);
    return label;
}

// A style outside the three named here, an empty one included, gets the balanced label.
// ctsCandidateCard() therefore tests for an empty style first, so that a candidate without a style
// shows no label at all.
QString ctsStyleLabel(const QString& style) {
    if (style == u"poetic") return ctsText("aiPromptTitleStylePoetic");
    if (style == u"plain") return ctsText("aiPromptTitleStylePlain");
    if (style == u"suspense") return ctsText("aiPromptTitleStyleSuspense");
    return ctsText("aiPromptTitleStyleBalanced");
}

// One candidate: its style, the title as it would be applied, the reason and the apply button.
QWidget* ctsCandidateCard(const QString& style, const QString& title, const QString& reason, bool enabled,
                          std::function<void()> onApply, QWidget* parent) {
    auto* card = new QWidget(parent);
    card->setObjectName(QStringLiteral("chapter-title-candidate"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (!style.isEmpty()) {
        QLabel* styleLabel = ctsLabel(ctsStyleLabel(style), QStringLiteral("labelSmall"), card);
        QFont font = styleLabel->font();
        font.setBold(true);
        styleLabel->setFont(font);
        QPalette palette = styleLabel->palette();
        palette.setColor(QPalette::WindowText, ctsColour(&appearance::AppColorScheme::primary));
        styleLabel->setPalette(palette);
        texts->addWidget(styleLabel);
    }
    QLabel* titleLabel = ctsLabel(title, QStringLiteral("titleMedium"), card);
    titleLabel->setObjectName(QStringLiteral("chapter-title-candidate-title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    texts->addWidget(titleLabel);
    // A reason of nothing but spaces adds no label, which would otherwise leave an empty line
    // under the title.
    if (!text::isBlank(reason)) texts->addWidget(ctsMuted(reason, card));
    row->addLayout(texts, 1);
    auto* apply = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::check,
                                                            ctsColour(&appearance::AppColorScheme::primary), 18),
                                  ctsText("aiChapterTitleApply"), card);
    apply->setObjectName(QStringLiteral("chapter-title-candidate-apply"));
    apply->setProperty("appButton", QStringLiteral("outlined"));
    apply->setEnabled(enabled);
    // The card is the context object, so the connection ends when the card is destroyed with its
    // page. The callback is moved in and belongs to the connection from here on, so onApply must
    // not be used below.
    QObject::connect(apply, &QPushButton::clicked, card, std::move(onApply));
    row->addWidget(apply, 0, Qt::AlignVCenter);
    return new ChapterSheetCard(QString(), card, parent);
}

}  // namespace

// Builds the two lasting controls, shows the loading page and starts the load. The panel is held
// by reference and must outlive the sheet. hint_ and slider_ have to exist before render() and
// loadDraft() are called, because buildForm() uses both without a null check and a QCoro task
// starts running at the call, not at some later turn of the event loop.
ChapterTitleGenerationSheet::ChapterTitleGenerationSheet(app::AppPanel& panel, QString workId, QString chapterId,
                                                         std::function<void(QString)> onApplied,
                                                         ChapterTitleSheetServices services, QWidget* parent)
    : ChapterGenerationSheetFrame(QStringLiteral("chapter-title"), appearance::AppIconRole::autoAwesome,
                                  ctsText("aiChapterTitleAction"), parent),
      panel_(panel),
      workId_(std::move(workId)),
      chapterId_(std::move(chapterId)),
      onApplied_(std::move(onApplied)),
      services_(std::move(services)) {
    // The left button has two roles, chosen at the click by the same test that render() uses for
    // the result page: there it returns to the form, elsewhere it dismisses the panel.
    // refreshToolbar() sets the matching text, so the two conditions have to change together.
    connect(toolbar().left, &QPushButton::clicked, this, [this] {
        if (result_ && draft_) {
            backToForm();
        } else {
            panel_.dismiss();
        }
    });
    connect(toolbar().right, &QPushButton::clicked, this,
            [this] { spawnLogged(generate(), kCtsTag + QStringLiteral("run failed: ")); });
    hint_ = makeRequestField(ctsText("aiChapterTitleHintPlaceholder"));
    slider_ = new controls::AppRangeSlider(this);
    slider_->setObjectName(QStringLiteral("chapter-title-length-range"));
    // Provisional bounds for the time before a draft is loaded. buildForm() replaces them with the
    // limits of the band for the draft's language.
    slider_->setBounds(kChapterTitleMinChars, kChapterTitleMaxChars);
    keep(slider_);
    // Before a draft is there the language is unknown, so a change has no band to go to and is
    // ignored. The label belongs to a form page that is built anew by each render, hence the
    // lookup by name instead of a stored pointer. Only its text changes here, since a full
    // render() would rebuild the page under the handle being dragged. The band is read back from
    // preferences_, so the label shows what generate() will send.
    connect(slider_, &controls::AppRangeSlider::rangeChanged, this, [this](int start, int end) {
        if (!draft_) return;
        preferences_ = preferences_.withLengthBand(draft_->request.language, start, end);
        if (auto* value = findChild<QLabel*>(QStringLiteral("chapter-title-length-value"))) {
            value->setText(ctsLengthValue(preferences_.lengthBand(draft_->request.language)));
        }
    });
    render();
    spawnLogged(loadDraft(), kCtsTag + QStringLiteral("load failed: "));
}

// A running generate() holds its own shared pointer to the client, so the object stays alive after
// this. dispose() tells it that the sheet no longer needs it.
ChapterTitleGenerationSheet::~ChapterTitleGenerationSheet() {
    if (client_) client_->dispose();
}

// With the prefix "Chapter 3", the title " Homecoming " becomes "Chapter 3 Homecoming", while
// "Chapter 3 Homecoming" comes back unchanged. Without a draft, or with an empty prefix, only the
// trimming is done. The cards and applyCandidate() both use this method, so the author gets
// exactly the title that was shown.
QString ChapterTitleGenerationSheet::displayTitle(const ChapterTitleCandidate& candidate) const {
    const QString title = text::trimmed(candidate.title);
    const QString prefix = draft_ ? draft_->numberPrefix : QString();
    if (prefix.isEmpty() || title.startsWith(prefix)) return title;
    return prefix + QLatin1Char(' ') + title;
}

// Serves both the first load and the retry. Everything is prepared in locals and moved into the
// members only after the last wait, so a failed load leaves the old client_ and draft_ as they
// were.
QCoro::Task<void> ChapterTitleGenerationSheet::loadDraft() {
    const QPointer<ChapterTitleGenerationSheet> self(this);
    std::shared_ptr<BackendAiService> client;
    std::optional<ChapterTitleGenerationDraft> draft;
    std::exception_ptr failure;
    // The sheet may close during any wait: the load holds what it uses.
    const ChapterTitleSheetServices services = services_;
    const QString chapterId = chapterId_;
    const QString workId = workId_;
    try {
        const AiPromptConfigStore store(services.repository->sharedDatabase());
        const QString baseUrl = co_await store.loadBackendUrl();
        // A sheet closed meanwhile reads no chapter.
        if (!self) co_return;
        const std::shared_ptr<const app::AppToastService> toasts = services.toasts;
        // The callback can fire while the sheet is closing or gone. Settling the bill does not
        // depend on the sheet and happens in either case; the visible feedback is given only while
        // the sheet lives. The toast service is captured by shared pointer, so it needs no access
        // to services_.
        AiBillingListener onBilling = [self, toasts](const AiBillingResult& billing) {
            aiBillingSettlementProvider().settle(billing);
            if (self && toasts) showAiBillingSettlementFeedback(*toasts, billing);
        };
        client = std::make_shared<BackendAiService>(baseUrl, services.accessTokenReader, std::move(onBilling),
                                                    services.network);
        ChapterTitleSuggestionService suggestions(*services.repository);
        ChapterTitleGenerationCoordinator coordinator(*services.repository, store, *client, suggestions);
        QCoro::Task<ChapterTitleGenerationDraft> preparing = coordinator.prepare(chapterId, workId);
        draft = co_await preparing;
    } catch (...) {
        // The exception is kept and not handled in place, so that the test for a closed sheet
        // comes first for success and failure alike. No member may be written before that test.
        failure = std::current_exception();
    }
    if (!self) {
        // This client was never stored in client_, so the destructor could not dispose of it and
        // the coroutine has to. It is null when the failure came before the client was made, for
        // instance while the address was being loaded.
        if (client) client->dispose();
        co_return;
    }
    if (failure) {
        if (client) client->dispose();
        error_ = aiGenerationErrorCode(failure);
        loading_ = false;
        render();
        co_return;
    }
    // Relevant when a load ends after an earlier one has already stored a client: the old one is
    // disposed of before its pointer is replaced.
    if (client_) client_->dispose();
    client_ = client;
    draft_ = std::move(draft);
    // Each successful load starts again from the draft's own preferences, so a length chosen on
    // the slider before it is dropped. This must come before render(), because buildForm() sets
    // the slider from preferences_.
    preferences_ = draft_->request.preferences;
    error_.reset();
    loading_ = false;
    render();
}

// Used by both Generate and Regenerate. The guard repeats the condition of the right button and
// also covers callers that do not come through it; generating_ keeps a second run from starting
// while one is waiting. An earlier result stays in result_ during the run and is replaced only on
// success.
QCoro::Task<void> ChapterTitleGenerationSheet::generate() {
    if (!draft_ || !client_ || !draft_->preflight.canGenerate() || generating_) co_return;
    const QPointer<ChapterTitleGenerationSheet> self(this);
    generating_ = true;
    error_.reset();
    refreshToolbar();
    // The page is not rendered at the start of a run, so the slider has to be disabled by hand.
    // buildForm() enables it again, once generating_ is false, the next time the form is built.
    if (slider_) slider_->setEnabled(false);
    // Local shared pointers keep the client and the repository alive until the run ends, even if
    // the sheet and its services_ are destroyed during the wait.
    const std::shared_ptr<BackendAiService> client = client_;
    const std::shared_ptr<story::StoryRepository> repository = services_.repository;
    std::optional<ChapterTitleGenerationRunResult> outcome;
    std::exception_ptr failure;
    try {
        const AiPromptConfigStore store(repository->sharedDatabase());
        ChapterTitleSuggestionService suggestions(*repository);
        ChapterTitleGenerationCoordinator coordinator(*repository, store, *client, suggestions);
        QCoro::Task<ChapterTitleGenerationRunResult> running =
            coordinator.generate(*draft_, preferences_, hint_->toPlainText());
        outcome = co_await running;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    generating_ = false;
    if (failure) {
        // A failed Regenerate leaves the earlier candidates on screen, and the result page has no
        // error banner, so a toast carries the message. A failed first run returns to the form,
        // where buildForm() shows error_ in its banner and no toast is needed.
        const bool shownBefore = result_.has_value();
        error_ = aiGenerationErrorCode(failure);
        if (shownBefore && services_.toasts) services_.toasts->showError(aiDisplayErrorMessage(*error_));
        render();
        co_return;
    }
    result_ = std::move(outcome);
    render();
}

// Clearing result_ is what makes render() choose the form. The draft, the length band and the text
// in hint_ are kept, so the author can adjust the request and run again.
void ChapterTitleGenerationSheet::backToForm() {
    result_.reset();
    error_.reset();
    render();
}

// Takes the candidate by value, so the coroutine owns it across the wait, when the card it was
// picked from may already have been replaced. It returns without doing anything when the run left
// no suggestion id, since the title is stored through that suggestion, or when another candidate
// is already being applied.
QCoro::Task<void> ChapterTitleGenerationSheet::applyCandidate(ChapterTitleCandidate candidate) {
    if (!result_ || !result_->suggestionId || applying_) co_return;
    const QPointer<ChapterTitleGenerationSheet> self(this);
    const QString title = displayTitle(candidate);
    const QString suggestionId = *result_->suggestionId;
    // The page's callback runs even when the sheet went meanwhile.
    const std::function<void(QString)> onApplied = onApplied_;
    applying_ = true;
    // Rendered before the wait, so the apply buttons are built disabled and the toolbar is locked
    // while the title is being stored.
    render();
    std::exception_ptr failure;
    try {
        // Two titles are passed: the one with the number prefix, which is to be applied, and the
        // candidate's own text as it came from the run.
        QCoro::Task<database::StorySuggestion> applying =
            services_.repository->suggestions().applyChapterTitleSuggestionCandidate(title, suggestionId,
                                                                                     candidate.title);
        co_await applying;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // Called before the sheet is checked, because the title is already stored and the page
        // must hear of it. The check has to follow the callback, which may itself lead to the
        // sheet's destruction.
        if (onApplied) onApplied(title);
        if (!self) co_return;
        if (services_.toasts) services_.toasts->showSuccess(ctsText("aiChapterTitleApplied"));
        panel_.close(title);
        co_return;
    }
    // On failure applying_ is cleared so that another candidate can be tried. On success it stays
    // set, because the sheet is closing. The result page stays up either way, so the error is told
    // by toast.
    if (!self) co_return;
    error_ = aiGenerationErrorCode(failure);
    applying_ = false;
    if (services_.toasts) services_.toasts->showError(aiDisplayErrorMessage(*error_));
    render();
}

// The order of the tests matters: loading wins over everything, and a result is shown only
// together with a draft, as displayTitle() needs its number prefix. The toolbar comes last, so it
// matches the page just chosen.
void ChapterTitleGenerationSheet::render() {
    if (loading_) {
        showLoading(ctsText("aiChapterTitleAction"), ctsText("aiChapterTitleLoadingMessage"));
    } else if (result_ && draft_) {
        showBody(buildResult(), true);
    } else {
        showBody(buildForm(), true);
    }
    refreshToolbar();
}

// Builds a new page on each call but puts the same hint_ and slider_ into it, so the typed request
// outlives the page. Without a draft it stops after the failure card and leaves both controls out.
QWidget* ChapterTitleGenerationSheet::buildForm() {
    ChapterSheetScroll body = scrollingBody(QStringLiteral("chapter-title-form"), 12);
    QWidget* list = body.list;
    QVBoxLayout* column = body.column;
    if (error_) {
        auto* banner = new AiStatusBanner(aiDisplayErrorMessage(*error_), AiStatusTone::error, QMargins(), std::nullopt,
                                          {}, list);
        banner->setObjectName(QStringLiteral("chapter-title-error"));
        column->addWidget(banner);
    }
    if (!draft_) {
        AiStateCardParams params;
        params.icon = appearance::AppIcon::icon(appearance::AppIconRole::title,
                                                ctsColour(&appearance::AppColorScheme::primary), 40);
        params.title = ctsText("aiChapterTitleLoadFailedTitle");
        params.message = error_ ? aiDisplayErrorMessage(*error_) : ctsText("aiChapterTitleLoadFailedMessage");
        params.actionLabel = ctsText("aiChapterTitleRetry");
        params.action = [this] { spawnLogged(loadDraft(), kCtsTag + QStringLiteral("retry failed: ")); };
        auto* card = new AiStateCard(params, list);
        card->setObjectName(QStringLiteral("chapter-title-load-failed"));
        column->addWidget(card);
        return body.done();
    }
    const ChapterTitleGenerationDraft& draft = *draft_;
    // The form goes on below this card, so the author still sees the material and the settings;
    // the run itself is held back by the disabled right button and by the guard in generate(). The
    // minimums 120 and 300 are display text only: canGenerate() makes the decision, and changing
    // these strings does not change it.
    if (!draft.preflight.canGenerate()) {
        AiStateCardParams params;
        params.icon = appearance::AppIcon::icon(appearance::AppIconRole::info,
                                                ctsColour(&appearance::AppColorScheme::primary), 32);
        params.title = ctsText("aiChapterTitlePreflightTitle");
        params.message = ctsText("aiChapterTitlePreflightMessage",
                                 {{QStringLiteral("summary"), QString::number(draft.preflight.summaryChars)},
                                  {QStringLiteral("content"), QString::number(draft.preflight.contentChars)},
                                  {QStringLiteral("minSummary"), QStringLiteral("120")},
                                  {QStringLiteral("minContent"), QStringLiteral("300")}});
        auto* card = new AiStateCard(params, list);
        card->setObjectName(QStringLiteral("chapter-title-preflight"));
        column->addWidget(card);
    }
    auto* current = new QWidget(list);
    auto* currentColumn = new QVBoxLayout(current);
    currentColumn->setContentsMargins(0, 0, 0, 0);
    currentColumn->setSpacing(2);
    currentColumn->addWidget(ctsMuted(ctsText("aiChapterTitleCurrent"), current));
    const QString original = text::trimmed(draft.request.originalTitle);
    QLabel* currentTitle =
        ctsLabel(original.isEmpty() ? QStringLiteral("—") : original, QStringLiteral("titleMedium"), current);
    currentTitle->setObjectName(QStringLiteral("chapter-title-current"));
    currentColumn->addWidget(currentTitle);
    column->addWidget(new ChapterSheetCard(QString(), current, list));
    column->addWidget(new AiContextPreview(draft.contextBlocks, std::nullopt, false, list));

    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(ctsLabel(ctsText("aiChapterTitleLengthLabel"), QStringLiteral("labelLarge"), list), 1);
    // A copy, so the four values below stay fixed even if moving the slider reports a change that
    // writes preferences_. Bounds are set before the range, so that the range is placed within the
    // limits of this language.
    const ChapterTitleLengthBand band = preferences_.lengthBand(draft.request.language);
    QLabel* value = ctsLabel(ctsLengthValue(band), QStringLiteral("labelLarge"), list);
    value->setObjectName(QStringLiteral("chapter-title-length-value"));
    value->setWordWrap(false);
    lengthRow->addWidget(value);
    column->addLayout(lengthRow);
    slider_->setBounds(band.lowest, band.highest);
    slider_->setRange(band.min, band.max);
    slider_->setEnabled(!generating_);
    slider_->setParent(list);
    // setParent() hides a widget, so both reused controls need show() after being moved into the
    // new page.
    slider_->show();
    column->addWidget(slider_);
    column->addWidget(ctsMuted(ctsText("aiChapterTitleOverrideHint"), list));
    column->addWidget(ctsLabel(ctsText("aiChapterTitleHintLabel"), QStringLiteral("labelMedium"), list));
    hint_->setParent(list);
    hint_->show();
    column->addWidget(hint_);
    return body.done();
}

// Needs result_ to be set, which render() has tested before calling.
QWidget* ChapterTitleGenerationSheet::buildResult() {
    ChapterSheetScroll body = scrollingBody(QStringLiteral("chapter-title-result"), 10);
    QWidget* list = body.list;
    QVBoxLayout* column = body.column;
    auto* heading = new QHBoxLayout;
    auto* back = new QToolButton(list);
    back->setObjectName(QStringLiteral("chapter-title-result-back"));
    back->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::back,
                                            ctsColour(&appearance::AppColorScheme::onSurface), 20));
    back->setToolTip(ctsText("aiChapterTitleBackToForm"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { backToForm(); });
    heading->addWidget(back);
    heading->addWidget(ctsLabel(ctsText("aiChapterTitleResultTitle"), QStringLiteral("titleMedium"), list), 1);
    column->addLayout(heading);
    column->addWidget(ctsMuted(ctsText("aiChapterTitleResultHint"), list));
    // An empty list is tested first, so zero candidates get their own card and not the warning
    // that counts a short reply.
    if (result_->candidates.empty()) {
        AiStateCardParams params;
        params.icon = appearance::AppIcon::icon(appearance::AppIconRole::lightbulb,
                                                ctsColour(&appearance::AppColorScheme::primary), 32);
        params.title = ctsText("aiChapterTitleNoCandidatesTitle");
        params.message = ctsText("aiChapterTitleNoCandidates");
        column->addWidget(new AiStateCard(params, list));
    } else if (result_->isShort()) {
        // Fewer titles than styles: said plainly, so the author knows another run may give more.
        auto* banner = new AiStatusBanner(
            ctsText("aiChapterTitleShortReply", {{QStringLiteral("count"), QString::number(result_->candidates.size())}}),
            AiStatusTone::warning, QMargins(), std::nullopt, {}, list);
        banner->setObjectName(QStringLiteral("chapter-title-short-reply"));
        column->addWidget(banner);
    }
    const bool enabled = !applying_ && !generating_;
    for (const ChapterTitleCandidate& candidate : result_->candidates) {
        column->addWidget(ctsCandidateCard(candidate.style, displayTitle(candidate), candidate.reason, enabled,
                                           [this, candidate] {
                                               spawnLogged(applyCandidate(candidate),
                                                           kCtsTag + QStringLiteral("apply failed: "));
                                           },
                                           list));
    }
    return body.done();
}

// Derives the texts and enabled states from the members, so it can be called alone, as generate()
// does at its start, without rebuilding the page. While a draft is still loading the left button
// works, so the sheet can be cancelled, and the right one is disabled because draft_ is empty.
void ChapterTitleGenerationSheet::refreshToolbar() {
    const bool onResult = result_ && draft_;
    const bool idle = !generating_ && !applying_;
    toolbar().left->setText(onResult ? ctsText("aiChapterTitleBackToForm") : ctsText("cancel"));
    toolbar().left->setEnabled(idle);
    QPushButton* right = toolbar().right;
    if (generating_) {
        right->setText(ctsText("aiChapterTitleGenerating"));
    } else {
        right->setText(onResult ? ctsText("aiChapterTitleRegenerate") : ctsText("aiChapterTitleGenerate"));
    }
    right->setEnabled(idle && draft_ && draft_->preflight.canGenerate());
    showRunRing(generating_, QStringLiteral("chapter-title-run-ring"));
}

}  // namespace quillory::ai

#include "moc_chapter_title_generation_sheet.cpp"
