// The fake backup server's own rules, which the engine's tests lean on:
// blobs shared across sessions and works, compare-and-swap, the quota,
// repeated keys, expired sessions and other devices.

#include "cloud_backup_client_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace cloud_backup_client_fixture;
using quillory::test::run;
using Operation = quillory::test::FakeCloudBackupServer::Operation;

// Each test starts its own server and a client rig pointed at it, so byte counts, revisions and
// scripted faults begin afresh. Refusals are compared as text holding the exception name, the
// error code and the HTTP status, so changing any of these shows up here.
class FakeCloudBackupServerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blobsAreSharedAcrossSessions() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot first(sampleArchive(QStringLiteral("w1"), {"shared", "own"}));
        uploadSnapshot(*rig.client, first, prepareRequest(QStringLiteral("w1"), "k1"));
        // Taken after the first commit, so the last check can measure exactly what the second work
        // added.
        const qint64 used = cloud.bytesUsed();
        const CloudBackupSnapshot second(sampleArchive(QStringLiteral("w2"), {"shared"}));
        const CloudBackupUploadSession session = run(rig.client->prepare(prepareRequest(QStringLiteral("w2"), "k2"), second));
        // The chapter text "shared" is already stored from w1, so w2 has only its manifest left to
        // send.
        QCOMPARE(session.missingSha256, QStringList{second.manifestObject().sha256()});
        // A repeated key is the same session.
        QCOMPARE(run(rig.client->prepare(prepareRequest(QStringLiteral("w2"), "k2"), second)).id, session.id);
        // A PUT of an undeclared digest, or of other bytes, is refused.
        const QString own = first.objects().back().sha256();
        QCOMPARE(remoteFailureOf([&] { run(rig.client->uploadObject("own", session.id, own)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_object_undeclared, 400)"));
        QCOMPARE(remoteFailureOf([&] { run(rig.client->uploadObject("x", session.id, session.missingSha256.front())); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_object_hash_mismatch, 400)"));
        // Neither refused upload counted towards the session: the manifest is still missing and
        // the commit fails.
        QCOMPARE(remoteFailureOf([&] { run(rig.client->commit(session.id)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_objects_missing, 409)"));
        run(rig.client->uploadObject(second.manifestBytes(), session.id, session.missingSha256.front()));
        // The revision number runs across works: w1's upload was the first commit, so w2's first
        // one gets rev-2.
        QCOMPARE(run(rig.client->commit(session.id)), std::optional<QString>(QStringLiteral("rev-2")));
        QCOMPARE(cloud.bytesUsed(), used + second.manifestBytes().size());
    }

    void compareAndSwapAndQuota() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        const CloudBackupSnapshot first(sampleArchive(QStringLiteral("w1"), {"one"}));
        // Dereferencing relies on the upload having committed and returned a revision token.
        const QString token = *uploadSnapshot(*rig.client, first, prepareRequest(QStringLiteral("w1"), "k1"));
        const CloudBackupSnapshot next(sampleArchive(QStringLiteral("w1"), {"one", "two"}));
        // No expected revision is given although w1 already has one, so the request conflicts.
        QCOMPARE(remoteFailureOf([&] { run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k2"), next)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_cas_conflict, 409)"));
        // The other device's commit makes the token from the first upload stale, which is why k3
        // conflicts even though it names a revision that once was current.
        const QString other = cloud.commitFromOtherDevice(next);
        QCOMPARE(remoteFailureOf([&] { run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k3", token), next)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_cas_conflict, 409)"));
        QCOMPARE(run(rig.client->getWork(QStringLiteral("w1")))->sourceDeviceName,
                 std::optional<QString>(QStringLiteral("other-device")));

        // The value 1 returned here is what k5 and k6 pass as their last argument, together with
        // no token. The k4 request instead names the revision from before the deletion and
        // conflicts.
        QCOMPARE(cloud.deleteFromOtherDevice(QStringLiteral("w1")), qint64(1));
        QCOMPARE(remoteFailureOf([&] { run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k4", other), next)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_cas_conflict, 409)"));
        // One spare byte is less than the new chapter and its manifest need. The request has to
        // pass the revision check first, otherwise the conflict would hide the quota error.
        cloud.setQuotaBytes(cloud.bytesUsed() + 1);
        const CloudBackupSnapshot big(sampleArchive(QStringLiteral("w1"), {"a new chapter"}));
        QCOMPARE(remoteFailureOf([&] {
                     run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k5", std::nullopt, 1), big));
                 }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_quota_exceeded, 507)"));
        // With the limit lifted, the same snapshot and revision arguments go through, which shows
        // that the quota alone stopped k5.
        cloud.setQuotaBytes(std::nullopt);
        QVERIFY(uploadSnapshot(*rig.client, big, prepareRequest(QStringLiteral("w1"), "k6", std::nullopt, 1)));
    }

    void scriptedFaultsAndExpiredSessions() {
        FakeCloudBackupServer cloud;
        ClientRig rig(cloud.apiBaseUrl());
        // With nth 2 and times 2, listing 1 succeeds, listings 2 and 3 fail with 503, and listing
        // 4 succeeds again.
        cloud.failRequests({.operation = Operation::list, .nth = 2, .times = 2, .status = 503});
        // Scripted ahead of time, this waits for the first upload. The blob is stored before the
        // connection drops, so the client sees a failure for work the server has done.
        cloud.failRequests({.operation = Operation::upload, .nth = 1, .dropConnection = true, .storeBeforeDrop = true});
        QVERIFY(run(rig.client->listWorks()).empty());
        QCOMPARE(remoteFailureOf([&] { run(rig.client->listWorks()); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_unavailable, 503)"));
        QCOMPARE(remoteFailureOf([&] { run(rig.client->listWorks()); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_unavailable, 503)"));
        QVERIFY(run(rig.client->listWorks()).empty());

        const CloudBackupSnapshot snapshot(sampleArchive(QStringLiteral("w1"), {"one"}));
        const CloudBackupUploadSession session = run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k1"), snapshot));
        QCOMPARE(remoteFailureOf([&] {
                     run(rig.client->uploadObject(snapshot.manifestBytes(), session.id, session.missingSha256.front()));
                 }),
                 QStringLiteral("cloud_backup_connection_failed"));
        QVERIFY(cloud.hasBlob(session.missingSha256.front()));
        cloud.expireSessions();
        QCOMPARE(remoteFailureOf([&] { run(rig.client->commit(session.id)); }),
                 QStringLiteral("CloudBackupRemoteException(cloud_backup_session_expired, 410)"));
        // The key k1 no longer leads back to the expired session but opens a new one. The manifest
        // stored before the drop survives the expiry, so one of the two objects is still missing.
        const CloudBackupUploadSession fresh = run(rig.client->prepare(prepareRequest(QStringLiteral("w1"), "k1"), snapshot));
        QVERIFY(fresh.id != session.id);
        QCOMPARE(fresh.missingSha256.size(), 1);
        // The dropped upload is logged with status 0, as the client got no HTTP answer.
        QCOMPARE(cloud.logOf(Operation::upload).front().status, 0);
    }

    void otherAccountsKeepTheirOwnStore() {
        FakeCloudBackupServer cloud;
        cloud.addAccount(QStringLiteral("second-token"));
        ClientRig rig(cloud.apiBaseUrl());
        uploadSnapshot(*rig.client, CloudBackupSnapshot(sampleArchive(QStringLiteral("w1"), {"one"})),
                       prepareRequest(QStringLiteral("w1"), "k1"));
        // The rig sends whatever token it holds at the time of the call, so changing it switches
        // accounts without a new client.
        rig.token = QStringLiteral("second-token");
        QVERIFY(run(rig.client->listWorks()).empty());
        // An unregistered token is refused outright, unlike the second account, which is known and
        // merely has an empty list.
        rig.token = QStringLiteral("unknown-token");
        QCOMPARE(remoteFailureOf([&] { run(rig.client->listWorks()); }),
                 QStringLiteral("CloudBackupRemoteException(auth_required, 401)"));
    }
};

// The class carries Q_OBJECT inside a source file, so the generated moc file has to be included
// below, after the class definition.
QUILLORY_TEST_CLASS(FakeCloudBackupServerTest)
#include "fake_cloud_backup_server_test.moc"
