#pragma once
// One call for works as the server sends it: the call, its publisher (with
// the organisation a verified publisher shows), the requirement and what
// the viewer may do with it. The server classifies; unknown wire texts fall
// back to a fixed value and nothing is derived from the deadline.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillory::calls {

enum class CallSource { platform, aggregated };
enum class CallStatus { open, closingSoon, closed, archived };
enum class CallTrustLevel { verified, normalUser, externalSource };

// "platform" is platform; anything else, absence included, aggregated.
CallSource callSourceFromWire(const std::optional<QString>& text);
QString callSourceWire(CallSource source);
// "closingSoon", "closed", "archived" exactly; anything else open.
CallStatus callStatusFromWire(const std::optional<QString>& text);
// "verified", "normalUser" exactly; anything else externalSource.
CallTrustLevel callTrustLevelFromWire(const std::optional<QString>& text);

struct CallPublisherOrganization {
    std::optional<QString> name;
    std::optional<QString> categoryLabel;
    std::optional<QString> roleTitle;
    std::optional<QString> logoUrl;

    // None for a missing object or one with all four fields absent.
    static std::optional<CallPublisherOrganization> fromJson(const json::Json* object);
    // categoryLabel and name, each when not empty, joined by " · ".
    QString badgeLabel() const;
};

struct CallPublisher {
    QString displayName;
    CallTrustLevel trustLevel = CallTrustLevel::externalSource;
    std::optional<QString> userId;
    std::optional<QString> externalSiteName;
    std::optional<CallPublisherOrganization> organization;

    static CallPublisher fromJson(const json::Json& object);
};

struct CallRequirement {
    QStringList genres;
    std::optional<qint64> minWordCount;
    std::optional<qint64> maxWordCount;
    std::optional<QString> compensationKind;
    std::optional<QString> contractKind;
    std::optional<QString> extraNote;

    static std::optional<CallRequirement> fromJson(const json::Json* object);
    bool isEmpty() const;
};

struct CallInteraction {
    bool canComment = false;
    bool canReport = false;
    bool canEdit = false;

    static CallInteraction fromJson(const json::Json* object);
};

struct CallItem {
    QString id;
    CallSource source = CallSource::aggregated;
    CallStatus status = CallStatus::open;
    QString title;
    QString summary;
    std::optional<QString> content;
    CallPublisher publisher;
    std::optional<CallRequirement> requirement;
    std::optional<QDateTime> deadline;
    std::optional<QString> sourceUrl;
    std::optional<QDateTime> fetchedAt;
    CallInteraction interaction;
    bool isFavorited = false;

    static CallItem fromJson(const json::Json& object);
};

}  // namespace quillory::calls
