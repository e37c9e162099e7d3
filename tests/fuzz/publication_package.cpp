// A store publication package checked against its descriptor. An even first
// byte: the rest is the gzip package as downloaded. An odd one: the rest is
// the document, which the target gives its true content hash, gzips and
// describes, so the fuzzer reaches the checks of the units.

#include "fuzz_promise.h"

#include "core/app_error.h"
#include "core/sha256_digest.h"
#include "features/online_store/domain/online_store_publication_document.h"
#include "features/story/domain/published_revision.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"

#include <QSet>

using namespace quillory;
using online_store::OnlineStorePublicationPackageDescriptor;
using submission::PublicationJson;

namespace {

const QString kRevision = QStringLiteral("rev-1");

// The document with its revision and true content hash, gzipped; the text
// as it is when it is no document.
QByteArray packageOf(QByteArrayView text, QString& contentHash) {
    std::optional<json::Json> document = PublicationJson::read(text);
    if (!document || !document->is_object()) {
        return submission::gzipPublicationText(text, submission::kPublicationInflatedLimit).value_or(QByteArray());
    }
    (*document)["revisionId"] = PublicationJson::text(kRevision);
    (*document)["contentHash"] = "";
    try {
        contentHash = submission::publicationDocumentHash(*document);
        (*document)["contentHash"] = contentHash.toStdString();
        const QByteArray canonical = PublicationJson::write(*document);
        return submission::gzipPublicationText(canonical, submission::kPublicationInflatedLimit).value_or(QByteArray());
    } catch (const StateError&) {
        // A text the canonical writer refuses: the package goes as it came.
        return submission::gzipPublicationText(text, submission::kPublicationInflatedLimit).value_or(QByteArray());
    }
}

// The content hash a downloaded package claims, so a package the fuzzer
// leaves whole passes the descriptor's checks and reaches the units.
QString claimedContentHash(QByteArrayView package) {
    try {
        const std::optional<json::Json> document =
            PublicationJson::read(submission::inflatePublicationPackage(package));
        if (document && document->is_object()) {
            const auto hash = document->find("contentHash");
            if (hash != document->end() && hash->is_string()) return PublicationJson::toQString(hash->get<std::string>());
        }
    } catch (const StateError&) {
    }
    return QString(64, u'0');
}

bool isDocumentedCode(const QString& code) {
    static const QSet<QString> codes = {
        QStringLiteral("publication_package_checksum_invalid"), QStringLiteral("publication_package_size_invalid"),
        QStringLiteral("publication_package_gzip_invalid"),     QStringLiteral("publication_package_invalid"),
        QStringLiteral("publication_package_hash_invalid"),     QStringLiteral("publication_package_unit_invalid")};
    return codes.contains(code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Split input = fuzz::splitMode(data, size);
    QString contentHash;
    QByteArray package;
    if (input.mode % 2 == 0) {
        package = input.rest.toByteArray();
        contentHash = claimedContentHash(package);
    } else {
        contentHash = QString(64, u'0');
        package = packageOf(input.rest, contentHash);
    }
    Sha256Digest digest;
    digest.addData(package);
    OnlineStorePublicationPackageDescriptor descriptor;
    descriptor.storeItemId = QStringLiteral("item-1");
    descriptor.revisionId = kRevision;
    descriptor.format = QStringLiteral("json.gz");
    descriptor.sha256 = digest.resultHex();
    descriptor.contentHash = contentHash;
    descriptor.sizeBytes = package.size();
    descriptor.downloadPath = online_store::publicationPackagePath(descriptor.storeItemId);

    online_store::OnlineStorePublicationDocument document;
    try {
        document = online_store::verifyPublicationPackage(package, descriptor);
    } catch (const StateError& error) {
        fuzz::require(isDocumentedCode(error.message()), "a refusal is one of the package's codes");
        return 0;
    }
    fuzz::require(document.revisionId == kRevision, "the package is the descriptor's revision");
    fuzz::require(!document.units.empty() && document.units.size() <= 4000, "a package has 1 to 4,000 units");
    QSet<QString> ids;
    for (std::size_t i = 0; i < document.units.size(); ++i) {
        const online_store::OnlineStorePublicationUnit& unit = document.units[i];
        fuzz::require(unit.order == qint64(i) + 1, "units stand in their order");
        fuzz::require(!ids.contains(unit.id), "unit ids differ");
        ids.insert(unit.id);
        fuzz::require(story::publishedUnitWordCount(unit.body) == unit.wordCount, "a unit's word count is its body's");
    }
    const online_store::OnlineStoreReadSurface surface =
        online_store::readSurfaceFromPackage(document, online_store::OnlineStorePublicationReadMeta{});
    fuzz::require(surface.revision.units.size() == document.units.size(), "the surface has every unit");
    return 0;
}
