#include "features/desktop/application/desktop_tray_menu.h"

#include "features/story/domain/nouvra_work.h"

#include <algorithm>

namespace quillory::desktop {

namespace {

constexpr std::size_t kTrayRecentWorks = 5;

QString trayText(bool english, const char* inEnglish, const char* inChinese) {
    return QString::fromUtf8(english ? inEnglish : inChinese);
}

}  // namespace

std::vector<library::NouvraWork> desktopTrayRecentWorks(const std::vector<library::NouvraWork>& works) {
    std::vector<library::NouvraWork> kept;
    for (const library::NouvraWork& work : works) {
        if (!work.isArchived && !work.isModelEssay && !work.title.trimmed().isEmpty()) kept.push_back(work);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const library::NouvraWork& a, const library::NouvraWork& b) {
        return a.updatedAt > b.updatedAt;
    });
    if (kept.size() > kTrayRecentWorks) kept.resize(kTrayRecentWorks);
    return kept;
}

std::vector<platform::TrayMenuItem> desktopTrayMenu(const std::vector<library::NouvraWork>& works, bool closeToTray,
                                                    bool english) {
    using platform::TrayMenuItem;
    std::vector<TrayMenuItem> menu{
        {.key = QStringLiteral("open_bookshelf"), .label = trayText(english, "Open creation", "打开创作")},
        {.key = QStringLiteral("new_work"), .label = trayText(english, "New work", "新建作品")}};
    const std::vector<library::NouvraWork> recent = desktopTrayRecentWorks(works);
    if (!recent.empty()) {
        menu.push_back(TrayMenuItem::divider());
        menu.push_back({.key = QStringLiteral("recent_works_title"),
                        .label = trayText(english, "Recent works", "最近作品"),
                        .disabled = true});
        for (const library::NouvraWork& work : recent) {
            menu.push_back({.key = QStringLiteral("work:") + work.id, .label = work.title});
        }
    }
    menu.push_back(TrayMenuItem::divider());
    menu.push_back({.key = QStringLiteral("close_to_tray"),
                    .label = closeToTray ? trayText(english, "Minimize to tray on close: On", "关闭窗口时最小化到托盘：已开启")
                                         : trayText(english, "Minimize to tray on close: Off", "关闭窗口时最小化到托盘：已关闭")});
    menu.push_back(TrayMenuItem::divider());
    menu.push_back({.key = QStringLiteral("exit"), .label = trayText(english, "Quit Quillory", "退出 Quillory")});
    return menu;
}

}  // namespace quillory::desktop
