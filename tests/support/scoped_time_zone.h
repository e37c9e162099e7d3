#pragma once
// Sets TZ for the process and puts the old value back, so a test reads local
// time in a chosen zone (one with daylight-saving changes, say).
//
//     test::ScopedTimeZone zone("America/New_York");

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace quillory::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const QByteArray& zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) {
            qputenv("TZ", old_);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

}  // namespace quillory::test
