#pragma once
// One open entry of the moderation queue: what it names, how risky the
// server judged it and why. Read strictly: a text field holding anything but
// text, a "reasonCodes" that is no list of text or a "target" that is no
// object fails the read (StateError), and with it the whole list.

#include "core/json.h"

#include <QList>
#include <QString>

namespace quillory::community {

struct ModerationItem {
    QString id;
    QString kind;   // target.kind
    QString label;  // target.label
    QString riskLevel = QStringLiteral("none");
    QStringList reasonCodes;
    QString source;

    static ModerationItem fromJson(const json::Json& object);

    friend bool operator==(const ModerationItem&, const ModerationItem&) = default;
};

}  // namespace quillory::community
