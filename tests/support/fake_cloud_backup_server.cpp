/*
 * Imitates a cloud backup service in memory, with accounts, content-addressed blobs, upload
 * sessions, revisions and writing-handoff tickets. A backup goes through prepare, which names the
 * digests still missing, then one upload for each, then commit, which gives the work a new
 * revision token; handoff tickets are issued for that revision. The mounted handlers and the
 * test-side methods share one State and take its mutex, as requests may run on other threads than
 * the test. Routing, authentication, scripted faults and the operation itself follow in that
 * order, and the outcome is logged for the test to read.
 */
#include "fake_cloud_backup_server.h"

#include "core/json.h"
#include "features/cloud_backup/domain/portable_backup_object.h"
#include "shell/product_links.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <map>
#include <vector>

namespace quillory::test {

using cloud_backup::PortableBackupObject;
using json::Json;
using Operation = FakeCloudBackupServer::Operation;
using Reply = FakeQuilloryServer::Reply;
using Request = FakeQuilloryServer::Request;

namespace {

// A deleted work stays in the account as a marker: its manifest and objects are gone, but its
// deletion generation is still needed to judge later prepares.
struct FakeCloudWork {
    FakeCloudBackupServer::StoredWork stored;
    std::optional<QString> sourceDeviceId;
    QString committedAt;
    std::optional<PortableBackupObject> manifest;
    std::vector<PortableBackupObject> objects;
};

// What prepare read from the request, kept until commit. The base token and generation are checked
// at both ends, since the work may change between them.
struct FakeCloudSession {
    QString id;
    QString workId;
    std::optional<QString> baseRevisionToken;
    qint64 deletionGeneration = 0;
    std::optional<QString> contentHash;
    std::optional<QString> sourceDeviceId;
    std::optional<QString> sourceDeviceName;
    PortableBackupObject manifest;
    std::vector<PortableBackupObject> objects;
    // Digests of the manifest and all objects, stored already or not. Uploads are accepted by this
    // set, and commit requires each of them as a blob; missing is just what the reply asks for.
    QSet<QString> declared;
    QStringList missing;
    bool expired = false;
    // Set by the first successful commit, and the answer to each repeat of it.
    std::optional<QString> committedToken;
};

// Blobs are keyed by digest and belong to the account, so two works with the same content share
// one. Deleting a work leaves its blobs here, and they keep counting towards the quota.
struct FakeCloudAccount {
    QList<FakeCloudBackupServer::HandoffTicket> tickets;
    QHash<QString, QByteArray> blobs;
    std::map<QString, FakeCloudWork> works;
    // Order of first storing, for list; works itself is sorted by id. storeWork keeps the two
    // holding the same ids.
    QStringList workOrder;
    QHash<QString, FakeCloudSession> sessions;
    QHash<QString, QString> sessionByKey;
};

QString fakeCloudSha(const QByteArray& bytes) {
    return cloud_backup::portableBackupSha256(bytes);
}

FakeQuilloryServer::Reply fakeCloudError(int status, const QString& code) {
    Json body = Json::object();
    body["ok"] = false;
    body["error"] = json::toUtf8(code);
    return FakeQuilloryServer::answerJson(status, body);
}

FakeQuilloryServer::Reply fakeCloudOk(Json body) {
    Json reply = Json::object();
    reply["ok"] = true;
    // Copied after "ok", so a body with its own "ok" member would replace it. The body has to be
    // an object, as the loop reads keys.
    for (auto it = body.begin(); it != body.end(); ++it) reply[it.key()] = it.value();
    return FakeQuilloryServer::answerJson(200, reply);
}

// No text becomes a JSON null, so the member is still present in the reply.
Json fakeCloudText(const std::optional<QString>& text) {
    return text ? Json(json::toUtf8(*text)) : Json();
}

// An absent member, a null and a value of another type all read as nothing, while an empty string
// stays an empty text. A first backup may therefore send a null base token or leave it out.
std::optional<QString> fakeCloudOptionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return json::toQString(found->get<std::string>());
}

// A work whose size is withheld is described without its manifest and objects.
Json fakeCloudWorkJson(const FakeCloudWork& work, bool withSize = true) {
    Json object = Json::object();
    object["workId"] = json::toUtf8(work.stored.workId);
    object["revisionToken"] = fakeCloudText(work.stored.revisionToken);
    object["deletionGeneration"] = work.stored.deletionGeneration;
    object["contentHash"] = fakeCloudText(work.stored.contentHash);
    object["sourceDeviceId"] = fakeCloudText(work.sourceDeviceId);
    object["sourceDeviceName"] = fakeCloudText(work.stored.sourceDeviceName);
    // Empty for a work that was known to this account only through deleteFromOtherDevice; the
    // reply then says null.
    object["committedAt"] = work.committedAt.isEmpty() ? Json() : Json(json::toUtf8(work.committedAt));
    if (work.manifest && withSize) {
        object["manifest"] = work.manifest->toJson();
        Json objects = Json::array();
        for (const PortableBackupObject& descriptor : work.objects) objects.push_back(descriptor.toJson());
        object["objects"] = std::move(objects);
    }
    return object;
}

}  // namespace

// Everything behind the server, owned jointly by the FakeCloudBackupServer and the mounted
// handlers. handle, handleHandoff and the outer class's methods take the mutex; the other members
// here expect it held and must not lock it again, as a plain QMutex is not recursive.
struct FakeCloudBackupServer::State {
    mutable QMutex mutex;
    QString primaryToken;
    QHash<QString, FakeCloudAccount> accounts;
    QList<LoggedRequest> log;
    // Requests seen for each operation, starting at 1 and counted over all accounts, refused ones
    // included. Fault::nth is compared with this.
    QHash<int, int> counts;
    QList<Fault> faults;
    std::optional<qint64> quotaBytes;
    QHash<int, std::chrono::milliseconds> delays;
    QSet<int> held;
    QHash<QString, Corruption> corruptions;
    QSet<QString> sizeless;
    bool extraDeclared = false;
    bool undeclaredMissing = false;
    // Replies taken from the front, one for each handoff request of whatever kind.
    QList<Reply> handoffScript;
    int ticketCounter = 0;
    int sessionCounter = 0;
    int revisionCounter = 0;

    FakeCloudAccount& primary() { return accounts[primaryToken]; }
    // Dereferences the lookup unchecked: both constructors insert the primary account, and nothing
    // here removes accounts.
    const FakeCloudAccount& primary() const { return *accounts.constFind(primaryToken); }

    // Each digest counts once, however many works refer to it.
    static qint64 used(const FakeCloudAccount& account) {
        qint64 total = 0;
        for (const QByteArray& blob : account.blobs) total += blob.size();
        return total;
    }

    QString nextToken() { return QStringLiteral("rev-%1").arg(++revisionCounter); }

    // The compare-and-set rule: token and deletion generation must both equal the current ones. An
    // unknown work counts as no token and generation 0. If a work at rev-1, generation 0, is
    // deleted, it has no token and generation 1, so a client still sending rev-1 and 0 is refused,
    // and one sending null and 1 passes.
    static bool casHolds(const FakeCloudAccount& account, const QString& workId,
                         const std::optional<QString>& baseToken, qint64 generation) {
        const auto found = account.works.find(workId);
        const std::optional<QString> current = found == account.works.end() ? std::nullopt
                                                                            : found->second.stored.revisionToken;
        const qint64 currentGeneration = found == account.works.end() ? 0 : found->second.stored.deletionGeneration;
        return baseToken == current && generation == currentGeneration;
    }

    static void storeWork(FakeCloudAccount& account, FakeCloudWork work) {
        // Read before the move below empties the work. The id joins workOrder on the first store
        // alone, so a new revision keeps its place in the list.
        const QString id = work.stored.workId;
        if (!account.works.count(id)) account.workOrder.append(id);
        account.works[id] = std::move(work);
    }

    Reply prepare(FakeCloudAccount& account, const Request& request) {
        const std::optional<Json> parsed = json::parse(QByteArrayView(request.body));
        if (!parsed || !parsed->is_object()) return fakeCloudError(400, QStringLiteral("cloud_backup_body_invalid"));
        const Json& body = *parsed;
        const QString key = fakeCloudOptionalText(body, "idempotencyKey").value_or(QString());
        // An empty key is never looked up, so each prepare without one opens a session of its own.
        if (const auto repeated = account.sessionByKey.constFind(key); !key.isEmpty() && repeated != account.sessionByKey.constEnd()) {
            FakeCloudSession& session = account.sessions[*repeated];
            // A live session is answered as stored, without reading the rest of the body or
            // repeating the compare-and-set, which commit does anyway. An expired or committed one
            // falls through, and the key is pointed at the new session below.
            if (!session.expired && !session.committedToken) {
                // What it lacks now: objects stored since the first prepare are not asked again.
                session.missing.erase(std::remove_if(session.missing.begin(), session.missing.end(),
                                                     [&account](const QString& digest) {
                                                         return account.blobs.contains(digest);
                                                     }),
                                      session.missing.end());
                return sessionReply(session);
            }
        }
        FakeCloudSession session;
        session.workId = fakeCloudOptionalText(body, "workId").value_or(QString());
        session.baseRevisionToken = fakeCloudOptionalText(body, "baseRevisionToken");
        const auto generation = body.find("deletionGeneration");
        session.deletionGeneration = generation != body.end() && generation->is_number_integer() ? generation->get<qint64>() : 0;
        session.contentHash = fakeCloudOptionalText(body, "contentHash");
        session.sourceDeviceId = fakeCloudOptionalText(body, "sourceDeviceId");
        session.sourceDeviceName = fakeCloudOptionalText(body, "sourceDeviceName");
        // Checked before the objects are read, so a stale client gets 409 even when it would also
        // exceed the quota.
        if (!casHolds(account, session.workId, session.baseRevisionToken, session.deletionGeneration)) {
            return fakeCloudError(409, QStringLiteral("cloud_backup_cas_conflict"));
        }
        session.manifest = PortableBackupObject::fromJson(body.at("manifest"));
        for (const Json& object : body.at("objects")) session.objects.push_back(PortableBackupObject::fromJson(object));
        qint64 missingBytes = 0;
        // The manifest is handled like any other object: it can be missing, has to be uploaded and
        // counts towards the quota.
        std::vector<PortableBackupObject> all{session.manifest};
        all.insert(all.end(), session.objects.begin(), session.objects.end());
        for (const PortableBackupObject& object : all) {
            session.declared.insert(object.sha256());
            // Stored digests cost nothing, and one declared twice is asked for and counted once:
            // two chapters with the same 10 bytes add 10 to missingBytes, not 20.
            if (account.blobs.contains(object.sha256()) || session.missing.contains(object.sha256())) continue;
            session.missing.append(object.sha256());
            missingBytes += object.sizeBytes();
        }
        // Exactly full is still allowed: with 90 bytes used and a quota of 100, 10 missing bytes
        // pass and 11 get 507. A refusal leaves neither a session nor a key behind, so the same
        // key can be tried again.
        if (quotaBytes && used(account) + missingBytes > *quotaBytes) {
            return fakeCloudError(507, QStringLiteral("cloud_backup_quota_exceeded"));
        }
        // Added after the quota sum and left out of declared, so it costs nothing and commit does
        // not wait for it. A client that uploads it anyway is told the object is undeclared.
        if (undeclaredMissing) session.missing.append(QString(64, u'e'));
        session.id = QStringLiteral("s-%1").arg(++sessionCounter);
        if (!key.isEmpty()) account.sessionByKey.insert(key, session.id);
        account.sessions.insert(session.id, session);
        return sessionReply(session);
    }

    static Reply sessionReply(const FakeCloudSession& session) {
        Json missing = Json::array();
        for (const QString& digest : session.missing) missing.push_back(json::toUtf8(digest));
        Json inner = Json::object();
        inner["id"] = json::toUtf8(session.id);
        inner["missingSha256"] = std::move(missing);
        Json body = Json::object();
        body["session"] = std::move(inner);
        return fakeCloudOk(std::move(body));
    }

    // Nothing when the session may take a request; else the refusal.
    static std::optional<Reply> refuseSession(const FakeCloudAccount& account, const QString& sessionId) {
        // A committed session is not refused, so that a commit can be repeated after its answer
        // was lost.
        const auto found = account.sessions.constFind(sessionId);
        if (found == account.sessions.constEnd()) {
            return fakeCloudError(404, QStringLiteral("cloud_backup_session_not_found"));
        }
        if (found->expired) return fakeCloudError(410, QStringLiteral("cloud_backup_session_expired"));
        return std::nullopt;
    }

    static Reply upload(FakeCloudAccount& account, const QString& sessionId, const QString& digest,
                        const QByteArray& body) {
        if (std::optional<Reply> refused = refuseSession(account, sessionId)) return *refused;
        // Checked against declared and not missing, so uploading the same object again succeeds.
        if (!account.sessions[sessionId].declared.contains(digest)) {
            return fakeCloudError(400, QStringLiteral("cloud_backup_object_undeclared"));
        }
        // The path's digest must be that of the bytes received, so a blob stored by this route
        // matches its key. The session's missing list is left alone; a repeated prepare brings it
        // up to date.
        if (fakeCloudSha(body) != digest) return fakeCloudError(400, QStringLiteral("cloud_backup_object_hash_mismatch"));
        account.blobs.insert(digest, body);
        return fakeCloudOk(Json::object());
    }

    Reply commit(FakeCloudAccount& account, const QString& sessionId) {
        if (std::optional<Reply> refused = refuseSession(account, sessionId)) return *refused;
        FakeCloudSession& session = account.sessions[sessionId];
        Json body = Json::object();
        // Must come before the compare-and-set. A session with no base token that has made rev-1
        // would otherwise meet rev-1 as the current token on its second commit and get 409 for its
        // own work.
        if (session.committedToken) {
            body["revisionToken"] = json::toUtf8(*session.committedToken);
            return fakeCloudOk(std::move(body));
        }
        // Looks in the blobs and not in session.missing, which uploads do not shorten. as_const
        // keeps the range loop from detaching the shared set.
        for (const QString& digest : std::as_const(session.declared)) {
            if (!account.blobs.contains(digest)) return fakeCloudError(409, QStringLiteral("cloud_backup_objects_missing"));
        }
        // Another session or device may have committed or deleted the work since prepare; the
        // first to commit wins.
        if (!casHolds(account, session.workId, session.baseRevisionToken, session.deletionGeneration)) {
            return fakeCloudError(409, QStringLiteral("cloud_backup_cas_conflict"));
        }
        FakeCloudWork work;
        work.stored.workId = session.workId;
        work.stored.revisionToken = nextToken();
        // Equal to the current generation after the check above, so backing up a deleted work
        // again keeps the raised number. The new record replaces the old one whole, its deletion
        // mark included.
        work.stored.deletionGeneration = session.deletionGeneration;
        work.stored.contentHash = session.contentHash;
        work.stored.sourceDeviceName = session.sourceDeviceName;
        work.stored.digests.append(session.manifest.sha256());
        for (const PortableBackupObject& object : session.objects) work.stored.digests.append(object.sha256());
        work.sourceDeviceId = session.sourceDeviceId;
        work.committedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        work.manifest = session.manifest;
        work.objects = session.objects;
        session.committedToken = work.stored.revisionToken;
        // Taken from the work before storeWork moves it away.
        body["revisionToken"] = json::toUtf8(*work.stored.revisionToken);
        storeWork(account, std::move(work));
        return fakeCloudOk(std::move(body));
    }

    Reply list(const FakeCloudAccount& account) const {
        Json items = Json::array();
        for (const QString& id : account.workOrder) {
            const FakeCloudWork& work = account.works.at(id);
            // Deleted works are left out of the list, though get still describes them. For a
            // withheld size the entry stays but lacks its manifest and objects.
            if (!work.stored.deleted) items.push_back(fakeCloudWorkJson(work, !sizeless.contains(id)));
        }
        Json body = Json::object();
        body["items"] = std::move(items);
        return fakeCloudOk(std::move(body));
    }

    Reply get(const FakeCloudAccount& account, const QString& workId) const {
        const auto found = account.works.find(workId);
        // There is no check for deletion here: a deleted work is answered with a null token and
        // its raised generation, the pair that the next prepare has to send.
        if (found == account.works.end()) return fakeCloudError(404, QStringLiteral("cloud_backup_not_found"));
        Json body = Json::object();
        body["backup"] = fakeCloudWorkJson(found->second, !sizeless.contains(workId));
        return fakeCloudOk(std::move(body));
    }

    Reply read(const FakeCloudAccount& account, const QString& workId) const {
        const auto found = account.works.find(workId);
        if (found == account.works.end() || found->second.stored.deleted) {
            return fakeCloudError(404, QStringLiteral("cloud_backup_not_found"));
        }
        Json objects = Json::array();
        for (const PortableBackupObject& object : found->second.objects) objects.push_back(object.toJson());
        // The extra object is in neither the work's digests nor, unless a test stored it, the
        // blobs. A client that tries to download it gets 404.
        if (extraDeclared) {
            objects.push_back(PortableBackupObject(QStringLiteral("chapters/extra.md"), QString(64, u'd'), 1,
                                                   QStringLiteral("text/markdown"))
                                  .toJson());
        }
        Json body = Json::object();
        // Dereferenced unchecked: commit and commitFromOtherDevice both set the manifest, and
        // works without one are marked deleted and were refused above.
        body["manifest"] = found->second.manifest->toJson();
        body["objects"] = std::move(objects);
        return fakeCloudOk(std::move(body));
    }

    Reply download(const FakeCloudAccount& account, const QString& workId, const QString& digest) const {
        const auto found = account.works.find(workId);
        // The blob has to belong to this very work; being stored in the account for another work
        // is not enough.
        if (found == account.works.end() || found->second.stored.deleted ||
            !found->second.stored.digests.contains(digest) || !account.blobs.contains(digest)) {
            return fakeCloudError(404, QStringLiteral("cloud_backup_object_not_found"));
        }
        // A copy: changing it detaches it from the stored blob, so the blob keeps its right bytes
        // and its digest.
        QByteArray bytes = account.blobs.value(digest);
        if (const auto corruption = corruptions.constFind(digest); corruption != corruptions.constEnd()) {
            // Flips the lowest bit, so the length stays and the digest changes: 'a' (0x61) is sent
            // as 0x60. An empty blob has no first byte and goes out as it is.
            if (*corruption == Corruption::flipFirstByte && !bytes.isEmpty()) bytes[0] = char(bytes[0] ^ 0x01);
            if (*corruption == Corruption::dropLastByte) bytes.chop(1);
            if (*corruption == Corruption::appendOneByte) bytes.append('x');
            if (*corruption == Corruption::appendEightMebibytes) bytes.append(QByteArray(8 * 1024 * 1024, 'x'));
        }
        Reply reply = FakeQuilloryServer::answer(200, bytes);
        reply.contentType = "application/octet-stream";
        return reply;
    }

    // Asks for no base revision and does not look whether the work is deleted already, so a second
    // delete raises the generation once more. Clearing the token is what makes sessions prepared
    // on the old revision fail at commit.
    static Reply remove(FakeCloudAccount& account, const QString& workId) {
        const auto found = account.works.find(workId);
        if (found == account.works.end()) return fakeCloudError(404, QStringLiteral("cloud_backup_not_found"));
        FakeCloudWork& work = found->second;
        work.stored.deleted = true;
        work.stored.deletionGeneration += 1;
        work.stored.revisionToken.reset();
        work.stored.contentHash.reset();
        work.stored.digests.clear();
        work.manifest.reset();
        work.objects.clear();
        Json body = Json::object();
        body["deletionGeneration"] = work.stored.deletionGeneration;
        return fakeCloudOk(std::move(body));
    }

    Reply handoffCreate(FakeCloudAccount& account, const Request& request) {
        const std::optional<Json> parsed = json::parse(QByteArrayView(request.body));
        if (!parsed || !parsed->is_object()) return fakeCloudError(400, QStringLiteral("writing_handoff_body_invalid"));
        FakeCloudBackupServer::HandoffTicket ticket;
        ticket.workId = fakeCloudOptionalText(*parsed, "workId").value_or(QString());
        ticket.chapterId = fakeCloudOptionalText(*parsed, "chapterId").value_or(QString());
        ticket.revisionToken = fakeCloudOptionalText(*parsed, "revisionToken").value_or(QString());
        ticket.anchor = parsed->value("anchor", Json::object());
        const auto found = account.works.find(ticket.workId);
        // Both refusals come before the counter is raised, so ticket numbers run without gaps over
        // the tickets really issued.
        if (found == account.works.end() || found->second.stored.deleted) {
            return fakeCloudError(404, QStringLiteral("cloud_backup_not_found"));
        }
        // A ticket is issued for the current revision alone. A request without a token reads as an
        // empty one, which does not equal a stored "rev-1".
        if (found->second.stored.revisionToken != ticket.revisionToken) {
            return fakeCloudError(409, QStringLiteral("writing_handoff_revision_mismatch"));
        }
        // The hash as of now: a later commit of the work does not change the tickets already
        // issued.
        ticket.contentHash = found->second.stored.contentHash;
        ticket.token = FakeCloudBackupServer::handoffTokenFor(++ticketCounter);
        account.tickets.append(ticket);
        const QString host = QStringLiteral("www.") + app::ProductLinks::standard().webHost();
        Json body = Json::object();
        body["url"] = json::toUtf8(QStringLiteral("https://%1/writing/handoff/%2").arg(host, ticket.token));
        // Ten minutes from now, as text for the client. No clock is checked here; a ticket expires
        // when the test calls expireHandoffTickets.
        body["expiresAt"] = json::toUtf8(QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODateWithMs));
        body["token"] = json::toUtf8(ticket.token);
        return fakeCloudOk(std::move(body));
    }

    // The pointer leads into the account's list, so it is good only while the mutex is held and no
    // ticket is appended. Null means that this account has no such ticket, even if another has.
    static FakeCloudBackupServer::HandoffTicket* ticketOf(FakeCloudAccount& account, const QString& token) {
        for (FakeCloudBackupServer::HandoffTicket& ticket : account.tickets) {
            if (ticket.token == token) return &ticket;
        }
        return nullptr;
    }

    // Expiry goes before use: a ticket both expired and consumed answers 410. Null is allowed and
    // answers 404, so callers can pass on what ticketOf gave them and dereference it afterwards.
    static std::optional<Reply> refuseTicket(const FakeCloudBackupServer::HandoffTicket* ticket) {
        if (ticket == nullptr) return fakeCloudError(404, QStringLiteral("writing_handoff_not_found"));
        if (ticket->expired) return fakeCloudError(410, QStringLiteral("writing_handoff_expired"));
        if (ticket->consumed) return fakeCloudError(409, QStringLiteral("writing_handoff_consumed"));
        return std::nullopt;
    }

    // Looking at a ticket does not use it up, so it can be repeated until the ticket is consumed
    // or expires.
    static Reply handoffInspect(FakeCloudAccount& account, const QString& token) {
        const FakeCloudBackupServer::HandoffTicket* ticket = ticketOf(account, token);
        if (std::optional<Reply> refused = refuseTicket(ticket)) return *refused;
        Json body = Json::object();
        body["workId"] = json::toUtf8(ticket->workId);
        body["chapterId"] = json::toUtf8(ticket->chapterId);
        body["revisionToken"] = json::toUtf8(ticket->revisionToken);
        body["contentHash"] = fakeCloudText(ticket->contentHash);
        body["anchor"] = ticket->anchor;
        return fakeCloudOk(std::move(body));
    }

    static Reply handoffConsume(FakeCloudAccount& account, const QString& token) {
        FakeCloudBackupServer::HandoffTicket* ticket = ticketOf(account, token);
        if (std::optional<Reply> refused = refuseTicket(ticket)) return *refused;
        // From here on both consume and inspect answer 409 for this ticket.
        ticket->consumed = true;
        return fakeCloudOk(Json::object());
    }

    Reply handleHandoff(const Request& request) {
        QMutexLocker lock(&mutex);
        LoggedRequest logged;
        logged.method = request.method;
        logged.path = request.path;
        // What follows the prefix, without empty segments: "/quillory/writing-handoff/T/consume"
        // gives "T" and "consume", and the bare prefix gives nothing, which is the create route.
        const QStringList parts =
            request.path.mid(QStringLiteral("/quillory/writing-handoff").size()).split(u'/', Qt::SkipEmptyParts);
        QString token;
        if (request.method == u"POST" && parts.isEmpty()) {
            logged.operation = Operation::handoffCreate;
        } else if (request.method == u"GET" && parts.size() == 1) {
            logged.operation = Operation::handoffInspect;
            token = QUrl::fromPercentEncoding(parts[0].toUtf8());
        } else if (request.method == u"POST" && parts.size() == 2 && parts[1] == u"consume") {
            logged.operation = Operation::handoffConsume;
            token = QUrl::fromPercentEncoding(parts[0].toUtf8());
        }
        const QString authorization = request.headers.value(QStringLiteral("authorization"));
        const QString bearer = authorization.startsWith(QStringLiteral("Bearer ")) ? authorization.mid(7) : QString();
        Reply reply;
        // A scripted reply goes before even the authentication and changes no ticket, but the
        // request is still logged.
        if (!handoffScript.isEmpty()) {
            reply = handoffScript.takeFirst();
        } else if (!accounts.contains(bearer)) {
            reply = fakeCloudError(401, QStringLiteral("auth_required"));
        } else if (logged.operation == Operation::handoffCreate) {
            reply = handoffCreate(accounts[bearer], request);
        } else if (logged.operation == Operation::handoffInspect) {
            reply = handoffInspect(accounts[bearer], token);
        } else if (logged.operation == Operation::handoffConsume) {
            reply = handoffConsume(accounts[bearer], token);
        } else {
            reply = fakeCloudError(404, QStringLiteral("not_found"));
        }
        logged.status = reply.status;
        log.append(logged);
        return reply;
    }

    std::optional<Fault> faultFor(Operation operation, int count) const {
        for (const Fault& fault : faults) {
            // nth is the first request hit and times how many in a row: nth 2 with times 3 covers
            // requests 2, 3 and 4. Where two faults overlap, the one added first is taken.
            if (fault.operation == operation && count >= fault.nth && count < fault.nth + fault.times) return fault;
        }
        return std::nullopt;
    }

    Reply handle(const Request& request) {
        QMutexLocker lock(&mutex);
        LoggedRequest logged;
        logged.method = request.method;
        logged.path = request.path;
        const QString base = QStringLiteral("/quillory/cloud-backups");
        // An upload to ".../sessions/s-1/objects/D" gives four parts, with the session at 1 and
        // the digest at 3. Method and number of parts together choose the operation.
        const QStringList parts = request.path.mid(base.size()).split(u'/', Qt::SkipEmptyParts);
        const QString& method = request.method;
        QString sessionId;
        if (method == u"POST" && parts == QStringList{QStringLiteral("prepare")}) {
            logged.operation = Operation::prepare;
        } else if (method == u"PUT" && parts.size() == 4 && parts[0] == u"sessions" && parts[2] == u"objects") {
            logged.operation = Operation::upload;
            sessionId = parts[1];
            logged.digest = parts[3];
        } else if (method == u"POST" && parts.size() == 3 && parts[0] == u"sessions" && parts[2] == u"commit") {
            logged.operation = Operation::commit;
            sessionId = parts[1];
        } else if (method == u"GET" && parts.isEmpty()) {
            logged.operation = Operation::list;
        } else if (method == u"GET" && parts.size() == 1) {
            logged.operation = Operation::get;
        } else if (method == u"GET" && parts.size() == 2 && parts[1] == u"read") {
            logged.operation = Operation::read;
        } else if (method == u"GET" && parts.size() == 3 && parts[1] == u"objects") {
            logged.operation = Operation::download;
            logged.digest = parts[2];
        } else if (method == u"DELETE" && parts.size() == 1) {
            logged.operation = Operation::remove;
        }
        // In the prepare, upload and commit paths the first part is "prepare" or "sessions", not
        // the id of a work.
        if (logged.operation != Operation::prepare && logged.operation != Operation::upload &&
            logged.operation != Operation::commit && !parts.isEmpty()) {
            logged.workId = parts[0];
        }
        // Counted before authentication, so a request refused with 401 also moves the faults'
        // count on.
        const int count = ++counts[int(logged.operation)];

        const QString authorization = request.headers.value(QStringLiteral("authorization"));
        const QString token = authorization.startsWith(QStringLiteral("Bearer ")) ? authorization.mid(7) : QString();
        Reply reply;
        // Tested before accounts[token] is used below, because operator[] on a QHash would create
        // an account for an unknown token.
        if (!accounts.contains(token)) {
            reply = fakeCloudError(401, QStringLiteral("auth_required"));
        } else if (const std::optional<Fault> fault = faultFor(logged.operation, count); fault && fault->dropConnection) {
            // The upload runs as usual and its answer is thrown away, so the client loses the
            // connection although the object may be stored. A repeated prepare then no longer asks
            // for it.
            if (fault->storeBeforeDrop && logged.operation == Operation::upload) {
                upload(accounts[token], sessionId, logged.digest, request.body);
            }
            reply = FakeQuilloryServer::dropped();
        } else if (fault) {
            reply = fakeCloudError(fault->status, fault->code);
        } else {
            FakeCloudAccount& account = accounts[token];
            switch (logged.operation) {
            case Operation::prepare:
                reply = prepare(account, request);
                break;
            case Operation::upload:
                reply = upload(account, sessionId, logged.digest, request.body);
                break;
            case Operation::commit:
                reply = commit(account, sessionId);
                break;
            case Operation::list:
                reply = list(account);
                break;
            case Operation::get:
                reply = get(account, logged.workId);
                break;
            case Operation::read:
                reply = read(account, logged.workId);
                break;
            case Operation::download:
                reply = download(account, logged.workId, logged.digest);
                break;
            case Operation::remove:
                reply = remove(account, logged.workId);
                break;
            case Operation::handoffCreate:
            case Operation::handoffInspect:
            case Operation::handoffConsume:
            case Operation::unknown:
                reply = fakeCloudError(404, QStringLiteral("not_found"));
                break;
            }
        }
        // A dropped connection gets no delay and no logged status. Other replies are delayed and
        // held alike, refusals and scripted errors included.
        if (reply.ending == LocalHttpServer::Ending::reply) {
            // The wait is left to the HTTP server: sleeping here would keep the mutex and block
            // the other requests and the test.
            reply.delay = delays.value(int(logged.operation), std::chrono::milliseconds(0));
            if (held.contains(int(logged.operation))) reply.ending = LocalHttpServer::Ending::heldUntilReleased;
            logged.status = reply.status;
        }
        log.append(logged);
        return reply;
    }
};

// Runs on a host server of its own; the other constructor mounts the same routes on a host it does
// not own.
FakeCloudBackupServer::FakeCloudBackupServer(QString token)
    : own_(std::make_unique<FakeQuilloryServer>()), host_(own_.get()), state_(std::make_shared<State>()) {
    state_->primaryToken = token;
    state_->accounts.insert(token, FakeCloudAccount());
    mount();
}

FakeCloudBackupServer::FakeCloudBackupServer(FakeQuilloryServer& host, QString token)
    : host_(&host), state_(std::make_shared<State>()) {
    state_->primaryToken = token;
    state_->accounts.insert(token, FakeCloudAccount());
    mount();
}

FakeCloudBackupServer::~FakeCloudBackupServer() = default;

void FakeCloudBackupServer::mount() {
    for (const QString& method : {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                                 QStringLiteral("DELETE")}) {
        // Each handler holds its own share of the state, so a request that comes to a shared host
        // after this object is gone still finds it.
        host_->servePrefix(method, QStringLiteral("/quillory/cloud-backups"),
                           [state = state_](const FakeQuilloryServer::Request& request) { return state->handle(request); });
    }
    for (const QString& method : {QStringLiteral("GET"), QStringLiteral("POST")}) {
        host_->servePrefix(method, QStringLiteral("/quillory/writing-handoff"),
                           [state = state_](const FakeQuilloryServer::Request& request) {
                               return state->handleHandoff(request);
                           });
    }
}

void FakeCloudBackupServer::answerNextHandoff(FakeQuilloryServer::Reply reply) {
    QMutexLocker lock(&state_->mutex);
    state_->handoffScript.append(std::move(reply));
}

void FakeCloudBackupServer::expireHandoffTickets() {
    QMutexLocker lock(&state_->mutex);
    // Marks the tickets that exist now, in all accounts; those created later start fresh.
    for (FakeCloudAccount& account : state_->accounts) {
        for (HandoffTicket& ticket : account.tickets) ticket.expired = true;
    }
}

QString FakeCloudBackupServer::handoffTokenFor(int n) {
    // Padded with zeros to 17 digits, so the 15 characters before them make 32 in all. The counter
    // starts at 1 and serves all accounts, which lets a test know a token before it is issued.
    return QStringLiteral("handoff-ticket-%1").arg(n, 17, 10, QLatin1Char('0'));
}

std::optional<FakeCloudBackupServer::HandoffTicket> FakeCloudBackupServer::handoffTicket(const QString& token) const {
    // handoffTickets takes the mutex and returns a copy. Locking here as well would deadlock, and
    // the ticket returned does not follow later changes.
    for (const HandoffTicket& ticket : handoffTickets()) {
        if (ticket.token == token) return ticket;
    }
    return std::nullopt;
}

QList<FakeCloudBackupServer::HandoffTicket> FakeCloudBackupServer::handoffTickets() const {
    QMutexLocker lock(&state_->mutex);
    return state_->primary().tickets;
}

void FakeCloudBackupServer::addAccount(const QString& token) {
    QMutexLocker lock(&state_->mutex);
    // Inserting a token that exists already replaces its account with an empty one.
    state_->accounts.insert(token, FakeCloudAccount());
}

void FakeCloudBackupServer::failRequests(Fault fault) {
    QMutexLocker lock(&state_->mutex);
    // nth counts from the start of the server, not from this call: after two uploads, a fault for
    // upload 1 comes too late, and the next one is number 3.
    state_->faults.append(std::move(fault));
}

void FakeCloudBackupServer::setQuotaBytes(std::optional<qint64> bytes) {
    QMutexLocker lock(&state_->mutex);
    // No value lifts the quota. It is looked at in prepare alone, so lowering it does not stop a
    // session already open.
    state_->quotaBytes = bytes;
}

void FakeCloudBackupServer::delayReplies(Operation operation, std::chrono::milliseconds delay) {
    QMutexLocker lock(&state_->mutex);
    state_->delays.insert(int(operation), delay);
}

// Affects replies made from this call on, since handle fixes the ending of a reply when it makes
// it.
void FakeCloudBackupServer::holdReplies(Operation operation, bool held) {
    QMutexLocker lock(&state_->mutex);
    if (held) {
        state_->held.insert(int(operation));
    } else {
        state_->held.remove(int(operation));
    }
}

void FakeCloudBackupServer::corruptDownload(const QString& sha256, Corruption corruption) {
    QMutexLocker lock(&state_->mutex);
    // Applies to each later download of the digest, in whatever account; a second call for the
    // digest replaces the first.
    state_->corruptions.insert(sha256, corruption);
}

void FakeCloudBackupServer::declareExtraObjectOnRead(bool extra) {
    QMutexLocker lock(&state_->mutex);
    state_->extraDeclared = extra;
}

void FakeCloudBackupServer::listUndeclaredMissingDigest(bool undeclared) {
    QMutexLocker lock(&state_->mutex);
    state_->undeclaredMissing = undeclared;
}

void FakeCloudBackupServer::expireSessions() {
    QMutexLocker lock(&state_->mutex);
    for (FakeCloudAccount& account : state_->accounts) {
        for (FakeCloudSession& session : account.sessions) {
            // Committed sessions are spared, so a repeated commit still gets its token. For the
            // others, a prepare with the same key opens a new session.
            if (!session.committedToken) session.expired = true;
        }
    }
}

// Puts a finished revision straight into the primary account, with no session, quota or
// compare-and-set. Sessions prepared on the former token then get 409 at commit.
QString FakeCloudBackupServer::commitFromOtherDevice(const cloud_backup::CloudBackupSnapshot& snapshot, const QString& deviceName) {
    QMutexLocker lock(&state_->mutex);
    FakeCloudAccount& account = state_->primary();
    account.blobs.insert(snapshot.manifestObject().sha256(), snapshot.manifestBytes());
    FakeCloudWork work;
    const QString workId = snapshot.workId();
    if (const auto found = account.works.find(workId); found != account.works.end()) {
        // Carried over, as a commit would do: falling back to 0 would let a client that missed the
        // deletion pass on its old generation.
        work.stored.deletionGeneration = found->second.stored.deletionGeneration;
    }
    work.stored.workId = workId;
    work.stored.revisionToken = state_->nextToken();
    work.stored.contentHash = snapshot.contentHash();
    work.stored.sourceDeviceName = deviceName;
    work.stored.digests.append(snapshot.manifestObject().sha256());
    for (const PortableBackupObject& object : snapshot.objects()) {
        account.blobs.insert(object.sha256(), snapshot.objectBytes(object));
        work.stored.digests.append(object.sha256());
    }
    work.sourceDeviceId = QStringLiteral("other-device-id");
    work.committedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    work.manifest = snapshot.manifestObject();
    work.objects = snapshot.objects();
    // Copied out first, because the next line moves the work away.
    const QString token = *work.stored.revisionToken;
    State::storeWork(account, std::move(work));
    return token;
}

// Changes what list and get tell; read still gives the manifest and objects.
void FakeCloudBackupServer::withholdSize(const QString& workId, bool withheld) {
    QMutexLocker lock(&state_->mutex);
    if (withheld) {
        state_->sizeless.insert(workId);
    } else {
        state_->sizeless.remove(workId);
    }
}

void FakeCloudBackupServer::setCommittedAt(const QString& workId, const QDateTime& at) {
    QMutexLocker lock(&state_->mutex);
    FakeCloudAccount& account = state_->primary();
    if (const auto found = account.works.find(workId); found != account.works.end()) {
        // Written in the same UTC form with milliseconds as commit uses. A work that is not there
        // is passed over.
        found->second.committedAt = at.toUTC().toString(Qt::ISODateWithMs);
    }
}

qint64 FakeCloudBackupServer::deleteFromOtherDevice(const QString& workId) {
    QMutexLocker lock(&state_->mutex);
    FakeCloudAccount& account = state_->primary();
    // remove answers 404 for an unknown work and changes nothing, so an empty one is stored first
    // to carry the deletion mark. The lookup after it can then rely on the work being there.
    if (!account.works.count(workId)) {
        FakeCloudWork work;
        work.stored.workId = workId;
        State::storeWork(account, std::move(work));
    }
    State::remove(account, workId);
    return account.works.at(workId).stored.deletionGeneration;
}

QList<FakeCloudBackupServer::LoggedRequest> FakeCloudBackupServer::log() const {
    QMutexLocker lock(&state_->mutex);
    return state_->log;
}

QList<FakeCloudBackupServer::LoggedRequest> FakeCloudBackupServer::logOf(Operation operation) const {
    QList<LoggedRequest> matching;
    // Uses the copy from log(), which takes the mutex itself, so this method must not hold it.
    for (const LoggedRequest& request : log()) {
        if (request.operation == operation) matching.append(request);
    }
    return matching;
}

bool FakeCloudBackupServer::hasBlob(const QString& sha256) const {
    QMutexLocker lock(&state_->mutex);
    return state_->primary().blobs.contains(sha256);
}

int FakeCloudBackupServer::blobCount() const {
    QMutexLocker lock(&state_->mutex);
    // Distinct digests of the primary account, manifests included and those of deleted works too.
    return int(state_->primary().blobs.size());
}

qint64 FakeCloudBackupServer::bytesUsed() const {
    QMutexLocker lock(&state_->mutex);
    return State::used(state_->primary());
}

std::optional<FakeCloudBackupServer::StoredWork> FakeCloudBackupServer::work(const QString& workId) const {
    QMutexLocker lock(&state_->mutex);
    const FakeCloudAccount& account = state_->primary();
    const auto found = account.works.find(workId);
    if (found == account.works.end()) return std::nullopt;
    // A deleted work is returned as well, marked deleted and without a token; nothing at all means
    // that the account has no record of the id.
    return found->second.stored;
}

QString FakeCloudBackupServer::operationName(Operation operation) {
    // Without a default label, compilers can warn when a new operation is not named here. unknown
    // leaves the switch and shares the last return.
    switch (operation) {
    case Operation::prepare:
        return QStringLiteral("prepare");
    case Operation::upload:
        return QStringLiteral("upload");
    case Operation::commit:
        return QStringLiteral("commit");
    case Operation::list:
        return QStringLiteral("list");
    case Operation::get:
        return QStringLiteral("get");
    case Operation::read:
        return QStringLiteral("read");
    case Operation::download:
        return QStringLiteral("download");
    case Operation::remove:
        return QStringLiteral("remove");
    case Operation::handoffCreate:
        return QStringLiteral("handoff-create");
    case Operation::handoffInspect:
        return QStringLiteral("handoff-inspect");
    case Operation::handoffConsume:
        return QStringLiteral("handoff-consume");
    case Operation::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

}  // namespace quillory::test
