#pragma once
// The layer above a window's content that stacks its toasts at the top
// centre. It lets every mouse event through to the content below.

#include "shell/app_toast_service.h"

#include <QFrame>
#include <QWidget>

class QVBoxLayout;

namespace quillory::app {

class ToastCard final : public QFrame {
    Q_OBJECT
public:
    ToastCard(ToastKind kind, const QString& title, const std::optional<QString>& description, QWidget* parent);

    ToastKind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToastKind kind_;
};

class ToastOverlay final : public QWidget {
    Q_OBJECT
public:
    // The window's overlay, made on first use.
    static ToastOverlay* of(QWidget* window);

    ToastCard* add(ToastKind kind, const QString& title, const std::optional<QString>& description);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ToastOverlay(QWidget* window);
    void fitWindow();

    QVBoxLayout* stack_;
};

}  // namespace quillory::app
