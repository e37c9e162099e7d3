#pragma once
// The reward section's badge of the points to earn and its line that tells
// the state of the user's latest claim.

#include "shared/panels/panel_box.h"

#include <QWidget>

class QLabel;

namespace quillory::settings {

enum class FeedbackRewardClaimState { none, pending, approved, rejected };

// The state a claim ticket's status gives: "open" → pending, "resolved" →
// approved, "closed" → rejected, anything else none.
FeedbackRewardClaimState feedbackRewardClaimStateOf(const QString& status);

// A gift glyph and the points on a lightly tinted box.
class RewardBadge final : public panels::PanelBox {
    Q_OBJECT

public:
    explicit RewardBadge(const QString& points, QWidget* parent = nullptr);
};

class ClaimStateLine final : public QWidget {
    Q_OBJECT

public:
    explicit ClaimStateLine(QWidget* parent = nullptr);

    void present(bool loading, FeedbackRewardClaimState state, const QString& points);
    QString text() const;

private:
    QWidget* icon_ = nullptr;
    QLabel* label_ = nullptr;
};

}  // namespace quillory::settings
