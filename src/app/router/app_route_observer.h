#pragma once
// Tells pages when a page was pushed above another or popped off it, so a
// page can notice being covered and uncovered again.

#include <QMetaType>
#include <QObject>
#include <QString>

namespace quillory::app {

struct AppRouteRecord {
    quint64 key = 0;  // 0: no page
    QString name;
    QString location;

    friend bool operator==(const AppRouteRecord&, const AppRouteRecord&) = default;
};

class AppRouteObserver : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // previous: the page now covered (key 0 when none).
    void didPush(const quillory::app::AppRouteRecord& route, const quillory::app::AppRouteRecord& previous);
    // previous: the page shown again (key 0 when none).
    void didPop(const quillory::app::AppRouteRecord& route, const quillory::app::AppRouteRecord& previous);
    // A page taken away without being popped (a go replaced its stack).
    void didRemove(const quillory::app::AppRouteRecord& route);
};

}  // namespace quillory::app

Q_DECLARE_METATYPE(quillory::app::AppRouteRecord)
