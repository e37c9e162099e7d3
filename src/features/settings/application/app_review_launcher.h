#pragma once
// Opens the store's rating page of the application and tells the channel
// this installation came from, as a reward claim reports it.

#include <QCoroTask>
#include <QString>

namespace quillory::settings {

enum class AppReviewOpenResult {
    storeListing,     // a store application or the system's review component took it
    browserFallback,  // a web page opened instead
    unopened,         // the link reached the desktop, which opened nothing and said so
    failed,           // nothing opened and nothing was said
};

class AppReviewLauncher {
public:
    virtual ~AppReviewLauncher() = default;
    virtual QString channelId() const = 0;
    virtual QCoro::Task<AppReviewOpenResult> openStoreReview() = 0;
};

}  // namespace quillory::settings
