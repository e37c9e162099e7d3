/*
 * Generates containers with localStorage databases in temporary folders, reads them through the
 * snapshot reader and compares the result with exact expected text. Each filled database stores
 * its own folder name under the key "marker", and that is how a test learns which database the
 * reader chose. Failures are compared through their text form. Value decoding, the envelope and
 * the identity evidence are also tested directly, without a database. Functions ending in _data
 * supply the rows for the test of the same name.
 */
#include "test_registry.h"

#include "features/migration/data/legacy_ios_local_storage.h"
#include "legacy_fixtures.h"
#include "legacy_evidence_description.h"
#include "task_runner.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::migration;
using quillory::test::run;
namespace fixtures = quillory::test::legacy;

namespace quillory::test::ios_storage {

// One database of a generated container: where it sits under WebsiteData,
// its origin file (none when empty), how many legacy keys it holds.
struct FixtureDatabase {
    QString folder;
    QByteArray origin;
    // Ignored when empty is set.
    int legacyKeys = 1;
    // Puts the origin file into the parent of the database's folder instead of beside the
    // database.
    bool originAbove = false;
    // Writes the database without any item, not even the marker.
    bool empty = false;
};

}  // namespace quillory::test::ios_storage

using quillory::test::ios_storage::FixtureDatabase;
using Databases = QList<FixtureDatabase>;
using EvidenceEntries = QMap<QString, QString>;
// The macro specialises a Qt template and so has to stand at global scope, outside the namespace
// of the struct.
Q_DECLARE_METATYPE(FixtureDatabase)

namespace {

// A database with legacyKeys 3 gets five rows: the marker, KV_Books-0 to KV_Books-2, and
// KV_ActorLines-1. The last is the same in every filled database, so only the number of KV_Books
// rows sets their contents apart in rank.
void writeContainer(const QString& container, const Databases& databases) {
    for (const FixtureDatabase& database : databases) {
        const QString folder = QDir(fixtures::websiteData(container)).filePath(database.folder);
        QList<QPair<QString, fixtures::StoredValue>> rows;
        if (!database.empty) {
            rows.append({QStringLiteral("marker"), database.folder});
            for (int i = 0; i < database.legacyKeys; ++i) {
                rows.append({QStringLiteral("KV_Books-%1").arg(i), QStringLiteral("{}")});
            }
            rows.append({QStringLiteral("KV_ActorLines-1"), QStringLiteral("{}")});
        }
        fixtures::writeLocalStorage(QDir(folder).filePath(QStringLiteral("localstorage.sqlite3")), rows);
        if (!database.origin.isEmpty()) {
            // With originAbove, the database folder "site/LocalStorage" gets its origin file at
            // "site/origin".
            fixtures::writeFile(QDir(database.originAbove ? QFileInfo(folder).path() : folder).filePath(QStringLiteral("origin")),
                                database.origin);
        }
    }
}

// Catches only the reader's own failure type; any other exception goes on to the caller. A read
// that succeeds returns a text that matches no expected code, so the comparison fails visibly.
QString unavailableCodeOf(const QString& container) {
    try {
        run(readLegacyIosLocalStorageSnapshotIn(container));
    } catch (const LegacyIosLocalStorageUnavailable& error) {
        return error.textForm();
    }
    return QStringLiteral("<no failure>");
}

// Low byte first and without a byte order mark: U+4E66 becomes 66 4E. The decoder must recognise
// the encoding from the bytes alone.
QByteArray utf16LittleEndian(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Maps each full path to its bytes, so comparing two maps reveals changed contents as well as
// files that were added or removed, such as the side files SQLite may put next to a database.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        file.open(QIODevice::ReadOnly);
        files.insert(it.filePath(), file.readAll());
    }
    return files;
}


}  // namespace

// Qt Test calls the private slots as tests and matches each name_data slot with its test by name,
// so both must be renamed together.
class LegacyIosLocalStorageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ranking_data() {
        QTest::addColumn<Databases>("databases");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("sourceUrl");
        const QByteArray localhost = fixtures::structuredOrigin({"ionic", "localhost"});
        // A plain text origin that ends in a newline; the expected URLs have none, so the reader
        // must trim it.
        const QByteArray other = "https://other.example\n";
        QTest::newRow("the higher score wins") << Databases{{"a", localhost, 3}, {"b", other, 5}} << "b"
                                               << "https://other.example";
        // The localhost database lies in "b", behind "a" in path order, so the row would fail if
        // the path were compared before the origin.
        QTest::newRow("at equal scores a localhost origin wins") << Databases{{"b", localhost, 3}, {"a", other, 3}} << "b"
                                                                 << "ionic://localhost";
        // The databases are listed with "b" first, so the choice of "a" comes from the path and
        // not from the order of creation.
        QTest::newRow("then the path") << Databases{{"b", other, 2}, {"a", other, 2}} << "a" << "https://other.example";
        QTest::newRow("an empty item table beside a readable one")
            << Databases{{"a", localhost, 0, false, true}, {"b", {}, 1}} << "b" << "ionic://localhost";
        QTest::newRow("no origin file") << Databases{{"a", {}, 1}} << "a" << "ionic://localhost";
        QTest::newRow("the origin file in the folder above")
            << Databases{{"site/LocalStorage", "file:///legacy", 1, true}} << "site/LocalStorage" << "file:///legacy";
        // The blanks around the text must be trimmed, and a single text is taken as the whole URL
        // instead of as a scheme.
        QTest::newRow("a structured origin of one text") << Databases{{"a", fixtures::structuredOrigin({" ionic://x "}), 1}}
                                                         << "a" << "ionic://x";
        // The expected URL is also the fallback, so this row shows that an odd length does no
        // harm, not that the two texts were read.
        QTest::newRow("a structured origin of length 0")
            << Databases{{"a", fixtures::structuredOrigin({"ionic", "localhost"}, 0), 1}} << "a" << "ionic://localhost";
        QTest::newRow("a structured origin of length 300")
            << Databases{{"a", fixtures::structuredOrigin({"ionic", "localhost"}, 300), 1}} << "a" << "ionic://localhost";
        // The four bytes are 300 as a little-endian number: 0x2C is 44, and 0x01 adds 256. The
        // explicit size 4 is needed because the literal contains zero bytes.
        QTest::newRow("a length of 300 before plain text")
            << Databases{{"a", QByteArray("\x2C\x01\0\0", 4) + "x", 1}} << "a" << "ionic://localhost";
        // The ninth database has the highest score of all, but it lies beyond the limit. Among d1
        // to d8, d4 leads with 2 keys against 1.
        QTest::newRow("the first eight databases only")
            << Databases{{"d1", other, 1}, {"d2", other, 1}, {"d3", other, 1}, {"d4", other, 2}, {"d5", other, 1},
                         {"d6", other, 1}, {"d7", other, 1}, {"d8", other, 1}, {"d9", other, 9}}
            << "d4" << "https://other.example";
    }
    void ranking() {
        QFETCH(Databases, databases);
        QFETCH(QString, chosen);
        QFETCH(QString, sourceUrl);
        QTemporaryDir container;
        writeContainer(container.path(), databases);
        const LegacyIosLocalStorageSnapshot snapshot = run(readLegacyIosLocalStorageSnapshotIn(container.path()));
        // The marker holds the folder of the database that was read, so this line checks the
        // choice itself.
        QCOMPARE(snapshot.entries.value(QStringLiteral("marker")), chosen);
        const Json envelope = Json::parse(snapshot.envelopeJson.toStdString());
        QCOMPARE(json::toQString(envelope["sourceUrl"].get<std::string>()), sourceUrl);
        QCOMPARE(snapshot.entryCount, int(snapshot.entries.size()));
    }

    void failures_data() {
        QTest::addColumn<Databases>("databases");
        QTest::addColumn<bool>("websiteData");
        QTest::addColumn<QString>("failure");
        // Nothing is created under the container here; the next row differs only in that the
        // WebsiteData folder exists.
        QTest::newRow("no WebKit folder") << Databases{} << false << "LegacyIosLocalStorageUnavailable(website_data_missing)";
        QTest::newRow("no database") << Databases{} << true << "LegacyIosLocalStorageUnavailable(database_missing)";
        QTest::newRow("only an empty item table") << Databases{{"a", {}, 0, false, true}} << true
                                                  << "LegacyIosLocalStorageUnavailable(empty_item_table)";
    }
    void failures() {
        QFETCH(Databases, databases);
        QFETCH(bool, websiteData);
        QFETCH(QString, failure);
        QTemporaryDir container;
        // Must be done explicitly, because writeContainer creates nothing for an empty list.
        if (websiteData) QDir().mkpath(fixtures::websiteData(container.path()));
        writeContainer(container.path(), databases);
        QCOMPARE(unavailableCodeOf(container.path()), failure);
    }

    void anUnreadableDatabase() {
        QTemporaryDir container;
        // 4096 bytes of "x" lack the header of an SQLite file, so the file is found but cannot be
        // read as a database.
        fixtures::writeFile(QDir(fixtures::websiteData(container.path())).filePath("a/localstorage.sqlite3"),
                            QByteArray(4096, 'x'));
        QCOMPARE(unavailableCodeOf(container.path()), QStringLiteral("LegacyIosLocalStorageUnavailable(database_unreadable)"));
        // The broken database stays in place beside the new one: an unreadable file is reported
        // only when no other database can be used.
        writeContainer(container.path(), {{"b", {}, 1}});
        QCOMPARE(run(readLegacyIosLocalStorageSnapshotIn(container.path())).entries.value("marker"), QStringLiteral("b"));
    }

    void itemValues() {
        QTemporaryDir container;
        const QString path = QDir(fixtures::websiteData(container.path())).filePath("a/localstorage.sqlite3");
        // Eight rows go in and four entries come out. The empty key, the null and the integer are
        // dropped, and the second "z" replaces the first. The UTF-16 value must be decoded, while
        // the UTF-8 text stays as it is.
        fixtures::writeLocalStorage(path, {{"KV_Books", QStringLiteral("b1")},
                                           {"KV_Books-b1", utf16LittleEndian(QString::fromUtf8("{\"a\":\"书\"}"))},
                                           {"z", QStringLiteral("first")},
                                           {"", QStringLiteral("no key")},
                                           {"n", QVariant()},
                                           {"i", 7},
                                           {"z", QStringLiteral("second")},
                                           {"QN_Lan", QString::fromUtf8("中文")}});
        const LegacyIosLocalStorageSnapshot snapshot = run(readLegacyIosLocalStorageSnapshotIn(container.path()));
        QCOMPARE(snapshot.entries.keys(), QStringList({"KV_Books", "KV_Books-b1", "QN_Lan", "z"}));
        QCOMPARE(snapshot.entries.value("z"), QStringLiteral("second"));
        QCOMPARE(snapshot.entries.value("QN_Lan"), QString::fromUtf8("中文"));
        // Compared as text and not as parsed JSON, so key order, missing spaces and escaping are
        // all fixed. Chinese characters stand unescaped, and a value that is itself JSON remains a
        // quoted string.
        QCOMPARE(snapshot.envelopeJson,
                 QString::fromUtf8("{\"schemaVersion\":1,\"sourceUrl\":\"ionic://localhost\",\"entries\":{\"KV_Books\":\"b1\","
                                   "\"KV_Books-b1\":\"{\\\"a\\\":\\\"") + QChar(0x4E66) +
                     QString::fromUtf8("\\\"}\",\"QN_Lan\":\"中文\",\"z\":\"second\"}}"));
    }

    void readingChangesNothing() {
        QTemporaryDir container;
        writeContainer(container.path(), {{"a", fixtures::structuredOrigin({"ionic", "localhost"}), 3}, {"b/c", {}, 1}});
        const QMap<QString, QByteArray> before = filesUnder(container.path());
        run(readLegacyIosLocalStorageSnapshotIn(container.path()));
        // The second read would also meet anything the first one had left behind.
        run(readLegacyIosLocalStorageSnapshotIn(container.path()));
        QCOMPARE(filesUnder(container.path()), before);
    }

    void valueDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QByteArray() << QString();
        // The sizes are given wherever the bytes contain zeros, since QByteArray would otherwise
        // stop at the first one. The mark itself is not part of the text.
        QTest::newRow("little-endian mark") << QByteArray("\xFF\xFE\x41\x00\x42\x00", 6) << "AB";
        QTest::newRow("big-endian mark") << QByteArray("\xFE\xFF\x00\x41\x4E\x66", 6) << QStringLiteral("A") + QChar(0x4E66);
        // These bytes are valid UTF-8 too, with zero characters between the letters; UTF-16 must
        // win here.
        QTest::newRow("UTF-16 without a mark") << QByteArray("\x41\x00\x42\x00", 4) << "AB";
        QTest::newRow("plain ASCII") << QByteArray("ABCD") << "ABCD";
        QTest::newRow("UTF-8 Chinese") << QByteArray("\xE4\xB8\xAD\xE6\x96\x87") << QString::fromUtf8("中文");
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it. The length is even,
        // so the bytes are read as the little-endian units 0x28C3 and 0x0041.
        QTest::newRow("not UTF-8, read as UTF-16") << QByteArray("\xC3\x28\x41\x00", 4) << QString(QChar(0x28C3)) + "A";
        // Three bytes cannot be whole UTF-16 units, so UTF-8 is kept and the bad byte becomes
        // U+FFFD.
        QTest::newRow("too short for UTF-16") << QByteArray("\xC3\x28\x41", 3) << QString(QChar(0xFFFD)) + "(A";
        // As UTF-16 this would be U+0000 and U+4241. The zero unit speaks against that reading, so
        // four single characters result.
        QTest::newRow("a zero unit keeps UTF-8") << QByteArray("\x00\x00\x41\x42", 4) << QString(QChar(0)) + QChar(0) + "AB";
        QTest::newRow("an unpaired surrogate stays") << QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6) << QString(QChar(0xD800)) + "A";
        // The mark and one unit take four bytes; the fifth is half a unit and is dropped.
        QTest::newRow("an odd last byte") << QByteArray("\xFF\xFE\x41\x00\x42", 5) << "A";
    }
    void valueDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeLegacyIosLocalStorageValue(bytes), text);
    }

    // The decoder keeps a lone surrogate, but UTF-8 cannot express one, so the envelope has to
    // replace it. The good character after it must survive.
    void unpairedSurrogatesBecomeReplacementsInTheEnvelope() {
        const QString envelope =
            buildLegacyIosSnapshotEnvelope({{QStringLiteral("k"), QString(QChar(0xDC00)) + "x"}}, QStringLiteral("ionic://localhost"));
        QCOMPARE(envelope, QString::fromUtf8("{\"schemaVersion\":1,\"sourceUrl\":\"ionic://localhost\",\"entries\":{\"k\":\"") +
                               QChar(0xFFFD) + QStringLiteral("x\"}}"));
    }

    void evidence_data() {
        QTest::addColumn<EvidenceEntries>("entries");
        QTest::addColumn<QString>("evidence");
        using Entries = QMap<QString, QString>;
        QTest::newRow("nothing") << Entries{} << "none";
        // The expected text names the kind of evidence and then its fields; the blanks around the
        // address are trimmed.
        QTest::newRow("password fields") << Entries{{"APP_Users-market", "{\"email\":\" a@b.c \",\"password\":\"pw\"}"}}
                                         << "password a@b.c pw";
        // The provider is trimmed and put in lower case: " QQ " becomes "qq".
        QTest::newRow("a social record") << Entries{{"APP_Users-market", "{\"state\":\" QQ \",\"uid\":\"u\",\"access_token\":\"t\"}"}}
                                         << "social qq u t";
        // The state "x" is no known provider, so mediaType decides.
        QTest::newRow("the media type names the provider")
            << Entries{{"APP_Users-market", "{\"state\":\"x\",\"mediaType\":\"weixin\",\"uid\":\"u\",\"access_token\":\"t\"}"}}
            << "social weixin u t";
        QTest::newRow("Apple needs no token") << Entries{{"APP_Users-market", "{\"mediaType\":\"apple\",\"uid\":\"u\"}"}} << "apple u";
        QTest::newRow("a social record without a token falls to password fields")
            << Entries{{"APP_Users-market", "{\"state\":\"qq\",\"uid\":\"u\",\"email\":\"e\",\"password\":\"p\"}"}} << "password e p";
        // The password record alone would be sufficient evidence, yet the social record nested in
        // the other key takes precedence.
        QTest::newRow("a social record wins over password fields elsewhere")
            << Entries{{"APP_Users-market", "{\"email\":\"e\",\"password\":\"p\"}"},
                       {"APP_Users-default", "{\"marketUser\":{\"state\":\"weixin\",\"uid\":\"u\",\"access_token\":\"t\"}}"}}
            << "social weixin u t";
        // The inner record is JSON inside a JSON string and has to be parsed a second time.
        QTest::newRow("a market user stored as text")
            << Entries{{"APP_Users-default", "{\"marketUser\":\"{\\\"email\\\":\\\"e\\\",\\\"password\\\":\\\"p\\\"}\"}"}}
            << "password e p";
        // The first record is cut off; the second parses, but to an array where an object is
        // needed. Neither may raise an error.
        QTest::newRow("malformed records give nothing")
            << Entries{{"APP_Users-market", "{\"email\":"}, {"APP_Users-default", "{\"marketUser\":\"[1]\"}"}} << "none";
        QTest::newRow("blank fields do not count") << Entries{{"APP_Users-market", "{\"email\":\"e\",\"password\":\" \"}"}} << "none";
    }
    void evidence() {
        // QFETCH is a macro, and the comma in QMap<QString, QString> would split its arguments,
        // hence the alias.
        QFETCH(EvidenceEntries, entries);
        QFETCH(QString, evidence);
        QCOMPARE(quillory::test::legacy::describeEvidence(parseLegacyIosIdentityEvidence(entries)), evidence);
    }
};

QUILLORY_TEST_CLASS(LegacyIosLocalStorageTest)

#include "legacy_ios_local_storage_test.moc"
