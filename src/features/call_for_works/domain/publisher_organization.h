#pragma once
// A user's publisher organisation as the server holds it, its review
// requests and categories, and the application the organisation page sends.
// The readers are strict: a member must hold text, null or nothing, and any
// other value fails the whole read with CallTypeError.

#include "core/app_error.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillory::calls {

// A server answer of the wrong shape.
class CallTypeError : public AppError {
public:
    explicit CallTypeError(QString message) : AppError(QStringLiteral("type_error"), std::move(message)) {}
};

enum class PublisherOrganizationStatus { unverified, pending, verified, rejected, needsMoreInfo, revoked, unknown };

QString publisherOrganizationStatusWire(PublisherOrganizationStatus status);
// The value whose wire text is exactly the text; unknown otherwise.
PublisherOrganizationStatus publisherOrganizationStatusFromWire(const std::optional<QString>& text);

struct PublisherOrganization {
    PublisherOrganizationStatus status = PublisherOrganizationStatus::unknown;
    std::optional<QString> name;
    std::optional<QString> categoryCode;
    std::optional<QString> categoryLabel;
    std::optional<QString> roleTitle;
    std::optional<QString> contactName;
    std::optional<QString> contactPhone;
    std::optional<QString> contactEmail;
    std::optional<QString> logoUrl;
    std::optional<QString> proofUrl;
    std::optional<QString> reviewNote;

    static PublisherOrganization fromJson(const json::Json& object);
};

struct PublisherOrganizationDraft {
    std::optional<QString> name;
    std::optional<QString> categoryCode;
    std::optional<QString> roleTitle;

    // None unless an object with at least one of the three fields.
    static std::optional<PublisherOrganizationDraft> fromJson(const json::Json* object);
};

struct PublisherOrganizationState {
    std::optional<PublisherOrganization> organization;
    std::optional<PublisherOrganizationDraft> draft;

    static PublisherOrganizationState fromJson(const json::Json& answer);
};

struct PublisherOrganizationRequest {
    QString id;
    QString status;
    std::optional<QString> reason;
    std::optional<QString> reviewedAt;
    std::optional<QString> createdAt;

    static PublisherOrganizationRequest fromJson(const json::Json& object);
};

struct PublisherCategoryOption {
    QString name;
    QString title;

    // From the "/term" answer's "data": entries with a non-empty text name and a text title.
    static QList<PublisherCategoryOption> listFromJson(const json::Json& answer);
};

struct PublisherOrganizationSubmission {
    QString name;
    std::optional<QString> categoryCode;
    std::optional<QString> logoUrl;
    std::optional<QString> proofUrl;
    std::optional<QString> roleTitle;
    std::optional<QString> contactName;
    std::optional<QString> contactPhone;
    std::optional<QString> contactEmail;

    // Every key always present; an unset field is null.
    json::Json toJson() const;
};

}  // namespace quillory::calls
