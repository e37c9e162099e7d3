#pragma once
// What the work frame's cover sources run, and how they show content in the
// frame's cover panel. Each source is empty until the part it needs exists.

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillory::desktop {

// Shows the built content as the cover panel of the frame; completes when the
// panel closes: with the value the content's close gives, false from its
// close button (when closeGuard, if any, agrees), no value when another
// replaced it.
using DesktopCoverPanelHost = std::function<QCoro::Task<std::optional<bool>>(
    QString title, std::function<QWidget*(std::function<void(bool)> close)> builder, QString panelKey,
    std::function<bool()> closeGuard)>;

// What the cover sources of the rail run. Each is empty until the part it
// needs exists; its menu entry is then disabled.
struct DesktopCoverSources {
    // The AI cover dialog and the image import, shown inside the workspace through host.
    std::function<QCoro::Task<void>(QWidget* context, QString workId, DesktopCoverPanelHost host)> generateWithAi;
    std::function<QCoro::Task<void>(QWidget* context, QString workId, DesktopCoverPanelHost host)> importImage;
    // The cover workbench of the work; openSettings shows the cover settings dialog and ends when it closes.
    std::function<QWidget*(QString workId, std::function<QCoro::Task<void>()> openSettings, QWidget* parent)>
        workbench;
    std::function<QWidget*(QString workId, QWidget* parent)> settings;
};

}  // namespace quillory::desktop
