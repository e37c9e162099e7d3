/*
 * Opens the AI panel over the editor, runs one action in it and hands back the text the author
 * accepted. showAiPanel() waits for the sheet to close; inside it, AiPanelSheet drives a session
 * controller and redraws from its snapshot at each change signal. The snapshot's phase decides the
 * sections and the footer's buttons, whose clicks go back to the controller or close the sheet.
 * The sheet's own closes pass through closeWith(), and closed_ tells callbacks and resumed
 * coroutines that it is over. Accepted suggestion ids are signalled before the close, so that the
 * launcher can settle them later.
 */
#include "features/ai/presentation/ai_panel_sheet.h"

#include "core/app_error.h"
#include "core/spawn_logged.h"
#include "features/ai/application/ai_access_token_reader_provider.h"
#include "features/ai/application/ai_billing_settlement_notifier.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/ai/domain/ai_generated_candidate.h"
#include "features/ai/domain/ai_status_tone.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/ai_chapter_analysis_result_view.h"
#include "features/ai/presentation/ai_context_preview.h"
#include "features/ai/presentation/ai_panel_kept_hints.h"
#include "features/ai/presentation/ai_result_actions.h"
#include "features/ai/presentation/ai_sheet_header.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "features/ai/presentation/ai_streaming_text.h"
#include "features/story/data/story_suggestion_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shared/panels/panel_box.h"
#include "shell/app_panel.h"
#include "shell/app_sheet.h"
#include "shell/app_toast_service.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillory::ai {
namespace {

const QString kTag = QStringLiteral("[AiPanel] ");
// More than any screen: the sheet clamps it to its fixed height.
constexpr int kFillHeight = 4000;
// Below a 12 px corner's curve at the box's outermost pixel columns.
constexpr int kResultBoxCornerInset = 8;

QString panelText(const char* key, const l10n::TextArgs& args = {}) {
    return l10n::textOf(QString::fromLatin1(key), args);
}

QIcon sparkleIcon(const QColor& colour) { return appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, colour, 20); }

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A label draws its text in the WindowText role. The widget's own palette is copied and one role
// changed, so its other colours stay.
void setColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

// The review's summary, its signals and its retry hint in a box tinted by its level.
QWidget* qualityBanner(const AiQualityReview& review, QWidget* parent) {
    const auto& scheme = cards::cardTheme().scheme();
    // Primary and the check mark stand for any level the two branches below do not pick.
    QColor tint = scheme.primary;
    appearance::AppIconRole icon = appearance::AppIconRole::check;
    if (review.level == AiQualityLevel::caution) {
        // A scheme without a tertiary colour leaves it invalid, and secondary takes its place.
        tint = scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
        icon = appearance::AppIconRole::warning;
    } else if (review.level == AiQualityLevel::retryRecommended) {
        tint = scheme.error;
        icon = appearance::AppIconRole::refresh;
    }
    // One tint serves for both fill and edge, at 10 % and 35 % opacity, so a change of level
    // recolours the whole box.
    auto* box = new panels::PanelBox(12, withAlpha(tint, 0.10), withAlpha(tint, 0.35), parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    auto* mark = new QLabel(box);
    mark->setPixmap(appearance::AppIcon::icon(icon, tint, 18).pixmap(18, 18));
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    auto* summary = wrappedLabel(review.summary, box);
    QFont bold = summary->font();
    bold.setWeight(QFont::Bold);
    summary->setFont(bold);
    setColour(summary, tint);
    column->addWidget(summary);
    for (const AiQualitySignal& signal : review.signals) {
        column->addWidget(wrappedLabel(panelText("aiPanelQualitySignal", {{QStringLiteral("title"), signal.title},
                                                                          {QStringLiteral("message"), signal.message}}),
                                       box));
    }
    // A missing hint and one of white space alone both come out empty here, and the line is left
    // out.
    const QString hint = review.retryHint.value_or(QString()).trimmed();
    if (!hint.isEmpty()) {
        QLabel* line = wrappedLabel(panelText("aiPanelRetryHint", {{QStringLiteral("hint"), hint}}), box);
        setColour(line, scheme.onSurfaceVariant);
        column->addWidget(line);
    }
    row->addLayout(column, 1);
    return box;
}

}  // namespace

// nextHint gets the lower sheet, 0.52 against 0.7. showAiPanel() passes the figure through
// appSheetContentHeightFraction() before it uses it.
double aiPanelHeightFraction(AiFunctionType type) { return type == AiFunctionType::nextHint ? 0.52 : 0.7; }

// In pixels: 460 for an action that is not a writing one, 220 for nextHint and 300 for the other
// writing actions. The content scrolls inside the box beyond that. The writing test comes first,
// so nextHint gets its own figure only because it counts as a writing action.
int aiPanelResultBoxMaxHeight(AiFunctionType type) {
    if (!isWritingAction(type)) return 460;
    return type == AiFunctionType::nextHint ? 220 : 300;
}

// Both forms of a missing sign-in are folded into one code before the lookup, so the author reads
// the same message for either. Any other error is looked up as it came.
QString aiPanelErrorText(const QString& error) {
    return aiDisplayErrorMessage(aiPanelNeedsSignIn(error) ? QStringLiteral("unauthorized") : error);
}

bool aiPanelNeedsSignIn(const QString& error) {
    // The JSON path reports a missing sign-in by its message, the stream by its code.
    return error == u"unauthorized" || error == AiAuthRequiredException().message();
}

// Completes with nothing when the anchor has gone, when AI is switched off or when the sheet
// closes without a text. request and services are taken by value, so they live in the coroutine's
// frame through the waits.
QCoro::Task<std::optional<AiPanelAcceptance>> showAiPanel(AiPanelRequest request, AiPanelSheetServices services) {
    const QPointer<QWidget> anchor = request.anchor;
    bool enabled = true;
    // Without a loader the panel counts as enabled.
    if (services.loadAiEnabled) {
        QCoro::Task<bool> reading = services.loadAiEnabled();
        enabled = co_await reading;
    }
    // The editor may have closed while the setting was read. The QPointer is null then, and there
    // is no window left to open over.
    if (anchor.isNull() || anchor->window() == nullptr) co_return std::nullopt;
    if (!enabled) {
        if (services.toasts) services.toasts->showInfo(panelText("aiPanelDisabled"));
        co_return std::nullopt;
    }
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(anchor.data());
    const double fraction = app::appSheetContentHeightFraction(surface, aiPanelHeightFraction(request.action));
    app::AppSheetConfig config;
    config.title = QString();
    // AiPanelSheet draws its own header with a close button, so the surrounding sheet shows none.
    config.showHeader = false;
    config.maxWidth = 640;
    config.showDragHandle = true;
    // The same fraction as minimum and maximum fixes the height, so the sheet does not change size
    // as the phases swap their sections.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.isDismissible = true;
    config.enableDrag = true;
    config.contentTopPadding = 0;
    config.contentKey = QStringLiteral("aiPanel");
    // Fetched before request is moved into the content below. settle needs it too, after the sheet
    // has closed.
    std::shared_ptr<story::StoryRepository> story = request.repository->storyRepository();
    // Written by the sheet's signal and read here after the wait. It is shared because the sheet
    // may be deleted by the time the ids are read.
    const auto acceptedIds = std::make_shared<QStringList>();
    app::AppPanelContent content = [story, acceptedIds, request = std::move(request),
                                     services = std::move(services)](app::AppPanel& panel) -> QWidget* {
        auto* sheet = new AiPanelSheet(panel, story, request, services);
        QObject::connect(sheet, &AiPanelSheet::resultAccepted, sheet,
                         [acceptedIds](const QStringList& ids) { *acceptedIds = ids; });
        return sheet;
    };
    QCoro::Task<std::optional<QVariant>> showing = app::AppSheet::show(surface, std::move(config), std::move(content));
    const std::optional<QVariant> closed = co_await showing;
    // An invalid QVariant is closeWith()'s sign for a close without a text. A valid one counts as
    // accepted, even if the text in it is empty.
    if (!closed || !closed->isValid()) co_return std::nullopt;
    AiPanelAcceptance accepted;
    accepted.text = closed->toString();
    // Without ids settle stays an empty function, which throws when called, so a caller has to
    // test it first.
    if (!acceptedIds->isEmpty()) {
        // The function holds its own story and ids, so it still works once the sheet and this
        // coroutine have ended.
        accepted.settle = [story, ids = *acceptedIds](bool written) {
            return settleAcceptedSuggestions(story, ids, written);
        };
    }
    co_return accepted;
}

// Settles the ids one after another. A failure is logged with its id and the loop goes on, so one
// bad suggestion does not keep the rest open and the caller gets no exception from it. The story
// and the ids are taken by value, since the coroutine may outlast the function object that started
// it.
QCoro::Task<void> settleAcceptedSuggestions(std::shared_ptr<story::StoryRepository> story, QStringList suggestionIds,
                                            bool written) {
    story::StorySuggestionStore& suggestions = story->suggestions();
    for (const QString& id : suggestionIds) {
        std::exception_ptr failure;
        try {
            // Marked, not applied: the editor already wrote the text, and the apply step would write it twice.
            if (written) {
                co_await suggestions.markSuggestionApplied(id);
            } else {
                co_await suggestions.rejectSuggestion(id);
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            qWarning().noquote() << kTag + QStringLiteral("suggestion not settled:") << id << failureText(failure);
        }
    }
}

// An analysis can be accepted whatever the count. A writing action with 0 candidates gives false,
// since there is no text to insert, and with 1 it gives true.
bool aiPanelOffersAccept(AiFunctionType type, std::size_t candidates) { return !isWritingAction(type) || candidates > 0; }

// Each call copies the services, so one launcher can open panel after panel.
AiPanelLauncher aiPanelLauncher(AiPanelSheetServices services) {
    return [services = std::move(services)](AiPanelRequest request) { return showAiPanel(std::move(request), services); };
}

// The order of the steps matters. ancestors_ comes before the controller, because its hook is part
// of the controller's inputs, and the controller comes before render(), which reads its snapshot.
// Callbacks that may run after the sheet has gone hold a QPointer instead of this and test it
// first.
AiPanelSheet::AiPanelSheet(app::AppPanel& panel, std::shared_ptr<story::StoryRepository> story,
                           AiPanelRequest request, AiPanelSheetServices services, QWidget* parent)
    : QWidget(parent),
      panel_(panel),
      story_(std::move(story)),
      request_(std::move(request)),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("aiPanelSheet"));
    const QPointer<AiPanelSheet> self(this);
    AiPanelSessionInputs inputs;
    // The reader from the services wins; the provider's is the fallback.
    inputs.accessTokenReader = services_.accessTokenReader ? services_.accessTokenReader : aiAccessTokenReaderProvider();
    inputs.chapterId = request_.chapterId;
    inputs.inputTargets = request_.inputTargets;
    // The settlement is passed to the provider even when the sheet has closed or been deleted
    // meanwhile. Only the feedback on screen depends on the panel still being open.
    inputs.onBillingSettled = [self, toasts = services_.toasts](const AiBillingResult& billing) {
        aiBillingSettlementProvider().settle(billing);
        if (self && !self->closed_ && toasts) showAiBillingSettlementFeedback(*toasts, billing);
    };
    ancestors_ = std::make_unique<AiChapterAncestorRefresh>(AiChapterAncestorRefresh::productServices(
        story_, inputs.accessTokenReader, inputs.onBillingSettled, services_.toasts,
        [self] { return self && !self->closed_; }));
    inputs.onChapterAnalysisApplied = ancestors_->hook();
    inputs.selectedText = request_.selectedText;
    inputs.selectionLocalContext = request_.localContext;
    inputs.action = request_.action;
    inputs.workId = request_.workId;
    controller_ = std::make_unique<AiPanelSessionController>(*story_, std::move(inputs));
    // take() also removes the hint, so a later panel for this chapter and action starts empty
    // unless goToSignIn() keeps one again.
    hintText_ = AiPanelKeptHints::take(request_.chapterId, request_.action);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    column->setSpacing(10);
    const auto& scheme = cards::cardTheme().scheme();
    auto* header = new AiSheetHeader(sparkleIcon(scheme.primary),
                                     panelText("aiPanelTitle", {{QStringLiteral("type"), aiPanelActionName(request_.action)}}),
                                     std::nullopt, [this] { reject(); }, this);
    header->setObjectName(QStringLiteral("aiPanelHeader"));
    column->addWidget(header);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("aiPanelList"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    list_ = new QWidget(scroll_);
    column_ = new QVBoxLayout(list_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    // This stretch stays the last item for good: addSection() inserts in front of it and rebuild()
    // stops clearing when it alone is left.
    column_->addStretch(1);
    scroll_->setWidget(list_);
    column->addWidget(scroll_, 1);
    footer_ = new QWidget(this);
    footer_->setObjectName(QStringLiteral("aiPanelFooter"));
    footerColumn_ = new QVBoxLayout(footer_);
    footerColumn_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(footer_);
    connect(controller_.get(), &AiPanelSessionController::changed, this, &AiPanelSheet::render);
    // Draws the controller's starting phase. Preparing the context waits for the first
    // showEvent().
    render();
}

// The sheet can be dismissed without closeWith(), so closed_ is set here as well. It comes before
// dispose(), so that a callback reached from there finds the panel closed.
AiPanelSheet::~AiPanelSheet() {
    closed_ = true;
    controller_->dispose();
}

// Asks for the full height in place of the sections' own, so the sheet fills its fixed fraction
// however little a phase shows. The width is still the layout's.
QSize AiPanelSheet::sizeHint() const { return {QWidget::sizeHint().width(), kFillHeight}; }

void AiPanelSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget that is hidden and shown again gets another show event, but the session may be
    // prepared only once.
    if (initialized_) return;
    initialized_ = true;
    spawnLogged(controller_->initialize(), kTag + QStringLiteral("preparing failed: "));
}

bool AiPanelSheet::isWriting() const { return isWritingAction(request_.action); }

QStringList AiPanelSheet::sectionNames() const {
    QStringList names;
    for (int i = 0; i < column_->count(); ++i) {
        // The trailing stretch is an item without a widget and is passed over.
        if (QWidget* widget = column_->itemAt(i)->widget()) names.append(widget->objectName());
    }
    return names;
}

QStringList AiPanelSheet::footerNames() const {
    QStringList names;
    // Looks in the current holder, not in footer_: a replaced holder stays a child of footer_
    // until its deferred deletion, and its buttons would be listed too.
    if (footerButtons_.isNull()) return names;
    for (QAbstractButton* button : footerButtons_->findChildren<QAbstractButton*>()) {
        if (!button->objectName().isEmpty()) names.append(button->objectName());
    }
    return names;
}

// Redraws at one of three depths. A new phase or another candidate rebuilds everything, another
// range in the ready phase swaps the sections that depend on it, and any other change, such as
// more streamed text, updates the widgets in place. With candidate 0 built while reviewing,
// choosing 1 makes resultChanged true; outside the two result phases a different index alone does
// not.
void AiPanelSheet::render() {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    const bool resultChanged = (snapshot.phase == AiSessionPhase::reviewing || snapshot.phase == AiSessionPhase::applied) &&
                               snapshot.selectedCandidateIndex != builtCandidateIndex_;
    if (builtPhase_ != snapshot.phase || resultChanged) {
        rebuild();
        return;
    }
    if (snapshot.phase == AiSessionPhase::ready && chosenScope() != builtScope_) showChosenRange();
    refresh();
}

// Gives nothing when no target is selected. Two such answers compare equal, so render() does not
// swap sections for an action without ranges.
std::optional<AiPanelInputScope> AiPanelSheet::chosenScope() const {
    const std::optional<AiPanelInputTarget> target = controller_->selectedInputTarget();
    return target ? std::optional(target->scope) : std::nullopt;
}

// The selected text, the usable ratios and the manifest follow the range;
// the chips and the hint field stay, so the focus and the typed hint do too.
void AiPanelSheet::showChosenRange() {
    builtScope_ = chosenScope();
    // Each section goes below the nearest one above it that is shown.
    QWidget* above = scope_;
    QWidget* card = selectedTextCard();
    replaceSection(selectedCard_, card, QStringLiteral("aiPanelSelectedText"), above);
    selectedCard_ = card;
    if (card != nullptr) above = card;
    // Another range may have no usable ratio, so this can be null; the old control then goes and
    // the context moves up below the card.
    AiWritingRatioControl* ratio = ratioControl();
    replaceSection(ratio_, ratio, QStringLiteral("aiPanelRatioControl"), above);
    ratio_ = ratio;
    if (ratio != nullptr) above = ratio;
    // Whether the context is unfolded is known only to the widget about to be deleted, so it is
    // read first and handed to its successor. The plain preview has no such state, and the cast
    // gives null for it.
    const auto* wasAdvanced = qobject_cast<AiWritingAdvancedContext*>(context_.data());
    const bool expanded = wasAdvanced != nullptr && wasAdvanced->isExpanded();
    QWidget* context = contextSection();
    if (auto* advanced = qobject_cast<AiWritingAdvancedContext*>(context); advanced != nullptr && expanded) {
        advanced->setExpanded(true);
    }
    replaceSection(context_, context, QStringLiteral("aiPanelContext"), above);
    context_ = context;
}

// The fresh section takes the old one's place, or comes after the given
// section (or first) when there was none; either may be null. The old one
// goes at once: no section it replaces is on the stack of a range change.
void AiPanelSheet::replaceSection(QWidget* old, QWidget* fresh, const QString& name, QWidget* after) {
    // Place 0 belongs to the error banner while there is one, so the first section goes to 1. With
    // a banner at 0 and the scope chips at 1, a new card placed after the chips goes to 2.
    int at = errorBanner_ ? 1 : 0;
    if (old != nullptr) {
        // The place is read before the delete, because deleting the widget takes it out of the
        // layout.
        at = column_->indexOf(old);
        delete old;
    } else if (after != nullptr) {
        at = column_->indexOf(after) + 1;
    }
    if (fresh == nullptr) return;
    fresh->setObjectName(name);
    column_->insertWidget(at, fresh);
}

void AiPanelSheet::addSection(QWidget* section, const QString& name) {
    section->setObjectName(name);
    // The last place is the stretch's. With a banner, one section and the stretch the count is 3,
    // and the new section goes in at 2.
    column_->insertWidget(column_->count() - 1, section);
}

// Drops the sections and makes those of the current phase. What the author typed or ticked is not
// lost with the widgets: it lives in hintText_, focuses_ and the controller.
void AiPanelSheet::rebuild() {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    const AiSessionPhase phase = snapshot.phase;
    // Recorded before the building starts: render() compares the next snapshot with these three to
    // choose how deep to redraw.
    builtPhase_ = phase;
    builtCandidateIndex_ = snapshot.selectedCandidateIndex;
    builtScope_ = chosenScope();
    ++sectionBuilds_;
    // Ends with the stretch alone in the layout. The widgets are deleted later, since the click of
    // a candidate chip leads here through the controller's signal while that chip is still on the
    // stack. The layout item is no QObject and is deleted directly.
    while (column_->count() > 1) {
        QLayoutItem* item = column_->takeAt(0);
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // The old widgets live on until the event loop runs again, so the pointers are cleared by
    // hand. generatingContent() calls refresh() during this rebuild, which would otherwise write
    // to widgets on their way out.
    shownError_.reset();
    errorBanner_.clear();
    scope_.clear();
    selectedCard_.clear();
    ratio_.clear();
    approximate_.clear();
    singleFocus_.clear();
    context_.clear();
    hint_.clear();
    streaming_.clear();
    received_.clear();
    raw_.clear();
    // Placed while the layout is empty but for the stretch, so each addSection() below lands under
    // the banner.
    placeErrorBanner();
    if (phase == AiSessionPhase::loadingContext) {
        addSection(AiStateCard::loading(panelText("aiPanelPreparingContextTitle"),
                                        panelText("aiPanelPreparingContextMessage"), list_),
                   QStringLiteral("aiPanelPreparing"));
    }
    if (phase == AiSessionPhase::ready) {
        buildReadySections();
    } else if (QWidget* card = selectedTextCard()) {
        // In the ready phase the card stands below the scope chips.
        addSection(card, QStringLiteral("aiPanelSelectedText"));
        selectedCard_ = card;
    }
    if (phase == AiSessionPhase::generating) {
        addSection(resultBox(generatingContent()), QStringLiteral("aiPanelResultBox"));
    }
    if (phase == AiSessionPhase::reviewing || phase == AiSessionPhase::applied) buildResultSections();
    buildFooter(phase);
}

// A phase has only some of these widgets and the pointers of the others are null, so each one is
// tested.
void AiPanelSheet::refresh() {
    placeErrorBanner();
    if (scope_) scope_->refresh();
    if (ratio_) ratio_->refresh();
    if (approximate_) approximate_->refresh();
    if (singleFocus_) singleFocus_->refresh();
    if (startButton_) startButton_->setEnabled(controller_->canStart());
    const QString& streamed = controller_->snapshot().streamingText;
    // The whole text is set each time, not the new part alone, since the candidate labels are
    // worked out over all of it.
    if (streaming_) streaming_->setText(withCandidateLabels(streamed));
    if (received_) {
        // Counts what has come so far, not a share of the whole: after 1200 units the text is
        // given "1200". Before the first one a waiting text stands here.
        received_->setText(streamed.isEmpty()
                               ? panelText("i18nAiPanelWaiting")
                               : panelText("i18nAiPanelReceived", {{QStringLiteral("count"), QString::number(streamed.size())}}));
    }
    // A folded raw view is not filled at each change; its toggle sets the text of that moment when
    // it opens.
    if (raw_ && raw_->isVisible()) raw_->setPlainText(streamed);
}

void AiPanelSheet::placeErrorBanner() {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    std::optional<QString> wanted;
    // An applied result shows no error, even when the snapshot still holds one.
    if (snapshot.error && snapshot.phase != AiSessionPhase::applied) wanted = aiPanelErrorText(*snapshot.error);
    // Leaves a banner alone that already says this, so it is not made anew at each streamed
    // change. The second half checks that the widget matches too: present when a text is wanted,
    // absent when not.
    if (wanted == shownError_ && (wanted.has_value() == !errorBanner_.isNull())) return;
    if (errorBanner_) {
        column_->removeWidget(errorBanner_);
        errorBanner_->deleteLater();
        errorBanner_.clear();
    }
    shownError_ = wanted;
    if (!wanted) return;
    // Every failure, of the gateway or of this machine, takes the error colours and icon.
    const bool signIn = services_.openSignIn && aiPanelNeedsSignIn(*snapshot.error);
    // The button appears only for a missing sign-in, and only when the services can open the
    // sign-in page. That is decided on the raw error, because wanted already holds the display
    // text.
    const std::optional<QString> action = signIn ? std::optional<QString>(l10n::AppLocalizations::of().userGoToLogin())
                                                 : std::nullopt;
    auto* banner = new AiStatusBanner(*wanted, AiStatusTone::error, QMargins(), action,
                                      signIn ? std::function<void()>([this] { goToSignIn(); }) : std::function<void()>(),
                                      list_);
    banner->setObjectName(QStringLiteral("aiPanelErrorBanner"));
    column_->insertWidget(0, banner);
    errorBanner_ = banner;
}

QWidget* AiPanelSheet::selectedTextCard() {
    const std::optional<AiPanelInputTarget> target = controller_->selectedInputTarget();
    // The text of the range chosen in the panel wins over the controller's selected text. When
    // both are empty there is no card, and callers have to expect null.
    const QString text = target ? target->text : controller_->selectedText().value_or(QString());
    if (text.isEmpty()) return nullptr;
    const auto& scheme = cards::cardTheme().scheme();
    auto* card = new panels::PanelBox(12, scheme.surface, scheme.outlineVariant, list_);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    auto* toggle = new QToolButton(card);
    toggle->setObjectName(QStringLiteral("aiPanelSelectedTextToggle"));
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    toggle->setText(panelText("aiPanelSelectedTextCount", {{QStringLiteral("label"), panelText("aiPanelSelectedText")},
                                                          {QStringLiteral("count"), QString::number(text.size())}}));
    toggle->setIcon(appearance::AppIcon::icon(appearance::AppIconRole::chevronRight, scheme.onSurfaceVariant, 16));
    column->addWidget(toggle);
    QLabel* body = wrappedLabel(text, card);
    body->setObjectName(QStringLiteral("aiPanelSelectedTextBody"));
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Starts folded, in step with the unchecked toggle. The handler below then keeps the body and
    // the arrow together.
    body->setVisible(false);
    column->addWidget(body);
    connect(toggle, &QToolButton::toggled, body, [body, toggle, colour = scheme.onSurfaceVariant](bool open) {
        body->setVisible(open);
        toggle->setIcon(appearance::AppIcon::icon(
            open ? appearance::AppIconRole::chevronDown : appearance::AppIconRole::chevronRight, colour, 16));
    });
    return card;
}

// Gives null unless the action measures its length by ratio and the controller has a ratio request
// at the moment. The answer can change with the range, so showChosenRange() asks again.
AiWritingRatioControl* AiPanelSheet::ratioControl() {
    const AiWritingActionSpec* spec = controller_->writingSpec();
    if (spec == nullptr || spec->lengthKind != AiWritingLengthKind::ratio ||
        !controller_->writingRatioRequest()) {
        return nullptr;
    }
    return new AiWritingRatioControl(*controller_, list_);
}

// Gives null when there is neither a manifest nor a block to show. A writing action gets the form
// that unfolds, headed by a summary, and any other action gets the plain preview.
QWidget* AiPanelSheet::contextSection() {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    if (!snapshot.contextManifest && snapshot.blocks.empty()) return nullptr;
    if (controller_->writingSpec() != nullptr) {
        return new AiWritingAdvancedContext(contextSummary(), snapshot.blocks, snapshot.contextManifest,
                                            list_);
    }
    return new AiContextPreview(snapshot.blocks, snapshot.contextManifest, false, list_);
}

void AiPanelSheet::buildReadySections() {
    const AiWritingActionSpec* spec = controller_->writingSpec();
    const auto& scheme = cards::cardTheme().scheme();
    // With fewer than two targets there is nothing to switch between, so a rewriting action shows
    // no chips.
    if (spec != nullptr && spec->sourceMode == AiWritingSourceMode::rewriteRange &&
        controller_->inputTargets().size() >= 2) {
        auto* scope = new AiWritingScopeControl(*controller_, request_.onScopeChanged, list_);
        addSection(scope, QStringLiteral("aiPanelScopeChips"));
        scope_ = scope;
    }
    if (QWidget* card = selectedTextCard()) {
        addSection(card, QStringLiteral("aiPanelSelectedText"));
        selectedCard_ = card;
    }
    // The two length controls exclude each other. The ratio is tried first, and the character
    // count needs an action of that kind with choices listed.
    if (AiWritingRatioControl* ratio = ratioControl()) {
        addSection(ratio, QStringLiteral("aiPanelRatioControl"));
        ratio_ = ratio;
    } else if (spec != nullptr && spec->lengthKind == AiWritingLengthKind::approximateChars &&
               !spec->lengthChoices.empty()) {
        auto* length = new AiWritingApproximateCharsControl(*controller_, list_);
        addSection(length, QStringLiteral("aiPanelLengthControl"));
        approximate_ = length;
    }
    if (spec != nullptr && spec->sourceMode == AiWritingSourceMode::caret) {
        auto* notice = new panels::PanelBox(12, scheme.surface, scheme.outlineVariant, list_);
        auto* row = new QVBoxLayout(notice);
        row->setContentsMargins(14, 10, 14, 10);
        row->addWidget(wrappedLabel(panelText("aiWritingCaretNotice"), notice));
        addSection(notice, QStringLiteral("aiPanelCaretNotice"));
    }
    if (QWidget* context = contextSection()) {
        addSection(context, QStringLiteral("aiPanelContext"));
        context_ = context;
    }
    // nextHint takes neither a typed hint nor a focus, so its sections end here.
    if (request_.action == AiFunctionType::nextHint) return;
    auto* hintSection = new QWidget(list_);
    auto* column = new QVBoxLayout(hintSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(panelText("aiPanelUserHint"), hintSection));
    auto* field = new QPlainTextEdit(hintSection);
    field->setObjectName(QStringLiteral("aiPanelHintField"));
    field->setPlaceholderText(panelText("aiPanelUserHintPlaceholder"));
    const QFontMetrics metrics(field->font());
    // Three lines and 16 pixels more: a line spacing of 20 gives 76. A longer hint scrolls inside
    // the field.
    field->setFixedHeight(metrics.lineSpacing() * 3 + 16);
    // Filled before the signal is connected, so the text does not come straight back as an edit.
    // hintText_ is the lasting copy: the field goes with the next rebuild, while startRun() and
    // goToSignIn() read the member.
    field->setPlainText(hintText_);
    connect(field, &QPlainTextEdit::textChanged, this, [this, field] { hintText_ = field->toPlainText(); });
    column->addWidget(field);
    hint_ = field;
    if (spec != nullptr && spec->offersFocus) {
        // A single focus is handled through the controller, and refresh() keeps its control
        // current. Where several may be ticked, the choice is kept in focuses_ instead.
        if (spec->singleFocus) {
            auto* single = new AiWritingSingleFocusControl(*controller_, hintSection);
            column->addWidget(single);
            singleFocus_ = single;
        } else {
            column->addWidget(new AiWritingFocusControl(
                focuses_, [this](AiWritingFocus focus, bool on) { toggleFocus(focus, on); }, hintSection));
        }
    }
    addSection(hintSection, QStringLiteral("aiPanelHint"));
}

// Keeps each focus at most once, in the order they were ticked. Switching on one already listed,
// or off one that is not, changes nothing.
void AiPanelSheet::toggleFocus(AiWritingFocus focus, bool on) {
    const auto at = std::find(focuses_.begin(), focuses_.end(), focus);
    if (on && at == focuses_.end()) focuses_.push_back(focus);
    if (!on && at != focuses_.end()) focuses_.erase(at);
}

// Takes the content over: the scroll area becomes its parent, which is why the callers build it
// without one.
QWidget* AiPanelSheet::resultBox(QWidget* content) {
    const auto& scheme = cards::cardTheme().scheme();
    auto* box = new panels::PanelBox(12, scheme.surface, scheme.outlineVariant, list_);
    box->setMaximumHeight(aiPanelResultBoxMaxHeight(request_.action));
    auto* column = new QVBoxLayout(box);
    // The scroll bar stops short of the rounded corners, and the box's fill
    // shows through the list: neither paints over the border.
    column->setContentsMargins(1, kResultBoxCornerInset, 1, kResultBoxCornerInset);
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("aiPanelResultScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The box already leaves 8 pixels above and below, so 12 - 8 = 4 remain to bring the content
    // 12 from the edge. At the sides the box leaves only 1, and the full 12 is added.
    content->setContentsMargins(12, 12 - kResultBoxCornerInset, 12, 12 - kResultBoxCornerInset);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches the content's background filling on, so it has to be switched off after
    // that call, not before.
    content->setAutoFillBackground(false);
    column->addWidget(scroll);
    return box;
}

// A writing action shows its text as it streams in. Any other action shows a busy ring and the
// count received, with the raw response behind a toggle. The pointers stored here are the ones
// refresh() fills at each change.
QWidget* AiPanelSheet::generatingContent() {
    const QString& streamed = controller_->snapshot().streamingText;
    if (isWriting()) {
        auto* text = new AiStreamingText(withCandidateLabels(streamed), true, AiStreamingTextStyle::bodyMedium());
        text->setObjectName(QStringLiteral("aiPanelStreamingText"));
        streaming_ = text;
        return text;
    }
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("aiPanelAnalysisGenerating"));
    auto* column = new QVBoxLayout(view);
    auto* head = new QHBoxLayout;
    head->addWidget(new controls::AppBusyIndicator(16, view));
    head->addWidget(new QLabel(panelText("i18nAiPanelAnalyzing"), view), 1);
    column->addLayout(head);
    auto* received = new QLabel(view);
    received->setObjectName(QStringLiteral("aiPanelReceived"));
    column->addWidget(received);
    received_ = received;
    auto* toggle = new QToolButton(view);
    toggle->setText(panelText("i18nAiPanelRawResponse"));
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    column->addWidget(toggle);
    auto* raw = new QPlainTextEdit(view);
    raw->setReadOnly(true);
    raw->setVisible(false);
    column->addWidget(raw);
    raw_ = raw;
    connect(toggle, &QToolButton::toggled, raw, [this, raw](bool open) {
        raw->setVisible(open);
        // refresh() skips the view while it is hidden, so opening it has to fetch the text
        // streamed until now.
        if (open) raw->setPlainText(controller_->snapshot().streamingText);
    });
    // There is nothing to unfold until some text has come; the connection below brings the toggle
    // in when it does.
    toggle->setVisible(!streamed.isEmpty());
    // The toggle is the context object, so this connection ends when a rebuild deletes it, though
    // the controller lives on.
    connect(controller_.get(), &AiPanelSessionController::changed, toggle,
            [this, toggle] { toggle->setVisible(!controller_->snapshot().streamingText.isEmpty()); });
    // Gives the count label its first text, so received_ has to be set before this call.
    refresh();
    return view;
}

// Without a selected candidate a writing action gives an empty text instead of the completed one,
// so an undivided response is not shown as a result. An analysis has no need of candidates and
// falls back to the completed text.
QString AiPanelSheet::resultText() const {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    if (const std::optional<AiGeneratedCandidate> candidate = snapshot.selectedCandidate()) return candidate->text;
    return isWriting() ? QString() : snapshot.completedText;
}

// Builds the result box, then the quality banner and the retry presets where there are any. It
// runs again for each newly selected candidate, so the text, the count and the checked chip are
// all read from the snapshot.
void AiPanelSheet::buildResultSections() {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    const auto& scheme = cards::cardTheme().scheme();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setSpacing(8);
    QLabel* disclosure = wrappedLabel(panelText("aiGeneratedDisclosure"), content);
    disclosure->setObjectName(QStringLiteral("ai-generated-disclosure"));
    QFont small = disclosure->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    disclosure->setFont(small);
    setColour(disclosure, scheme.onSurfaceVariant);
    column->addWidget(disclosure);
    // A lone candidate leaves nothing to choose, so the chips start at two.
    if (snapshot.candidates.size() >= 2) {
        auto* chips = new controls::AppChipRow(6, content);
        chips->setObjectName(QStringLiteral("aiPanelCandidates"));
        auto* group = new QButtonGroup(chips);
        for (int i = 0; i < int(snapshot.candidates.size()); ++i) {
            // simplified() turns line breaks into spaces, which keeps the label on one line;
            // beyond 220 pixels it ends in an ellipsis.
            const QString label = QFontMetrics(font()).elidedText(snapshot.candidates[std::size_t(i)].label.simplified(),
                                                                   Qt::ElideRight, 220);
            auto* chip = new controls::AppChip(controls::AppChipKind::Choice, label, chips);
            chip->setCheckable(true);
            chip->setChecked(i == snapshot.selectedCandidateIndex);
            group->addButton(chip);
            chips->addChip(chip);
            // The choice comes back through the controller's changed signal to render(), which
            // rebuilds this section, the clicked chip included.
            connect(chip, &QAbstractButton::clicked, this, [this, i] { controller_->selectCandidate(i); });
        }
        column->addWidget(chips);
    }
    const QString text = resultText();
    if (isWriting()) {
        AiStreamingText* completed = AiStreamingText::completed(text, AiStreamingTextStyle::bodyMedium(), content);
        completed->setObjectName(QStringLiteral("aiPanelResultText"));
        column->addWidget(completed);
    } else {
        auto* analysis = new AiChapterAnalysisResultView(text, content);
        analysis->setObjectName(QStringLiteral("aiPanelResultText"));
        column->addWidget(analysis);
    }
    column->addWidget(wrappedLabel(panelText("aiPanelCompletedCount", {{QStringLiteral("count"), QString::number(text.size())}}),
                                   content));
    addSection(resultBox(content), QStringLiteral("aiPanelResultBox"));
    if (snapshot.qualityReview) addSection(qualityBanner(*snapshot.qualityReview, list_), QStringLiteral("aiPanelQualityBanner"));
    const AiWritingActionSpec* spec = controller_->writingSpec();
    // Presets need an action that offers them and a list that is not empty. A preset is sent with
    // its label as the instruction, while the custom entry asks for one first.
    if (spec != nullptr && spec->offersRetryPresets && !spec->retryPresets.isEmpty()) {
        addSection(new AiWritingRetryPresets(
                       spec->retryPresets,
                       [this](QString label) {
                           spawnLogged(rewriteWithPreset(std::move(label)), kTag + QStringLiteral("retry failed: "));
                       },
                       [this] { spawnLogged(showCustomRetryDialog(), kTag + QStringLiteral("custom retry failed: ")); },
                       list_),
                   QStringLiteral("aiPanelRetryPresets"));
    }
}

void AiPanelSheet::buildFooter(AiSessionPhase phase) {
    // Deleted later, because the click that changed the phase may come from one of these buttons.
    // The two pointers are cleared at once, so that refresh() and footerNames() do not reach the
    // old ones.
    for (QWidget* child : footer_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
    startButton_.clear();
    footerButtons_.clear();
    const auto& scheme = cards::cardTheme().scheme();
    const bool ready = phase == AiSessionPhase::ready;
    const bool generating = phase == AiSessionPhase::generating;
    const bool result = phase == AiSessionPhase::reviewing || phase == AiSessionPhase::applied;
    footer_->setVisible(ready || generating || result);
    if (!footer_->isVisible()) return;
    auto* holder = new QWidget(footer_);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(holder);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, withAlpha(scheme.outlineVariant, 0.72));
    divider->setPalette(palette);
    column->addWidget(divider);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    column->addLayout(row);
    if (ready) {
        auto* cancel = new QPushButton(panelText("aiPanelCancel"), holder);
        cancel->setObjectName(QStringLiteral("aiPanelFooterCancel"));
        cancel->setProperty("appButton", QStringLiteral("outlined"));
        connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
        auto* start = new QPushButton(
            sparkleIcon(scheme.onPrimary),
            panelText("aiPanelStartAction", {{QStringLiteral("type"), aiPanelActionName(request_.action)}}), holder);
        start->setObjectName(QStringLiteral("aiPanelStart"));
        // Sets the first state only; refresh() follows canStart() from then on.
        start->setEnabled(controller_->canStart());
        connect(start, &QPushButton::clicked, this,
                [this] { spawnLogged(startRun(), kTag + QStringLiteral("run failed: ")); });
        row->addWidget(cancel, 1);
        row->addWidget(start, 2);
        startButton_ = start;
    } else if (generating) {
        auto* cancel = new QPushButton(panelText("aiPanelCancel"), holder);
        cancel->setObjectName(QStringLiteral("aiPanelCancelGeneration"));
        cancel->setProperty("appButton", QStringLiteral("outlined"));
        // Stops the run and leaves the panel open, unlike the cancel button of the ready phase,
        // which closes it.
        connect(cancel, &QPushButton::clicked, this, [this] { cancelGeneration(); });
        row->addStretch(1);
        row->addWidget(cancel);
        row->addStretch(1);
    } else {
        const AiPanelResultLabels labels = aiPanelResultLabels(request_.action);
        AiResultActionsParams params;
        // A writing run that gave no candidate leaves onAccept unset, while rejecting and retrying
        // stay available.
        if (aiPanelOffersAccept(request_.action, controller_->snapshot().candidates.size())) {
            params.onAccept = [this] { spawnLogged(acceptResult(), kTag + QStringLiteral("accept failed: ")); };
        }
        params.onReject = [this] { reject(); };
        params.onRetry = [this] { spawnLogged(rewrite(), kTag + QStringLiteral("retry failed: ")); };
        params.rejectLabelKey = labels.rejectKey;
        params.retryLabelKey = labels.retryKey;
        params.acceptLabelKey = labels.acceptKey;
        auto* actions = new AiResultActions(params, holder);
        actions->setObjectName(QStringLiteral("aiPanelResultActions"));
        row->addWidget(actions);
    }
    footerColumn_->addWidget(holder);
    footerButtons_ = holder;
}

QString AiPanelSheet::contextSummary() const {
    const AiPanelSessionSnapshot& snapshot = controller_->snapshot();
    return aiContextSummary(snapshot.blocks, snapshot.contextManifest);
}

QCoro::Task<void> AiPanelSheet::startRun() {
    // Built from the members instead of the widgets, so it also works for nextHint, which has no
    // hint field.
    const QString instruction = aiPanelInstruction(hintText_, focuses_);
    QCoro::Task<void> running = controller_->start(instruction);
    co_await running;
}

QCoro::Task<void> AiPanelSheet::rewrite() {
    QCoro::Task<void> running = controller_->rewrite();
    co_await running;
}

QCoro::Task<void> AiPanelSheet::rewriteWithPreset(QString instruction) {
    QCoro::Task<void> running = controller_->rewrite(std::move(instruction));
    co_await running;
}

// Asks for an instruction in a second sheet and then retries with it. Cancel closes that sheet
// without a value and confirm closes it with the typed text. A missing value, a blank text or a
// panel closed in the meantime ends this without a run.
QCoro::Task<void> AiPanelSheet::showCustomRetryDialog() {
    const QPointer<AiPanelSheet> self(this);
    app::AppSheetConfig config;
    config.title = panelText("aiWritingRetryCustomTitle");
    config.maxWidth = 480;
    config.contentKey = QStringLiteral("aiPanelCustomRetry");
    app::AppPanelContent content = [](app::AppPanel& panel) -> QWidget* {
        auto* dialog = new QWidget;
        dialog->setObjectName(QStringLiteral("aiPanelCustomRetryDialog"));
        auto* column = new QVBoxLayout(dialog);
        auto* field = new QPlainTextEdit(dialog);
        field->setObjectName(QStringLiteral("aiPanelCustomRetryField"));
        field->setPlaceholderText(panelText("aiWritingRetryCustomHint"));
        field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 3 + 16);
        column->addWidget(field);
        auto* row = new QHBoxLayout;
        auto* cancel = new QPushButton(panelText("cancel"), dialog);
        cancel->setObjectName(QStringLiteral("aiPanelCustomRetryCancel"));
        cancel->setProperty("appButton", QStringLiteral("outlined"));
        auto* confirm = new QPushButton(panelText("aiExpandTryAgain"), dialog);
        confirm->setObjectName(QStringLiteral("aiPanelCustomRetryConfirm"));
        row->addStretch(1);
        row->addWidget(cancel);
        row->addWidget(confirm);
        column->addLayout(row);
        QObject::connect(cancel, &QPushButton::clicked, dialog, [&panel] { panel.close(); });
        QObject::connect(confirm, &QPushButton::clicked, dialog,
                         [&panel, field] { panel.close(field->toPlainText()); });
        // Queued because the dialog is still being built and is not on screen yet; the focus is
        // set when the event loop next runs.
        QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return dialog;
    };
    QCoro::Task<std::optional<QVariant>> asking =
        app::AppSheet::show(app::AppSurfaceContext::of(this), std::move(config), std::move(content));
    const std::optional<QVariant> typed = co_await asking;
    // self has to be tested first: after the wait the panel may have been deleted, and closed_ can
    // be read only while it exists.
    if (!self || self->closed_ || !typed || !typed->isValid()) co_return;
    const QString text = typed->toString();
    // Trimmed for this test only; the instruction is sent with the spacing the author typed.
    if (text.trimmed().isEmpty()) co_return;
    QCoro::Task<void> running = self->rewriteWithPreset(text);
    co_await running;
}

// Has two endings. Results that need a review go to the review step, and the panel then closes
// without a text. Otherwise the accepted text and its suggestion ids go to showAiPanel(). After
// each wait the panel may be deleted or closed, so both are tested before a member is used.
QCoro::Task<void> AiPanelSheet::acceptResult() {
    const QPointer<AiPanelSheet> self(this);
    QCoro::Task<AiPanelAcceptResult> accepting = controller_->accept();
    const AiPanelAcceptResult accepted = co_await accepting;
    if (!self || closed_) co_return;
    if (accepted.showReviewDialog && !accepted.suggestionIds.isEmpty()) {
        // The review is opened from this sheet, which therefore waits for it to end before
        // closing. Without a review service the panel closes straight away.
        if (services_.reviewSuggestions) {
            QCoro::Task<void> reviewing = services_.reviewSuggestions(this, request_.repository, accepted.suggestionIds,
                                                                      ancestors_->hook());
            co_await reviewing;
            if (!self || closed_) co_return;
        }
        // No ids are signalled on this path, so the launcher completes with nothing and the editor
        // has neither text to write nor suggestions to settle.
        closeWith(std::nullopt);
        co_return;
    }
    // An accept that did not reach the applied phase leaves the panel open, where the banner shows
    // the error if the snapshot holds one.
    if (controller_->snapshot().phase != AiSessionPhase::applied) co_return;
    // A blank writing result is not handed to the editor, and the panel stays open.
    if (isWriting() && accepted.text.value_or(QString()).trimmed().isEmpty()) co_return;
    // Signalled before the close, because showAiPanel() reads the ids as soon as the sheet has
    // closed and would find none otherwise.
    if (accepted.text) Q_EMIT resultAccepted(accepted.suggestionIds);
    closeWith(accepted.text);
}

void AiPanelSheet::reject() { closeWith(std::nullopt); }

void AiPanelSheet::goToSignIn() {
    if (closed_ || !services_.openSignIn) return;
    // Stored before the close; the constructor of the next panel for this chapter and action takes
    // it back.
    AiPanelKeptHints::keep(request_.chapterId, request_.action, hintText_);
    // Copied out first, since closing may delete this sheet, and its members could not be read
    // after that.
    const QPointer<QWidget> from = request_.anchor;
    const std::function<void(QWidget*)> open = services_.openSignIn;
    // The sheet is modal: it closes first so the sign-in page can be used.
    reject();
    // The editor may have gone as well, in which case there is nothing to open the page over.
    if (from) open(from.data());
}

void AiPanelSheet::cancelGeneration() { controller_->cancelGeneration(); }

// Lets the first close through and drops later ones, such as a reject while an accept is still
// waiting. closed_ is set before the panel is told, so code that runs during the close already
// finds it set.
void AiPanelSheet::closeWith(std::optional<QString> text) {
    if (closed_) return;
    closed_ = true;
    // An invalid QVariant means no text. An empty accepted text is still a valid one, and that is
    // how showAiPanel() tells the two apart.
    panel_.close(text ? QVariant(*text) : QVariant());
}

}  // namespace quillory::ai

#include "moc_ai_panel_sheet.cpp"
