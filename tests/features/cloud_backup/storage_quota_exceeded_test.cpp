// Which upload answers mean the account's storage is full.

#include "test_registry.h"

#include "features/user/domain/storage_quota_exceeded_exception.h"

#include <QTest>

using quillory::cloud_backup::StorageQuotaExceededException;

class StorageQuotaExceededTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quotaReplies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("quota");
        // The status 507 is enough by itself: the code is empty here.
        QTest::newRow("507") << 507 << QString() << true;
        QTest::newRow("the code") << 400 << QStringLiteral("upload_storage_quota_exceeded") << true;
        // The code is compared after trimming and without regard to case, and it counts under a
        // status other than 507.
        QTest::newRow("the code in capitals") << 403 << QStringLiteral(" UPLOAD_STORAGE_QUOTA_EXCEEDED ") << true;
        // A 413 does not decide anything alone; with a different code it is an ordinary refusal.
        QTest::newRow("another refusal") << 413 << QStringLiteral("upload_too_large") << false;
        QTest::newRow("success") << 200 << QString() << false;
    }
    void quotaReplies() {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, quota);
        QCOMPARE(StorageQuotaExceededException::isQuotaReply(status, code), quota);
        // The exception carries the same code that the server's replies use.
        QCOMPARE(StorageQuotaExceededException().code(), QStringLiteral("upload_storage_quota_exceeded"));
    }
};

QUILLORY_TEST_CLASS(StorageQuotaExceededTest)
#include "storage_quota_exceeded_test.moc"
