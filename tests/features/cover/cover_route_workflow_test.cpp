/*
 * Runs the cover workflow against a work space with an in-test work: loading a draft, saving it,
 * and reading back what was stored. A test first adds a work, then asks for a workflow bound to
 * that work's id, and drives its asynchronous calls to completion with run(). Saves are judged
 * through the workspace (cover id, metadata, image bytes, design JSON) and not through the
 * workflow, so the checks see what a later reader would get.
 */
#include "test_registry.h"

#include "cover_collection_fixture.h"

#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"

#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace quillory;
using namespace quillory::cover;
using cover_collection_fixture::CoverWorkSpace;
using quillory::test::run;

namespace cover_route_workflow_test {

// Gives an empty string for an empty slot. A filled slot must hold a text item, because std::get
// throws for another alternative, and the draft must have a current page.
QString slotText(const CoverDesignDraft& draft, CoverSlot slot) {
    const auto& layer = draft.currentPage()->slot(slot);
    return layer ? std::get<CoverTextItem>(*layer).text : QString();
}

}  // namespace cover_route_workflow_test

using namespace cover_route_workflow_test;

class CoverRouteWorkflowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the QStandardPaths locations to separate test folders, so nothing here
    // touches the user's own data. It has to be set before the first test opens a work space.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aWorkWithoutCoverLoadsTheDefaultWithItsTitleAndAuthor() {
        CoverWorkSpace covers;
        covers.addWork(QStringLiteral("w"), QStringLiteral("雪夜"), QStringLiteral("林岚"));
        const CoverDesignDraft draft = run(covers.workflow(QStringLiteral("w")).loadDraft());
        QCOMPARE(slotText(draft, CoverSlot::title), QStringLiteral("雪夜"));
        QCOMPARE(slotText(draft, CoverSlot::author), QStringLiteral("林岚"));
    }

    // No work is added, so the id matches nothing. The load must still give a usable draft, with a
    // fixed title and some author text, instead of failing.
    void aMissingWorkLoadsAnUntitledDefault() {
        CoverWorkSpace covers;
        const CoverDesignDraft draft = run(covers.workflow(QStringLiteral("gone")).loadDraft());
        QCOMPARE(slotText(draft, CoverSlot::title), QStringLiteral("Untitled"));
        QVERIFY(!slotText(draft, CoverSlot::author).isEmpty());
    }

    // Three outcomes of loading stored text: empty text counts as no design and falls back to the
    // work's title, broken JSON throws, and a valid design wins over the work. The stored title
    // differs from the work's title so that the last case can't pass through the fallback.
    void storedTextsLoad_data() {
        QTest::addColumn<QString>("designJson");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty text is no design") << QString() << false << "雪夜";
        QTest::newRow("not JSON") << "{\"currentCover\": " << true << "";
        QTest::newRow("a stored design")
            << CoverLegacyJsonAdapter::toJsonString(CoverDefaultDraftFactory::create(QString(), QStringLiteral("旧题")))
            << false << "旧题";
    }
    void storedTextsLoad() {
        QFETCH(QString, designJson);
        QFETCH(bool, fails);
        QFETCH(QString, title);
        CoverWorkSpace covers;
        covers.addWork(QStringLiteral("w"), QStringLiteral("雪夜"), QString());
        // The cover is written directly through the workspace, which lets the test plant text that
        // a draft save would not produce. The image bytes are just a marker, since only the design
        // is read back.
        run(covers.workspace->saveWorkCover(QStringLiteral("c1"), designJson, QByteArray("png"), QByteArray("png"),
                                            QStringLiteral("w"), json::Json::object()));
        // The title column means nothing for a failing row, so the test must return before
        // comparing it.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(std::exception, run(covers.workflow(QStringLiteral("w")).loadDraft()));
            return;
        }
        QCOMPARE(slotText(run(covers.workflow(QStringLiteral("w")).loadDraft()), CoverSlot::title), title);
    }

    // Follows one work through two saves. The first takes a new uuid as cover id; the second must
    // change the id, replace the source, and keep metadata that something else added in between.
    void savesUnderANewIdThenAFreshOneWithMergedMetadata() {
        CoverWorkSpace covers;
        covers.addWork(QStringLiteral("w"), QStringLiteral("雪夜"), QStringLiteral("林岚"));
        const CoverRouteWorkflow workflow = covers.workflow(QStringLiteral("w"));
        const CoverDesignDraft first = run(workflow.loadDraft());
        run(workflow.saveDraft(first, QStringLiteral("au-cover-008-font-Font")));
        QCOMPARE(covers.coverId(QStringLiteral("w")), QStringLiteral("uuid-1"));
        // This key is foreign to the workflow. It survives the next save only if that save merges
        // into the stored metadata instead of replacing it.
        run(covers.workspace->mergeWorkCoverMetadata(QStringLiteral("w"), json::Json{{"kept", "yes"}}));

        run(workflow.saveDraft(CoverDraftWorkflow::applySolidColor(first, QStringLiteral("#2f9c7a")),
                               QStringLiteral("au-cover-008-color-#2f9c7a")));
        const QString second = covers.coverId(QStringLiteral("w"));
        QVERIFY2(second.startsWith(u"uuid-1_"), qPrintable(second));
        // The count is still one after two saves, so the second id was built from the first, as
        // uuid-1 plus an underscore and a suffix, without drawing another uuid.
        QCOMPARE(covers.uuids, 1);
        const json::Json metadata = covers.metadata(QStringLiteral("w"));
        QCOMPARE(metadata.value("source", std::string()), std::string("au-cover-008-color-#2f9c7a"));
        QCOMPARE(metadata.value("coverSource", std::string()), std::string("manual"));
        QCOMPARE(metadata.value("kept", std::string()), std::string("yes"));
        // Local time, without a zone.
        const QString updatedAt = QString::fromStdString(metadata.value("updatedAt", std::string()));
        // The anchors reject a trailing Z or offset, and the fraction must have exactly three
        // digits.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                     .match(updatedAt)
                     .hasMatch(),
                 qPrintable(updatedAt));

        // A missing image becomes empty bytes, which decode to a null image of size 0 by 0. The
        // size check below then fails cleanly, with no empty optional being dereferenced.
        const QByteArray image = run(covers.workspace->readWorkCoverImageBytes(QStringLiteral("w"))).value_or(QByteArray());
        const QByteArray thumbnail =
            run(covers.workspace->readWorkCoverThumbnailBytes(QStringLiteral("w"))).value_or(QByteArray());
        QCOMPARE(QImage::fromData(image).size(), QSize(512, 768));
        // The thumbnail is half the image in both directions, so both keep the 2:3 shape.
        QCOMPARE(QImage::fromData(thumbnail).size(), QSize(256, 384));
        const json::Json stored =
            json::Json::parse(run(covers.workspace->readWorkCoverDesignJson(QStringLiteral("w")))->toStdString());
        QCOMPARE(stored.at("currentCover").at("background").at("style").at("color").at("hex").get<std::string>(),
                 std::string("#2f9c7a"));
    }

    // The suffix must be replaced on a save, not added to the previous one. If 24 later saves each
    // appended just an underscore and one character to uuid-1, the id would reach 6 + 48 = 54
    // characters and break the limit of 40.
    void manySavesKeepTheCoverIdShort() {
        CoverWorkSpace covers;
        covers.addWork(QStringLiteral("w"), QStringLiteral("雪夜"), QString());
        const CoverRouteWorkflow workflow = covers.workflow(QStringLiteral("w"));
        const CoverDesignDraft draft = run(workflow.loadDraft());
        QStringList ids;
        for (int i = 0; i < 25; ++i) {
            run(workflow.saveDraft(draft, QStringLiteral("au-cover-008-color-#ffffff")));
            ids << covers.coverId(QStringLiteral("w"));
        }
        // Removing duplicates keeps the order, so with all 25 ids distinct the last entry is still
        // the id of the last save.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 25);
        QVERIFY2(ids.constLast().size() < 40, qPrintable(ids.constLast()));
        QVERIFY(ids.constLast().startsWith(u"uuid-1_"));
    }

    void withoutARepositoryLoadAndSaveFail() {
        // Construction with a null repository must succeed, as it stands outside the throwing
        // checks. The error belongs to the load and the save, and a draft without content is
        // enough to reach it.
        const CoverRouteWorkflow workflow(nullptr, QStringLiteral("w"));
        QVERIFY_THROWS_EXCEPTION(StateError, run(workflow.loadDraft()));
        QVERIFY_THROWS_EXCEPTION(StateError, run(workflow.saveDraft(CoverDesignDraft(), QStringLiteral("s"))));
    }
};

QUILLORY_TEST_CLASS(CoverRouteWorkflowTest)

#include "cover_route_workflow_test.moc"
