/*
 * Builds the package of a published revision and computes the hash that a reader compares. The
 * units are checked first, then the revision and the work become one ordered JSON document, whose
 * canonical text is hashed, extended by that hash and compressed. publicationDocumentHash takes
 * the opposite way, dropping the hash member before hashing again, so both sides depend on the
 * same writer and the same key order. The cover filter decides whether an address enters the
 * document or null stands in its place.
 */
#include "features/submission/domain/publication_package.h"

#include "core/app_error.h"
#include "core/sha256_digest.h"
#include "core/text.h"
#include "features/story/domain/nouvra_work.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"

#include <QSet>
#include <QUrl>

namespace quillory::submission {
namespace {

using json::Json;

[[noreturn]] void failPackage(const char* code) { throw StateError(QString::fromLatin1(code)); }

QString hashOf(const QByteArray& text) {
    Sha256Digest digest;
    digest.addData(text);
    return digest.resultHex();
}

// The units' ids are checked before anything is built, and the count after
// them, so a revision that breaks both reports its duplicate.
void checkPackageUnits(const std::vector<story::StoryPublishedUnitRecord>& units,
                       const PublicationPackageLimits& limits) {
    QSet<QString> taken;
    taken.reserve(qsizetype(units.size()));
    for (const story::StoryPublishedUnitRecord& unit : units) {
        // The same choice as in packageUnit, so the ids checked are the ids written; the two must
        // change together. A chapter id that is present but empty is refused and does not fall
        // back to the unit's own id.
        const QString& id = unit.chapterId ? *unit.chapterId : unit.id;
        if (id.isEmpty() || taken.contains(id)) failPackage("publication_package_chapter_duplicate");
        taken.insert(id);
    }
    // The limit itself is allowed: with the default, 4,000 units pass and 4,001 fail.
    if (units.empty() || units.size() > std::size_t(limits.maxUnits)) {
        failPackage("publication_package_unit_count_invalid");
    }
}

// The keys are added in the order of the format, and the writer keeps that order, so moving a line
// here changes the bytes and the hash of the package.
Json packageUnit(const story::StoryPublishedUnitRecord& unit, qint64 order) {
    Json content = Json::object();
    content["format"] = "markdown";
    content["body"] = PublicationJson::text(unit.contentMarkdown);
    content["wordCount"] = story::publishedUnitWordCount(unit.contentMarkdown);
    Json object = Json::object();
    object["id"] = PublicationJson::text(unit.chapterId ? *unit.chapterId : unit.id);
    object["kind"] = PublicationJson::text(unit.kind);
    object["order"] = order;
    object["title"] = PublicationJson::text(unit.title);
    object["content"] = std::move(content);
    return object;
}

bool isPresignedParameter(QStringView encodedName) {
    // Decoding comes before the comparison, so an escaped spelling such as %53ignature is
    // recognised as well.
    const QString name = QUrl::fromPercentEncoding(encodedName.toUtf8()).toLower();
    return name == u"signature" || name == u"expires" || name == u"ossaccesskeyid";
}

}  // namespace

Json PublicationPackageBuilder::document(const story::StoryPublishedRevisionBundle& bundle,
                                         const std::optional<QString>& coverUrl,
                                         const library::NouvraWork& work,
                                         const PublicationPackageLimits& limits) {
    checkPackageUnits(bundle.units, limits);
    // An uploaded cover that the filter refuses gives null; the work's own cover is used only when
    // no cover was passed in.
    const std::optional<QString> cover = publicationCoverUrl(coverUrl ? *coverUrl : work.coverUri);
    Json units = Json::array();
    units.get_ref<Json::array_t&>().reserve(bundle.units.size());
    for (const story::StoryPublishedUnitRecord& unit : bundle.units) {
        // The size is read before the unit is added, so the first unit gets 0 + 1 = 1.
        units.push_back(packageUnit(unit, qint64(units.size()) + 1));
    }
    Json document = Json::object();
    document["formatVersion"] = 1;
    document["workId"] = PublicationJson::text(work.id);
    document["revisionId"] = PublicationJson::text(bundle.revision.id);
    document["title"] = PublicationJson::text(text::trimmedView(work.title));
    document["summary"] = PublicationJson::text(text::trimmedView(work.summary));
    // The key stays in the document even without a cover, because leaving it out would change the
    // hashed text.
    document["coverUrl"] = cover ? Json(PublicationJson::text(*cover)) : Json(nullptr);
    document["units"] = std::move(units);
    return document;
}

PublicationPackage PublicationPackageBuilder::build(const story::StoryPublishedRevisionBundle& bundle,
                                                    const std::optional<QString>& coverUrl,
                                                    const library::NouvraWork& work,
                                                    const PublicationPackageLimits& limits) {
    // The document goes as soon as it is written. The canonical writer makes
    // the full text the hashed one with "contentHash" appended before the
    // closing brace, byte for byte what writing the longer document gives.
    QByteArray text = PublicationJson::write(document(bundle, coverUrl, work, limits));
    // Must be taken before the text is changed below, as the hash covers the document in its
    // closed form without the hash member.
    QString contentHash = hashOf(text);
    // Removes the closing brace. The document always has members, so the comma that follows is
    // valid, and the hex digits of the hash need no escaping.
    text.chop(1);
    text.append(",\"contentHash\":\"").append(contentHash.toLatin1()).append("\"}");
    std::optional<QByteArray> bytes = gzipPublicationText(text, limits.maxCompressedBytes);
    if (!bytes) failPackage("publication_package_compressed_size_invalid");
    return PublicationPackage{.bytes = std::move(*bytes), .contentHash = std::move(contentHash)};
}

std::optional<QString> publicationCoverUrl(QStringView text) {
    const QString trimmed = text::trimmed(text);
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (!QStringView(trimmed).sliced(url.scheme().size() + 1).startsWith(u"//") || url.host().isEmpty()) {
        return std::nullopt;
    }
    // The encoded form keeps an escaped %26 inside a value from being taken for a separator; names
    // are decoded only after the split.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QStringView parameter : QStringView(query).split(u'&')) {
        const qsizetype equals = parameter.indexOf(u'=');
        // A parameter without an equals sign is a name as a whole, so a bare ?expires is refused
        // too.
        if (isPresignedParameter(equals < 0 ? parameter : parameter.first(equals))) return std::nullopt;
    }
    // Returns the caller's own spelling, not the form QUrl would write, so the address enters the
    // hash as it was given.
    return trimmed;
}

// Takes the document by value, so removing the member leaves the caller's copy intact for the
// comparison.
QString publicationDocumentHash(Json document) {
    // erase by key is valid only on an object, hence the check; other values are hashed as they
    // are, and an object without the member is unchanged.
    if (document.is_object()) document.erase("contentHash");
    return hashOf(PublicationJson::write(document));
}

}  // namespace quillory::submission
