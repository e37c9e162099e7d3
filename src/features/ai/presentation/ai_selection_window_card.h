#pragma once
// How much text around the cursor or selection an editor action sends, with
// the tokens it costs. The card edits nothing itself: each stepper press
// hands the page a new window and the page shows the card what it holds.

#include "features/ai/domain/ai_selection_context_window.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace quillory::ai {

class AiPreferenceStepperRow;

class AiSelectionWindowCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumChars = 4000;
    static constexpr int kStepChars = 200;

    AiSelectionWindowCard(QString actionId, const AiSelectionContextWindow& window,
                          std::function<void(const AiSelectionContextWindow&)> onChanged, QWidget* parent = nullptr);

    // (before + after) × 0.7 to the nearest whole number, halves away from zero.
    static int estimatedTokens(int beforeChars, int afterChars);

    void showWindow(const AiSelectionContextWindow& window);

    AiPreferenceStepperRow* beforeRow() const { return before_; }
    AiPreferenceStepperRow* afterRow() const { return after_; }
    // Null for an action without a hint of its own.
    QLabel* actionHint() const { return actionHint_; }
    QLabel* estimate() const { return estimate_; }

private:
    AiSelectionContextWindow window_;
    std::function<void(const AiSelectionContextWindow&)> onChanged_;
    AiPreferenceStepperRow* before_ = nullptr;
    AiPreferenceStepperRow* after_ = nullptr;
    QLabel* actionHint_ = nullptr;
    QLabel* estimate_ = nullptr;
};

}  // namespace quillory::ai
