#pragma once
// What the mine tab's badge shows: the unread messages and whether an update
// waits that the user has not dismissed. The state holders implement it.

#include <QObject>

namespace quillory::app {

class AppShellBadgeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual int unreadCount() const = 0;
    virtual bool updateDotShown() const = 0;

Q_SIGNALS:
    void changed();
};

}  // namespace quillory::app
