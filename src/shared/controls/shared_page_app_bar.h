#pragma once
// The app bar of a feature page: back (while there is a page to go back to),
// the title, then actions. Object names start with the page's prefix:
// "<prefix>-app-bar", "<prefix>-app-bar-title" and "<prefix>-back".

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quillory::controls {

class SharedPageAppBar final : public QWidget {
    Q_OBJECT

public:
    // backAction gives the way back, or none when there is nowhere to go; it
    // is asked when the bar shows (the page is placed after it is built) and
    // again on each press.
    SharedPageAppBar(const QString& objectPrefix, const QString& title,
                     std::function<std::function<void()>()> backAction, QWidget* parent = nullptr);
    // A tool button with the icon and tooltip, appended at the end.
    QToolButton* addAction(const QString& objectName, int iconRole, const QString& tooltip, std::function<void()> run);
    void clearActions();
    void setTitle(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<std::function<void()>()> backAction_;
    QWidget* back_;
    QLabel* title_;
    QHBoxLayout* actions_;
};

}  // namespace quillory::controls
