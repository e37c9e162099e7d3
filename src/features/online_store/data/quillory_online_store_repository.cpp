/*
 * Answers the store's operations over the social HTTP client, or from development seed data when
 * mock is set. A typical operation trims its id, settles blank or signed-out input without a
 * request, branches to the seed, and otherwise builds a query, awaits the JSON and parses works
 * from its "items" or "item" member. The operations are coroutines over one shared Parts, which
 * also holds the seed user's favourites and follows. getReadSurface joins the pieces: descriptor,
 * cached package, download and promotion, then the legacy surface or the last cached package. It
 * fixes the account id at the start and compares it again along the package path.
 */
#include "features/online_store/data/quillory_online_store_repository.h"

#include "core/app_error.h"
#include "core/text.h"
#include "features/online_store/data/community_read_history_store.h"
#include "features/online_store/data/online_store_demo_data.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/domain/online_store_publication_document.h"
#include "features/online_store/domain/online_store_reading.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/data/social_session.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <exception>

namespace quillory::online_store {

// Held through a shared_ptr so that a running coroutine can keep it alive by copying the pointer.
// The constructor fills it by position, so a new field without a default belongs in the same place
// in both.
struct QuilloryOnlineStoreRepository::Parts {
    // Needed with mock set as well: the sign-in checks of the lists and writes ask it before the
    // seed branch is taken.
    std::shared_ptr<social::QuillorySocialClient> client;
    // Read for the account id of the package cache; sign-in checks go through the client instead.
    std::shared_ptr<social::SocialSession> session;
    std::shared_ptr<CommunityReadHistoryStore> history;
    // Used by getReadSurface alone, which decides what may be loaded from it and what may be
    // promoted into it.
    std::shared_ptr<OnlineStorePublicationPackageCache> packages;
    // Set at construction and not changed here, so an operation does not switch between seed and
    // server halfway.
    bool mock = false;
    // What the development seed's user has favourited and followed here, in memory only.
    QSet<QString> mockFavourites;  // store item ids
    // A list rather than a set because listFollowedAuthors shows its first entries;
    // setAuthorProfileFollow keeps it free of duplicates.
    QStringList mockFollowed;      // author ids, in the order followed
};

namespace {

using json::Json;
using social::SocialApiException;
using social::SocialQueryParameters;

// Page length of the recommended works, the followed authors' works and the reading history. The
// skip values are multiples of it, so a different take beside them would repeat or lose works
// between pages.
constexpr int kPageSize = 12;

// The signed-in account's id, or "anonymous".
QString publicationCacheAccountOf(const social::SocialSession& session) {
    const user::UserSessionState& state = session.state();
    // Both halves are needed: the state can be authenticated with no identity to dereference.
    // Signed-out reads share the one name "anonymous", so signing in or out changes the answer
    // just as switching accounts does.
    if (state.isAuthenticated() && state.identity) return state.identity->id;
    return QStringLiteral("anonymous");
}

// Callers pass the plain id and append fixed suffixes such as "/favorite" afterwards; encoding the
// joined path would encode the separators too.
QString storePath(const QString& storeItemId) {
    return QStringLiteral("/social/store/") + social::encodeSocialPathSegment(storeItemId);
}

QString authorPath(const QString& authorId) {
    return QStringLiteral("/social/store/authors/") + social::encodeSocialPathSegment(authorId);
}

Json queryText(const QString& value) { return json::toUtf8(value); }

// Takes the list by value and puts appId in front, so {take, skip} becomes {appId, take, skip}.
// The favourite, view and package paths are requested without it.
SocialQueryParameters withAppId(SocialQueryParameters rest = {}) {
    rest.prepend({QStringLiteral("appId"), queryText(QuilloryOnlineStoreRepository::kAppId)});
    return rest;
}

// Points into the answer and copies nothing, so the reply must stay in a named variable while the
// result is used. Null covers both a missing member and one that is not an object, which callers
// treat alike.
const Json* objectMember(const Json& answer, std::string_view key) {
    const Json* member = json::presentMember(answer, key);
    return member != nullptr && member->is_object() ? member : nullptr;
}

// The works of the reply's "items"; none when it is not an array, or a
// failure with the message when one is given.
QList<OnlineStoreWorkItem> worksOf(const Json& answer, const char* missing = nullptr) {
    QList<OnlineStoreWorkItem> works;
    const Json* items = json::presentMember(answer, "items");
    // The two callers' needs part here: fixedList passes a message and fails on a reply without an
    // array, while searchWorks, listAuthorFavorites and the merged feed pass none and get an empty
    // list.
    if (items == nullptr || !items->is_array()) {
        if (missing != nullptr) throw StateError(QString::fromUtf8(missing));
        return works;
    }
    for (const Json& element : *items) {
        // Entries that are not objects are skipped, so [work, null, 5, work] yields two works. A
        // failure inside fromJson is not caught and ends the whole list.
        if (element.is_object()) works.append(OnlineStoreWorkItem::fromJson(element));
    }
    return works;
}

// Reads "items" as worksOf does but has no failing form: a reply without the array means no users.
QList<FollowUserItem> usersOf(const Json& answer) {
    QList<FollowUserItem> users;
    const Json* items = json::presentMember(answer, "items");
    if (items == nullptr || !items->is_array()) return users;
    for (const Json& element : *items) {
        if (element.is_object()) users.append(FollowUserItem::fromJson(element));
    }
    return users;
}

// Keeps the page and size asked for beside a total of 0, so a caller's paging state still matches
// its request.
template <class T>
social::SocialPagedResponse<T> emptyPage(int page, int size) {
    return social::SocialPagedResponse<T>{{}, 0, page, size};
}

// An absent value becomes an explicit JSON null instead of a left-out key, so the follow body
// carries authorName and authorAvatar in either case.
Json nullableText(const std::optional<QString>& value) { return value ? Json(json::toUtf8(*value)) : Json(nullptr); }

// Has to hold before storeItemId is dereferenced; setFavorite and recordView answer locally when
// it does not. An id of spaces counts as none.
bool hasStoreItemId(const OnlineStoreWorkItem& item) { return item.storeItemId && !text::isBlank(*item.storeItemId); }

// The three fixed-size lists' one request.
QCoro::Task<QList<OnlineStoreWorkItem>> fixedList(std::shared_ptr<social::QuillorySocialClient> client,
                                                  OnlineStoreGenre genre, int count, OnlineStoreSort sort,
                                                  bool recommended) {
    // The client comes in by value because the coroutine's frame must own it across the wait; a
    // reference could dangle once the caller's copy is gone.
    SocialQueryParameters query = withAppId({{QStringLiteral("workKind"), queryText(wireValue(genre))},
                                             {QStringLiteral("status"), "listed"},
                                             {QStringLiteral("sort"), queryText(queryValue(sort))}});
    // A filter of its own, separate from the sort: the daily picks send both, the latest and hot
    // lists only their sort.
    if (recommended) query.append({QStringLiteral("recommended"), "true"});
    query.append({QStringLiteral("take"), count});
    query.append({QStringLiteral("skip"), 0});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store"), std::move(query));
    const Json answer = co_await reading;
    QList<OnlineStoreWorkItem> works = worksOf(answer, "Missing store items.");
    co_return works;
}

// The blank id is settled before the seed branch, so both modes answer it with an empty list. The
// segment is joined to the path as it is and must stay a fixed word like "following", not user
// text.
QCoro::Task<QList<FollowUserItem>> followList(std::shared_ptr<social::QuillorySocialClient> client, bool mock,
                                                   QString authorId, QString segment) {
    const QString id = text::trimmed(authorId);
    if (id.isEmpty()) co_return QList<FollowUserItem>{};
    if (mock) co_return demo::sampleUsers();
    QCoro::Task<Json> reading = client->getJson(authorPath(id) + u'/' + segment, withAppId());
    const Json answer = co_await reading;
    co_return usersOf(answer);
}

// Every work the development seed's lists show, across the genres.
QList<OnlineStoreWorkItem> mockCatalogue() {
    QList<OnlineStoreWorkItem> all;
    for (OnlineStoreGenre genre : {OnlineStoreGenre::longNovel, OnlineStoreGenre::mediumShort, OnlineStoreGenre::ebook,
                                   OnlineStoreGenre::article}) {
        // 36 is also the count listRecommendedWorks takes from the seed. If that list grew without
        // this number, a work favourited from its end would not appear in listFavoriteWorks.
        all.append(demo::works(genre, 36));
    }
    return all;
}

// Asks the server for a ready-made surface, with no package, descriptor or cache involved. A
// failed request or an unparsable reply goes straight to getReadSurface's caller.
QCoro::Task<OnlineStoreReadSurface> legacySurface(std::shared_ptr<social::QuillorySocialClient> client,
                                                  QString storeItemId) {
    QCoro::Task<Json> reading = client->getJson(storePath(storeItemId) + QStringLiteral("/read-surface"));
    const Json answer = co_await reading;
    co_return OnlineStoreReadSurface::fromJson(answer);
}

}  // namespace

// The mock flag is reduced to its boolean here; the seed user starts with no favourites and no
// follows.
QuilloryOnlineStoreRepository::QuilloryOnlineStoreRepository(
    std::shared_ptr<social::QuillorySocialClient> client, std::shared_ptr<social::SocialSession> session,
    std::shared_ptr<CommunityReadHistoryStore> history, std::shared_ptr<OnlineStorePublicationPackageCache> packages,
    social::SocialMockMode mock)
    : parts_(std::make_shared<Parts>(
          Parts{std::move(client), std::move(session), std::move(history), std::move(packages), mock.enabled})) {}

QuilloryOnlineStoreRepository::~QuilloryOnlineStoreRepository() = default;

// ---- catalogue ----

QCoro::Task<QList<OnlineStoreWorkItem>> QuilloryOnlineStoreRepository::listLatestWorks(OnlineStoreGenre genre) {
    if (parts_->mock) co_return demo::works(genre, 10);
    QCoro::Task<QList<OnlineStoreWorkItem>> listing = fixedList(parts_->client, genre, 10, OnlineStoreSort::latest, false);
    QList<OnlineStoreWorkItem> works = co_await listing;
    co_return works;
}

QCoro::Task<QList<OnlineStoreWorkItem>> QuilloryOnlineStoreRepository::listHotWorks(OnlineStoreGenre genre) {
    if (parts_->mock) co_return demo::works(genre, 10);
    QCoro::Task<QList<OnlineStoreWorkItem>> listing = fixedList(parts_->client, genre, 10, OnlineStoreSort::hot, false);
    QList<OnlineStoreWorkItem> works = co_await listing;
    co_return works;
}

QCoro::Task<QList<OnlineStoreWorkItem>> QuilloryOnlineStoreRepository::listDailyPicks(OnlineStoreGenre genre) {
    // Five works instead of ten, and the one fixed-size list that passes true for the recommended
    // filter.
    if (parts_->mock) co_return demo::works(genre, 5);
    QCoro::Task<QList<OnlineStoreWorkItem>> listing = fixedList(parts_->client, genre, 5, OnlineStoreSort::daily, true);
    QList<OnlineStoreWorkItem> works = co_await listing;
    co_return works;
}

QCoro::Task<OnlineStoreWorkPage> QuilloryOnlineStoreRepository::listRecommendedWorks(OnlineStoreGenre genre, int page) {
    if (parts_->mock) co_return pageSlice(demo::works(genre, 36), page, kPageSize);
    // Copied into the coroutine before it suspends, so the client survives until the reply even if
    // the repository is destroyed meanwhile; parts_ is a member and would not be there any more.
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    // Pages count from 1: page 1 skips 0 works, page 3 skips (3 - 1) * 12 = 24. Recommended is a
    // sort order here, not the filter the daily picks send.
    SocialQueryParameters query = withAppId({{QStringLiteral("workKind"), queryText(wireValue(genre))},
                                             {QStringLiteral("status"), "listed"},
                                             {QStringLiteral("sort"), "recommended"},
                                             {QStringLiteral("take"), kPageSize},
                                             {QStringLiteral("skip"), (page - 1) * kPageSize}});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store"), std::move(query));
    const Json answer = co_await reading;
    co_return social::parsePaged<OnlineStoreWorkItem>(answer, &OnlineStoreWorkItem::fromJson, kPageSize, page);
}

QCoro::Task<OnlineStoreWorkPage> QuilloryOnlineStoreRepository::listCommunityWorks(QString communityId, int pageSize,
                                                                                   bool featuredOnly, QString status) {
    const QString academy = text::trimmed(communityId);
    // Without this a blank id would turn into a request that names no academy.
    if (academy.isEmpty()) co_return emptyPage<OnlineStoreWorkItem>(1, pageSize);
    if (parts_->mock) {
        QList<OnlineStoreWorkItem> kept;
        // Three pages' worth is made because the status filter below drops some, and the first
        // page should still be full.
        const QList<OnlineStoreWorkItem> made = demo::works(OnlineStoreGenre::longNovel, 3 * pageSize);
        for (int i = 0; i < made.size(); ++i) {
            OnlineStoreWorkItem item = made[i];
            item.communityId = academy;
            // Every seventh work, starting with the first, is delisted. Of 36 works for a page
            // size of 12, those at 0, 7, 14, 21, 28 and 35 are delisted and 30 stay listed, so
            // both values of the status filter have something to show.
            item.status = i % 7 == 0 ? QStringLiteral("delisted") : QStringLiteral("listed");
            // Marks the whole seed as featured when featured works are asked for, so the filter on
            // the next line does not empty the page.
            if (featuredOnly) item.isDailyPick = true;
            if (item.status == status && (!featuredOnly || item.isDailyPick)) kept.append(item);
        }
        co_return pageSlice(kept, 1, pageSize);
    }
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    SocialQueryParameters query = withAppId({{QStringLiteral("communityId"), queryText(academy)},
                                             {QStringLiteral("status"), queryText(status)}});
    // Featured works need the filter and the matching sort; otherwise the newest come first and no
    // recommended parameter is sent.
    if (featuredOnly) query.append({QStringLiteral("recommended"), "true"});
    query.append({QStringLiteral("sort"), featuredOnly ? "recommended" : "latest"});
    query.append({QStringLiteral("take"), pageSize});
    query.append({QStringLiteral("skip"), 0});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store"), std::move(query));
    const Json answer = co_await reading;
    OnlineStoreWorkPage found = social::parsePaged<OnlineStoreWorkItem>(answer, &OnlineStoreWorkItem::fromJson, pageSize);
    // The request skips 0, so the page is the first one whatever number parsing left there.
    found.page = 1;
    co_return found;
}

QCoro::Task<QList<OnlineStoreWorkItem>> QuilloryOnlineStoreRepository::searchWorks(QString query) {
    if (parts_->mock) {
        QList<OnlineStoreWorkItem> found;
        for (OnlineStoreGenre genre : {OnlineStoreGenre::longNovel, OnlineStoreGenre::mediumShort,
                                       OnlineStoreGenre::ebook, OnlineStoreGenre::article}) {
            for (const OnlineStoreWorkItem& item : demo::works(genre, 20)) {
                // A match in one of the three texts is enough. An empty query is contained in any
                // string, so it matches every seed work.
                if (item.title.contains(query, Qt::CaseInsensitive) ||
                    item.authorName.contains(query, Qt::CaseInsensitive) ||
                    item.summary.contains(query, Qt::CaseInsensitive)) {
                    found.append(item);
                }
            }
        }
        // Up to 80 works are looked at, 20 from each of four genres, but 20 are returned. They are
        // in genre order, so long novels can fill the result before the other genres are reached.
        co_return found.mid(0, 20);
    }
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    SocialQueryParameters parameters = withAppId({{QStringLiteral("status"), "listed"},
                                                  {QStringLiteral("search"), queryText(query)},
                                                  {QStringLiteral("take"), 20},
                                                  {QStringLiteral("skip"), 0}});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store"), std::move(parameters));
    const Json answer = co_await reading;
    // No message is given, so a reply without "items" reads as no hits and not as a failure,
    // unlike the fixed-size lists.
    co_return worksOf(answer);
}

// ---- favourites and follows ----

QCoro::Task<OnlineStoreWorkPage> QuilloryOnlineStoreRepository::listFavoriteWorks(int page, int pageSize) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    // Comes before the seed branch, so a signed-out user sees an empty list in both modes and no
    // request is sent.
    if (!client->isAuthenticated()) co_return emptyPage<OnlineStoreWorkItem>(page, pageSize);
    if (parts_->mock) {
        QList<OnlineStoreWorkItem> kept;
        for (const OnlineStoreWorkItem& item : mockCatalogue()) {
            // Looks up the same storeIdentity that setFavorite stored; the two must keep using one
            // key. The result follows the catalogue's order, not the order of favouriting, and the
            // flag is set because the seed works do not carry it.
            if (parts_->mockFavourites.contains(storeIdentity(item))) kept.append(item.copyWith(std::nullopt, true));
        }
        co_return pageSlice(kept, page, pageSize);
    }
    SocialQueryParameters query =
        withAppId({{QStringLiteral("take"), pageSize}, {QStringLiteral("skip"), pageSize * (page - 1)}});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store/favorites"), std::move(query));
    const Json answer = co_await reading;
    co_return social::parsePaged<OnlineStoreWorkItem>(answer, &OnlineStoreWorkItem::fromJson, pageSize, page);
}

QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> QuilloryOnlineStoreRepository::listFollowedAuthors(
    int count) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    if (!client->isAuthenticated()) co_return emptyPage<FollowedAuthorItem>(1, count);
    if (parts_->mock) {
        social::SocialPagedResponse<FollowedAuthorItem> followed = emptyPage<FollowedAuthorItem>(1, count);
        for (const QString& id : parts_->mockFollowed.mid(0, count)) followed.items.append(FollowedAuthorItem{id});
        // The total counts all follows although the items are cut: with five followed authors and
        // a count of 3 there are three items and a total of 5.
        followed.total = parts_->mockFollowed.size();
        co_return followed;
    }
    SocialQueryParameters query = withAppId({{QStringLiteral("take"), count}, {QStringLiteral("skip"), 0}});
    QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store/authors/follows"), std::move(query), true);
    const Json answer = co_await reading;
    social::SocialPagedResponse<FollowedAuthorItem> page =
        social::parsePaged<FollowedAuthorItem>(answer, &FollowedAuthorItem::fromJson, count);
    // Page and size are set to what was requested, so they do not depend on what the reply says
    // about them.
    page.page = 1;
    page.pageSize = count;
    co_return page;
}

// Works by the authors the user follows. The follows are fetched first, because an empty list
// settles the answer and the fallback needs the ids; then the server's own feed is tried, and
// where that is not offered the page is put together from one request per author.
QCoro::Task<OnlineStoreWorkPage> QuilloryOnlineStoreRepository::listFollowedAuthorWorks(int page) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    if (!client->isAuthenticated()) co_return emptyPage<OnlineStoreWorkItem>(page, kPageSize);
    // At most 200 followed authors are taken into account, which also bounds the number of
    // requests the fallback can send.
    QCoro::Task<social::SocialPagedResponse<FollowedAuthorItem>> following = listFollowedAuthors(200);
    const social::SocialPagedResponse<FollowedAuthorItem> followed = co_await following;
    QStringList authors;
    for (const FollowedAuthorItem& author : followed.items) {
        const QString id = text::trimmed(author.authorId);
        if (!id.isEmpty()) authors.append(id);
    }
    if (authors.isEmpty()) co_return emptyPage<OnlineStoreWorkItem>(page, kPageSize);
    if (parts_->mock) {
        QList<OnlineStoreWorkItem> kept;
        for (const OnlineStoreWorkItem& item : mockCatalogue()) {
            // Seed works are matched by author id and marked as followed, since the catalogue is
            // built anew and knows nothing of mockFollowed.
            if (authors.contains(item.authorId)) kept.append(item.copyWith(true));
        }
        co_return pageSlice(kept, page, kPageSize);
    }

    try {
        SocialQueryParameters query =
            withAppId({{QStringLiteral("take"), kPageSize}, {QStringLiteral("skip"), (page - 1) * kPageSize}});
        QCoro::Task<Json> reading = client->getJson(QStringLiteral("/social/store/feed/follows"), std::move(query));
        const Json answer = co_await reading;
        co_return social::parsePaged<OnlineStoreWorkItem>(answer, &OnlineStoreWorkItem::fromJson, kPageSize, page);
    } catch (const SocialApiException& error) {
        const int status = error.statusCode().value_or(0);
        // 404 and 501 are read as a server without this feed and lead on to the merge below. Other
        // failures, including those without a status, reach the caller. The merge stands after the
        // handler because C++ does not allow co_await inside a catch block.
        if (status != 404 && status != 501) throw;
    }

    // A server without the feed: each author's latest works, merged here.
    std::vector<QCoro::Task<Json>> readings;
    // QCoro tasks start when they are created, so the requests run side by side while this vector
    // holds them; awaiting them one by one below just collects the answers in author order.
    readings.reserve(std::size_t(authors.size()));
    for (const QString& author : authors) {
        // Starts from the beginning and takes page * 12 works per author, because all earlier
        // places may belong to a single author. For page 2 that is 24 each; with 12 each, a
        // prolific author's thirteenth work could be missing although it belongs on the page.
        SocialQueryParameters query = withAppId({{QStringLiteral("authorId"), queryText(author)},
                                                 {QStringLiteral("status"), "listed"},
                                                 {QStringLiteral("sort"), "latest"},
                                                 {QStringLiteral("take"), page * kPageSize}});
        readings.push_back(client->getJson(QStringLiteral("/social/store"), std::move(query)));
    }
    QList<OnlineStoreWorkItem> merged;
    QSet<QString> seen;
    std::exception_ptr failure;
    for (QCoro::Task<Json>& reading : readings) {
        // Every request is awaited, so none outlives the operation.
        try {
            const Json answer = co_await reading;
            for (const OnlineStoreWorkItem& work : worksOf(answer)) {
                const QString identity = storeIdentity(work);
                // A work that turns up in two answers is kept once, from the author who comes
                // first in the list; a duplicate would push another work off the page.
                if (seen.contains(identity)) continue;
                seen.insert(identity);
                // These works come from followed authors, so the flag is set here and not left to
                // the reply.
                merged.append(work.copyWith(true));
            }
        } catch (...) {
            // Keeps the first failure and goes on with the remaining answers.
            if (!failure) failure = std::current_exception();
        }
    }
    // One failed author fails the page, since a list quietly lacking that author's works would
    // look complete.
    if (failure) std::rethrow_exception(failure);
    // Newest first, and only now cut into pages: slicing before the sort would page by author. The
    // stable sort leaves works with equal times in author order, so the same answers give the same
    // pages.
    std::stable_sort(merged.begin(), merged.end(), [](const OnlineStoreWorkItem& a, const OnlineStoreWorkItem& b) {
        return a.updatedAt > b.updatedAt;
    });
    co_return pageSlice(merged, page, kPageSize);
}

QCoro::Task<QList<OnlineStoreWorkItem>> QuilloryOnlineStoreRepository::listAuthorFavorites(QString authorId) {
    const QString id = text::trimmed(authorId);
    // Blank ids and the seed both answer with no works; the seed keeps favourites for its own user
    // only.
    if (id.isEmpty() || parts_->mock) co_return QList<OnlineStoreWorkItem>{};
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    QCoro::Task<Json> reading = client->getJson(authorPath(id) + QStringLiteral("/favorites"), withAppId());
    const Json answer = co_await reading;
    co_return worksOf(answer);
}

QCoro::Task<QList<FollowUserItem>> QuilloryOnlineStoreRepository::listAuthorFollowing(QString authorId) {
    QCoro::Task<QList<FollowUserItem>> listing =
        followList(parts_->client, parts_->mock, std::move(authorId), QStringLiteral("following"));
    QList<FollowUserItem> users = co_await listing;
    co_return users;
}

QCoro::Task<QList<FollowUserItem>> QuilloryOnlineStoreRepository::listAuthorFollowers(QString authorId) {
    QCoro::Task<QList<FollowUserItem>> listing =
        followList(parts_->client, parts_->mock, std::move(authorId), QStringLiteral("followers"));
    QList<FollowUserItem> users = co_await listing;
    co_return users;
}

// Yields the work as it stands after the change: the server's copy, or the caller's item with its
// flag changed when there is no store id or the seed is in use.
QCoro::Task<OnlineStoreWorkItem> QuilloryOnlineStoreRepository::setFavorite(OnlineStoreWorkItem item, bool favorite) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    // Asked before anything else, so the sign-in demand also applies to an item without a store id
    // and to the seed.
    client->requireAuthenticatedWrite(favorite ? QStringLiteral("收藏作品") : QStringLiteral("取消收藏"));
    if (!hasStoreItemId(item)) co_return item.copyWith(std::nullopt, favorite);
    if (parts_->mock) {
        const bool was = parts_->mockFavourites.contains(storeIdentity(item));
        if (favorite) parts_->mockFavourites.insert(storeIdentity(item));
        else parts_->mockFavourites.remove(storeIdentity(item));
        OnlineStoreWorkItem changed = item.copyWith(std::nullopt, favorite);
        // The count moves only when the flag really changes: favouriting twice takes 4 to 5 and
        // leaves it there. The lower bound keeps a removal at 0 from giving -1.
        if (was != favorite) changed.favoriteCount = std::max<qint64>(0, item.favoriteCount + (favorite ? 1 : -1));
        co_return changed;
    }
    const QString path = storePath(*item.storeItemId) + QStringLiteral("/favorite");
    Json answer;
    if (favorite) {
        QCoro::Task<Json> writing = client->putJson(path, Json::object());
        answer = co_await writing;
    } else {
        QCoro::Task<Json> writing = client->deleteJson(path);
        answer = co_await writing;
    }
    const Json* changed = objectMember(answer, "item");
    // The write has already been answered at this point; the failure says that the reply holds no
    // work to show.
    if (changed == nullptr) throw StateError(QStringLiteral("Missing store favorite response item."));
    // The server's work replaces the caller's, except for the author-followed flag, which is
    // carried over from the item passed in so that favouriting does not change how the follow
    // button looks.
    co_return OnlineStoreWorkItem::fromJson(*changed).copyWith(item.isAuthorFollowed);
}

QCoro::Task<bool> QuilloryOnlineStoreRepository::setAuthorProfileFollow(QString authorId, bool follow,
                                                                        std::optional<QString> authorName,
                                                                        std::optional<QString> authorAvatar) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    client->requireAuthenticatedWrite(follow ? QStringLiteral("关注作者") : QStringLiteral("取消关注作者"));
    const QString id = text::trimmed(authorId);
    // Nothing to follow, so the requested flag comes back without a request.
    if (id.isEmpty()) co_return follow;
    if (parts_->mock) {
        // Removing first keeps an author in the list once. Following a again in [a, b] gives [b,
        // a], so a repeated follow moves the author to the end.
        parts_->mockFollowed.removeAll(id);
        if (follow) parts_->mockFollowed.append(id);
        co_return follow;
    }
    const QString path = authorPath(id) + QStringLiteral("/follow");
    if (follow) {
        Json body = Json::object();
        // Following carries appId in the body; unfollowing has no body and sends it as a query
        // parameter.
        body["appId"] = json::toUtf8(kAppId);
        body["authorName"] = nullableText(authorName);
        body["authorAvatar"] = nullableText(authorAvatar);
        QCoro::Task<Json> writing = client->putJson(path, std::move(body));
        co_await writing;
    } else {
        QCoro::Task<Json> writing = client->deleteJson(path, withAppId());
        co_await writing;
    }
    // The reply's content is not looked at: a write that did not throw counts as done.
    co_return follow;
}

// Goes through setAuthorProfileFollow, which holds the sign-in demand and the request. A work with
// a blank author id skips both and just gets its flag changed.
QCoro::Task<OnlineStoreWorkItem> QuilloryOnlineStoreRepository::setAuthorFollow(OnlineStoreWorkItem item, bool follow) {
    if (!text::trimmed(item.authorId).isEmpty()) {
        QCoro::Task<bool> following = setAuthorProfileFollow(item.authorId, follow, item.authorName, item.authorAvatar);
        co_await following;
    }
    co_return item.copyWith(follow);
}

// ---- authors ----

QCoro::Task<OnlineStoreAuthorProfile> QuilloryOnlineStoreRepository::getAuthorProfile(QString authorId) {
    const QString id = text::trimmed(authorId);
    if (id.isEmpty()) throw StateError(QStringLiteral("Missing author id."));
    // The seed profile does not know about follows made in this run, so the flag is filled in from
    // mockFollowed.
    if (parts_->mock) co_return demo::authorProfile(id).copyWith(std::nullopt, std::nullopt, parts_->mockFollowed.contains(id));
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    SocialQueryParameters query = withAppId({{QStringLiteral("take"), 12}, {QStringLiteral("skip"), 0}});
    QCoro::Task<Json> reading = client->getJson(authorPath(id), std::move(query));
    const Json answer = co_await reading;
    const Json* item = objectMember(answer, "item");
    if (item == nullptr) throw StateError(QStringLiteral("Missing author profile item."));
    OnlineStoreAuthorProfile profile = OnlineStoreAuthorProfile::fromJson(*item);
    // The numeric id comes from a second request with its own try block, so a failure there costs
    // the number and not the profile already parsed above.
    try {
        QCoro::Task<Json> numbering =
            client->getJson(QStringLiteral("/quillory/users/") + social::encodeSocialPathSegment(id) +
                            QStringLiteral("/number"));
        const Json number = co_await numbering;
        const Json* numeric = json::presentMember(number, "numericId");
        // The number has to be a non-empty string; a JSON number, null or "" leaves the profile as
        // it was.
        if (numeric != nullptr && numeric->is_string() && !numeric->get_ref<const std::string&>().empty()) {
            profile = profile.copyWith(std::nullopt, json::toQString(numeric->get<std::string>()));
        }
    } catch (const std::exception&) {
        // The profile stands without its numeric id.
    }
    co_return profile;
}

QCoro::Task<std::optional<OnlineStoreNumericAuthorMatch>> QuilloryOnlineStoreRepository::findAuthorByNumericId(
    QString text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,32}$"));
    // The parameter hides nothing here: before :: the compiler looks for a namespace or type, so
    // text::trimmed still finds the helper.
    const QString number = text::trimmed(text);
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    // Checked ahead of the seed and sign-in branches. It also guarantees plain digits in the path
    // below, which is why the number is joined without encoding.
    if (!digits.match(number).hasMatch()) co_return std::nullopt;
    if (parts_->mock) co_return demo::authorWithNumber(number);
    // Signed-out users get no match here, and a failed request below gives the same answer, so the
    // caller cannot tell them from an unknown number.
    if (!client->isAuthenticated()) co_return std::nullopt;
    try {
        QCoro::Task<Json> reading =
            client->getJson(QStringLiteral("/quillory/users/by-number/") + number, {}, true);
        const Json answer = co_await reading;
        const Json* item = objectMember(answer, "item");
        if (item == nullptr) co_return std::nullopt;
        co_return OnlineStoreNumericAuthorMatch::fromJson(*item);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

// ---- views, history, stewards ----

QCoro::Task<OnlineStoreWorkItem> QuilloryOnlineStoreRepository::recordView(OnlineStoreWorkItem item) {
    // Without a store id there is nothing to count against, so the item returns unchanged, view
    // count included.
    if (!hasStoreItemId(item)) co_return item;
    // The seed counts the view as a server would; its closed client sends nothing.
    if (parts_->mock) co_return item.copyWith(std::nullopt, std::nullopt, item.viewCount + 1);
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    QCoro::Task<Json> writing = client->postJson(storePath(*item.storeItemId) + QStringLiteral("/view"),
                                                 Json::object(), false);
    const Json answer = co_await writing;
    const Json* changed = objectMember(answer, "item");
    // A reply without the work still means the view was sent, so the count is raised locally, for
    // example from 41 to 42, instead of failing as setFavorite does.
    if (changed == nullptr) co_return item.copyWith(std::nullopt, std::nullopt, item.viewCount + 1);
    // As after favouriting, the follow flag of the caller's item outlives the server's copy.
    co_return OnlineStoreWorkItem::fromJson(*changed).copyWith(item.isAuthorFollowed);
}

QCoro::Task<void> QuilloryOnlineStoreRepository::recordHistory(OnlineStoreWorkItem item) {
    const std::shared_ptr<CommunityReadHistoryStore> history = parts_->history;
    QCoro::Task<void> recording = history->recordItem(std::move(item));
    co_await recording;
}

QCoro::Task<OnlineStoreWorkPage> QuilloryOnlineStoreRepository::listReadHistory(int page) {
    const std::shared_ptr<CommunityReadHistoryStore> history = parts_->history;
    QCoro::Task<QList<OnlineStoreWorkItem>> reading = history->listItems();
    // The whole local history is read and then cut, so the page needs no support from the history
    // store. With 30 entries, page 3 holds the last six.
    const QList<OnlineStoreWorkItem> items = co_await reading;
    co_return pageSlice(items, page, kPageSize);
}

QCoro::Task<void> QuilloryOnlineStoreRepository::clearHistory() {
    const std::shared_ptr<CommunityReadHistoryStore> history = parts_->history;
    QCoro::Task<void> clearing = history->clear();
    co_await clearing;
}

// Changes a listing on behalf of an academy's stewards. The three optionals say what to change;
// one left empty means "leave as it is", not "turn off".
QCoro::Task<OnlineStoreWorkItem> QuilloryOnlineStoreRepository::updateCommunityWorkOperation(
    OnlineStoreWorkItem item, QString reason, std::optional<bool> isPinned, std::optional<bool> isRecommended,
    std::optional<QString> status) {
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    client->requireAuthenticatedWrite(QStringLiteral("管理书院作品"));
    // The work's own id stands in only when storeItemId is absent. One that is present but blank
    // is not replaced and fails on the next line.
    const QString id = text::trimmed(item.storeItemId.value_or(item.id));
    if (id.isEmpty()) throw StateError(QStringLiteral("Missing store item id."));
    if (parts_->mock) {
        // The development store keeps no state: the work comes back as changed.
        if (isPinned) item.isPinned = *isPinned;
        // The request calls this isRecommended, while the work shows it as isDailyPick.
        if (isRecommended) item.isDailyPick = *isRecommended;
        if (status) item.status = *status;
        co_return item;
    }
    Json body = Json::object();
    // Keys are added only for values that were given; sending false or null for the others would
    // ask for changes the steward did not make. The reason goes along in every case, even when
    // empty.
    if (isRecommended) body["isRecommended"] = *isRecommended;
    if (isPinned) body["isPinned"] = *isPinned;
    if (status) body["status"] = json::toUtf8(*status);
    body["reason"] = json::toUtf8(reason);
    QCoro::Task<Json> writing = client->putJson(storePath(id), std::move(body));
    const Json answer = co_await writing;
    const Json* changed = objectMember(answer, "item");
    if (changed == nullptr) throw StateError(QStringLiteral("Missing store item."));
    co_return OnlineStoreWorkItem::fromJson(*changed);
}

// ---- reading ----

QString QuilloryOnlineStoreRepository::publicationCacheAccountId() const {
    return publicationCacheAccountOf(*parts_->session);
}

// Fetches and checks the description of the item's current package. What it returns is valid and
// belongs to the id asked for, which getReadSurface relies on when it loads, downloads and
// promotes.
QCoro::Task<OnlineStorePublicationPackageDescriptor> QuilloryOnlineStoreRepository::getPublicationDescriptor(
    QString storeItemId) {
    const QString id = text::trimmed(storeItemId);
    if (id.isEmpty()) throw StateError(QStringLiteral("Missing store item id."));
    if (parts_->mock) {
        // Takes the form of a store that has the item but no package, the case getReadSurface
        // answers with the legacy surface.
        throw SocialApiException(QStringLiteral("Mock reading uses the legacy surface."),
                                 QStringLiteral("publication_package_not_found"), 404);
    }
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    QCoro::Task<Json> reading = client->getJson(storePath(id) + QStringLiteral("/package-descriptor"));
    const Json answer = co_await reading;
    const Json* item = objectMember(answer, "item");
    if (item == nullptr) throw StateError(QStringLiteral("Missing publication package descriptor."));
    OnlineStorePublicationPackageDescriptor descriptor;
    // Turns a format error into the StateError this operation uses for unusable replies, so
    // callers need not know the parser's own exception.
    try {
        descriptor = OnlineStorePublicationPackageDescriptor::fromJson(*item);
    } catch (const OnlineStoreFormatError&) {
        throw StateError(QStringLiteral("Invalid publication package descriptor."));
    }
    // A well-formed descriptor of a different item is refused too; accepted, it would show and
    // cache another work's package. The comparison uses the trimmed id.
    if (!descriptor.isValid() || descriptor.storeItemId != id) {
        throw StateError(QStringLiteral("Invalid publication package descriptor."));
    }
    co_return descriptor;
}

QCoro::Task<QByteArray> QuilloryOnlineStoreRepository::downloadPublicationPackage(
    OnlineStorePublicationPackageDescriptor descriptor) {
    // Only the canonical path of a valid descriptor is ever fetched.
    if (!descriptor.isValid()) throw StateError(QStringLiteral("Invalid publication package descriptor."));
    const std::shared_ptr<social::QuillorySocialClient> client = parts_->client;
    QCoro::Task<QByteArray> reading = client->getBytes(descriptor.downloadPath);
    // The bytes go back as received. Checking them against the descriptor is left to the cache's
    // promote, so a caller must not parse them directly.
    QByteArray bytes = co_await reading;
    co_return bytes;
}

// Picks the best source for reading an item: the package, the legacy surface, or the last cached
// package. Failures are first collected and then sorted by status, because the later sources need
// co_await, which cannot stand inside a catch block.
QCoro::Task<OnlineStoreReadSurface> QuilloryOnlineStoreRepository::getReadSurface(QString storeItemId) {
    if (parts_->mock) co_return demo::readSurface(storeItemId);
    const std::shared_ptr<Parts> parts = parts_;
    // Read once, before the first wait. Asking again later could name the next user and file this
    // user's package under that account.
    const QString account = publicationCacheAccountId();
    // The package is the account's whose token fetched it: a read the session
    // changed under is dropped, cached for no one and shown to no one.
    const std::weak_ptr<Parts> weakParts = parts;
    // If the read began as "u1", it answers false once the session belongs to "u2" or is signed
    // out. It holds Parts weakly, so a copy kept by the cache does not prolong its life and
    // answers false when Parts is gone.
    const std::function<bool()> stillForAccount = [weakParts, account] {
        const std::shared_ptr<Parts> alive = weakParts.lock();
        return alive && publicationCacheAccountOf(*alive->session) == account;
    };
    const QString id = text::trimmed(storeItemId);
    std::exception_ptr failure;
    // Kept beside the exception pointer because the choice below needs the status and code, while
    // rethrowing the pointer preserves the exact exception.
    std::optional<SocialApiException> socialFailure;
    std::optional<OnlineStorePublicationPackageDescriptor> descriptor;
    try {
        QCoro::Task<OnlineStorePublicationPackageDescriptor> describing = getPublicationDescriptor(storeItemId);
        descriptor = co_await describing;
    } catch (const SocialApiException& error) {
        socialFailure = error;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes before the failure is looked at: after a change of session, neither the descriptor nor
    // the error belongs to the current user.
    if (!stillForAccount()) throw OnlineStoreSessionChangedError();
    // A descriptor without reading metadata cannot become a surface through
    // readSurfaceFromPackage, so the package is not even downloaded.
    const bool legacyOnly = descriptor && !descriptor->readMeta;
    if (descriptor && descriptor->readMeta) {
        try {
            QCoro::Task<std::optional<OnlineStorePublicationDocument>> loading = parts->packages->load(account, *descriptor);
            std::optional<OnlineStorePublicationDocument> document = co_await loading;
            // Nothing cached fits this descriptor, which includes a newer revision and a file that
            // no longer verifies, so the package is fetched.
            if (!document) {
                QCoro::Task<QByteArray> downloading = downloadPublicationPackage(*descriptor);
                QByteArray bytes = co_await downloading;
                // The download may have taken long; checking here spares verifying a package that
                // would be dropped.
                if (!stillForAccount()) throw OnlineStoreSessionChangedError();
                // The check is handed over as well, because verification suspends again and the
                // session can change between the line above and the write.
                QCoro::Task<OnlineStorePublicationDocument> promoting =
                    parts->packages->promote(account, std::move(bytes), *descriptor, stillForAccount);
                document = co_await promoting;
            }
            // Covers both ways here, a cached load and a fresh promotion, since each of them
            // waited.
            if (!stillForAccount()) throw OnlineStoreSessionChangedError();
            co_return readSurfaceFromPackage(*document, *descriptor->readMeta);
        } catch (const OnlineStoreSessionChangedError&) {
            // Must come before the general handler, which would record it as an ordinary failure
            // and go on to the cache.
            throw;
        } catch (const SocialApiException& error) {
            // A refused download is judged by the same statuses as a refused descriptor, so a 403
            // here does not fall back to cached content either.
            socialFailure = error;
            failure = std::current_exception();
        } catch (...) {
            // Includes a package that does not verify and a cache file that could not be written;
            // with no status they lead to the last cached package.
            failure = std::current_exception();
        }
    }
    // 0 stands for no HTTP status: a transport failure, another kind of exception, or no failure
    // at all.
    const int status = socialFailure ? socialFailure->statusCode().value_or(0) : 0;
    // A 404 has two meanings. With the code store_item_not_found the work itself is unknown and
    // the failure stands; with another code just the package is missing and the legacy surface is
    // asked. socialFailure can be dereferenced because a status of 404 comes only from it.
    if (legacyOnly || (status == 404 && socialFailure->code() != QStringLiteral("store_item_not_found"))) {
        QCoro::Task<OnlineStoreReadSurface> reading = legacySurface(parts->client, storeItemId);
        OnlineStoreReadSurface surface = co_await reading;
        co_return surface;
    }
    // These are answers about the user or the item, not outages. Falling through would show a
    // cached copy of a work that the store has just refused; a 404 reaching this line is an
    // unknown item.
    if (status == 401 || status == 403 || status == 404) std::rethrow_exception(failure);
    // The store cannot answer now: the last package this account cached for the item.
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> loadingLast = parts->packages->loadLast(account, id);
    const std::optional<OnlineStorePublicationDocument> cached = co_await loadingLast;
    // Loading the last package waits too, so its result passes the same session check before it is
    // shown.
    if (!stillForAccount()) throw OnlineStoreSessionChangedError();
    // The document does not bring its reading metadata along; that comes from the descriptor
    // stored with it, as the failed request may have yielded none.
    const std::optional<OnlineStorePublicationPackageDescriptor> stored = parts->packages->loadLastDescriptor(account, id);
    if (cached && stored && stored->readMeta) co_return readSurfaceFromPackage(*cached, *stored->readMeta);
    // Nothing usable is cached, so the caller gets the failure that led here and not one about the
    // cache.
    std::rethrow_exception(failure);
}

}  // namespace quillory::online_store
