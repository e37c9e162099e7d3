#pragma once
// The layer above a window's content that stacks its toasts at the top
// centre. It lets every mouse event through to the content below, except on
// its cards while one of them has an action to press.

#include "shell/app_toast_service.h"

#include <QFrame>
#include <QWidget>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quillory::app {

class ToastCard final : public QFrame {
    Q_OBJECT
public:
    ToastCard(ToastKind kind, const QString& title, const std::optional<QString>& description, QWidget* parent);
    // An information card with an action button and a close button.
    ToastCard(const QString& title, const QString& actionLabel, std::function<void()> action, QWidget* parent);

    ToastKind kind() const { return kind_; }
    bool hasAction() const { return actionButton_ != nullptr; }
    QPushButton* actionButton() const { return actionButton_; }
    QToolButton* closeButton() const { return closeButton_; }
    // Hides the card at once and deletes it later; later calls do nothing.
    void dismiss();
    bool isDismissed() const { return dismissed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTexts(const QString& title, const std::optional<QString>& description);
    // The stack lays cards out at their size hint, which is too short for a
    // title that wraps to more lines than the hint assumed.
    void fitHeight();

    ToastKind kind_;
    bool dismissed_ = false;
    QPushButton* actionButton_ = nullptr;
    QToolButton* closeButton_ = nullptr;
};

class ToastOverlay final : public QWidget {
    Q_OBJECT
public:
    // The window's overlay, made on first use.
    static ToastOverlay* of(QWidget* window);

    ToastCard* add(ToastKind kind, const QString& title, const std::optional<QString>& description);
    ToastCard* addWithAction(const QString& title, const QString& actionLabel, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastOverlay(QWidget* window);
    ToastCard* place(ToastCard* card);
    void fitWindow();
    // Takes mouse events over the cards while a shown card has an action;
    // otherwise none.
    void updateMouseRegion();

    QVBoxLayout* stack_;
};

}  // namespace quillory::app
