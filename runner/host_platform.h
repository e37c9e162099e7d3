#pragma once
// What the host needs of the operating system beyond Qt. The Windows build has
// its own implementation; every other system uses the portable one.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace quillory::host {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    // Attaches to the parent's console, or opens one under a debugger.
    virtual void prepareConsole() = 0;
    virtual void initialiseComForThread() = 0;
    virtual void uninitialiseComForThread() = 0;
    // The desktop's "apps use light theme" value; absent when it cannot be read.
    virtual std::optional<std::uint32_t> appsUseLightTheme() = 0;
    virtual void setDarkTitleBar(QWidget& window, bool dark) = 0;
    // From now until watchTerminationRequests, a request to end the process
    // waits for the watch instead of ending the process at once; for the
    // moments of start-up before the event loop exists.
    virtual void holdTerminationRequests() = 0;
    // While the returned object lives, the system's requests to end the process
    // (a logout, `kill`, Ctrl+C) call onRequest once on the event loop instead
    // of ending it. Null where there is nothing to catch.
    virtual std::unique_ptr<QObject> watchTerminationRequests(std::function<void()> onRequest) = 0;

    static std::unique_ptr<HostPlatform> createForThisSystem();
};

}  // namespace quillory::host
