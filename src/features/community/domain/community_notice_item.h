#pragma once
// One platform notice of the community home. Texts are JSON strings
// (trimmed, blank is absent) or numbers as their decimal text; "updated" is
// milliseconds since the epoch (a number, or text holding an integer) or
// ISO-8601 text, else the epoch; always local time.

#include "core/json.h"

#include <QDateTime>
#include <QString>

namespace quillory::community {

struct CommunityNoticeItem {
    QString id;
    QString title;
    QString subtitle;
    QString body;
    QDateTime updatedAt;

    CommunityNoticeItem();
    static CommunityNoticeItem fromJson(const json::Json& object);

    friend bool operator==(const CommunityNoticeItem&, const CommunityNoticeItem&) = default;
};

}  // namespace quillory::community
