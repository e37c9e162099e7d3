#pragma once
// The app bar of the message screens: back (when there is a page to go back
// to), the title, then actions.

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quillory::app {
class AppNavigator;
}

namespace quillory::message {

class MessageAppBar final : public QWidget {
    Q_OBJECT

public:
    MessageAppBar(const QString& title, std::function<app::AppNavigator*()> navigator, QWidget* parent = nullptr);
    QToolButton* addAction(const QString& objectName, int iconRole, const QString& tooltip, std::function<void()> run);
    void setTitle(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<app::AppNavigator*()> navigator_;
    QWidget* back_;
    QLabel* title_;
    QHBoxLayout* actions_;
};

}  // namespace quillory::message
