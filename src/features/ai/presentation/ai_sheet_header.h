#pragma once
// The header row of every AI sheet: an icon, the title, an optional badge
// pill and an optional close button.

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace quillory::controls {
class AppPillLabel;
}

namespace quillory::ai {

class AiSheetHeader final : public QWidget {
    Q_OBJECT

public:
    // A badge blank after trimming shows no pill; no close action, no close button.
    AiSheetHeader(const QIcon& icon, const QString& title, const std::optional<QString>& badge,
                  std::function<void()> onClose, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // Null when not shown.
    controls::AppPillLabel* badge() const { return badge_; }
    QToolButton* closeButton() const { return close_; }

private:
    QLabel* title_;
    controls::AppPillLabel* badge_ = nullptr;
    QToolButton* close_ = nullptr;
};

}  // namespace quillory::ai
