/*
 * Stores, lists, reads back and deletes backups of works over HTTP with JSON replies. Each request
 * passes through send, which adds the bearer token, a size cap and a time limit; sendChecked then
 * turns the reply into an object or an exception, while getWork and downloadObject call send
 * themselves to judge the status first. An upload runs prepare, uploadObject and commit in that
 * order, tied together by the session id prepare returns. A read goes through readDeclared, which
 * checks the manifest against the server's list before readArchive fetches the objects. Closing
 * only sets a flag that send reads.
 */
#include "features/cloud_backup/data/quillory_cloud_backup_repository.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/secure_endpoint.h"
#include "core/single_shot_timer.h"
#include "core/text.h"
#include "core/time_limit.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "platform/network/network_reply_guard.h"

#include <QCoroNetworkReply>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cmath>

namespace quillory::cloud_backup {

namespace {

using json::Json;

const QString kBackupsPath = QStringLiteral("/quillory/cloud-backups");

// Ids from the server travel as path segments; a no-op for UUIDs and digests.
QString segment(const QString& id) {
    // A slash in an id becomes %2F, so it cannot open a further path segment; letters, digits,
    // hyphens, dots, underscores and tildes pass unchanged.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// For replies whose content is unusable and for checks made before anything is sent, so the
// exception carries no HTTP status. ensureSuccess passes the status itself.
[[noreturn]] void failRemote(const QString& code) {
    throw CloudBackupRemoteException(code, std::nullopt);
}

[[noreturn]] void failFormat(const QString& message) {
    throw AppError(QStringLiteral("format_error"), message);
}

// An empty body is an empty object, as is any JSON that is not one.
Json replyObject(const QByteArray& body) {
    if (body.isEmpty()) return Json::object();
    if (!text::decodeUtf8Strict(body)) failFormat(QStringLiteral("The cloud backup reply is not UTF-8."));
    std::optional<Json> parsed = json::parseOutside(QByteArrayView(body));
    if (!parsed) failFormat(QStringLiteral("The cloud backup reply is not JSON."));
    // A list or a bare value becomes an empty object here; a caller that needs a field then finds
    // it missing and fails with its own code.
    return parsed->is_object() ? std::move(*parsed) : Json::object();
}

Json ensureSuccess(int status, const QByteArray& body) {
    // The body is parsed before the status is judged, so a body that is not JSON is a format error
    // whatever the status was.
    Json object = replyObject(body);
    const Json* ok = json::presentMember(object, "ok");
    // Only a boolean false refuses; a missing "ok" or one of another type leaves the decision to
    // the status. A 200 reply with "ok": false and "error": "x" throws code x with status 200, and
    // without a usable error text the general code below is used.
    const bool refused = ok != nullptr && ok->is_boolean() && !ok->get<bool>();
    if (status >= 200 && status <= 299 && !refused) return object;
    const Json* error = json::presentMember(object, "error");
    if (error != nullptr && error->is_string() && !error->get_ref<const std::string&>().empty()) {
        throw CloudBackupRemoteException(json::toQString(error->get<std::string>()), status);
    }
    throw CloudBackupRemoteException(QStringLiteral("cloud_backup_request_failed"), status);
}

// The result refers to the value passed in, so the JSON it came from has to outlive it. That is
// why callers keep the reply body in a local variable.
const Json& mapOf(const Json* value, const QString& code) {
    if (value == nullptr || !value->is_object()) failRemote(code);
    return *value;
}

const Json& listOf(const Json* value) {
    if (value == nullptr || !value->is_array()) failRemote(QStringLiteral("cloud_backup_response_invalid"));
    return *value;
}

// For required text: a missing value, another type and text that is blank after trimming all fail
// with the caller's code. The trimmed form is what callers get.
QString stringOf(const Json* value, const QString& code) {
    if (value == nullptr || !value->is_string()) failRemote(code);
    QString trimmed = text::trimmed(json::toQString(value->get<std::string>()));
    if (trimmed.isEmpty()) failRemote(code);
    return trimmed;
}

// A number cut toward zero; nothing for another kind.
std::optional<qint64> truncatedNumber(const Json& value) {
    if (value.is_number_unsigned()) return static_cast<qint64>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // The bound lies just under the largest qint64, about 9.22e18, because converting a double
        // outside the range is undefined. Within it 12.9 gives 12 and -3.7 gives -3.
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) return std::nullopt;
        return static_cast<qint64>(std::trunc(number));
    }
    return std::nullopt;
}

// Text as sent, or nothing for null or a missing key; another kind fails.
std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = json::presentMember(object, key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw PortableBackupTypeError(QString::fromLatin1(key), QStringLiteral("a string"));
    return json::toQString(value->get<std::string>());
}

std::optional<QDateTime> committedAt(const Json& object) {
    const Json* value = json::presentMember(object, "committedAt");
    // The time is optional information: a missing, mistyped or unreadable value gives nothing and
    // the work is still listed, whereas optionalText throws on a wrong type.
    if (value == nullptr || !value->is_string()) return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(json::toQString(value->get<std::string>()), Qt::ISODateWithMs);
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toUTC();
}

// Content stored once counts once: sizes are summed per digest.
std::optional<qint64> workSizeBytes(const Json& object) {
    const Json* manifest = json::presentMember(object, "manifest");
    const Json* objects = json::presentMember(object, "objects");
    if (manifest == nullptr || !manifest->is_object() || objects == nullptr || !objects->is_array()) {
        return std::nullopt;
    }
    // The manifest is stored content too, so it joins the sum. With a manifest of 100 bytes and
    // two objects of 50 bytes sharing one digest, the map holds two entries and the total is 150.
    std::vector<const Json*> candidates{manifest};
    for (const Json& element : *objects) candidates.push_back(&element);
    QHash<QString, qint64> sizes;
    for (const Json* candidate : candidates) {
        // One entry without a usable digest or size makes the whole size unknown, since a partial
        // sum would look like a real total.
        if (!candidate->is_object()) return std::nullopt;
        const Json* sha = json::presentMember(*candidate, "sha256");
        const Json* size = json::presentMember(*candidate, "sizeBytes");
        if (sha == nullptr || !sha->is_string() || size == nullptr || !size->is_number()) return std::nullopt;
        const std::optional<qint64> bytes = truncatedNumber(*size);
        if (!bytes) return std::nullopt;
        sizes.insert(json::toQString(sha->get<std::string>()), *bytes);
    }
    qint64 total = 0;
    for (const qint64 bytes : std::as_const(sizes)) total += bytes;
    return total;
}

CloudBackupRemoteWork workFromJson(const Json& object) {
    CloudBackupRemoteWork work;
    work.workId = stringOf(json::presentMember(object, "workId"), QStringLiteral("cloud_backup_work_invalid"));
    work.revisionToken = optionalText(object, "revisionToken");
    // A missing or null generation keeps the default of CloudBackupRemoteWork; a value that is
    // present but not a usable number fails the work.
    if (const Json* generation = json::presentMember(object, "deletionGeneration"); generation != nullptr && !generation->is_null()) {
        const std::optional<qint64> number = truncatedNumber(*generation);
        if (!number) throw PortableBackupTypeError(QStringLiteral("deletionGeneration"), QStringLiteral("a number"));
        work.deletionGeneration = *number;
    }
    work.contentHash = optionalText(object, "contentHash");
    // Called for its type check alone: the value is not kept, but one that is neither text nor
    // null fails the work like the fields around it.
    optionalText(object, "sourceDeviceId");
    work.sourceDeviceName = optionalText(object, "sourceDeviceName");
    work.committedAt = committedAt(object);
    work.sizeBytes = workSizeBytes(object);
    return work;
}

PortableBackupObject objectFromJson(const Json& object) {
    const QString invalid = QStringLiteral("cloud_backup_descriptor_invalid");
    QString logicalPath = portable_backup_objects::kManifest;
    // A descriptor that names no path is taken to be the manifest's. readDeclared uses this
    // function for the manifest's descriptor and for the object list alike.
    if (const std::optional<QString> path = optionalText(object, "logicalPath")) logicalPath = *path;
    const QString sha256 = stringOf(json::presentMember(object, "sha256"), invalid);
    qint64 sizeBytes = -1;
    if (const Json* size = json::presentMember(object, "sizeBytes"); size != nullptr && !size->is_null()) {
        const std::optional<qint64> number = truncatedNumber(*size);
        if (!number) throw PortableBackupTypeError(QStringLiteral("sizeBytes"), QStringLiteral("a number"));
        sizeBytes = *number;
    }
    const QString mimeType = stringOf(json::presentMember(object, "mimeType"), invalid);
    PortableBackupObject descriptor(logicalPath, sha256, sizeBytes, mimeType);
    // Descriptors built from server data are validated here, before any of their fields reaches a
    // request or a comparison.
    descriptor.validate();
    return descriptor;
}

// Network and proxy failures are below 200; the rest stand for HTTP answers.
bool isConnectionFailure(QNetworkReply::NetworkError error) {
    // Qt numbers these errors by group: connection refused is 1, a refused proxy connection 101,
    // content not found 204. The last one comes with an HTTP answer whose status and body
    // ensureSuccess still has to read, so it must not count as a lost connection.
    const int code = static_cast<int>(error);
    return code > 0 && code < 200;
}

}  // namespace

// One request as send needs it. No body at all differs from an empty one, as it selects the call
// without a payload. The defaults suit JSON replies; downloadObject replaces the size cap and its
// error code.
struct QuilloryCloudBackupRepository::Call {
    QByteArray method;
    QString path;
    std::optional<QByteArray> body;
    QByteArray contentType;
    qint64 maxSuccessBytes = kMaxJsonReplyBytes;
    QString oversizeCode = QStringLiteral("cloud_backup_response_too_large");
};

// What readDeclared returns once the manifest and the server's object list have been found to
// agree.
struct QuilloryCloudBackupRepository::DeclaredBackup {
    PortableWorkBackupManifest manifest;
    std::vector<PortableBackupObject> declared;
};

namespace {

struct ReplyRead {
    int status = 0;
    QByteArray body;
};

// The shared pointers are taken by value so that the coroutine's frame keeps the reply and its
// size flag alive while it waits.
QCoro::Task<ReplyRead> readReply(std::shared_ptr<QNetworkReply> reply,
                                 std::shared_ptr<const platform::ReplyCutShort> cutShort, QString oversizeCode) {
    co_await reply.get();
    // Looked at before the status and the network error, so an oversized reply is reported with
    // the caller's code whatever error it ended with.
    if (cutShort->tooLarge) failRemote(oversizeCode);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived. A 404 or 500 also sets an error on the reply, but
    // it goes on as an ordinary result for the callers to judge.
    if (!status.isValid() || isConnectionFailure(reply->error())) {
        throw CloudBackupConnectionError(reply->errorString());
    }
    co_return ReplyRead{status.toInt(), reply->readAll()};
}

}  // namespace

QuilloryCloudBackupRepository::QuilloryCloudBackupRepository(QuilloryCloudBackupRepositoryServices services)
    : services_(std::move(services)), network_(std::make_unique<QNetworkAccessManager>()) {
    // send dereferences the timers for its time limit, so they must be set by the time the
    // constructor ends; a caller may supply its own.
    if (!services_.timers) services_.timers = std::make_shared<QtSingleShotTimer>();
}

QuilloryCloudBackupRepository::~QuilloryCloudBackupRepository() = default;

QUrl QuilloryCloudBackupRepository::requestUrl(const QString& base, const QString& path) {
    QUrl url(base);
    // The base may or may not end in a slash and the paths begin with one, so the joined text can
    // hold runs of them. One pass only halves a run, hence the loop: "/api///x" becomes "/api//x"
    // and then "/api/x".
    QString full = url.path(QUrl::FullyEncoded) + u'/' + path;
    while (full.contains(QStringLiteral("//"))) full.replace(QStringLiteral("//"), QStringLiteral("/"));
    // Tolerant mode reads the percent escapes made by segment as escapes. Decoded mode would take
    // each percent sign literally and encode it again, turning %2F into %252F.
    url.setPath(full, QUrl::TolerantMode);
    return url;
}

QByteArray QuilloryCloudBackupRepository::prepareBody(const CloudBackupPrepareRequest& request,
                                                      const CloudBackupSnapshot& snapshot) {
    // The members before and after "objects", whose list is the snapshot's
    // own encoding of it, the manifest's: a whole book's descriptors are not
    // built and written again.
    Json head = Json::object();
    head["workId"] = json::toUtf8(request.workId);
    // A work without a base revision sends an explicit null, so the key is present either way.
    head["baseRevisionToken"] = request.baseRevisionToken ? Json(json::toUtf8(*request.baseRevisionToken)) : Json();
    head["deletionGeneration"] = request.deletionGeneration;
    head["manifest"] = snapshot.manifestObject().toJson();
    Json rest = Json::object();
    rest["idempotencyKey"] = json::toUtf8(request.idempotencyKey);
    rest["contentHash"] = json::toUtf8(snapshot.contentHash());
    rest["sourceDeviceId"] = json::toUtf8(request.sourceDeviceId);
    rest["sourceDeviceName"] = json::toUtf8(request.sourceDeviceName);
    const QByteArray before = json::dumpCompact(head);
    const QByteArray after = json::dumpCompact(rest);
    QByteArray body;
    // The 12 extra bytes are the 11 of the "objects" key with its comma, quotes and colon, plus
    // the comma after the list.
    body.reserve(before.size() + snapshot.objectsJson().size() + after.size() + 12);
    // Joins two objects by dropping the closing brace of the first and the opening brace of the
    // second: {"a":1} and {"b":2} become {"a":1,"objects":[],"b":2} for an empty list. Both parts
    // must have at least one member, or a comma would stand alone.
    body += QByteArrayView(before).chopped(1);
    body += QByteArrayLiteral(",\"objects\":");
    body += snapshot.objectsJson();
    body += ',';
    body += QByteArrayView(after).sliced(1);
    return body;
}

QCoro::Task<QuilloryCloudBackupRepository::RawReply> QuilloryCloudBackupRepository::send(Call call) {
    const std::optional<QString> session = services_.accessToken ? services_.accessToken() : std::nullopt;
    const QString token = text::trimmed(session.value_or(QString()));
    // A missing or blank token fails as a 401 would, without a request being made.
    if (token.isEmpty()) throw CloudBackupRemoteException(QStringLiteral("auth_required"), 401);
    const QUrl url = requestUrl(services_.apiBaseUrl ? services_.apiBaseUrl() : QString(), call.path);
    // Has to come before the request is built, since the token is attached there.
    if (!isSecureEndpoint(url)) failRemote(QStringLiteral("cloud_backup_insecure_endpoint"));
    if (closed_) throw StateError(QStringLiteral("The cloud backup client is closed."));

    QNetworkRequest request(url);
    // No redirect may carry the bearer token elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + token.toUtf8());
    if (!call.contentType.isEmpty()) request.setRawHeader("Content-Type", call.contentType);
    QNetworkReply* started = call.body ? network_->sendCustomRequest(request, call.method, *call.body)
                                       : network_->sendCustomRequest(request, call.method);
    // The manager deletes its replies when it goes first.
    const QPointer<QNetworkReply> guard(started);
    // The last holder may let go while the reply's own finished signal is still being handled,
    // where Qt does not allow a direct delete; deleteLater waits for the event loop.
    const std::shared_ptr<QNetworkReply> reply(started, [guard](QNetworkReply*) {
        if (guard) guard->deleteLater();
    });
    const auto cutShort = platform::capNetworkReply(reply.get(), call.maxSuccessBytes, kMaxJsonReplyBytes);
    // Held by the frame: the repository may go before the reply comes.
    const std::shared_ptr<SingleShotTimer> timers = services_.timers;
    QCoro::Task<ReplyRead> reading = readReply(reply, cutShort, call.oversizeCode);
    QCoro::Task<ReplyRead> limited = withTimeLimit(std::move(reading), *timers, services_.timeLimit);
    try {
        // From here on only locals are used. Code added after this wait must not touch members,
        // because the repository may be gone by then.
        const ReplyRead read = co_await std::move(limited);
        co_return RawReply{read.status, read.body};
    } catch (const TimeLimitError&) {
        // The time limit ends the wait, not the transfer, so the request is stopped here. The
        // guard is empty if the manager has already deleted the reply.
        if (guard) guard->abort();
        throw;
    }
}

QCoro::Task<Json> QuilloryCloudBackupRepository::sendChecked(Call call) {
    QCoro::Task<RawReply> sending = send(std::move(call));
    const RawReply reply = co_await std::move(sending);
    co_return ensureSuccess(reply.status, reply.body);
}

// The arguments are taken by value, as in the other coroutines here: the frame keeps its own
// copies across the waits, where a reference could outlive what it points to.
QCoro::Task<CloudBackupUploadSession> QuilloryCloudBackupRepository::prepare(CloudBackupPrepareRequest request,
                                                                             CloudBackupSnapshot snapshot) {
    Call call{.method = "POST",
              .path = kBackupsPath + QStringLiteral("/prepare"),
              .body = prepareBody(request, snapshot),
              .contentType = "application/json; charset=utf-8"};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    const Json body = co_await std::move(sending);
    const QString invalid = QStringLiteral("cloud_backup_prepare_invalid");
    const Json& session = mapOf(json::presentMember(body, "session"), invalid);
    CloudBackupUploadSession result;
    result.id = stringOf(json::presentMember(session, "id"), invalid);
    // The list itself is required, though it may be empty. One blank or mistyped digest fails the
    // whole session.
    for (const Json& digest : listOf(json::presentMember(session, "missingSha256"))) {
        result.missingSha256.append(stringOf(&digest, invalid));
    }
    co_return result;
}

QCoro::Task<void> QuilloryCloudBackupRepository::uploadObject(QByteArray bytes, QString sessionId, QString sha256) {
    Call call{.method = "PUT",
              .path = kBackupsPath + QStringLiteral("/sessions/") + segment(sessionId) + QStringLiteral("/objects/") +
                      segment(sha256),
              .body = std::move(bytes),
              .contentType = "application/octet-stream"};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    co_await std::move(sending);
}

QCoro::Task<std::optional<QString>> QuilloryCloudBackupRepository::commit(QString sessionId) {
    Call call{.method = "POST",
              .path = kBackupsPath + QStringLiteral("/sessions/") + segment(sessionId) + QStringLiteral("/commit"),
              .body = QByteArrayLiteral("{}"),
              .contentType = "application/json; charset=utf-8"};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    const Json body = co_await std::move(sending);
    const Json* token = json::presentMember(body, "revisionToken");
    // The reply has already passed ensureSuccess, so a missing or blank token does not turn the
    // commit into a failure; the caller just learns no new revision.
    if (token == nullptr || !token->is_string()) co_return std::nullopt;
    const QString trimmed = text::trimmed(json::toQString(token->get<std::string>()));
    if (trimmed.isEmpty()) co_return std::nullopt;
    co_return trimmed;
}

QCoro::Task<std::vector<CloudBackupRemoteWork>> QuilloryCloudBackupRepository::listWorks() {
    Call call{.method = "GET", .path = kBackupsPath};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    const Json body = co_await std::move(sending);
    std::vector<CloudBackupRemoteWork> works;
    for (const Json& item : listOf(json::presentMember(body, "items"))) {
        // A single invalid entry fails the whole listing rather than being left out of it.
        works.push_back(workFromJson(mapOf(&item, QStringLiteral("cloud_backup_list_invalid"))));
    }
    co_return works;
}

QCoro::Task<std::optional<CloudBackupRemoteWork>> QuilloryCloudBackupRepository::getWork(QString workId) {
    Call call{.method = "GET", .path = kBackupsPath + u'/' + segment(workId)};
    // Uses send directly because a 404 is an ordinary answer here, meaning no backup. It is tested
    // before the body is parsed, so the body of a 404 may be anything.
    QCoro::Task<RawReply> sending = send(std::move(call));
    const RawReply reply = co_await std::move(sending);
    if (reply.status == 404) co_return std::nullopt;
    const Json body = ensureSuccess(reply.status, reply.body);
    co_return workFromJson(mapOf(json::presentMember(body, "backup"), QStringLiteral("cloud_backup_read_invalid")));
}

QCoro::Task<QByteArray> QuilloryCloudBackupRepository::downloadObject(QString workId,
                                                                      PortableBackupObject descriptor) {
    const QString sizeMismatch = QStringLiteral("cloud_backup_object_size_mismatch");
    // The declared size is also the cap, so a longer body is cut short under the same code that
    // the check below gives a shorter one.
    Call call{.method = "GET",
              .path = kBackupsPath + u'/' + segment(workId) + QStringLiteral("/objects/") +
                      segment(descriptor.sha256()),
              .maxSuccessBytes = descriptor.sizeBytes(),
              .oversizeCode = sizeMismatch};
    QCoro::Task<RawReply> sending = send(std::move(call));
    const RawReply reply = co_await std::move(sending);
    // A successful body is raw content and must not be parsed as JSON. For other statuses
    // ensureSuccess throws, so its result is not needed.
    if (reply.status < 200 || reply.status > 299) ensureSuccess(reply.status, reply.body);
    if (reply.body.size() != descriptor.sizeBytes()) failRemote(sizeMismatch);
    // A body of the right length can still have altered content, which only the digest shows.
    if (portableBackupSha256(reply.body) != descriptor.sha256()) {
        failRemote(QStringLiteral("cloud_backup_object_hash_mismatch"));
    }
    co_return reply.body;
}

QCoro::Task<QuilloryCloudBackupRepository::DeclaredBackup> QuilloryCloudBackupRepository::readDeclared(
    QString workId) {
    Call call{.method = "GET", .path = kBackupsPath + u'/' + segment(workId) + QStringLiteral("/read")};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    const Json body = co_await std::move(sending);
    const QString invalid = QStringLiteral("cloud_backup_read_invalid");
    const PortableBackupObject manifestObject = objectFromJson(mapOf(json::presentMember(body, "manifest"), invalid));
    // The whole list is read before the manifest is downloaded, so a malformed reply ends the read
    // without a further request.
    std::vector<PortableBackupObject> declared;
    for (const Json& element : listOf(json::presentMember(body, "objects"))) {
        declared.push_back(objectFromJson(mapOf(&element, invalid)));
    }

    QCoro::Task<QByteArray> downloading = downloadObject(workId, manifestObject);
    const QByteArray manifestBytes = co_await std::move(downloading);
    if (!text::decodeUtf8Strict(manifestBytes)) failFormat(QStringLiteral("The backup manifest is not UTF-8."));
    PortableWorkBackupManifest manifest = PortableWorkBackupManifest::decode(manifestBytes);
    // The manifest names its own work; one belonging to another must not be restored under the
    // requested id.
    if (manifest.workId() != workId) failRemote(QStringLiteral("cloud_backup_manifest_work_mismatch"));

    // The two lists are compared as sets of path and digest, so their order does not matter. Equal
    // counts alone prove little: for a manifest of a and b, a declared list of a, b and c fails on
    // the count, while a and c passes it and fails on the missing b.
    QHash<QString, QString> digestByPath;
    for (const PortableBackupObject& object : declared) digestByPath.insert(object.logicalPath(), object.sha256());
    bool matches = digestByPath.size() == qsizetype(manifest.objects().size());
    for (const PortableBackupObject& object : manifest.objects()) {
        const auto found = digestByPath.constFind(object.logicalPath());
        if (found == digestByPath.constEnd() || *found != object.sha256()) matches = false;
    }
    if (!matches) failRemote(QStringLiteral("cloud_backup_manifest_declaration_mismatch"));
    co_return DeclaredBackup{std::move(manifest), std::move(declared)};
}

QCoro::Task<PortableWorkBackupManifest> QuilloryCloudBackupRepository::readManifest(QString workId) {
    QCoro::Task<DeclaredBackup> reading = readDeclared(workId);
    const DeclaredBackup backup = co_await std::move(reading);
    co_return backup.manifest;
}

// Objects are fetched one after another in manifest order and held in memory. A failed download
// throws, so no partial archive is returned. Every download goes through send, so the repository
// has to stay alive until the task ends.
QCoro::Task<PortableWorkBackupArchive> QuilloryCloudBackupRepository::readArchive(QString workId) {
    QCoro::Task<DeclaredBackup> reading = readDeclared(workId);
    const DeclaredBackup backup = co_await std::move(reading);
    PortableWorkBackupArchive::Entries entries;
    entries.reserve(backup.manifest.objects().size());
    for (const PortableBackupObject& object : backup.manifest.objects()) {
        QCoro::Task<QByteArray> downloading = downloadObject(workId, object);
        QByteArray bytes = co_await std::move(downloading);
        entries.emplace_back(object.logicalPath(), std::move(bytes));
    }
    PortableWorkBackupArchive archive(backup.manifest, entries);
    // Each download was checked on its own; this checks the assembled archive before the caller
    // gets it.
    archive.verify();
    co_return archive;
}

QCoro::Task<qint64> QuilloryCloudBackupRepository::deleteWork(QString workId) {
    Call call{.method = "DELETE",
              .path = kBackupsPath + u'/' + segment(workId),
              .body = QByteArrayLiteral("{}"),
              .contentType = "application/json; charset=utf-8"};
    QCoro::Task<Json> sending = sendChecked(std::move(call));
    const Json body = co_await std::move(sending);
    const Json* generation = json::presentMember(body, "deletionGeneration");
    // The new generation is the result of the deletion, so it is required here, whereas
    // workFromJson accepts a work without one.
    const std::optional<qint64> number = generation != nullptr ? truncatedNumber(*generation) : std::nullopt;
    if (!number) failRemote(QStringLiteral("cloud_backup_delete_invalid"));
    co_return *number;
}

// Requests already under way are not aborted. A later send throws StateError once its token and
// address checks pass, so a readArchive in progress stops at its next download.
void QuilloryCloudBackupRepository::close() {
    closed_ = true;
}

}  // namespace quillory::cloud_backup
