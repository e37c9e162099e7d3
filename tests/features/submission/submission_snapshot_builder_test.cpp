/*
 * Checks how a published bundle, a work and a fallback author become a submission draft, its
 * snapshot JSON and its excerpts. draftOf drives the asynchronous buildDraft to its end and
 * collects the stages it reports, while snapshotOf calls buildSnapshot directly with a tiny
 * package. Whole JSON texts are compared in compact form, so key order counts as much as the
 * values. Slots ending in _data feed rows to the slot of the same name, which Qt Test calls once
 * per row.
 */
#include "test_registry.h"

#include "core/app_error.h"
#include "core/json.h"
#include "features/submission/domain/publication_json.h"
#include "features/submission/domain/submission_snapshot_builder.h"
#include "publication_expected_texts.h"
#include "publication_fixture.h"
#include "task_runner.h"

#include <QTest>

#include <vector>

using namespace quillory;
using namespace quillory::submission;
using quillory::test::run;

namespace submission_snapshot_test {

// The stage list is captured by pointer and the draft can still report stages after this returns,
// so the list must outlive the draft. Without a list the callback stays empty.
SubmissionCreateDraft draftOf(const library::NouvraWork& work,
                              std::vector<PublicationUploadStage>* stages = nullptr,
                              story::StoryPublishedRevisionBundle bundle = publication_fixture::bundle()) {
    PublicationStageCallback onStage;
    if (stages) onStage = [stages](PublicationUploadStage stage) { stages->push_back(stage); };
    return run(SubmissionSnapshotBuilder::buildDraft(QStringLiteral(" Mei "), std::move(bundle),
                                                     QStringLiteral("academy-7"), std::nullopt, onStage,
                                                     work));
}

json::Json snapshotOf(const library::NouvraWork& work, const std::optional<QString>& fallback,
                      const story::StoryPublishedRevisionBundle& bundle = publication_fixture::bundle()) {
    // The hash "h" and empty bytes will do here, because these tests look at the snapshot text and
    // not at packed content.
    return SubmissionSnapshotBuilder::buildSnapshot(
        fallback, bundle, std::nullopt, PublicationPackage{.bytes = {}, .contentHash = "h"}, work);
}

QString textOf(const json::Json& value) { return json::toQString(value.get<std::string>()); }

}  // namespace submission_snapshot_test

using namespace submission_snapshot_test;

class SubmissionSnapshotBuilderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theDraftCarriesTheWorkRevisionAndPackage() {
        std::vector<PublicationUploadStage> stages;
        const SubmissionCreateDraft draft = draftOf(publication_fixture::work(), &stages);
        // Building reports preparing and nothing further; the later stages are reported through
        // the finished draft.
        QCOMPARE(stages, std::vector<PublicationUploadStage>{PublicationUploadStage::preparing});
        QCOMPARE(draft.communityId(), QStringLiteral("academy-7"));
        QCOMPARE(draft.status(), SubmissionStatus::submitted);
        QVERIFY(!draft.authorNote());
        // Packing the same input twice must compare equal, so nothing that differs between runs
        // may enter a compared field.
        QCOMPARE(draft.package(),
                 PublicationPackageBuilder::build(publication_fixture::bundle(), std::nullopt,
                                                  publication_fixture::work()));
        QCOMPARE(textOf(draft.snapshot()["publishedRevision"]["contentHash"]), draft.package().contentHash);
        QCOMPARE(textOf(draft.snapshot()["author"]), QStringLiteral("Lin"));

        const QByteArray snapshot = json::dumpCompact(draft.snapshot());
        // The expected text is a fixed start, then the snapshot, then one closing brace, so the
        // snapshot has to stay the last key of the request.
        QCOMPARE(json::dumpCompact(draft.toRequestJson()),
                 publication_expected_texts::requestTextBefore() + snapshot + "}");
        // Shows that the draft kept the callback given to buildDraft: this call lands in the same
        // list.
        draft.reportStage(PublicationUploadStage::uploading);
        QCOMPARE(stages.back(), PublicationUploadStage::uploading);
    }

    void aPackageFailurePassesThroughAfterPreparing() {
        std::vector<PublicationUploadStage> stages;
        story::StoryPublishedRevisionBundle empty = publication_fixture::bundle();
        // A bundle without units makes the package step fail, which happens after preparing has
        // been reported.
        empty.units.clear();
        QString failure;
        try {
            draftOf(publication_fixture::work(), &stages, std::move(empty));
        } catch (const StateError& error) {
            failure = error.message();
        }
        // This also catches a build that does not throw, since failure would then still be empty.
        QCOMPARE(failure, QStringLiteral("publication_package_unit_count_invalid"));
        QCOMPARE(stages, std::vector<PublicationUploadStage>{PublicationUploadStage::preparing});
    }

    void theKindFollowsTheGenre_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("kind");
        QTest::newRow("long novel") << "long-novel"
                                    << "novel";
        QTest::newRow("medium-short") << "medium-short"
                                      << "mediumShort";
        QTest::newRow("e-book") << "ebook"
                                << "ebook";
        QTest::newRow("article") << "article"
                                 << "article";
        // "novel" is a kind and no known genre, so it takes the default, which is also "novel".
        QTest::newRow("an unknown genre text") << "novel"
                                               << "novel";
    }
    void theKindFollowsTheGenre() {
        QFETCH(QString, genre);
        QFETCH(QString, kind);
        library::NouvraWork work = publication_fixture::work();
        work.genre = genre;
        const SubmissionCreateDraft draft = draftOf(work);
        QCOMPARE(draft.kind(), kind);
        QCOMPARE(textOf(draft.toRequestJson()["work"]["kind"]), kind);
    }

    void theAuthorFallsBack_data() {
        QTest::addColumn<QString>("author");
        QTest::addColumn<bool>("hasFallback");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the work's, trimmed") << " Lin " << true << "Lin";
        // U+3000, the ideographic space, counts as blank, so this author gives way to the
        // fallback.
        QTest::newRow("blank: the fallback, trimmed") << " \u3000 " << true << "Mei";
        QTest::newRow("blank without a fallback") << "" << false << "";
    }
    void theAuthorFallsBack() {
        QFETCH(QString, author);
        QFETCH(bool, hasFallback);
        QFETCH(QString, expected);
        library::NouvraWork work = publication_fixture::work();
        work.author = author;
        // The blanks around the name must be gone in the result: "  Mei " is expected as "Mei".
        const std::optional<QString> fallback =
            hasFallback ? std::optional<QString>(QStringLiteral("  Mei ")) : std::nullopt;
        QCOMPARE(textOf(snapshotOf(work, fallback)["author"]), expected);
    }

    void theSnapshotKeepsItsKeyOrderAndStoredNumbers() {
        const json::Json snapshot = snapshotOf(publication_fixture::work(), std::nullopt);
        QCOMPARE(json::dumpCompact(snapshot), publication_expected_texts::snapshotText());
        // The total is 2994; a count changed in the fixture has to be changed here as well.
        QCOMPARE(SubmissionSnapshotBuilder::countWords(publication_fixture::bundle()),
                 qint64(999 + 998 + 997));
    }

    void aBlankRevisionTitleTakesTheWorks() {
        story::StoryPublishedRevisionBundle bundle = publication_fixture::bundle();
        // A space and a tab count as no title, so the work's own title is used, quotation marks
        // included.
        bundle.revision.title = QStringLiteral(" \t");
        QCOMPARE(textOf(snapshotOf(publication_fixture::work(), std::nullopt,
                                   bundle)["publishedRevision"]["title"]),
                 QStringLiteral("山海 \"Tales\""));
    }

    void excerpts_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("excerpt");
        const QString a120 = QString(120, u'a');
        // The ends are trimmed before measuring: 124 units come in, 120 remain, and no dots are
        // added.
        QTest::newRow("120 units whole") << (QStringLiteral("\n ") + a120 + QStringLiteral(" \n")) << a120;
        // One unit over the limit keeps the first 120 and adds three dots, 123 units in all.
        QTest::newRow("121 units cut") << (a120 + u'b') << (a120 + QStringLiteral("..."));
        QTest::newRow("blank runs as one blank")
            << QStringLiteral(" a \n\t\u3000 b ") << QStringLiteral("a b");
        // The no-break space U+00A0 is blank too, so nothing remains and no dots appear.
        QTest::newRow("blanks only") << QStringLiteral(" \n\r\n\u00A0 ") << QString();
        // The emoji is a surrogate pair in units 120 and 121. A cut after 120 would split it, so
        // the whole pair is dropped and 119 units stay.
        QTest::newRow("a pair at the cut")
            << (QString(119, u'a') + QStringLiteral("😀b")) << (QString(119, u'a') + QStringLiteral("..."));
        // Here the pair fills units 119 and 120, fits exactly, and just the b is cut.
        QTest::newRow("a pair just inside")
            << (QString(118, u'a') + QStringLiteral("😀b")) << (QString(118, u'a') + QStringLiteral("😀..."));
    }
    void excerpts() {
        QFETCH(QString, body);
        QFETCH(QString, excerpt);
        QCOMPARE(publishedExcerpt(body), excerpt);
    }
};

// The moc include after this is needed because a Q_OBJECT class is declared in a .cpp file;
// without it the meta-object would be missing at link time.
QUILLORY_TEST_CLASS(SubmissionSnapshotBuilderTest)
#include "submission_snapshot_builder_test.moc"
