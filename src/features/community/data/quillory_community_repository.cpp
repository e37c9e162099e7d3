/*
 * Reads and writes academies, members, join requests and verifications, either through the social
 * client's JSON requests or against seed state held in memory. A typical call copies the client
 * pointer, checks sign-in where a write needs it, builds the path from the ids, and then answers
 * from the seed if mock_ is set or sends the request and parses the reply. A seed branch ends the
 * call before any request is made, so the checks placed above it hold in both modes. Replies whose
 * expected envelope is absent mostly raise CommunityStateError, while a few reads turn it into an
 * empty answer. The latest repository made by create is also recorded weakly, so that current can
 * find it.
 */
#include "features/community/data/quillory_community_repository.h"

#include "features/community/data/community_mock_state.h"
#include "features/community/data/community_paths.h"
#include "features/community/domain/community_state_error.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "core/text.h"

#include <QDebug>

namespace quillory::community {
namespace {

// The record is a function-local static, built on first use, so no other static's start-up order
// matters. It is weak on purpose: a strong pointer here would keep the repository and its client
// alive until the program ends.
std::weak_ptr<QuilloryCommunityRepository>& currentCommunityRepositoryRecord() {
    static std::weak_ptr<QuilloryCommunityRepository> record;
    return record;
}

// Returns a reference into the given answer, not a copy, so the answer must outlive its use.
// Callers keep the reply in a named local and parse the item in the same expression. An absent
// item and one that is not an object fail alike, with the caller's text.
const json::Json& communityItem(const json::Json& answer, const char* missing) {
    const json::Json* item = json::presentMember(answer, "item");
    if (item == nullptr || !item->is_object()) throw CommunityStateError(QString::fromUtf8(missing));
    return *item;
}

// Strict about the envelope, lenient about its entries: without an items array it throws, but an
// entry that is not an object is dropped. An array of object, number, object gives two academies.
QList<CommunityListItem> communityItems(const json::Json& answer, const char* missing) {
    const json::Json* items = json::presentMember(answer, "items");
    if (items == nullptr || !items->is_array()) throw CommunityStateError(QString::fromUtf8(missing));
    QList<CommunityListItem> academies;
    for (const json::Json& item : *items) {
        if (item.is_object()) academies.append(CommunityListItem::fromJson(item));
    }
    return academies;
}

// The first pageSize academies of all the user's; the server sends them at once.
social::SocialPagedResponse<CommunityListItem> communityMinePage(const QList<CommunityListItem>& academies,
                                                                 int pageSize) {
    social::SocialPagedResponse<CommunityListItem> page;
    // The clamp is needed because QList::mid treats a negative length as "to the end", so a size
    // of -1 would give the whole list instead of nothing. The total below counts the uncut list:
    // 12 academies with a pageSize of 10 give 10 items and a total of 12.
    page.items = academies.mid(0, std::max(pageSize, 0));
    page.total = academies.size();
    page.page = 1;
    page.pageSize = pageSize;
    return page;
}

// These strings are the values of the "sort" query parameter, so they are part of the server's
// interface and not display text. The switch has no default, which lets a compiler warn when a new
// mode is not handled.
const char* communityModeText(CommunityAllianceMode mode) {
    switch (mode) {
    case CommunityAllianceMode::recommended:
        return "recommended";
    case CommunityAllianceMode::hot:
        return "hot";
    case CommunityAllianceMode::latest:
        return "latest";
    }
    // Reached for a value that matches no enumerator; such a mode is listed as recommended.
    return "recommended";
}

// Keeps "no value" apart from "empty text": nullopt becomes a JSON null and the key stays in the
// body, while an engaged empty string is sent as "".
json::Json communityNullable(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

// A request id inside an academy path, as one encoded segment.
QString communitySubSegment(const QString& id, const char* missing) {
    // The dot is an unreserved URL character, so percent-encoding normally leaves "." and ".." as
    // they are, and path normalisation would then drop or climb a segment. A blank id would leave
    // an empty segment, so it is refused too.
    if (text::isBlank(id) || id == u"." || id == u"..") throw CommunityStateError(QString::fromUtf8(missing));
    return social::encodeSocialPathSegment(id);
}

QString joinRequestPath(const QString& communityId, const QString& requestId, const char* action) {
    // A statement of its own fixes the order: the academy id is handled before the request id.
    // Inside one expression joined with +, C++ would leave the order of the two calls open.
    const QString academy = communityPath(communityId);
    // The action brings its own leading slash, so "/approve" gives a path ending in
    // /join-requests/, the encoded request id and /approve.
    return academy + QStringLiteral("/join-requests/") +
           communitySubSegment(requestId, "Missing community join request id.") + QString::fromLatin1(action);
}

CommunityVerificationRequest verificationItem(const json::Json& answer) {
    return CommunityVerificationRequest::fromJson(communityItem(answer, "Missing community verification item."));
}

// Sign-in checked as the client's requiresAuth does, for the answers the seed gives.
void requireSignedInRead(const social::QuillorySocialClient& client) { client.requireAuthenticatedWrite(); }

}  // namespace

// Construction and registration belong together: a repository made through the constructor alone
// is not found by current. A second call replaces the record, and the earlier repository lives on
// only as long as its owners hold it.
std::shared_ptr<QuilloryCommunityRepository> QuilloryCommunityRepository::create(
    std::shared_ptr<social::QuillorySocialClient> client, social::SocialMockMode mock) {
    auto repository = std::make_shared<QuilloryCommunityRepository>(std::move(client), mock);
    currentCommunityRepositoryRecord() = repository;
    return repository;
}

// Gives null before the first create and once the last owner has released the repository, so the
// result must be tested. While the caller holds the returned pointer, the repository stays alive.
std::shared_ptr<CommunityRepository> QuilloryCommunityRepository::current() {
    return currentCommunityRepositoryRecord().lock();
}

// A non-null mock_ is itself the development switch that the methods test later; the
// SocialMockMode value is not kept. The seed object belongs to this repository, so another
// repository gets a CommunityMockState of its own.
QuilloryCommunityRepository::QuilloryCommunityRepository(std::shared_ptr<social::QuillorySocialClient> client,
                                                         social::SocialMockMode mock)
    : client_(std::move(client)), mock_(mock.enabled ? std::make_shared<CommunityMockState>() : nullptr) {}

QuilloryCommunityRepository::~QuilloryCommunityRepository() = default;

QCoro::Task<CommunityListItem> QuilloryCommunityRepository::getCommunity(QString communityId) {
    // The local copy keeps the client alive while the coroutine is suspended, even if the
    // repository is destroyed meanwhile. For the same reason the methods here touch members only
    // before their first co_await, and take their parameters by value, so that these live in the
    // coroutine frame.
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // Built ahead of the seed branch although only the request uses it, so that the id passes
    // through communityPath in both modes.
    const QString path = communityPath(communityId);
    if (mock_) co_return mock_->academy(communityId);
    QCoro::Task<json::Json> reading = client->getJson(path);
    const json::Json answer = co_await reading;
    co_return CommunityListItem::fromJson(communityItem(answer, "Missing community item."));
}

QCoro::Task<social::CommunityPolicySnapshot> QuilloryCommunityRepository::getCommunityPolicySnapshot(
    QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // The returned path is dropped on purpose: the client call below takes the bare id, and this
    // line just puts the id through the same communityPath step as the other academy calls.
    communityPath(communityId);
    if (mock_) co_return mock_->policySnapshot(communityId);
    QCoro::Task<social::CommunityPolicySnapshot> reading = client->fetchCommunityPolicySnapshot(communityId);
    social::CommunityPolicySnapshot snapshot = co_await reading;
    co_return snapshot;
}

QCoro::Task<QList<CommunityListItem>> QuilloryCommunityRepository::searchCommunities(QString query) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_) co_return mock_->search(query);
    // A search asks for the first 20 matches and has no further pages: with 35 matches, 20 are
    // requested. The query text goes out as given, without trimming.
    social::SocialQueryParameters parameters{{QStringLiteral("kind"), "novel_circle"},
                                             {QStringLiteral("search"), json::toUtf8(query)},
                                             {QStringLiteral("take"), 20},
                                             {QStringLiteral("skip"), 0}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/community/public"), std::move(parameters));
    const json::Json answer = co_await reading;
    QList<CommunityListItem> found;
    const json::Json* items = json::presentMember(answer, "items");
    // A reply without an items array counts as no results here, unlike listMembers, where the same
    // reply is an error.
    if (items == nullptr || !items->is_array()) co_return found;
    for (const json::Json& item : *items) {
        if (item.is_object()) found.append(CommunityListItem::fromJson(item));
    }
    co_return found;
}

QCoro::Task<void> QuilloryCommunityRepository::joinCommunity(QString communityId, std::optional<QString> inviteCode,
                                                             std::optional<QString> inviterCode) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // Stands before the path and the seed branch, so a development session goes through the same
    // sign-in step as a real one. The text names the action, here joining an academy. Since the
    // call returns nothing, it can stop the join only by throwing.
    client->requireAuthenticatedWrite(QStringLiteral("加入书院"));
    const QString path = communityPath(communityId) + QStringLiteral("/join");
    if (mock_) {
        mock_->join(communityId, inviteCode);
        co_return;
    }
    json::Json body = json::Json::object();
    // The two codes are treated differently: inviteCode is present in the body even when there is
    // none, as null, whereas inviterCode is left out when it is absent or blank.
    body["inviteCode"] = communityNullable(inviteCode);
    // Inviter codes are trimmed and upper-cased before sending, so " ab12 " becomes "AB12"; text
    // of spaces alone ends up empty and is not sent. The invite code above is passed on as typed.
    const QString inviter = inviterCode ? text::trimmed(*inviterCode).toUpper() : QString();
    if (!inviter.isEmpty()) body["inviterCode"] = json::toUtf8(inviter);
    QCoro::Task<json::Json> writing = client->postJson(path, std::move(body));
    // The reply's content is not used, but the await is still needed: it makes the caller wait for
    // the write, and it is where an exception from the request reaches this coroutine and then the
    // caller.
    co_await writing;
}

QCoro::Task<void> QuilloryCommunityRepository::leaveCommunity(QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("退出书院"));
    const QString path = communityPath(communityId) + QStringLiteral("/leave");
    if (mock_) {
        mock_->leave(communityId);
        co_return;
    }
    // Leaving needs no data beyond the path, so the body is an empty JSON object.
    QCoro::Task<json::Json> writing =
        client->postJson(path, json::Json::object());
    co_await writing;
}

// Reads a single page from the start, since skip is fixed at 0. The items array must be present,
// or the call fails; entries in it that are not objects are skipped, so the result can be shorter
// than the array.
QCoro::Task<QList<CommunityMemberItem>> QuilloryCommunityRepository::listMembers(QString communityId, int pageSize) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/members");
    if (mock_) co_return mock_->members(communityId).mid(0, pageSize);
    social::SocialQueryParameters parameters{{QStringLiteral("take"), pageSize}, {QStringLiteral("skip"), 0}};
    QCoro::Task<json::Json> reading = client->getJson(path, std::move(parameters));
    const json::Json answer = co_await reading;
    const json::Json* items = json::presentMember(answer, "items");
    if (items == nullptr || !items->is_array()) throw CommunityStateError(QStringLiteral("Missing community members."));
    QList<CommunityMemberItem> members;
    for (const json::Json& item : *items) {
        if (item.is_object()) members.append(CommunityMemberItem::fromJson(item));
    }
    co_return members;
}

// The returned member is parsed from the reply, not put together from the arguments, so the caller
// sees the role as the server reports it. A reply without an item object is an error even though
// the write itself was answered.
QCoro::Task<CommunityMemberItem> QuilloryCommunityRepository::setMemberRole(QString communityId, QString userId,
                                                                            QString role) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("管理书院成员"));
    const QString path = communityMemberPath(communityId, userId) + QStringLiteral("/role");
    // The seed's academies are no server's: a development session never
    // sends their writes with the user's token.
    if (mock_) co_return mock_->setRole(communityId, userId, role);
    QCoro::Task<json::Json> writing = client->postJson(path, json::Json{{"role", json::toUtf8(role)}});
    const json::Json answer = co_await writing;
    co_return CommunityMemberItem::fromJson(communityItem(answer, "Missing community member item."));
}

// Chooses the form by the time's spec. Local time keeps its clock reading and gets no suffix:
// 08:00 on 2 January 2030 becomes "2030-01-02T08:00:00.000". Anything else is converted to UTC
// first and marked with Z, so 08:00 at offset +08:00 on that day becomes
// "2030-01-02T00:00:00.000Z".
QString QuilloryCommunityRepository::muteEndText(const QDateTime& until) {
    if (until.timeSpec() == Qt::LocalTime) return until.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return until.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

QCoro::Task<void> QuilloryCommunityRepository::muteMember(QString communityId, QString userId,
                                                          std::optional<QDateTime> until) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("禁言成员"));
    const QString path = communityMemberPath(communityId, userId) + QStringLiteral("/mute");
    if (mock_) {
        mock_->mute(communityId, userId, until);
        co_return;
    }
    json::Json body = json::Json::object();
    // A mute without an end is sent as an explicit null; the key is present either way. The seed
    // branch gets the optional itself, without the text conversion.
    body["until"] = until ? json::Json(json::toUtf8(muteEndText(*until))) : json::Json(nullptr);
    QCoro::Task<json::Json> writing = client->postJson(path, std::move(body));
    co_await writing;
}

QCoro::Task<void> QuilloryCommunityRepository::removeMember(QString communityId, QString userId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("移除成员"));
    // Removal is a DELETE on the member's own path, with no suffix; the role and mute calls extend
    // this same path.
    const QString path = communityMemberPath(communityId, userId);
    if (mock_) {
        mock_->remove(communityId, userId);
        co_return;
    }
    QCoro::Task<json::Json> writing = client->deleteJson(path);
    co_await writing;
}

QCoro::Task<void> QuilloryCommunityRepository::transferPrimaryOwner(QString communityId, QString userId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("转移院长"));
    const QString path = communityPath(communityId) + QStringLiteral("/owner/transfer");
    // The new owner's id travels in the body, so building the path does not touch it and it needs
    // a check of its own. Placed above the seed branch, the check covers both modes.
    requireCommunityMemberId(userId);
    if (mock_) {
        mock_->transferOwner(communityId, userId);
        co_return;
    }
    QCoro::Task<json::Json> writing = client->postJson(path, json::Json{{"userId", json::toUtf8(userId)}});
    co_await writing;
}

QCoro::Task<CommunityListItem> QuilloryCommunityRepository::updateCommunityCover(QString communityId,
                                                                                 std::optional<QString> coverId,
                                                                                 QString coverSource,
                                                                                 std::optional<QString> coverUrl) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("更换书院封面"));
    const QString path = communityPath(communityId);
    if (mock_) co_return mock_->setCover(communityId, coverId, coverSource, coverUrl);
    // The three cover fields go out together, with null for an absent id or URL. The PUT shares
    // its path with updateCommunity, but this body holds nothing besides the cover.
    json::Json body = json::Json::object();
    body["coverSource"] = json::toUtf8(coverSource);
    body["coverId"] = communityNullable(coverId);
    body["coverUrl"] = communityNullable(coverUrl);
    QCoro::Task<json::Json> writing = client->putJson(path, std::move(body));
    const json::Json answer = co_await writing;
    co_return CommunityListItem::fromJson(communityItem(answer, "Missing community item."));
}

QCoro::Task<void> QuilloryCommunityRepository::followAuthor(QString authorUserId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString author = text::trimmed(authorUserId);
    // A blank author id ends quietly with no request, and this comes before the sign-in check, so
    // even a guest gets no error for it. unfollowAuthor keeps the same order.
    if (author.isEmpty()) co_return;
    if (mock_) {
        // The seed records no follows. What remains of the call in a development session is the
        // sign-in check, after which it counts as done.
        client->requireAuthenticatedWrite();
        co_return;
    }
    const QString path =
        QStringLiteral("/social/store/authors/") + social::encodeSocialPathSegment(author) + QStringLiteral("/follow");
    QCoro::Task<json::Json> writing = client->putJson(path, json::Json{{"appId", "nouvra"}});
    co_await writing;
}


QCoro::Task<social::SocialPagedResponse<CommunityListItem>> QuilloryCommunityRepository::listMineCommunities(
    int pageSize) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // A guest has no academies of their own, so the answer is an empty page, without a request and
    // without an error. The test precedes the seed branch, so signed-out development sessions get
    // the same.
    if (!client->isAuthenticated()) {
        social::SocialPagedResponse<CommunityListItem> signedOut;
        signedOut.pageSize = 10;
        co_return signedOut;
    }
    if (mock_) co_return communityMinePage(mock_->mine(), pageSize);
    // No take or skip is sent, as the reply is expected to hold the full list; communityMinePage
    // cuts it to pageSize afterwards and can therefore report the full total.
    social::SocialQueryParameters parameters{{QStringLiteral("kind"), "novel_circle"}};
    QCoro::Task<json::Json> reading =
        client->getJson(QStringLiteral("/community/mine"), std::move(parameters), true);
    const json::Json answer = co_await reading;
    co_return communityMinePage(communityItems(answer, "Missing community items."), pageSize);
}

QCoro::Task<social::SocialPagedResponse<CommunityListItem>> QuilloryCommunityRepository::listPublicCommunities(
    CommunityAllianceMode mode, int page, int pageSize) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_) {
        const CommunityMockPage listed = mock_->listing(mode, page, pageSize);
        social::SocialPagedResponse<CommunityListItem> paged;
        paged.items = listed.items;
        paged.total = listed.total;
        paged.page = page;
        paged.pageSize = pageSize;
        co_return paged;
    }
    // Pages count from 1, so page 1 skips nothing and page 3 with a size of 20 skips 20 * 2 = 40.
    // The size is widened to 64 bits before multiplying, which keeps large page numbers from
    // overflowing an int.
    social::SocialQueryParameters parameters{{QStringLiteral("kind"), "novel_circle"},
                                             {QStringLiteral("sort"), communityModeText(mode)},
                                             {QStringLiteral("take"), pageSize},
                                             {QStringLiteral("skip"), qint64(pageSize) * (page - 1)}};
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/community/public"), std::move(parameters));
    const json::Json answer = co_await reading;
    co_return social::parsePaged<CommunityListItem>(answer, &CommunityListItem::fromJson, pageSize, page);
}

QCoro::Task<CommunityPublicOverview> QuilloryCommunityRepository::getPublicOverview() {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_) co_return mock_->overview();
    QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/community/public-overview"));
    const json::Json answer = co_await reading;
    const json::Json* summary = json::presentMember(answer, "summary");
    // The figures sit under "summary", not under the "item" used for single academies, so
    // communityItem does not fit here and the check is written out.
    if (summary == nullptr || !summary->is_object()) {
        throw CommunityStateError(QStringLiteral("Missing public community overview."));
    }
    co_return CommunityPublicOverview::fromJson(*summary);
}

// Has three outcomes: a feed, nullopt when the feed could not be had for a reason other than the
// network, and an exception when the network failed. Callers must treat nullopt as "load the parts
// separately", not as an empty home.
QCoro::Task<std::optional<CommunityHomeFeed>> QuilloryCommunityRepository::findHomeFeed() {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    if (mock_) {
        CommunityHomeFeed feed;
        feed.summary = mock_->overview();
        // The seed lists are page 1, cut to the same size constants that the real request sends as
        // its parameters, so both modes aim at the same number of entries.
        const CommunityMockPage recommended =
            mock_->listing(CommunityAllianceMode::recommended, 1, int(CommunityHomeFeed::kRecommendedSize));
        feed.recommended.items = recommended.items;
        feed.recommended.total = recommended.total;
        feed.recommended.pageSize = CommunityHomeFeed::kRecommendedSize;
        const CommunityMockPage latest =
            mock_->listing(CommunityAllianceMode::latest, 1, int(CommunityHomeFeed::kLatestSize));
        feed.latest.items = latest.items;
        feed.latest.total = latest.total;
        feed.latest.pageSize = CommunityHomeFeed::kLatestSize;
        // For a guest the user's own list keeps its default value, in line with
        // listMineCommunities, which gives guests an empty page.
        if (client->isAuthenticated()) feed.mine = mock_->mine();
        co_return feed;
    }
    // The home falls back to separate requests when this gives none; with no
    // connection they would fail as well, only seconds later, so that is said
    // at once.
    try {
        social::SocialQueryParameters parameters{{QStringLiteral("recommendedSize"), CommunityHomeFeed::kRecommendedSize},
                                                 {QStringLiteral("latestSize"), CommunityHomeFeed::kLatestSize}};
        QCoro::Task<json::Json> reading = client->getJson(QStringLiteral("/community/home"), std::move(parameters));
        const json::Json answer = co_await reading;
        // Parsing happens inside the try, so a reply that fromJson rejects with a standard
        // exception is logged and ends as nullopt, just like a refused request.
        co_return CommunityHomeFeed::fromJson(answer);
    } catch (const social::SocialApiException& error) {
        // The bare throw passes on the caught exception object itself, so the caller still sees
        // its real type and details. Other API errors fall through to the log line and then to
        // nullopt.
        if (error.isNetworkError()) throw;
        qInfo().noquote() << "[QuilloryCommunityRepository] home feed unavailable:" << error.what();
    } catch (const std::exception& error) {
        qInfo().noquote() << "[QuilloryCommunityRepository] home feed unavailable:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<QList<CommunityMemberItem>> QuilloryCommunityRepository::listActiveMembers(QString communityId,
                                                                                        int limit) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/members");
    // Without the clamp a negative limit would make QList::mid return all members; with it, -1
    // gives none. The seed list is the one listMembers uses and is not sorted by activity here.
    if (mock_) co_return mock_->members(communityId).mid(0, std::max(limit, 0));
    // Uses the same path as listMembers; the "active" sort value is what sets this request apart.
    social::SocialQueryParameters parameters{
        {QStringLiteral("take"), limit}, {QStringLiteral("skip"), 0}, {QStringLiteral("sort"), "active"}};
    QCoro::Task<json::Json> reading = client->getJson(path, std::move(parameters));
    const json::Json answer = co_await reading;
    const json::Json* items = json::presentMember(answer, "items");
    if (items == nullptr || !items->is_array()) {
        throw CommunityStateError(QStringLiteral("Missing active community members."));
    }
    QList<CommunityMemberItem> members;
    for (const json::Json& item : *items) {
        if (item.is_object()) members.append(CommunityMemberItem::fromJson(item));
    }
    co_return members;
}

QCoro::Task<CommunityListItem> QuilloryCommunityRepository::resolveInviteCode(QString code) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // Codes are compared and sent in one form, trimmed and upper-cased, so " ab12 " and "AB12"
    // resolve alike in both modes.
    const QString normalized = text::trimmed(code).toUpper();
    if (normalized.isEmpty()) {
        // A blank code fails without a request but with the exception type used for API errors,
        // including a code and status 400, so callers can handle it together with the server's
        // refusals.
        throw social::SocialApiException(QStringLiteral("Invite code is required."),
                                         QStringLiteral("invite_code_required"), 400);
    }
    if (mock_) {
        // An unknown code in the seed takes the shape of a "not found" reply: the exception below
        // carries status 404 and a message saying that the invite code is invalid or has expired.
        if (const std::optional<CommunityListItem> academy = mock_->academyWithInviteCode(normalized)) co_return *academy;
        throw social::SocialApiException(QStringLiteral("邀请码无效或已失效。"), QStringLiteral("invite_code_not_found"),
                                         404);
    }
    const QString path = QStringLiteral("/community/resolve-invite/") + social::encodeSocialPathSegment(normalized);
    QCoro::Task<json::Json> reading = client->getJson(path);
    const json::Json answer = co_await reading;
    co_return CommunityListItem::fromJson(communityItem(answer, "Missing community item."));
}

QCoro::Task<CommunityListItem> QuilloryCommunityRepository::createCommunity(CommunityUpsertDraft draft) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("创建书院"));
    if (mock_) co_return mock_->create(draft);
    QCoro::Task<json::Json> writing = client->postJson(QStringLiteral("/community"), draft.toRequestJson());
    const json::Json answer = co_await writing;
    // The result is the academy in the reply, not the draft, so callers should go on with the
    // returned item and its id.
    co_return CommunityListItem::fromJson(communityItem(answer, "Missing community item."));
}

QCoro::Task<CommunityListItem> QuilloryCommunityRepository::updateCommunity(CommunityUpsertDraft draft) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    // Must come before the path is built, because dereferencing an empty optional is undefined
    // behaviour. It also precedes the sign-in check, so a draft without an id is reported as such
    // even to a guest.
    if (!draft.id || draft.id->isEmpty()) throw CommunityStateError(QStringLiteral("Missing community id for update."));
    client->requireAuthenticatedWrite(QStringLiteral("编辑书院"));
    const QString path = communityPath(*draft.id);
    if (mock_) co_return mock_->update(draft);
    QCoro::Task<json::Json> writing = client->putJson(path, draft.toRequestJson());
    const json::Json answer = co_await writing;
    co_return CommunityListItem::fromJson(communityItem(answer, "Missing community item."));
}

QCoro::Task<void> QuilloryCommunityRepository::dissolveCommunity(QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("解散书院"));
    // Dissolving uses the bare academy path that reading and updating use as well; the DELETE verb
    // alone makes the difference.
    const QString path = communityPath(communityId);
    if (mock_) {
        mock_->dissolve(communityId);
        co_return;
    }
    QCoro::Task<json::Json> writing = client->deleteJson(path);
    co_await writing;
}

QCoro::Task<social::SocialPagedResponse<CommunityVerificationRequest>>
QuilloryCommunityRepository::listCommunityVerificationRequests(std::optional<QString> status) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    constexpr int kPageSize = 20;
    if (mock_) {
        // The real request passes true to ask for sign-in; the seed sends nothing, so the check is
        // made by hand to keep a guest from getting a list here.
        requireSignedInRead(*client);
        const QList<CommunityVerificationRequest> listed = mock_->verificationRequests(status);
        social::SocialPagedResponse<CommunityVerificationRequest> page;
        // The page is cut to 20 while the total counts all that matched: 23 seeded requests give
        // 20 items and a total of 23.
        page.items = listed.mid(0, kPageSize);
        page.total = listed.size();
        page.pageSize = kPageSize;
        co_return page;
    }
    social::SocialQueryParameters parameters{{QStringLiteral("status"), social::socialQueryText(status)},
                                             {QStringLiteral("take"), kPageSize},
                                             {QStringLiteral("skip"), 0}};
    QCoro::Task<json::Json> reading =
        client->getJson(QStringLiteral("/community/verification/requests"), std::move(parameters), true);
    const json::Json answer = co_await reading;
    co_return social::parsePaged<CommunityVerificationRequest>(answer, &CommunityVerificationRequest::fromJson,
                                                               kPageSize);
}

QCoro::Task<CommunityVerificationRequest> QuilloryCommunityRepository::reviewCommunityVerification(QString requestId,
                                                                                                   QString decision,
                                                                                                   QString note) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("审核书院认证"));
    const QString path = QStringLiteral("/community/verification/") +
                         communitySubSegment(requestId, "Missing community verification request id.") +
                         QStringLiteral("/review");
    const QString trimmedNote = text::trimmed(note);
    // A blank note becomes nullopt, and "  ok " becomes "ok". This is settled before the branch,
    // so the seed and the server get the same note; in the body, no note is an explicit null.
    const std::optional<QString> sentNote = trimmedNote.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNote);
    if (mock_) co_return mock_->reviewVerification(requestId, decision, sentNote);
    json::Json body = json::Json::object();
    // The decision is sent under the key "status", unchanged and unchecked against any list of
    // values here.
    body["status"] = json::toUtf8(decision);
    body["note"] = communityNullable(sentNote);
    QCoro::Task<json::Json> writing = client->postJson(path, std::move(body));
    const json::Json answer = co_await writing;
    co_return verificationItem(answer);
}

QCoro::Task<std::optional<CommunityVerificationRequest>> QuilloryCommunityRepository::getCommunityVerification(
    QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/verification");
    if (mock_) {
        requireSignedInRead(*client);
        co_return mock_->verification(communityId);
    }
    QCoro::Task<json::Json> reading = client->getJson(path, {}, true);
    const json::Json answer = co_await reading;
    // An answer without an item means there is no verification to show, which is a normal result.
    // The test has to come before verificationItem, which would throw for the absent item; an item
    // that is present but not an object still throws there.
    if (json::presentMember(answer, "item") == nullptr) co_return std::nullopt;
    co_return verificationItem(answer);
}

QCoro::Task<CommunityVerificationRequest> QuilloryCommunityRepository::submitCommunityVerification(
    QString communityId, CommunityVerificationDraft draft) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("申请书院认证"));
    // The same path serves getCommunityVerification: a GET reads the request and this POST submits
    // one.
    const QString path = communityPath(communityId) + QStringLiteral("/verification");
    if (mock_) co_return mock_->submitVerification(communityId, draft);
    QCoro::Task<json::Json> writing = client->postJson(path, draft.toRequestJson());
    const json::Json answer = co_await writing;
    co_return verificationItem(answer);
}

QCoro::Task<QList<CommunityJoinRequest>> QuilloryCommunityRepository::listJoinRequests(QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/join-requests");
    if (mock_) {
        requireSignedInRead(*client);
        co_return mock_->joinRequests(communityId);
    }
    // The status filter is applied by the server; nothing below checks the status again.
    // pendingJoinRequests relies on this filter as well.
    social::SocialQueryParameters parameters{{QStringLiteral("status"), "pending"}};
    QCoro::Task<json::Json> reading = client->getJson(path, std::move(parameters), true);
    const json::Json answer = co_await reading;
    const json::Json* items = json::presentMember(answer, "items");
    if (items == nullptr || !items->is_array()) {
        throw CommunityStateError(QStringLiteral("Missing community join request items."));
    }
    QList<CommunityJoinRequest> requests;
    // The reserve is an upper bound, since entries that are not objects are skipped. It saves
    // regrowing the list and does not set its length.
    requests.reserve(qsizetype(items->size()));
    for (const json::Json& item : *items) {
        if (item.is_object()) requests.append(CommunityJoinRequest::fromJson(item));
    }
    co_return requests;
}

QCoro::Task<void> QuilloryCommunityRepository::approveJoinRequest(QString communityId, QString requestId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("通过加入申请"));
    const QString path = joinRequestPath(communityId, requestId, "/approve");
    if (mock_) {
        mock_->approveJoinRequest(communityId, requestId);
        co_return;
    }
    QCoro::Task<json::Json> writing = client->postJson(path, json::Json::object());
    co_await writing;
}

QCoro::Task<void> QuilloryCommunityRepository::rejectJoinRequest(QString communityId, QString requestId,
                                                                 std::optional<QString> note) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("拒绝加入申请"));
    const QString path = joinRequestPath(communityId, requestId, "/reject");
    if (mock_) {
        mock_->rejectJoinRequest(communityId, requestId);
        co_return;
    }
    json::Json body = json::Json::object();
    // The note goes out as given, without the trimming that reviewCommunityVerification does:
    // absent is null, and an empty string stays "". The seed branch is not handed the note.
    body["note"] = communityNullable(note);
    QCoro::Task<json::Json> writing = client->postJson(path, std::move(body));
    co_await writing;
}

// Hands back the whole reply as raw JSON, with no envelope check and no model type, so the caller
// has to test the members it reads.
QCoro::Task<json::Json> QuilloryCommunityRepository::getPublicApplication(QString communityId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString path = communityPath(communityId) + QStringLiteral("/public-application");
    if (mock_) co_return mock_->publicApplication(communityId);
    QCoro::Task<json::Json> reading = client->getJson(path);
    // Not const, unlike most replies here, so that co_return can move the JSON tree out instead of
    // copying it.
    json::Json answer = co_await reading;
    co_return answer;
}

QCoro::Task<json::Json> QuilloryCommunityRepository::setPublicApplication(QString communityId, bool isPublic,
                                                                          std::optional<QString> joinType) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    client->requireAuthenticatedWrite(QStringLiteral("申请公开书院"));
    const QString path = communityPath(communityId) + QStringLiteral("/public-application");
    const QString type = joinType ? text::trimmed(*joinType) : QString();
    // A join type counts only when applying to go public. With isPublic false it is dropped
    // whatever it says, and blank text is dropped too; the key is then left out of the body rather
    // than sent as null.
    const std::optional<QString> sentType =
        isPublic && !type.isEmpty() ? std::optional<QString>(type) : std::nullopt;
    if (mock_) co_return mock_->setPublicApplication(communityId, isPublic, sentType);
    json::Json body = json::Json::object();
    body["isPublic"] = isPublic;
    if (sentType) body["joinType"] = json::toUtf8(*sentType);
    QCoro::Task<json::Json> writing = client->postJson(path, std::move(body));
    json::Json answer = co_await writing;
    co_return answer;
}

QCoro::Task<void> QuilloryCommunityRepository::unfollowAuthor(QString authorUserId) {
    const std::shared_ptr<social::QuillorySocialClient> client = client_;
    const QString author = text::trimmed(authorUserId);
    if (author.isEmpty()) co_return;
    if (mock_) {
        client->requireAuthenticatedWrite();
        co_return;
    }
    const QString path =
        QStringLiteral("/social/store/authors/") + social::encodeSocialPathSegment(author) + QStringLiteral("/follow");
    // The DELETE carries no body here, so the app id moves to the query string; followAuthor sends
    // the same value in its PUT body.
    social::SocialQueryParameters parameters{{QStringLiteral("appId"), "nouvra"}};
    QCoro::Task<json::Json> writing = client->deleteJson(path, std::move(parameters));
    co_await writing;
}

// Adds no request of its own: listJoinRequests does the checks, the seed branch and the parsing,
// and its exceptions pass through the await. The result keeps the order and count of that list.
QCoro::Task<QList<PendingJoinRequest>> QuilloryCommunityRepository::pendingJoinRequests(QString communityId) {
    QCoro::Task<QList<CommunityJoinRequest>> listing = listJoinRequests(communityId);
    const QList<CommunityJoinRequest> requests = co_await listing;
    QList<PendingJoinRequest> pending;
    pending.reserve(requests.size());
    for (const CommunityJoinRequest& request : requests) {
        // The braces fill PendingJoinRequest by position, so the order of id, applicant and status
        // here must follow that type's declaration.
        pending.append({request.id, request.applicantUserId, request.status});
    }
    co_return pending;
}

// The short form for callers without a note. The explicit nullopt selects the overload with three
// parameters, which does the sign-in check and the write and sends the note as null.
QCoro::Task<void> QuilloryCommunityRepository::rejectJoinRequest(QString communityId, QString requestId) {
    QCoro::Task<void> rejecting = rejectJoinRequest(communityId, requestId, std::nullopt);
    co_await rejecting;
}

}  // namespace quillory::community
