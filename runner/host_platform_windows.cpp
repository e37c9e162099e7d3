// The host platform on Windows: console, COM, the theme registry value and the
// dark title bar attribute.

#include "host_platform.h"

#include <QObject>
#include <QWidget>

#include <cstdio>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <windows.h>
#include <dwmapi.h>

namespace quillory::host {
namespace {

constexpr DWORD kUseImmersiveDarkMode = 20;

// AllocConsole fails when the process already has a console; the standard streams then stay as
// they are.
void openDebugConsole() {
    if (!::AllocConsole()) {
        return;
    }
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) {
        _dup2(_fileno(stdout), 1);
    }
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) {
        _dup2(_fileno(stdout), 2);
    }
    // Puts the C++ streams back in step with the C streams reopened above, so output through
    // either keeps its order.
    std::ios::sync_with_stdio();
}

class WindowsHostPlatform final : public HostPlatform {
public:
    void prepareConsole() override {
        // Attaching fails when the parent has no console, as when started from the desktop; a new
        // one then opens only under a debugger, so an ordinary start shows no console window.
        if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
            openDebugConsole();
        }
    }

    // The apartment belongs to the calling thread, so uninitialiseComForThread has to run on the
    // same thread, after its last use of COM.
    void initialiseComForThread() override { ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void uninitialiseComForThread() override { ::CoUninitialize(); }

    std::optional<std::uint32_t> appsUseLightTheme() override {
        DWORD value = 0;
        DWORD size = sizeof(value);
        // The type flag makes a value that is not a DWORD an error, so it comes back absent just
        // like a missing one.
        const LSTATUS status = ::RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
        if (status != ERROR_SUCCESS) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    }

    void setDarkTitleBar(QWidget& window, bool dark) override {
        // The attribute is read as a four-byte BOOL, so the one-byte bool is widened before its
        // address and size are passed.
        const BOOL flag = dark ? TRUE : FALSE;
        ::DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), kUseImmersiveDarkMode,
                                &flag, sizeof(flag));
    }

    // A logout reaches the window as messages Qt already turns into events.
    void holdTerminationRequests() override {}
    std::unique_ptr<QObject> watchTerminationRequests(std::function<void()>) override { return nullptr; }
};

}  // namespace

std::unique_ptr<HostPlatform> HostPlatform::createForThisSystem() {
    return std::make_unique<WindowsHostPlatform>();
}

}  // namespace quillory::host
