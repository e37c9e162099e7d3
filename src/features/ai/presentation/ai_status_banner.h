#pragma once
// A coloured notice inside an AI sheet: the tone's icon, the message and an
// optional compact button.

#include "features/ai/domain/ai_status_tone.h"

#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace quillory::ai {

struct AiStatusToneColours {
    QColor background;
    QColor foreground;
};

// The scheme's roles of a tone: error and on-error (the scheme has no error
// container), tertiary container and its on-colour.
AiStatusToneColours aiStatusToneColours(AiStatusTone tone);

class AiStatusBanner final : public QWidget {
    Q_OBJECT

public:
    // A label blank after trimming shows no button; a label without an action
    // shows a disabled one.
    AiStatusBanner(const QString& message, AiStatusTone tone, const QMargins& margin,
                   const std::optional<QString>& actionLabel = std::nullopt, std::function<void()> action = {},
                   QWidget* parent = nullptr);

    AiStatusTone tone() const { return tone_; }
    QLabel* messageLabel() const { return message_; }
    // Null when not shown.
    QToolButton* actionButton() const { return button_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AiStatusTone tone_;
    QMargins margin_;
    QLabel* message_;
    QToolButton* button_ = nullptr;
};

}  // namespace quillory::ai
