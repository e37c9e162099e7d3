/*
 * Drives AppFilePicker through a scripted dialog backend, so no window opens: a test sets the
 * answer, the picker builds a request, and the test reads back both the recorded request and the
 * result. An answer of nullopt plays the cancelled dialog. Real files in a temporary folder back
 * the cases that look at names, sizes or bytes. The memory of the folder last used is checked
 * directly on FileDialogFolders, without a dialog.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_file_picker.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::app;

namespace {

// Answers at once with what files and folder hold at the time of the call, and keeps the requests
// in order. Both answers start as nullopt, so a fresh instance acts like a user who cancels. The
// tests share it with the picker, which lets them change the answer between two calls.
class ScriptedDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(FileDialogRequest request) override {
        requests.push_back(request);
        co_return files;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString title) override {
        folderTitles << title;
        co_return folder;
    }

    std::optional<QStringList> files;
    std::optional<QString> folder;
    std::vector<FileDialogRequest> requests;
    QStringList folderTitles;
};

}  // namespace

class FilePickerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSingleFileDialogOffersBackupsAndArchives() {
        auto dialogs = std::make_shared<ScriptedDialogs>();
        const AppFilePicker picker(dialogs);
        // No answer is set yet, so this is the cancelled case. The request must have gone out all
        // the same.
        QCOMPARE(test::run(picker.pickSingleFile(QStringLiteral("Restore"))), std::nullopt);
        QCOMPARE(dialogs->requests.size(), std::size_t(1));
        QCOMPARE(dialogs->requests[0].title, QStringLiteral("Restore"));
        // Both patterns stand in one string and so form one filter, which shows backups and
        // archives together.
        QCOMPARE(dialogs->requests[0].nameFilters, QStringList{QStringLiteral("*.qnbackup *.zip")});
        QVERIFY(!dialogs->requests[0].allowMultiple);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("works.qnbackup"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("12345");
        // Closed before the pick, so that the five bytes are on disk when the size is read.
        file.close();
        dialogs->files = QStringList{path};
        const std::optional<PickedFile> picked = test::run(picker.pickSingleFile(QString()));
        QVERIFY(picked.has_value());
        QCOMPARE(picked->name, QStringLiteral("works.qnbackup"));
        QCOMPARE(picked->size, qint64(5));
        // A single pick leaves the contents unread, unlike pickFiles, whose results carry their
        // bytes.
        QVERIFY(!picked->bytes.has_value());
    }

    // Never the working folder the process was started in.
    void aDialogOpensInTheFolderLastUsedForItsKindElseTheDocumentsFolder() {
        QTemporaryDir dir;
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Worked out from the machine the test runs on, which may have no documents folder.
        const QString fallback = QDir(documents).exists() ? documents : QDir::homePath();
        FileDialogFolders folders;
        // The kind is derived from the name filters, so images and backups each remember a folder
        // of their own.
        const QString images = FileDialogFolders::kindOf(AppFilePicker::nameFiltersFor(FilePickerType::Image, {}));
        const QString backups = FileDialogFolders::kindOf({QStringLiteral("*.qnbackup *.zip")});
        QCOMPARE(folders.startFor(images), fallback);
        folders.remember(images, dir.path());
        QCOMPARE(folders.startFor(images), dir.path());
        // Remembering a folder for images must not change the start of the other kinds.
        QCOMPARE(folders.startFor(backups), fallback);
        QCOMPARE(folders.startFor(FileDialogFolders::kFolderKind), fallback);
        // A remembered folder that is gone is no start.
        folders.remember(backups, dir.filePath(QStringLiteral("gone")));
        QCOMPARE(folders.startFor(backups), fallback);
    }

    void pickedFilesCarryTheirBytes() {
        QTemporaryDir dir;
        QStringList paths;
        for (const char* name : {"a.txt", "b.txt"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Each file holds its own name, so the bytes alone tell which file was read.
            file.write(name);
            paths << file.fileName();
        }
        auto dialogs = std::make_shared<ScriptedDialogs>();
        dialogs->files = paths;
        const AppFilePicker picker(dialogs);
        const std::optional<FilePickerResult> result = test::run(
            picker.pickFiles(FilePickerType::Custom, true, {QStringLiteral("txt"), QStringLiteral("md")}, QStringLiteral("Import")));
        QVERIFY(result.has_value());
        QCOMPARE(result->files.size(), std::size_t(2));
        QCOMPARE(result->files[1].bytes, std::optional<QByteArray>("b.txt"));
        QCOMPARE(dialogs->requests[0].nameFilters, QStringList{QStringLiteral("*.txt *.md")});
        QVERIFY(dialogs->requests[0].allowMultiple);

        // The dialog names a file that does not exist. That is an error and not a cancel, so it
        // has to throw instead of giving nullopt.
        dialogs->files = QStringList{dir.filePath(QStringLiteral("gone.txt"))};
        QVERIFY_THROWS_EXCEPTION(FilePickerError, test::run(picker.pickFiles(FilePickerType::Any)));
        QCOMPARE(dialogs->requests[1].nameFilters, QStringList());
    }

    void foldersAndCancelling() {
        auto dialogs = std::make_shared<ScriptedDialogs>();
        const AppFilePicker picker(dialogs);
        QVERIFY(picker.supportsDirectoryPicker());
        QCOMPARE(test::run(picker.pickDirectoryPath(QStringLiteral("Workspace"))), std::nullopt);
        dialogs->folder = QStringLiteral("/tmp/works");
        QCOMPARE(test::run(picker.pickDirectoryPath()), std::optional<QString>(QStringLiteral("/tmp/works")));
        QCOMPARE(dialogs->folderTitles, (QStringList{QStringLiteral("Workspace"), QString()}));
        QCOMPARE(test::run(picker.pickFiles(FilePickerType::Image)), std::nullopt);
        // Folder picks are recorded in folderTitles, so the image pick is the first entry in
        // requests.
        QVERIFY(dialogs->requests[0].nameFilters.constFirst().contains(QLatin1String("*.png")));
    }
};

QUILLORY_TEST_CLASS(FilePickerTest)
#include "file_picker_test.moc"
