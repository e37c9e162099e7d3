#pragma once
// The centred card of an AI sheet's loading, empty and error states: a
// spinner or an icon, a title, a message and an optional retry button.

#include "shared/panels/panel_box.h"

#include <QIcon>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::controls {
class AppBusyIndicator;
}

namespace quillory::ai {

struct AiStateCardParams {
    QIcon icon;
    QString title;
    QString message;
    std::optional<QString> actionLabel;
    std::function<void()> action;
    bool loading = false;
};

class AiStateCard final : public panels::PanelBox {
    Q_OBJECT

public:
    // The button shows only with an action and a label not blank after trimming.
    explicit AiStateCard(const AiStateCardParams& params, QWidget* parent = nullptr);
    // The loading form: a spinner above the texts, the outlined sparkle icon kept for it.
    static AiStateCard* loading(const QString& title, const QString& message, QWidget* parent = nullptr);

    bool isLoading() const { return spinner_ != nullptr; }
    // Null when not shown.
    QLabel* iconLabel() const { return icon_; }
    controls::AppBusyIndicator* spinner() const { return spinner_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    QPushButton* actionButton() const { return button_; }

private:
    QLabel* icon_ = nullptr;
    controls::AppBusyIndicator* spinner_ = nullptr;
    QLabel* title_;
    QLabel* message_;
    QPushButton* button_ = nullptr;
};

}  // namespace quillory::ai
