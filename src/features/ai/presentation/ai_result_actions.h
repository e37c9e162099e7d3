#pragma once
// The row under an AI result: reject and retry as compact outlined icon
// buttons with their labels as tooltips, and accept filling the rest.

#include <QWidget>

#include <functional>

class QPushButton;

namespace quillory::ai {

struct AiResultActionsParams {
    // Absent: the accept button is disabled.
    std::function<void()> onAccept;
    std::function<void()> onReject;
    std::function<void()> onRetry;
    // Localisation keys, translated by the row.
    QString rejectLabelKey;
    QString retryLabelKey;
    QString acceptLabelKey;
};

class AiResultActions final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumIconButtonWidth = 48;
    static constexpr int kMinimumIconButtonHeight = 40;

    explicit AiResultActions(const AiResultActionsParams& params, QWidget* parent = nullptr);

    QPushButton* rejectButton() const { return reject_; }
    QPushButton* retryButton() const { return retry_; }
    QPushButton* acceptButton() const { return accept_; }

private:
    QPushButton* reject_;
    QPushButton* retry_;
    QPushButton* accept_;
};

}  // namespace quillory::ai
