/*
 * Checks the library home page by building it over a test workspace and looking up its child
 * widgets by object name. A test first puts works, chapters or statistics into a HomeSpace and
 * then calls body(), which hands the repositories to the page and waits for an update signal.
 * Since lists can still be arriving, the tests poll with QTRY macros before they read a widget.
 * Expected texts rely on HomeSpace holding the language at English.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"
#include "test_locations.h"

#include "features/library/presentation/library_home_body.h"
#include "features/library/presentation/library_home_progress_line.h"
#include "features/library/presentation/library_home_stats_section.h"
#include "features/stats/data/stats_repository.h"
#include "platform/preferences/preference_store.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace home_body_test {

// Member order matters: workspace is initialised by calling open() on space, so space has to be
// declared above it, and the handle is released before the space on destruction.
struct HomeSpace {
    test::ScopedLanguage texts{QStringLiteral("en")};
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};

    // The body once its lists have delivered: the management rows come last.
    std::unique_ptr<LibraryHomeBody> body() {
        LibraryHomeInputs inputs;
        inputs.covers.repository = workspace;
        inputs.statsRepository = space.statsRepository;
        auto body = std::make_unique<LibraryHomeBody>(std::move(inputs));
        QSignalSpy updated(body.get(), &LibraryHomeBody::sectionsUpdated);
        // The result is not checked: if no signal comes within 20 seconds, the page is returned as
        // it stands and the caller's own polling decides.
        updated.wait(20000);
        return body;
    }
    void addNovel(const QString& id, qint64 updatedAt, const QString& status = QStringLiteral("draft")) {
        space.insertWork(id, updatedAt, status, QStringLiteral("user"), QStringLiteral("long-novel"));
    }
};

// Names come back in the order findChildren walks the tree, so callers can compare whole lists or
// take the first entry. The pattern may match anywhere in a name, hence the ^ in the callers'
// patterns.
QStringList namesMatching(const QWidget& root, const QString& pattern) {
    QStringList names;
    for (const QWidget* widget : root.findChildren<QWidget*>(QRegularExpression(pattern))) {
        names << widget->objectName();
    }
    return names;
}

struct HomeChapter {
    library::NouvraChapterKind kind;
    QString title;
};

}  // namespace home_body_test

// Lets QTest carry the list as a column; the macro belongs outside any namespace and above its
// first use.
Q_DECLARE_METATYPE(QList<home_body_test::HomeChapter>)

using namespace home_body_test;

class LibraryHomeBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyLibraryShowsTheEmptyStateAndTwoRows() {
        HomeSpace home;
        std::unique_ptr<LibraryHomeBody> body = home.body();
        // Comparing the whole list also proves that the archive and trash rows are absent while
        // nothing is archived or trashed.
        QTRY_COMPARE(namesMatching(*body, QStringLiteral("^utility-(model-essays|stats|archive|trash)$")),
                     (QStringList{QStringLiteral("utility-model-essays"), QStringLiteral("utility-stats")}));
        auto* empty = body->findChild<QWidget*>(QStringLiteral("library-empty-state"));
        QVERIFY(empty != nullptr);
        QCOMPARE(empty->findChild<QLabel*>()->text(), QStringLiteral("No recent works"));
        QVERIFY(namesMatching(*body, QStringLiteral("^home-featured-")).isEmpty());
    }

    // The newest work is featured and the rest of the recent list fills the strip. Of nine works
    // the list keeps w9 to w2, so w9 is featured, seven mini cards remain and w1 drops out.
    void recentWorksFillTheStrip_data() {
        QTest::addColumn<int>("works");
        QTest::addColumn<int>("miniCards");
        QTest::newRow("one work, no strip") << 1 << 0;
        // The recent list stops at eight.
        QTest::newRow("nine works") << 9 << 7;
    }
    void recentWorksFillTheStrip() {
        QFETCH(int, works);
        QFETCH(int, miniCards);
        HomeSpace home;
        for (int index = 1; index <= works; ++index) home.addNovel(QStringLiteral("w%1").arg(index), 1000 + index);
        std::unique_ptr<LibraryHomeBody> body = home.body();
        const QString newest = QStringLiteral("w%1").arg(works);
        QTRY_VERIFY(body->findChild<QWidget*>(QStringLiteral("home-featured-") + newest) != nullptr);
        QVERIFY(body->findChild<QWidget*>(QStringLiteral("home-card-") + newest) != nullptr);
        QCOMPARE(namesMatching(*body, QStringLiteral("^recent-work-")).size(), miniCards);
        QCOMPARE(body->findChild<QWidget*>(QStringLiteral("home-recent-strip")) != nullptr, miniCards > 0);
        if (miniCards > 0) {
            QCOMPARE(namesMatching(*body, QStringLiteral("^recent-work-")).first(),
                     QStringLiteral("recent-work-w%1").arg(works - 1));
        }
    }

    void archivedWorkShowsItsRow() {
        HomeSpace home;
        home.addNovel(QStringLiteral("w1"), 1000, QStringLiteral("archived"));
        std::unique_ptr<LibraryHomeBody> body = home.body();
        QTRY_VERIFY(body->findChild<QWidget*>(QStringLiteral("utility-archive")) != nullptr);
        auto* archive = body->findChild<QWidget*>(QStringLiteral("utility-archive"));
        QCOMPARE(archive->findChild<QLabel*>(QStringLiteral("utility-count"))->text(), QStringLiteral("1"));
        QVERIFY(body->findChild<QWidget*>(QStringLiteral("utility-trash")) == nullptr);
    }

    // The line names the last chapter. Prefaces take no number, so a preface and three chapters
    // give Chapter 3. An untitled chapter shows its ordinal alone and a plain title follows the
    // ordinal, but a title that brings its own number is trimmed and shown without one.
    void featuredProgressLine_data() {
        using Kind = library::NouvraChapterKind;
        QTest::addColumn<QList<HomeChapter>>("chapters");
        QTest::addColumn<qint64>("todayWords");
        QTest::addColumn<QString>("line");
        QTest::newRow("one chapter") << QList<HomeChapter>{{Kind::Chapter, {}}} << qint64(0)
                                     << QStringLiteral("Chapter 1  ·  No words today");
        QTest::newRow("preface and three chapters")
            << QList<HomeChapter>{{Kind::Preface, QStringLiteral("Before")},
                                  {Kind::Chapter, {}},
                                  {Kind::Chapter, {}},
                                  {Kind::Chapter, {}}}
            << qint64(0) << QStringLiteral("Chapter 3  ·  No words today");
        QTest::newRow("preface only") << QList<HomeChapter>{{Kind::Preface, QStringLiteral("Before")}} << qint64(0)
                                      << QStringLiteral("No chapters yet");
        QTest::newRow("numbered title alone")
            << QList<HomeChapter>{{Kind::Chapter, QStringLiteral(" 第十二章 风起 ")}} << qint64(0)
            << QStringLiteral("第十二章 风起  ·  No words today");
        QTest::newRow("other title after the ordinal")
            << QList<HomeChapter>{{Kind::Chapter, QStringLiteral("Dawn")}} << qint64(0)
            << QStringLiteral("Chapter 1 Dawn  ·  No words today");
        QTest::newRow("today's words grouped") << QList<HomeChapter>{{Kind::Chapter, {}}} << qint64(12345)
                                               << QStringLiteral("Chapter 1  ·  12,345 words today");
    }
    void featuredProgressLine() {
        QFETCH(QList<HomeChapter>, chapters);
        QFETCH(qint64, todayWords);
        QFETCH(QString, line);
        HomeSpace home;
        home.addNovel(QStringLiteral("w1"), 1000);
        for (const HomeChapter& chapter : chapters) {
            test::run(home.workspace->addChapter(chapter.title, QStringLiteral("w1"), chapter.kind));
        }
        // The zero rows save nothing, so they cover a work without a statistics entry for today.
        if (todayWords > 0) {
            home.space.statsRepository->saveToday({{QStringLiteral("word_count"), stats::StatNumber(todayWords)}},
                                                  QStringLiteral("w1"));
        }
        std::unique_ptr<LibraryHomeBody> body = home.body();
        LibraryHomeProgressLine* progress = nullptr;
        // The expression is evaluated again on each poll, so the lookup repeats until the widget
        // exists and has finished loading; the null check has to come first.
        QTRY_VERIFY((progress = body->findChild<LibraryHomeProgressLine*>()) != nullptr && !progress->isLoading());
        QCOMPARE(progress->text(), line);
    }
};

QUILLORY_TEST_CLASS(LibraryHomeBodyTest)
#include "library_home_body_test.moc"
