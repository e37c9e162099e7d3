#pragma once
// The submissions over the one social client.
//
// Creating a submission uploads its package once and posts with an
// idempotency key: the key is kept per identity (user, academy, work,
// revision and content hash) for the life of the service, so a repeat after
// a failure is recognised by the server; the uploaded package's object id is
// kept in memory and in the preferences under "publication.package.<identity
// key>", so it is reused across attempts and runs until the server reports it
// unusable, which triggers one automatic re-upload and re-post.
//
// Every id goes into its path as one percent-encoded segment, and an empty,
// "." or ".." id is refused unsent, so an id from outside cannot move a
// signed write onto another path.
// The downloaded package is refused past 16 MiB and inflated through the
// bounded reader.
//
// With the development switch on, the submissions are held in memory, seeded
// from the community's development seed, and nothing is sent.

#include "features/social_core/domain/social_mock_mode.h"
#include "features/submission/data/submission_repository.h"

#include <QHash>
#include <QList>

#include <memory>

namespace quillory::platform {
class PreferenceStore;
}

namespace quillory::social {
class QuillorySocialClient;
}

namespace quillory::submission {

class QuillorySubmissionRepository final : public SubmissionRepository {
public:
    static inline const QString kPackagePreferencePrefix = QStringLiteral("publication.package.");
    static constexpr qint64 kMaxPackageDownloadBytes = 16'777'216;

    QuillorySubmissionRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                 std::shared_ptr<platform::PreferenceStore> preferences,
                                 social::SocialMockMode useMock = {});
    ~QuillorySubmissionRepository() override;

    QCoro::Task<social::SocialPagedResponse<SubmissionItem>> listSubmissions(std::optional<QString> communityId,
                                                                             int pageSize = 100,
                                                                             bool mine = false) override;
    QCoro::Task<SubmissionItem> createSubmission(SubmissionCreateDraft draft) override;
    QCoro::Task<SubmissionItem> withdrawSubmission(QString submissionId) override;
    QCoro::Task<SubmissionItem> updateSubmissionStatus(QString submissionId, SubmissionStatus status, QString reason,
                                                       QString reviewNote) override;
    QCoro::Task<std::optional<json::Json>> fetchReadingSnapshot(QString submissionId) override;

    // SHA-256 of "user:academy:work:revision:contentHash", lower-case hex.
    static QString identityKey(const QString& userId, const SubmissionCreateDraft& draft);
    // The seed submissions of the development mode.
    static QList<SubmissionItem> mockSeedSubmissions();

private:
    struct State;

    QCoro::Task<SubmissionItem> create(SubmissionCreateDraft draft, bool retryAllowed);
    QCoro::Task<SubmissionItem> replaceMockItem(QString submissionId, SubmissionStatus status,
                                                std::optional<std::pair<QString, QString>> decision);

    std::shared_ptr<State> state_;
};

}  // namespace quillory::submission
