#pragma once
// The five shell tabs by branch, and the three that the toolbar shows.

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace quillory::app {

struct AppShellTab {
    int branch = 0;
    QString rootLocation;
    QString icon;          // a shell navigation icon name, or a theme icon name
    QString selectedIcon;  // empty: the same as icon
    QString labelKey;
    bool usesBadge = false;
    bool enabled = false;
};

const std::array<AppShellTab, 5>& appShellTabs();
// The enabled tabs in branch order: community, creation, mine.
const std::vector<AppShellTab>& visibleShellTabs();
// The position of a branch among the visible tabs, -1 when hidden.
int visibleTabPosition(int branch);

// The mine tab's badge: the unread count ("99+" from 100), an empty text for
// a plain dot (an update the user has not dismissed), nothing for no badge.
std::optional<QString> mineTabBadgeText(int unreadCount, bool updateDot);

}  // namespace quillory::app
