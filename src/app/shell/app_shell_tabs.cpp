/*
 * Holds the fixed table of shell tabs and the rules for which are shown and what the badge says.
 * The visible list is filtered from the table by the enabled flag, and positions are indexes into
 * that list, not branch numbers.
 */
#include "app/shell/app_shell_tabs.h"

namespace quillory::app {

const std::array<AppShellTab, 5>& appShellTabs() {
    static const std::array<AppShellTab, 5> tabs{{
        {0, QStringLiteral("/reading-home"), QStringLiteral("auto_stories_outlined"), QStringLiteral("auto_stories"),
         QStringLiteral("readingTab"), false, false},
        {1, QStringLiteral("/community-home"), QStringLiteral("academy"), {}, QStringLiteral("communityTab"), false,
         true},
        {2, QStringLiteral("/home"), QStringLiteral("creation"), {}, QStringLiteral("creationTab"), false, true},
        {3, QStringLiteral("/calls"), QStringLiteral("campaign_outlined"), QStringLiteral("campaign"),
         QStringLiteral("callTab"), false, false},
        {4, QStringLiteral("/mine"), QStringLiteral("profile"), {}, QStringLiteral("mineTab"), true, true},
    }};
    return tabs;
}

// Built on first use and kept for the program's life, so returned references stay valid. Branches
// 1, 2 and 4 take positions 0, 1 and 2.
const std::vector<AppShellTab>& visibleShellTabs() {
    static const std::vector<AppShellTab> visible = [] {
        std::vector<AppShellTab> tabs;
        for (const AppShellTab& tab : appShellTabs()) {
            if (tab.enabled) {
                tabs.push_back(tab);
            }
        }
        return tabs;
    }();
    return visible;
}

// Branch 4 gives 2; branch 3 is not enabled and gives -1.
int visibleTabPosition(int branch) {
    const std::vector<AppShellTab>& tabs = visibleShellTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i].branch == branch) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A count outranks the dot: 5 unread with an update waiting gives "5". Zero or less leaves the
// choice to updateDot.
std::optional<QString> mineTabBadgeText(int unreadCount, bool updateDot) {
    if (unreadCount >= 100) {
        return QStringLiteral("99+");
    }
    if (unreadCount >= 1) {
        return QString::number(unreadCount);
    }
    if (updateDot) {
        return QString();
    }
    return std::nullopt;
}

}  // namespace quillory::app
