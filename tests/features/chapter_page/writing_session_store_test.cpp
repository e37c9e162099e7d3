/*
 * Exercises a work's saved editing position at two levels: the JSON text and validity rules of
 * WritingSession, and the WritingSessionStore that keeps that text in a preference store. The
 * format cases call toJsonText, decode, cutAnchor and preferredChapter directly, with no store
 * involved. The store cases share one preference object between test and store, so a test can
 * plant a record before a read or inspect what a write left behind. Tasks are either finished with
 * run or held for a moment, which exposes the state between asking for a write and its reaching
 * the preferences.
 */
#include "test_registry.h"

#include "core/json.h"
#include "features/editor/data/writing_session_store.h"
#include "platform/preferences/preference_store.h"
#include "task_runner.h"

#include <QTest>

using namespace quillory;
using quillory::chapter_page::WritingSession;
using quillory::chapter_page::WritingSessionStore;
using quillory::test::run;

Q_DECLARE_METATYPE(std::optional<quillory::chapter_page::WritingSession>)

namespace quillory::chapter_page_test {

// Fills in each field with a fixed, non-default value, so a field lost in a round trip makes the
// comparison fail. The offset is the caller's choice because it serves to tell one write from
// another.
WritingSession sessionOf(const QString& workId, const QString& chapterId, qint64 offset) {
    WritingSession session;
    session.workId = workId;
    session.chapterId = chapterId;
    session.nodePath = {2, 0};
    session.cursorOffset = offset;
    session.paragraphAnchor = QStringLiteral("他走了");
    session.firstVisibleBlock = 1;
    session.firstVisibleAlignment = 0.25;
    session.updatedAt = 1'700'000'000'000;
    return session;
}

// Builds the JSON text of a path by repeating one element: a length of 3 gives [0,0,0], and a
// length of 0 gives [].
QString pathOfLength(int length, int element = 0) {
    QStringList parts;
    for (int i = 0; i < length; ++i) parts << QString::number(element);
    return u'[' + parts.join(u',') + u']';
}

// The fixed members already make a valid record, so whatever a test sees comes from the members it
// adds. They must be complete JSON members without a trailing comma, as they land just before the
// closing brace.
QString recordWith(const QString& members) {
    return QStringLiteral(R"({"version":1,"workId":"w","chapterId":"c","nodePath":[1],%1})").arg(members);
}

// Preferences that record every write.
class CountingPreferences final : public platform::PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override {
        return values.contains(key) ? std::optional<QVariant>(values.value(key)) : std::nullopt;
    }
    QStringList keys() const override { return values.keys(); }
    // The key is logged on each call, while the hash keeps one entry per key. Two writes to the
    // same key therefore show up as two log entries, which the stored values alone could not
    // reveal.
    void write(const QString& key, const QVariant& value) override {
        writes << key;
        values.insert(key, value);
    }
    void remove(const QString& key) override { values.remove(key); }
    void clear() override { values.clear(); }

    QHash<QString, QVariant> values;
    QStringList writes;
};

}  // namespace quillory::chapter_page_test

using namespace quillory::chapter_page_test;

class WritingSessionStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jsonKeepsItsMemberOrder() {
        WritingSession session = sessionOf(QStringLiteral("w1"), QStringLiteral("c1"), 3);
        // A whole number is the telling case here: the alignment must still be printed as 0.0, not
        // 0, for the text below to match exactly.
        session.firstVisibleAlignment = 0;
        QCOMPARE(session.toJsonText(),
                 QStringLiteral(R"({"version":1,"workId":"w1","chapterId":"c1","nodePath":[2,0],"cursorOffset":3,)"
                                R"("paragraphAnchor":"他走了","firstVisibleBlock":1,"firstVisibleAlignment":0.0,)"
                                R"("updatedAt":1700000000000})"));
        QCOMPARE(WritingSession::decode(session.toJsonText()), std::optional<WritingSession>(session));
    }

    void decoding_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<double>("alignment");
        QTest::addColumn<int>("anchorLength");
        // The defaults let a rejected row stop after its validity flag. Its other columns are
        // filled in but never compared, because decoding() returns early when there is no session.
        const auto row = [](const char* name, std::optional<QString> text, bool valid, qint64 offset = 0,
                            double alignment = 0, int anchor = 0) {
            QTest::newRow(name) << text << valid << offset << alignment << anchor;
        };
        const QString base = QStringLiteral(R"({"version":1,"workId":"w","chapterId":"c","nodePath":%1})");
        row("missing", std::nullopt, false);
        row("empty", QString(), false);
        row("not json", QStringLiteral("{"), false);
        row("array", QStringLiteral("[]"), false);
        row("version 2", QStringLiteral(R"({"version":2,"workId":"w","chapterId":"c","nodePath":[]})"), false);
        row("empty chapter id", QStringLiteral(R"({"version":1,"workId":"w","chapterId":"","nodePath":[]})"), false);
        row("numeric work id", QStringLiteral(R"({"version":1,"workId":5,"chapterId":"c","nodePath":[]})"), false);
        // The limit on the path is inclusive: 32 elements decode, and one more rejects the whole
        // record rather than shortening the path.
        row("32 path elements", base.arg(pathOfLength(32)), true);
        row("33 path elements", base.arg(pathOfLength(33)), false);
        row("negative path element", base.arg(QStringLiteral("[0,-1]")), false);
        row("fractional path element", base.arg(QStringLiteral("[1.5]")), false);
        row("path not an array", base.arg(QStringLiteral("\"0\"")), false);
        // From here on the faults lie in optional members, and they do not cost the record. A bad
        // value is replaced instead: an offset of -4 becomes 0, and 4.5 also becomes 0 rather than
        // being rounded to 4 or 5.
        row("negative offset raised", recordWith(QStringLiteral(R"("cursorOffset":-4)")), true, 0);
        row("fractional offset dropped", recordWith(QStringLiteral(R"("cursorOffset":4.5)")), true, 0);
        row("offset kept", recordWith(QStringLiteral(R"("cursorOffset":7)")), true, 7);
        // An alignment above the range is pulled to its upper end, so 3 becomes 1.0, whereas the
        // text "0.5" in the next row is not converted and leaves 0.
        row("alignment clamped", recordWith(QStringLiteral(R"("firstVisibleAlignment":3)")), true, 0, 1.0);
        row("alignment text ignored", recordWith(QStringLiteral(R"("firstVisibleAlignment":"0.5")")), true, 0, 0);
        row("anchor of 100 cut to 80",
            recordWith(QStringLiteral(R"("paragraphAnchor":"%1")").arg(QString(100, u'字'))), true, 0, 0, 80);
        row("anchor not text", recordWith(QStringLiteral(R"("paragraphAnchor":5)")), true, 0, 0, 0);
    }
    void decoding() {
        QFETCH(std::optional<QString>, text);
        QFETCH(bool, valid);
        QFETCH(qint64, offset);
        QFETCH(double, alignment);
        QFETCH(int, anchorLength);
        const std::optional<WritingSession> session = WritingSession::decode(text);
        QCOMPARE(session.has_value(), valid);
        // A rejected record has no fields to compare, and reading through the empty optional would
        // be undefined.
        if (!session) return;
        QCOMPARE(session->cursorOffset, offset);
        QCOMPARE(session->firstVisibleAlignment, alignment);
        QCOMPARE(session->paragraphAnchor.size(), anchorLength);
    }

    // The anchor limit counts UTF-16 units, and this emoji takes two. With 79 letters before it,
    // it would fill units 80 and 81, so a plain cut at 80 would leave half a pair; the whole emoji
    // is dropped and 79 units remain. With 78 letters it ends exactly at 80 and is kept, and only
    // the b after it goes.
    void anchorCutKeepsSurrogatePairsWhole() {
        const QString emoji = QStringLiteral("\U0001F600");
        const QString text = QString(79, u'a') + emoji + QStringLiteral("tail");
        QCOMPARE(WritingSession::cutAnchor(text), QString(79, u'a'));
        QCOMPARE(WritingSession::cutAnchor(QString(78, u'a') + emoji + u'b'), QString(78, u'a') + emoji);
    }

    // The session's chapter wins only while it is still in the list. Once c2 is gone the choice
    // falls to c3, the last entry here, and an empty list gives nothing even though a session
    // exists.
    void preferredChapter() {
        const std::optional<WritingSession> session = sessionOf(QStringLiteral("w"), QStringLiteral("c2"), 0);
        QCOMPARE(WritingSession::preferredChapter({}, session), std::nullopt);
        QCOMPARE(WritingSession::preferredChapter({"c1", "c2", "c3"}, session), std::optional<QString>("c2"));
        QCOMPARE(WritingSession::preferredChapter({"c1", "c3"}, session), std::optional<QString>("c3"));
        QCOMPARE(WritingSession::preferredChapter({"c1"}, std::nullopt), std::optional<QString>("c1"));
    }

    void keysArePercentEncodedAsAUriComponent() {
        QCOMPARE(WritingSessionStore::storageKey(QStringLiteral("a/b c")),
                 QStringLiteral("library.writing_session.v1.a%2Fb%20c"));
        // These marks must stay as they are. QUrl::toPercentEncoding with its default arguments
        // would escape ! * ' ( and ), so a key built that way would differ and miss records stored
        // under this form.
        QCOMPARE(WritingSessionStore::storageKey(QStringLiteral("x-_.!~*'()")),
                 QStringLiteral("library.writing_session.v1.x-_.!~*'()"));
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        WritingSessionStore store(preferences);
        run(store.write(sessionOf(QStringLiteral("a/b c"), QStringLiteral("c"), 1)));
        QVERIFY(preferences->readString(QStringLiteral("library.writing_session.v1.a%2Fb%20c")).has_value());
    }

    void threeQuickWritesStoreOnlyTheLastAndReadsSeeItAtOnce() {
        auto preferences = std::make_shared<CountingPreferences>();
        WritingSessionStore store(preferences);
        const QString key = WritingSessionStore::storageKey(QStringLiteral("w"));
        // QCoro tasks start running when called, so all three writes are already under way here.
        // Holding the tasks unfinished lets the checks below look at the store before anything
        // reaches the preferences.
        QCoro::Task<void> first = store.write(sessionOf(QStringLiteral("w"), QStringLiteral("c"), 1));
        QCoro::Task<void> second = store.write(sessionOf(QStringLiteral("w"), QStringLiteral("c"), 2));
        QCoro::Task<void> third = store.write(sessionOf(QStringLiteral("w"), QStringLiteral("c"), 3));
        QVERIFY(!preferences->readString(key).has_value());
        QCoro::Task<std::optional<WritingSession>> reading = store.read(QStringLiteral("w"));
        // The read is complete without waiting and yields offset 3, although the preferences still
        // hold nothing under the key. The value must therefore come from the store's own pending
        // write.
        QVERIFY(reading.isReady());
        QCOMPARE(run(std::move(reading))->cursorOffset, 3);
        run(std::move(third));
        // Finishing the third write finishes the two it replaced as well, so a caller awaiting an
        // overtaken write is not left hanging.
        QVERIFY(first.isReady() && second.isReady());
        QCOMPARE(WritingSession::decode(preferences->readString(key))->cursorOffset, 3);
        // One logged key proves that offsets 1 and 2 were never written, not merely overwritten.
        QCOMPARE(preferences->writes, QStringList{key});
    }

    void foreignAndMissingRecordsReadAsNone() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        // The record is valid in itself but names another work than the key it sits under, so the
        // store has to compare the work id after decoding.
        preferences->writeString(WritingSessionStore::storageKey(QStringLiteral("w")),
                                 sessionOf(QStringLiteral("other"), QStringLiteral("c"), 1).toJsonText());
        WritingSessionStore store(preferences);
        QCOMPARE(run(store.read(QStringLiteral("w"))), std::nullopt);
        QCOMPARE(run(store.read(QString())), std::nullopt);
        QCOMPARE(run(store.read(QStringLiteral("none"))), std::nullopt);
        // Ignored writes change nothing.
        run(store.write(sessionOf(QStringLiteral("w"), QString(), 1)));
        QCOMPARE(run(store.read(QStringLiteral("w"))), std::nullopt);
    }

    void storedSessionsAreReadInANewRun() {
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        const WritingSession session = sessionOf(QStringLiteral("w"), QStringLiteral("c"), 9);
        {
            // The first store is destroyed at the end of this block. The second shares nothing
            // with it but the preferences, so the session it returns must have been decoded from
            // the stored text.
            WritingSessionStore earlier(preferences);
            run(earlier.write(session));
        }
        WritingSessionStore later(preferences);
        QCOMPARE(run(later.read(QStringLiteral("w"))), std::optional<WritingSession>(session));
    }
};

QUILLORY_TEST_CLASS(WritingSessionStoreTest)
#include "writing_session_store_test.moc"
