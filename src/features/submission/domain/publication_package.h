#pragma once
// The publication package: the self-contained copy of one published revision
// that an author submits and that the store and reviewers read back. Its
// format is a contract with the server and every reader, which recompute and
// compare it, so it is made here once:
//
// - `bytes`: one gzip member (publication_gzip.h) of the UTF-8 document
//   {"formatVersion":1,"workId","revisionId","title","summary","coverUrl",
//   "units":[...],"contentHash"}, its keys in this order and written by
//   PublicationJson's canonical rules. "title" and "summary" are the work's,
//   trimmed; "coverUrl" follows publicationCoverUrl() or is null.
// - A unit: {"id": its chapter id, or its own id without one; "kind"; "order":
//   1, 2, 3 ... by position (not the stored sort order); "title" as stored;
//   "content": {"format":"markdown","body","wordCount"}}, the count by
//   story::publishedUnitWordCount over the body (the stored count is not used).
// - `contentHash`: the SHA-256 (64 lower-case hex digits) of the canonical
//   text of the document without "contentHash". A reader verifies a package
//   by inflating it (inflatePublicationPackage), parsing it
//   (PublicationJson::read, which keeps the member order) and comparing
//   publicationDocumentHash() of the result with its "contentHash".
// - Limits: 1 to 4,000 units, at most 16 MiB of gzip (exactly 16 MiB is
//   accepted); readers inflate at most 64 MiB.
//
// Failures are StateErrors whose message is the code:
// "publication_package_chapter_duplicate" (a unit id empty or repeated),
// "publication_package_unit_count_invalid", "publication_package_compressed_size_invalid".

#include "core/json.h"
#include "features/story/domain/published_revision.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillory::library {
struct NouvraWork;
}  // namespace quillory::library

namespace quillory::submission {

struct PublicationPackage {
    QByteArray bytes;
    QString contentHash;

    friend bool operator==(const PublicationPackage&, const PublicationPackage&) = default;
};

// The product always builds with the defaults; tests pass smaller limits to
// reach the boundaries cheaply.
struct PublicationPackageLimits {
    int maxUnits = 4000;
    qint64 maxCompressedBytes = 16'777'216;
};

class PublicationPackageBuilder {
public:
    PublicationPackageBuilder() = delete;

    // coverUrl: the cover already uploaded for this submission; without one
    // the work's cover URI is used.
    static PublicationPackage build(const story::StoryPublishedRevisionBundle& bundle,
                                    const std::optional<QString>& coverUrl, const library::NouvraWork& work,
                                    const PublicationPackageLimits& limits = {});

    // The hashed document: every key but "contentHash", its strings in
    // PublicationJson's form. Fails as build() does on the units.
    static json::Json document(const story::StoryPublishedRevisionBundle& bundle,
                               const std::optional<QString>& coverUrl, const library::NouvraWork& work,
                               const PublicationPackageLimits& limits = {});
};

// The cover address a package may keep for a long time: the trimmed text when
// it parses strictly as an http or https address (any letter case) with "//"
// and a host after the scheme, and no query parameter named "signature",
// "expires" or "ossaccesskeyid" after percent-decoding and lower-casing (a
// pre-signed address stops working); otherwise nothing.
std::optional<QString> publicationCoverUrl(QStringView text);

// The content hash of a parsed package: the SHA-256 of the canonical text of
// the document without its "contentHash" member.
QString publicationDocumentHash(json::Json document);

}  // namespace quillory::submission
