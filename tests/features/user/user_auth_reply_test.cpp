/*
 * Feeds hand-written JSON to the functions that read server answers and compares the names,
 * session states, bindings and numbers they return. No network is involved: each record is parsed
 * by replyTestJson and passed straight to a reader. The readers share a tolerant rule, in which a
 * value of the wrong type or a blank text counts as missing, and the functions for required values
 * throw StateError instead. The tables pin the edges of that rule, such as which texts count as
 * true and how fractions are cut.
 */
#include "test_registry.h"

#include "features/user/data/user_auth_reply.h"
#include "features/user/domain/user_auth_feature_config.h"
#include "core/app_error.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::user;
using quillory::json::Json;

// Needed for the verification column of the bindings table.
Q_DECLARE_METATYPE(quillory::user::BindingVerification)

namespace {

// The parse result is dereferenced unchecked, so the text must be valid JSON. It must also end
// with a zero byte, since the view finds its length that way; a raw literal and
// QByteArray::constData() both do.
Json replyTestJson(const char* text) {
    return *json::parse(QByteArrayView(text));
}

}  // namespace

class UserAuthReplyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolvesTheDisplayName_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("expected");
        // The rows follow the order of choice: nickname, short id, e-mail, then the fallback name.
        // This record has the first three, and the trimmed nickname wins.
        QTest::newRow("nickname") << QByteArray(R"({"nickname":" Mira ","shortId":"ABCDEFGH","email":"m@x.org"})")
                                  << QStringLiteral("Mira");
        // A blank nickname counts as none. The short id is cut to its first six characters, so
        // ABCDEFGH gives ABCDEF after the prefix.
        QTest::newRow("long short id") << QByteArray(R"({"nickname":"  ","shortId":"ABCDEFGH","email":"m@x.org"})")
                                       << QStringLiteral("文友_ABCDEF");
        // An id of fewer than six characters is used whole.
        QTest::newRow("short short id") << QByteArray(R"({"shortId":"ABC"})") << QStringLiteral("文友_ABC");
        // The name is the part before the at sign, without the blank in front.
        QTest::newRow("e-mail") << QByteArray(R"({"email":" mira@x.org "})") << QStringLiteral("mira");
        // With the at sign in first place the part before it is empty, and that empty text is the
        // result; the fallback name is not used.
        QTest::newRow("e-mail starting with at") << QByteArray(R"({"email":"@x.org"})") << QString();
        // Without an at sign there is no part to take, so the fallback name applies.
        QTest::newRow("e-mail without at") << QByteArray(R"({"email":"mira"})") << QStringLiteral("signed-in user");
        QTest::newRow("nothing") << QByteArray(R"({"nickname":7})") << QStringLiteral("signed-in user");
    }
    void resolvesTheDisplayName() {
        QFETCH(QByteArray, record);
        QFETCH(QString, expected);
        // English fixes the fallback name to "signed-in user" on any machine. The prefix before a
        // short id stays Chinese all the same.
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd, UserDeploymentSettings::shipped(),
                                           QStringLiteral("en"));
        const QString name = reply::resolveDisplayName(replyTestJson(record.constData()), config);
        QCOMPARE(name, expected);
        // Null and empty QStrings compare equal, so the check above can't tell them apart. The row
        // with the leading at sign needs this one: its result must be empty but not null.
        QCOMPARE(name.isNull(), false);
    }

    void buildsTheAuthenticatedState() {
        const UserAuthFeatureConfig config(UserBackendEnvironment::remoteProd);
        // The record mixes good and bad values: a number as id, an empty phone, blanks around the
        // e-mail and bio, and the text "true" where a boolean belongs.
        const Json user = replyTestJson(
            "{\"id\":42,\"nickname\":\"Mira\",\"email\":\" m@x.org \",\"phone\":\"\",\"avatarUrl\":\"https://a/b.png\","
            R"("shortId":"S1","quilloryNumericId":"1001","bio":" hi ","cashWalletEligible":"true","coverUrl":"c"})");
        const UserSessionState state = reply::buildAuthenticatedState(QStringLiteral("jwt-1"), user, config);
        QCOMPARE(state.status, UserSessionStatus::authenticated);
        QCOMPARE(state.jwt, std::optional<QString>(QStringLiteral("jwt-1")));
        QVERIFY(!state.errorMessage);
        QVERIFY(state.isAuthenticated());
        const UserIdentity& identity = *state.identity;
        QCOMPARE(identity.id, QString());  // a number is not text
        QCOMPARE(identity.displayName, QStringLiteral("Mira"));
        QCOMPARE(identity.email, std::optional<QString>(QStringLiteral("m@x.org")));
        // An empty text becomes a missing value, so callers need not test for both.
        QVERIFY(!identity.phone);
        QCOMPARE(identity.avatarUrl, std::optional<QString>(QStringLiteral("https://a/b.png")));
        QCOMPARE(identity.shortId, std::optional<QString>(QStringLiteral("S1")));
        QCOMPARE(identity.quilloryNumericId, std::optional<QString>(QStringLiteral("1001")));
        QCOMPARE(identity.bio, std::optional<QString>(QStringLiteral("hi")));
        // Only the JSON value true makes the wallet eligible; the text "true" does not. The second
        // record below shows the accepted form. The bound flag of a binding is read less strictly.
        QVERIFY(!identity.cashWalletEligible);
        const Json eligible = replyTestJson(R"({"id":"u1","cashWalletEligible":true})");
        QVERIFY(reply::buildAuthenticatedState(QStringLiteral("j"), eligible, config).identity->cashWalletEligible);
    }

    void readsBindings_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("bound");
        QTest::addColumn<BindingVerification>("verification");
        QTest::addColumn<bool>("hasVerifiedAt");
        QTest::newRow("true") << QByteArray(R"({"provider":"email","bound":true,"verification":"verified",)"
                                            R"("verifiedAt":"2026-03-01T08:30:00.000Z"})")
                              << true << BindingVerification::verified << true;
        // The number 1 counts as bound, and the verification text is trimmed before it is matched.
        QTest::newRow("one") << QByteArray(R"({"provider":"email","bound":1,"verification":" pending "})") << true
                             << BindingVerification::pending << false;
        // For the bound flag, text is accepted without regard to case or outer blanks.
        QTest::newRow("TRUE") << QByteArray(R"({"provider":"email","bound":" TRUE ","verification":"unverified"})")
                              << true << BindingVerification::unverified << false;
        // The verification text does depend on case: "Verified" with a capital is unknown, not
        // verified.
        QTest::newRow("zero") << QByteArray(R"({"provider":"email","bound":0,"verification":"Verified"})") << false
                              << BindingVerification::unknown << false;
        // An unreadable date leaves verifiedAt empty and doesn't spoil the rest of the record; a
        // missing verification is unknown.
        QTest::newRow("other text") << QByteArray(R"({"provider":"email","bound":"x","verifiedAt":"yesterday"})")
                                    << false << BindingVerification::unknown << false;
    }
    void readsBindings() {
        QFETCH(QByteArray, item);
        QFETCH(bool, bound);
        QFETCH(BindingVerification, verification);
        QFETCH(bool, hasVerifiedAt);
        const UserAuthBindingSummary summary = reply::parseBindingSummary(replyTestJson(item.constData()));
        QCOMPARE(summary.provider, QStringLiteral("email"));
        QCOMPARE(summary.bound, bound);
        QCOMPARE(summary.verification, verification);
        QCOMPARE(summary.verifiedAt.has_value(), hasVerifiedAt);
        // The presence check above has already ended the test if the date is missing, so the value
        // can be read here. Converting to UTC keeps the comparison free of the machine's time
        // zone.
        if (hasVerifiedAt) {
            QCOMPARE(summary.verifiedAt->toUTC(), QDateTime(QDate(2026, 3, 1), QTime(8, 30), Qt::UTC));
        }
    }

    void bindingsKeepTheServerOrderAndDropItemsWithoutProvider() {
        // Four items go in. The number 7 is no object and {"bound":true} names no provider, so
        // phone and wechat remain, in that order.
        const Json answer = replyTestJson(
            R"({"bindings":[{"provider":" phone ","bound":true,"value":"138"},7,{"bound":true},)"
            R"({"provider":"wechat"}],"enabledBindMethods":["phone"]})");
        const UserAuthBindingsSnapshot snapshot = reply::parseBindingsSnapshot(answer);
        QCOMPARE(snapshot.bindings.size(), std::size_t(2));
        QCOMPARE(snapshot.bindings[0].provider, QStringLiteral("phone"));
        QCOMPARE(snapshot.bindings[0].value, std::optional<QString>(QStringLiteral("138")));
        QCOMPARE(snapshot.bindings[1].provider, QStringLiteral("wechat"));
        // A missing bound flag means not bound.
        QVERIFY(!snapshot.bindings[1].bound);
        // An object where the list should be gives an empty list and no exception.
        QVERIFY(reply::parseBindingsSnapshot(replyTestJson(R"({"bindings":{}})")).bindings.empty());
    }

    void readsIntegers_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("integer") << QByteArray(R"({"n":12})") << qint64(12) << true;
        // Cut towards zero: -12.9 gives -12, where rounding down would give -13.
        QTest::newRow("fraction") << QByteArray(R"({"n":-12.9})") << qint64(-12) << true;
        QTest::newRow("text") << QByteArray(R"({"n":" 34 "})") << qint64(34) << true;
        // A fraction is cut when it comes as a number but refused when it comes as text, so "3.5"
        // gives no value and not 3.
        QTest::newRow("fraction text") << QByteArray(R"({"n":"3.5"})") << qint64(0) << false;
        // A boolean isn't taken as 1 or 0.
        QTest::newRow("bool") << QByteArray(R"({"n":true})") << qint64(0) << false;
        QTest::newRow("missing") << QByteArray(R"({})") << qint64(0) << false;
    }
    void readsIntegers() {
        QFETCH(QByteArray, object);
        QFETCH(qint64, expected);
        QFETCH(bool, present);
        const std::optional<qint64> value = reply::readInt(replyTestJson(object.constData()), "n");
        QCOMPARE(value.has_value(), present);
        // In the rows without a value the expected number is a mere filler and must not be
        // compared.
        if (present) {
            QCOMPARE(*value, expected);
        }
    }

    void readersTrimAndRefuse() {
        const Json object = replyTestJson(R"({"a":" x ","b":"  ","c":5})");
        QCOMPARE(reply::readString(object, "a"), std::optional<QString>(QStringLiteral("x")));
        QVERIFY(!reply::readString(object, "b"));
        QVERIFY(!reply::readString(object, "c"));
        // A text of blanks counts as missing for a required value too, so this throws although the
        // key exists.
        QVERIFY_THROWS_EXCEPTION(StateError, reply::readRequiredString(object, "b", "Missing b."));
        QCOMPARE(reply::emptyToNull(QStringLiteral(" y ")), std::optional<QString>(QStringLiteral("y")));
        QVERIFY(!reply::emptyToNull(QStringLiteral(" ")));
        QVERIFY(!reply::emptyToNull(std::nullopt));
        QVERIFY(reply::normalizeMap(object) == object);
        // Two ways to treat a list where a map belongs: normalizeMap quietly gives an empty
        // object, while expectMap below throws. The choice decides whether a malformed answer is
        // noticed.
        QVERIFY(reply::normalizeMap(replyTestJson("[1]")) == Json::object());
        try {
            reply::expectMap(replyTestJson("[1]"));
            QFAIL("a list was taken as a map");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("Expected map payload."));
        }
    }

    void wrapsAnAnswerThatIsNoObject() {
        // Callers can rely on getting an object: other JSON is put under the key raw. An empty
        // body, as with status 204, becomes an empty object without that key.
        QCOMPARE(json::dumpCompact(reply::decodeResponse(200, QByteArrayLiteral("[1]"))), QByteArray(R"({"raw":[1]})"));
        QVERIFY(reply::decodeResponse(204, QByteArray()) == Json::object());
    }
};

QUILLORY_TEST_CLASS(UserAuthReplyTest)
#include "user_auth_reply_test.moc"
