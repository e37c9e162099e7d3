/*
 * Checks the portable backup format from the single object descriptor up to the whole archive.
 * Descriptors are validated alone, then gathered into a manifest, which is built from values or
 * decoded from JSON text; a manifest together with stored bytes makes an archive that can check
 * itself. Refusals are tested by error code: the call runs inside failureCode and the string it
 * gives is compared with the expected code, empty meaning success. In the table-driven tests Qt
 * Test runs the method once for each row that its _data partner adds.
 */
#include "test_registry.h"

#include "core/fnv_hash.h"
#include "core/json.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/cloud_backup/domain/portable_backup_object.h"
#include "features/cloud_backup/domain/portable_work_backup_archive.h"
#include "features/cloud_backup/domain/portable_work_backup_manifest.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cloud_backup;

namespace portable_backup_format_test {

// SHA-256 of empty input in lower-case hex. It belongs with size 0, so a descriptor that uses it
// matches an object holding no bytes.
const QString kHashOfNothing = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// The code of the AppError that `action` throws; empty when it throws none.
template <class Action>
QString failureCode(Action action) {
    // Only AppError becomes a code. Any other exception passes through and fails the test instead
    // of looking like a result.
    try {
        action();
    } catch (const AppError& error) {
        return error.code();
    }
    // A null QString compares equal to "", so this matches the rows whose expected code is "".
    return {};
}

// Valid as long as the path is. The hash and size describe zero bytes, so an archive has to hold
// an empty byte array under this path to verify.
PortableBackupObject sound(const QString& path = QStringLiteral("chapters/c1.md")) {
    return PortableBackupObject(path, kHashOfNothing, 0, QStringLiteral("text/markdown"));
}

// The text must be valid JSON, because the parse result is dereferenced without a check.
json::Json parsed(const char* text) { return *json::parse(QByteArrayView(text)); }

}  // namespace portable_backup_format_test

using namespace portable_backup_format_test;

// Needs no database and no files: the inputs are literals and values built in memory.
class PortableBackupFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each failing row breaks one field and keeps the others valid, so the code shows which rule
    // refused it. Paths have a code of their own; hash, size and media type share
    // portable_backup_descriptor_invalid.
    void descriptorRules_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QString>("code");
        const QString md = QStringLiteral("text/markdown");
        QTest::newRow("chapter path") << "chapters/x.md" << kHashOfNothing << qint64(0) << md << "";
        QTest::newRow("empty") << "" << kHashOfNothing << qint64(0) << md << "portable_backup_path_invalid";
        QTest::newRow("absolute") << "/a" << kHashOfNothing << qint64(0) << md << "portable_backup_path_invalid";
        // Cut at the slashes, "a//b" gives "a", "" and "b", and "a/" gives "a" and "". An empty
        // segment is refused in either place.
        QTest::newRow("double slash") << "a//b" << kHashOfNothing << qint64(0) << md
                                      << "portable_backup_path_invalid";
        QTest::newRow("trailing slash") << "a/" << kHashOfNothing << qint64(0) << md
                                        << "portable_backup_path_invalid";
        QTest::newRow("dot") << "a/./b" << kHashOfNothing << qint64(0) << md << "portable_backup_path_invalid";
        QTest::newRow("dot dot") << "a/../b" << kHashOfNothing << qint64(0) << md << "portable_backup_path_invalid";
        // The same digest in capitals is refused, so one content has one spelling and hashes can
        // be compared as plain text.
        QTest::newRow("upper-case hash") << "a" << kHashOfNothing.toUpper() << qint64(0) << md
                                         << "portable_backup_descriptor_invalid";
        QTest::newRow("63 digits") << "a" << kHashOfNothing.left(63) << qint64(0) << md
                                   << "portable_backup_descriptor_invalid";
        // Zero is accepted and -1 is not. fromJson gives -1 for an absent size, so that case ends
        // in this same refusal.
        QTest::newRow("negative size") << "a" << kHashOfNothing << qint64(-1) << md
                                       << "portable_backup_descriptor_invalid";
        QTest::newRow("no media type") << "a" << kHashOfNothing << qint64(0) << ""
                                       << "portable_backup_descriptor_invalid";
    }
    void descriptorRules() {
        QFETCH(QString, path);
        QFETCH(QString, sha256);
        QFETCH(qint64, size);
        QFETCH(QString, mimeType);
        QFETCH(QString, code);
        // Built outside the lambda because the constructor does not check: bad values are held
        // until validate() is called.
        const PortableBackupObject object(path, sha256, size, mimeType);
        QCOMPARE(failureCode([&] { object.validate(); }), code);
    }

    void descriptorJsonIsLenientAndTyped() {
        // An explicit null and an absent key read alike: text becomes empty and the size becomes
        // -1. Reading succeeds here, and refusing such a descriptor is left to validate().
        const PortableBackupObject read = PortableBackupObject::fromJson(parsed(R"({"logicalPath":null})"));
        QCOMPARE(read, PortableBackupObject(QString(), QString(), -1, QString()));
        // Leniency ends at a value of the wrong type: a number for text, or the string "3" for a
        // size, is not converted.
        QCOMPARE(failureCode([] { PortableBackupObject::fromJson(parsed(R"({"sha256":5})")); }),
                 QStringLiteral("type_error"));
        QCOMPARE(failureCode([] { PortableBackupObject::fromJson(parsed(R"({"sizeBytes":"3"})")); }),
                 QStringLiteral("type_error"));
        // The three bytes of "abc" give sizeBytes 3 and their SHA-256. The comparison is on text,
        // so it fixes the key order as well as the values.
        const PortableBackupObject object = portableBackupObjectForBytes("abc", QStringLiteral("a"),
                                                                         QStringLiteral("text/plain"));
        QCOMPARE(json::dumpCompactText(object.toJson()),
                 QStringLiteral(R"({"logicalPath":"a","sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb)"
                                R"(410ff61f20015ad","sizeBytes":3,"mimeType":"text/plain"})"));
        QCOMPARE(PortableBackupObject::fromJson(object.toJson()), object);
    }

    void makingAndDecoding_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("code");
        const QByteArray descriptor = QByteArrayLiteral(
            R"({"logicalPath":"chapters/c1.md","sha256":"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855","sizeBytes":0,"mimeType":"text/markdown"})");
        // Differs from the first descriptor in the case of one letter. The sound row lists both,
        // so paths must be compared with case or it would fail as a duplicate.
        const QByteArray upper = QByteArray(descriptor).replace("c1.md", "C1.md");
        QTest::newRow("sound") << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":[)" +
                                             descriptor + "," + upper + "]}")
                               << "";
        QTest::newRow("blank work id") << QByteArray(R"({"schemaVersion":1,"workId":"","workPayload":{},"objects":[]})")
                                       << "portable_backup_manifest_invalid";
        // The text is not empty, but a space and a tab alone still count as blank.
        QTest::newRow("white-space work id")
            << QByteArray(R"({"schemaVersion":1,"workId":" \t","workPayload":{},"objects":[]})")
            << "portable_backup_manifest_invalid";
        QTest::newRow("schema 2") << QByteArray(R"({"schemaVersion":2,"workId":"w","workPayload":{},"objects":[]})")
                                  << "portable_backup_manifest_invalid";
        // An absent version is refused like a wrong one; it is not taken to mean version 1.
        QTest::newRow("no schema") << QByteArray(R"({"workId":"w","workPayload":{},"objects":[]})")
                                   << "portable_backup_manifest_invalid";
        QTest::newRow("duplicate path") << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":[)" +
                                                      descriptor + "," + descriptor + "]}")
                                        << "portable_backup_path_duplicate";
        QTest::newRow("not JSON") << QByteArray("{\"schemaVersion\":") << "portable_backup_manifest_invalid";
        // The brackets balance, so the text is well formed and depth is the only reason to refuse
        // it. Even 100,000 levels must end in an AppError, not in a crash from deep recursion.
        for (const int levels : {20'000, 100'000}) {
            QTest::addRow("payload nested %d deep", levels)
                << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{"x":)" + QByteArray("[").repeated(levels) +
                              QByteArray("]").repeated(levels) + "},\"objects\":[]}")
                << "portable_backup_manifest_invalid";
        }
        QTest::newRow("objects not a list")
            << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":{}})")
            << "portable_backup_manifest_invalid";
        QTest::newRow("payload not an object")
            << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":[],"objects":[]})")
            << "portable_backup_manifest_invalid";
        QTest::newRow("descriptor not an object")
            << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":["a"]})")
            << "portable_backup_manifest_invalid";
        // A wrong type for a scalar such as workId keeps the JSON layer's type_error, while a
        // wrong container for objects, workPayload or a descriptor is reported as an invalid
        // manifest.
        QTest::newRow("work id of another type")
            << QByteArray(R"({"schemaVersion":1,"workId":7,"workPayload":{},"objects":[]})") << "type_error";
        // With the size cut out the descriptor reads as -1, so decode must validate the
        // descriptors it has read to end in this code.
        QTest::newRow("descriptor without size")
            << QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":[)" +
                          QByteArray(descriptor).replace("\"sizeBytes\":0,", "") + "]}")
            << "portable_backup_descriptor_invalid";
    }
    void makingAndDecoding() {
        QFETCH(QByteArray, text);
        QFETCH(QString, code);
        QCOMPARE(failureCode([&] { PortableWorkBackupManifest::decode(text); }), code);
    }

    void makingChecksWorkIdBeforeDescriptors() {
        // Broken in several ways: an absolute path, no hash and no media type. The code that comes
        // back therefore shows which check runs first.
        const std::vector<PortableBackupObject> broken{PortableBackupObject(QStringLiteral("/x"), {}, 0, {})};
        QCOMPARE(failureCode([&] { PortableWorkBackupManifest(broken, QStringLiteral(" "), json::Json::object()); }),
                 QStringLiteral("portable_backup_manifest_invalid"));
        // With a usable work id the same descriptor is reached, and its path is reported before
        // its empty hash.
        QCOMPARE(failureCode([&] { PortableWorkBackupManifest(broken, QStringLiteral("w"), json::Json::object()); }),
                 QStringLiteral("portable_backup_path_invalid"));
        // A manifest without objects is valid and still writes "objects" as an empty list.
        const PortableWorkBackupManifest empty({}, QStringLiteral("w"), json::Json::object());
        QCOMPARE(empty.encode(), QByteArray(R"({"schemaVersion":1,"workId":"w","workPayload":{},"objects":[]})"));
    }

    // Key order as held, 1.0 kept, control characters escaped in lower case,
    // everything else raw UTF-8; a lone surrogate becomes U+FFFD.
    void encodingIsDeterministicText() {
        // "zeta" goes in before "alpha", so an encoder that sorted its keys would not match the
        // golden text.
        json::Json payload = json::Json::object();
        payload["zeta"] = 1.0;
        payload["alpha"] = json::toUtf8(QStringLiteral("a\x01\tb\n") + QString::fromUtf8("书名😀") +
                                        QChar(0xD800) + u'"' + u'\\');
        payload["list"] = json::Json::array({1, 2.5, nullptr, true});
        const std::vector<PortableBackupObject> objects{
            portableBackupObjectForBytes("", QStringLiteral("cover/design.json"), QStringLiteral("application/json"))};
        const PortableWorkBackupManifest manifest(objects, QStringLiteral("w-1"), payload);
        const QByteArray golden = QByteArrayLiteral(
            "{\"schemaVersion\":1,\"workId\":\"w-1\",\"workPayload\":{\"zeta\":1.0,\"alpha\":\"a\\u0001\\tb\\n"
            "\xe4\xb9\xa6\xe5\x90\x8d\xf0\x9f\x98\x80\xef\xbf\xbd"
            "\\\"\\\\\",\"list\":[1,2.5,null,true]},\"objects\":[{\"logicalPath\":\"cover/design.json\",\"sha256\":\""
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"
            "\",\"sizeBytes\":0,\"mimeType\":\"application/json\"}]}");
        QCOMPARE(manifest.encode(), golden);
        // Decoding and encoding again must return identical bytes, so nothing may be reordered or
        // reformatted on the way, 1.0 turning into 1 included.
        QCOMPARE(PortableWorkBackupManifest::decode(golden).encode(), golden);
    }

    void verify_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("storedPath");
        QTest::addColumn<bool>("extra");
        QTest::addColumn<QString>("code");
        QTest::newRow("sound") << QByteArray("hello") << "chapters/c1.md" << false << "";
        // Still five bytes long, so the size agrees and only the hash can reveal the change.
        QTest::newRow("one byte changed") << QByteArray("hellp") << "chapters/c1.md" << false
                                          << "portable_backup_object_integrity_invalid";
        QTest::newRow("wrong length") << QByteArray("hell") << "chapters/c1.md" << false
                                      << "portable_backup_object_integrity_invalid";
        // This breaks two rules at once: c1.md has no bytes and c2.md is not listed. The expected
        // code shows that listed objects are checked before unlisted entries.
        QTest::newRow("missing object") << QByteArray("hello") << "chapters/c2.md" << false
                                        << "portable_backup_object_integrity_invalid";
        QTest::newRow("extra entry") << QByteArray("hello") << "chapters/c1.md" << true
                                     << "portable_backup_object_unlisted";
    }
    void verify() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, storedPath);
        QFETCH(bool, extra);
        QFETCH(QString, code);
        const std::vector<PortableBackupObject> objects{
            portableBackupObjectForBytes("hello", QStringLiteral("chapters/c1.md"), QStringLiteral("text/markdown")),
            sound(QStringLiteral("chapters/empty.md"))};
        // The second entry is empty on purpose: an object of size 0 must still be present, and
        // present without bytes is sound.
        PortableWorkBackupArchive::Entries entries{{storedPath, stored}, {QStringLiteral("chapters/empty.md"), {}}};
        if (extra) {
            entries.emplace_back(QStringLiteral("attachments/9"), QByteArray("x"));
        }
        // Making the archive does not compare bytes with descriptors. A mismatch is held without
        // complaint until verify() runs.
        const PortableWorkBackupArchive archive(
            PortableWorkBackupManifest(objects, QStringLiteral("w"), json::Json::object()), entries);
        QCOMPARE(failureCode([&] { archive.verify(); }), code);
    }

    void archiveOwnsItsEntries() {
        QByteArray bytes("hello");
        const std::vector<PortableBackupObject> objects{
            portableBackupObjectForBytes(bytes, QStringLiteral("b"), QStringLiteral("text/plain")),
            sound(QStringLiteral("a"))};
        PortableWorkBackupArchive::Entries entries{{QStringLiteral("b"), bytes}, {QStringLiteral("a"), {}}};
        const PortableWorkBackupArchive archive(
            PortableWorkBackupManifest(objects, QStringLiteral("w"), json::Json::object()), entries);
        // Changes the caller's bytes after the archive was made. If the archive saw this, it would
        // hold "jello" and fail its own check.
        bytes[0] = 'j';
        entries.clear();
        QByteArray read = archive.read(QStringLiteral("b"));
        // The result of read() is changed as well, to show that it is not a way into the stored
        // bytes.
        read[0] = 'y';
        // Not wrapped in failureCode: a throw here fails the test directly.
        archive.verify();
        QCOMPARE(archive.read(QStringLiteral("b")), QByteArray("hello"));
        // Paths come back in the order given, "b" before "a", not sorted.
        QCOMPARE(archive.paths(), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(failureCode([&] { archive.read(QStringLiteral("c")); }),
                 QStringLiteral("portable_backup_object_missing"));
    }

    void chapterContentHash() {
        // With no input the 32-bit FNV offset basis comes out unchanged, written as eight
        // lower-case hex digits.
        QCOMPARE(fnv::contentHash(u""), QStringLiteral("811c9dc5"));
        QCOMPARE(fnv::contentHash(u"abc"), QStringLiteral("1a47e90b"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after it.
QUILLORY_TEST_CLASS(PortableBackupFormatTest)
#include "portable_backup_format_test.moc"
