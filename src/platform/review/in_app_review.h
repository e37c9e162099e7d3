#pragma once
// The system's own way to rate the application in its store. This system
// has no store application, so its component is unavailable and answers so
// at once; callers then open the store's web page.

#include "core/app_error.h"

#include <QCoroTask>
#include <QString>

namespace quillory::platform {

struct InAppReviewListing {
    QString appStoreId;               // the App Store id (iOS or macOS)
    QString microsoftStoreProductId;  // the Microsoft Store product id
};

class InAppReviewUnavailableError : public AppError {
public:
    InAppReviewUnavailableError()
        : AppError(QStringLiteral("in_app_review_unavailable"),
                   QStringLiteral("No store application can take the rating request.")) {}
};

class InAppReview {
public:
    virtual ~InAppReview() = default;
    // Completes when the store took the request; fails when nothing opened.
    virtual QCoro::Task<void> openStoreListing(InAppReviewListing listing) = 0;
};

class UnavailableInAppReview final : public InAppReview {
public:
    QCoro::Task<void> openStoreListing(InAppReviewListing listing) override;
};

}  // namespace quillory::platform
