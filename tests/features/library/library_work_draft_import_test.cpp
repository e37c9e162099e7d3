#include "task_runner.h"
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_work_draft_import.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/story/domain/imported_book.h"
#include "shell/app_file_picker.h"

#include <QFile>
#include <QTest>

using namespace quillory;
using namespace quillory::library;

namespace work_draft_import_test {

// The file dialog answering with one prepared file.
class DraftChosenFile final : public app::FileDialogs {
public:
    // Keeps each request so that a test can look at the filters. An empty path answers with no
    // value, which is how a cancelled dialog looks.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        requests.push_back(request);
        std::optional<QStringList> answer;
        if (!path.isEmpty()) answer = QStringList{path};
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    QString path;
    std::vector<app::FileDialogRequest> requests;
};

// The order of the members matters: the repository is opened from space, and the work is created
// through the repository.
struct DraftSpace {
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> repository = space.open();
    std::shared_ptr<DraftChosenFile> dialogs = std::make_shared<DraftChosenFile>();
    QString workId = test::run(repository->createWork({.title = QStringLiteral("Harbour")})).id;
    QStringList messages;

    void choose(const QString& name, const QByteArray& bytes) {
        dialogs->path = space.dir.filePath(name);
        QFile file(dialogs->path);
        // On failure QVERIFY returns from the function it stands in without a value, which is why
        // this helper returns void.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Returns the number of chapters imported. Messages are appended to the list, not replaced, so
    // a second import in one test needs the list cleared first.
    int import(std::function<QCoro::Task<story::ImportedBook>(QByteArray, QString, bool)> readBook = {}) {
        LibraryWorkDraftImportInputs inputs{.repository = repository,
                                            .workId = workId,
                                            .filePicker = std::make_shared<app::AppFilePicker>(dialogs),
                                            .showMessage = [this](const QString& text) { messages << text; },
                                            .alive = [] { return true; },
                                            .readBook = std::move(readBook)};
        return test::run(importLibraryWorkDraft(std::move(inputs)));
    }
    QStringList titles() {
        QStringList titles;
        for (const NouvraChapter& chapter : test::run(repository->listChapters(workId))) titles << chapter.title;
        return titles;
    }
};

// Takes the list by value, so the coroutine owns its chapters. The lambdas that call it merely
// pass the task on and need not outlive it.
QCoro::Task<story::ImportedBook> draftBookOf(QList<story::ImportedChapter> chapters) {
    story::ImportedBook book;
    book.title = QStringLiteral("Draft");
    book.chapters = std::move(chapters);
    co_return book;
}

}  // namespace work_draft_import_test

using namespace work_draft_import_test;

class LibraryWorkDraftImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upperCaseExtensionWithBlankImportsAsText() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        DraftSpace draft;
        // The name has capitals and a blank at its end, and neither may keep it from being taken
        // as a text file.
        draft.choose(QStringLiteral("Book.TXT "), QStringLiteral("第一章 Dawn\nThe tide came in.\n第二章 Dusk\nIt went out.\n").toUtf8());
        QCOMPARE(draft.import(), 2);
        QCOMPARE(draft.dialogs->requests.front().nameFilters, QStringList{QStringLiteral("*.epub *.txt *.text")});
        // The title is the chapter mark alone; "Dawn" and "Dusk" on the same line are not part of
        // it.
        QCOMPARE(draft.titles(), (QStringList{QStringLiteral("第一章"), QStringLiteral("第二章")}));
        QCOMPARE(draft.messages, (QStringList{QStringLiteral("Reading the file…"), QStringLiteral("Imported 2 chapters")}));
    }

    void refusalsAndFailuresTellWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("messages");
        // Without a dot the whole name counts as the extension, in lower case: README becomes
        // ".readme". It is refused before reading, so no reading message appears.
        QTest::newRow("no dot") << "README" << QByteArray("text")
                                << QStringList{".readme files cannot be imported. Use EPUB or TXT."};
        // An empty file also fails before the reading message, whereas the broken e-book fails
        // after it.
        QTest::newRow("empty file") << "empty.txt" << QByteArray() << QStringList{"Could not import the draft."};
        QTest::newRow("broken e-book") << "broken.epub" << QByteArray("not a zip")
                                       << QStringList{"Reading the file…", "Could not import the draft."};
    }
    void refusalsAndFailuresTellWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        DraftSpace draft;
        draft.choose(name, bytes);
        QCOMPARE(draft.import(), 0);
        QCOMPARE(draft.messages, messages);
        // A failed import must leave no chapter behind.
        QVERIFY(draft.titles().isEmpty());
    }

    void blankTitlesAreNumberedAndEmptyBooksSaySo() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        DraftSpace draft;
        draft.choose(QStringLiteral("draft.txt"), QByteArray("x"));
        // Titles are trimmed, so " One " becomes "One". The third is blank after trimming and is
        // named by its position, 3.
        const QList<story::ImportedChapter> chapters{{QStringLiteral(" One "), QStringLiteral("a")},
                                                     {QStringLiteral("Two"), QStringLiteral("b")},
                                                     {QStringLiteral("  "), QStringLiteral("c")}};
        QCOMPARE(draft.import([chapters](QByteArray, QString, bool) { return draftBookOf(chapters); }), 3);
        QCOMPARE(draft.titles(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("第 3 章")}));

        draft.messages.clear();
        // The dialog still answers with the same file, but the book now has no chapters. The count
        // is 0 and the three chapters from the first import stay.
        QCOMPARE(draft.import([](QByteArray, QString, bool) { return draftBookOf({}); }), 0);
        QCOMPARE(draft.messages, (QStringList{QStringLiteral("Reading the file…"), QStringLiteral("No chapters found in the file.")}));
        QCOMPARE(draft.titles().size(), 3);
    }

    void aCancelledPickerSaysNothing() {
        DraftSpace draft;
        // No file was chosen, so path is empty and the dialog answers as cancelled. That is no
        // error: nothing is imported and nothing is said.
        QCOMPARE(draft.import(), 0);
        QVERIFY(draft.messages.isEmpty());
    }
};

QUILLORY_TEST_CLASS(LibraryWorkDraftImportTest)
#include "library_work_draft_import_test.moc"
