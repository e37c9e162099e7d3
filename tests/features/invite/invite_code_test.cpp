/*
 * Checks the invite code helpers on plain values, with no server or event loop. A table drives the
 * reading of codes out of clipboard text, and two further cases cover normalising, source names,
 * the inviter's display name, reward policies and the JSON of a community target. An empty
 * expected string in the table stands for a refused text.
 */
#include "test_registry.h"

#include "features/invite/domain/invite_code.h"
#include "features/invite/domain/invite_models.h"

#include <QTest>

using namespace quillory;
using namespace quillory::invite;

class InviteCodeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clipboardCodes_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");  // empty: no code
        QTest::newRow("lower case with blanks") << QStringLiteral("  abc234 \n") << QStringLiteral("ABC234");
        QTest::newRow("eight characters") << QStringLiteral("ABCDEFGH") << QStringLiteral("ABCDEFGH");
        // Seven characters lie between the accepted lengths of six and eight, so the digit 1 alone
        // causes the refusal. The letter O in the next row works the same way.
        QTest::newRow("the digit 1") << QStringLiteral("ABC1234") << QString();
        QTest::newRow("the letter O") << QStringLiteral("ABCO234") << QString();
        // The run skips I, which leaves the length of nine as the reason for the refusal.
        QTest::newRow("nine letters") << QStringLiteral("ABCDEFGHJ") << QString();
        QTest::newRow("five letters") << QStringLiteral("ABCDE") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("ideographic blanks") << QStringLiteral("\u3000abc234\u00a0") << QStringLiteral("ABC234");
        QTest::newRow("link with a code") << QStringLiteral("https://quillory.example/i?invite=xyz789&x=1")
                                          << QStringLiteral("XYZ789");
        QTest::newRow("link with an invalid code") << QStringLiteral("https://quillory.example/i?invite=ab-1")
                                                   << QString();
        QTest::newRow("prose around a code") << QStringLiteral("my code is ABC234") << QString();
        // The link at the front carries a valid code, so it is the 3000 characters of padding that
        // make the text refused.
        QTest::newRow("a very long text") << QStringLiteral("https://x.example/?invite=ABC234&") + QString(3000, u'a')
                                          << QString();
    }
    void clipboardCodes() {
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        const std::optional<QString> code = extractInviteCodeFromClipboard(clipboard);
        QCOMPARE(code.value_or(QString()), expected);
    }

    void normalisation() {
        QCOMPARE(normalizeInviteCode(std::nullopt), std::nullopt);
        QCOMPARE(normalizeInviteCode(QStringLiteral(" hjkmnp ")), std::optional<QString>(QStringLiteral("HJKMNP")));
        QCOMPARE(inviteAttributionSourceName(InviteAttributionSource::clipboard), QStringLiteral("clipboard"));
        QCOMPARE(inviteAttributionSourceName(InviteAttributionSource::fingerprint), QStringLiteral("fingerprint"));
    }

    void derivedValues() {
        // Fields are filled from the least preferred name upward: the first eight characters of
        // the id, then the short id, then the nickname. Each step must win over the one before.
        InviterInfo inviter{QStringLiteral("0123456789abcdef"), std::nullopt, std::nullopt, std::nullopt};
        QCOMPARE(inviter.displayName(), QStringLiteral("01234567"));
        inviter.shortId = QStringLiteral("s42");
        QCOMPARE(inviter.displayName(), QStringLiteral("s42"));
        inviter.nickname = QStringLiteral("Wren");
        QCOMPARE(inviter.displayName(), QStringLiteral("Wren"));

        InviteRewardPolicy policy;
        QVERIFY(!policy.hasAnyReward());
        // A rule of 0 and 0 pays nobody; the register rule added next is what turns hasAnyReward()
        // true.
        policy.events.emplace_back(QStringLiteral("first_publish"), InviteRewardEventRule{0, 0, std::nullopt});
        policy.events.emplace_back(QStringLiteral("register"), InviteRewardEventRule{5, 0, 50.0});
        QVERIFY(policy.hasAnyReward());
        QCOMPARE(policy.registerCap(), std::optional<double>(50.0));

        // Blank code and title trim to nothing, and their keys are then left out instead of being
        // written as empty strings.
        QCOMPARE(json::dumpCompact(InviteTargetContext::community(QStringLiteral("  "), QStringLiteral(" ")).toJson()),
                 QByteArray("{\"targetType\":\"community\"}"));
        QCOMPARE(json::dumpCompact(InviteTargetContext::community(QStringLiteral(" AC12 "), QStringLiteral(" Guild ")).toJson()),
                 QByteArray("{\"targetType\":\"community\",\"targetCode\":\"AC12\",\"targetTitle\":\"Guild\"}"));
    }
};

QUILLORY_TEST_CLASS(InviteCodeTest)
#include "invite_code_test.moc"
