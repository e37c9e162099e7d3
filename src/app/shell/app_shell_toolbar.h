#pragma once
// The phone shell's bottom toolbar: one equal-width item per visible tab,
// the mine tab with its badge.

#include "app/shell/app_shell_tabs.h"

#include <QIcon>
#include <QToolButton>
#include <QWidget>

#include <vector>

class QLabel;

namespace quillory::app {

struct AppShellToolbarTab {
    int branchIndex = 0;
    QIcon icon;
    QString label;
    bool usesBadge = false;
};

class AppShellToolbarItem : public QToolButton {
    Q_OBJECT

public:
    AppShellToolbarItem(const AppShellToolbarTab& tab, QWidget* parent);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // nothing: no badge; an empty text: a plain dot.
    void setBadge(const std::optional<QString>& badge);
    QLabel* badge() const { return badge_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();

    QIcon baseIcon_;
    bool selected_ = false;
    QLabel* badge_ = nullptr;
};

class AppShellToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    AppShellToolbar(std::vector<AppShellToolbarTab> tabs, QWidget* parent);

    void setSelectedPosition(int position);
    int selectedPosition() const { return selected_; }
    AppShellToolbarItem* item(int position) const { return items_.at(static_cast<std::size_t>(position)); }
    int count() const { return static_cast<int>(items_.size()); }

Q_SIGNALS:
    void tapped(int position);

private:
    std::vector<AppShellToolbarItem*> items_;
    int selected_ = -1;
};

}  // namespace quillory::app
