/*
 * Drives the library home page over a real story repository and in-memory preferences, and checks
 * where it navigates and what it says. A fixture gives the page its services and replaces routing
 * and messages with callbacks that append to string lists, so comparing a whole list also proves
 * that nothing extra was pushed. The tests create works and chapters through the repository first,
 * then build the page and call its actions. The last test runs the bundled import and waits for
 * its end before the fixture goes.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/editor/data/writing_session_store.h"
#include "features/library/presentation/library_home_body.h"
#include "features/library/presentation/library_workspace_home_page.h"
#include "features/stats/data/stats_repository.h"
#include "features/story/application/sample_novel_importer.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "scoped_product_look.h"
#include "product_look.h"
#include "test_locations.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace workspace_home_test {

// A hub over one workspace that records what it pushes and says.
struct WorkspaceHomeSpace {
    // Members are destroyed in reverse order, so the repository opened from this space goes before
    // the space. The page's callbacks capture the fixture, so a test declares its page after the
    // fixture and the page dies first.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<platform::MemoryPreferenceStore> preferences = std::make_shared<platform::MemoryPreferenceStore>();
    // The page gets this same object, so a session written by a test is the one the page finds.
    std::shared_ptr<chapter_page::WritingSessionStore> sessions = std::make_shared<chapter_page::WritingSessionStore>(preferences);
    QStringList pushes;
    QStringList messages;

    // The importer stays unset unless asked for, which leaves the navigation tests with just the
    // works they create.
    std::unique_ptr<LibraryWorkspaceHomePage> page(bool withImporter = false) {
        LibraryWorkspaceHomeServices services;
        services.covers = {.repository = workspace, .assetFolder = test::builtAssetFolder()};
        services.statsRepository = std::make_shared<stats::StatsRepository>(preferences);
        services.writingSessions = sessions;
        if (withImporter) {
            services.importer = std::make_shared<story::ModelEssayImporter>(
                space.db, space.story, workspace, story::ModelEssayAssetReader(test::builtAssetFolder()),
                QLocale(QLocale::English), &space.clock);
        }
        // Flattens a route into one comparable string: the name, then key=value for each
        // parameter, then ?key=value for each query pair, for example "library-new-work
        // genre=ebook".
        services.pushRoute = [this](const QString& name, const QHash<QString, QString>& parameters,
                                    const LibraryRouteQuery& query) {
            QStringList entry{name};
            // QHash iterates in no fixed order; sorting puts chapterId before workId on every run,
            // as the expected strings have them.
            QStringList keys = parameters.keys();
            keys.sort();
            for (const QString& key : keys) entry << key + u'=' + parameters.value(key);
            // Query pairs keep the order the page gave them, and the question mark tells them from
            // route parameters.
            for (const auto& [key, value] : query) entry << u'?' + key + u'=' + value;
            pushes << entry.join(u' ');
        };
        services.showMessage = [this](const QString& message) { messages << message; };
        auto built = std::make_unique<LibraryWorkspaceHomePage>(std::move(services));
        built->resize(1100, 900);
        return built;
    }

    QString work(const QString& title) {
        return test::run(workspace->createWork({.title = title, .genre = NouvraGenre::LongNovel})).id;
    }
    QString chapter(const QString& workId, const QString& title,
                    NouvraChapterKind kind = NouvraChapterKind::Chapter) {
        return test::run(workspace->addChapter(title, workId, kind)).id;
    }
    // Removes the chapters a new long novel starts with.
    void dropChapters(const QString& workId) {
        // The list is fetched once, before the loop, so deleting inside it does not disturb the
        // iteration.
        for (const NouvraChapter& existing : test::run(workspace->listChapters(workId))) {
            test::run(workspace->deleteChapter(existing.id));
        }
    }
};

}  // namespace workspace_home_test

using namespace workspace_home_test;

class LibraryWorkspaceHomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // "session" names the chapter the stored session points at, empty for no session at all. The
    // last row shows that a vanished chapter falls back to "third", the last one, and not to its
    // surviving neighbour "first".
    void continueWritingOpensWhereTheAuthorStopped_data() {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no session: the last chapter") << QString() << QStringLiteral("third");
        QTest::newRow("a session chapter") << QStringLiteral("first") << QStringLiteral("first");
        QTest::newRow("a deleted session chapter: the last chapter") << QStringLiteral("deleted")
                                                                   << QStringLiteral("third");
    }
    void continueWritingOpensWhereTheAuthorStopped() {
        QFETCH(QString, session);
        QFETCH(QString, expected);
        WorkspaceHomeSpace home;
        const QString workId = home.work(QStringLiteral("Book"));
        home.dropChapters(workId);
        QHash<QString, QString> ids;
        for (const QString& name : {QStringLiteral("first"), QStringLiteral("deleted"), QStringLiteral("third")}) {
            ids.insert(name, home.chapter(workId, name));
        }
        // Deleted in every row and before the session is written, so in the last row the session
        // holds an id that no longer leads to a chapter.
        test::run(home.workspace->deleteChapter(ids.value(QStringLiteral("deleted"))));
        if (!session.isEmpty()) {
            test::run(home.sessions->write({.workId = workId, .chapterId = ids.value(session), .updatedAt = 1}));
        }
        auto page = home.page();
        test::run(page->continueWriting(workId));
        QCOMPARE(home.pushes, QStringList{QStringLiteral("library-chapter chapterId=%1 workId=%2")
                                              .arg(ids.value(expected), workId)});
    }

    void continueWritingWithoutChaptersOpensTheWorkPage() {
        WorkspaceHomeSpace home;
        const QString workId = home.work(QStringLiteral("Empty"));
        home.dropChapters(workId);
        auto page = home.page();
        test::run(page->continueWriting(workId));
        QCOMPARE(home.pushes, QStringList{QStringLiteral("library-work workId=") + workId});
    }

    void theReaderOpensTheFirstChapterOrSaysThereIsNone() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkspaceHomeSpace home;
        const QString empty = home.work(QStringLiteral("Empty"));
        home.dropChapters(empty);
        const QString book = home.work(QStringLiteral("Book"));
        home.dropChapters(book);
        // The second chapter makes the check meaningful: with one chapter, opening the first and
        // opening the last would look the same.
        const QString first = home.chapter(book, QStringLiteral("One"));
        home.chapter(book, QStringLiteral("Two"));
        auto page = home.page();

        // The empty work goes first on the same page, so its lack of a push can be checked before
        // the book adds one.
        test::run(page->openReader(empty));
        QVERIFY(home.pushes.isEmpty());
        QCOMPARE(home.messages, QStringList{l10n::AppLocalizations::of().noChapters()});

        test::run(page->openReader(book));
        QCOMPARE(home.pushes, QStringList{QStringLiteral("reader-chapter chapterId=%1 workId=%2 ?restoreProgress=1")
                                              .arg(first, book)});
    }

    void theCreateMenuOffersTheGenresInOrder() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        WorkspaceHomeSpace home;
        auto page = home.page();
        QMenu* menu = page->createMenuButton()->menu();
        QVERIFY(menu != nullptr);
        QCOMPARE(page->createMenuButton()->objectName(), QStringLiteral("library-home-create-menu"));
        const l10n::AppLocalizations localized = l10n::AppLocalizations::of();
        QStringList labels;
        for (QAction* action : menu->actions()) labels << action->text();
        QCOMPARE(labels, (QStringList{localized.genreLong(), localized.genreMediumShort(), localized.genreEbook(),
                                      localized.genreArticle()}));
        // Index 2 is the ebook genre by the order just compared. Triggering the action directly
        // avoids opening the menu as a popup.
        menu->actions().at(2)->trigger();
        QCOMPARE(home.pushes, QStringList{QStringLiteral("library-new-work genre=ebook")});
    }

    void theHomeShowsTheImportedSampleNovel() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        WorkspaceHomeSpace home;
        auto page = home.page(true);
        // The spy is connected before the page is shown, so a signal sent early in the import
        // still counts.
        QSignalSpy imported(page.get(), &LibraryWorkspaceHomePage::bundledImportsFinished);
        page->show();
        const QString cardKey = QStringLiteral("home-model-essay-card-essay-shushan-en");
        // The card appears only after the import has stored the work. The minute is an upper
        // limit; the wait ends as soon as the card is found.
        QTRY_VERIFY_WITH_TIMEOUT(page->findChild<QWidget*>(cardKey) != nullptr, 60000);
        // The pointer away from the bar's buttons.
        QTest::mouseMove(page.get(), QPoint(page->width() - 2, page->height() - 2));
        // Runs the event loop for a moment so the pointer move and pending repaints are done
        // before the picture is taken.
        QTest::qWait(200);
        // The import holds the workspace's files; it ends before they go.
        QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 1, 60000);
        // Checks that an image file was written; its pixels are not compared.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(*page, QStringLiteral("library/home-page"))));
    }
};

// The class lives in a .cpp file, so the moc output for its Q_OBJECT has to be included after the
// complete class, as done below.
QUILLORY_TEST_CLASS(LibraryWorkspaceHomePageTest)

#include "library_workspace_home_page_test.moc"
