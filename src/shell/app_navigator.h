#pragma once
// What a page needs of the router to go back or elsewhere, so that pages and
// controls below the composition root can navigate without knowing it.

#include <QString>
#include <QVariant>

#include <functional>

namespace quillory::app {

class AppNavigator {
public:
    virtual ~AppNavigator() = default;

    virtual bool canPop() const = 0;
    virtual bool pop(const QVariant& result = {}) = 0;
    // A pop the page may refuse (unsaved input).
    virtual bool maybePop() = 0;
    // Replaces the stack that the location belongs to.
    virtual void go(const QString& location) = 0;
};

// A routed page that opens pages of its own over its body (the academy
// console) and closes the top one before the router pops the page: the
// edge swipe asks it first.
class AppInnerBack {
public:
    virtual ~AppInnerBack() = default;
    // Closes the page opened over the body; false when none is open.
    virtual bool goBackInside() = 0;
};

// A page's back action whenever it has a way to its navigator, found when pressed.
inline std::function<void()> backActionOf(const std::function<AppNavigator*()>& find) {
    if (!find) return {};
    return [find] {
        if (AppNavigator* above = find()) above->maybePop();
    };
}

// A page's back action: none when the navigator it finds cannot pop.
inline std::function<void()> popActionOf(const std::function<AppNavigator*()>& find) {
    AppNavigator* navigator = find ? find() : nullptr;
    if (navigator == nullptr || !navigator->canPop()) return {};
    return backActionOf(find);
}

}  // namespace quillory::app
