/*
 * Serves both the calls board and the publisher organisation over one shared social client. Each
 * operation builds a path, awaits the request and converts the JSON answer; single calls go
 * through itemOf and pages through pageOf, so missing data is treated alike. Reads of the user's
 * own data pass true as the last getJson argument, while the board, a single call, the dictionary
 * and the categories are read without it. Exceptions from the client or the parsers reach the
 * caller unchanged, and normalizeError converts them on request.
 */
#include "features/call_for_works/data/quillory_call_repository.h"

#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/social_json_readers.h"

namespace quillory::calls {
namespace {

const QString kCalls = QStringLiteral("/social/call");
const QString kOrganization = QStringLiteral("/social/call/publisher/organization");

// Encodes the id as one segment but not the action, which must be a fixed path word: id "42" with
// "close" gives "/social/call/42/close".
QString callPath(const QString& callId, const QString& action = QString()) {
    QString path = kCalls + u'/' + social::encodeSocialPathSegment(callId);
    if (!action.isEmpty()) path += u'/' + action;
    return path;
}

// Throws when "item" is absent or not an object, so callers never get a half-empty call in place
// of a malformed answer.
CallItem itemOf(const json::Json& answer) {
    const json::Json* item = social::socialMember(answer, "item");
    if (item == nullptr || !item->is_object()) throw CallTypeError(QStringLiteral("Missing call item: item"));
    return CallItem::fromJson(*item);
}

CallPage pageOf(const json::Json& answer, qint64 page, qint64 pageSize) {
    // parsePaged takes the size before the page, the reverse of this function; both are qint64, so
    // a mix-up would compile.
    return social::parsePaged<CallItem>(answer, &CallItem::fromJson, pageSize, page);
}

social::SocialQueryParameters firstPage(qint64 pageSize) {
    return {{QStringLiteral("page"), 1}, {QStringLiteral("pageSize"), pageSize}};
}

}  // namespace

QuilloryCallRepository::QuilloryCallRepository(std::shared_ptr<social::QuillorySocialClient> client)
    : client_(std::move(client)) {}

bool QuilloryCallRepository::isAuthenticated() const { return client_->isAuthenticated(); }

QCoro::Task<CallPage> QuilloryCallRepository::listCalls(CallFilter filter, qint64 page, qint64 pageSize) {
    social::SocialQueryParameters query;
    // Filter parameters go in first and paging after them, so paging is set here and not by the
    // filter.
    for (auto& [name, value] : filter.toQueryParameters()) query.append({name, value});
    query.append({QStringLiteral("page"), page});
    query.append({QStringLiteral("pageSize"), pageSize});
    QCoro::Task<json::Json> reading = client_->getJson(kCalls, std::move(query));
    const json::Json answer = co_await reading;
    // The requested page and size are handed to the parser along with the answer.
    co_return pageOf(answer, page, pageSize);
}

QCoro::Task<CallItem> QuilloryCallRepository::getCall(QString callId) {
    QCoro::Task<json::Json> reading = client_->getJson(callPath(callId));
    const json::Json answer = co_await reading;
    co_return itemOf(answer);
}

QCoro::Task<CallDictionary> QuilloryCallRepository::loadDictionary() {
    QCoro::Task<json::Json> reading = client_->getJson(kCalls + QStringLiteral("/dictionary"));
    const json::Json answer = co_await reading;
    co_return CallDictionary::fromJson(answer);
}

QCoro::Task<CallPage> QuilloryCallRepository::listMyCalls(qint64 pageSize) {
    QCoro::Task<json::Json> reading = client_->getJson(kCalls + QStringLiteral("/mine"), firstPage(pageSize), true);
    const json::Json answer = co_await reading;
    // The page is always 1, matching what firstPage asked for; the caller chooses only the size.
    co_return pageOf(answer, 1, pageSize);
}

QCoro::Task<CallPage> QuilloryCallRepository::listMyFavorites(qint64 pageSize) {
    QCoro::Task<json::Json> reading = client_->getJson(kCalls + QStringLiteral("/favorites"), firstPage(pageSize), true);
    const json::Json answer = co_await reading;
    co_return pageOf(answer, 1, pageSize);
}

// Sends the wanted state, not a toggle, so the caller must say which one it wants: true sends
// {"favorited":true}.
QCoro::Task<CallItem> QuilloryCallRepository::setFavorite(QString callId, bool favorited) {
    json::Json body{{"favorited", favorited}};
    QCoro::Task<json::Json> writing = client_->postJson(callPath(callId, QStringLiteral("favorite")), std::move(body));
    const json::Json answer = co_await writing;
    co_return itemOf(answer);
}

QCoro::Task<void> QuilloryCallRepository::reportCall(QString callId, std::optional<QString> reason) {
    json::Json body = json::Json::object();
    // The reason travels under "reasonCode"; without one the body stays an empty object.
    if (reason) body["reasonCode"] = json::toUtf8(*reason);
    QCoro::Task<json::Json> writing = client_->postJson(callPath(callId, QStringLiteral("report")), std::move(body));
    co_await writing;
}

QCoro::Task<CallItem> QuilloryCallRepository::createCall(CallDraft draft) {
    QCoro::Task<json::Json> writing = client_->postJson(kCalls, draft.toJson());
    const json::Json answer = co_await writing;
    // The result is built from the server's answer, not from the draft, so callers should go on
    // with the returned item.
    co_return itemOf(answer);
}

QCoro::Task<CallItem> QuilloryCallRepository::updateCall(QString callId, CallDraft draft) {
    // Uses the same draft.toJson() as createCall; only the verb and the path with the id differ.
    QCoro::Task<json::Json> writing = client_->putJson(callPath(callId), draft.toJson());
    const json::Json answer = co_await writing;
    co_return itemOf(answer);
}

// Unlike deleteCall, closing answers with the call, which is parsed and returned.
QCoro::Task<CallItem> QuilloryCallRepository::closeCall(QString callId) {
    QCoro::Task<json::Json> writing = client_->postJson(callPath(callId, QStringLiteral("close")), json::Json::object());
    const json::Json answer = co_await writing;
    co_return itemOf(answer);
}

QCoro::Task<void> QuilloryCallRepository::deleteCall(QString callId) {
    QCoro::Task<json::Json> writing = client_->deleteJson(callPath(callId));
    co_await writing;
}

social::SocialApiException QuilloryCallRepository::normalizeError(const std::exception_ptr& error) const {
    return social::SocialApiException::from(error);
}

QCoro::Task<PublisherOrganizationState> QuilloryCallRepository::fetchPublisherOrganization() {
    // The empty query is spelled out only to reach the third argument.
    QCoro::Task<json::Json> reading = client_->getJson(kOrganization, social::SocialQueryParameters(), true);
    const json::Json answer = co_await reading;
    // The whole answer is parsed here, whereas submitting expects the organisation under its own
    // key.
    co_return PublisherOrganizationState::fromJson(answer);
}

QCoro::Task<PublisherOrganization> QuilloryCallRepository::submitPublisherOrganization(
    PublisherOrganizationSubmission submission) {
    QCoro::Task<json::Json> writing = client_->postJson(kOrganization + QStringLiteral("/submit"), submission.toJson());
    const json::Json answer = co_await writing;
    const json::Json* organization = social::socialMember(answer, "organization");
    // A submission whose answer lacks the organisation ends in an exception, even though the
    // request itself went through.
    if (organization == nullptr || !organization->is_object()) {
        throw CallTypeError(QStringLiteral("Missing publisher organization: organization"));
    }
    co_return PublisherOrganization::fromJson(*organization);
}

// Reads only the first 20 requests and is more lenient than itemOf: a missing or non-array "items"
// gives an empty list instead of an exception.
QCoro::Task<QList<PublisherOrganizationRequest>> QuilloryCallRepository::listPublisherOrganizationRequests() {
    QCoro::Task<json::Json> reading = client_->getJson(kOrganization + QStringLiteral("/requests"), firstPage(20), true);
    const json::Json answer = co_await reading;
    QList<PublisherOrganizationRequest> requests;
    const json::Json* items = social::socialMember(answer, "items");
    if (items == nullptr || !items->is_array()) co_return requests;
    for (const json::Json& element : *items) {
        // Elements that are not objects are skipped, so one bad entry does not cost the rest: an
        // object, a null and an object give two requests.
        if (element.is_object()) requests.append(PublisherOrganizationRequest::fromJson(element));
    }
    co_return requests;
}

QCoro::Task<QList<PublisherCategoryOption>> QuilloryCallRepository::loadPublisherCategories() {
    // The order is asked of the server through sort and dir; nothing is sorted in this method. The
    // path below lies outside the calls base path.
    social::SocialQueryParameters query{{QStringLiteral("tid"), 18},
                                        {QStringLiteral("limit"), 200},
                                        {QStringLiteral("sort"), "turn"},
                                        {QStringLiteral("dir"), "asc"}};
    QCoro::Task<json::Json> reading = client_->getJson(QStringLiteral("/term"), std::move(query));
    const json::Json answer = co_await reading;
    co_return PublisherCategoryOption::listFromJson(answer);
}

}  // namespace quillory::calls
