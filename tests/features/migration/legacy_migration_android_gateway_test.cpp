/*
 * Checks how the Android gateway turns raw channel replies into snapshots, backup receipts and
 * identity evidence, and which failure text it gives for a bad reply. A scripted channel stands in
 * for the platform: a test stores a reply under a method name, calls the gateway, and compares the
 * result or the recorded call. The table-driven test reduces both success and failure to one
 * string, so each row is a reply beside its expected text. Further tests cover the arguments sent,
 * channel errors, and the absence of the password from failure texts.
 */
#include "test_registry.h"

#include "features/migration/data/legacy_migration_android_gateway.h"
#include "features/migration/domain/legacy_errors.h"
#include "legacy_evidence_description.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;

namespace quillory::test::android_gateway {

// A channel error of the platform, such as a missing native side.
struct ChannelMissing : std::runtime_error {
    ChannelMissing() : std::runtime_error("no implementation for quillory/legacy_migration") {}
};

// Answers each method with its scripted reply, or throws for an unscripted one.
class ScriptedChannel final : public LegacyMigrationChannel {
public:
    // A key with an empty optional is a platform that answered with nothing, while a missing key
    // is a channel error. The two lead to different outcomes in the gateway.
    QMap<QString, std::optional<QVariant>> replies;
    QList<QPair<QString, QVariantMap>> calls;

    // This is a coroutine, so the throw below is kept in the task and reaches the gateway when it
    // awaits the reply. The parameters are taken by value and live in the coroutine's frame.
    QCoro::Task<std::optional<QVariant>> invoke(QString method, QVariantMap arguments) override {
        // Recorded before the lookup, so a call that ends in an error is listed too.
        calls.append({method, arguments});
        if (!replies.contains(method)) {
            throw ChannelMissing();
        }
        co_return replies.value(method);
    }
};

}  // namespace quillory::test::android_gateway

using quillory::test::android_gateway::ChannelMissing;
using quillory::test::android_gateway::ScriptedChannel;

namespace {

// Placed in evidence replies so that the failure texts can be searched for it.
const QString kPassword = QStringLiteral("hunter2-Secret");


// What the gateway gives for one scripted reply, or its failure's text form.
QString outcomeOf(const QString& method, const std::optional<QVariant>& reply) {
    // The reply is stored under exactly this method name. If the gateway called the channel by
    // another name, ChannelMissing would be thrown, which the catch below does not match, so the
    // rows also pin the method names.
    auto channel = std::make_shared<ScriptedChannel>();
    channel->replies.insert(method, reply);
    LegacyMigrationAndroidGateway gateway(channel);
    try {
        if (method == QLatin1String("captureSnapshot")) {
            return QStringLiteral("snapshot ") + run(gateway.captureSnapshot());
        }
        if (method == QLatin1String("saveBackupToDownloads")) {
            const LegacyBackupDownloadsReceipt receipt = run(gateway.saveBackupToDownloads("zip", "a.qnlegacy"));
            return QStringLiteral("receipt %1 %2 %3 %4")
                .arg(receipt.uri(), receipt.displayName(), receipt.relativePath(), receipt.savedAtUtc().toString(Qt::ISODateWithMs));
        }
        // Any method name other than the two above ends here; the table uses
        // captureIdentityEvidence for it.
        return quillory::test::legacy::describeEvidence(run(gateway.captureAmbrelIdentityEvidence()));
    } catch (const LegacyMigrationExportException& error) {
        return error.textForm();
    }
}

QVariantMap receipt(std::initializer_list<std::pair<QString, QVariant>> members) {
    QVariantMap map;
    for (const auto& [key, value] : members) map.insert(key, value);
    return map;
}

}  // namespace

class LegacyMigrationAndroidGatewayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replyRules_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<std::optional<QVariant>>("reply");
        QTest::addColumn<QString>("outcome");
        const QString failure = QStringLiteral("LegacyMigrationExportException: Android returned ");
        const QString snapshot = QStringLiteral("captureSnapshot");
        const QString save = QStringLiteral("saveBackupToDownloads");
        const QString evidence = QStringLiteral("captureIdentityEvidence");
        // The base for the three broken receipts below, each of which changes one member, so a
        // failing row points at that member alone.
        const QVariantMap full = receipt({{"uri", "content://downloads/7"}, {"displayName", "a.qnlegacy"},
                                          {"relativePath", "Download/a.qnlegacy"}, {"savedAtUtc", "2026-03-14T17:26:53.5+08:00"}});
        QVariantMap blankUri = full;
        blankUri.insert("uri", " ");
        QVariantMap noTime = full;
        noTime.remove("savedAtUtc");
        QVariantMap badTime = full;
        badTime.insert("savedAtUtc", "soon");

        QTest::newRow("no snapshot") << snapshot << std::optional<QVariant>() << failure + "an empty legacy snapshot.";
        QTest::newRow("a blank snapshot") << snapshot << std::optional<QVariant>(" \n") << failure + "an empty legacy snapshot.";
        // Blankness decides only whether the snapshot is refused; the text itself is passed on as
        // it came. The two spaces in the expected text are one from the "snapshot " prefix and one
        // from the reply.
        QTest::newRow("a snapshot kept untrimmed") << snapshot << std::optional<QVariant>(" {} ") << "snapshot  {} ";
        QTest::newRow("no receipt") << save << std::optional<QVariant>() << failure + "no durable backup receipt.";
        // The offset is applied: 17:26:53.5 at +08:00 less eight hours is 09:26:53.500Z. The half
        // second survives as milliseconds.
        QTest::newRow("the receipt's fields and time in UTC")
            << save << std::optional<QVariant>(full)
            << "receipt content://downloads/7 a.qnlegacy Download/a.qnlegacy 2026-03-14T09:26:53.500Z";
        // A missing time and an unreadable one share a message, so the text does not tell them
        // apart.
        QTest::newRow("a receipt without a time") << save << std::optional<QVariant>(noTime) << failure + "an invalid backup timestamp.";
        QTest::newRow("a receipt with no time") << save << std::optional<QVariant>(badTime) << failure + "an invalid backup timestamp.";
        // This failure lacks the "Android returned" prefix of the others, so its full text is
        // written out.
        QTest::newRow("a receipt with a blank uri")
            << save << std::optional<QVariant>(blankUri)
            << "LegacyMigrationExportException: Durable legacy backup receipt is incomplete.";
        // Having no evidence is a normal answer and not a failure, unlike an empty snapshot or
        // receipt. A reply of spaces counts as none.
        QTest::newRow("no evidence") << evidence << std::optional<QVariant>() << "none";
        QTest::newRow("blank evidence") << evidence << std::optional<QVariant>("  ") << "none";
        // The text stops right after the password, with neither the quote nor the brace closed, so
        // JSON parsing fails while the password is in the input.
        QTest::newRow("evidence that is not JSON") << evidence << std::optional<QVariant>("{\"password\":\"" + kPassword)
                                                   << failure + "invalid legacy identity evidence.";
        // Valid JSON is not enough: the top level must be an object, and a list gets the same
        // message as broken text.
        QTest::newRow("evidence that is a list") << evidence << std::optional<QVariant>("[]")
                                                 << failure + "invalid legacy identity evidence.";
        QTest::newRow("local evidence") << evidence
                                        << std::optional<QVariant>("{\"kind\":\"local\",\"email\":\" a@b.c \",\"password\":\"" + kPassword + "\"}")
                                        << "password a@b.c " + kPassword;
        // A password of one space counts as missing.
        QTest::newRow("local evidence without a password")
            << evidence << std::optional<QVariant>("{\"kind\":\"local\",\"email\":\"a@b.c\",\"password\":\" \"}")
            << failure + "incomplete legacy local identity evidence.";
        QTest::newRow("social evidence") << evidence
                                         << std::optional<QVariant>("{\"kind\":\"social\",\"provider\":\"weixin\",\"uid\":\"u1\",\"accessToken\":\"tk\"}")
                                         << "social weixin u1 tk";
        // The provider is matched by its exact text: weixin passes in the row above, wechat does
        // not.
        QTest::newRow("social evidence of another provider")
            << evidence << std::optional<QVariant>("{\"kind\":\"social\",\"provider\":\"wechat\",\"uid\":\"u1\",\"accessToken\":\"tk\"}")
            << failure + "invalid legacy social identity evidence.";
        // A missing token gives the same message as an unknown provider.
        QTest::newRow("social evidence without a token")
            << evidence << std::optional<QVariant>("{\"kind\":\"social\",\"provider\":\"qq\",\"uid\":\"u1\"}")
            << failure + "invalid legacy social identity evidence.";
        QTest::newRow("an Apple kind") << evidence << std::optional<QVariant>("{\"kind\":\"apple\",\"uid\":\"u1\"}")
                                       << failure + "an unsupported legacy identity evidence kind.";
        // The kind is never inferred from the other members: an email and a password without a
        // kind are refused.
        QTest::newRow("no kind") << evidence << std::optional<QVariant>("{\"email\":\"a@b.c\",\"password\":\"p\"}")
                                 << failure + "an unsupported legacy identity evidence kind.";
    }
    void replyRules() {
        QFETCH(QString, method);
        QFETCH(std::optional<QVariant>, reply);
        QFETCH(QString, outcome);
        QCOMPARE(outcomeOf(method, reply), outcome);
    }

    void savingSendsTheNameAndTheBytes() {
        auto channel = std::make_shared<ScriptedChannel>();
        // The reply must be a complete receipt with a readable time, or the save would throw
        // before the recorded call could be checked.
        channel->replies.insert("saveBackupToDownloads",
                                QVariant(receipt({{"uri", "u"}, {"displayName", "n"}, {"relativePath", "r"}, {"savedAtUtc", "2026-01-01T00:00:00Z"}})));
        LegacyMigrationAndroidGateway gateway(channel);
        QCOMPARE(gateway.sourcePlatform(), LegacyBackupSourcePlatform::android);
        // The length is given explicitly, so the array holds exactly these four bytes.
        run(gateway.saveBackupToDownloads(QByteArray("PK\x03\x04", 4), "quillory-legacy-20260101-000000.qnlegacy"));
        QCOMPARE(channel->calls.size(), 1);
        QCOMPARE(channel->calls[0].first, QStringLiteral("saveBackupToDownloads"));
        QCOMPARE(channel->calls[0].second.value("fileName").toString(), QStringLiteral("quillory-legacy-20260101-000000.qnlegacy"));
        QCOMPARE(channel->calls[0].second.value("bytes").toByteArray(), QByteArray("PK\x03\x04", 4));
    }

    void channelErrorsPassUnchanged() {
        // With no reply scripted, every method throws. The gateway must let the channel's own
        // exception type through and not wrap it in a LegacyMigrationExportException.
        LegacyMigrationAndroidGateway gateway(std::make_shared<ScriptedChannel>());
        QVERIFY_THROWS_EXCEPTION(ChannelMissing, run(gateway.captureSnapshot()));
        QVERIFY_THROWS_EXCEPTION(ChannelMissing, run(gateway.saveBackupToDownloads("x", "y")));
        QVERIFY_THROWS_EXCEPTION(ChannelMissing, run(gateway.captureAmbrelIdentityEvidence()));
    }

    void noFailureTextHoldsThePassword() {
        // Each reply carries the password and fails for a different reason: no email, an
        // unsupported kind, an unknown provider, a list, an unclosed object, and text that is not
        // JSON.
        const QStringList replies{"{\"kind\":\"local\",\"password\":\"" + kPassword + "\"}",
                                  "{\"kind\":\"other\",\"email\":\"a\",\"password\":\"" + kPassword + "\"}",
                                  "{\"kind\":\"social\",\"provider\":\"x\",\"accessToken\":\"" + kPassword + "\"}",
                                  "[\"" + kPassword + "\"]",
                                  "{\"password\":\"" + kPassword + "\"",
                                  kPassword};
        for (const QString& reply : replies) {
            try {
                parseAndroidIdentityEvidence(reply);
                // Reached only if a reply was accepted. Without it, such a reply would pass the
                // test with nothing checked.
                QFAIL(qPrintable(QStringLiteral("no failure")));
            } catch (const LegacyMigrationExportException& error) {
                // Both ways of reading the failure are searched, since a handler that knows only
                // std::exception would show what() and not the text form.
                QVERIFY(!error.textForm().contains(kPassword));
                QVERIFY(!QString::fromUtf8(error.what()).contains(kPassword));
            }
        }
    }
};

// Q_OBJECT stands in a source file here, so the generated moc code has to be included below, after
// the class.
QUILLORY_TEST_CLASS(LegacyMigrationAndroidGatewayTest)

#include "legacy_migration_android_gateway_test.moc"
