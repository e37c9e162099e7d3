/*
 * Exercises the store that keeps chapter texts and images as files under one workspace root, on a
 * real temporary folder. Most tests build a Workspace, act through its store, and then inspect the
 * disk directly, so that the store's own answers are not the only evidence. FaultyFileOperations
 * sits between the store and the disk; it counts calls by step name and can make a chosen call
 * fail. With it the tests show that an interrupted write leaves either the old or the new text,
 * and that a backup beside a missing file is put back. The remaining tests cover ids and paths
 * that would leave their folder, asset naming, and deletion.
 */
#include "test_registry.h"

#include "faulty_file_operations.h"
#include "features/story/data/chapter_document_errors.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/chapter_document_id.h"
#include "core/fnv_hash.h"
#include "story_metatypes.h"
#include "story_test_helpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::story;
using quillory::story::test::fileBytes;
using quillory::story::test::putFile;

// Lets this type be a column of a test table and be read with QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(std::optional<quillory::story::ChapterContentFormat>)

namespace {

// The expected paths below spell these ids out again, as in works/work-1/chapters/chapter-1.md, so
// changing a value here means changing those strings too.
const QString kStoreWork = QStringLiteral("work-1");
const QString kStoreChapter = QStringLiteral("chapter-1");

// Every file below folder, folders themselves left out.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    // Hidden takes in dot files, and System takes in broken links and special files, so an empty
    // result means that no stray file was left in any form.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    return files;
}

// Lists files and folders, hidden ones too, so a leftover temporary file would show up. The names
// are sorted, which lets callers compare whole lists. A folder that does not exist gives an empty
// list, just like an empty one.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A store over a temporary workspace, with the faulty file operations.
struct Workspace {
    QTemporaryDir dir;
    // Shared with the store, so a test can arm a failure or read the call counts after the store
    // has been built.
    std::shared_ptr<FaultyFileOperations> operations = std::make_shared<FaultyFileOperations>();
    // Only a path at this point: the folder is not created here, which lets tests check when the
    // store makes it. It is derived from dir, so dir must be declared first.
    QString root = dir.filePath(QStringLiteral("nouvra_workspace"));
    // The root is handed over as a callback that captures this, so a Workspace has to stay at the
    // address where it was built.
    ChapterDocumentFileStore store{[this] { return root; }, operations};

    // Builds the expected location by hand rather than asking the store, so a change of layout in
    // the store makes the tests fail.
    QString chaptersFolder(const QString& work = kStoreWork) const {
        return root + QStringLiteral("/works/") + work + QStringLiteral("/chapters");
    }
    // Covers Markdown documents only, as the extension is fixed.
    QString chapterPath(const QString& document = kStoreChapter) const {
        return chaptersFolder() + u'/' + document + QStringLiteral(".md");
    }
};

}  // namespace

class ChapterDocumentFileStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the function of the same name without _data once for each row added here.
    void formatsParseOnlyTheirStorageNames_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<ChapterContentFormat>>("expected");
        using F = std::optional<ChapterContentFormat>;
        QTest::newRow("absent") << std::optional<QString>() << F();
        QTest::newRow("empty") << std::optional<QString>(QString()) << F();
        // Matching is by exact case, so neither a capital letter nor the mixed-case value name is
        // accepted. An unknown name gives an empty optional, not a default format.
        QTest::newRow("capital M") << std::optional<QString>(QStringLiteral("Markdown")) << F();
        QTest::newRow("value name") << std::optional<QString>(QStringLiteral("rawText")) << F();
        QTest::newRow("markdown") << std::optional<QString>(QStringLiteral("markdown")) << F(ChapterContentFormat::Markdown);
        QTest::newRow("rawtext") << std::optional<QString>(QStringLiteral("rawtext")) << F(ChapterContentFormat::RawText);
        QTest::newRow("paragraph_json") << std::optional<QString>(QStringLiteral("paragraph_json"))
                                        << F(ChapterContentFormat::ParagraphJson);
    }
    void formatsParseOnlyTheirStorageNames() {
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<ChapterContentFormat>, expected);
        QCOMPARE(tryParseChapterContentFormat(text), expected);
    }

    void formatNamesAndExtensions() {
        // A format has three spellings that must not be mixed up. For raw text the stored name is
        // "rawtext", the form used in messages is "ChapterContentFormat.rawText", and the file
        // extension is ".txt".
        QCOMPARE(textForm(ChapterContentFormat::RawText), QStringLiteral("ChapterContentFormat.rawText"));
        QCOMPARE(textForm(ChapterContentFormat::ParagraphJson), QStringLiteral("ChapterContentFormat.paragraphJson"));
        QCOMPARE(fileExtension(ChapterContentFormat::Markdown), QStringLiteral(".md"));
        QCOMPARE(fileExtension(ChapterContentFormat::RawText), QStringLiteral(".txt"));
        QCOMPARE(fileExtension(ChapterContentFormat::ParagraphJson), QStringLiteral(".json"));
    }

    void documentIdForRead_data() {
        QTest::addColumn<std::optional<QString>>("contentPath");
        QTest::addColumn<ChapterContentFormat>("format");
        QTest::addColumn<QString>("expected");
        // The id in the path is used only when it is a restore document of this very chapter and
        // its extension fits the format asked for. So C.restore.7.md read as Markdown gives
        // C.restore.7, but read as raw text it falls back to C.
        QTest::newRow("restored markdown") << std::optional<QString>(QStringLiteral("works/W/chapters/C.restore.7.md"))
                                           << ChapterContentFormat::Markdown << QStringLiteral("C.restore.7");
        QTest::newRow("restored, other format") << std::optional<QString>(QStringLiteral("works/W/chapters/C.restore.7.md"))
                                                << ChapterContentFormat::RawText << QStringLiteral("C");
        QTest::newRow("absent path") << std::optional<QString>() << ChapterContentFormat::Markdown << QStringLiteral("C");
        // Backslashes separate folders here as well, so a path stored in that style still yields
        // its file name.
        QTest::newRow("backslashes") << std::optional<QString>(QStringLiteral("works\\W\\chapters\\C.restore.x.txt"))
                                     << ChapterContentFormat::RawText << QStringLiteral("C.restore.x");
        QTest::newRow("own document") << std::optional<QString>(QStringLiteral("works/W/chapters/C.md"))
                                      << ChapterContentFormat::Markdown << QStringLiteral("C");
        // Without the check on the chapter id, chapter C would be shown the text of chapter D.
        QTest::newRow("another chapter's restore") << std::optional<QString>(QStringLiteral("works/W/chapters/D.restore.1.md"))
                                                   << ChapterContentFormat::Markdown << QStringLiteral("C");
    }
    void documentIdForRead() {
        QFETCH(std::optional<QString>, contentPath);
        QFETCH(ChapterContentFormat, format);
        QFETCH(QString, expected);
        QCOMPARE(chapterDocumentIdForRead(QStringLiteral("C"), contentPath, format), expected);
    }

    // Works on the application data folder that Qt reports, not on a temporary one. Creating the
    // store is enough to make the workspace folder, as no document is written here.
    void platformStoreLivesInTheApplicationSupportFolder() {
        const std::unique_ptr<ChapterDocumentStore> store = createPlatformChapterDocumentStore();
        QVERIFY(store);
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCOMPARE(store->rootFolder(), QDir::cleanPath(support + QStringLiteral("/nouvra_workspace")));
        QVERIFY(QDir(store->rootFolder()).exists());
    }

    void layoutAndRoundTrip() {
        Workspace w;
        const ChapterDocumentRef ref =
            w.store.resolveRef(kStoreChapter, ChapterContentFormat::RawText, kStoreWork);
        // Resolving a reference creates the root folder but not the document, as the check on
        // absolutePath shows.
        QVERIFY(QDir(w.root).exists());
        QCOMPARE(ref.relativePath, QStringLiteral("works/work-1/chapters/chapter-1.txt"));
        QCOMPARE(ref.absolutePath, QDir::cleanPath(w.root) + QStringLiteral("/works/work-1/chapters/chapter-1.txt"));
        QVERIFY(!QFileInfo::exists(ref.absolutePath));

        // A chapter that was never written reads as an empty optional and not as an error or an
        // empty text.
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork), std::optional<QString>());
        QVERIFY(!w.store.chapterExists(kStoreChapter, ChapterContentFormat::Markdown, kStoreWork));
        // The ideographic spaces and the U+FEFF in the middle have to survive unchanged; trimming
        // the text or stripping byte order marks would alter the bytes compared below.
        const QString text = QStringLiteral("第一章\n\u3000\u3000天地玄黄 \uFEFF end");
        const ChapterDocumentRef written = w.store.writeChapterContent(kStoreChapter, text, kStoreWork);
        QCOMPARE(written.relativePath, QStringLiteral("works/work-1/chapters/chapter-1.md"));
        QCOMPARE(fileBytes(written.absolutePath), text.toUtf8());
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork), std::optional<QString>(text));
        QVERIFY(w.store.chapterExists(kStoreChapter, ChapterContentFormat::Markdown, kStoreWork));
        // Existence is asked for one format at a time: the .md file does not count as a raw text
        // chapter.
        QVERIFY(!w.store.chapterExists(kStoreChapter, ChapterContentFormat::RawText, kStoreWork));
    }

    void newDocumentsComeWithTheirRefsInTheirOrder() {
        Workspace w;
        const QStringList ids{kStoreChapter, QStringLiteral("chapter-2"), QStringLiteral("第三章")};
        std::vector<ChapterDocumentText> documents;
        for (const QString& id : ids) documents.push_back({id, QStringLiteral("text of ") + id});
        NewChapterDocuments writing = w.store.writeNewChapterDocuments(std::move(documents), kStoreWork, {});
        // The call returns the references together with a future, and the files are compared only
        // after that future has finished.
        writing.durable.waitForFinished();
        QCOMPARE(writing.refs.size(), std::size_t(ids.size()));
        for (qsizetype index = 0; index < ids.size(); ++index) {
            // The reference at an index belongs to the document at the same index, and it must
            // equal what resolveRef gives for that id alone.
            const ChapterDocumentRef& ref = writing.refs[std::size_t(index)];
            const ChapterDocumentRef one =
                w.store.resolveRef(ids[index], ChapterContentFormat::Markdown, kStoreWork);
            QCOMPARE(ref.documentId, one.documentId);
            QCOMPARE(ref.format, one.format);
            QCOMPARE(ref.absolutePath, one.absolutePath);
            QCOMPARE(ref.relativePath, one.relativePath);
            QCOMPARE(fileBytes(ref.absolutePath), (QStringLiteral("text of ") + ids[index]).toUtf8());
        }
        // One entry for each id means that no temporary files stay behind.
        QCOMPARE(entriesOf(w.chaptersFolder()).size(), ids.size());
    }

    void firstWriteMakesNoBackupAndOverwriteLeavesOnlyTheFile() {
        Workspace w;
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("one"), kStoreWork);
        // With no earlier text there is nothing to back up, so the link step is skipped.
        QCOMPARE(w.operations->calls(QStringLiteral("link")), 0);
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{QStringLiteral("chapter-1.md")});

        // A leftover backup must neither block the next overwrite nor survive it.
        putFile(w.chapterPath() + QStringLiteral(".bak"), "stale");
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("two"), kStoreWork);
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{QStringLiteral("chapter-1.md")});
        QCOMPARE(fileBytes(w.chapterPath()), QByteArray("two"));
    }

    void ensureWritesOnlyAMissingFile() {
        Workspace w;
        // An empty initial text still creates a file, so the chapter counts as present from then
        // on.
        w.store.ensureChapterFile(kStoreChapter, QString(), kStoreWork);
        QVERIFY(QFileInfo::exists(w.chapterPath()));
        QCOMPARE(fileBytes(w.chapterPath()), QByteArray());
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("kept"), kStoreWork);
        const ChapterDocumentRef ref =
            w.store.ensureChapterFile(kStoreChapter, QStringLiteral("initial"), kStoreWork);
        QCOMPARE(ref.relativePath, QStringLiteral("works/work-1/chapters/chapter-1.md"));
        QCOMPARE(fileBytes(w.chapterPath()), QByteArray("kept"));
    }

    // Each step of the write failing once: the path holds the old or the new
    // text in full, and only the leftovers listed remain.
    void writeFaultTable_data() {
        // overwrite says whether an old text exists first. step and occurrence pick the call that
        // fails, counted from the start of the tested write. throws, holdsNew and leftovers
        // describe the outcome: whether the caller sees an error, which text the path holds, and
        // what else lies in the folder.
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<bool>("holdsNew");
        QTest::addColumn<QStringList>("leftovers");
        const QStringList none;
        const QStringList backup{QStringLiteral("chapter-1.md.bak")};
        QTest::newRow("overwrite: create") << true << "create" << 1 << true << false << none;
        QTest::newRow("overwrite: write") << true << "write" << 1 << true << false << none;
        QTest::newRow("overwrite: flush") << true << "flush" << 1 << true << false << none;
        QTest::newRow("overwrite: close") << true << "close" << 1 << true << false << none;
        // An overwrite removes twice: first a stale backup, before the new one is linked, and at
        // the end its own backup. Occurrence 1 is the former, and it is called even if no backup
        // exists, as in this setup.
        QTest::newRow("overwrite: stale backup removal") << true << "remove" << 1 << true << false << none;
        QTest::newRow("overwrite: link") << true << "link" << 1 << true << false << none;
        // Up to and including the rename a failure leaves the old text in place, and both the
        // temporary file and the backup are cleaned away.
        QTest::newRow("overwrite: rename") << true << "rename" << 1 << true << false << none;
        // After the rename the new text is already at the path, so the error says only that the
        // write is not known to be durable. The old text stays in the backup.
        QTest::newRow("overwrite: folder fsync") << true << "fsync" << 1 << true << true << backup;
        // The one failure that the caller does not see: the new text is in place and synced, so a
        // backup that cannot be removed only causes a warning.
        QTest::newRow("overwrite: backup removal") << true << "remove" << 2 << false << true << backup;
        QTest::newRow("new file: create") << false << "create" << 1 << true << false << none;
        QTest::newRow("new file: write") << false << "write" << 1 << true << false << none;
        QTest::newRow("new file: flush") << false << "flush" << 1 << true << false << none;
        QTest::newRow("new file: rename") << false << "rename" << 1 << true << false << none;
        // As in the overwrite case the new text is there although the call throws, but no backup
        // remains because there was no old text.
        QTest::newRow("new file: folder fsync") << false << "fsync" << 1 << true << true << none;
    }
    void writeFaultTable() {
        QFETCH(bool, overwrite);
        QFETCH(QString, step);
        QFETCH(int, occurrence);
        QFETCH(bool, throws);
        QFETCH(bool, holdsNew);
        QFETCH(QStringList, leftovers);
        Workspace w;
        // The two texts differ in character and in length, so a mixed or truncated file matches
        // neither. Both characters take three bytes in UTF-8, which makes 15000 bytes for the old
        // text and 21000 for the new one.
        const QString oldText = makeText(QStringLiteral("旧"), 5000);
        const QString newText = makeText(QStringLiteral("新"), 7000);
        if (overwrite) {
            w.store.writeChapterContent(kStoreChapter, oldText, kStoreWork);
        }
        FaultyFileOperations& operations = *w.operations;
        // The counters already include the calls made by the setup write. If that write made one
        // create call, occurrence 1 has to arm call number 2.
        operations.failOn(step, occurrence + operations.calls(step));

        if (!throws) {
            // This is also a check: Qt Test fails a test whose announced message never comes.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cleanup failed")));
        }
        bool threw = false;
        try {
            w.store.writeChapterContent(kStoreChapter, newText, kStoreWork);
        } catch (const files::FileOperationError& error) {
            threw = true;
            // The error has to name the step that was made to fail, so an unrelated file error
            // cannot pass for the expected one.
            QCOMPARE(error.operation(), step);
        }
        QCOMPARE(threw, throws);

        // Stays empty when a new file fails before its rename: then there is neither an old nor a
        // new text, and the chapter has to read as absent.
        std::optional<QString> expected;
        if (holdsNew) {
            expected = newText;
        } else if (overwrite) {
            expected = oldText;
        }
        QStringList expectedEntries = leftovers;
        if (expected) {
            expectedEntries.append(QStringLiteral("chapter-1.md"));
        }
        // entriesOf returns sorted names, so chapter-1.md has to come before chapter-1.md.bak here
        // too.
        expectedEntries.sort();
        QCOMPARE(entriesOf(w.chaptersFolder()), expectedEntries);
        // In the rows that leave a backup beside the new file, this also shows that the file at
        // the path wins and the backup is not restored over it.
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork), expected);

        // The next write succeeds and clears every leftover.
        w.store.writeChapterContent(kStoreChapter, oldText, kStoreWork);
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{QStringLiteral("chapter-1.md")});
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork), std::optional<QString>(oldText));
    }

    void missingPathWithBackupIsRestoredFirst() {
        Workspace w;
        const QString backup = w.chapterPath() + QStringLiteral(".bak");
        // What an interrupted move-aside overwrite leaves behind.
        putFile(backup, "saved before the crash");
        // A read is enough to bring the backup back: the text is returned, and the folder then
        // holds the chapter under its normal name with no .bak beside it.
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork),
                 std::optional<QString>(QStringLiteral("saved before the crash")));
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{QStringLiteral("chapter-1.md")});

        // Moving the file back to the backup name recreates the interrupted state for the next
        // method under test.
        QFile::rename(w.chapterPath(), backup);
        // A chapter of which only the backup is left still counts as existing.
        QVERIFY(w.store.chapterExists(kStoreChapter, ChapterContentFormat::Markdown, kStoreWork));
        QFile::rename(w.chapterPath(), backup);
        // If the backup were not looked at first, this call would create an empty file at the path
        // and hide the saved text.
        w.store.ensureChapterFile(kStoreChapter, QString(), kStoreWork);
        QCOMPARE(fileBytes(w.chapterPath()), QByteArray("saved before the crash"));

        QFile::rename(w.chapterPath(), backup);
        // A write onto the interrupted state must end with the new text alone, with no backup left
        // that could be restored later.
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("new"), kStoreWork);
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{QStringLiteral("chapter-1.md")});
        QCOMPARE(fileBytes(w.chapterPath()), QByteArray("new"));
    }

    void deletingAChapterTakesItsBackupAlong() {
        Workspace w;
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("x"), kStoreWork);
        putFile(w.chapterPath() + QStringLiteral(".bak"), "older");
        // The backup has to go as well, because the next read would otherwise restore it and bring
        // the deleted chapter back.
        w.store.deleteChapterFile(kStoreChapter, kStoreWork);
        QCOMPARE(entriesOf(w.chaptersFolder()), QStringList{});
        QCOMPARE(w.store.readChapterContent(kStoreChapter, kStoreWork), std::optional<QString>());
        // Deleting a chapter that is already gone is not an error.
        w.store.deleteChapterFile(kStoreChapter, kStoreWork);
    }

    // The bytes as they lie, even where the text reader refuses them; a
    // failed read is never an absent file.
    void chapterBytesAreReadUndecoded() {
        Workspace w;
        QCOMPARE(w.store.readChapterBytes(kStoreChapter, kStoreWork), std::optional<QByteArray>());
        const QString text = QStringLiteral("第一章\n\u3000天地 end");
        w.store.writeChapterContent(kStoreChapter, text, kStoreWork);
        QCOMPARE(w.store.readChapterBytes(kStoreChapter, kStoreWork), std::optional<QByteArray>(text.toUtf8()));
        // The bytes FF and FE never occur in valid UTF-8. The space after them is needed, since a
        // hex escape would otherwise take in the letters of "bad" as further digits.
        putFile(w.chapterPath(), "ok \xFF\xFE bad");
        QCOMPARE(w.store.readChapterBytes(kStoreChapter, kStoreWork), std::optional<QByteArray>("ok \xFF\xFE bad"));
        // Arms the very next read by adding one to the number of reads made so far.
        w.operations->failOn(QStringLiteral("read"), w.operations->calls(QStringLiteral("read")) + 1);
        // Returning an empty optional here would make an unreadable chapter look like one that was
        // never written.
        QVERIFY_THROWS_EXCEPTION(ChapterContentFileReadException, w.store.readChapterBytes(kStoreChapter, kStoreWork));
    }

    void unreadableFilesFailWithTheirDetails() {
        Workspace w;
        putFile(w.chapterPath(), "ok \xFF\xFE bad");
        try {
            w.store.readChapterContent(kStoreChapter, kStoreWork);
            // Reached only if the call did not throw; the catch below then never runs, so this
            // line has to end the test.
            QFAIL("invalid UTF-8 was read");
        } catch (const ChapterContentFileReadException& error) {
            QCOMPARE(error.workId(), kStoreWork);
            QCOMPARE(error.chapterId(), kStoreChapter);
            QCOMPARE(error.format(), ChapterContentFormat::Markdown);
            QCOMPARE(error.path(), QDir::cleanPath(w.chapterPath()));
            // The whole message is pinned, including the order of its parts and the text form of
            // the format, so a rewording has to be made here as well.
            QCOMPARE(error.toString(),
                     QStringLiteral("ChapterContentFileReadException(workId: work-1, chapterId: chapter-1, "
                                    "format: ChapterContentFormat.markdown, path: ") +
                         error.path() + QStringLiteral(", cause: invalid UTF-8)"));
        }

        // Puts a folder where the document's file belongs. Something does exist at the path, so
        // the read has to fail and not report an absent chapter.
        QDir().mkpath(w.chaptersFolder() + QStringLiteral("/folder.md"));
        QVERIFY_THROWS_EXCEPTION(ChapterContentFileReadException,
                                 w.store.readChapterContent(QStringLiteral("folder"), kStoreWork));

        w.store.writeChapterContent(kStoreChapter, QStringLiteral("fine"), kStoreWork);
        w.operations->failOn(QStringLiteral("read"), w.operations->calls(QStringLiteral("read")) + 1);
        try {
            w.store.readChapterContent(kStoreChapter, kStoreWork);
            QFAIL("a failed read was reported as content");
        } catch (const ChapterContentFileReadException& error) {
            // The cause carries the name of the failed step, which tells a disk error from the
            // invalid UTF-8 above.
            QVERIFY(error.cause().contains(QStringLiteral("read")));
        }
    }

    void idsThatLeaveTheirFolderAreRefused_data() {
        QTest::addColumn<QString>("workId");
        QTest::addColumn<QString>("documentId");
        // Joined into the layout unchecked, these ids would point elsewhere. A work id of
        // a/../../x turns works/a/../../x into x beside the works folder, an empty one drops a
        // folder level, and the document ../../../escape climbs from works/work-1/chapters up to
        // the root.
        QTest::newRow("parent work") << QStringLiteral("..") << kStoreChapter;
        QTest::newRow("current work") << QStringLiteral(".") << kStoreChapter;
        QTest::newRow("empty work") << QString() << kStoreChapter;
        QTest::newRow("separator in work") << QStringLiteral("a/../../x") << kStoreChapter;
        // Backslashes are refused on every platform, even where the file system treats them as
        // ordinary characters.
        QTest::newRow("backslash in document") << kStoreWork << QStringLiteral("..\\..\\x");
        QTest::newRow("separator in document") << kStoreWork << QStringLiteral("../../../escape");
        // A NUL, as in the last row, would cut the path short wherever it is passed on as a C
        // string.
        QTest::newRow("parent document") << kStoreWork << QStringLiteral("..");
        QTest::newRow("nul in document")
            << kStoreWork << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    }
    void idsThatLeaveTheirFolderAreRefused() {
        QFETCH(QString, workId);
        QFETCH(QString, documentId);
        Workspace w;
        // True only for the invalid-id code. A path exception with another code counts as not
        // refused, and exceptions of other types pass through and fail the test.
        const auto refused = [&](auto call) {
            try {
                call();
            } catch (const ChapterDocumentPathException& error) {
                return error.code() == QLatin1String(ChapterDocumentPathException::kInvalidId);
            }
            return false;
        };
        // One unsafe id among good ones refuses the batch before the root is made.
        const auto newDocuments = [&] {
            // The tested id stands between two good ones, so checking and writing one document at
            // a time would leave the first on disk. In the rows with a bad work id it is chapter-1
            // again, and the refusal still has to carry the invalid-id code.
            std::vector<ChapterDocumentText> documents{{kStoreChapter, QStringLiteral("a")},
                                                       {documentId, QStringLiteral("b")},
                                                       {QStringLiteral("chapter-2"), QStringLiteral("c")}};
            return documents;
        };
        QVERIFY(refused([&] { w.store.writeNewChapterDocuments(newDocuments(), workId, {}); }));
        // Ids are checked before anything touches the disk, so not even the workspace folder
        // exists.
        QVERIFY(!QFileInfo::exists(w.root));
        QVERIFY(refused([&] { w.store.writeChapterContent(documentId, QStringLiteral("x"), workId); }));
        QVERIFY(refused([&] { w.store.readChapterContent(documentId, workId); }));
        QVERIFY(refused([&] { w.store.deleteChapterFile(documentId, workId); }));
        // The picture does not exist, and a missing source normally gives an empty result without
        // an exception. The refusal therefore shows that the id is checked before the source.
        QVERIFY(refused([&] { w.store.persistChapterAsset(documentId, w.dir.filePath("none.png"), workId); }));
        QCOMPARE(filesBelow(w.dir.path()), QStringList{});
    }

    void deleteWorkFilesRemovesOneWorkAndChecksContainment() {
        Workspace w;
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("a"), kStoreWork);
        // A second document of the same work, stored beside the chapter, so that more than the
        // plain chapter file has to go.
        w.store.writeChapterContent(kStoreChapter + QStringLiteral(".snapshot.s1"), QStringLiteral("a"),
                                    kStoreWork);
        w.store.writeWorkAsset("png", QStringLiteral("chapter_assets/chapter-1/x.png"), kStoreWork);
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("b"), QStringLiteral("work-2"));
        putFile(w.root + QStringLiteral("/covers/cover.png"), "cover");

        // Unchecked, ".." would resolve to the workspace root and an empty id to the folder of all
        // works, so deletion would take far more than one work.
        QVERIFY_THROWS_EXCEPTION(ChapterDocumentPathException, w.store.deleteWorkFiles(QStringLiteral("..")));
        QVERIFY_THROWS_EXCEPTION(ChapterDocumentPathException, w.store.deleteWorkFiles(QString()));
        QCOMPARE(entriesOf(w.root), (QStringList{QStringLiteral("covers"), QStringLiteral("works")}));

        w.store.deleteWorkFiles(kStoreWork);
        QCOMPARE(entriesOf(w.root + QStringLiteral("/works")), QStringList{QStringLiteral("work-2")});
        QCOMPARE(w.store.readChapterContent(kStoreChapter, QStringLiteral("work-2")),
                 std::optional<QString>(QStringLiteral("b")));
        QVERIFY(QFileInfo::exists(w.root + QStringLiteral("/covers/cover.png")));
        // Deleting a work whose folder is already gone is accepted silently.
        w.store.deleteWorkFiles(kStoreWork);
    }

    void deleteWorkFilesDoesNotFollowLinksOut() {
        Workspace w;
        QTemporaryDir outside;
        putFile(outside.filePath(QStringLiteral("keep.txt")), "keep");
        w.store.writeChapterContent(kStoreChapter, QStringLiteral("a"), kStoreWork);
        // Places a link to a foreign folder inside the work. The deletion has to remove the link
        // itself and not descend through it.
        QVERIFY(QFile::link(outside.path(), w.root + QStringLiteral("/works/work-1/linked")));
        w.store.deleteWorkFiles(kStoreWork);
        QVERIFY(!QFileInfo::exists(w.root + QStringLiteral("/works/work-1")));
        QCOMPARE(fileBytes(outside.filePath(QStringLiteral("keep.txt"))), QByteArray("keep"));
    }

    void assetNames_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("extension");
        // Unsuitable characters become dashes, runs of dashes shrink to one, and dashes at the
        // ends go, so "photo (1)" ends as "photo-1". The extension keeps its case.
        QTest::newRow("spaces and brackets") << QStringLiteral("photo (1).PNG") << QStringLiteral("photo-1")
                                             << QStringLiteral(".PNG");
        // Here cleaning removes the whole stem, and the stored name then begins with the dash
        // before the hash. The chapter-image fallback is for a stem that was blank from the start,
        // as in the .gif row.
        QTest::newRow("only chinese") << QStringLiteral("山水画.jpg") << QString() << QStringLiteral(".jpg");
        QTest::newRow("no extension") << QStringLiteral("scan") << QStringLiteral("scan") << QStringLiteral(".bin");
        // A leading dot does not start an extension, so the whole name is the stem and .bin is
        // added as for a name without one.
        QTest::newRow("dot file") << QStringLiteral(".hidden") << QStringLiteral(".hidden") << QStringLiteral(".bin");
        QTest::newRow("blank stem") << QStringLiteral("  .gif") << QStringLiteral("chapter-image")
                                    << QStringLiteral(".gif");
        QTest::newRow("dashes collapse") << QStringLiteral("--a  --  b--.webp") << QStringLiteral("a-b")
                                         << QStringLiteral(".webp");
    }
    void assetNames() {
        QFETCH(QString, fileName);
        QFETCH(QString, stem);
        QFETCH(QString, extension);
        Workspace w;
        const QString source = w.dir.filePath(QStringLiteral("picked/") + fileName);
        putFile(source, "image bytes");
        // The hash is taken from the full source path and not from the image bytes. Pictures of
        // the same name from different folders thus get different names, while picking one file
        // again gives the same name.
        const QString hash = fnv::hexUnpadded(fnv::hash31Utf16(source));
        const QString name = stem + u'-' + hash + extension;
        QCOMPARE(ChapterDocumentFileStore::chapterAssetFileName(source), name);

        // Returns the absolute path of the copy, which lies in a folder named after the chapter.
        const std::optional<QString> stored = w.store.persistChapterAsset(kStoreChapter, source, kStoreWork);
        const QString expected =
            QDir::cleanPath(w.root) + QStringLiteral("/works/work-1/chapter_assets/chapter-1/") + name;
        QCOMPARE(stored, std::optional<QString>(expected));
        QCOMPARE(fileBytes(expected), QByteArray("image bytes"));
    }

    void persistingAnAssetAgainOverwritesOneCopy() {
        Workspace w;
        const QString source = w.dir.filePath(QStringLiteral("photo.png"));
        putFile(source, "first");
        const std::optional<QString> first = w.store.persistChapterAsset(kStoreChapter, source, kStoreWork);
        // The content changes but the path does not, so the name stays the same and the second
        // copy replaces the first.
        putFile(source, "second");
        QCOMPARE(w.store.persistChapterAsset(kStoreChapter, source, kStoreWork), first);
        const QString folder = QFileInfo(*first).absolutePath();
        QCOMPARE(entriesOf(folder).size(), 1);
        QCOMPARE(fileBytes(*first), QByteArray("second"));
        // The stored copy persisted again is left as it is.
        QCOMPARE(w.store.persistChapterAsset(kStoreChapter, *first, kStoreWork).has_value(), true);
        // Persisting from inside the asset folder must not empty or damage the file that is its
        // own source.
        QCOMPARE(fileBytes(*first), QByteArray("second"));
        // A source that no longer exists gives an empty optional and no exception.
        QCOMPARE(w.store.persistChapterAsset(kStoreChapter, w.dir.filePath(QStringLiteral("gone.png")),
                                             kStoreWork),
                 std::optional<QString>());
    }

    void ownedAssetPaths_data() {
        QTest::addColumn<QString>("assetPath");
        // An asset path is relative to the work's folder and has to stay below chapter_assets once
        // its .. parts are resolved: chapter_assets/../x.png is really x.png, and
        // chapter_assets/c/../../../../x.png ends two levels above the work.
        QTest::newRow("normalises outside") << QStringLiteral("chapter_assets/../x.png");
        QTest::newRow("other folder") << QStringLiteral("covers/x.png");
        QTest::newRow("absolute") << QStringLiteral("/etc/x.png");
        // A leading slash is not dropped to make the path fit; an absolute path is refused even if
        // the rest looks right.
        QTest::newRow("absolute inside the work") << QStringLiteral("/chapter_assets/c/x.png");
        // Names the folder and no file in it, so there is nothing to write to.
        QTest::newRow("the folder itself") << QStringLiteral("chapter_assets/");
        QTest::newRow("backslashes up") << QStringLiteral("chapter_assets\\..\\..\\x.png");
        QTest::newRow("climbs out of the work") << QStringLiteral("chapter_assets/c/../../../../x.png");
        QTest::newRow("empty") << QString();
    }
    void ownedAssetPaths() {
        QFETCH(QString, assetPath);
        Workspace w;
        try {
            w.store.writeWorkAsset("bytes", assetPath, kStoreWork);
            QFAIL("an asset path outside chapter_assets was written");
        } catch (const ChapterDocumentPathException& error) {
            // The refused paths all give this one message, whatever is wrong with them.
            QCOMPARE(error.message(), QStringLiteral("portable_backup_asset_path_invalid"));
        }
        // Deletion applies the same rule as writing, so a bad path cannot remove files elsewhere
        // either.
        QVERIFY_THROWS_EXCEPTION(ChapterDocumentPathException,
                                 w.store.deleteWorkAsset(assetPath, kStoreWork));
        // Holds both when the root was never created and when it is empty, as entriesOf gives an
        // empty list in both cases.
        QCOMPARE(entriesOf(w.root), QStringList{});
    }

    void ownedAssetRoundTrip() {
        Workspace w;
        const QString stored =
            w.store.writeWorkAsset("png bytes", QStringLiteral("chapter_assets/C/x.png"), kStoreWork);
        QCOMPARE(stored, QDir::cleanPath(w.root) + QStringLiteral("/works/work-1/chapter_assets/C/x.png"));
        const std::optional<ChapterDocumentAsset> asset = w.store.readWorkAsset(stored, kStoreWork);
        QVERIFY(asset.has_value());
        QCOMPARE(asset->assetPath, QStringLiteral("chapter_assets/C/x.png"));
        QCOMPARE(asset->bytes, QByteArray("png bytes"));

        w.store.writeChapterContent(kStoreChapter, QStringLiteral("text"), kStoreWork);
        // The chapter file exists and belongs to the work, but it lies outside chapter_assets and
        // so is not an asset.
        QVERIFY(!w.store.readWorkAsset(w.chapterPath(), kStoreWork).has_value());
        // The file exists here too, but a work can read only its own assets.
        QVERIFY(!w.store.readWorkAsset(stored, QStringLiteral("work-2")).has_value());
        // Points to the same file relative to the root, yet a relative path yields nothing.
        QVERIFY(!w.store.readWorkAsset(QStringLiteral("works/work-1/chapter_assets/C/x.png"), kStoreWork)
                     .has_value());

        w.store.deleteWorkAsset(QStringLiteral("chapter_assets/C/x.png"), kStoreWork);
        QVERIFY(!w.store.readWorkAsset(stored, kStoreWork).has_value());
        // A second deletion of the same asset is not an error.
        w.store.deleteWorkAsset(QStringLiteral("chapter_assets/C/x.png"), kStoreWork);
    }

    void deletingAnAssetRemovesTheFoldersItLeavesEmpty() {
        Workspace w;
        // The two files have separate folders below a common parent R, so the clean-up can be
        // watched stopping at R first and going past it later.
        w.store.writeWorkAsset("a", QStringLiteral("chapter_assets/R/c1/a.png"), kStoreWork);
        w.store.writeWorkAsset("b", QStringLiteral("chapter_assets/R/c2/b.png"), kStoreWork);
        const QDir assets(w.root + QStringLiteral("/works/work-1/chapter_assets"));
        w.store.deleteWorkAsset(QStringLiteral("chapter_assets/R/c1/a.png"), kStoreWork);
        QVERIFY(!assets.exists(QStringLiteral("R/c1")));
        // R still holds c2, so the clean-up ends below it.
        QVERIFY(assets.exists(QStringLiteral("R/c2/b.png")));
        // This removes the last file, and the clean-up now climbs two levels, through c2 and R.
        w.store.deleteWorkAsset(QStringLiteral("chapter_assets/R/c2/b.png"), kStoreWork);
        QVERIFY(!assets.exists(QStringLiteral("R")));
        // The assets folder itself stays.
        QVERIFY(assets.exists());
    }

private:
    // Kept outside the slots section, as Qt Test would otherwise treat it as a test function.
    static QString makeText(const QString& unit, int count) { return unit.repeated(count); }
};

// Q_OBJECT is used in a source file here, so the moc output has to be included after the class.
QUILLORY_TEST_CLASS(ChapterDocumentFileStoreTest)

#include "chapter_document_file_store_test.moc"
