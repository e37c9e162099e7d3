/*
 * Checks the path of a published package from compressed bytes to a readable surface: the
 * descriptor is read and validated, verifyPublicationPackage tests the bytes against it and yields
 * a document, and readSurfaceFromPackage joins that document with the read metadata. The helpers
 * build a valid package and then spoil a single aspect of it, at the level of the document, the
 * bytes or the descriptor. Hashes and sizes that the spoiling step is not about are recomputed, so
 * that the intended check is the one that answers. Failures are told apart by the code carried as
 * the message of a StateError.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/story/domain/nouvra_work.h"
#include "features/online_store/domain/online_store_publication_document.h"
#include "features/online_store/domain/online_store_reading.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"

#include <QCryptographicHash>
#include <QTest>

using namespace quillory;
using namespace quillory::online_store;
using submission::PublicationJson;

namespace publication_document_test {

// The two halves belong together: new bytes need a new sha256 and size in the descriptor, which
// withBytes takes care of. Tests that want a mismatch change one half alone.
struct CraftedPackage {
    QByteArray bytes;
    OnlineStorePublicationPackageDescriptor descriptor;
};

library::NouvraWork storeWork() {
    library::NouvraWork work;
    work.id = QStringLiteral("w-1");
    work.title = QStringLiteral("山海");
    work.summary = QStringLiteral("A summary");
    work.coverUri = QStringLiteral("https://x/c.png");
    return work;
}

// The chapter id, not the unit id, becomes the id in the finished document, and the zero-based
// sortOrder becomes an order that starts at 1.
story::StoryPublishedRevisionBundle storeBundle(int units) {
    story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = QStringLiteral("r-1");
    for (int i = 0; i < units; ++i) {
        story::StoryPublishedUnitRecord unit;
        unit.id = QStringLiteral("u%1").arg(i);
        unit.chapterId = QStringLiteral("c%1").arg(i);
        unit.kind = QStringLiteral("chapter");
        unit.title = QStringLiteral("第%1章").arg(i + 1);
        unit.sortOrder = i;
        // The first unit has a word count of 3, which other tests rely on. The others end in a
        // lone high surrogate, which has no valid UTF-8 form, so writing, hashing and reading must
        // all carry it through unharmed.
        unit.contentMarkdown = i == 0 ? QStringLiteral("a b\nc") : QStringLiteral("夜色") + QChar(0xD800);
        bundle.units.push_back(unit);
    }
    return bundle;
}

json::Json storeDocument(int units = 2) {
    return submission::PublicationPackageBuilder::document(storeBundle(units), std::nullopt, storeWork());
}

// toHex gives lower-case digits, the form the descriptor is expected to hold.
QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The size and sha256 describe the compressed bytes, while contentHash describes the document
// inside them. The slash in "item/1" appears as %2F in the path, so the id stays a single path
// segment.
OnlineStorePublicationPackageDescriptor descriptorOf(const QByteArray& bytes, const QString& contentHash) {
    OnlineStorePublicationPackageDescriptor descriptor;
    descriptor.storeItemId = QStringLiteral("item/1");
    descriptor.revisionId = QStringLiteral("r-1");
    descriptor.format = QStringLiteral("json.gz");
    descriptor.sha256 = sha256Of(bytes);
    descriptor.contentHash = contentHash;
    descriptor.sizeBytes = bytes.size();
    descriptor.downloadPath = QStringLiteral("/social/store/item%2F1/package");
    return descriptor;
}

// The hash of the document as given (or the given one), appended last, written
// canonically and compressed as the package writer does.
CraftedPackage craft(json::Json document, std::optional<QString> contentHash = std::nullopt) {
    const QString hash = contentHash.value_or(submission::publicationDocumentHash(document));
    // The document is a by-value copy, so the caller's object gets no contentHash member and can
    // be changed and crafted again.
    document["contentHash"] = hash.toStdString();
    const QByteArray bytes = *submission::gzipPublicationText(PublicationJson::write(document), 1 << 30);
    // The hash is taken again now that contentHash is a member, and it has to equal the one taken
    // before. The unchanged row passes only because the hash does not depend on that member.
    return {bytes, descriptorOf(bytes, submission::publicationDocumentHash(document))};
}

// New bytes under the same document: the descriptor follows them.
CraftedPackage withBytes(const CraftedPackage& package, QByteArray bytes) {
    return {bytes, descriptorOf(bytes, package.descriptor.contentHash)};
}

// A gzip header comment of the length that makes the package `size` bytes long.
QByteArray paddedTo(const QByteArray& bytes, qint64 size) {
    // A gzip header has ten fixed bytes, with the flags at index 3, where 0x10 announces a comment
    // that ends in a zero byte. Inserting it directly after those ten bytes relies on the header
    // having no extra field or file name, which would come first. The inflated content does not
    // change.
    QByteArray padded = bytes.first(10);
    padded[3] = char(padded[3] | 0x10);
    // One byte is held back for the terminator: growing 100 bytes to 150 takes 49 letters and the
    // zero.
    padded.append(QByteArray(size - bytes.size() - 1, 'p'));
    padded.append('\0');
    padded.append(bytes.sliced(10));
    return padded;
}

// An empty result means the package was accepted. Only StateError is caught, so any other
// exception leaves the helper and fails the test.
QString verifyFailure(const CraftedPackage& package) {
    try {
        verifyPublicationPackage(package.bytes, package.descriptor);
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

// The last four bytes of a gzip stream give the uncompressed size, lowest byte first: 67,108,865
// is 0x04000001 and is written as 01 00 00 04.
void setTrailerSize(QByteArray& bytes, quint32 size) {
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = char((size >> (8 * i)) & 0xFF);
}

}  // namespace publication_document_test

using namespace publication_document_test;

class OnlineStorePublicationDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Uses the real builder, so the writer and the verifier are tested against each other and not
    // merely against the helpers here.
    void aBuiltPackageVerifies() {
        const submission::PublicationPackage package =
            submission::PublicationPackageBuilder::build(storeBundle(2), std::nullopt, storeWork());
        const OnlineStorePublicationPackageDescriptor descriptor =
            descriptorOf(package.bytes, package.contentHash);
        const OnlineStorePublicationDocument document = verifyPublicationPackage(package.bytes, descriptor);
        QCOMPARE(document.workId, QStringLiteral("w-1"));
        QCOMPARE(document.revisionId, QStringLiteral("r-1"));
        QCOMPARE(document.title, QStringLiteral("山海"));
        QCOMPARE(document.units.size(), std::size_t(2));
        QCOMPARE(document.units[0].id, QStringLiteral("c0"));
        QCOMPARE(document.units[0].wordCount, qint64(3));
        QCOMPARE(document.units[1].order, qint64(2));
        QCOMPARE(document.units[1].body, QStringLiteral("夜色") + QChar(0xD800));
        QCOMPARE(document.units[1].format, QStringLiteral("markdown"));
    }

    // The change column is a key that the test below turns into an edit. A new row needs a
    // matching branch there, or the package stays unchanged and verifies. An empty code means the
    // package must be accepted.
    void verificationFailures_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("code");
        QTest::newRow("nothing changed") << ""
                                         << "";
        QTest::newRow("exactly 16 MiB") << "16 MiB"
                                        << "";
        // A package over the byte limit is reported with the checksum code; the size code is kept
        // for the inflated content.
        QTest::newRow("one byte over 16 MiB") << "16 MiB + 1"
                                              << "publication_package_checksum_invalid";
        QTest::newRow("another size declared") << "size"
                                               << "publication_package_checksum_invalid";
        QTest::newRow("an upper-case digit in sha256") << "upper sha256"
                                                       << "publication_package_checksum_invalid";
        QTest::newRow("a trailer declaring 67,108,865 bytes") << "trailer"
                                                              << "publication_package_size_invalid";
        // The trailer can understate the size, so the limit must also hold while inflating. This
        // row and the one before cover the two checks, and both end in the same code.
        QTest::newRow("inflating past 64 MiB under a small trailer") << "bomb"
                                                                     << "publication_package_size_invalid";
        QTest::newRow("not gzip") << "not gzip"
                                  << "publication_package_gzip_invalid";
        QTest::newRow("not JSON") << "not json"
                                  << "publication_package_invalid";
        QTest::newRow("an extra top-level member") << "author"
                                                   << "publication_package_invalid";
        // The cover address is the one member tried here that may be absent, whereas an unknown
        // extra member is refused.
        QTest::newRow("no cover address") << "no cover"
                                          << "";
        QTest::newRow("version 2") << "version"
                                   << "publication_package_invalid";
        QTest::newRow("another revision") << "revision"
                                          << "publication_package_invalid";
        QTest::newRow("another content hash member") << "hash member"
                                                     << "publication_package_invalid";
        QTest::newRow("4,000 units") << "4000"
                                     << "";
        QTest::newRow("4,001 units") << "4001"
                                     << "publication_package_invalid";
        QTest::newRow("a text changed under its hash") << "tampered"
                                                       << "publication_package_hash_invalid";
        QTest::newRow("empty units after the hash") << "no units"
                                                    << "publication_package_invalid";
        QTest::newRow("orders 1, 2, 4") << "orders"
                                        << "publication_package_unit_invalid";
        QTest::newRow("a repeated id") << "repeated id"
                                       << "publication_package_unit_invalid";
        QTest::newRow("a wrong word count") << "word count"
                                            << "publication_package_unit_invalid";
        QTest::newRow("an extra unit member") << "unit member"
                                              << "publication_package_unit_invalid";
        QTest::newRow("a summary that is no text") << "summary"
                                                   << "publication_package_invalid";
    }
    void verificationFailures() {
        QFETCH(QString, change);
        QFETCH(QString, code);
        // Both large rows start from 4,000 units, and the last one is added by hand. The others
        // use three, since the order row edits the third.
        json::Json document = storeDocument(change == u"4000" || change == u"4001" ? 4000 : 3);
        // A reference into the document, so edits through it reach the text that craft writes.
        // Adding or erasing a top-level member may move the others; with one change per row, the
        // reference is not used after that.
        json::Json& units = document["units"];
        if (change == u"4001") {
            // The builder refuses so many: the 4,001st is written here.
            json::Json extra = units.back();
            // The copied unit gets the next id and order, since the built ones end at c3999 and
            // 4,000. Only the number of units is then wrong, not their ids or their sequence.
            extra["id"] = "c4000";
            extra["order"] = 4001;
            units.push_back(extra);
        }
        // The edits from here to the summary come before craft, so the hash covers them and the
        // refusal has to come from the checks on structure and units, not from the hash.
        if (change == u"author") document["author"] = "Lin";
        if (change == u"no cover") document.erase("coverUrl");
        if (change == u"version") document["formatVersion"] = 2;
        if (change == u"no units") units = json::Json::array();
        if (change == u"orders") units[2]["order"] = 4;
        if (change == u"repeated id") units[1]["id"] = units[0]["id"];
        // The text "a b\nc" counts as 3, so 4 is off by one.
        if (change == u"word count") units[0]["content"]["wordCount"] = 4;
        if (change == u"unit member") units[0]["extra"] = true;
        if (change == u"summary") document["summary"] = 7;
        CraftedPackage package = craft(document);
        // The title changes after the hash was taken, and the old hash goes into both the document
        // and the descriptor. The two agree with each other, so only hashing the document anew
        // reveals the change.
        if (change == u"tampered") {
            const QString hash = submission::publicationDocumentHash(document);
            document["title"] = "another title";
            package = craft(document, hash);
            package.descriptor.contentHash = hash;
        }
        // From here on the bytes or the descriptor change, not the document. Where withBytes is
        // used, sha256 and size match the new bytes again, so the checksum check lets them through
        // to the later ones.
        if (change == u"16 MiB") package = withBytes(package, paddedTo(package.bytes, 16'777'216));
        if (change == u"16 MiB + 1") package = withBytes(package, paddedTo(package.bytes, 16'777'217));
        // The descriptor alone changes here, so the declared size is one more than the bytes
        // present.
        if (change == u"size") ++package.descriptor.sizeBytes;
        if (change == u"upper sha256") package.descriptor.sha256[0] = u'A';
        if (change == u"trailer") {
            QByteArray bytes = package.bytes;
            setTrailerSize(bytes, 67'108'865);
            package = withBytes(package, bytes);
        }
        if (change == u"bomb") {
            // One space more than 64 MiB compresses to a small fraction of the 16 MiB package
            // limit, so the package gets past that check and only its inflated size is at fault.
            QByteArray bytes =
                *submission::gzipPublicationText(QByteArray(64 * 1024 * 1024 + 1, ' '), 1 << 30);
            setTrailerSize(bytes, 10);
            package = withBytes(package, bytes);
        }
        // The four zero bytes stand where the trailer would be and declare a size of 0. Without
        // them the letters "ream" would be read as about 1.8 billion bytes, and the size limit
        // could answer before the gzip check.
        if (change == u"not gzip")
            package = withBytes(package, QByteArray("not a gzip stream") + QByteArray(4, '\0'));
        // The gzip stream is whole and its text is cut off, so the failure belongs to the JSON
        // step.
        if (change == u"not json") {
            package = withBytes(package,
                                *submission::gzipPublicationText(QByteArray("{\"formatVersion\":"), 1 << 20));
        }
        if (change == u"revision") package.descriptor.revisionId = QStringLiteral("r-2");
        if (change == u"hash member") package.descriptor.contentHash = QString(64, u'0');
        QCOMPARE(verifyFailure(package), code);
    }

    void theDescriptor_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as made") << "" << true;
        QTest::newRow("no store item id") << "store item" << false;
        QTest::newRow("no revision") << "revision" << false;
        QTest::newRow("another format") << "format" << false;
        QTest::newRow("a short digest") << "digest" << false;
        QTest::newRow("no size") << "size" << false;
        QTest::newRow("the id not encoded in the path") << "path" << false;
    }
    void theDescriptor() {
        QFETCH(QString, change);
        QFETCH(bool, valid);
        // isValid looks only at the descriptor's own fields, so the bytes need not be a package.
        // The hash has the full 64 digits, and the digest row cuts it to 63.
        OnlineStorePublicationPackageDescriptor descriptor = descriptorOf("x", QString(64, u'a'));
        if (change == u"store item") descriptor.storeItemId.clear();
        if (change == u"revision") descriptor.revisionId.clear();
        if (change == u"format") descriptor.format = QStringLiteral("json");
        if (change == u"digest") descriptor.contentHash.chop(1);
        // A size of 0 counts as missing.
        if (change == u"size") descriptor.sizeBytes = 0;
        if (change == u"path") descriptor.downloadPath = QStringLiteral("/social/store/item/1/package");
        QCOMPARE(descriptor.isValid(), valid);
    }

    // The record also has a storage key and an update time, and the reader must ignore them for
    // the result to equal the descriptor. That is looser than the package document, where an extra
    // member is an error.
    void theMetaRecordReadsAsItsDescriptor() {
        OnlineStorePublicationPackageDescriptor descriptor = descriptorOf("x", QString(64, u'a'));
        OnlineStorePublicationReadMeta meta;
        meta.workId = QStringLiteral("w-1");
        meta.ownerName = QStringLiteral("Lin");
        meta.favoriteCount = 4;
        meta.isCollected = true;
        meta.revisionNo = 3;
        descriptor.readMeta = meta;
        json::Json record = json::Json::object();
        record["storeItemId"] = descriptor.storeItemId.toStdString();
        record["storageKey"] = "key";
        record["revisionId"] = descriptor.revisionId.toStdString();
        record["format"] = "json.gz";
        record["sha256"] = descriptor.sha256.toStdString();
        record["contentHash"] = descriptor.contentHash.toStdString();
        record["sizeBytes"] = descriptor.sizeBytes;
        record["downloadPath"] = descriptor.downloadPath.toStdString();
        record["updatedAt"] = 1234;
        record["readMeta"] = meta.toJson();
        QCOMPARE(OnlineStorePublicationPackageDescriptor::fromJson(record), descriptor);
        // Comparing the whole text pins the member order too. Unset optional fields are written as
        // null and not left out, while the kind has a default of its own.
        QCOMPARE(
            json::dumpCompact(meta.toJson()),
            QByteArray(
                "{\"workId\":\"w-1\",\"appId\":\"nouvra\",\"kind\":\"novel\",\"title\":\"\",\"summary\":\"\","
                "\"coverUrl\":null,\"ownerId\":null,\"ownerName\":\"Lin\",\"ownerAvatar\":null,"
                "\"communityId\":null,\"communityName\":null,\"favoriteCount\":4,\"isCollected\":true,"
                "\"isAuthorFollowed\":false,\"revisionNo\":3}"));
    }

    // These members are not converted as the counts of a store item are: a wrong type throws, even
    // for text that holds a number.
    void strictMembers_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a number for sha256") << QByteArray("{\"sha256\":7}");
        QTest::newRow("text for sizeBytes") << QByteArray("{\"sizeBytes\":\"7\"}");
        QTest::newRow("a number for a read-meta title") << QByteArray("{\"readMeta\":{\"title\":1}}");
        // Once read as a negative size by a cast (a fuzzing find).
        QTest::newRow("a size above qint64") << QByteArray("{\"sizeBytes\":18446744073709551615}");
        // The number is 2^63, the first one past the largest qint64, so this row sits exactly on
        // the boundary.
        QTest::newRow("a revision number above qint64")
            << QByteArray("{\"readMeta\":{\"revisionNo\":9223372036854775808}}");
    }
    void strictMembers() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(OnlineStoreFormatError, OnlineStorePublicationPackageDescriptor::fromJson(
                                                             *json::parse(QByteArrayView(text))));
    }

    // The id, title and text come from the verified document, while the kind, owner, favourites,
    // follow flag and revision number come from the metadata. The work id and title of the
    // metadata are left unset here, which shows that the document supplies them.
    void theReadSurfaceOfAPackage() {
        const submission::PublicationPackage package =
            submission::PublicationPackageBuilder::build(storeBundle(2), std::nullopt, storeWork());
        const OnlineStorePublicationDocument document =
            verifyPublicationPackage(package.bytes, descriptorOf(package.bytes, package.contentHash));
        OnlineStorePublicationReadMeta meta;
        meta.kind = QStringLiteral("ebook");
        meta.ownerName = QStringLiteral("Lin");
        meta.favoriteCount = 5;
        meta.isAuthorFollowed = true;
        meta.revisionNo = 2;
        const OnlineStoreReadSurface surface = readSurfaceFromPackage(document, meta);
        QVERIFY(surface.fromPackage);
        QCOMPARE(surface.work.id, QStringLiteral("w-1"));
        QCOMPARE(surface.work.kind, QStringLiteral("ebook"));
        QCOMPARE(surface.work.title, QStringLiteral("山海"));
        QCOMPARE(surface.work.favoriteCount, qint64(5));
        // Neither source is given a view count here, so the surface reports 0.
        QCOMPARE(surface.work.viewCount, qint64(0));
        QVERIFY(surface.work.isAuthorFollowed);
        QCOMPARE(surface.revision.id, QStringLiteral("r-1"));
        QCOMPARE(surface.revision.revisionNo, qint64(2));
        QCOMPARE(surface.revision.units[0].content.body, QStringLiteral("a b\nc"));
        QCOMPARE(surface.revision.units[0].content.wordCount, qint64(3));
    }

    void cacheKeys() {
        // The user part is trimmed, joined to the item id with a colon and hashed, so two users
        // never share the key of one item in this check. The storage key then appends an
        // underscore and its second argument.
        const QString key = publicationCacheKey(QStringLiteral(" anonymous "), QStringLiteral("item-1"));
        QCOMPARE(key, sha256Of("anonymous:item-1"));
        QVERIFY(key != publicationCacheKey(QStringLiteral("user-2"), QStringLiteral("item-1")));
        QCOMPARE(publicationStorageKey(key, QStringLiteral("abc")), key + QStringLiteral("_abc"));
    }
};

QUILLORY_TEST_CLASS(OnlineStorePublicationDocumentTest)
#include "online_store_publication_document_test.moc"
