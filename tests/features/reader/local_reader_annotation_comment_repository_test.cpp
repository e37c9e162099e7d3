/*
 * Checks the comment source that presents a reader's locally stored annotations as comments: how
 * they are ordered, mapped, filtered by target and deleted, and which operations it refuses. Rig
 * fills a real database in a temporary folder through the local state repository, and the comment
 * repository under test reads from that same store. Tests change the rig's target or call the
 * source directly, then compare the ids listed afterwards. Asynchronous calls go through run(),
 * which waits for the result and lets their exceptions reach the test.
 */
#include "test_registry.h"

#include "core/clock.h"
#include "data/database/app_database.h"
#include "features/reader/data/local_reader_annotation_comment_repository.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "scoped_language.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quillory;
using namespace quillory::reader;
using quillory::test::run;

namespace local_annotation_comments_test {

// Holds time at a fixed value unless a test changes the field, so nothing the store takes from the
// clock depends on when the tests run.
class ManualClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// Derives the texts and the chapter from the id, so an expected value can be read off it: "a"
// gives chapter "ch-a", quote "quoted a" and body "note a". All of them belong to work w1 and sit
// at paragraph 4, which the target tests rely on.
ReaderAnnotationSnapshot annotation(const QString& id, qint64 createdAt, qint64 updatedAt) {
    ReaderAnnotationSnapshot note;
    note.id = id;
    note.workId = QStringLiteral("w1");
    note.chapterId = QStringLiteral("ch-") + id;
    note.chapterTitle = QStringLiteral("Chapter ") + id;
    note.anchor.chapterId = note.chapterId;
    note.anchor.paragraphIndex = 4;
    note.selectedText = QStringLiteral("quoted ") + id;
    note.body = QStringLiteral("note ") + id;
    note.createdAt = createdAt;
    note.updatedAt = updatedAt;
    return note;
}

// The members build on one another from top to bottom: folder, database, clock, store, source.
// Destruction runs the other way, so the database is let go before its folder is removed, and this
// order must be kept.
struct Rig {
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    ManualClock clock;
    std::shared_ptr<DatabaseReaderLocalStateRepository> store =
        std::make_shared<DatabaseReaderLocalStateRepository>(db, clock);
    LocalReaderAnnotationCommentRepository source{store};
    comments::CommentTarget target = comments::CommentTarget::localWork(QStringLiteral("Book"), QStringLiteral("w1"));

    // Creation times 1000, 3000 and 2000 give b, c, a with the newest first. Update times 9000,
    // 1000 and 5000 would give a, c, b, so sorting by the wrong field is caught.
    Rig() {
        // Stored update order differs from creation order: the list follows creation.
        for (const ReaderAnnotationSnapshot& note : {annotation(QStringLiteral("a"), 1000, 9000),
                                                     annotation(QStringLiteral("b"), 3000, 1000),
                                                     annotation(QStringLiteral("c"), 2000, 5000)}) {
            run(store->upsertAnnotation(note));
        }
    }

    // Asks with whatever target the rig holds at the moment, which is how the filter tests reuse
    // it after replacing the target.
    QStringList ids() {
        QStringList result;
        for (const comments::CommentEntry& entry : run(source.listComments(target))) result << entry.id;
        return result;
    }
};

// Turns the expected refusal into its message for comparison. Only that exception type is caught,
// so another kind of error still fails the test, and a call that goes through yields "no error",
// which matches none of the expected messages.
QString refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const comments::UnsupportedCommentOperation& error) {
        return error.message();
    }
    return QStringLiteral("no error");
}

}  // namespace local_annotation_comments_test

using namespace local_annotation_comments_test;

class LocalReaderAnnotationCommentRepositoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The annotations' author and the composer's hint speak the interface's language.
    void theTextsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("hint");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("My annotation")
                            << QStringLiteral("Add annotations beside the paragraphs of the text.");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("本地批注")
                            << QStringLiteral("请在正文段落右侧继续添加批注。");
    }
    void theTextsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, author);
        QFETCH(QString, hint);
        // Set before the rig is built and kept until the end of the test, so both the listing and
        // the hint are produced in this language.
        const quillory::test::ScopedLanguage shown(language);
        Rig rig;
        QCOMPARE(run(rig.source.listComments(rig.target)).constLast().author.name, author);
        QCOMPARE(rig.source.describeCapabilities().hint, hint);
    }

    void listsNewestCreatedFirstWithTheMapping() {
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        Rig rig;
        QCOMPARE(rig.ids(), (QStringList{"b", "c", "a"}));
        // The last entry is "a", the oldest by creation, so the values below are those that
        // annotation() derives from "a".
        const comments::CommentEntry entry = run(rig.source.listComments(rig.target)).constLast();
        QCOMPARE(entry.source, comments::CommentSourceKind::localAnnotation);
        // The entry's own target is titled with the chapter, not with the "Book" that was asked
        // for, while the work id stays the same.
        QCOMPARE(entry.target, comments::CommentTarget::localWork(QStringLiteral("Chapter a"), QStringLiteral("w1")));
        QCOMPARE(entry.author.id, QStringLiteral("local-author"));
        QCOMPARE(entry.author.name, QStringLiteral("本地批注"));
        QCOMPARE(entry.author.avatar, std::nullopt);
        QCOMPARE(entry.content, QStringLiteral("note a"));
        QCOMPARE(entry.selectedText, QStringLiteral("quoted a"));
        QCOMPARE(entry.chapterId, QStringLiteral("ch-a"));
        QCOMPARE(entry.chapterTitle, QStringLiteral("Chapter a"));
        QCOMPARE(entry.paragraphIndex, 4);
        QCOMPARE(entry.parentId, std::nullopt);
        QCOMPARE(entry.createdAt, QDateTime::fromMSecsSinceEpoch(1000));
        // Needs its own check because QDateTime compares moments in time: a UTC value for the same
        // instant would pass the line above.
        QCOMPARE(entry.createdAt.timeSpec(), Qt::LocalTime);
    }

    // The reader's chapter and paragraph targets name the work only by its work id.
    void theTargetPicksTheAnnotations_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("work") << "work"
                              << "" << QStringList{"b", "c", "a"};
        QTest::newRow("chapter") << "chapter"
                                 << "ch-a" << QStringList{"a"};
        // The paragraph address is the chapter id, "#p" and the paragraph index. All stored notes
        // are at index 4, so "ch-b#p4" finds b, while "ch-b#p3" finds nothing even though the
        // chapter matches.
        QTest::newRow("paragraph") << "paragraph"
                                   << "ch-b#p4" << QStringList{"b"};
        QTest::newRow("another paragraph") << "paragraph"
                                           << "ch-b#p3" << QStringList{};
    }
    void theTargetPicksTheAnnotations() {
        QFETCH(QString, kind);
        QFETCH(QString, at);
        QFETCH(QStringList, listed);
        Rig rig;
        // Takes the part before '#': "ch-b#p4" gives "ch-b", and "ch-a", having no '#', comes back
        // whole. For the work row it is empty and not used.
        const QString chapter = at.section(u'#', 0, 0);
        if (kind == u"chapter") {
            // The other ids are left empty on purpose, so only the work id w1 at the end ties the
            // target to the stored annotations. The "work" row keeps the rig's own target.
            rig.target = comments::CommentTarget::chapter({}, chapter, {}, {}, {}, QStringLiteral("Book"),
                                                          QStringLiteral("w1"));
        } else if (kind == u"paragraph") {
            rig.target = comments::CommentTarget::paragraph({}, chapter, {}, {}, at, {},
                                                            QStringLiteral("Book"), QStringLiteral("w1"));
        }
        QCOMPARE(rig.ids(), listed);
    }

    void deletesAndIgnoresAMissingId() {
        Rig rig;
        run(rig.source.deleteComment(rig.target, QStringLiteral("c")));
        QCOMPARE(rig.ids(), (QStringList{"b", "a"}));
        // Deleting an id that does not exist must neither throw nor touch the rest, so a repeated
        // delete does no harm.
        run(rig.source.deleteComment(rig.target, QStringLiteral("gone")));
        QCOMPARE(rig.ids(), (QStringList{"b", "a"}));
    }

    void refusesTheOtherWrites() {
        // The refusal messages are expected in English even though the interface is Chinese; the
        // hint further down does follow the language.
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        Rig rig;
        QCOMPARE(refusal([&] { run(rig.source.createComment(rig.target, QStringLiteral("x"))); }),
                 QStringLiteral("Local reader annotations must be created in reader body."));
        QCOMPARE(refusal([&] { run(rig.source.updateComment(rig.target, QStringLiteral("a"), QStringLiteral("x"))); }),
                 QStringLiteral("Local reader annotations do not support panel editing."));
        QCOMPARE(refusal([&] { run(rig.source.likeComment(rig.target, QStringLiteral("a"))); }),
                 QStringLiteral("Local reader annotations do not support likes."));
        QCOMPARE(refusal([&] { run(rig.source.reportComment(QStringLiteral("a"))); }),
                 QStringLiteral("Local reader annotations do not support reports."));
        // Listed again after the refusals to show that none of them changed the stored
        // annotations.
        QCOMPARE(rig.ids(), (QStringList{"b", "c", "a"}));
        const comments::CommentRepositoryCapabilities capabilities = rig.source.describeCapabilities();
        QCOMPARE(capabilities.sourceKind, comments::CommentSourceKind::localAnnotation);
        QVERIFY(!capabilities.canCompose);
        QVERIFY(capabilities.jumpsToSource);
        QCOMPARE(capabilities.hint, QStringLiteral("请在正文段落右侧继续添加批注。"));
        // The source counts as authenticated although no sign-in takes place here, since the
        // annotations are local.
        QVERIFY(!rig.source.canLike() && !rig.source.canReport() && rig.source.isAuthenticated());
    }
};

QUILLORY_TEST_CLASS(LocalReaderAnnotationCommentRepositoryTest)
#include "local_reader_annotation_comment_repository_test.moc"
