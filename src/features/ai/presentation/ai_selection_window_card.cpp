/*
 * Lays out a settings card with one stepper for the characters before the cursor, one for those
 * after it, and a line estimating their tokens. A press travels from a stepper's callback to
 * onChanged_ as a complete new window, while window_ and the texts stay as they were. They change
 * when showWindow is called, which stores the window and refreshes both steppers and the estimate
 * together. The constructor ends with the same call, so the first display and later ones share one
 * path.
 */
#include "features/ai/presentation/ai_selection_window_card.h"

#include "features/ai/presentation/ai_settings_cards.h"
#include "features/ai/presentation/ai_title_settings_cards.h"
#include "l10n/localized_text.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::ai {
namespace {

QString windowText(const char* key, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(key), args); }

// The action's own line; empty for actions the card has none for.
QString windowActionHintKey(const QString& actionId) {
    // Ids are compared exactly, case included. An unlisted id falls through to the empty key, and
    // the constructor then creates no hint label.
    if (actionId == u"nextHint") return QStringLiteral("aiPromptSelectionWindowNextHint");
    if (actionId == u"continueWriting") return QStringLiteral("aiPromptSelectionWindowContinueHint");
    if (actionId == u"expand" || actionId == u"condense" || actionId == u"polish") {
        return QStringLiteral("aiPromptSelectionWindowRewriteHint");
    }
    return {};
}

}  // namespace

// Before 1000 and after 500 give 1500 × 0.7 = 1050; a sum of 5 gives 3.5 and so 4. With both sides
// at kMaximumChars the result is 5600.
int AiSelectionWindowCard::estimatedTokens(int beforeChars, int afterChars) {
    return int(std::lround(double(beforeChars + afterChars) * 0.7));
}

AiSelectionWindowCard::AiSelectionWindowCard(QString actionId, const AiSelectionContextWindow& window,
                                             std::function<void(const AiSelectionContextWindow&)> onChanged,
                                             QWidget* parent)
    : QWidget(parent), window_(window), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("ai-selection-window-card"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(aiSettingsSmallText(windowText("aiPromptSelectionWindowHint"), body));
    // The action id is needed here alone and is not kept, so a card cannot be switched to another
    // action later.
    const QString hintKey = windowActionHintKey(actionId);
    if (!hintKey.isEmpty()) {
        actionHint_ = aiSettingsHintText(l10n::textOf(hintKey), body);
        actionHint_->setObjectName(QStringLiteral("ai-selection-window-action-hint"));
        column->addWidget(actionHint_);
    }
    // Each side changes alone; the other keeps what the card shows. A value off the
    // step grid is stepped from itself.
    before_ = new AiPreferenceStepperRow(windowText("aiPromptSelectionContextBefore"),
                                         {window_.beforeChars, 0, kMaximumChars, kStepChars, QString(),
                                          [this](int chars) {
                                              // window_.afterChars is read when the callback runs,
                                              // so it is the value last passed to showWindow. If
                                              // the card shows 600 and 400 and the stepper hands
                                              // over 800, the page receives {800, 400}.
                                              if (onChanged_) onChanged_({chars, window_.afterChars});
                                          }},
                                         body);
    before_->setObjectName(QStringLiteral("ai-selection-window-before"));
    column->addWidget(before_);
    after_ = new AiPreferenceStepperRow(windowText("aiPromptSelectionContextAfter"),
                                        {window_.afterChars, 0, kMaximumChars, kStepChars, QString(),
                                         [this](int chars) {
                                             if (onChanged_) onChanged_({window_.beforeChars, chars});
                                         }},
                                        body);
    after_->setObjectName(QStringLiteral("ai-selection-window-after"));
    column->addWidget(after_);
    // Created without text, because showWindow is the one place that writes the estimate.
    estimate_ = aiSettingsHintText(QString(), body);
    estimate_->setObjectName(QStringLiteral("ai-selection-window-estimate"));
    column->addWidget(estimate_);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(new AiSettingsCard(windowText("aiPromptSelectionContextTitle"), body, this));
    // Has to come after both rows and the estimate label exist, since showWindow dereferences all
    // three.
    showWindow(window_);
}

void AiSelectionWindowCard::showWindow(const AiSelectionContextWindow& window) {
    // Stored first, so the steppers, the estimate and the callbacks all work from the same window.
    window_ = window;
    before_->stepper()->setValue(window_.beforeChars);
    after_->stepper()->setValue(window_.afterChars);
    estimate_->setText(windowText("aiPromptSelectionContextEstimate",
                                  {{QStringLiteral("before"), QString::number(window_.beforeChars)},
                                   {QStringLiteral("after"), QString::number(window_.afterChars)},
                                   {QStringLiteral("tokens"), QString::number(estimatedTokens(window_.beforeChars,
                                                                                              window_.afterChars))}}));
}

}  // namespace quillory::ai

#include "moc_ai_selection_window_card.cpp"
