#pragma once
// Watches the direct upgrade around the app shell and moves to its page at
// most once per run: when the upgrade should start at creation, or when the
// probe finds the legacy data after the shell is already shown. The move
// waits for the next frame and is dropped when the page is already current,
// so a user who closed the page is never brought back in the same run.

#include <QObject>

#include <functional>
#include <memory>

namespace quillory::migration {

class LegacyDirectUpgradeCoordinator;

struct LegacyStartupRedirectNavigation {
    std::function<QString()> currentPath;
    // Puts the location in place of the page on top.
    std::function<void(const QString& location)> replace;
    // Runs the callback once the pending frame is painted; a zero timer when empty.
    std::function<void(std::function<void()> callback)> afterNextFrame;
};

class LegacyMigrationStartupRedirector : public QObject {
    Q_OBJECT

public:
    // shell: the widget the redirector lives with.
    LegacyMigrationStartupRedirector(std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator,
                                     LegacyStartupRedirectNavigation navigation, QObject* shell);
    ~LegacyMigrationStartupRedirector() override;

    // A move is scheduled or done: no further notification moves again.
    bool hasRedirected() const { return redirected_; }

private:
    void _onProbeChanged();
    void moveToUpgrade();

    std::shared_ptr<LegacyDirectUpgradeCoordinator> coordinator_;
    LegacyStartupRedirectNavigation navigation_;
    QMetaObject::Connection subscription_;
    bool redirected_ = false;
};

}  // namespace quillory::migration
