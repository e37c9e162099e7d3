/*
 * Checks how a published revision, an optional cover and its work become a compressed package. The
 * builder makes a JSON document without a hash, hashes its canonical text, adds the digest as the
 * last member and compresses the result. The tests compare each stage with literal texts or with
 * nlohmann's dump, then go the other way by inflating, parsing and hashing again. Further tables
 * cover unit limits, word counts, and where the cover rules of package and snapshot differ.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/submission/domain/publication_gzip.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/publication_package.h"
#include "features/submission/domain/submission_snapshot_builder.h"
#include "publication_expected_texts.h"
#include "publication_fixture.h"

#include <QCryptographicHash>
#include <QTest>

using namespace quillory;
using namespace quillory::submission;

namespace publication_package_test {

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Returns the code of the StateError, or an empty string when the work succeeds, which the tables
// use as the expected code for success.
QString packageFailureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const StateError& error) {
        return error.message();
    }
    return QString();
}

// Makes units with distinct chapter ids c0, c1 and so on and sort orders from 0, so any failure
// comes from what a test changes afterwards or from the unit count.
story::StoryPublishedRevisionBundle generatedBundle(int units) {
    story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = QStringLiteral("r");
    for (int i = 0; i < units; ++i) {
        bundle.units.push_back(publication_fixture::unit(
            QStringLiteral("u%1").arg(i), QStringLiteral("c%1").arg(i), QStringLiteral("chapter"),
            QString::number(i), i, QStringLiteral("x"), 1));
    }
    return bundle;
}

json::Json packageUnitContent(const QString& body) {
    story::StoryPublishedRevisionBundle bundle = generatedBundle(1);
    bundle.units[0].contentMarkdown = body;
    // A wrong stored count on purpose: if the builder copied it, every row of the word count table
    // would fail.
    bundle.units[0].wordCount = 12345;
    return PublicationPackageBuilder::document(bundle, std::nullopt,
                                               publication_fixture::work())["units"][0]["content"];
}

}  // namespace publication_package_test

using namespace publication_package_test;

class PublicationPackageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ties the three stages together: the document's text equals the literal one, the digest is
    // the SHA-256 of that text, and the inflated bytes are the same text with the digest added.
    void theCanonicalTextIsHashedAndCompressed() {
        const PublicationPackage package = PublicationPackageBuilder::build(
            publication_fixture::bundle(), std::nullopt, publication_fixture::work());

        const json::Json document = PublicationPackageBuilder::document(
            publication_fixture::bundle(), std::nullopt, publication_fixture::work());
        QCOMPARE(PublicationJson::write(document), publication_expected_texts::hashedText());
        QCOMPARE(package.contentHash, sha256Hex(publication_expected_texts::hashedText()));
        // Drops the closing brace, so the hash can be appended as the last member before the
        // object is closed again. The digest covers the text without this member, since it cannot
        // cover itself.
        QByteArray full = publication_expected_texts::hashedText().chopped(1);
        full += ",\"contentHash\":\"" + package.contentHash.toLatin1() + "\"}";
        QCOMPARE(inflatePublicationPackage(package.bytes), full);
    }

    // Compares whole packages, so anything that varies between builds, such as a time in the gzip
    // header, would fail here.
    void theSameBundleGivesTheSameBytes() {
        const PublicationPackage first = PublicationPackageBuilder::build(
            publication_fixture::bundle(), std::nullopt, publication_fixture::work());
        const PublicationPackage second = PublicationPackageBuilder::build(
            publication_fixture::bundle(), std::nullopt, publication_fixture::work());
        QCOMPARE(first, second);
    }

    // Replaces the only body with a lone surrogate. The rest is valid text, for which the
    // canonical form and nlohmann's dump must not differ.
    void withoutLoneSurrogatesTheTextIsNlohmanns() {
        const story::StoryPublishedRevisionBundle bundle =
            publication_fixture::bundle(QStringLiteral("lone x"));
        const json::Json document =
            PublicationPackageBuilder::document(bundle, std::nullopt, publication_fixture::work());
        QCOMPARE(PublicationJson::write(document), json::dumpCompact(document));

        const PublicationPackage package =
            PublicationPackageBuilder::build(bundle, std::nullopt, publication_fixture::work());
        json::Json full = document;
        // A new member goes to the end because the JSON type keeps insertion order. The builder
        // puts the hash in the same place, so the texts can match.
        full["contentHash"] = package.contentHash.toStdString();
        QCOMPARE(inflatePublicationPackage(package.bytes), json::dumpCompact(full));
    }

    // What a reader does: parse, drop the hash, write again, compare digests.
    void aReaderRecomputesTheHash_data() {
        QTest::addColumn<QString>("secondBody");
        QTest::newRow("with a lone surrogate") << publication_fixture::loneSurrogateBody();
        QTest::newRow("without") << QStringLiteral("lone x");
    }
    void aReaderRecomputesTheHash() {
        QFETCH(QString, secondBody);
        const PublicationPackage package = PublicationPackageBuilder::build(
            publication_fixture::bundle(secondBody), std::nullopt, publication_fixture::work());
        const std::optional<json::Json> parsed =
            PublicationJson::read(inflatePublicationPackage(package.bytes));
        QVERIFY(parsed);
        QCOMPARE(PublicationJson::toQString((*parsed)["contentHash"].get<std::string>()),
                 package.contentHash);
        // The parsed document still holds its contentHash, so the function has to leave that
        // member out to arrive at the same digest.
        QCOMPARE(publicationDocumentHash(*parsed), package.contentHash);
        // The lone surrogate must come back as itself. A replacement character here would mean
        // that the text was changed before it was hashed.
        QCOMPARE(PublicationJson::toQString((*parsed)["units"][1]["content"]["body"].get<std::string>()),
                 secondBody);
    }

    // Each row names a change to the bundle or limits, the number of units and the expected code;
    // an empty code means that the build succeeds.
    void builderFailuresAndLimits_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("code");
        QTest::newRow("two equal chapter ids") << "duplicate" << 3 << "publication_package_chapter_duplicate";
        // A unit without a chapter id falls back to its own id. With that empty too, nothing
        // identifies the unit, and the builder reports the same code as for a duplicate.
        QTest::newRow("no chapter id and an empty own id")
            << "empty own id" << 3 << "publication_package_chapter_duplicate";
        QTest::newRow("no units") << "" << 0 << "publication_package_unit_count_invalid";
        // 4,000 units is the largest count accepted; the next row goes one past it.
        QTest::newRow("4,000 units") << "" << 4000 << "";
        QTest::newRow("4,001 units") << "" << 4001 << "publication_package_unit_count_invalid";
        QTest::newRow("compressed exactly at the limit") << "at limit" << 3 << "";
        QTest::newRow("compressed one byte over")
            << "over limit" << 3 << "publication_package_compressed_size_invalid";
    }
    void builderFailuresAndLimits() {
        QFETCH(QString, mode);
        QFETCH(int, units);
        QFETCH(QString, code);
        story::StoryPublishedRevisionBundle bundle = generatedBundle(units);
        PublicationPackageLimits limits;
        // Both changes index into the bundle directly, so their rows need at least three units.
        if (mode == u"duplicate") {
            bundle.units[2].chapterId = bundle.units[0].chapterId;
        } else if (mode == u"empty own id") {
            bundle.units[1].chapterId.reset();
            bundle.units[1].id.clear();
        } else if (mode != u"") {
            // Measures the package under the default limits first. If it takes n bytes, a limit of
            // n must pass and n - 1 must fail, whatever size the compressor reaches.
            const qint64 size =
                PublicationPackageBuilder::build(bundle, std::nullopt, publication_fixture::work())
                    .bytes.size();
            limits.maxCompressedBytes = mode == u"at limit" ? size : size - 1;
        }
        std::optional<PublicationPackage> package;
        const QString failure = packageFailureOf([&] {
            package =
                PublicationPackageBuilder::build(bundle, std::nullopt, publication_fixture::work(), limits);
        });
        QCOMPARE(failure, code);
        // The package is only set when the build succeeded, so it must not be dereferenced in the
        // failure rows.
        if (code.isEmpty()) {
            const std::optional<json::Json> parsed =
                PublicationJson::read(inflatePublicationPackage(package->bytes));
            QVERIFY(parsed);
            QCOMPARE((*parsed)["units"].size(), std::size_t(units));
            // Orders count from 1 although the stored sort orders start at 0: with 4,000 units,
            // the one at index 3999 has order 4000.
            QCOMPARE((*parsed)["units"][units - 1]["order"].get<int>(), units);
        }
    }

    // The count is the number of UTF-16 units in the body that are not blanks, not the number of
    // words.
    void wordCountsComeFromTheBody_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<qint64>("count");
        QTest::newRow("letters with a blank and a line feed") << QStringLiteral("a b\nc") << qint64(3);
        QTest::newRow("CJK around a blank") << QStringLiteral("山海 天地") << qint64(4);
        QTest::newRow("empty") << QString() << qint64(0);
        // The ideographic space and U+FEFF both count as blanks, which leaves a, b and c.
        QTest::newRow("U+3000 and U+FEFF") << QStringLiteral("a\u3000b\uFEFFc") << qint64(3);
        // One visible character, but a surrogate pair, hence 2.
        QTest::newRow("an emoji") << QStringLiteral("😀") << qint64(2);
    }
    void wordCountsComeFromTheBody() {
        QFETCH(QString, body);
        QFETCH(qint64, count);
        QCOMPARE(packageUnitContent(body)["wordCount"].get<qint64>(), count);
    }

    // Both cover rules in one table; an empty expectation means null.
    void coverRules_data() {
        QTest::addColumn<bool>("given");
        QTest::addColumn<QString>("coverUrl");
        QTest::addColumn<QString>("workCover");
        QTest::addColumn<QString>("packageCover");
        QTest::addColumn<QString>("snapshotCover");
        const QString work = QStringLiteral("https://work.example/w.png");
        // Blanks around a given address are removed under both rules.
        QTest::newRow("trimmed") << true << "  https://x/a.png " << work << "https://x/a.png"
                                 << "https://x/a.png";
        // The package accepts the scheme in any case and keeps its spelling; the snapshot wants it
        // in lower case.
        QTest::newRow("capital scheme") << true << "HTTPS://x/a.png" << work << "HTTPS://x/a.png"
                                        << "";
        QTest::newRow("ftp") << true << "ftp://x/a.png" << work << ""
                             << "";
        QTest::newRow("no authority") << true << "https:x" << work << ""
                                      << "";
        QTest::newRow("no host") << true << "https:///a.png" << work << ""
                                 << "https:///a.png";
        // The package refuses an address with a signing parameter, and the snapshot keeps it. The
        // next two rows show that the name matches in any case, in any position and after
        // percent-decoding: %53 is S, which makes Signature.
        QTest::newRow("Expires") << true << "https://x/a.png?Expires=1" << work << ""
                                 << "https://x/a.png?Expires=1";
        QTest::newRow("ossaccesskeyid") << true << "https://x/a.png?b=2&ossaccesskeyid=k" << work << ""
                                        << "https://x/a.png?b=2&ossaccesskeyid=k";
        QTest::newRow("percent-encoded signature") << true << "https://x/a.png?%53ignature=s" << work << ""
                                                   << "https://x/a.png?%53ignature=s";
        QTest::newRow("an unsigned query")
            << true << "https://x/a.png?size=2" << work << "https://x/a.png?size=2"
            << "https://x/a.png?size=2";
        // A blank cover still counts as given, so the result is null and not the work's cover.
        QTest::newRow("blank") << true << "   " << work << ""
                               << "";
        QTest::newRow("a given cover wins") << true << "https://given/c.png" << work << "https://given/c.png"
                                            << "https://given/c.png";
        QTest::newRow("none given: the work's") << false << "" << work << work << work;
        // The fallback passes the same checks as a given cover, so a local path ends as null.
        QTest::newRow("none given, a local work cover") << false << ""
                                                        << "/covers/w.png"
                                                        << ""
                                                        << "";
    }
    void coverRules() {
        QFETCH(bool, given);
        QFETCH(QString, coverUrl);
        QFETCH(QString, workCover);
        QFETCH(QString, packageCover);
        QFETCH(QString, snapshotCover);
        library::NouvraWork work = publication_fixture::work();
        // Replaces the fixture's own cover, which would otherwise show up in the rows that fall
        // back to the work.
        work.coverUri = workCover;
        // No value and an empty string differ: only the former lets the work's cover in.
        const std::optional<QString> cover = given ? std::optional<QString>(coverUrl) : std::nullopt;
        const auto expected = [](const QString& text) {
            return text.isEmpty() ? json::Json(nullptr) : json::Json(text.toStdString());
        };
        const json::Json document =
            PublicationPackageBuilder::document(publication_fixture::bundle(), cover, work);
        QCOMPARE(json::dumpCompact(document["coverUrl"]), json::dumpCompact(expected(packageCover)));
        // An empty package will do, because only the cover of the snapshot is compared.
        const json::Json snapshot = SubmissionSnapshotBuilder::buildSnapshot(
            std::nullopt, publication_fixture::bundle(), cover, PublicationPackage{}, work);
        QCOMPARE(json::dumpCompact(snapshot["coverUrl"]), json::dumpCompact(expected(snapshotCover)));
    }
};

QUILLORY_TEST_CLASS(PublicationPackageTest)
#include "publication_package_test.moc"
