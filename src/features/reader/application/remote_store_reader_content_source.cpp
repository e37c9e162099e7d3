/*
 * Loads a store item as a readable book, trying the sources in a fixed order. The publication
 * descriptor comes first, then its package from the account's cache or by download. An item
 * without a package is read through the older read surface, and other failures fall back to the
 * last cached package unless the store's answer was a refusal or "not found". Both kinds of source
 * are mapped to the same book snapshot, and the package path checks after each wait that the
 * account is still the one the load began with.
 */
#include "features/reader/application/remote_store_reader_content_source.h"

#include "core/text.h"
#include "features/online_store/data/online_store_publication_package_cache.h"
#include "features/online_store/data/online_store_repository.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_markdown.h"
#include "features/social_core/domain/social_api_exception.h"

#include <algorithm>
#include <exception>

namespace quillory::reader {
namespace {

using online_store::OnlineStorePublicationDocument;
using online_store::OnlineStorePublicationPackageDescriptor;
using online_store::OnlineStorePublicationReadMeta;
using online_store::OnlineStoreReadSurface;

// Only novels are normalised; for other profiles the body goes through unchanged.
QString chapterText(ReaderProfile profile, const QString& body) {
    return profile == ReaderProfile::novel ? normalizeReaderMarkdown(body) : body;
}

// Must run after the chapters are filled in. An id that is not among them, such as one from an
// older revision, falls back to the first chapter, and a book without chapters keeps its default.
void openAt(ReaderBookSnapshot& book, const QString& initialChapterId) {
    const bool requested = std::any_of(book.chapters.begin(), book.chapters.end(),
                                       [&](const ReaderChapterSnapshot& c) { return c.id == initialChapterId; });
    if (requested) {
        book.initialChapterId = initialChapterId;
    } else if (!book.chapters.empty()) {
        book.initialChapterId = book.chapters.front().id;
    }
}

// An empty text counts as missing, so it never hides the fallback.
QString nonEmptyOr(const std::optional<QString>& preferred, const QString& fallback) {
    return preferred && !preferred->isEmpty() ? *preferred : fallback;
}

// Serves both the fresh and the offline path. Without meta the book still opens, with its texts
// from the document, but the owner, community and comment fields keep their defaults.
ReaderBookSnapshot packageBook(const OnlineStorePublicationDocument& document,
                               const std::optional<OnlineStorePublicationReadMeta>& meta, qint64 revisionNo,
                               bool offline, const QString& storeItemId, const QString& initialChapterId,
                               const QString& workId) {
    ReaderBookSnapshot book;
    book.workId = workId;
    // Has to be set before the loop, because chapterText decides by the profile how each body is
    // treated.
    book.profile = readerProfileForGenre(meta ? meta->kind : QString());
    book.chapters.reserve(document.units.size());
    for (const online_store::OnlineStorePublicationUnit& unit : document.units) {
        ReaderChapterSnapshot chapter;
        chapter.id = unit.id;
        chapter.title = unit.title;
        chapter.content = chapterText(book.profile, unit.body);
        chapter.wordCount = unit.wordCount;
        chapter.isSpecialChapter = unit.kind != u"chapter";
        // The package holds every body, so no chapter needs a later load.
        chapter.contentLoaded = true;
        book.chapters.push_back(std::move(chapter));
    }
    openAt(book, initialChapterId);
    book.title = nonEmptyOr(meta ? std::optional(meta->title) : std::nullopt, document.title);
    book.summary = nonEmptyOr(meta ? std::optional(meta->summary) : std::nullopt, document.summary);
    book.accessMode = ReaderAccessMode::remoteStore;
    book.sourceLabel = ReaderCopy::remoteStore();
    // An offline copy shows the cached label in place of a revision, so the number passed with it
    // is not used.
    book.revisionLabel = offline ? ReaderCopy::cachedOffline() : ReaderCopy::revisionLabel(revisionNo);
    if (meta) {
        book.authorId = meta->ownerId;
        book.authorName = meta->ownerName;
        book.storeItemId = storeItemId;
        book.communityId = meta->communityId;
        book.communityName = meta->communityName;
        book.kind = meta->kind.isEmpty() ? QStringLiteral("novel") : meta->kind;
        book.favoriteCount = meta->favoriteCount;
        book.isCollected = meta->isCollected;
        book.isAuthorFollowed = meta->isAuthorFollowed;
        // Comments need both the community and the owner; if either is missing, the book gets no
        // comment target.
        if (meta->communityId && meta->ownerId) {
            ReaderCommentTarget target;
            target.kind = ReaderCommentTarget::Kind::storeItem;
            target.ownerId = *meta->ownerId;
            target.storeItemId = storeItemId;
            target.title = document.title;
            target.appId = meta->appId;
            target.communityId = *meta->communityId;
            target.workId = meta->workId.isEmpty() ? document.workId : meta->workId;
            target.revisionId = document.revisionId;
            book.commentTarget = target;
        }
    }
    return book;
}

ReaderBookSnapshot legacyBook(const OnlineStoreReadSurface& surface, const QString& storeItemId,
                              const QString& initialChapterId, const QString& workId) {
    ReaderBookSnapshot book;
    book.workId = workId;
    book.profile = readerProfileForGenre(surface.work.kind);
    // Chapter ids are made up here from the work and the unit's order. With a blank work id, store
    // item "s9" and order 3 the id is "s9:3", so a saved position matches only while both parts
    // stay the same.
    const QString baseId = text::isBlank(surface.work.id) ? storeItemId : surface.work.id;
    for (const online_store::OnlineStoreReadSurfaceUnit& unit : surface.revision.units) {
        ReaderChapterSnapshot chapter;
        chapter.id = baseId + u':' + QString::number(unit.order);
        chapter.title = unit.title;
        chapter.content = chapterText(book.profile, unit.content.body);
        chapter.wordCount = unit.content.wordCount;
        chapter.contentLoaded = true;
        book.chapters.push_back(std::move(chapter));
    }
    openAt(book, initialChapterId);
    book.title = surface.work.title;
    book.accessMode = ReaderAccessMode::remoteStore;
    book.sourceLabel = ReaderCopy::remoteStore();
    book.revisionLabel = ReaderCopy::revisionLabel(surface.revision.revisionNo);
    book.authorId = surface.work.ownerId;
    book.authorName = surface.work.ownerName;
    book.summary = surface.work.summary;
    book.storeItemId = storeItemId;
    book.communityId = surface.work.communityId;
    book.communityName = surface.work.communityName;
    book.kind = surface.work.kind;
    book.favoriteCount = surface.work.favoriteCount;
    book.isCollected = surface.work.isCollected;
    book.isAuthorFollowed = surface.work.isAuthorFollowed;
    ReaderCommentTarget target;
    target.kind = ReaderCommentTarget::Kind::storeItem;
    target.ownerId = surface.work.ownerId.value_or(QString());
    target.storeItemId = storeItemId;
    target.title = surface.work.title;
    target.appId = surface.work.appId;
    target.communityId = surface.work.communityId.value_or(QString());
    target.workId = surface.work.id;
    target.revisionId = surface.revision.id;
    book.commentTarget = target;
    return book;
}

}  // namespace

RemoteStoreReaderContentSource::RemoteStoreReaderContentSource(
    std::shared_ptr<online_store::OnlineStoreRepository> store, QString storeItemId,
    std::shared_ptr<online_store::PublicationPackageCacheStore> packageFiles,
    std::shared_ptr<platform::PreferenceStore> preferences)
    : store_(std::move(store)),
      storeItemId_(std::move(storeItemId)),
      packageFiles_(std::move(packageFiles)),
      preferences_(std::move(preferences)) {}

// Members are read only before the first co_await; from then on the coroutine works with its own
// copies and parameters, so it does not depend on this source staying alive.
QCoro::Task<ReaderBookSnapshot> RemoteStoreReaderContentSource::loadBook(QString initialChapterId, QString workId) {
    const std::shared_ptr<online_store::OnlineStoreRepository> store = store_;
    const QString storeItemId = storeItemId_;
    const online_store::OnlineStorePublicationPackageCache cache(packageFiles_, preferences_);
    // Read once before any request, as the baseline that every later check compares with.
    const QString account = store->publicationCacheAccountId();
    // The package is the account's whose token fetched it: a read the session
    // changed under is dropped, cached for no one and shown to no one.
    const std::weak_ptr<online_store::OnlineStoreRepository> weakStore = store;
    // Captures the repository weakly, so a copy of this check kept elsewhere does not prolong the
    // repository's life. A repository that is gone counts as a changed account.
    const std::function<bool()> stillForAccount = [weakStore, account] {
        const std::shared_ptr<online_store::OnlineStoreRepository> alive = weakStore.lock();
        return alive && alive->publicationCacheAccountId() == account;
    };

    // The failure is kept while other sources are tried: the exception_ptr for rethrowing the
    // original, the typed copy for its status and code.
    std::exception_ptr failure;
    std::optional<social::SocialApiException> storeFailure;
    std::optional<OnlineStorePublicationPackageDescriptor> descriptor;
    try {
        QCoro::Task<OnlineStorePublicationPackageDescriptor> describing = store->getPublicationDescriptor(storeItemId);
        descriptor = co_await describing;
    } catch (const social::SocialApiException& error) {
        storeFailure = error;
        failure = std::current_exception();
    } catch (...) {
        // Errors that are not the store's own, a broken connection for instance, carry no status
        // and so lead to the cached copy further down.
        failure = std::current_exception();
    }
    // Comes before the failure is looked at, since a changed session overrides whatever the
    // request returned.
    if (!stillForAccount()) throw online_store::OnlineStoreSessionChangedError();
    if (descriptor && descriptor->readMeta) {
        try {
            // The cache is asked first, and only a miss costs a download.
            QCoro::Task<std::optional<OnlineStorePublicationDocument>> loading = cache.load(account, *descriptor);
            std::optional<OnlineStorePublicationDocument> document = co_await loading;
            if (!document) {
                QCoro::Task<QByteArray> downloading = store->downloadPublicationPackage(*descriptor);
                QByteArray bytes = co_await downloading;
                // Checked before promote, so bytes fetched under another session are not put into
                // this account's cache. The check itself is handed on because promote is awaited
                // as well.
                if (!stillForAccount()) throw online_store::OnlineStoreSessionChangedError();
                QCoro::Task<OnlineStorePublicationDocument> promoting =
                    cache.promote(account, std::move(bytes), *descriptor, stillForAccount);
                document = co_await promoting;
            }
            // Covers the waits for both the cache hit and the promotion before anything is shown.
            if (!stillForAccount()) throw online_store::OnlineStoreSessionChangedError();
            co_return packageBook(*document, descriptor->readMeta, descriptor->readMeta->revisionNo, false, storeItemId,
                                  initialChapterId, workId);
        } catch (const online_store::OnlineStoreSessionChangedError&) {
            // Needs its own handler ahead of the general ones, which would record it as an
            // ordinary failure and go on to the offline copy.
            throw;
        } catch (const social::SocialApiException& error) {
            // A failed load or download does not end the read; it is judged below by the same
            // rules as a failed descriptor.
            storeFailure = error;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Zero stands for no store failure or one without a status, and matches none of the codes
    // tested below.
    const int status = storeFailure ? storeFailure->statusCode().value_or(0) : 0;
    // Two cases mean that the item exists without a package: a descriptor lacking readMeta, or a
    // 404 with a code other than "store_item_not_found". A 404 with that code means the item
    // itself is gone and is rethrown below. A status of 404 implies that storeFailure is set, so
    // reading its code is valid.
    const bool noPackage =
        (descriptor && !descriptor->readMeta) ||
        (status == 404 && storeFailure->code() != QStringLiteral("store_item_not_found"));
    if (noPackage) {
        QCoro::Task<OnlineStoreReadSurface> reading = store->getReadSurface(storeItemId);
        const OnlineStoreReadSurface surface = co_await reading;
        co_return legacyBook(surface, storeItemId, initialChapterId, workId);
    }
    // These are answers from the store and not outages, so an old copy must not stand in for an
    // item that is refused or gone.
    if (status == 401 || status == 403 || status == 404) std::rethrow_exception(failure);
    // From here on failure is always set: success and the case without a package have returned
    // already. That is what makes the later rethrow valid.
    const QString item = text::trimmed(storeItemId);
    QCoro::Task<std::optional<OnlineStorePublicationDocument>> loadingLast = cache.loadLast(account, item);
    const std::optional<OnlineStorePublicationDocument> cached = co_await loadingLast;
    if (!stillForAccount()) throw online_store::OnlineStoreSessionChangedError();
    // With nothing cached, the caller gets the original error and not one about the cache.
    if (!cached) std::rethrow_exception(failure);
    // The stored descriptor may be missing although the document is there. The book then opens
    // without meta, with revision 0 passed along and hidden by the offline label.
    const std::optional<OnlineStorePublicationPackageDescriptor> stored = cache.loadLastDescriptor(account, item);
    const std::optional<OnlineStorePublicationReadMeta> meta = stored ? stored->readMeta : std::nullopt;
    co_return packageBook(*cached, meta, meta ? meta->revisionNo : 0, true, storeItemId, initialChapterId, workId);
}

}  // namespace quillory::reader
