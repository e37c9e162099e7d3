#pragma once
// The desktop tray's menu: the bookshelf, a new work, the five works most
// recently updated, the close-to-tray switch and Quit, each item by its key.

#include "platform/tray/tray_service.h"

#include <vector>

namespace quillory::library {
struct NouvraWork;
}

namespace quillory::desktop {

// Neither archived, a sample nor blank-titled; newest first; at most five.
std::vector<library::NouvraWork> desktopTrayRecentWorks(const std::vector<library::NouvraWork>& works);

// English when english, else Chinese.
std::vector<platform::TrayMenuItem> desktopTrayMenu(const std::vector<library::NouvraWork>& works, bool closeToTray,
                                                    bool english);

}  // namespace quillory::desktop
