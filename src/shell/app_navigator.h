#pragma once
// What a page needs of the router to go back or elsewhere, so that pages and
// controls below the composition root can navigate without knowing it.

#include <QString>
#include <QVariant>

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

}  // namespace quillory::app
