/*
 * Exercises the workspace's work operations against a fixture database: mapping rows to the work
 * model, watched lists, title lookup, metadata edits, author renames, creation and the outline
 * summary. Tests put rows in through the fixture or raw SQL, act through the workspace, then read
 * back either the mapped work or the stored row. The fixture's clock supplies the timestamps that
 * the edit and trash checks compare. Each test opens its own space, so row counts and orderings
 * depend only on what that test inserted.
 */
#include "test_registry.h"

#include "workspace_fixture.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;
using namespace quillory::story::test;
using library::NouvraGenre;
using library::NouvraWork;

namespace {

// Keeps the order of the list, so comparing ids also checks the sorting.
QStringList idsOf(const std::vector<NouvraWork>& works) {
    QStringList ids;
    for (const NouvraWork& work : works) {
        ids << work.id;
    }
    return ids;
}

}  // namespace

class WorkspaceWorksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsMapToTheWorkModel() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("plain"), 100);
        // The tag list mixes an unrelated tag, a blank type, a padded type and configuration tags,
        // so one row covers the parsing of them all.
        space.sql(QStringLiteral("UPDATE story_works SET tags_json = ?, planned_words_per_chapter = 3000, "
                                 "word_count = 42, chapter_count = 3, summary = 'Intro' WHERE id = 'plain'"),
                  database::sqlArgs(QStringLiteral("[\"other\",\"type:  \",\"type: 奇幻 \",\"estimated_words:200k-400k\","
                                                   "\"config:auto_chapter_numbering\",\"config:chapter_number_style:hui-cn\"]")));
        const NouvraWork work = *run(workspace->getWork(QStringLiteral("plain")));
        // The row was inserted without a genre, and an empty stored genre reads as a long novel.
        QCOMPARE(work.genre, QStringLiteral("long-novel"));
        QCOMPARE(work.coverUri, QString());
        // The blank "type:  " tag comes first but is passed over; the next one, "type: 奇幻 ",
        // supplies the value once its spaces are trimmed.
        QCOMPARE(work.typeTag, std::optional<QString>(QStringLiteral("奇幻")));
        QCOMPARE(work.estimatedWords, std::optional<QString>(QStringLiteral("200k-400k")));
        QVERIFY(work.autoChapterNumbering);
        QCOMPARE(work.chapterNumberStyle, QStringLiteral("hui-cn"));
        QCOMPARE(work.plannedWordsPerChapter, std::optional<qint64>(3000));
        QCOMPARE(work.wordCount, 42);
        QCOMPARE(work.chapterCount, 3);
        // The update writes no current chapter; the expected value equals the chapter_count of 3.
        QCOMPARE(work.currentChapter, 3);
        QCOMPARE(work.summary, QStringLiteral("Intro"));
        QVERIFY(!work.isArchived && !work.trashedAt && !work.isModelEssay && !work.remoteCoverUrl);

        space.insertWork(QStringLiteral("bin"), 200, QStringLiteral("trash"), QStringLiteral("model_essay"),
                         QStringLiteral("ebook"));
        const NouvraWork trashed = *run(workspace->getWork(QStringLiteral("bin")));
        // The trash time is expected to match the time of 200 the row was inserted with.
        QCOMPARE(trashed.trashedAt, std::optional<qint64>(200));
        QCOMPARE(trashed.genre, QStringLiteral("ebook"));
        // This test writes no number style tag for the second work, so the style falls back to
        // chapter-arabic.
        QCOMPARE(trashed.chapterNumberStyle, QStringLiteral("chapter-arabic"));
        QVERIFY(trashed.isModelEssay && !trashed.isArchived);
        // An unknown id gives an empty result instead of an exception.
        QVERIFY(!run(workspace->getWork(QStringLiteral("nope"))));
    }

    void listsFollowStatusAndSourceType() {
        WorkspaceSpace space;
        auto workspace = space.open();
        // Gives u0 to u9 the times 1000 to 1009, so a higher number means a more recent work.
        for (int i = 0; i < 10; ++i) {
            space.insertWork(QStringLiteral("u%1").arg(i), 1000 + i);
        }
        space.insertWork(QStringLiteral("essay"), 5000, QStringLiteral("draft"), QStringLiteral("model_essay"));
        space.insertWork(QStringLiteral("seed"), 5001, QStringLiteral("draft"), QStringLiteral("seed"));
        space.insertWork(QStringLiteral("old"), 10, QStringLiteral("archived"));
        space.insertWork(QStringLiteral("gone"), 20, QStringLiteral("trash"));

        // Newest first and cut at eight, so u1 and u0 fall off. The essay and seed works carry
        // later times (5000 and 5001) yet do not appear, because their source type keeps them out
        // of this list.
        auto recent = workspace->watchRecentWorks();
        QCOMPARE(idsOf(firstValue(*recent)),
                 (QStringList{"u9", "u8", "u7", "u6", "u5", "u4", "u3", "u2"}));
        auto active = workspace->watchActiveWorks();
        const QStringList activeIds = idsOf(firstValue(*active));
        // Ten user works plus the essay and the seed make 12; the archived and trashed works are
        // left out. Unlike the recent list, this one neither stops at eight nor filters by source
        // type.
        QCOMPARE(activeIds.size(), 12);
        QCOMPARE(activeIds.mid(0, 2), (QStringList{"seed", "essay"}));
        auto archived = workspace->watchArchivedWorks();
        QCOMPARE(idsOf(firstValue(*archived)), QStringList{"old"});
        auto trash = workspace->watchTrashWorks();
        QCOMPARE(idsOf(firstValue(*trash)), QStringList{"gone"});
        auto essays = workspace->watchModelEssayWorks();
        QCOMPARE(idsOf(firstValue(*essays)), QStringList{"essay"});

        // Moving a work refreshes the streams.
        space.clock.now = 9000;
        run(workspace->deleteWork(QStringLiteral("u9")));
        // The stream delivers its new value asynchronously, so the check polls for up to 20
        // seconds. u9 was stamped 9000 when it was deleted and therefore sorts ahead of "gone" at
        // 20.
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(*trash->value()), (QStringList{"u9", "gone"}), 20000);
        QCOMPARE(run(workspace->getWork(QStringLiteral("u9")))->trashedAt, std::optional<qint64>(9000));
        run(workspace->restoreWork(QStringLiteral("u9")));
        // Archiving works directly on a trashed work, without restoring it first.
        run(workspace->archiveWork(QStringLiteral("gone")));
        QVERIFY(run(workspace->getWork(QStringLiteral("gone")))->isArchived);
        run(workspace->unarchiveWork(QStringLiteral("gone")));
        // Unarchiving leads to draft, not back to the trash the work was in before it was
        // archived.
        QCOMPARE(run(space.story->getWorkOrThrow(QStringLiteral("gone"))).status, QStringLiteral("draft"));
        // Deleting an unknown id has to finish without an exception; there is nothing else to
        // observe.
        run(workspace->deleteWork(QStringLiteral("nope")));
    }

    void seedWorksShowUnderADevelopmentProfile() {
        WorkspaceSpace space;
        space.insertWork(QStringLiteral("user"), 100, QStringLiteral("draft"), QStringLiteral("user"),
                         QStringLiteral("ebook"));
        space.insertWork(QStringLiteral("seed"), 200, QStringLiteral("draft"), QStringLiteral("seed"),
                         QStringLiteral("ebook"));
        space.insertWork(QStringLiteral("empty-genre"), 300);
        {
            // This scope ends the first workspace before the same rows are opened again under
            // another profile, so any difference in the lists comes from the profile alone.
            auto workspace = space.open();
            auto byGenre = workspace->watchWorksByGenre(NouvraGenre::Ebook);
            // Without a development profile the seed work is hidden, although its genre matches.
            QCOMPARE(idsOf(firstValue(*byGenre)), QStringList{"user"});
            // An empty stored genre reads as a long novel but is not listed under it.
            auto longNovels = workspace->watchWorksByGenre(NouvraGenre::LongNovel);
            QVERIFY(firstValue(*longNovels).empty());
        }
        auto workspace = space.open(DevSeedProfile::Demo);
        auto byGenre = workspace->watchWorksByGenre(NouvraGenre::Ebook);
        QCOMPARE(idsOf(firstValue(*byGenre)), (QStringList{"seed", "user"}));
        auto recent = workspace->watchRecentWorks();
        // Under the Demo profile the recent list shows seed works too, ordered by their times 300,
        // 200 and 100.
        QCOMPARE(idsOf(firstValue(*recent)), (QStringList{"empty-genre", "seed", "user"}));
    }

    void findsActiveWorksByExactTitle() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("a"), 100);
        space.insertWork(QStringLiteral("b"), 100, QStringLiteral("trash"));
        // The search text is trimmed before the comparison, so "  Work a " finds the title "Work
        // a".
        QCOMPARE(run(workspace->findActiveWorkByTitle(QStringLiteral("  Work a "))).value().id, QStringLiteral("a"));
        // Case matters: "work a" does not match "Work a".
        QVERIFY(!run(workspace->findActiveWorkByTitle(QStringLiteral("work a"))));
        // The title exists, but its work is in the trash and so is not active.
        QVERIFY(!run(workspace->findActiveWorkByTitle(QStringLiteral("Work b"))));
        // A title of spaces finds nothing instead of matching some arbitrary work.
        QVERIFY(!run(workspace->findActiveWorkByTitle(QStringLiteral("   "))));
    }

    void draftMetadataRewritesOnlyTheConfigurationTags() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        // There is no WHERE clause, so this touches the whole table, which holds only "w" here.
        // The trailing 7 in the tag array is deliberately not a string.
        space.sql(QStringLiteral("UPDATE story_works SET tags_json = ?, planned_words_per_chapter = 2500, "
                                 "word_count = 7, status = 'archived'"),
                  database::sqlArgs(QStringLiteral("[\"keep-1\",\"type:old\",\"config:auto_chapter_numbering\","
                                                   "\"keep-2\",\"estimated_words:lt-200k\",7]")));
        space.clock.now = 7000;
        // Planned words and estimated words are left unset, which the checks below show to have
        // different effects: an unset plan keeps the stored number, while an unset estimate
        // removes its tag.
        WorkDraftMetadata metadata{.autoChapterNumbering = false,
                                   .chapterNumberStyle = QStringLiteral("chapter-cn"),
                                   .primaryGenre = QStringLiteral("ebook"),
                                   .intro = QStringLiteral("New intro"),
                                   .title = QStringLiteral("New title"),
                                   .typeTag = QStringLiteral("科幻")};
        run(workspace->updateWorkDraftMetadata(QStringLiteral("w"), metadata));
        const database::StoryWork row = run(space.story->getWorkOrThrow(QStringLiteral("w")));
        // Configuration tags are removed wherever they stood, the others keep their order, and the
        // new ones are appended. "type:old", the numbering flag, the estimate and the number 7
        // disappear; keep-1 and keep-2 stay, followed by the new type and number style.
        QCOMPARE(row.tagsJson, QStringLiteral("[\"keep-1\",\"keep-2\",\"type:科幻\",\"config:chapter_number_style:chapter-cn\"]"));
        QCOMPARE(row.title, QStringLiteral("New title"));
        QCOMPARE(row.summary, QStringLiteral("New intro"));
        QCOMPARE(row.primaryGenre, QStringLiteral("ebook"));
        // The metadata carried no plan, so the earlier 2500 survives.
        QCOMPARE(row.plannedWordsPerChapter, std::optional<qint64>(2500));
        QCOMPARE(row.updatedAt, 7000);
        QCOMPARE(row.wordCount, 7);
        // Word count and status are not part of the metadata, so an archived work stays archived
        // after the edit.
        QCOMPARE(row.status, QStringLiteral("archived"));

        metadata.autoChapterNumbering = true;
        metadata.plannedWordsPerChapter = 4000;
        metadata.estimatedWords = QStringLiteral("gte-2000k");
        // An unset type tag removes the stored one, so "type:科幻" is missing from the list below.
        metadata.typeTag.reset();
        run(workspace->updateWorkDraftMetadata(QStringLiteral("w"), metadata));
        const database::StoryWork again = run(space.story->getWorkOrThrow(QStringLiteral("w")));
        // The appended tags have a fixed order: the estimate, then automatic numbering, then the
        // number style.
        QCOMPARE(again.tagsJson, QStringLiteral("[\"keep-1\",\"keep-2\",\"estimated_words:gte-2000k\","
                                                "\"config:auto_chapter_numbering\",\"config:chapter_number_style:chapter-cn\"]"));
        QCOMPARE(again.plannedWordsPerChapter, std::optional<qint64>(4000));
        // Updating an unknown work also has to finish without an exception.
        run(workspace->updateWorkDraftMetadata(QStringLiteral("nope"), metadata));
    }

    void authorRenameTouchesOnlyThePreviousNames() {
        WorkspaceSpace space;
        auto workspace = space.open();
        // Each author becomes a work whose id is the name plus '#'. The second name differs from
        // the first only by a trailing space, and the last one is empty.
        for (const char* author : {"匿名", "匿名 ", "Pen", ""}) {
            space.insertWork(QString::fromUtf8(author) + u'#', 100);
            space.sql(QStringLiteral("UPDATE story_works SET author = ? WHERE id = ?"),
                      database::sqlArgs(QString::fromUtf8(author), QString::fromUtf8(author) + u'#'));
        }
        // The list holds the new name itself and a blank entry as well; neither may cause a
        // rename, so the work with the empty author is not counted.
        const QStringList previous{QStringLiteral("New"), QStringLiteral("  "), QStringLiteral("匿名")};
        // The new name is trimmed to "New" before it is stored, and only the work by exactly "匿名"
        // changes, which gives 1.
        QCOMPARE(run(workspace->syncLocalWorkAuthors(QStringLiteral("  New  "), previous)), 1);
        QCOMPARE(run(space.story->getWorkOrThrow(QStringLiteral("匿名#"))).author, QStringLiteral("New"));
        // Stored authors are compared without trimming, so the name with a trailing space is a
        // different author and stays.
        QCOMPARE(run(space.story->getWorkOrThrow(QStringLiteral("匿名 #"))).author, QStringLiteral("匿名 "));
        // The rename leaves the update time at 100, so it does not make the work look recently
        // edited.
        QCOMPARE(run(space.story->getWorkOrThrow(QStringLiteral("匿名#"))).updatedAt, 100);
        // A blank new name is refused as a whole, even though the list contains usable previous
        // names.
        QCOMPARE(run(workspace->syncLocalWorkAuthors(QStringLiteral(" "), previous)), 0);
        // Renaming a name to itself counts as no change, and "Pen" is still there for the next
        // call to rename.
        QCOMPARE(run(workspace->syncLocalWorkAuthor(QStringLiteral("Pen"), QStringLiteral("Pen"))), 0);
        QCOMPARE(run(workspace->syncLocalWorkAuthor(QStringLiteral("Other"), QStringLiteral("Pen"))), 1);
    }

    // The displayName and penName columns hold raw JSON text, so a valid name carries its own
    // quotes. The rows walk the fallback order for user works: given author, display name, pen
    // name, then the anonymous name.
    void createWork_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("penName");
        QTest::addColumn<QString>("storedAuthor");
        QTest::addColumn<int>("chapters");
        QTest::newRow("long novel, given author") << "long-novel" << "user" << "  Me " << "" << "" << "Me" << 0;
        QTest::newRow("ebook, display name") << "ebook" << "user" << "" << "\"Shown\"" << "\"Pen\"" << "Shown" << 0;
        // A given author of one space and a display name of two spaces both count as blank, so the
        // pen name is used. This genre also starts with one chapter.
        QTest::newRow("medium-short, pen name") << "medium-short" << "user" << " " << "\"  \"" << "\"Pen\"" << "Pen" << 1;
        // "{bad" does not parse and 12 is no string, so both settings are ignored and creation
        // still succeeds with the anonymous name.
        QTest::newRow("article, unreadable settings") << "article" << "user" << "" << "{bad" << "12" << "anonymous" << 1;
        // The display name is set but must not be used: works that are not the user's own keep an
        // empty author.
        QTest::newRow("sample work keeps no author") << "long-novel" << "model_essay" << "" << "\"Shown\"" << "" << "" << 0;
        QTest::newRow("seed keeps no author") << "medium-short" << "seed" << "" << "\"Shown\"" << "" << "" << 1;
    }

    void createWork() {
        QFETCH(QString, genre);
        QFETCH(QString, sourceType);
        QFETCH(QString, author);
        QFETCH(QString, displayName);
        QFETCH(QString, penName);
        QFETCH(QString, storedAuthor);
        QFETCH(int, chapters);
        WorkspaceSpace space;
        auto workspace = space.open();
        const QString keys[] = {QStringLiteral("settings.profile.account_display_name"),
                                QStringLiteral("settings.profile.pen_name")};
        const QString values[] = {displayName, penName};
        for (int i = 0; i < 2; ++i) {
            // An empty column means the setting has no row at all, which is a different case from
            // a stored blank string.
            if (!values[i].isEmpty()) {
                const database::AppSettingsEntriesCompanion entry{.key = keys[i], .valueJson = values[i], .updatedAt = 1};
                run(space.db->insert(entry));
            }
        }
        library::NouvraWorkDraft draft{.title = QStringLiteral("Title"),
                                       .genre = library::nouvraGenreFromStorage(genre),
                                       .author = author,
                                       .summary = QStringLiteral("Intro"),
                                       .sourceType = sourceType};
        const NouvraWork work = run(workspace->createWork(draft));
        QCOMPARE(work.author, storedAuthor);
        QCOMPARE(work.genre, genre);
        QCOMPARE(work.summary, QStringLiteral("Intro"));
        // The returned work reports zero chapters even for the genres that get a first one; the
        // chapter shows up only in the listing below.
        QCOMPARE(work.chapterCount, 0);
        const auto listed = run(workspace->listChapters(work.id));
        QCOMPARE(int(listed.size()), chapters);
        if (chapters == 1) {
            QCOMPARE(listed.front().title, QStringLiteral("正文"));
            QCOMPARE(listed.front().kind, library::NouvraChapterKind::Chapter);
        }
        const std::vector<database::StoryBlock> blocks = run(space.db->selectRows<database::StoryBlock>(
            QStringLiteral("WHERE work_id = ?"), database::sqlArgs(work.id)));
        // Whatever the genre or source type, a new work comes with exactly one block, the writing
        // norms.
        QCOMPARE(blocks.size(), std::size_t(1));
        QCOMPARE(blocks.front().title, StoryBlockStore::writingNormsTitle());
        // Only user works book created chapters in the statistics. The medium-short seed row gets
        // a chapter but books nothing, whereas the medium-short user row books the work id
        // followed by " +1".
        const bool counted = sourceType == u"user";
        QCOMPARE(space.bookedToday(stats::kChaptersCreatedMetric),
                 counted && chapters > 0 ? QStringList{work.id + QStringLiteral(" +%1").arg(chapters)} : QStringList());
        QCOMPARE(run(space.story->getWorkOrThrow(work.id)).sourceType, sourceType);
    }

    void aFixedIdIsKeptAndTheChineseAnonymousNameFollowsTheLocale() {
        WorkspaceSpace space;
        // The draft below names no author and no profile settings are stored, so the locale passed
        // here decides which anonymous name is used.
        auto workspace = space.open(DevSeedProfile::None, QLocale(QLocale::Chinese, QLocale::China));
        library::NouvraWorkDraft draft{.id = QStringLiteral("fixed"), .title = QStringLiteral("T")};
        const NouvraWork work = run(workspace->createWork(draft));
        QCOMPARE(work.id, QStringLiteral("fixed"));
        QCOMPARE(work.author, QStringLiteral("匿名"));
        QVERIFY(isCloudBackupEligibleSourceType(QStringLiteral("user")));
        QVERIFY(!isCloudBackupEligibleSourceType(QStringLiteral("seed")));
        QVERIFY(!isCloudBackupEligibleSourceType(QStringLiteral("model_essay")));
    }

    void missingPartsAreRefused() {
        WorkspaceSpace space;
        // The third dependency is null, and the constructor itself has to throw instead of leaving
        // the failure to a later call.
        QVERIFY_THROWS_EXCEPTION(
            StateError, StoryWorkspaceRepository(space.db, space.covers, nullptr, space.store, space.stats));
    }

    void outlineBookSummaryIsTheOldestNonBlankOne() {
        WorkspaceSpace space;
        auto workspace = space.open();
        space.insertWork(QStringLiteral("w"), 100);
        // With no outline book yet the summary is an empty string, not an error.
        QCOMPARE(run(workspace->loadOutlineBookSummary(QStringLiteral("w"))), QString());
        int n = 0;
        // Inserted in the order 30, 10, 20, so insertion order cannot give the right answer by
        // accident. The block at 10 is the oldest but blank, so the one at 20 wins, and " first "
        // is returned trimmed.
        for (const auto& [at, summary] : {std::pair{30, " later "}, std::pair{10, "  "}, std::pair{20, " first "}}) {
            const database::StoryBlocksCompanion block{.id = QStringLiteral("b%1").arg(++n),
                                                       .workId = QStringLiteral("w"),
                                                       .kind = QStringLiteral("rhythm_book"),
                                                       .summary = QString::fromUtf8(summary),
                                                       .createdAt = at,
                                                       .updatedAt = at};
            run(space.db->insert(block));
        }
        QCOMPARE(run(workspace->loadOutlineBookSummary(QStringLiteral("w"))), QStringLiteral("first"));
    }
};

QUILLORY_TEST_CLASS(WorkspaceWorksTest)
#include "workspace_works_test.moc"
