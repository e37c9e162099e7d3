#pragma once
// The administration client over the one social client; every request needs
// a session and nothing is kept. Source and queue ids travel as one
// percent-encoded path segment.
//
//     auto admin = std::make_shared<QuilloryCallAdminRepository>(client);
//     co_await admin->updateSource(id, CallSourceChanges{.enabled = false});  // sends {"enabled":false}

#include "features/call_for_works/data/call_admin_repository.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::calls {

class QuilloryCallAdminRepository final : public CallAdminRepository {
public:
    explicit QuilloryCallAdminRepository(std::shared_ptr<social::QuillorySocialClient> client);

    QCoro::Task<social::ActorContext> fetchActorContext() override;
    QCoro::Task<CallSourcePage> listSources() override;
    QCoro::Task<CallSourceAdmin> createSource(QString name, QString instructionPrompt, QString trustLevel,
                                              qint64 pollIntervalMinutes) override;
    QCoro::Task<CallSourceAdmin> updateSource(QString sourceId, CallSourceChanges changes) override;
    QCoro::Task<void> deleteSource(QString sourceId) override;
    QCoro::Task<CallSourceRunPage> listSourceRuns(QString sourceId) override;
    QCoro::Task<CallSourceRunAdmin> runSourceNow(QString sourceId) override;
    QCoro::Task<CallQueuePage> listQueue() override;
    QCoro::Task<CallQueueItem> approveQueueItem(QString itemId) override;
    QCoro::Task<CallQueueItem> rejectQueueItem(QString itemId, std::optional<QString> note) override;
    social::SocialApiException normalizeError(const std::exception_ptr& error) const override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
};

}  // namespace quillory::calls
