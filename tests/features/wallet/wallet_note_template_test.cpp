/*
 * Checks which message key and parameters walletNoteTemplate picks for a ledger entry's note code,
 * and when showServerWalletNote lets the server's own note appear. A code whose needed parameters
 * are missing gives no template at all, so no line is shown with gaps in it.
 */
#include "test_registry.h"

#include "features/wallet/domain/wallet_note_template.h"

#include <QTest>

using namespace quillory;
using namespace quillory::wallet;

using NoteParams = QMap<QString, QString>;

// Which localised line a ledger entry's note code gives.
class WalletNoteTemplateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void templates_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("params");  // empty: absent
        QTest::addColumn<QString>("key");        // empty: no template
        QTest::addColumn<NoteParams>("read");
        // Passed to codes that take no parameters, to show that surplus ones neither prevent a
        // template nor end up in it.
        const QByteArray ignored("{\"extra\":1}");
        QTest::newRow("activation") << "activation_reward" << ignored << "walletNoteActivationReward" << NoteParams{};
        QTest::newRow("invite") << "invite_reward" << ignored << "walletNoteInviteReward" << NoteParams{};
        QTest::newRow("invite effective")
            << "invite_reward_effective" << QByteArray() << "walletNoteInviteRewardEffective" << NoteParams{};
        QTest::newRow("invite code") << "invite_code_reward" << ignored << "walletNoteInviteCodeReward" << NoteParams{};
        // The code is trimmed before it is looked up, so the outer spaces do no harm.
        QTest::newRow("feedback") << " feedback_reward " << ignored << "walletNoteFeedbackReward" << NoteParams{};
        QTest::newRow("admin") << "admin_award" << QByteArray() << "walletNoteAdminAward" << NoteParams{};
        // Both day and streak are needed. The number 3 becomes the text "3", the text "7" is kept,
        // and the unrelated x is dropped.
        QTest::newRow("checkin") << "checkin_reward" << QByteArray("{\"day\":3,\"streak\":\"7\",\"x\":1}")
                                 << "walletNoteCheckinReward"
                                 << NoteParams{{QStringLiteral("day"), QStringLiteral("3")},
                                               {QStringLiteral("streak"), QStringLiteral("7")}};
        // A blank value counts as missing, so the valid day does not save the template.
        QTest::newRow("checkin blank streak") << "checkin_reward" << QByteArray("{\"day\":3,\"streak\":\" \"}")
                                              << QString() << NoteParams{};
        QTest::newRow("checkin no params") << "checkin_reward" << QByteArray() << QString() << NoteParams{};
        // Parameter values are trimmed too: " SPRING " is read as "SPRING".
        QTest::newRow("coupon") << "coupon_reward" << QByteArray("{\"code\":\" SPRING \"}") << "walletNoteCouponReward"
                                << NoteParams{{QStringLiteral("code"), QStringLiteral("SPRING")}};
        QTest::newRow("ai consume") << "ai_consume" << QByteArray("{\"capability\":\"quillory.ai.image\"}")
                                    << "walletNoteAiConsume"
                                    << NoteParams{{QStringLiteral("capability"), QStringLiteral("quillory.ai.image")}};
        QTest::newRow("ai consume without capability") << "ai_consume" << QByteArray("{}") << QString() << NoteParams{};
        QTest::newRow("unknown code") << "refund" << QByteArray() << QString() << NoteParams{};
        QTest::newRow("blank code") << "  " << QByteArray() << QString() << NoteParams{};
    }
    void templates() {
        QFETCH(QString, code);
        QFETCH(QByteArray, params);
        QFETCH(QString, key);
        QFETCH(NoteParams, read);
        // Empty bytes become an absent value, which is a different case from the empty object "{}"
        // used in a row above.
        const std::optional<json::Json> given =
            params.isEmpty() ? std::nullopt : json::parse(QByteArrayView(params));
        const std::optional<WalletNoteTemplate> found = walletNoteTemplate(code, given);
        // Rows without a key expect no template and stop here; the comparison below would
        // otherwise demand one with an empty key.
        if (key.isEmpty()) {
            QVERIFY(!found.has_value());
            return;
        }
        QCOMPARE(found, std::optional<WalletNoteTemplate>(WalletNoteTemplate{key, read}));
    }

    void absentCodeGivesNothing() { QVERIFY(!walletNoteTemplate(std::nullopt, std::nullopt)); }

    void serverNote_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("shown");
        QTest::newRow("blank note") << " " << "zh" << false;
        QTest::newRow("zh") << "n" << "zh" << true;
        // The language is trimmed, and a regional form such as zh_TW counts as zh. The note is
        // shown for both, but not for en, and a blank note is not shown even for zh.
        QTest::newRow("zh_TW") << "n" << " zh_TW" << true;
        QTest::newRow("en") << "n" << "en" << false;
    }
    void serverNote() {
        QFETCH(QString, note);
        QFETCH(QString, language);
        QFETCH(bool, shown);
        QCOMPARE(showServerWalletNote(note, language), shown);
    }
};

QUILLORY_TEST_CLASS(WalletNoteTemplateTest)
#include "wallet_note_template_test.moc"
