#pragma once
// The values the crash writer stores together: a counter and a long text
// derived from it, so a reader can tell a whole file from a mixed one.

#include <QString>

inline QString preferencePayload(qint64 counter) {
    return QString::number(counter).repeated(2000);
}
