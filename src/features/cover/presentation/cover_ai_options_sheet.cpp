/*
 * Runs the making, recovering, applying and exporting of AI cover pictures from one state struct,
 * which refresh() copies into the widgets and candidate cards. generate() fills the candidates; if
 * the request runs out of time, recovery polling asks for its images while the inputs stay locked.
 * Operations that timed out in a partial result are polled without a lock, and their pictures join
 * the ones shown. Changing an option drops candidates and pending operations alike. The coroutines
 * test a QPointer to the sheet after waiting, because the sheet can be deleted while an operation
 * runs.
 */
#include "features/cover/presentation/cover_ai_options_sheet.h"

#include "core/uncaught_failure.h"
#include "features/ai/domain/ai_error_codes.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/cover/presentation/cover_ai_candidate_card.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/shared_panel_colors.h"
#include "shared/controls/switch.h"
#include "shared/panels/panel_segmented_control.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::cover {

namespace {

const QString kAiSheetFailureTag = QStringLiteral("cover-ai-options-sheet");
constexpr int kAiSheetMaxCount = 3;

QLabel* aiSheetLine(const QString& text, QWidget* parent, bool wrap = true) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    return label;
}

// The label has no parent until the returned row is added to the sheet's layout, so a caller must
// attach the row. The stretch of 1 keeps the switch at the far end.
QHBoxLayout* aiSheetSwitchRow(const QString& text, controls::Switch* toggle) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(text), 1);
    row->addWidget(toggle);
    return row;
}

}  // namespace

// Builds the fixed widgets once and leaves texts and visibility that depend on state to the
// closing refresh(). That method uses the widget pointers without null tests, so no callback may
// lead to it before the last widget exists.
CoverAiOptionsSheet::CoverAiOptionsSheet(CoverAiSheetOperations operations, CoverAiSheetServices services,
                                         QWidget* parent)
    : QWidget(parent), operations_(std::move(operations)), services_(std::move(services)) {
    setObjectName(QStringLiteral("cover-ai-options-sheet"));
    if (!services_.timers) services_.timers = qtIntervalTimerFactory();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 20);
    column->setSpacing(12);

    QLabel* title = aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverGenerateTitle")), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    title->setFont(titleFont);
    column->addWidget(title);
    QLabel* description = aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverGenerateDescription")), this);
    QPalette muted = description->palette();
    muted.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    description->setPalette(muted);
    column->addWidget(description);

    column->addWidget(aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverGenerateCount")), this));
    QStringList units;
    for (int count = 1; count <= kAiSheetMaxCount; ++count) {
        units << l10n::textOf(QStringLiteral("i18nCoverCountUnit"), {{QStringLiteral("count"), QString::number(count)}});
    }
    // Segment index and count differ by one: the third segment reports index 2, which becomes
    // setCount(3), and refresh() turns a count of 3 back into index 2.
    countSelector_ = new panels::PanelSegmentedControl(controls::SharedPanelColors::fromTheme(cards::cardTheme()),
                                                       units, 0, [this](int index) { setCount(index + 1); }, this);
    countSelector_->setObjectName(QStringLiteral("cover-ai-count"));
    column->addWidget(countSelector_, 0, Qt::AlignLeft);
    QLabel* hint = aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverBillingHint")), this);
    hint->setObjectName(QStringLiteral("cover-ai-count-hint"));
    hint->setPalette(muted);
    column->addWidget(hint);

    authorSwitch_ = new controls::Switch(this);
    authorSwitch_->setObjectName(QStringLiteral("cover-ai-author"));
    connect(authorSwitch_, &controls::Switch::toggled, this, [this](bool on) { setDrawAuthor(on); });
    column->addLayout(aiSheetSwitchRow(l10n::textOf(QStringLiteral("i18nCoverDrawAuthor")), authorSwitch_));
    noPeopleSwitch_ = new controls::Switch(this);
    noPeopleSwitch_->setObjectName(QStringLiteral("cover-ai-no-people"));
    connect(noPeopleSwitch_, &controls::Switch::toggled, this, [this](bool on) { setExcludePeople(on); });
    column->addLayout(aiSheetSwitchRow(l10n::textOf(QStringLiteral("i18nCoverExcludePeople")), noPeopleSwitch_));

    column->addWidget(aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverNotes")), this));
    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("cover-ai-notes"));
    notes_->setTabChangesFocus(true);
    const int lineHeight = notes_->fontMetrics().lineSpacing();
    notes_->setFixedHeight(lineHeight * 2 + 16);
    // Fires on each edit, so a single typed character already discards the pictures shown. The
    // text is kept as typed; generate() trims it when it passes it on.
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        state_.notes = notes_->toPlainText();
        invalidateCandidates();
    });
    column->addWidget(notes_);

    auto* generateRow = new QHBoxLayout;
    generateRing_ = new controls::AppBusyIndicator(16, this);
    generateButton_ = new QPushButton(this);
    generateButton_->setObjectName(QStringLiteral("cover-ai-generate"));
    generateButton_->setDefault(true);
    connect(generateButton_, &QPushButton::clicked, this, [this] { spawnReported(generate(), kAiSheetFailureTag); });
    generateRow->addWidget(generateRing_);
    generateRow->addWidget(generateButton_, 1);
    column->addLayout(generateRow);
    waitingHint_ = aiSheetLine(QString(), this);
    waitingHint_->setObjectName(QStringLiteral("cover-ai-waiting-hint"));
    waitingHint_->setPalette(muted);
    column->addWidget(waitingHint_);
    messageLine_ = aiSheetLine(QString(), this);
    messageLine_->setObjectName(QStringLiteral("cover-ai-message"));
    column->addWidget(messageLine_);

    // Groups heading, apply error, disclosure and cards, so refresh() hides them with one call. An
    // apply error is therefore visible only while there are candidates.
    candidatesArea_ = new QWidget(this);
    auto* candidates = new QVBoxLayout(candidatesArea_);
    candidates->setContentsMargins(0, 0, 0, 0);
    candidates->setSpacing(10);
    auto* heading = new QHBoxLayout;
    QLabel* chooseOne = aiSheetLine(l10n::textOf(QStringLiteral("i18nCoverChooseOne")), candidatesArea_);
    chooseOne->setFont(titleFont);
    heading->addWidget(chooseOne, 1);
    regenerateButton_ = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::refresh),
                                        l10n::textOf(QStringLiteral("i18nCoverRegenerate")), candidatesArea_);
    regenerateButton_->setObjectName(QStringLiteral("cover-ai-regenerate"));
    connect(regenerateButton_, &QPushButton::clicked, this, [this] { spawnReported(generate(), kAiSheetFailureTag); });
    heading->addWidget(regenerateButton_);
    candidates->addLayout(heading);
    applyErrorLine_ = aiSheetLine(QString(), candidatesArea_);
    applyErrorLine_->setObjectName(QStringLiteral("cover-ai-apply-error"));
    QPalette errorPalette = applyErrorLine_->palette();
    errorPalette.setColor(QPalette::WindowText, scheme.error);
    applyErrorLine_->setPalette(errorPalette);
    candidates->addWidget(applyErrorLine_);
    QLabel* disclosure = aiSheetLine(l10n::textOf(QStringLiteral("aiGeneratedDisclosure")), candidatesArea_);
    disclosure->setObjectName(QStringLiteral("cover-ai-generated-disclosure"));
    QFont small = disclosure->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    disclosure->setFont(small);
    disclosure->setPalette(muted);
    candidates->addWidget(disclosure);
    cardsColumn_ = new QVBoxLayout;
    cardsColumn_->setSpacing(10);
    candidates->addLayout(cardsColumn_);
    column->addWidget(candidatesArea_);
    column->addStretch(1);
    refresh();
}

// The timer callbacks capture this, so the timers are released before any member is destroyed.
// Coroutines still waiting are not cancelled here; they find their QPointer null when they resume
// and leave.
CoverAiOptionsSheet::~CoverAiOptionsSheet() {
    stopElapsedTicker();
    stopRecoverPolling();
    pendingTimer_.reset();
}

// An export and the polling of pending operations do not count, so the sheet may be closed during
// either.
bool CoverAiOptionsSheet::isBusy() const {
    return state_.generating || state_.recoveringOperation.has_value() || state_.applyingCandidate.has_value();
}

bool CoverAiOptionsSheet::requestLeave() {
    if (!isBusy()) return true;
    if (services_.showMessage) services_.showMessage(l10n::textOf(QStringLiteral("coverAiWaitingBlocked")));
    return false;
}

// Ignored while a generation or recovery runs, since both belong to the count they started with.
// Out-of-range values are clamped: 0 becomes 1 and 7 becomes 3.
void CoverAiOptionsSheet::setCount(int count) {
    if (state_.generating || state_.recoveringOperation) return;
    state_.count = std::clamp(count, 1, kAiSheetMaxCount);
    invalidateCandidates();
}

void CoverAiOptionsSheet::setDrawAuthor(bool on) {
    if (state_.drawAuthor == on) return;
    state_.drawAuthor = on;
    invalidateCandidates();
}

void CoverAiOptionsSheet::setExcludePeople(bool on) {
    if (state_.excludePeople == on) return;
    state_.excludePeople = on;
    invalidateCandidates();
}

// Candidates belong to the options they were made with, so a change drops them. Clearing
// pendingOperations also voids answers under way: tryPending() looks its id up after waiting and
// gives up when it is gone. State comes first, then rebuildCards(), which reads it, then
// refresh(), which passes it to the cards.
void CoverAiOptionsSheet::invalidateCandidates() {
    state_.candidates.clear();
    state_.message.reset();
    state_.applyError.reset();
    state_.pendingOperations.clear();
    pendingTimer_.reset();
    rebuildCards();
    refresh();
}

// Rethrows the stored exception only to choose a text by its type; whatever is not one of the
// three AI types is shown as a network failure. The pointer must not be null, as rethrowing a null
// one is undefined.
QString CoverAiOptionsSheet::errorMessage(const std::exception_ptr& failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const ai::AiInsufficientPointsException&) {
        return ai::aiDisplayErrorMessage(QStringLiteral("insufficient_credits"));
    } catch (const ai::AiAuthRequiredException&) {
        return ai::aiDisplayErrorMessage(QStringLiteral("unauthorized"));
    } catch (const ai::AiGatewayException& refused) {
        return ai::aiDisplayErrorMessage(refused.code(), l10n::textOf(QStringLiteral("i18nCoverGenerateFailed")));
    } catch (...) {
        return l10n::textOf(QStringLiteral("i18nCoverNetworkFailed"));
    }
}

// A call during a generation or recovery does nothing. Success and failure both reach the shared
// end, which stops the ticker and clears generating. After a timeout the inputs stay locked even
// so, because recoveringOperation is set by then.
QCoro::Task<void> CoverAiOptionsSheet::generate() {
    if (state_.generating || state_.recoveringOperation) co_return;
    QPointer<CoverAiOptionsSheet> self(this);
    state_.generating = true;
    state_.message.reset();
    state_.candidates.clear();
    state_.recoveringOperation.reset();
    state_.pendingOperations.clear();
    pendingTimer_.reset();
    rebuildCards();
    // This also does the first refresh(), which locks the inputs and hides the candidates area
    // before the request is sent.
    startElapsedTicker();
    const int count = state_.count;
    std::optional<ai::CoverImageGeneration> made;
    std::exception_ptr failure;
    try {
        QCoro::Task<ai::CoverImageGeneration> generating =
            operations_.onGenerate(count, state_.drawAuthor, state_.excludePeople, state_.notes.trimmed());
        made = co_await generating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self.isNull()) co_return;
    if (made) {
        state_.candidates = made->candidates;
        // With 3 requested and 2 delivered, the message names both numbers and the 2 pictures are
        // shown at once. If the missing one only ran out of time, its id is in
        // timedOutOperationIds and polling may still bring it.
        if (int(made->candidates.size()) < count) {
            state_.message = l10n::textOf(QStringLiteral("i18nCoverPartialResult"),
                                          {{QStringLiteral("requested"), QString::number(count)},
                                           {QStringLiteral("actual"), QString::number(made->candidates.size())}});
        }
        state_.pendingOperations = made->timedOutOperationIds;
        if (!state_.pendingOperations.isEmpty()) startPendingPolling();
    } else {
        try {
            // A timeout is kept apart from other failures: the operation may still deliver, so its
            // id is stored for onRecoveryTick() and polling starts. The rest end as a plain
            // message with the inputs unlocked.
            std::rethrow_exception(failure);
        } catch (const ai::AiImageTimeoutException& timedOut) {
            state_.recoveringOperation = timedOut.operationId();
            state_.message = l10n::textOf(QStringLiteral("coverAiRecovering"));
            startRecoverPolling();
        } catch (...) {
            state_.message = errorMessage(failure);
        }
    }
    stopElapsedTicker();
    state_.generating = false;
    rebuildCards();
    refresh();
}

void CoverAiOptionsSheet::startElapsedTicker() {
    state_.elapsedSeconds = 0;
    elapsedTicker_ = services_.timers(std::chrono::seconds(1), [this] {
        ++state_.elapsedSeconds;
        refresh();
    });
    refresh();
}

void CoverAiOptionsSheet::stopElapsedTicker() { elapsedTicker_.reset(); }

// The first question goes out one interval later, about 8 seconds after the timeout, not at once.
void CoverAiOptionsSheet::startRecoverPolling() {
    recoveryTimer_.reset();
    state_.recoveryTicks = 0;
    recoveryTimer_ = services_.timers(kRecoveryInterval, [this] { onRecoveryTick(); });
}

void CoverAiOptionsSheet::stopRecoverPolling() { recoveryTimer_.reset(); }

// Counts first, then compares: firings 1 to 15 ask, at about 8 to 120 seconds, and the 16th, at
// about 128 seconds, gives up. Resetting recoveringOperation there is what unlocks the inputs, so
// it must precede refresh().
void CoverAiOptionsSheet::onRecoveryTick() {
    ++state_.recoveryTicks;
    if (state_.recoveryTicks > kRecoveryAttempts) {
        stopRecoverPolling();
        state_.message = l10n::textOf(QStringLiteral("coverAiRecoverExpired"));
        state_.recoveringOperation.reset();
        refresh();
        return;
    }
    if (state_.recoveringOperation) spawnReported(tryRecover(*state_.recoveringOperation), kAiSheetFailureTag);
}

// The id is taken by value because the optional it comes from can be reset while the call waits. A
// failure and an empty answer both leave state and timer untouched, so the next tick asks again.
QCoro::Task<void> CoverAiOptionsSheet::tryRecover(QString operationId) {
    QPointer<CoverAiOptionsSheet> self(this);
    std::vector<ai::CoverImageCandidate> found;
    try {
        QCoro::Task<std::vector<ai::CoverImageCandidate>> asking = operations_.onRecover(operationId);
        found = co_await asking;
    } catch (...) {
        co_return;  // the next firing tries again
    }
    if (self.isNull() || found.empty()) co_return;
    stopRecoverPolling();
    state_.candidates = std::move(found);
    state_.recoveringOperation.reset();
    state_.message.reset();
    state_.applyError.reset();
    rebuildCards();
    refresh();
}

void CoverAiOptionsSheet::startPendingPolling() {
    state_.pendingTicks = 0;
    pendingTimer_ = services_.timers(kRecoveryInterval, [this] { onPendingTick(); });
}

// Stops after 15 rounds or when no id is left. Giving up is silent: the partial-result message
// stays, and with the list cleared, answers that come later are ignored.
void CoverAiOptionsSheet::onPendingTick() {
    ++state_.pendingTicks;
    if (state_.pendingTicks > kRecoveryAttempts || state_.pendingOperations.isEmpty()) {
        pendingTimer_.reset();
        state_.pendingOperations.clear();
        return;
    }
    for (const QString& operationId : state_.pendingOperations) spawnReported(tryPending(operationId), kAiSheetFailureTag);
}

QCoro::Task<void> CoverAiOptionsSheet::tryPending(QString operationId) {
    QPointer<CoverAiOptionsSheet> self(this);
    std::vector<ai::CoverImageCandidate> found;
    try {
        QCoro::Task<std::vector<ai::CoverImageCandidate>> asking = operations_.onRecover(operationId);
        found = co_await asking;
    } catch (...) {
        co_return;
    }
    // A new generation or a changed option dropped this operation meanwhile.
    if (self.isNull() || found.empty() || !state_.pendingOperations.contains(operationId)) co_return;
    // The id goes first, so a second answer for the same operation, from an earlier and slower
    // tick, fails the lookup above and adds nothing. The timer ends with the last id.
    state_.pendingOperations.removeAll(operationId);
    if (state_.pendingOperations.isEmpty()) pendingTimer_.reset();
    for (ai::CoverImageCandidate& candidate : found) {
        const bool known = std::any_of(state_.candidates.begin(), state_.candidates.end(),
                                       [&](const ai::CoverImageCandidate& shown) {
                                           return shown.candidateId == candidate.candidateId;
                                       });
        if (!known) state_.candidates.push_back(std::move(candidate));
    }
    // With a count of 3 and 2 pictures shown, one more makes 3 and the partial-result message
    // goes. The count is still the requested one, since changing it would have cleared the pending
    // ids.
    if (state_.message && int(state_.candidates.size()) >= state_.count) state_.message.reset();
    rebuildCards();
    refresh();
}

// One apply runs at a time; a second call is dropped, not queued. On failure the candidates stay,
// so the user can try again.
QCoro::Task<void> CoverAiOptionsSheet::apply(ai::CoverImageCandidate candidate) {
    if (state_.applyingCandidate) co_return;
    QPointer<CoverAiOptionsSheet> self(this);
    state_.applyingCandidate = candidate.candidateId;
    state_.applyError.reset();
    refresh();
    bool succeeded = false;
    try {
        QCoro::Task<void> applying = operations_.onApply(candidate);
        co_await applying;
        succeeded = true;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverAiOptionsSheet: apply failed:" << failure.what();
    }
    if (self.isNull()) co_return;
    // Cleared before applied() goes out, because a host that closes through requestLeave() would
    // be refused while isBusy() still reports the apply.
    state_.applyingCandidate.reset();
    if (succeeded) {
        refresh();
        // Nothing may use the sheet after the signal, as a connected host can delete it in its
        // slot.
        Q_EMIT applied();
        co_return;
    }
    state_.applyError = l10n::textOf(QStringLiteral("i18nCoverApplyFailed"));
    refresh();
}

// Has its own guard, so an export can run beside an apply but not beside another export. The
// previous result is dropped at the start, and the new one is stored with the candidate's id, so
// it can be matched to its card.
QCoro::Task<void> CoverAiOptionsSheet::saveOriginal(ai::CoverImageCandidate candidate) {
    if (state_.exportingCandidate) co_return;
    QPointer<CoverAiOptionsSheet> self(this);
    state_.exportingCandidate = candidate.candidateId;
    state_.lastExport.reset();
    refresh();
    bool succeeded = false;
    try {
        QCoro::Task<void> exporting = operations_.onSaveOriginal(candidate);
        co_await exporting;
        succeeded = true;
    } catch (const std::exception& failure) {
        qDebug().noquote() << "CoverAiOptionsSheet: export failed:" << failure.what();
    }
    if (self.isNull()) co_return;
    state_.exportingCandidate.reset();
    state_.lastExport = CoverAiSheetExport{candidate.candidateId, succeeded};
    refresh();
}

// Deletes the cards at once and makes new ones. A QPointer whose card is already gone yields null,
// which delete accepts. New cards get the sheet's state only when refresh() calls showState(), so
// a refresh() has to follow.
void CoverAiOptionsSheet::rebuildCards() {
    for (const QPointer<CoverAiCandidateCard>& card : cards_) delete card.data();
    cards_.clear();
    for (std::size_t i = 0; i < state_.candidates.size(); ++i) {
        // The callbacks keep this copy instead of a reference into state_.candidates, whose
        // elements go away with the next clear or move when the list grows.
        const ai::CoverImageCandidate candidate = state_.candidates[i];
        QPointer<CoverAiOptionsSheet> self(this);
        auto* card = new CoverAiCandidateCard(
            candidate, int(i), services_.imageLoader,
            [self, candidate] {
                if (self) spawnReported(self->apply(candidate), kAiSheetFailureTag);
            },
            [self, candidate] {
                if (self) spawnReported(self->saveOriginal(candidate), kAiSheetFailureTag);
            },
            candidatesArea_);
        cardsColumn_->addWidget(card);
        cards_.emplace_back(card);
    }
}

// Writes the view from state_ and leaves the state alone, so it can follow any change and run on
// each tick of the elapsed ticker. The inputs are locked during a recovery too, which keeps the
// options on screen those of the request still awaited.
void CoverAiOptionsSheet::refresh() {
    const bool locked = state_.generating || state_.recoveringOperation.has_value();
    countSelector_->setSelectedIndex(state_.count - 1);
    countSelector_->setEnabled(!locked);
    authorSwitch_->setEnabled(!locked);
    noPeopleSwitch_->setEnabled(!locked);
    notes_->setEnabled(!locked);
    if (state_.generating) {
        generateButton_->setText(l10n::textOf(QStringLiteral("i18nCoverGenerating")));
    } else if (state_.recoveringOperation) {
        generateButton_->setText(l10n::textOf(QStringLiteral("i18nCoverRecovering")));
    } else {
        generateButton_->setText(l10n::textOf(QStringLiteral("i18nCoverGenerateAction"),
                                              {{QStringLiteral("count"), QString::number(state_.count)}}));
    }
    generateButton_->setEnabled(!locked);
    // The default button is filled with the primary colour.
    generateButton_->setIcon(state_.generating ? QIcon()
                                               : appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome,
                                                                           cards::cardTheme().scheme().onPrimary, 18));
    generateRing_->setVisible(state_.generating);
    waitingHint_->setVisible(state_.generating);
    waitingHint_->setText(l10n::textOf(QStringLiteral("coverAiWaitingHint"),
                                       {{QStringLiteral("seconds"), QString::number(state_.elapsedSeconds)}}));
    messageLine_->setVisible(state_.message.has_value());
    messageLine_->setText(state_.message.value_or(QString()));
    candidatesArea_->setVisible(!state_.candidates.empty());
    regenerateButton_->setEnabled(!state_.applyingCandidate && !locked);
    applyErrorLine_->setVisible(state_.applyError.has_value());
    applyErrorLine_->setText(state_.applyError.value_or(QString()));
    for (const QPointer<CoverAiCandidateCard>& card : cards_) {
        if (card) card->showState(state_);
    }
}

}  // namespace quillory::cover

#include "moc_cover_ai_options_sheet.cpp"
