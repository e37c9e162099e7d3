/*
 * Turns package bytes into a typed document, refusing what does not match the descriptor, and then
 * into the reader's surface. The checks build on each other: descriptor and size, the digest of
 * the compressed bytes, the declared inflated size, inflating and parsing, the recomputed content
 * hash, and last the units and texts. A failed check throws at once, so a caller gets a complete
 * document or none. The two key functions at the end only derive names for cached packages.
 */
#include "features/online_store/domain/online_store_publication_document.h"

#include "core/app_error.h"
#include "core/sha256_digest.h"
#include "core/text.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"

#include <QSet>

#include <array>
#include <string_view>

namespace quillory::online_store {
namespace {

using json::Json;
using submission::PublicationJson;

// Bounds the compressed bytes; the inflated size has its own limit, kPublicationInflatedLimit.
constexpr qint64 kLargestPackage = 16'777'216;
constexpr std::size_t kMostUnits = 4000;

// Since this never returns, the code after a failed check may dereference what the check tested.
[[noreturn]] void failVerify(const char* code) { throw StateError(QString::fromLatin1(code)); }

template <std::size_t N>
bool onlyMembers(const Json& object, const std::array<std::string_view, N>& allowed) {
    // The argument must already be known to be an object, because get_ref throws the JSON
    // library's own error for another type. Only extra members are refused; a missing one passes.
    for (const auto& [name, value] : object.get_ref<const Json::object_t&>()) {
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) return false;
    }
    return true;
}

// Null for a missing member and for one of another type alike; an empty string is still found. The
// pointer leads into the given object and is valid only while that object lives unchanged.
const Json* stringMember(const Json& object, std::string_view key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &*it : nullptr;
}

// Needs a string value, as stringMember returns; on another type get_ref would throw a library
// error instead of one of the package codes.
QString textOf(const Json& value) { return PublicationJson::toQString(value.get_ref<const std::string&>()); }

void checkBytes(QByteArrayView bytes, const OnlineStorePublicationPackageDescriptor& descriptor) {
    // The length is compared before hashing, so an oversized or truncated download is refused
    // without being digested.
    if (!descriptor.isValid() || bytes.size() > kLargestPackage || bytes.size() != descriptor.sizeBytes) {
        failVerify("publication_package_checksum_invalid");
    }
    Sha256Digest digest;
    digest.addData(bytes);
    if (digest.resultHex() != descriptor.sha256) failVerify("publication_package_checksum_invalid");
    // Keeps the trailer pointer below from starting before the buffer.
    if (bytes.size() < 4) failVerify("publication_package_size_invalid");
    // The gzip trailer's declared size, little-endian.
    const auto* trailer = reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 4);
    // The bytes 00 00 10 00 give 0x10 << 16, or 1,048,576. Widening to quint32 before the shift
    // keeps a top byte of 0x80 or more out of a signed int's sign bit. The gzip field holds the
    // size modulo 2^32, so a small value here does not prove a small content; this only refuses
    // early, and the inflate keeps its own bound.
    const quint32 declared = quint32(trailer[0]) | quint32(trailer[1]) << 8 | quint32(trailer[2]) << 16 |
                             quint32(trailer[3]) << 24;
    if (declared > submission::kPublicationInflatedLimit) failVerify("publication_package_size_invalid");
}

Json checkedDocument(QByteArrayView bytes, const OnlineStorePublicationPackageDescriptor& descriptor) {
    std::optional<Json> parsed = PublicationJson::read(submission::inflatePublicationPackage(bytes));
    if (!parsed || !parsed->is_object()) failVerify("publication_package_invalid");
    static constexpr std::array<std::string_view, 8> kMembers = {
        "formatVersion", "workId", "revisionId", "title", "summary", "coverUrl", "units", "contentHash"};
    const Json& document = *parsed;
    const auto version = document.find("formatVersion");
    const Json* revision = stringMember(document, "revisionId");
    const Json* hash = stringMember(document, "contentHash");
    const auto units = document.find("units");
    // The order of the tests matters: each member is found and its type known before its value is
    // read. Exactly 4,000 units pass, and so does an empty array, which verifyPublicationPackage
    // refuses later.
    if (!onlyMembers(document, kMembers) || version == document.end() || !version->is_number_integer() ||
        version->get<qint64>() != 1 || revision == nullptr || textOf(*revision) != descriptor.revisionId ||
        hash == nullptr || textOf(*hash) != descriptor.contentHash || units == document.end() ||
        !units->is_array() || units->size() > kMostUnits) {
        failVerify("publication_package_invalid");
    }
    // The references and iterators above point into this value and must not be used after the
    // move. The explicit move spares a copy of the whole document, as *parsed is not a local
    // variable that would be moved by itself.
    return std::move(*parsed);
}

// Position counts from 1, and ids gathers the ids accepted so far, so one set has to be passed for
// all units of a document.
OnlineStorePublicationUnit checkedUnit(const Json& unit, qint64 position, QSet<QString>& ids) {
    static constexpr std::array<std::string_view, 5> kUnitMembers = {"id", "kind", "order", "title",
                                                                     "content"};
    static constexpr std::array<std::string_view, 3> kContentMembers = {"format", "body", "wordCount"};
    if (!unit.is_object() || !onlyMembers(unit, kUnitMembers)) failVerify("publication_package_unit_invalid");
    const auto content = unit.find("content");
    if (content == unit.end() || !content->is_object() || !onlyMembers(*content, kContentMembers)) {
        failVerify("publication_package_unit_invalid");
    }
    const Json* id = stringMember(unit, "id");
    const Json* kind = stringMember(unit, "kind");
    const Json* title = stringMember(unit, "title");
    const Json* format = stringMember(*content, "format");
    const Json* body = stringMember(*content, "body");
    const auto order = unit.find("order");
    const auto wordCount = content->find("wordCount");
    // The third unit must carry order 3. That rules out gaps, repeats and counting from 0, so the
    // array order and the order numbers agree.
    if (id == nullptr || kind == nullptr || title == nullptr || format == nullptr || body == nullptr ||
        order == unit.end() || !order->is_number_integer() || order->get<qint64>() != position ||
        wordCount == content->end() || !wordCount->is_number_integer()) {
        failVerify("publication_package_unit_invalid");
    }
    OnlineStorePublicationUnit checked{.id = textOf(*id),
                                       .kind = textOf(*kind),
                                       .order = position,
                                       .title = textOf(*title),
                                       .format = textOf(*format),
                                       .body = textOf(*body),
                                       .wordCount = wordCount->get<qint64>()};
    // The count is taken again from the body by the story feature's rule, so a change to that rule
    // makes packages with the old counts fail here.
    if (ids.contains(checked.id) || story::publishedUnitWordCount(checked.body) != checked.wordCount) {
        failVerify("publication_package_unit_invalid");
    }
    ids.insert(checked.id);
    return checked;
}

}  // namespace

OnlineStorePublicationDocument verifyPublicationPackage(
    QByteArrayView bytes, const OnlineStorePublicationPackageDescriptor& descriptor) {
    // Must come first: only bytes whose digest matches the descriptor reach the inflate and the
    // JSON parser.
    checkBytes(bytes, descriptor);
    Json document = checkedDocument(bytes, descriptor);
    // checkedDocument compared the hash the document states; this one is computed from its
    // content, so altered content fails even when the stated hash is right.
    if (submission::publicationDocumentHash(document) != descriptor.contentHash) {
        failVerify("publication_package_hash_invalid");
    }
    OnlineStorePublicationDocument verified;
    verified.revisionId = descriptor.revisionId;
    // On a non-const Json, operator[] would insert a null for a missing key; checkedDocument has
    // already established that "units" is there and is an array.
    const Json& units = document["units"];
    verified.units.reserve(units.size());
    QSet<QString> ids;
    for (const Json& unit : units) {
        // The size is read before the push, so the first unit gets position 1.
        verified.units.push_back(checkedUnit(unit, qint64(verified.units.size()) + 1, ids));
    }
    const Json* workId = stringMember(document, "workId");
    const Json* title = stringMember(document, "title");
    const Json* summary = stringMember(document, "summary");
    // Tested after the units, so a package with both a bad unit and no title reports the unit
    // code.
    if (verified.units.empty() || workId == nullptr || title == nullptr || summary == nullptr) {
        failVerify("publication_package_invalid");
    }
    verified.workId = textOf(*workId);
    // Another work's package must not read as this item.
    if (descriptor.readMeta && !descriptor.readMeta->workId.isEmpty() && descriptor.readMeta->workId != verified.workId) {
        failVerify("publication_package_invalid");
    }
    verified.title = textOf(*title);
    verified.summary = textOf(*summary);
    return verified;
}

// Does no checking itself and expects the result of verifyPublicationPackage. Title and summary
// come from the document, whose hash was checked, and not from the metadata's copies. Rating,
// reader and view counts and serial status are not set and keep their defaults.
OnlineStoreReadSurface readSurfaceFromPackage(const OnlineStorePublicationDocument& document,
                                              const OnlineStorePublicationReadMeta& meta) {
    OnlineStoreReadSurface surface;
    surface.work.id = document.workId;
    surface.work.appId = meta.appId;
    surface.work.kind = meta.kind;
    surface.work.title = document.title;
    surface.work.summary = document.summary;
    surface.work.ownerId = meta.ownerId;
    surface.work.ownerName = meta.ownerName;
    surface.work.ownerAvatar = meta.ownerAvatar;
    surface.work.coverUrl = meta.coverUrl;
    surface.work.communityId = meta.communityId;
    surface.work.communityName = meta.communityName;
    surface.work.favoriteCount = meta.favoriteCount;
    surface.work.isCollected = meta.isCollected;
    surface.work.isAuthorFollowed = meta.isAuthorFollowed;
    surface.revision.id = document.revisionId;
    surface.revision.revisionNo = meta.revisionNo;
    for (const OnlineStorePublicationUnit& unit : document.units) {
        surface.revision.units.push_back(
            OnlineStoreReadSurfaceUnit{.id = unit.id,
                                       .order = unit.order,
                                       .title = unit.title,
                                       .content = {.body = unit.body, .wordCount = unit.wordCount}});
    }
    surface.commentCount = 0;
    surface.fromPackage = true;
    return surface;
}

QString publicationCacheKey(const QString& accountId, const QString& storeItemId) {
    Sha256Digest digest;
    // The account " u1 " and the item "42" hash the text "u1:42". Only the account id is trimmed,
    // and another composition would no longer find entries stored under the old keys.
    digest.addData((text::trimmed(accountId) + u':' + storeItemId).toUtf8());
    return digest.resultHex();
}

QString publicationStorageKey(const QString& cacheKey, const QString& sha256) {
    // A new package of the same item has another digest and so another name, while the cache key
    // in front stays the same.
    return cacheKey + u'_' + sha256;
}

}  // namespace quillory::online_store
