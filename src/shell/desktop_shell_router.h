#pragma once
// What the desktop shell needs of the router: where it is, where to go, where
// back goes inside a work, and telling pages of the work stacks the shell
// keeps outside it. The composition root fills it.

#include <QString>

#include <functional>

class QObject;

namespace quillory::app {

// A page of a work's own stack, as the router's observer names pages.
struct DesktopShellPage {
    quint64 key = 0;  // 0: no page
    QString name;
    QString location;
};

class DesktopShellRouter {
public:
    virtual ~DesktopShellRouter() = default;

    virtual QString currentLocation() const = 0;
    // Replaces the stack that the location belongs to.
    virtual void go(const QString& location) = 0;
    // Where a back action goes when no page is there to pop; true when it went
    // somewhere. None: back stops there.
    virtual void setBackFallback(std::function<bool()> fallback) = 0;
    // Calls react, while context lives, whenever the router's pages are shown anew.
    virtual void whenSynced(QObject* context, std::function<void()> react) = 0;
    // below: the page now covered, or shown again (key 0 when none).
    virtual void pagePushed(const DesktopShellPage& page, const DesktopShellPage& below) = 0;
    virtual void pagePopped(const DesktopShellPage& page, const DesktopShellPage& below) = 0;
};

}  // namespace quillory::app
