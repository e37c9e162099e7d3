/*
 * Builds a revision bundle and a work in memory, has PublicationPackageBuilder turn them into
 * package bytes, and takes the descriptor's digest and size from those same bytes, so the two
 * halves of a StorePackage agree. descriptorJson turns such a descriptor into the JSON a test can
 * serve. Apart from the item id, unit count, revision id and body, the content is fixed.
 */
#pragma once
// Publication packages for the store's tests, written by the package's own
// canonical writer, with the descriptor the store would send for them.
//
//     const StorePackage package = storePackage(QStringLiteral("s1"), 3);
//     co_await cache.promote(account, package.bytes, package.descriptor);

#include "features/online_store/domain/online_store_publication_descriptor.h"
#include "features/story/domain/nouvra_work.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/domain/publication_package.h"

#include <QCryptographicHash>

namespace quillory::test {

struct StorePackage {
    // A test that alters these bytes to provoke a mismatch leaves the descriptor as it was; to
    // keep the pair matching it must set sha256 and sizeBytes again.
    QByteArray bytes;
    online_store::OnlineStorePublicationPackageDescriptor descriptor;
};

// units chapters "Chapter n" of the revision, each body a line of prose
// (or the given body).
inline StorePackage storePackage(const QString& storeItemId, int units, const QString& revisionId = QStringLiteral("r-1"),
                                 const QString& body = QString()) {
    story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = revisionId;
    for (int i = 0; i < units; ++i) {
        story::StoryPublishedUnitRecord unit;
        // Ids and titles count from 1 but sortOrder from 0: three units give u1 to u3 in chapters
        // c1 to c3, with orders 0 to 2.
        unit.id = QStringLiteral("u%1").arg(i + 1);
        unit.chapterId = QStringLiteral("c%1").arg(i + 1);
        unit.kind = QStringLiteral("chapter");
        unit.title = QStringLiteral("Chapter %1").arg(i + 1);
        unit.sortOrder = i;
        // An empty body selects the default prose, so a unit without text cannot be asked for
        // here; a given body is repeated unchanged in every unit.
        unit.contentMarkdown = body.isEmpty() ? QStringLiteral("The river ran high in chapter %1.").arg(i + 1) : body;
        bundle.units.push_back(unit);
    }
    library::NouvraWork work;
    work.id = QStringLiteral("w-") + storeItemId;
    work.title = QStringLiteral("Lanterns on the Ferry");
    work.summary = QStringLiteral("A ferry, a library and a book that returns.");
    const submission::PublicationPackage package = submission::PublicationPackageBuilder::build(bundle, std::nullopt, work);
    StorePackage made;
    made.bytes = package.bytes;
    online_store::OnlineStorePublicationPackageDescriptor& descriptor = made.descriptor;
    descriptor.storeItemId = storeItemId;
    descriptor.revisionId = revisionId;
    descriptor.format = QStringLiteral("json.gz");
    // The digest covers the packed bytes as they are delivered, in lowercase hex; contentHash
    // below is the builder's own value and is not computed here.
    descriptor.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(package.bytes, QCryptographicHash::Sha256).toHex());
    descriptor.contentHash = package.contentHash;
    descriptor.sizeBytes = package.bytes.size();
    descriptor.downloadPath = online_store::publicationPackagePath(storeItemId);
    online_store::OnlineStorePublicationReadMeta meta;
    meta.workId = work.id;
    meta.title = work.title;
    meta.ownerId = QStringLiteral("author-1");
    meta.ownerName = QStringLiteral("Ada Quill");
    meta.favoriteCount = 7;
    meta.revisionNo = 2;
    descriptor.readMeta = meta;
    return made;
}

// The descriptor as the store's descriptor endpoint sends it.
inline nlohmann::ordered_json descriptorJson(const online_store::OnlineStorePublicationPackageDescriptor& d) {
    nlohmann::ordered_json item{{"storeItemId", d.storeItemId.toStdString()},
                                {"revisionId", d.revisionId.toStdString()},
                                {"format", d.format.toStdString()},
                                {"sha256", d.sha256.toStdString()},
                                {"contentHash", d.contentHash.toStdString()},
                                {"sizeBytes", d.sizeBytes},
                                {"downloadPath", d.downloadPath.toStdString()}};
    // Without read metadata the key is left out altogether, not sent as null.
    if (d.readMeta) item["readMeta"] = d.readMeta->toJson();
    return item;
}

}  // namespace quillory::test
