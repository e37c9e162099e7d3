#pragma once
// The desktop's utility panels (my page, settings, academy): one at a time,
// sliding in from the right edge below the top bar over a light scrim, each a
// page stack of its own.
//
//     DesktopUtilityPanelHost host({.window = shell, .content = build, ...});
//     co_await host.open(DesktopUtilityPanel::settings);

#include "features/desktop/presentation/desktop_bookmark_bar.h"

#include <QCoroTask>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

namespace quillory::desktop {

struct DesktopUtilityPanelInputs {
    QPointer<QWidget> window;
    // The panel's page stack, inside a DesktopUtilityDialogScope.
    std::function<QWidget*(DesktopUtilityPanel panel, QWidget* parent)> content;
    // The page stack opened at a location of its own; none: such panels do not open.
    std::function<QWidget*(DesktopUtilityPanel panel, const QString& location, QWidget* parent)> contentAt;
    std::function<bool()> immersive;
    // Told before a panel shows.
    std::function<void()> onPeripheralAction;
};

// Below the bar (at the top while immersive), width W - 24 within 320..420,
// height H less the inset within 240..H.
QRect desktopUtilityPanelRect(QSize window, bool immersive);
QString desktopUtilityPanelName(DesktopUtilityPanel panel);
QString desktopUtilityPanelTitle(DesktopUtilityPanel panel);

class DesktopUtilityPanelHost {
public:
    explicit DesktopUtilityPanelHost(DesktopUtilityPanelInputs inputs) : inputs_(std::move(inputs)) {}

    bool isOpen() const { return *open_; }
    // Nothing while a panel is shown; completes when the panel closes.
    QCoro::Task<void> open(DesktopUtilityPanel panel);
    // The panel with its stack opened at location instead of its first page.
    QCoro::Task<void> openAt(DesktopUtilityPanel panel, QString location);

private:
    QCoro::Task<void> show(DesktopUtilityPanel panel, std::function<QWidget*(QWidget* parent)> content);

    DesktopUtilityPanelInputs inputs_;
    std::shared_ptr<bool> open_ = std::make_shared<bool>(false);
};

}  // namespace quillory::desktop
