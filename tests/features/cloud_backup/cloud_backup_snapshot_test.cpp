// The snapshot of a capture: the manifest as an object and the content
// fingerprint, which ignores only the work's last-opened time.

#include "cloud_backup_client_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace cloud_backup_client_fixture;

namespace cloud_snapshot_test {

// Replaces the whole object list with the one given and keeps the work id and payload, so a
// changed fingerprint can come from nothing but the object.
PortableWorkBackupManifest withObject(const PortableWorkBackupManifest& manifest, const PortableBackupObject& object) {
    return PortableWorkBackupManifest({object}, manifest.workId(), manifest.workPayload());
}

}  // namespace cloud_snapshot_test

using namespace cloud_snapshot_test;

class CloudBackupSnapshotTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manifestObjectDescribesTheEncodedManifest() {
        const PortableWorkBackupArchive archive = sampleArchive(QStringLiteral("w1"), {"text"});
        const CloudBackupSnapshot snapshot(archive);
        // The size and digest checked below are taken over these bytes, so they have to be the
        // archive's own encoding.
        QCOMPARE(snapshot.manifestBytes(), archive.manifest().encode());
        QCOMPARE(snapshot.objects(), archive.manifest().objects());
        const PortableBackupObject object = snapshot.manifestObject();
        QCOMPARE(object.logicalPath(), QStringLiteral("manifest.json"));
        QCOMPARE(object.mimeType(), QStringLiteral("application/json"));
        QCOMPARE(object.sizeBytes(), snapshot.manifestBytes().size());
        QCOMPARE(object.sha256(), portableBackupSha256(snapshot.manifestBytes()));
        // A SHA-256 digest written as hex: 32 bytes at two digits each.
        QCOMPARE(snapshot.contentHash().size(), 64);
    }

    // The first column picks the branch that builds the changed manifest, the second says whether
    // the fingerprint must stay equal. A new row needs its own branch in the test, since the last
    // one there takes whatever is left.
    void fingerprintIgnoresOnlyTheLastOpenedTime_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("last opened") << "lastOpenedAt" << true;
        QTest::newRow("title") << "title" << false;
        QTest::newRow("chapter text") << "text" << false;
        QTest::newRow("digest") << "sha256" << false;
        QTest::newRow("size") << "sizeBytes" << false;
        QTest::newRow("path") << "logicalPath" << false;
        QTest::newRow("media type") << "mimeType" << false;
    }
    void fingerprintIgnoresOnlyTheLastOpenedTime() {
        QFETCH(QString, change);
        QFETCH(bool, same);
        const PortableWorkBackupArchive base = sampleArchive(QStringLiteral("w1"), {"text"});
        const PortableBackupObject object = base.manifest().objects().front();
        // Empty at first; each branch fills it, so it can be dereferenced after the chain.
        std::optional<PortableWorkBackupManifest> changed;
        if (change == u"lastOpenedAt") {
            changed = sampleArchive(QStringLiteral("w1"), {"text"}, QStringLiteral("2026-05-05T10:00:00.000Z")).manifest();
        } else if (change == u"title") {
            // The title comes after the time in the argument list, so a time has to be given to
            // reach it.
            changed = sampleArchive(QStringLiteral("w1"), {"text"}, QStringLiteral("2026-01-01T00:00:00.000Z"),
                                    QStringLiteral("Day Harbour"))
                          .manifest();
        } else if (change == u"text") {
            // A longer text changes digest and size together (4 bytes become 5). The object rows
            // below change one field at a time, to show that each counts by itself.
            changed = sampleArchive(QStringLiteral("w1"), {"texts"}).manifest();
        } else if (change == u"sha256") {
            changed = withObject(base.manifest(), PortableBackupObject(object.logicalPath(), QString(64, u'0'),
                                                                       object.sizeBytes(), object.mimeType()));
        } else if (change == u"sizeBytes") {
            // The digest stays that of the old text. No content is compared with it here, as the
            // fingerprint is taken from the manifest alone.
            changed = withObject(base.manifest(), PortableBackupObject(object.logicalPath(), object.sha256(),
                                                                       object.sizeBytes() + 1, object.mimeType()));
        } else if (change == u"logicalPath") {
            changed = withObject(base.manifest(), PortableBackupObject(QStringLiteral("chapters/c9.md"),
                                                                       object.sha256(), object.sizeBytes(),
                                                                       object.mimeType()));
        } else {
            // Reached by the media type row; path, digest and size stay as they were.
            changed = withObject(base.manifest(), PortableBackupObject(object.logicalPath(), object.sha256(),
                                                                       object.sizeBytes(), QStringLiteral("text/plain")));
        }
        // Without this, the last-opened row would also pass if the two manifests were simply
        // identical.
        QVERIFY(changed->encode() != base.manifest().encode());
        // Compares the outcome of the equality with the expected flag, so one line serves both the
        // row that must match and the rows that must differ.
        QCOMPARE(cloudBackupContentFingerprint(*changed) == cloudBackupContentFingerprint(base.manifest()), same);
    }

    // Pins down how the time is ignored: the fingerprint is the SHA-256 of the manifest encoded
    // with that key taken out. Setting the key to null or an empty text would give other bytes and
    // another hash, and so would reordering the remaining fields.
    void fingerprintKeepsThePayloadInPlace() {
        const PortableWorkBackupArchive archive = sampleArchive(QStringLiteral("w1"), {"text"});
        json::Json payload = archive.manifest().workPayload();
        // Erased from a copy; the archive's manifest still has the time when it is fingerprinted
        // below.
        payload["work"].erase("lastOpenedAt");
        const PortableWorkBackupManifest without(archive.manifest().objects(), QStringLiteral("w1"), payload);
        QCOMPARE(cloudBackupContentFingerprint(archive.manifest()), portableBackupSha256(without.encode()));
    }
};

QUILLORY_TEST_CLASS(CloudBackupSnapshotTest)
#include "cloud_backup_snapshot_test.moc"
