#pragma once
// The calls and publisher-organisation client over the one social client:
// each operation is one request, nothing is cached. Call ids travel as one
// percent-encoded path segment, so an id cannot reach another path.
//
//     auto calls = std::make_shared<QuilloryCallRepository>(client);
//     CallPage page = co_await calls->listCalls(CallFilter{.source = QStringLiteral("platform")}, 1, 5);

#include "features/call_for_works/data/call_repository.h"
#include "features/call_for_works/data/publisher_organization_repository.h"

#include <memory>

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::calls {

class QuilloryCallRepository final : public CallRepository, public PublisherOrganizationRepository {
public:
    explicit QuilloryCallRepository(std::shared_ptr<social::QuillorySocialClient> client);

    bool isAuthenticated() const override;
    QCoro::Task<CallPage> listCalls(CallFilter filter, qint64 page = 1, qint64 pageSize = 20) override;
    QCoro::Task<CallItem> getCall(QString callId) override;
    QCoro::Task<CallDictionary> loadDictionary() override;
    QCoro::Task<CallPage> listMyCalls(qint64 pageSize) override;
    QCoro::Task<CallPage> listMyFavorites(qint64 pageSize) override;
    QCoro::Task<CallItem> setFavorite(QString callId, bool favorited) override;
    QCoro::Task<void> reportCall(QString callId, std::optional<QString> reason) override;
    QCoro::Task<CallItem> createCall(CallDraft draft) override;
    QCoro::Task<CallItem> updateCall(QString callId, CallDraft draft) override;
    QCoro::Task<CallItem> closeCall(QString callId) override;
    QCoro::Task<void> deleteCall(QString callId) override;
    social::SocialApiException normalizeError(const std::exception_ptr& error) const override;

    QCoro::Task<PublisherOrganizationState> fetchPublisherOrganization() override;
    QCoro::Task<PublisherOrganization> submitPublisherOrganization(PublisherOrganizationSubmission submission) override;
    QCoro::Task<QList<PublisherOrganizationRequest>> listPublisherOrganizationRequests() override;
    QCoro::Task<QList<PublisherCategoryOption>> loadPublisherCategories() override;

private:
    std::shared_ptr<social::QuillorySocialClient> client_;
};

}  // namespace quillory::calls
