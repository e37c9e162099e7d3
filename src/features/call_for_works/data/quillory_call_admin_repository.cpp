/*
 * Turns administration calls into HTTP requests under one base path and their JSON answers into
 * typed records. A method builds its path and body, awaits the shared client and then parses:
 * lists go through parsePaged, single records through objectUnder. Parameters arrive by value
 * because the coroutine frame must own them across the await. A failed request or an unusable
 * answer leaves as an exception, which a caller can pass to normalizeError.
 */
#include "features/call_for_works/data/quillory_call_admin_repository.h"

#include "features/call_for_works/domain/publisher_organization.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/social_json_readers.h"

namespace quillory::calls {
namespace {

const QString kAdmin = QStringLiteral("/social/call-admin");

// Only the id is encoded; the action is appended as it stands and so must be a fixed path word. Id
// "a/b" with "runs" gives "/social/call-admin/sources/a%2Fb/runs", and without an action the path
// names the source itself.
QString sourcePath(const QString& sourceId, const QString& action = QString()) {
    QString path = kAdmin + QStringLiteral("/sources/") + social::encodeSocialPathSegment(sourceId);
    if (!action.isEmpty()) path += u'/' + action;
    return path;
}

QString queuePath(const QString& itemId, const QString& action) {
    return kAdmin + QStringLiteral("/queue/") + social::encodeSocialPathSegment(itemId) + u'/' + action;
}

social::SocialQueryParameters adminFirstPage(qint64 pageSize) {
    return {{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), pageSize}};
}

// Returns a reference into the answer, so the caller must keep the answer in a named variable
// until parsing is done; a temporary would leave it dangling. An absent member and one that is not
// an object both throw.
const json::Json& objectUnder(const json::Json& answer, std::string_view key) {
    const json::Json* member = social::socialMember(answer, key);
    if (member == nullptr || !member->is_object()) {
        // The key is a string_view, which need not end in a null byte, so its length is passed
        // along.
        throw CallTypeError(QStringLiteral("Missing call admin %1").arg(QString::fromLatin1(key.data(), qsizetype(key.size()))));
    }
    return *member;
}

// Each size is used twice, in the request and again when the answer is parsed, so the two cannot
// drift apart.
constexpr qint64 kSourcePageSize = 50;
constexpr qint64 kRunPageSize = 20;
constexpr qint64 kQueuePageSize = 20;

}  // namespace

QuilloryCallAdminRepository::QuilloryCallAdminRepository(std::shared_ptr<social::QuillorySocialClient> client)
    : client_(std::move(client)) {}

// Passed straight through, as the client already delivers a typed context.
QCoro::Task<social::ActorContext> QuilloryCallAdminRepository::fetchActorContext() {
    QCoro::Task<social::ActorContext> reading = client_->fetchActorContext();
    co_return co_await reading;
}

// Asks for page 1 only, so sources beyond the first 50 are not fetched here.
QCoro::Task<CallSourcePage> QuilloryCallAdminRepository::listSources() {
    QCoro::Task<json::Json> reading = client_->getJson(kAdmin + QStringLiteral("/sources"), adminFirstPage(kSourcePageSize), true);
    const json::Json answer = co_await reading;
    co_return social::parsePaged<CallSourceAdmin>(answer, &CallSourceAdmin::fromJson, kSourcePageSize);
}

QCoro::Task<CallSourceAdmin> QuilloryCallAdminRepository::createSource(QString name, QString instructionPrompt,
                                                                       QString trustLevel, qint64 pollIntervalMinutes) {
    // All four fields are sent, even when empty, in contrast to updateSource.
    json::Json body = json::Json::object();
    body["name"] = json::toUtf8(name);
    body["instructionPrompt"] = json::toUtf8(instructionPrompt);
    body["trustLevel"] = json::toUtf8(trustLevel);
    body["pollIntervalMinutes"] = pollIntervalMinutes;
    QCoro::Task<json::Json> writing = client_->postJson(kAdmin + QStringLiteral("/sources"), std::move(body));
    const json::Json answer = co_await writing;
    co_return CallSourceAdmin::fromJson(objectUnder(answer, "item"));
}

QCoro::Task<CallSourceAdmin> QuilloryCallAdminRepository::updateSource(QString sourceId, CallSourceChanges changes) {
    json::Json body = json::Json::object();
    if (changes.name) body["name"] = json::toUtf8(*changes.name);
    if (changes.instructionPrompt) body["instructionPrompt"] = json::toUtf8(*changes.instructionPrompt);
    if (changes.trustLevel) body["trustLevel"] = json::toUtf8(*changes.trustLevel);
    if (changes.pollIntervalMinutes) body["pollIntervalMinutes"] = *changes.pollIntervalMinutes;
    // The condition tests whether a value was given, not the value itself, so enabled = false is
    // still sent. In the same way a name set to an empty string goes out as "", while an unset one
    // leaves the key out.
    if (changes.enabled) body["enabled"] = *changes.enabled;
    QCoro::Task<json::Json> writing = client_->putJson(sourcePath(sourceId), std::move(body));
    const json::Json answer = co_await writing;
    co_return CallSourceAdmin::fromJson(objectUnder(answer, "item"));
}

QCoro::Task<void> QuilloryCallAdminRepository::deleteSource(QString sourceId) {
    QCoro::Task<json::Json> writing = client_->deleteJson(sourcePath(sourceId));
    // The answer is dropped; the only sign of failure is an exception from this await.
    co_await writing;
}

QCoro::Task<CallSourceRunPage> QuilloryCallAdminRepository::listSourceRuns(QString sourceId) {
    QCoro::Task<json::Json> reading =
        client_->getJson(sourcePath(sourceId, QStringLiteral("runs")), adminFirstPage(kRunPageSize), true);
    const json::Json answer = co_await reading;
    co_return social::parsePaged<CallSourceRunAdmin>(answer, &CallSourceRunAdmin::fromJson, kRunPageSize);
}

QCoro::Task<CallSourceRunAdmin> QuilloryCallAdminRepository::runSourceNow(QString sourceId) {
    QCoro::Task<json::Json> writing = client_->postJson(sourcePath(sourceId, QStringLiteral("run-now")), json::Json::object());
    const json::Json answer = co_await writing;
    // This answer carries its record under "run", not under "item" as the other writes do.
    co_return CallSourceRunAdmin::fromJson(objectUnder(answer, "run"));
}

QCoro::Task<CallQueuePage> QuilloryCallAdminRepository::listQueue() {
    QCoro::Task<json::Json> reading = client_->getJson(kAdmin + QStringLiteral("/queue"), adminFirstPage(kQueuePageSize), true);
    const json::Json answer = co_await reading;
    co_return social::parsePaged<CallQueueItem>(answer, &CallQueueItem::fromJson, kQueuePageSize);
}

// The decision lies in the path alone, so the body is an empty object.
QCoro::Task<CallQueueItem> QuilloryCallAdminRepository::approveQueueItem(QString itemId) {
    QCoro::Task<json::Json> writing = client_->postJson(queuePath(itemId, QStringLiteral("approve")), json::Json::object());
    const json::Json answer = co_await writing;
    co_return CallQueueItem::fromJson(objectUnder(answer, "item"));
}

QCoro::Task<CallQueueItem> QuilloryCallAdminRepository::rejectQueueItem(QString itemId, std::optional<QString> note) {
    json::Json body = json::Json::object();
    // No note means no key at all; a note that is set but empty is still sent.
    if (note) body["note"] = json::toUtf8(*note);
    QCoro::Task<json::Json> writing = client_->postJson(queuePath(itemId, QStringLiteral("reject")), std::move(body));
    const json::Json answer = co_await writing;
    co_return CallQueueItem::fromJson(objectUnder(answer, "item"));
}

social::SocialApiException QuilloryCallAdminRepository::normalizeError(const std::exception_ptr& error) const {
    return social::SocialApiException::from(error);
}

}  // namespace quillory::calls
