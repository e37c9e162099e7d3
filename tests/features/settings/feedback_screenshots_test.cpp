/*
 * Checks how a picked picture becomes a feedback attachment. The preprocessor scales and
 * re-encodes it as JPEG and derives the file name, then uploadFeedbackScreenshots sends the
 * results through a fake upload client that records what it receives. Refusals at either stage are
 * checked by exception type or message, and a separate table covers how byte counts are worded.
 * Each slot builds its own inputs, so the slots share no state and can run in any order.
 */
#include "feedback_fakes.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/settings/application/feedback_screenshot_upload.h"
#include "features/settings/application/settings_feedback_image_preprocessor.h"
#include "features/settings/presentation/feedback_screenshot_preview_card.h"

#include <QTest>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::feedback_test;
using quillory::test::run;

namespace {

// Decodes the bytes again so that a test sees the real picture and not just the numbers reported
// beside it. Bytes that cannot be decoded leave a null image of size 0x0, which no expected size
// here equals.
QImage decodedJpeg(const ProcessedFeedbackScreenshot& shot) {
    QImage image;
    image.loadFromData(shot.bytes, "JPEG");
    return image;
}

// Returns an empty string when prepare() throws nothing, so comparing with a non-empty message
// also fails if the file was accepted. An exception that is not a StateError passes through to the
// test.
QString stateErrorOf(const app::PickedFile& file) {
    try {
        SettingsFeedbackImagePreprocessor(800).prepare(file);
    } catch (const StateError& failure) {
        return failure.message();
    }
    return {};
}

}  // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data: the latter supplies rows,
// and the former runs once per row.
class FeedbackScreenshotsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The longer side is capped at 800 and the other follows in proportion. For 1600x1001 the
    // factor is 0.5, so 1001 becomes 500.5 and rounds to 501. For 3000x1 the height would be about
    // 0.27 and round to zero, so it is held at one row.
    void shrinksTheLongerSideTo800_data() {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("landscape") << QSize(1600, 900) << QSize(800, 450);
        QTest::newRow("portrait") << QSize(900, 1600) << QSize(450, 800);
        QTest::newRow("fits: re-encoded only") << QSize(800, 800) << QSize(800, 800);
        QTest::newRow("strip keeps one row") << QSize(3000, 1) << QSize(800, 1);
        QTest::newRow("half rounds away from zero") << QSize(1600, 1001) << QSize(800, 501);
    }
    void shrinksTheLongerSideTo800() {
        QFETCH(QSize, picked);
        QFETCH(QSize, sent);
        const ProcessedFeedbackScreenshot shot =
            SettingsFeedbackImagePreprocessor(800).prepare(pickedPicture(QStringLiteral("a.png"), picked));
        // The reported size is compared first and the decoded size below, because the two could
        // disagree without either looking wrong alone.
        QCOMPARE(QSize(shot.width, shot.height), sent);
        QCOMPARE(shot.mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(decodedJpeg(shot).size(), sent);
    }

    // Only the last extension is cut: "bug.final.webp" keeps "bug.final". Backslashes separate
    // path segments too. A dot in first place starts no extension, so ".png" stays whole and gains
    // ".jpg", while a base of blanks falls back to "feedback-image".
    void namesTheJpeg_data() {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("sent");
        QTest::newRow("extension replaced") << "Screen Shot.png" << "Screen Shot.jpg";
        QTest::newRow("blank base") << "  .jpg" << "feedback-image.jpg";
        QTest::newRow("leading dot is no extension") << ".png" << ".png.jpg";
        QTest::newRow("last segment of a path") << "C:\\shots\\bug.final.webp" << "bug.final.jpg";
        QTest::newRow("empty") << "" << "feedback-image.jpg";
    }
    void namesTheJpeg() {
        QFETCH(QString, picked);
        QFETCH(QString, sent);
        QCOMPARE(SettingsFeedbackImagePreprocessor::jpegFileName(picked), sent);
    }

    void refusesFilesWithoutAPicture() {
        // An empty array and an absent one get the same message. Bytes that are present but no
        // picture get a different one.
        QCOMPARE(stateErrorOf({QStringLiteral("a.png"), {}, 0, QByteArray()}),
                 QStringLiteral("Selected screenshot bytes are unavailable."));
        QCOMPARE(stateErrorOf({QStringLiteral("a.png"), {}, 0, std::nullopt}),
                 QStringLiteral("Selected screenshot bytes are unavailable."));
        QCOMPARE(stateErrorOf({QStringLiteral("a.png"), {}, 9, QByteArray("not a png")}),
                 QStringLiteral("Selected screenshot could not be decoded."));
    }

    // JPEG has no alpha channel, so transparent areas need a background before encoding; otherwise
    // their colour would depend on the hidden pixel values.
    void transparencyComesOutWhite() {
        const ProcessedFeedbackScreenshot shot = SettingsFeedbackImagePreprocessor(800).prepare(
            pickedPicture(QStringLiteral("clear.png"), QSize(1200, 600), Qt::transparent));
        // 1200x600 is scaled to 800x400, which puts the centre at (400, 200). The margin down to
        // 245 allows for lossy compression.
        const QColor centre = decodedJpeg(shot).pixelColor(400, 200);
        QVERIFY2(centre.red() > 245 && centre.green() > 245 && centre.blue() > 245, qPrintable(centre.name()));
    }

    void uploadsOneAfterAnotherInOrder() {
        auto uploads = std::make_shared<RecordingUploads>();
        const std::vector<app::PickedFile> files = {pickedPicture(QStringLiteral("one.png"), QSize(1600, 900)),
                                                    pickedPicture(QStringLiteral("two.png"), QSize(300, 200))};
        const QList<SettingsFeedbackAttachment> attachments =
            run(uploadFeedbackScreenshots(files, uploads, SettingsFeedbackImagePreprocessor(800)));
        // The recorded order must match the order of the files, and the uploaded names already
        // carry the new extension.
        QCOMPARE(uploads->tickets, QStringList({QStringLiteral("feedback/one.jpg"), QStringLiteral("feedback/two.jpg")}));
        QCOMPARE(uploads->contentTypes, QStringList({QStringLiteral("image/jpeg"), QStringLiteral("image/jpeg")}));
        QCOMPARE(attachments.size(), 2);
        QCOMPARE(attachments[0].fileName, QStringLiteral("one.jpg"));
        QCOMPARE(attachments[0].objectKey, QStringLiteral("key-1"));
        QCOMPARE(QSize(attachments[0].width, attachments[0].height), QSize(800, 450));
        // Without size or type in the reply: the JPEG's own.
        QCOMPARE(attachments[1].mimeType, QStringLiteral("image/jpeg"));
        QCOMPARE(attachments[1].size, qint64(uploads->sentBytes[1].size()));
        // From here the fake's reply states a size and a type. Both win over the values of the
        // JPEG that was sent, hence 4321 and image/webp.
        uploads->describeFully = true;
        const QList<SettingsFeedbackAttachment> described =
            run(uploadFeedbackScreenshots({files[1]}, uploads, SettingsFeedbackImagePreprocessor(800)));
        QCOMPARE(described[0].size, qint64(4321));
        QCOMPARE(described[0].mimeType, QStringLiteral("image/webp"));
    }

    // The failing second upload is itself counted, so a total of two shows that the third file was
    // never sent.
    void theFirstFailureEndsTheUploads() {
        auto uploads = std::make_shared<RecordingUploads>();
        uploads->failAt = 2;
        uploads->failure = std::make_exception_ptr(cloud_backup::StorageQuotaExceededException());
        const std::vector<app::PickedFile> files = {pickedPicture(QStringLiteral("a.png"), QSize(10, 10)),
                                                    pickedPicture(QStringLiteral("b.png"), QSize(10, 10)),
                                                    pickedPicture(QStringLiteral("c.png"), QSize(10, 10))};
        QVERIFY_THROWS_EXCEPTION(cloud_backup::StorageQuotaExceededException,
                                 run(uploadFeedbackScreenshots(files, uploads, SettingsFeedbackImagePreprocessor(800))));
        QCOMPARE(uploads->uploads.size(), 2);
        // The undecodable file comes first and stops the run before the good one behind it is
        // uploaded, so the total stays at two.
        const std::vector<app::PickedFile> broken = {{QStringLiteral("x.png"), {}, 3, QByteArray("bad")},
                                                     pickedPicture(QStringLiteral("y.png"), QSize(10, 10))};
        QVERIFY_THROWS_EXCEPTION(StateError, run(uploadFeedbackScreenshots(broken, uploads,
                                                                           SettingsFeedbackImagePreprocessor(800))));
        QCOMPARE(uploads->uploads.size(), 2);
    }

    // An empty list needs no client and yields no attachments. With a decodable picture, the
    // missing client is what raises the error.
    void noUploadClientFailsOnlyWithFiles() {
        QVERIFY(run(uploadFeedbackScreenshots({}, nullptr, SettingsFeedbackImagePreprocessor(800))).isEmpty());
        try {
            run(uploadFeedbackScreenshots({pickedPicture(QStringLiteral("a.png"), QSize(4, 4))}, nullptr,
                                          SettingsFeedbackImagePreprocessor(800)));
            QFAIL("uploaded without a client");
        } catch (const StateError& failure) {
            QCOMPARE(failure.message(), QStringLiteral("Remote storage is unavailable for feedback uploads."));
        }
    }

    // Units change at multiples of 1024: 1023 is still bytes, and 1536 / 1024 gives 1.5 KB. The
    // decimal is gone by 100 KB and returns at 1.0 MB.
    void formatsFileSizes_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("shown");
        // The casts are needed because Qt Test requires a cell's type to match its column exactly;
        // a plain int would not fit a qint64 column.
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("512") << qint64(512) << "512 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("100 KB") << qint64(100 * 1024) << "100 KB";
        QTest::newRow("200 KB") << qint64(200 * 1024) << "200 KB";
        QTest::newRow("1 MB") << qint64(1024 * 1024) << "1.0 MB";
        QTest::newRow("5 MB") << qint64(5 * 1024 * 1024) << "5.0 MB";
    }
    void formatsFileSizes() {
        QFETCH(qint64, bytes);
        QFETCH(QString, shown);
        QCOMPARE(formatFileSize(bytes), shown);
    }
};

QUILLORY_TEST_CLASS(FeedbackScreenshotsTest)
#include "feedback_screenshots_test.moc"
