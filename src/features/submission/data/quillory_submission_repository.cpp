/*
 * Carries submissions between the app and the social service, or keeps them in an in-memory list
 * when the mock mode is on. Creating one is the long path: the package is uploaded and its answer
 * checked, the object id is cached, and the submission is posted under an idempotency key that
 * outlives a failed attempt. A package the server calls unusable is dropped from both caches and
 * the whole path runs once more. Withdrawals and decisions are single posts, and a downloaded
 * package is inflated and reshaped into the snapshot the reading preview takes. All methods work
 * on one shared State, which each coroutine holds by its own reference.
 */
#include "features/submission/data/quillory_submission_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/community_mock_seed.h"
#include "features/social_core/domain/social_json_readers.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "platform/preferences/preference_store.h"

#include <QCryptographicHash>

#include <chrono>

namespace quillory::submission {
namespace {

const QString kCreateLabel = QStringLiteral("投稿");
const QString kWithdrawLabel = QStringLiteral("撤回投稿");
const QString kReviewLabel = QStringLiteral("审核投稿");
const QString kMissingItem = QStringLiteral("Missing submission item.");
const QString kMockSubmitter = QStringLiteral("mock-user-self");

// Gives 64 lower-case hex digits. The same form serves the package digest compared with the
// server's answer, the identity and the idempotency key.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One id as one path segment. "." and ".." are refused before anything is
// sent: servers decode "%2E" and would take them as a step up the path.
QString idSegment(const QString& id) {
    if (id.isEmpty() || id == u"." || id == u"..") throw StateError(QStringLiteral("Invalid submission id."));
    return social::encodeSocialPathSegment(id);
}

// For id "s1" and action "withdraw" this gives "/social/submission/s1/withdraw". The id goes
// through idSegment, so a refused id throws while the path is built, before a request exists.
QString submissionPath(const QString& id, const QString& action) {
    return QStringLiteral("/social/submission/") + idSegment(id) + u'/' + action;
}

// Unwraps the "item" object the write calls answer with. An answer without it counts as a failure
// even though the request itself succeeded.
SubmissionItem itemOf(const json::Json& answer) {
    const json::Json* item = social::socialMember(answer, "item");
    if (item == nullptr || !item->is_object()) throw StateError(kMissingItem);
    return SubmissionItem::fromJson(*item);
}

// Only these three codes lead to a new upload. An error without a code, or with another one, is
// passed to the caller, since uploading again would not answer it.
bool isUnusablePackage(const social::SocialApiException& error) {
    const std::optional<QString>& code = error.code();
    return code && (*code == u"publication_package_identity_invalid" || *code == u"publication_package_expired" ||
                    *code == u"publication_package_missing");
}

// The four display keys the server keeps, those present with a value.
json::Json sentSnapshot(const json::Json& snapshot) {
    json::Json sent = json::Json::object();
    for (const char* key : {"title", "summary", "coverUrl", "author"}) {
        const json::Json* value = social::socialMember(snapshot, key);
        // A null is left out just like an absent key, so the server receives a key only with a
        // value.
        if (value != nullptr && !value->is_null()) sent[key] = *value;
    }
    return sent;
}

// The upload answer must describe exactly the package sent.
QString verifiedObjectId(const json::Json& answer, const SubmissionCreateDraft& draft, const QString& digest) {
    // Compares the answer with the draft's ids and content hash, the digest of the bytes and their
    // count. The object id is returned only after all of them match, so the caller never caches an
    // id for some other package.
    const json::Json* package = social::socialMember(answer, "package");
    const auto fail = [] { return StateError(QStringLiteral("publication_package_verification_failed")); };
    if (package == nullptr || !package->is_object()) throw fail();
    const auto textIs = [package](const char* key, const QString& expected) {
        const json::Json* value = social::socialMember(*package, key);
        return value != nullptr && value->is_string() && json::toQString(value->get<std::string>()) == expected;
    };
    const json::Json* objectId = social::socialMember(*package, "objectId");
    if (objectId == nullptr || !objectId->is_string()) throw fail();
    if (!textIs("workId", draft.id()) || !textIs("revisionId", draft.revisionId()) ||
        !textIs("contentHash", draft.package().contentHash) || !textIs("sha256", digest)) {
        throw fail();
    }
    const json::Json* size = social::socialMember(*package, "sizeBytes");
    // The count is that of the compressed bytes before Base64, the same bytes the digest covers. A
    // size sent as text or as a fraction is refused too.
    if (size == nullptr || !size->is_number_integer() || size->get<qint64>() != draft.package().bytes.size()) {
        throw fail();
    }
    return json::toQString(objectId->get<std::string>());
}

// Rebuilds the preview's snapshot from the gzip body. Whatever is wrong with the package, be it
// its size, compression, JSON or units, surfaces as a SocialFormatError, so callers see a
// malformed answer rather than a StateError from the gzip reader.
json::Json readingSnapshotOf(const QByteArray& body) {
    const QString invalid = QStringLiteral("Invalid publication package");
    // Bounds the compressed size only; what it inflates to is bounded by the reader's own limit.
    if (body.size() > QuillorySubmissionRepository::kMaxPackageDownloadBytes) throw social::SocialFormatError(invalid);
    QByteArray document;
    try {
        document = inflatePublicationPackage(body);
    } catch (const StateError&) {
        throw social::SocialFormatError(invalid);
    }
    const std::optional<json::Json> parsed = PublicationJson::read(document);
    if (!parsed || !parsed->is_object()) throw social::SocialFormatError(invalid);
    const json::Json* units = social::socialMember(*parsed, "units");
    // Units must be an array, but an empty one is accepted.
    if (units == nullptr || !units->is_array()) throw social::SocialFormatError(QStringLiteral("Missing published units"));
    const auto memberText = [&parsed](const char* key) -> json::Json {
        const json::Json* value = social::socialMember(*parsed, key);
        // Text members always come out as strings: absent or null becomes "", and a value of
        // another type becomes its compact JSON, so a title of 12 reads "12".
        if (value == nullptr || value->is_null()) return "";
        return value->is_string() ? *value : json::Json(json::dumpCompact(*value).toStdString());
    };
    json::Json snapshot = json::Json::object();
    snapshot["title"] = memberText("title");
    snapshot["summary"] = memberText("summary");
    const json::Json* cover = social::socialMember(*parsed, "coverUrl");
    // The cover differs from the text members: it is copied as it is, and its absence becomes null
    // rather than "".
    snapshot["coverUrl"] = cover != nullptr ? *cover : json::Json(nullptr);
    json::Json revision = json::Json::object();
    revision["units"] = *units;
    snapshot["publishedRevision"] = std::move(revision);
    return snapshot;
}

SubmissionItem mockSeedItem(const social::CommunityMockWorkSeed& work, const QString& id, SubmissionStatus status,
                            int daysAgo) {
    SubmissionItem item;
    item.id = id;
    item.communityId = work.communityId;
    item.submitterId = kMockSubmitter;
    item.policyId = QStringLiteral("mock-policy");
    item.status = status;
    item.work.kind = QStringLiteral("novel");
    item.work.id = work.workId;
    item.work.title = work.title;
    item.snapshot = json::Json::object();
    item.snapshot["title"] = json::toUtf8(work.title);
    item.snapshot["summary"] = json::toUtf8(work.summary);
    item.snapshot["wordCount"] = 5200;
    // Dates count back from the seed's fixed base time instead of the clock, which keeps the list
    // the same from run to run.
    item.createdAt = social::communityMockSeedBaseTime().addDays(-daysAgo);
    item.updatedAt = item.createdAt;
    return item;
}

}  // namespace

// Shared by the repository and its running coroutines. Both maps are keyed by identityKey(). The
// preferences may be null, in which case object ids last only as long as this State; the seed list
// is filled and changed in mock mode alone.
struct QuillorySubmissionRepository::State {
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<platform::PreferenceStore> preferences;
    bool mock = false;
    QHash<QString, QString> packageObjectIds;
    QHash<QString, QString> idempotencyKeys;
    QList<SubmissionItem> seed;
};

QuillorySubmissionRepository::QuillorySubmissionRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                           std::shared_ptr<platform::PreferenceStore> preferences,
                                                           social::SocialMockMode useMock)
    : state_(std::make_shared<State>()) {
    state_->client = std::move(client);
    state_->preferences = std::move(preferences);
    state_->mock = useMock.enabled;
    if (state_->mock) state_->seed = mockSeedSubmissions();
}

QuillorySubmissionRepository::~QuillorySubmissionRepository() = default;

QList<SubmissionItem> QuillorySubmissionRepository::mockSeedSubmissions() {
    const QList<social::CommunityMockWorkSeed> works = social::communityMockSeedWorks();
    // first() below needs at least one work, so an empty seed gives an empty list.
    if (works.isEmpty()) return {};
    return {mockSeedItem(works.first(), QStringLiteral("seed-sub-1"), SubmissionStatus::submitted, 3),
            mockSeedItem(works.at(std::min<qsizetype>(3, works.size() - 1)), QStringLiteral("seed-sub-2"),
                         SubmissionStatus::approved, 8)};
}

// Any change of user, academy, work, revision or content gives another key, so a cached object id
// or idempotency key is never reused for a different package or account.
QString QuillorySubmissionRepository::identityKey(const QString& userId, const SubmissionCreateDraft& draft) {
    const QString text = QStringList{userId, draft.communityId(), draft.id(), draft.revisionId(),
                                     draft.package().contentHash}
                             .join(u':');
    return sha256Hex(text.toUtf8());
}

QCoro::Task<social::SocialPagedResponse<SubmissionItem>> QuillorySubmissionRepository::listSubmissions(
    std::optional<QString> communityId, int pageSize, bool mine) {
    // The local reference keeps the client and the caches alive while the request is pending, even
    // if the repository goes away meanwhile.
    const std::shared_ptr<State> state = state_;
    if (state->mock) {
        social::SocialPagedResponse<SubmissionItem> page;
        for (const SubmissionItem& item : state->seed) {
            // A blank academy id filters nothing, the same as none.
            if (communityId && !text::isBlank(*communityId) && item.communityId != *communityId) continue;
            if (mine && item.submitterId != kMockSubmitter) continue;
            // The total counts every match while the page stops at 100: 130 matches give a total
            // of 130 with 100 items. The pageSize argument plays no part in mock mode.
            ++page.total;
            if (page.items.size() < 100) page.items.append(item);
        }
        page.pageSize = 100;
        co_return page;
    }
    social::SocialQueryParameters query{{QStringLiteral("communityId"), social::socialQueryText(communityId)},
                                        {QStringLiteral("mine"), mine ? json::Json("true") : json::Json(nullptr)},
                                        {QStringLiteral("take"), pageSize},
                                        {QStringLiteral("skip"), 0}};
    // The query is always the first page, as skip is fixed at 0. The last argument passes mine on,
    // because listing one's own submissions needs sign-in.
    QCoro::Task<json::Json> reading = state->client->getJson(QStringLiteral("/social/submission"), std::move(query), mine);
    const json::Json answer = co_await reading;
    co_return social::parsePaged<SubmissionItem>(answer, &SubmissionItem::fromJson, 100);
}

QCoro::Task<SubmissionItem> QuillorySubmissionRepository::createSubmission(SubmissionCreateDraft draft) {
    const std::shared_ptr<State> state = state_;
    if (state->mock) {
        SubmissionItem item;
        // Items are appended or changed in place but never removed, so size + 1 does not repeat:
        // after the two seeds the first new id is "mock-sub-3".
        item.id = QStringLiteral("mock-sub-%1").arg(state->seed.size() + 1);
        item.communityId = draft.communityId();
        item.submitterId = kMockSubmitter;
        item.work.kind = draft.kind();
        item.work.id = draft.id();
        item.work.revisionId = draft.revisionId();
        item.work.title = draft.title();
        item.authorNote = draft.authorNote();
        item.snapshot = draft.snapshot();
        item.createdAt = social::communityMockSeedBaseTime();
        item.updatedAt = item.createdAt;
        state->seed.append(item);
        co_return item;
    }
    // The first attempt is the one allowed to upload again; the second, started inside create(),
    // is not.
    QCoro::Task<SubmissionItem> creating = create(std::move(draft), true);
    SubmissionItem created = co_await creating;
    co_return created;
}

QCoro::Task<SubmissionItem> QuillorySubmissionRepository::create(SubmissionCreateDraft draft, bool retryAllowed) {
    const std::shared_ptr<State> state = state_;
    // Comes before any hashing or upload, so a write that may not be made costs nothing.
    state->client->requireAuthenticatedWrite(kCreateLabel);
    const QString digest = sha256Hex(draft.package().bytes);
    const std::optional<QString> userId = state->client->sessionUserId();
    // The user id is part of the identity, so without one neither cache could be keyed.
    if (!userId || userId->isEmpty()) throw StateError(QStringLiteral("publication_account_missing"));
    const QString identity = identityKey(*userId, draft);
    QString idempotencyKey = state->idempotencyKeys.value(identity);
    if (idempotencyKey.isEmpty()) {
        const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        // The time makes a new key for each new submission, even of identical content. While one
        // is unfinished the stored key is reused instead, which is how the server can tell a
        // repeat from a second submission.
        idempotencyKey = sha256Hex((identity + u':' + QString::number(micros)).toUtf8());
        // Stored before anything is sent, so an attempt that fails during the upload already
        // leaves its key for the next.
        state->idempotencyKeys.insert(identity, idempotencyKey);
    }
    const QString preferenceKey = kPackagePreferencePrefix + identity;
    // Memory is asked first, then the preferences, which hold ids from earlier runs. An id found
    // in either skips the upload, and with it the uploading and verifying stages.
    QString objectId = state->packageObjectIds.value(identity);
    if (objectId.isEmpty() && state->preferences) {
        objectId = state->preferences->readString(preferenceKey).value_or(QString());
    }
    if (objectId.isEmpty()) {
        draft.reportStage(PublicationUploadStage::uploading);
        json::Json upload = json::Json::object();
        upload["bytesBase64"] = draft.package().bytes.toBase64().toStdString();
        QCoro::Task<json::Json> uploading =
            state->client->postJson(QStringLiteral("/social/submission/packages"), std::move(upload));
        const json::Json uploaded = co_await uploading;
        draft.reportStage(PublicationUploadStage::verifying);
        // Throws on a mismatch, so the two writes below store only an id whose package was
        // verified.
        objectId = verifiedObjectId(uploaded, draft, digest);
        state->packageObjectIds.insert(identity, objectId);
        if (state->preferences) state->preferences->writeString(preferenceKey, objectId);
    }
    draft.reportStage(PublicationUploadStage::submitting);
    json::Json body = draft.toRequestJson();
    // Sets the body's snapshot to the reduced one, whatever toRequestJson() put under that key.
    body["snapshot"] = sentSnapshot(draft.snapshot());
    body["packageObjectId"] = json::toUtf8(objectId);
    body["idempotencyKey"] = json::toUtf8(idempotencyKey);
    std::optional<json::Json> answer;
    // C++ does not allow co_await inside a catch handler, so the handler only sets this flag and
    // the second attempt starts after it.
    bool unusable = false;
    try {
        QCoro::Task<json::Json> posting = state->client->postJson(QStringLiteral("/social/submission"), std::move(body));
        answer = co_await posting;
    } catch (const social::SocialApiException& error) {
        // On the second attempt retryAllowed is false and the error is passed on, so the recursion
        // is at most one level deep.
        if (!retryAllowed || !isUnusablePackage(error)) throw;
        unusable = true;
    }
    if (unusable) {
        // Both copies have to go: one left in either place would be found again and the second
        // attempt would post the same unusable id. The idempotency key stays, so the new post
        // still counts as the same submission.
        state->packageObjectIds.remove(identity);
        if (state->preferences) state->preferences->remove(preferenceKey);
        QCoro::Task<SubmissionItem> again = create(std::move(draft), false);
        SubmissionItem created = co_await again;
        co_return created;
    }
    // The order matters: if the answer holds no item this throws with the key still stored, and
    // the caller's next try repeats the same submission. After a success the key is dropped, but
    // the object id stays cached for reuse.
    SubmissionItem created = itemOf(*answer);
    state->idempotencyKeys.remove(identity);
    co_return created;
}

QCoro::Task<SubmissionItem> QuillorySubmissionRepository::withdrawSubmission(QString submissionId) {
    const std::shared_ptr<State> state = state_;
    if (state->mock) {
        // No decision is passed, so an earlier reason, review note and reviewer stay on the item.
        QCoro::Task<SubmissionItem> replacing = replaceMockItem(submissionId, SubmissionStatus::withdrawn, std::nullopt);
        SubmissionItem item = co_await replacing;
        co_return item;
    }
    state->client->requireAuthenticatedWrite(kWithdrawLabel);
    json::Json body = json::Json::object();
    body["reason"] = nullptr;
    QCoro::Task<json::Json> posting = state->client->postJson(submissionPath(submissionId, QStringLiteral("withdraw")),
                                                              std::move(body));
    const json::Json answer = co_await posting;
    co_return itemOf(answer);
}

QCoro::Task<SubmissionItem> QuillorySubmissionRepository::updateSubmissionStatus(QString submissionId,
                                                                                 SubmissionStatus status,
                                                                                 QString reason, QString reviewNote) {
    const std::shared_ptr<State> state = state_;
    if (state->mock) {
        std::optional<std::pair<QString, QString>> decision = std::make_pair(reason, reviewNote);
        QCoro::Task<SubmissionItem> replacing = replaceMockItem(submissionId, status, std::move(decision));
        SubmissionItem item = co_await replacing;
        co_return item;
    }
    state->client->requireAuthenticatedWrite(kReviewLabel);
    json::Json body = json::Json::object();
    // The status travels as its wire text, and the reason and note without surrounding blanks;
    // both keys are sent even when empty.
    body["status"] = json::toUtf8(wireValue(status));
    body["reason"] = json::toUtf8(text::trimmed(reason));
    body["reviewNote"] = json::toUtf8(text::trimmed(reviewNote));
    QCoro::Task<json::Json> posting =
        state->client->postJson(submissionPath(submissionId, QStringLiteral("status")), std::move(body));
    const json::Json answer = co_await posting;
    co_return itemOf(answer);
}

QCoro::Task<SubmissionItem> QuillorySubmissionRepository::replaceMockItem(
    QString submissionId, SubmissionStatus status, std::optional<std::pair<QString, QString>> decision) {
    const std::shared_ptr<State> state = state_;
    // Iterates by reference so the change lands in the shared list and later listings show it. The
    // item keeps its place, and an unknown id ends in the StateError below.
    for (SubmissionItem& item : state->seed) {
        if (item.id != submissionId) continue;
        item.status = status;
        item.updatedAt = social::communityMockSeedBaseTime();
        if (decision) {
            item.reason = decision->first;
            item.reviewNote = decision->second;
            item.reviewerId = kMockSubmitter;
        }
        const SubmissionItem replaced = item;
        co_return replaced;
    }
    throw StateError(QStringLiteral("Mock submission not found: ") + submissionId);
}

QCoro::Task<std::optional<json::Json>> QuillorySubmissionRepository::fetchReadingSnapshot(QString submissionId) {
    const std::shared_ptr<State> state = state_;
    const QString id = text::trimmed(submissionId);
    // A blank id answers none here, where submissionPath() would throw. An id such as " .. " is
    // trimmed first and then still refused there.
    if (id.isEmpty() || state->mock) co_return std::nullopt;
    QCoro::Task<QByteArray> reading = state->client->getBytes(submissionPath(id, QStringLiteral("package")), true);
    const QByteArray body = co_await reading;
    co_return readingSnapshotOf(body);
}

}  // namespace quillory::submission
