/*
 * Checks the token estimate and the two ways of cutting text, by characters and by tokens. The
 * cuts differ on purpose: the character cut appends "..." beyond its limit, while the token cut
 * adds nothing and so stays within its limit. Each _data slot supplies the rows for the slot of
 * the same name, and QFETCH must use the column names declared there.
 */
#include "test_registry.h"

#include "features/ai/domain/token_estimate.h"

#include <QTest>

using namespace quillory::ai;

class TokenEstimateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void estimatesByWeight_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tokens");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("one CJK character") << QStringLiteral("龙") << 1;
        // Four letters fill one token and a fifth starts another, so the estimate rounds up; that
        // is also why a single space costs 1.
        QTest::newRow("four ASCII letters") << QStringLiteral("abcd") << 1;
        QTest::newRow("five ASCII letters") << QStringLiteral("abcde") << 2;
        QTest::newRow("a space") << QStringLiteral(" ") << 1;
        QTest::newRow("an emoji as a surrogate pair") << QStringLiteral("😀") << 1;
        QTest::newRow("full-width punctuation and kana") << QStringLiteral("，あ") << 2;
        // Two Chinese and five ASCII characters come to 3. A full token per Chinese character and
        // a quarter per ASCII one would make 3.25 and round up to 4, so those simple weights do
        // not describe the estimate.
        QTest::newRow("mixed") << QStringLiteral("他说: ok\n") << 3;
    }
    void estimatesByWeight() {
        QFETCH(QString, text);
        QFETCH(int, tokens);
        QCOMPARE(estimateTokens(text), tokens);
    }

    void cutsByCharacters_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("resultLength");
        QTest::addColumn<bool>("ellipsis");
        // The limit covers the kept text only: 300 characters plus three dots make 303, longer
        // than the 301 that came in. Callers with a hard limit must allow for those three.
        QTest::newRow("301 of 300") << 301 << 303 << true;
        QTest::newRow("300 of 300") << 300 << 300 << false;
        QTest::newRow("empty") << 0 << 0 << false;
    }
    void cutsByCharacters() {
        QFETCH(int, length);
        QFETCH(int, resultLength);
        QFETCH(bool, ellipsis);
        const QString text(length, u'字');
        const QString cut = truncateToChars(text, 300);
        QCOMPARE(cut.size(), resultLength);
        QCOMPARE(cut.endsWith(QStringLiteral("...")), ellipsis);
        QVERIFY(cut.startsWith(text.left(300)));
    }

    void cutsByTokens_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("limit 1 keeps one Chinese character") << QStringLiteral("天地玄黄") << 1 << QStringLiteral("天");
        QTest::newRow("limit 0") << QStringLiteral("天地") << 0 << QString();
        QTest::newRow("empty text") << QString() << 5 << QString();
        QTest::newRow("exactly at the limit") << QStringLiteral("abcdefgh") << 2 << QStringLiteral("abcdefgh");
        // Eight letters fit in 2 tokens and the ninth would start a third, so it is dropped.
        QTest::newRow("no ellipsis") << QStringLiteral("abcdefghi") << 2 << QStringLiteral("abcdefgh");
    }
    void cutsByTokens() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        // QString compares null and empty as equal, so the rows expecting QString() accept either.
        QCOMPARE(truncateToTokens(text, limit), kept);
    }
};

QUILLORY_TEST_CLASS(TokenEstimateTest)
#include "token_estimate_test.moc"
