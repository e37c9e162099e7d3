#pragma once
// Keyboard shortcuts registered with the platform's hot-key service.

#include "shell/platform_profile.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace quillory::app {

enum class AppHotkeyModifier { Control, Shift, Alt, Meta };
// InApp works while the application has focus; SystemWide everywhere.
enum class AppHotkeyScope { InApp, SystemWide };

struct AppHotkeyDefinition {
    QString id;
    QString label;
    int key = 0;  // a Qt::Key
    std::vector<AppHotkeyModifier> modifiers;
    AppHotkeyScope scope = AppHotkeyScope::InApp;
};

// The hot key as the platform service takes it: a fresh identifier per registration.
struct PlatformHotkey {
    QString identifier;
    int key = 0;
    std::vector<AppHotkeyModifier> modifiers;
    bool systemWide = false;
};

class AppHotkeyRegistry {
public:
    virtual ~AppHotkeyRegistry() = default;
    virtual QCoro::Task<void> initialize() = 0;
    virtual bool supported() const = 0;
    virtual QCoro::Task<void> registerHotkey(AppHotkeyDefinition definition, std::function<void()> handler) = 0;
    virtual std::vector<AppHotkeyDefinition> registeredHotkeys() const = 0;
};

class HotkeyManagerBackend {
public:
    virtual ~HotkeyManagerBackend() = default;
    virtual QCoro::Task<void> registerHotkey(PlatformHotkey hotkey, std::function<void()> handler) = 0;
    virtual QCoro::Task<void> unregisterAll() = 0;
};

// A hot key the backend refuses is logged and left out: registerHotkey then
// returns without it, and registeredHotkeys lists only the keys in force.
class HotkeyManagerRegistry final : public AppHotkeyRegistry {
public:
    HotkeyManagerRegistry(PlatformProfile profile, std::shared_ptr<HotkeyManagerBackend> backend);

    QCoro::Task<void> initialize() override;
    bool supported() const override { return profile_.isDesktopBuild(); }
    QCoro::Task<void> registerHotkey(AppHotkeyDefinition definition, std::function<void()> handler) override;
    std::vector<AppHotkeyDefinition> registeredHotkeys() const override;

    // The platform hot key last registered for a definition id, if any.
    const PlatformHotkey* platformHotkey(const QString& definitionId) const;

private:
    void keepDefinition(AppHotkeyDefinition definition);

    PlatformProfile profile_;
    std::shared_ptr<HotkeyManagerBackend> backend_;
    std::vector<AppHotkeyDefinition> definitions_;  // in first-registration order
    std::vector<PlatformHotkey> platformHotkeys_;   // beside definitions_ by id
    QStringList platformIds_;
    bool initialized_ = false;
};

class NoopHotkeyRegistry final : public AppHotkeyRegistry {
public:
    QCoro::Task<void> initialize() override { co_return; }
    bool supported() const override { return false; }
    QCoro::Task<void> registerHotkey(AppHotkeyDefinition, std::function<void()>) override { co_return; }
    std::vector<AppHotkeyDefinition> registeredHotkeys() const override { return {}; }
};

}  // namespace quillory::app
