/*
 * Runs the library's work page over a real workspace and checks its sections, menus, automatic
 * cover and navigation. WorkPageSpace supplies the inputs and replaces the router by callbacks
 * that write each request into one log, so navigation is compared as plain text. Most tests create
 * a work, build the page and call settle, which returns once the first load has been applied; what
 * they do afterwards starts from that state. Held or prepared asset stores stand in for the cover
 * templates where timing or content matters. The last tests write screenshots of the sections for
 * a small work and for the sample novel.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "scoped_language.h"

#include "../story/sample_novel/sample_import_fixture.h"
#include "../story/workspace/workspace_fixture.h"

#include "core/uncaught_failure.h"
#include "features/cover/data/cover_legacy_catalog.h"
#include "features/cover/presentation/cover_image_resolver.h"
#include "features/library/presentation/library_work_auto_cover.h"
#include "features/library/presentation/library_work_chapter_list.h"
#include "features/library/presentation/library_work_design_section.h"
#include "features/library/presentation/library_work_cover_generator.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/library/presentation/library_work_page.h"
#include "features/library/presentation/library_work_title_switch.h"
#include "features/story/data/story_repository.h"
#include "l10n/app_localizations.h"
#include "latch.h"
#include "shared/assets/app_asset_store.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "core/shared_completion.h"

#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace work_page_test {

// Every navigation the page asks for, as "<kind> <name> <parameters> ?<query>".
struct WorkPageRoutes {
    QStringList log;

    // Turns a request into one comparable line. For a kind of wait and two parameters it gives,
    // for instance, "wait library-chapter chapterId=c workId=w". A request without a query has no
    // question mark part at all.
    static QString describe(const QString& kind, const QString& name, const QHash<QString, QString>& path,
                            const LibraryWorkRouteQuery& query) {
        QStringList parts{kind, name};
        QStringList keys = path.keys();
        // A QHash has no dependable order, so without the sort the same request could read
        // differently from one run to the next.
        keys.sort();
        for (const QString& key : std::as_const(keys)) parts << key + u'=' + path.value(key);
        QStringList pairs;
        for (const auto& [key, value] : query) pairs << key + u'=' + value;
        if (!pairs.isEmpty()) parts << u'?' + pairs.join(u'&');
        return parts.join(u' ');
    }
};

// A free coroutine that takes its arguments by value, so they live in its own frame and not in the
// lambda that calls it. It ends without suspending: to the page, the screen it opened has already
// been closed again.
QCoro::Task<void> workPageRecordPush(WorkPageRoutes* routes, QString name, QHash<QString, QString> path,
                                     LibraryWorkRouteQuery query) {
    routes->log << WorkPageRoutes::describe(QStringLiteral("wait"), name, path, query);
    co_return;
}

struct WorkPageSpace {
    WorkspaceSpace space;
    // Opened from the member above, which therefore has to stay first; it also outlives this
    // handle when both are destroyed.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    WorkPageRoutes routes;
    QStringList messages;

    // Goes through the repository and not through a bare row, so the work is stored the way the
    // repository stores a new one. The source type decides whether the page is read only:
    // model_essay makes it so.
    QString createWork(NouvraGenre genre, const QString& sourceType = QStringLiteral("user")) {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        draft.genre = genre;
        draft.author = QStringLiteral("Mira Vale");
        draft.summary = QStringLiteral("A keeper of lamps on a cold coast learns the names of the drowned.");
        draft.sourceType = sourceType;
        return run(workspace->createWork(draft)).id;
    }

    // Covers are off unless asked for. Without a generator the page cannot make an automatic
    // cover, which keeps that slow step out of tests about something else.
    LibraryWorkPageInputs inputs(const QString& workId, std::optional<QString> tab = std::nullopt,
                                 bool covers = false) {
        LibraryWorkPageInputs inputs;
        inputs.covers.repository = workspace;
        inputs.workId = workId;
        inputs.tab = std::move(tab);
        if (covers) {
            inputs.coverGenerator = std::make_shared<LibraryWorkCoverGenerator>(
                workspace, nullptr, [] { return QStringLiteral("Anonymous"); });
        }
        // The callbacks hold the addresses of this space and its log, so the space must outlive
        // every page built from these inputs. The tests declare it before the page for that
        // reason.
        WorkPageRoutes* log = &routes;
        inputs.routes.pushAndWait = [log](QString name, QHash<QString, QString> path, LibraryWorkRouteQuery query) {
            return workPageRecordPush(log, std::move(name), std::move(path), std::move(query));
        };
        inputs.routes.push = [log](const QString& name, const QHash<QString, QString>& path,
                                   const LibraryWorkRouteQuery& query) {
            log->log << WorkPageRoutes::describe(QStringLiteral("push"), name, path, query);
        };
        inputs.routes.replace = [log](const QString& name, const QHash<QString, QString>& path,
                                      const LibraryWorkRouteQuery& query) {
            log->log << WorkPageRoutes::describe(QStringLiteral("replace"), name, path, query);
        };
        inputs.routes.go = [log](const QString& name) { log->log << QStringLiteral("go ") + name; };
        inputs.showMessage = [this](const QString& message) { messages << message; };
        return inputs;
    }
};

// Shown, with its flags read and its first load applied.
void settle(LibraryWorkPage& page) {
    page.resize(900, 760);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Flags and content load separately, so both are waited for. Checking the content alone could
    // let a test start while the page still lacks its flags.
    QTRY_VERIFY(page.flagsLoaded());
    QTRY_VERIFY(!page.content()->isLoading());
    // The scheduled normalisation runs after the current turn.
    QTest::qWait(20);
}

// Answers every read with an empty list once released.
class WorkPageHeldAssets final : public assets::AppAssetStore {
public:
    // The flag is set before the wait, so a test can tell that the reader has arrived here and is
    // being held. After the release it gets an empty JSON array, which is a list without
    // templates.
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        Q_UNUSED(assetPath);
        reading = true;
        co_await latch.wait();
        co_return QByteArray("[]");
    }

    // Mutable because the overridden read is const, while waiting and noting the arrival both
    // change the object.
    mutable test::Latch latch;
    mutable bool reading = false;
};

// Answers every read with one picture template over the background picture.
class WorkPagePictureTemplateAssets final : public assets::AppAssetStore {
public:
    explicit WorkPagePictureTemplateAssets(QString picture) : picture_(std::move(picture)) {}

    // Puts the picture's path into a template list with a single entry, whose one page has that
    // picture as its background. The path goes into the JSON text as it is, so it must hold
    // nothing that needs escaping there.
    QCoro::Task<QByteArray> readBytes(QString assetPath) const override {
        Q_UNUSED(assetPath);
        co_return QStringLiteral("[{\"templateKind\":\"image\",\"pages\":[{\"background\":"
                                 "{\"style\":{\"image\":{\"image\":\"%1\"}}}}]}]")
            .arg(picture_)
            .toUtf8();
    }

private:
    QString picture_;
};

}  // namespace work_page_test

using namespace work_page_test;

class LibraryWorkPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows, so all of them start
    // in English whatever the one before has set.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    // Zero segments stand for a page without the title switch, and the selected index is then not
    // looked at. WORK in the routes is filled in later, because the id exists only once the test
    // has created its work.
    void sectionsFollowTheGenre_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("section");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<int>("segments");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("button");
        const QStringList none;
        // Design and plot are two names for one section and select the same segment.
        QTest::newRow("novel design") << "long-novel" << "design" << int(LibraryWorkSection::plot) << none << 3 << 1 << false;
        QTest::newRow("novel plot") << "long-novel" << "plot" << int(LibraryWorkSection::plot) << none << 3 << 1 << false;
        QTest::newRow("novel people") << "long-novel" << "characters" << int(LibraryWorkSection::characters) << none << 3 << 0 << false;
        QTest::newRow("novel read") << "long-novel" << "read" << int(LibraryWorkSection::read) << none << 3 << 2 << false;
        // An unknown tab shows the writing section and leaves the location alone. Reading and
        // writing share segment 2; the floating button tells them apart, as only writing has it.
        QTest::newRow("novel other") << "long-novel" << "bogus" << int(LibraryWorkSection::write) << none << 3 << 2 << true;
        // These genres have no such section. The page falls back to writing and replaces the
        // location once by one without a tab, so the address matches what is shown.
        QTest::newRow("medium-short plot") << "medium-short" << "plot" << int(LibraryWorkSection::write)
                                           << QStringList{"replace library-work workId=WORK"} << 0 << -1 << false;
        QTest::newRow("article read") << "article" << "read" << int(LibraryWorkSection::write)
                                      << QStringList{"replace library-work workId=WORK"} << 0 << -1 << false;
    }

    void sectionsFollowTheGenre() {
        QFETCH(QString, genre);
        QFETCH(QString, tab);
        QFETCH(int, section);
        QFETCH(QStringList, routes);
        QFETCH(int, segments);
        QFETCH(int, selected);
        QFETCH(bool, button);
        WorkPageSpace space;
        const QString workId = space.createWork(nouvraGenreFromStorage(genre));
        LibraryWorkPage page(space.inputs(workId, tab));
        settle(page);
        // The page and its content each hold a section, and both have to have moved to the same
        // one.
        QCOMPARE(int(page.currentSection()), section);
        QCOMPARE(int(page.content()->section()), section);
        QCOMPARE(space.routes.log, routes.replaceInStrings(QStringLiteral("WORK"), workId));
        QCOMPARE(page.titleSwitch() != nullptr ? page.titleSwitch()->count() : 0, segments);
        if (page.titleSwitch() != nullptr) QCOMPARE(page.titleSwitch()->selectedIndex(), selected);
        QCOMPARE(page.floatingButton()->isVisible(), button);
    }

    // Both entries have to reach the callback given from outside, together with the work's id and
    // the name of the chosen source.
    void chooserHandsAiAndUploadToTheCoverActions_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("ai") << "ai";
        QTest::newRow("upload") << "upload";
    }
    void chooserHandsAiAndUploadToTheCoverActions() {
        QFETCH(QString, source);
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        LibraryWorkPageInputs inputs = space.inputs(workId);
        QStringList ran;
        inputs.coverAiAndUpload = true;
        inputs.coverFromOutside = [&ran](QWidget*, QString id, QString chosen) -> QCoro::Task<void> {
            ran << id + u':' + chosen;
            co_return;
        };
        LibraryWorkPage page(std::move(inputs));
        page.resize(800, 700);
        settle(page);
        // The task is kept and not run to its end here, because it stays open until the chooser
        // has been answered. Its end is waited for after the click.
        QCoro::Task<void> opening = page.openCover();
        QAbstractButton* entry = nullptr;
        QTRY_VERIFY((entry = page.findChild<QAbstractButton*>(QStringLiteral("cover-source-") + source)) != nullptr);
        entry->click();
        QTRY_VERIFY(opening.isReady());
        QCOMPARE(ran, QStringList{workId + u':' + source});
    }

    void switchingSectionsRewritesTheLocation() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        LibraryWorkPage page(space.inputs(workId));
        settle(page);
        QVERIFY(!page.aiToolbar()->isVisible());
        QTest::mouseClick(page.titleSwitch()->segment(1), Qt::LeftButton);
        QCOMPARE(page.currentSection(), LibraryWorkSection::plot);
        QVERIFY(page.aiToolbar()->isVisible());
        QVERIFY(page.aiToolbar()->findChild<QToolButton*>(QStringLiteral("library-work-ai-workbench")) != nullptr);
        // Waited for, so that the second click starts from a switch that has caught up with the
        // first.
        QTRY_COMPARE(page.titleSwitch()->selectedIndex(), 1);
        QTest::mouseClick(page.titleSwitch()->segment(2), Qt::LeftButton);
        // The plot section is written to the location as tab=design, while the writing section is
        // the default and has no tab at all. Both are replacements, so changing sections adds no
        // steps to go back through.
        QCOMPARE(space.routes.log, (QStringList{QStringLiteral("replace library-work workId=") + workId + QStringLiteral(" ?tab=design"),
                                                QStringLiteral("replace library-work workId=") + workId}));
        // The router hands the page a new tab in place.
        app::AppRouteState state;
        state.queryParameters.insert(QStringLiteral("tab"), QStringLiteral("read"));
        page.applyLocation(state);
        QCOMPARE(page.currentSection(), LibraryWorkSection::read);
        QCOMPARE(page.content()->section(), LibraryWorkSection::read);
        // Still the two entries from the clicks: a location that came from the router is applied
        // and not sent back to it.
        QCOMPARE(space.routes.log.size(), 2);
    }

    void theBookAnalysisButtonStartsTheFlowAndReloads() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        LibraryWorkPageInputs given = space.inputs(workId);
        QStringList started;
        // Shared by the test and the flow. The flow captures it by value, so it stays alive while
        // the flow is suspended on it.
        auto ending = std::make_shared<SharedCompletion>();
        given.analyzeBook = [&started, ending](QWidget* context, QString id) -> QCoro::Task<void> {
            started << context->objectName() + QStringLiteral(" ") + id;
            co_await ending->wait();
        };
        LibraryWorkPage page(std::move(given));
        page.setObjectName(QStringLiteral("page"));
        settle(page);
        // The toolbar is visible only in the plot section, so the page has to be there before its
        // button can take a click.
        QTest::mouseClick(page.titleSwitch()->segment(1), Qt::LeftButton);
        auto* analyze = page.aiToolbar()->findChild<QToolButton*>(QStringLiteral("library-work-analyze-book"));
        QVERIFY(analyze != nullptr);
        QVERIFY(analyze->text() == QStringLiteral("Smart Book Analysis") || analyze->text() == QStringLiteral("智能全书分析"));
        const int before = page.reloadCount();
        QTest::mouseClick(analyze, Qt::LeftButton);
        // Compared right after the click, so the flow has to start within the click itself. The
        // logged name also shows that the page was passed as the context.
        QCOMPARE(started, QStringList{QStringLiteral("page ") + workId});
        // The flow is still waiting, so nothing may have been loaded again yet. The reload belongs
        // to its end: one more than before, once ending is finished.
        QCOMPARE(page.reloadCount(), before);
        ending->finish();
        QTRY_COMPARE(page.reloadCount(), before + 1);
        // Without the flow the toolbar offers none.
        LibraryWorkPage bare(space.inputs(workId));
        QVERIFY(bare.aiToolbar()->findChild<QToolButton*>(QStringLiteral("library-work-analyze-book")) == nullptr);
    }

    void aSingleBodyWorkLosesTheButtonWithItsChapter() {
        WorkPageSpace space;
        // A row without its body chapter, as an older store may hold it.
        const QString workId = QStringLiteral("short");
        // Inserted directly, since a medium-short work made by createWork shows no floating button
        // from the start, as the section table above expects.
        space.space.insertWork(workId, 100, QStringLiteral("draft"), QStringLiteral("user"), QStringLiteral("medium-short"));
        LibraryWorkPage page(space.inputs(workId));
        settle(page);
        QVERIFY(page.floatingButton()->isVisible());
        // Added behind the page's back. The button goes only after refresh has made the page read
        // the chapters again.
        run(space.workspace->addChapter(QStringLiteral("Body"), workId));
        page.refresh();
        QTRY_VERIFY(!page.floatingButton()->isVisible());
    }

    void aModelEssayIsReadOnly() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel, QStringLiteral("model_essay"));
        // The cover generator is supplied on purpose. The missing cover at the end is then due to
        // the work being read only and not to a page that could not make one.
        LibraryWorkPage page(space.inputs(workId, std::nullopt, true));
        settle(page);
        QVERIFY(page.readOnly());
        QVERIFY(!page.floatingButton()->isVisible());
        QVERIFY(!page.menuButton()->isVisible());
        QTRY_VERIFY(page.content()->chapterList() != nullptr && page.content()->chapterList()->lastChapters() != nullptr);
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-chapters-empty")) != nullptr);
        // The notice that there are no chapters is shown, but without the two buttons that would
        // add or import some.
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-empty-add-chapter")) == nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("work-empty-import")) == nullptr);
        // An absence cannot be waited for, so the page gets a moment in which a cover could be
        // stored before the check.
        QTest::qWait(100);
        QVERIFY(!run(space.workspace->getWorkCoverIndex(workId)));
    }

    void theAutomaticCoverIsMadeOnce() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        LibraryWorkPage page(space.inputs(workId, std::nullopt, true));
        // The spy is set up before the page is shown, since the attempt begins while the page
        // settles and could end before a later spy.
        QSignalSpy attempts(&page, &LibraryWorkPage::autoCoverFinished);
        settle(page);
        // Drawing and storing the cover is slow under the sanitizers on two busy cores.
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, 30000);
        QCOMPARE(attempts.at(0).at(0).toBool(), true);
        const QString coverId = run(space.workspace->getWorkCoverIndex(workId))->coverId;
        // The cover's id is built from the work's id, an underscore and a further part, so only
        // the beginning can be compared.
        QVERIFY(coverId.startsWith(workId + u'_'));
        // With no stored bytes this gives a null image, and the size comparison below reports that
        // as an ordinary failure.
        const QImage stored = QImage::fromData(run(space.workspace->readWorkCoverImageBytes(workId)).value_or(QByteArray()));
        QCOMPARE(stored.size(), QSize(300, 400));
        // The stored cover refreshed the page; more rebuilds try nothing more.
        page.refresh();
        page.refresh();
        // Time for a second attempt to finish, if one had been started. The unchanged count and
        // cover id then show that there was none.
        QTest::qWait(150);
        QCOMPARE(attempts.size(), 1);
        QCOMPARE(run(space.workspace->getWorkCoverIndex(workId))->coverId, coverId);
    }

    // Making a cover takes time, and the user may store one in between. The test forces that order
    // by holding the template list, and the user's cover must win.
    void anAutomaticCoverNeverReplacesOneStoredMeanwhile() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        // The template list is held until another cover has been stored.
        const WorkPageHeldAssets assets;
        const cover::CoverLegacyCatalog catalog(assets);
        // The shared pointer has an empty deleter because the catalog is a local object. It must
        // therefore stay declared before everything that uses the pointer, here the automatic
        // cover.
        const std::shared_ptr<const cover::CoverLegacyCatalog> held(&catalog, [](const cover::CoverLegacyCatalog*) {});
        LibraryWorkAutoCover automatic(space.workspace, std::make_shared<LibraryWorkCoverGenerator>(
                                                            space.workspace, held, [] { return QString(); }));
        // The task starts to run at once and stops at the held read, and the next line waits until
        // it has got there. Only then is the other cover stored, which puts it in the middle of
        // the attempt.
        QCoro::Task<bool> ensuring = automatic.ensure(workId);
        QTRY_VERIFY(assets.reading);
        // The bytes need not be pictures, since only the cover's id is read back.
        run(space.workspace->saveWorkCover(QStringLiteral("mine"), QStringLiteral("{}"), "i", "t", workId,
                                           json::Json::object()));
        assets.latch.release();
        // False means that nothing was stored by this attempt. It ended normally and left the
        // other cover in place.
        QCOMPARE(run(std::move(ensuring)), false);
        QCOMPARE(run(space.workspace->getWorkCoverIndex(workId))->coverId, QStringLiteral("mine"));
        // Tried once per visit.
        QCOMPARE(run(automatic.ensure(workId)), false);
    }

    // The template's picture is loaded before the capture, so it is in the stored image.
    void theAutomaticCoverHoldsItsTemplatesPicture() {
        QTemporaryDir pictures;
        // The picture below is written into this directory, which the resolver gets as a local
        // root.
        cover::CoverImageResolver resolver(cover::CoverImageResolver::Sources{.localRoots = {pictures.path()}});
        const QString path = pictures.filePath(QStringLiteral("template.png"));
        // The picture has the proportions of the cover, 30 to 40 against 300 to 400, so it can
        // fill the whole cover when it is scaled up ten times.
        QImage blue(QSize(30, 40), QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(path, "PNG"));
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        const WorkPagePictureTemplateAssets assets(path);
        const cover::CoverLegacyCatalog catalog(assets);
        const std::shared_ptr<const cover::CoverLegacyCatalog> held(&catalog, [](const cover::CoverLegacyCatalog*) {});
        LibraryWorkAutoCover automatic(space.workspace, std::make_shared<LibraryWorkCoverGenerator>(
                                                            space.workspace, held, [] { return QString(); }));
        QVERIFY(run(automatic.ensure(workId)));
        const QImage stored = QImage::fromData(run(space.workspace->readWorkCoverImageBytes(workId)).value_or(QByteArray()));
        QCOMPARE(stored.size(), QSize(300, 400));
        // A point 10 in from the left and 10 up from the bottom of the 300 by 400 image. It is
        // blue only if the background picture had been loaded when the cover was drawn.
        QCOMPARE(stored.pixelColor(10, 390), QColor(Qt::blue));
    }

    // The confirm column matters for the trash rows alone, as no other entry here opens a
    // question. Archiving and a confirmed deletion leave for the library, while a cancelled one
    // changes neither the status nor the location.
    void theWorkMenu_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("archive") << "archive" << false << "archived" << QStringList{"go library"};
        QTest::newRow("trash confirmed") << "trash" << true << "trash" << QStringList{"go library"};
        QTest::newRow("trash cancelled") << "trash" << false << "draft" << QStringList{};
        // Editing and the backup go through pushAndWait, so they are logged as wait. The work's
        // genre travels in the query and its id among the parameters.
        QTest::newRow("edit") << "edit" << false << "draft"
                              << QStringList{"wait library-edit-work workId=WORK ?genre=long-novel"};
        // Here the id is in the query, since the target has no parameters of its own.
        QTest::newRow("cloud backup") << "cloud_backup" << false << "draft"
                                      << QStringList{"wait cloud-space ?workId=WORK"};
    }

    void theWorkMenu() {
        QFETCH(QString, entry);
        QFETCH(bool, confirm);
        QFETCH(QString, status);
        QFETCH(QStringList, routes);
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        LibraryWorkPage page(space.inputs(workId));
        settle(page);
        QAction* action = page.workMenu()->findChild<QAction*>(QStringLiteral("work-menu-") + entry);
        QVERIFY(action != nullptr);
        // The action is triggered without opening the menu, so no popup is left in the way of the
        // clicks on the panel below.
        action->trigger();
        if (entry == u"trash") {
            app::AppPanelLayer* dialog = nullptr;
            QTRY_VERIFY((dialog = test::openPanel(page)) != nullptr);
            const QString button = confirm ? QStringLiteral("library-work-trash-confirm") : QString(kLibraryConfirmCancelName);
            QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        }
        const QStringList expected = routes.replaceInStrings(QStringLiteral("WORK"), workId);
        QTRY_COMPARE(space.routes.log, expected);
        // The status is read from the repository on each try, so the check waits for the stored
        // change and not for what the page shows.
        QTRY_COMPARE(run(space.workspace->storyRepository()->getWorkOrThrow(workId)).status, status);
    }

    void openingAChapter() {
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        const NouvraChapter chapter = run(space.workspace->addChapter(QStringLiteral("Harbour"), workId));
        LibraryWorkPage page(space.inputs(workId));
        settle(page);
        const int reloads = page.reloadCount();
        // The recorded push ends at once, so the call runs through the whole visit: out to the
        // chapter, back again, and the reload that follows.
        run(page.openChapter(chapter.id));
        QCOMPARE(space.routes.log, QStringList{QStringLiteral("wait library-chapter chapterId=%1 workId=%2").arg(chapter.id, workId)});
        // Back from the editor the page loads the work again.
        QCOMPARE(page.reloadCount(), reloads + 1);
        // An id without a chapter gives the user a message. The call still ends normally, and run
        // returns as usual.
        run(page.openChapter(QStringLiteral("gone")));
        QCOMPARE(space.messages, QStringList{l10n::AppLocalizations::of().chapterNotFound()});
    }

    void aMissingWorkGoesToTheDiagnostics() {
        WorkPageSpace space;
        QStringList reported;
        setUncaughtFailureHandler([&reported](const std::exception_ptr&, const QString& tag) { reported << tag; });
        LibraryWorkPage page(space.inputs(QStringLiteral("nowhere")));
        // The page is only shown here. The load is expected to fail, and the test first waits for
        // the report of that failure.
        page.show();
        QTRY_COMPARE(reported, QStringList{QStringLiteral("library-work-page")});
        // A failed load has to end the loading state too, or the page would wait for ever.
        QTRY_VERIFY(!page.content()->isLoading());
        QVERIFY(!page.content()->work());
        // Without a work there is no genre to read, and the page answers with the long novel.
        QCOMPARE(page.genre(), NouvraGenre::LongNovel);
        // Taken off again because the handler refers to the local list above and is shared by the
        // whole process.
        setUncaughtFailureHandler({});
    }

    void theSectionsInPictures() {
        const test::ScopedProductLook look;
        WorkPageSpace space;
        const QString workId = space.createWork(NouvraGenre::LongNovel);
        // The preface counts as a chapter: with the three titles below it makes the four ids
        // waited for later.
        run(space.workspace->addChapter(QStringLiteral("序"), workId, NouvraChapterKind::Preface));
        for (const QString& title : {QStringLiteral("The Lamp Room"), QStringLiteral("Salt on the Glass"),
                                     QStringLiteral("Names of the Drowned")}) {
            run(space.workspace->addChapter(title, workId));
        }
        // The reading tab offers its reader buttons for published chapters, so a revision has to
        // exist before that page is built.
        run(space.workspace->storyRepository()->publications().createPublishedRevision(workId));
        for (const char* tab : {"write", "read"}) {
            space.routes.log.clear();
            LibraryWorkPage page(space.inputs(workId, QString::fromLatin1(tab)));
            settle(page);
            QTRY_VERIFY(page.content()->chapterList() != nullptr &&
                        page.content()->chapterList()->shownChapterIds().size() == 4);
            if (QByteArray(tab) == "read") {
                // The button names end in a part that differs for each one, so they are matched by
                // their beginning.
                QTRY_VERIFY(!page.findChildren<QAbstractButton*>(
                                     QRegularExpression(QStringLiteral("^open-published-reader-")))
                                 .isEmpty());
            }
            // Lets events that are still queued run before the picture is taken.
            QTest::qWait(80);
            QVERIFY(QFile::exists(
                test::saveProductScreenshot(page, QStringLiteral("library/work-page-") + QString::fromLatin1(tab))));
        }
    }

    void theDesignSectionsOfTheSampleNovel() {
        const test::ScopedProductLook look;
        story::test::SampleImportSpace sample{QLocale(QLocale::English)};
        // Fills the database from the bundled sample, picked for the locale given above, so this
        // test needs no hand-made design data.
        run(sample.importer->importFromAsset(sample.importer->preferredBundledAssetPath()));
        // The import returns no id that is used here, so the novel is found by its source type,
        // the same one that makes a page read only.
        const std::optional<database::StoryWork> novel = run(sample.db->selectFirst<database::StoryWork>(
            QStringLiteral("WHERE source_type = ?"), database::sqlArgs(QStringLiteral("model_essay"))));
        QVERIFY(novel.has_value());
        for (const char* tab : {"design", "characters"}) {
            // Filled in by hand because the work lives in the sample's workspace and not in a
            // WorkPageSpace. No routes are set, as this test only looks and does not navigate.
            LibraryWorkPageInputs inputs;
            inputs.covers.repository = sample.workspace;
            inputs.workId = novel->id;
            inputs.tab = QString::fromLatin1(tab);
            LibraryWorkPage page(std::move(inputs));
            settle(page);
            LibraryWorkDesignSection* design = nullptr;
            // Both tabs are drawn by the same design section, which appears once the content has
            // been built. The widgets waited for next tell the two tabs apart.
            QTRY_VERIFY((design = page.content()->designSection()) != nullptr);
            // The sample carries every kind of design graph.
            if (QByteArray(tab) == "design") {
                QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-outline-stage-count")) != nullptr);
                QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-world-count")) != nullptr);
                // Either widget will do: the foreshadowing part may show its statistics or its
                // cards.
                QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-foreshadowing-stats")) != nullptr ||
                            page.findChild<QWidget*>(QStringLiteral("work-foreshadowing-card")) != nullptr);
            } else {
                QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("work-relationship-more-meta")) != nullptr);
            }
            // An editable novel shows the toolbar in its plot section. Here it stays hidden
            // because the sample is a model essay and so read only.
            QVERIFY(!page.aiToolbar()->isVisible());
            QTest::qWait(120);
            QVERIFY(QFile::exists(test::saveProductScreenshot(
                page, QStringLiteral("library/work-page-sample-") + QString::fromLatin1(tab))));
        }
    }

private:
    // Optional so that the language can be set and given up around each test, and not once for the
    // life of the test object.
    std::optional<test::ScopedLanguage> texts_;
};

// As in the test above, the moc file for the class has to be included after its declaration.
QUILLORY_TEST_CLASS(LibraryWorkPageTest)
#include "library_work_page_test.moc"
