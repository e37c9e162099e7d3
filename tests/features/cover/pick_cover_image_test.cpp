/*
 * Runs pickCoverImage through a real AppFilePicker with scripted dialogs, so the picked bytes come
 * from files on disk and no window opens. ChosenFiles answers with whatever its files field holds
 * and keeps each request; a test sets the field, runs the coroutine to its end and checks the
 * result.
 */
#include "task_runner.h"
#include "test_registry.h"

#include "features/cover/application/pick_cover_image.h"
#include "shell/app_file_picker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;

namespace pick_cover_image_test {

class ChosenFiles final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        requests.push_back(request);
        co_return files;
    }
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    // Left unset, this stands for a cancelled dialog, which is a different answer from an empty
    // list.
    std::optional<QStringList> files;
    std::vector<app::FileDialogRequest> requests;
};

}  // namespace pick_cover_image_test

class PickCoverImageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersNameBytesAndMediaType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("mediaType");
        // The upper-case extension checks that the media type is found whatever the case, while
        // the name keeps its spelling.
        QTest::newRow("jpg") << "a.JPG" << "image/jpeg";
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        QTest::newRow("webp") << "a.webp" << "image/webp";
        QTest::newRow("gif") << "a.gif" << "image/gif";
        QTest::newRow("svg") << "a.svg" << "image/svg+xml";
        // An extension without a type of its own falls back to image/png.
        QTest::newRow("other") << "a.bmp" << "image/png";
    }
    void answersNameBytesAndMediaType() {
        QFETCH(QString, name);
        QFETCH(QString, mediaType);
        QTemporaryDir folder;
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        // Closing flushes the bytes, so the picker does not find an empty file.
        file.close();
        auto dialogs = std::make_shared<pick_cover_image_test::ChosenFiles>();
        dialogs->files = QStringList{file.fileName()};
        const app::AppFilePicker picker(dialogs);
        const auto picked = test::run(cover::pickCoverImage(picker));
        QVERIFY(picked);
        QCOMPARE(picked->name, name);
        QCOMPARE(picked->bytes, QByteArray("bytes"));
        QCOMPARE(picked->mediaType, mediaType);
        QCOMPARE(dialogs->requests.size(), 1u);
        QVERIFY(!dialogs->requests.front().allowMultiple);
        QCOMPARE(dialogs->requests.front().nameFilters, app::AppFilePicker::nameFiltersFor(app::FilePickerType::Image, {}));
    }

    void cancelledOrEmptyAnswersNone() {
        QTemporaryDir folder;
        QFile empty(folder.filePath(QStringLiteral("empty.png")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        auto dialogs = std::make_shared<pick_cover_image_test::ChosenFiles>();
        const app::AppFilePicker picker(dialogs);
        // Three ways to get nothing: files is still unset here, then an empty selection, then a
        // chosen file without any bytes.
        QVERIFY(!test::run(cover::pickCoverImage(picker)));
        dialogs->files = QStringList{};
        QVERIFY(!test::run(cover::pickCoverImage(picker)));
        dialogs->files = QStringList{empty.fileName()};
        QVERIFY(!test::run(cover::pickCoverImage(picker)));
    }
};

QUILLORY_TEST_CLASS(PickCoverImageTest)
#include "pick_cover_image_test.moc"
