#include "private_session_bus.h"
#include "task_runner.h"
#include "test_locations.h"
#include "test_registry.h"

#include "platform/system/portal_email_composer.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quillory::platform;
using namespace std::chrono_literals;

// Lets the outcome travel as a QVariant through the data table's addColumn and QFETCH. The macro
// has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(quillory::platform::PortalOpenOutcome)

class PortalEmailComposerTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    quillory::test::PrivateSessionBus bus_;
    bool busStarted_ = false;

    QString standInScript() const {
        return QDir(quillory::test::sourceFolder()).filePath(QStringLiteral("tests/platform/system/email_portal.py"));
    }

    // Returns the full path, or an empty string if the file cannot be opened for writing. The
    // content is flushed when the local QFile is destroyed on return, so callers can hand the path
    // on at once.
    QString attachment(const QString& name, const QByteArray& content) {
        QFile file(folder_.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(content);
        return file.fileName();
    }

private Q_SLOTS:
    void initTestCase() { busStarted_ = quillory::test::privateSessionBusPossible() && bus_.start(); }

    // Needs no bus, so it has no skip: the name "no-bus" was never connected, and both calls must
    // report failure even though the file exists.
    void withoutABusNothingIsMailedOrShown() {
        const QDBusConnection none(QStringLiteral("no-bus"));
        const QString path = attachment(QStringLiteral("alone.png"), "alone");
        QCOMPARE(quillory::test::run(PortalEmailComposer(none).compose(QStringLiteral("Graph"), {}, {path})),
                 PortalOpenOutcome::NotOpened);
        QVERIFY(!quillory::test::run(showInFileManager(none, {path})));
    }

    // The portal gets the files' contents through descriptors, and its answer decides.
    void thePortalMailsTheAttachedFiles_data() {
        QTest::addColumn<QString>("portal");
        QTest::addColumn<PortalOpenOutcome>("outcome");
        QTest::newRow("sent") << QStringLiteral("sent") << PortalOpenOutcome::Opened;
        // Cancelled stays distinct from NotOpened, so a caller can tell a user who declined from a
        // portal that could not do it.
        QTest::newRow("cancelled") << QStringLiteral("cancelled") << PortalOpenOutcome::Cancelled;
        QTest::newRow("failed") << QStringLiteral("failed") << PortalOpenOutcome::NotOpened;
        QTest::newRow("refused the call") << QStringLiteral("refused") << PortalOpenOutcome::NotOpened;
        QTest::newRow("no portal on the bus") << QStringLiteral("none") << PortalOpenOutcome::NotOpened;
    }
    void thePortalMailsTheAttachedFiles() {
        if (!busStarted_) QSKIP("no private session bus here");
        QFETCH(QString, portal);
        QFETCH(PortalOpenOutcome, outcome);
        quillory::test::StandInService service;
        // Started for the "none" row too; in that mode the script runs but the row expects no
        // portal to answer.
        QVERIFY(service.start(bus_.address, standInScript(), {portal}));
        const QString first = attachment(QStringLiteral("graph one.png"), "first picture");
        const QString second = attachment(QStringLiteral("graph-two.png"), "second picture");
        const QString connectionName = QStringLiteral("email-") + portal;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(bus_.address, connectionName);
            QVERIFY(bus.isConnected());
            if (portal == u"failed") {
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ComposeEmail could not be done")));
            }
            const PortalEmailComposer composer(bus, 500ms);
            QCOMPARE(quillory::test::run(composer.compose(QStringLiteral("节奏树"), {}, {first, second})), outcome);
            // Also holds for the cancelled, failed and refused rows: the request arrives in full
            // before the portal turns it down.
            if (portal != u"none") {
                QStringList heard;
                // Lines may come in several reads, so they are gathered until five are there: one
                // subject, then a path and a content line for each of two files. With >= an extra
                // line still gets through to the exact comparison, which then fails.
                QTRY_VERIFY((heard << service.lines()).size() >= 5);
                QCOMPARE(heard, (QStringList{QStringLiteral("subject 节奏树"), QStringLiteral("from ") + first,
                                             QStringLiteral("attachment first picture"), QStringLiteral("from ") + second,
                                             QStringLiteral("attachment second picture")}));
            }
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }

    void aFileThatCannotBeReadIsNotMailed() {
        if (!busStarted_) QSKIP("no private session bus here");
        quillory::test::StandInService service;
        // In "sent" mode the portal would report success, so NotOpened can only come from the
        // composer, and the empty output below shows that the portal was not asked.
        QVERIFY(service.start(bus_.address, standInScript(), {QStringLiteral("sent")}));
        {
            QDBusConnection bus = QDBusConnection::connectToBus(bus_.address, QStringLiteral("email-missing"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot attach")));
            const PortalEmailComposer composer(bus, 500ms);
            QCOMPARE(quillory::test::run(composer.compose(QString(), {}, {folder_.filePath(QStringLiteral("gone.png"))})),
                     PortalOpenOutcome::NotOpened);
            QVERIFY(service.lines().isEmpty());
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("email-missing"));
    }

    void theFileManagerShowsTheFilesWhereOneAnswers_data() {
        QTest::addColumn<bool>("fileManager");
        QTest::newRow("a file manager") << true;
        QTest::newRow("none") << false;
    }
    void theFileManagerShowsTheFilesWhereOneAnswers() {
        if (!busStarted_) QSKIP("no private session bus here");
        QFETCH(bool, fileManager);
        quillory::test::StandInService service;
        // "none" leaves the mail portal out in both rows; only the second argument differs, so the
        // result depends on the file manager alone.
        QStringList arguments{QStringLiteral("none")};
        if (fileManager) arguments << QStringLiteral("file-manager");
        QVERIFY(service.start(bus_.address, standInScript(), arguments));
        const QString saved = attachment(QStringLiteral("节奏树 1.png"), "kept");
        // The bool is formatted as a number, giving files-1 and files-0, so the two rows do not
        // share a connection.
        const QString connectionName = QStringLiteral("files-%1").arg(fileManager);
        {
            QDBusConnection bus = QDBusConnection::connectToBus(bus_.address, connectionName);
            QCOMPARE(quillory::test::run(showInFileManager(bus, {saved})), fileManager);
            if (fileManager) {
                QStringList heard;
                QTRY_VERIFY(!(heard << service.lines()).isEmpty());
                // The file manager is given a file URL, not a path: the space in the name arrives
                // as %20 and the Chinese characters as percent-encoded UTF-8.
                QCOMPARE(heard, QStringList{QStringLiteral("show ") + QUrl::fromLocalFile(saved).toString(QUrl::FullyEncoded)});
            }
        }
        QDBusConnection::disconnectFromBus(connectionName);
    }
};

QUILLORY_TEST_CLASS(PortalEmailComposerTest)
#include "portal_email_composer_test.moc"
