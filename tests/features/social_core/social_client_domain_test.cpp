/*
 * Checks the steps around a social request that need no server: joining the URL, decoding the
 * reply body, turning a failed reply into a SocialApiException, and reading pages and actor rights
 * from parsed JSON. Most tests come as Qt Test pairs: a slot ending in _data fills a table, and
 * the slot of the same name without that suffix runs once per row. Columns are fetched by name, so
 * names and types must agree in both halves. JSON inputs stand in the rows as text and are parsed
 * in the test, which keeps exact value types and key order visible.
 */
#include "test_registry.h"

#include "features/social_core/data/social_reply_decoding.h"
#include "features/social_core/data/social_request_url.h"
#include "features/social_core/domain/actor_context.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_paged_response.h"

#include <QTest>

using namespace quillory;
using namespace quillory::social;

namespace social_client_domain_test {

// [["name", value], ...] as query parameters.
SocialQueryParameters queryFrom(const QString& pairs) {
    SocialQueryParameters query;
    // The row's text must be valid JSON, as value() is taken without a check. A list of pairs,
    // unlike an object, fixes the parameter order.
    const json::Json list = json::parse(pairs).value();
    for (const json::Json& pair : list) {
        // The value goes on as JSON, not as text, so that null, booleans and numbers reach
        // socialRequestUrl with their own types. Each pair needs both elements, the first a
        // string.
        query.append({json::toQString(pair[0].get<std::string>()), pair[1]});
    }
    return query;
}

// The smallest item parsePaged can build; the id alone shows which elements were kept and in what
// order.
struct PagedItem {
    QString id;
};

}  // namespace social_client_domain_test

using namespace social_client_domain_test;

class SocialClientDomainTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The query column holds the text queryFrom reads. With "[]" the expected URL ends without a
    // question mark.
    void buildsUrls_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("url");
        const QString base = QStringLiteral("https://x.org/api/quillory");
        QTest::newRow("leading slash added") << base << "community/x" << "[]"
                                             << "https://x.org/api/quillory/community/x";
        // Runs of slashes shrink to one at the start and inside the path, while the "//" after the
        // base's scheme stays.
        QTest::newRow("double slashes collapsed") << base << "//community///x//y" << "[]"
                                                  << "https://x.org/api/quillory/community/x/y";
        // The path is appended to the base's own path. Resolving "/term" as a relative reference
        // would replace /api/quillory instead.
        QTest::newRow("base with port and path") << "http://127.0.0.1:8080/api/quillory" << "/term" << "[]"
                                                 << "http://127.0.0.1:8080/api/quillory/term";
        // Null, empty and blank values drop the whole parameter. The blank check does not trim
        // what is sent: " a b " keeps its outer spaces and becomes "+a+b+".
        QTest::newRow("null, blank and spaced values") << base << "/c"
                                                       << R"([["search"," "],["take",20],["tag",null],["q"," a b "],["e",""]])"
                                                       << "https://x.org/api/quillory/c?take=20&q=+a+b+";
        QTest::newRow("booleans and numbers") << base << "/c" << R"([["on",true],["off",false],["n",-3],["f",1.5]])"
                                              << "https://x.org/api/quillory/c?on=true&off=false&n=-3&f=1.5";
        // A plus means a space in this query form, so a literal one must become %2B. Unescaped,
        // "&" would begin another parameter and "#" would end the query.
        QTest::newRow("plus, ampersand, equals, hash") << base << "/c" << R"([["q","C++ 小说"],["w","a&b=c#d"]])"
                                                       << "https://x.org/api/quillory/c?q=C%2B%2B+%E5%B0%8F%E8%AF%B4"
                                                          "&w=a%26b%3Dc%23d";
        // An id already escaped by encodeSocialPathSegment must pass through unchanged: %2F may
        // turn neither into %252F nor back into a slash, which would add a segment.
        QTest::newRow("pre-encoded id kept") << base << "/community/a%2Fb%3Fc/members" << "[]"
                                             << "https://x.org/api/quillory/community/a%2Fb%3Fc/members";
        // In a path a space becomes %20, not the plus of the query. "?" and "#" are escaped so
        // that they cannot start a query or a fragment.
        QTest::newRow("characters a path does not allow") << base << "/tag/小 说?#" << "[]"
                                                          << "https://x.org/api/quillory/tag/%E5%B0%8F%20%E8%AF%B4%3F%23";
    }
    void buildsUrls() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, url);
        // toEncoded() gives the fully escaped form. QUrl's default toString() would decode the Han
        // characters and spaces and so hide an encoding mistake.
        QCOMPARE(QString::fromLatin1(socialRequestUrl(base, path, queryFrom(query)).toEncoded()), url);
    }

    // Slash and question mark are escaped so that an id stays one segment; the unreserved marks
    // "-", "_", "." and "~" stay as they are.
    void encodesOnePathSegment() {
        QCOMPARE(encodeSocialPathSegment(QStringLiteral("a/b?c")), QStringLiteral("a%2Fb%3Fc"));
        QCOMPARE(encodeSocialPathSegment(QStringLiteral("3f2a-9_.~")), QStringLiteral("3f2a-9_.~"));
    }

    void decodesBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("decoded");  // empty: a format error
        // No body at all counts as an empty object, not as a format error.
        QTest::newRow("empty") << QByteArray() << QByteArray("application/json") << "{}";
        // Key order has to survive decoding; a map sorted by key would give "a" before "b".
        QTest::newRow("object kept in order") << QByteArray(R"({"b":1,"a":2})") << QByteArray("application/json")
                                              << R"({"b":1,"a":2})";
        // Valid JSON that is not an object is put under "raw", so that callers still get an object
        // to read from.
        QTest::newRow("array wrapped") << QByteArray("[1,2]") << QByteArray("application/json") << R"({"raw":[1,2]})";
        QTest::newRow("number wrapped") << QByteArray("7") << QByteArray("application/json") << R"({"raw":7})";
        QTest::newRow("html") << QByteArray("<html>404</html>") << QByteArray("text/html") << "";
        // The byte E9 is "é" in Latin-1 but broken UTF-8 here, so this row passes only if the
        // named charset is used.
        QTest::newRow("latin-1 named") << QByteArray("{\"m\":\"caf\xE9\"}")
                                       << QByteArray("application/json; charset=ISO-8859-1") << "{\"m\":\"café\"}";
        // Latin-1 gives every byte a character, so the fallback for an unknown charset name cannot
        // fail on the bytes themselves.
        QTest::newRow("unknown charset as latin-1") << QByteArray("{\"m\":\"\xE9\"}")
                                                    << QByteArray("application/json; charset=x-nothing")
                                                    << "{\"m\":\"é\"}";
        // A missing content type means Latin-1, whereas application/json without a charset means
        // UTF-8, as the next row shows.
        QTest::newRow("no type as latin-1") << QByteArray("{\"m\":\"\xE9\"}") << QByteArray() << "{\"m\":\"é\"}";
        // C3 opens a two-byte sequence, but 28 is "(" and cannot continue it. Decoding is strict:
        // the result is an error, not a replacement character.
        QTest::newRow("bad utf-8") << QByteArray("{\"m\":\"\xC3\x28\"}") << QByteArray("application/json") << "";
        // The quotes around the charset must be removed before the lookup. Otherwise the name
        // would count as unknown, the body would be read as Latin-1, and FF would decode without
        // an error.
        QTest::newRow("bad utf-8, named") << QByteArray("{\"m\":\"\xFF\"}")
                                          << QByteArray("application/json; charset=\"utf-8\"") << "";
    }
    void decodesBodies() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, decoded);
        if (decoded.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(SocialFormatError, decodeSocialBody(body, contentType));
        } else {
            // Comparing the compact text checks key order and wrapping along with the values.
            QCOMPARE(json::dumpCompactText(decodeSocialBody(body, contentType)), decoded);
        }
    }

    void buildsErrorsFromResponses_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("retryAfterHeader");
        QTest::addColumn<QString>("text");
        // Code and message are both trimmed, and no space separates the bracketed code from the
        // message.
        QTest::newRow("code and message") << 403 << R"({"error":" forbidden ","message":" 不行 "})" << QByteArray()
                                          << "SocialApiException (403) [forbidden]不行";
        // With no message the code fills both places, hence "conflict" twice.
        QTest::newRow("code stands in for the message") << 409 << R"({"error":"conflict"})" << QByteArray()
                                                        << "SocialApiException (409) [conflict]conflict";
        // A message of spaces counts as missing; with no code to stand in, the text falls back to
        // "HTTP" and the status.
        QTest::newRow("blank message, no error") << 404 << R"({"message":"   "})" << QByteArray()
                                                 << "SocialApiException (404) HTTP 404";
        // The body's value wins over the header, 30 over 12, and a number written as text is
        // accepted.
        QTest::newRow("retryAfterSec text") << 429 << R"({"retryAfterSec":"30"})" << QByteArray("12")
                                            << "SocialApiException (429) HTTP 429 retryAfter=30";
        // Fractions are cut, not rounded: 7.9 gives 7.
        QTest::newRow("retryAfterSec fraction") << 429 << R"({"retryAfterSec":7.9})" << QByteArray()
                                                << "SocialApiException (429) HTTP 429 retryAfter=7";
        // "soon" cannot be read as a number, so the header's 12 is used as if the body had no
        // value.
        QTest::newRow("header when the body has none") << 503 << R"({"retryAfterSec":"soon"})" << QByteArray("12")
                                                       << "SocialApiException (503) HTTP 503 retryAfter=12";
        // HTTP also allows a date in Retry-After. Only a count of seconds is read, so a date
        // leaves the wait unset.
        QTest::newRow("header date gives none") << 503 << "{}" << QByteArray("Wed, 21 Oct 2026 07:28:00 GMT")
                                                << "SocialApiException (503) HTTP 503";
        // A code must be a string. The number 5 gives no code, and the message is still used.
        QTest::newRow("error of another type ignored") << 400 << R"({"error":5,"message":"bad"})" << QByteArray()
                                                       << "SocialApiException (400) bad";
    }
    void buildsErrorsFromResponses() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QByteArray, retryAfterHeader);
        QFETCH(QString, text);
        const SocialApiException error = SocialApiException::fromResponse(status, json::parse(body).value(),
                                                                          retryAfterHeader);
        QCOMPARE(error.text(), text);
        QCOMPARE(error.statusCode(), std::optional<int>(status));
        // An answer with a status is not a network error, not even a 503: the server was reached.
        QVERIFY(!error.isNetworkError());
    }

    void writesTheTextForm_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");  // empty: none
        QTest::addColumn<int>("status");    // 0: none
        QTest::addColumn<int>("retryAfter");  // -1: none
        QTest::addColumn<QString>("text");
        QTest::newRow("sign-in") << "解散书院需要先登录。" << "auth_required" << 401 << -1
                                 << "SocialApiException (401) [auth_required]解散书院需要先登录。";
        // Without a status the parentheses vanish along with the number.
        QTest::newRow("time-out") << "请求超时，请检查网络后重试。" << "network_timeout" << 0 << -1
                                  << "SocialApiException [network_timeout]请求超时，请检查网络后重试。";
        QTest::newRow("not found") << "没有这个书院" << "not_found" << 404 << -1
                                   << "SocialApiException (404) [not_found]没有这个书院";
        QTest::newRow("retry after") << "稍后再试" << "rate_limited" << 429 << 30
                                     << "SocialApiException (429) [rate_limited]稍后再试 retryAfter=30";
        // Only the end of the finished text is trimmed. The three spaces before "x" are the
        // separator plus the message's own two.
        QTest::newRow("message only, trimmed") << "  x  " << "" << 0 << -1 << "SocialApiException   x";
        // The same trimming removes the separator when nothing follows the name.
        QTest::newRow("nothing but the name") << "" << "" << 0 << -1 << "SocialApiException";
    }
    void writesTheTextForm() {
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(int, retryAfter);
        QFETCH(QString, text);
        // The table holds plain values, so its markers become empty optionals here. A retryAfter
        // of 0 would count as a real wait, since only negative numbers mean none.
        const SocialApiException error(message, code.isEmpty() ? std::nullopt : std::optional<QString>(code),
                                       status == 0 ? std::nullopt : std::optional<int>(status),
                                       retryAfter < 0 ? std::nullopt : std::optional<qint64>(retryAfter));
        QCOMPARE(error.text(), text);
    }

    void namesTheActionThatNeedsSignIn() {
        const SocialApiException labelled = SocialApiException::authenticationRequired(QStringLiteral("加入书院"));
        QCOMPARE(labelled.message(), QStringLiteral("加入书院需要先登录。"));
        QCOMPARE(labelled.code(), std::optional<QString>(QStringLiteral("auth_required")));
        QCOMPARE(labelled.statusCode(), std::optional<int>(401));
        QCOMPARE(labelled.retryAfter(), std::nullopt);
        // A blank label is replaced by a general wording, so the sentence never starts without a
        // subject.
        QCOMPARE(SocialApiException::authenticationRequired(QStringLiteral("  ")).message(),
                 QStringLiteral("该操作需要先登录。"));
        // A label that is not blank goes in as given, with its outer spaces.
        QCOMPARE(SocialApiException::authenticationRequired(QStringLiteral(" 关注 ")).message(),
                 QStringLiteral(" 关注 需要先登录。"));
        // copyWith changes the message and keeps code and status, so a reworded error is still
        // recognised as a sign-in failure.
        const SocialApiException copied = labelled.copyWith(QStringLiteral("另一条"));
        QCOMPARE(copied.message(), QStringLiteral("另一条"));
        QCOMPARE(copied.code(), labelled.code());
        QCOMPARE(copied.statusCode(), labelled.statusCode());
        QVERIFY(SocialApiException::networkTimeout().isNetworkError());
        QVERIFY(SocialApiException::networkUnavailable().isNetworkError());
        // An oversized answer is not a network error, unlike a time-out or a missing connection.
        QVERIFY(!SocialApiException::responseTooLarge().isNetworkError());
    }

    void parsesPages_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("ids");  // empty with failure
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<QString>("failure");
        QTest::newRow("all given") << R"({"items":[{"id":"a"},{"id":"b"}],"total":9,"page":2,"pageSize":5})"
                                   << "a,b" << qint64(9) << qint64(2) << qint64(5) << "";
        // The total falls back to the length of the raw list: 3 and null are skipped as items but
        // counted, giving 4 for two ids. The page falls back to 1 and the page size to the 20
        // passed by the test.
        QTest::newRow("fallbacks, skipped elements counted") << R"({"items":[{"id":"a"},3,null,{"id":"b"}]})"
                                                             << "a,b" << qint64(4) << qint64(1) << qint64(20) << "";
        // "12" is read as 12 and 2.9 is cut to 2, while "x" is unreadable and gives the fallback
        // 20. A given total stands even when the list is empty.
        QTest::newRow("lenient integers") << R"({"items":[],"total":"12","page":2.9,"pageSize":"x"})" << ""
                                          << qint64(12) << qint64(2) << qint64(20) << "";
        // A missing list is a failure, not an empty page. The numbers in this row are fillers, as
        // the test returns before comparing them.
        QTest::newRow("missing items") << R"({"total":3})" << "" << qint64(0) << qint64(0) << qint64(0)
                                       << "Missing paged items: items";
        QTest::newRow("items not a list") << R"({"items":{"id":"a"}})" << "" << qint64(0) << qint64(0) << qint64(0)
                                          << "Missing paged items: items";
    }
    void parsesPages() {
        QFETCH(QString, answer);
        QFETCH(QString, ids);
        QFETCH(qint64, total);
        QFETCH(qint64, page);
        QFETCH(qint64, pageSize);
        QFETCH(QString, failure);
        const json::Json body = json::parse(answer).value();
        const auto readItem = [](const json::Json& item) {
            return PagedItem{json::readTrimmedString(item, "id").value_or(QString())};
        };
        // Caught by hand because the message is compared as well as the type.
        if (!failure.isEmpty()) {
            try {
                parsePaged<PagedItem>(body, readItem, 20);
                QFAIL("no failure");
            } catch (const StateError& error) {
                QCOMPARE(error.message(), failure);
            }
            return;
        }
        const SocialPagedResponse<PagedItem> parsedPage = parsePaged<PagedItem>(body, readItem, 20);
        QStringList seen;
        for (const PagedItem& item : parsedPage.items) seen.append(item.id);
        // The joined ids check order and skipping together; an item read without an id would leave
        // an empty place between commas.
        QCOMPARE(seen.join(u','), ids);
        QCOMPARE(parsedPage.total, total);
        QCOMPARE(parsedPage.page, page);
        QCOMPARE(parsedPage.pageSize, pageSize);
    }

    void readsTheActorContext_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("access");
        // The nested actor object takes precedence: its true wins over the false beside it.
        QTest::newRow("actor object") << R"({"actor":{"hasGlobalCommunityAccess":true},"hasGlobalCommunityAccess":false})"
                                      << true;
        // Without an actor object the answer itself is read, and the text "TRUE" matches whatever
        // its case.
        QTest::newRow("whole answer") << R"({"hasGlobalCommunityAccess":"TRUE","userId":"u1"})" << true;
        // An actor that is not an object is passed over in favour of the whole answer, where the
        // number 1 counts as true.
        QTest::newRow("actor not an object") << R"({"actor":"x","hasGlobalCommunityAccess":1})" << true;
        QTest::newRow("number zero") << R"({"actor":{"hasGlobalCommunityAccess":0}})" << false;
        QTest::newRow("text one") << R"({"hasGlobalCommunityAccess":"1"})" << true;
        // Text is compared untrimmed, so a leading space is enough to deny access.
        QTest::newRow("padded text is not true") << R"({"hasGlobalCommunityAccess":" true"})" << false;
        // Other admin-like flags do not grant this access, and a missing flag reads as false.
        QTest::newRow("other flags not kept") << R"({"isGlobalAdmin":true,"isElder":true})" << false;
    }
    void readsTheActorContext() {
        QFETCH(QString, answer);
        QFETCH(bool, access);
        QCOMPARE(ActorContext::fromAnswer(json::parse(answer).value()).hasGlobalCommunityAccess, access);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code compiled with that file; it must come after the class.
QUILLORY_TEST_CLASS(SocialClientDomainTest)
#include "social_client_domain_test.moc"
