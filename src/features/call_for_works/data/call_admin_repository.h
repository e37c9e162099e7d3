#pragma once
// The administration API of the calls-for-works server: who may administer,
// the call sources and their runs, and the moderation queue.

#include "features/call_for_works/domain/call_admin_records.h"
#include "features/social_core/domain/actor_context.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QCoroTask>

#include <exception>
#include <optional>

namespace quillory::calls {

using CallSourcePage = social::SocialPagedResponse<CallSourceAdmin>;
using CallSourceRunPage = social::SocialPagedResponse<CallSourceRunAdmin>;
using CallQueuePage = social::SocialPagedResponse<CallQueueItem>;

// The fields of a source to change; only the set ones are sent.
struct CallSourceChanges {
    std::optional<QString> name;
    std::optional<QString> instructionPrompt;
    std::optional<QString> trustLevel;
    std::optional<qint64> pollIntervalMinutes;
    std::optional<bool> enabled;
};

class CallAdminRepository {
public:
    virtual ~CallAdminRepository() = default;

    virtual QCoro::Task<social::ActorContext> fetchActorContext() = 0;
    virtual QCoro::Task<CallSourcePage> listSources() = 0;
    virtual QCoro::Task<CallSourceAdmin> createSource(QString name, QString instructionPrompt, QString trustLevel,
                                                      qint64 pollIntervalMinutes) = 0;
    virtual QCoro::Task<CallSourceAdmin> updateSource(QString sourceId, CallSourceChanges changes) = 0;
    virtual QCoro::Task<void> deleteSource(QString sourceId) = 0;
    virtual QCoro::Task<CallSourceRunPage> listSourceRuns(QString sourceId) = 0;
    virtual QCoro::Task<CallSourceRunAdmin> runSourceNow(QString sourceId) = 0;
    virtual QCoro::Task<CallQueuePage> listQueue() = 0;
    virtual QCoro::Task<CallQueueItem> approveQueueItem(QString itemId) = 0;
    virtual QCoro::Task<CallQueueItem> rejectQueueItem(QString itemId, std::optional<QString> note) = 0;
    // A SocialApiException as it is; any other failure wrapped with its text.
    virtual social::SocialApiException normalizeError(const std::exception_ptr& error) const = 0;
};

}  // namespace quillory::calls
