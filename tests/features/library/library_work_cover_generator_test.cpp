/*
 * Runs LibraryWorkCoverGenerator against a workspace repository and checks what ends up stored:
 * design, image, thumbnail and cover id. Most tests save a cover for work "w" or leave it without
 * one, call generateCover() with a title, then read the result back through the repository. Others
 * look at drafts built from templates, at the cover id format, and at a generator destroyed while
 * its coroutine still waits for a picture. GeneratorSpace supplies the work, the repository and a
 * generator without a template catalogue.
 */
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"
#include "english_page_check.h"
#include "local_http_server.h"
#include "scoped_language.h"
#include "test_locations.h"

#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_design_draft.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "shared/assets/app_asset_store.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace {

// Reaches the generator through a callback and is expected back in the author layer of a default
// cover.
const QString kGeneratorAnonymous = QStringLiteral("Anonymous writer");

// The members build on one another in the order written: the repository opens from space, and the
// generator takes the repository. The constructor then adds work "w", which the tests rely on.
struct GeneratorSpace {
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    LibraryWorkCoverGenerator generator{workspace, nullptr, [] { return kGeneratorAnonymous; }};

    GeneratorSpace() { space.insertWork(QStringLiteral("w"), 100); }

    // Reads from the repository at each call, so it shows what was saved and not what a generator
    // holds in memory. A missing design goes to the parser as an empty string.
    cover::CoverDesignDraft storedDesign() {
        return cover::CoverLegacyJsonAdapter::fromJsonString(
            run(workspace->readWorkCoverDesignJson(QStringLiteral("w"))).value_or(QString()));
    }
    QString titleText() {
        // Held in a local because title refers into its page; with a temporary the layer would be
        // gone before its text was read. A missing layer and an empty text both come back as an
        // empty string.
        const cover::CoverDesignDraft draft = storedDesign();
        const auto& title = draft.currentPage()->slot(cover::CoverSlot::title);
        return title ? std::get<cover::CoverTextItem>(*title).text : QString();
    }
    QString authorText() {
        const cover::CoverDesignDraft draft = storedDesign();
        const auto& author = draft.currentPage()->slot(cover::CoverSlot::author);
        return author ? std::get<cover::CoverTextItem>(*author).text : QString();
    }
};

}  // namespace

class LibraryWorkCoverGeneratorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWorkWithoutDesignGetsTheDefaultCover() {
        GeneratorSpace covers;
        run(covers.generator.generateCover(QStringLiteral("w"), QStringLiteral("雪夜")));
        QCOMPARE(covers.titleText(), QStringLiteral("雪夜"));
        QCOMPARE(covers.authorText(), kGeneratorAnonymous);
        // The anonymous name belongs to the layer only: the draft's own author field must be
        // present but empty. The "unset" fallback tells a missing field from an empty one.
        QCOMPARE(covers.storedDesign().author.value_or(QStringLiteral("unset")), QString());
        const QByteArray image = run(covers.workspace->readWorkCoverImageBytes(QStringLiteral("w"))).value_or(QByteArray());
        const QByteArray thumbnail =
            run(covers.workspace->readWorkCoverThumbnailBytes(QStringLiteral("w"))).value_or(QByteArray());
        QVERIFY(!image.isEmpty());
        // One capture serves as both image and thumbnail, so the bytes must be identical.
        QCOMPARE(thumbnail, image);
        QCOMPARE(QImage::fromData(image).size(), QSize(300, 400));
        const std::optional<library::NouvraWork> work = run(covers.workspace->getWork(QStringLiteral("w")));
        QVERIFY(!work->coverUri.isEmpty());
        // With no earlier cover, the new id is built from the work id; compare the "c1_" prefix in
        // anEditRetitlesAndKeepsTheRest().
        QVERIFY(run(covers.workspace->getWorkCoverIndex(QStringLiteral("w")))->coverId.startsWith(u"w_"));
    }

    // The picture of the design is loaded before the capture, so it is in the stored image.
    void theDesignsBackgroundPictureIsInTheCover() {
        QTemporaryDir pictures;
        // Not passed to the generator, so it has to be alive while generateCover() runs for the
        // picture to be found through it.
        cover::CoverImageResolver resolver(cover::CoverImageResolver::Sources{.localRoots = {pictures.path()}});
        const QString path = pictures.filePath(QStringLiteral("background.png"));
        QImage blue(QSize(30, 40), QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(path, "PNG"));
        GeneratorSpace covers;
        // The path goes into the JSON unescaped. That works because Qt writes paths with forward
        // slashes on every platform, while a backslash would need escaping.
        const QString stored = QStringLiteral("{\"design\":{\"width\":300,\"height\":400},\"currentCover\":{"
                                              "\"background\":{\"style\":{\"image\":{\"image\":\"%1\"}}}}}")
                                   .arg(path);
        // The one-byte "i" and "t" are the old image and thumbnail, easily told from a real
        // capture.
        run(covers.workspace->saveWorkCover(QStringLiteral("c1"), stored, "i", "t", QStringLiteral("w"),
                                            json::Json::object()));
        run(covers.generator.generateCover(QStringLiteral("w"), QStringLiteral("雪夜")));
        const QImage image = QImage::fromData(
            run(covers.workspace->readWorkCoverImageBytes(QStringLiteral("w"))).value_or(QByteArray()));
        QCOMPARE(image.size(), QSize(300, 400));
        // The 30 by 40 picture has the same 3:4 shape as the 300 by 400 page, so scaling by ten
        // fills it. Blue this close to the lower left corner shows that the picture reaches the
        // edge.
        QCOMPARE(image.pixelColor(10, 390), QColor(Qt::blue));
    }

    // The coroutine outlives its generator here: it is stopped in the picture wait, the generator
    // is destroyed, and the coroutine must then finish without touching the stored cover.
    void aGeneratorGoneDuringThePictureWaitStoresNothing() {
        test::LocalHttpServer server;
        server.route(QStringLiteral("GET"), QStringLiteral("/slow.png"), [](const test::LocalHttpServer::Request&) {
            QImage blue(QSize(30, 40), QImage::Format_ARGB32);
            blue.fill(Qt::blue);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            blue.save(&buffer, "PNG");
            test::LocalHttpServer::Response response{200, bytes, "image/png"};
            // Keeps the answer back until releaseHeld(), so the test and not the network decides
            // when the wait ends.
            response.ending = test::LocalHttpServer::Ending::heldUntilReleased;
            return response;
        });
        QNetworkAccessManager network;
        images::ImageLoader web{network, {}, QString()};
        // Holds a plain pointer to the loader, which is therefore declared earlier and outlives
        // it.
        cover::CoverImageResolver resolver(cover::CoverImageResolver::Sources{.web = &web});
        GeneratorSpace covers;
        const QString slow = server.baseUrl().resolved(QUrl(QStringLiteral("/slow.png"))).toString();
        const QString stored = QStringLiteral("{\"design\":{\"width\":300,\"height\":400},\"currentCover\":{"
                                              "\"background\":{\"style\":{\"image\":{\"image\":\"%1\"}}}}}")
                                   .arg(slow);
        run(covers.workspace->saveWorkCover(QStringLiteral("c1"), stored, "i", "t", QStringLiteral("w"),
                                            json::Json::object()));
        // A separate generator on the heap, because the one inside GeneratorSpace cannot be
        // destroyed before the end of the test.
        auto generator = std::make_unique<LibraryWorkCoverGenerator>(covers.workspace, nullptr,
                                                                     [] { return kGeneratorAnonymous; });
        // A QCoro task starts at once and runs up to its first suspension, so the request can go
        // out before anyone awaits the task.
        QCoro::Task<void> generating = generator->generateCover(QStringLiteral("w"), QStringLiteral("雪夜"));
        // One held request proves that the coroutine has reached the picture wait. Destroying the
        // generator earlier could miss the case under test.
        QTRY_COMPARE(server.heldCount(), 1);
        generator.reset();
        server.releaseHeld();
        // Drives the task to its end after the generator has gone; only then can the checks below
        // say that nothing was stored.
        run(std::move(generating));
        // Shows that the picture did load, so the unchanged cover is not just the result of a
        // failed download.
        QVERIFY(resolver.cached(slow));
        QCOMPARE(run(covers.workspace->readWorkCoverImageBytes(QStringLiteral("w"))), std::optional<QByteArray>("i"));
        QCOMPARE(run(covers.workspace->readWorkCoverDesignJson(QStringLiteral("w"))), std::optional<QString>(stored));
    }

    void anEditRetitlesAndKeepsTheRest() {
        GeneratorSpace covers;
        // Gives the edit something to lose in several places: a background colour, a bold title of
        // size 60, one background item, and a top-level key "keepMe".
        const QString stored = QStringLiteral(R"({"design":{"width":300,"height":400},"currentCover":{)"
          R"("background":{"layout":{"transform":{"x":0,"y":0}},"style":{"color":{"hex":"#223344"}}},)"
          R"("title":{"layout":{"transform":{"x":0,"y":-0.2}},"style":{"fontSize":60,"bold":true},"text":"Old"},)"
          R"("bgItems":[{"layout":{"transform":{"x":0.1,"y":0.1}},"style":{"shape":"ring"}}]},"keepMe":1})");
        run(covers.workspace->saveWorkCover(QStringLiteral("c1"), stored, "i", "t", QStringLiteral("w"),
                                            json::Json::object()));
        // Long enough that size 60 no longer fits, so the title must be resized as well as
        // replaced.
        const QString title = QStringLiteral("The Lamps That Burn on Names Along the Cloud Road");
        run(covers.generator.generateCover(QStringLiteral("w"), title));
        // Must stay in scope, since page and titleLayer below refer into it.
        const cover::CoverDesignDraft draft = covers.storedDesign();
        const cover::CoverPageModel& page = *draft.currentPage();
        const auto& titleLayer = std::get<cover::CoverTextItem>(*page.slot(cover::CoverSlot::title));
        QCOMPARE(titleLayer.text, title);
        // Starts from the stored size 60; 400 and 300 are the height and width of the stored page.
        const double fitted = cover::CoverDefaultDraftFactory::calcTitleFontSizeForBounds(title, 60, 400, 300);
        QCOMPARE(cover::asDouble(titleLayer.style["fontSize"]).value_or(0), fitted);
        // Guards the comparison above: if the title fitted at 60, an edit that never resized it
        // would pass too.
        QVERIFY(fitted < 60);
        QVERIFY(cover::layerBase(*page.slot(cover::CoverSlot::background)).style["color"]["hex"] == "#223344");
        QCOMPARE(page.bgItems.size(), std::size_t(1));
        // Keys outside the known design are gathered in rawExtra and must survive being loaded and
        // saved again.
        QVERIFY(draft.rawExtra.contains("keepMe"));
        // The new id keeps the id of the saved cover as its prefix, where a first cover starts
        // from the work id.
        QVERIFY(run(covers.workspace->getWorkCoverIndex(QStringLiteral("w")))->coverId.startsWith(u"c1_"));
    }

    void aStoredDesignThatIsNotJsonBecomesTheDefault() {
        GeneratorSpace covers;
        run(covers.workspace->saveWorkCover(QStringLiteral("c1"), QStringLiteral("{not json"), "i", "t",
                                            QStringLiteral("w"), json::Json::object()));
        // Has to be registered before the call that logs. QTest also fails the test if the message
        // never comes, so this checks that the fallback is reported.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^LibraryNewWorkPage: 旧封面设计稿解析失败，回退默认稿: .+")));
        run(covers.generator.generateCover(QStringLiteral("w"), QStringLiteral("Harbour")));
        QCOMPARE(covers.titleText(), QStringLiteral("Harbour"));
        QCOMPARE(covers.authorText(), kGeneratorAnonymous);
    }

    void aRandomTemplateWithoutCatalogueIsTheDefault() {
        GeneratorSpace covers;
        const cover::CoverDesignDraft draft =
            run(covers.generator.buildRandomImageTemplateCoverDraft(QStringLiteral("Harbour")));
        // Comparing the JSON text covers every field that is written out, not just title and
        // author.
        QCOMPARE(cover::CoverLegacyJsonAdapter::toJsonString(draft),
                 cover::CoverLegacyJsonAdapter::toJsonString(covers.generator.defaultCoverDraft(QStringLiteral("Harbour"))));
    }

    // The shipped templates carry a Chinese subtitle; a cover without one of
    // its own gets the book's words instead, and a Chinese book keeps them.
    void aNewTemplatedCoverSpeaksTheBooksLanguage_data() {
        QTest::addColumn<QString>("appLanguage");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The rows cross the two languages to show that the title decides and not the app: an
        // English title in a Chinese app still gets "A Novel". The title "1984" has no letters to
        // judge by and is expected to get the English words.
        QTest::newRow("english app, english book") << u"en"_qs << u"The Lamp at Dusk"_qs << u"A Novel"_qs;
        QTest::newRow("chinese app, english book") << u"zh"_qs << u"The Lamp at Dusk"_qs << u"A Novel"_qs;
        QTest::newRow("english app, title without letters") << u"en"_qs << u"1984"_qs << u"A Novel"_qs;
        QTest::newRow("chinese app, chinese book") << u"zh"_qs << u"雪夜"_qs << u"长篇小说"_qs;
        QTest::newRow("english app, chinese book") << u"en"_qs << u"雪夜"_qs << u"长篇小说"_qs;
    }
    void aNewTemplatedCoverSpeaksTheBooksLanguage() {
        QFETCH(QString, appLanguage);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const test::ScopedLanguage language(appLanguage);
        WorkspaceSpace space;
        // Declared before the generator, so it is still there for as long as the catalogue built
        // on it is in use.
        assets::FolderAppAssetStore shipped(test::builtAssetFolder());
        LibraryWorkCoverGenerator generator(space.open(), std::make_shared<cover::CoverLegacyCatalog>(shipped),
                                            [] { return kGeneratorAnonymous; });
        const cover::CoverDesignDraft draft = run(generator.buildRandomImageTemplateCoverDraft(title));
        const auto& shown = draft.currentPage()->slot(cover::CoverSlot::subtitle);
        // Checked first because std::get throws when the layer is not a text; the test would then
        // end in an exception instead of a plain failure.
        QVERIFY(shown && std::holds_alternative<cover::CoverTextItem>(*shown));
        QCOMPARE(std::get<cover::CoverTextItem>(*shown).text, subtitle);
        // Searches the whole draft, so a Chinese text left in any other layer is caught as well. A
        // Chinese title is part of the draft itself, so the search would make no sense there.
        if (!title.contains(test::hanCharacterPattern())) {
            const QString stored = cover::CoverLegacyJsonAdapter::toJsonString(draft);
            QVERIFY2(!stored.contains(test::hanCharacterPattern()), qPrintable(stored));
        }
    }

    void coverIdsAreTheWorkAndTheMoment() {
        const QString id = LibraryWorkCoverGenerator::newCoverId(QStringLiteral("w9"));
        // The anchors demand the work id, an underscore and exactly 16 digits, with nothing around
        // them. The prefix checks on "w_" and "c1_" in the tests above rest on this shape.
        QVERIFY(QRegularExpression(QStringLiteral("^w9_\\d{16}$")).match(id).hasMatch());
    }
};

QUILLORY_TEST_CLASS(LibraryWorkCoverGeneratorTest)
#include "library_work_cover_generator_test.moc"
