// The cloud space page against the fake backup server and a real database:
// what a load asks for and lists, the tiles, the usage figures, the actions
// with their questions and failures, the conflict question, and pictures.

#include "cloud_space_page_fixture.h"
#include "test_registry.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "scoped_time_zone.h"

#include "features/cloud_backup/application/cloud_space_listing.h"
#include "features/cloud_backup/presentation/cloud_space_texts.h"
#include "features/cloud_backup/presentation/cloud_space_work_model.h"
#include "l10n/localized_text.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QToolButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace cloud_space_fixture;

namespace cloud_space_test {

// Looks the key up in the language in force at the time of the call, so a test that compares
// against it must read it while its ScopedLanguage is still alive.
QString text(const char* key) { return quillory::l10n::textOf(QString::fromLatin1(key)); }

// A null token makes the record a tombstone: tiles() builds its "tomb" rows that way and its live
// ones with "rev-1". The size stays unknown unless given.
CloudBackupRemoteWork record(std::optional<QString> token, std::optional<qint64> size = std::nullopt) {
    CloudBackupRemoteWork work;
    work.workId = QStringLiteral("w");
    work.revisionToken = std::move(token);
    work.sizeBytes = size;
    return work;
}

// Builds the state under account "u-1" and work "w", the same work id as record() and the row in
// tiles(). A reason is what makes the state paused; enabled is set apart from it and not derived.
CloudBackupWorkState stateWith(bool enabled, std::optional<QString> token, std::optional<QString> reason) {
    CloudBackupWorkState state;
    state.accountId = QStringLiteral("u-1");
    state.workId = QStringLiteral("w");
    state.enabled = enabled;
    state.revisionToken = std::move(token);
    state.pausedReason = std::move(reason);
    return state;
}

// Keeps the order in which the row offers its actions, so a comparison with a list checks the
// order of the buttons as well as which ones are there.
QStringList actionNames(const CloudSpaceWorkRow& row) {
    QStringList names;
    for (CloudSpaceAction action : row.actions()) names.append(cloudSpaceActionName(action));
    return names;
}

// Counts from the start of the server's log, not since the last call. A test that wants to know
// what one step asked for takes the count before it and compares with that number plus one. The
// cast gives QCOMPARE two operands of the same type.
int requestsOf(const FakeCloudBackupServer& cloud, Operation operation) {
    return int(cloud.logOf(operation).size());
}

// A cloud copy of the first work whose manifest lists the chapters given.
CloudBackupSnapshot copyListing(const QList<std::pair<const char*, double>>& chapters) {
    const QByteArray bytes("cloud text");
    // The object is described from the same bytes and under the same path as the archive entry
    // below, so manifest and content agree. One text file is enough however many chapters the
    // payload lists, since the chapter and word figures come from the payload.
    std::vector<PortableBackupObject> objects{
        portableBackupObjectForBytes(bytes, QStringLiteral("chapters/c1.md"), QStringLiteral("text/markdown"))};
    PortableWorkBackupArchive::Entries entries;
    entries.emplace_back(QStringLiteral("chapters/c1.md"), bytes);
    json::Json payload = json::Json::object();
    json::Json work = json::Json::object();
    // The copy is tied to the first work here and again in the manifest below; both have to name
    // the same work.
    work["id"] = json::toUtf8(kBackupWork);
    payload["work"] = std::move(work);
    payload["chapters"] = json::Json::array();
    for (const auto& [id, words] : chapters) {
        json::Json chapter = json::Json::object();
        chapter["id"] = id;
        chapter["wordCount"] = words;
        payload["chapters"].push_back(std::move(chapter));
    }
    // An entry that is a string and not an object, which the reader of the list has to pass over.
    // In theConflictSummaryComparesBothSides six chapters are given and the text must say 6, not
    // 7.
    payload["chapters"].push_back(json::Json("not a chapter"));
    PortableWorkBackupArchive archive(PortableWorkBackupManifest(objects, kBackupWork, payload), entries);
    return CloudBackupSnapshot(std::move(archive));
}

}  // namespace cloud_space_test

using namespace cloud_space_test;

// Makes the optional usable as a test data column: tiles_data adds it with addColumn and tiles
// reads it back with QFETCH. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

class CloudSpacePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:

    // Rows are merged from three sources: local works, records in the cloud and stored state rows.
    // A work known to more than one source must still give a single row.
    void aLoadListsEveryWorkOnceInOrder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        QVERIFY(!page.loadError());
        // Checks the model's signals and indexes from here on, so it also covers the reload at the
        // end. In QtTest mode a broken model rule fails this test and is not merely logged.
        QAbstractItemModelTester tester(page.workList()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Display names code unit by code unit; seeds and samples never listed.
        QCOMPARE(fixture.rowIds(), QStringList({QStringLiteral("w2"), QStringLiteral("w1"), kCloudOnly,
                                                QStringLiteral("w-gone"), QStringLiteral("w-plain"),
                                                QStringLiteral("w-token")}));
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::list), 1);
        // Three listed records, then the token row and the remote deletion; the plain row asks nothing.
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::get), 5);
        // The order of the requests counts too: the listed records come first, then the rows known
        // from their state alone. The seed and the sample are fetched although rowIds() shows
        // neither, so they are dropped after the listing and not before.
        QStringList asked;
        for (const auto& request : fixture.rig.cloud.logOf(Operation::get)) asked.append(request.workId);
        QCOMPARE(asked, QStringList({kCloudOnly, QStringLiteral("seed-1"), QStringLiteral("essay-1"),
                                     QStringLiteral("w-gone"), QStringLiteral("w-token")}));
        // By the order checked above, row 0 is w2, which has no copy in the cloud, and row 2 is
        // the work that exists in the cloud alone.
        QVERIFY(!page.rows()[0].cloudRecord);
        QVERIFY(page.rows()[2].hasLiveCloudCopy());
        QVERIFY(!page.rows()[2].isLocal());
        // Button names end in the work id, so filtering by the id gives the buttons of that one
        // row. With no local text there is nothing to enable or back up.
        QCOMPARE(page.workList()->buttonNames().filter(kCloudOnly),
                 QStringList({QStringLiteral("cloud-space-restore-cloud-only"),
                              QStringLiteral("cloud-space-delete-cloud-only")}));
        // A reload keeps the model's rows in place.
        QSignalSpy resets(page.workList()->model(), &QAbstractItemModel::modelReset);
        // The spy was attached after the first load, so a reset counted here can come from this
        // reload alone. A reset makes a Qt view drop its current index and selection, which would
        // lose the user's place in the list.
        run(page.reload());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::list), 2);
    }

    void aListTallerThanTheWindowScrolls() {
        PageRig fixture;
        // The window is made small before the page opens, so the rows cannot fit in its height.
        fixture.window.resize(760, 420);
        CloudSpacePage& page = fixture.open();
        auto* scroll = page.findChild<QScrollArea*>(QStringLiteral("cloud-space-scroll"));
        // The scroll range is what the content has beyond the viewport. Asking for more than half
        // the list's height shows that the list keeps its full height and the page scrolls around
        // it. The layout settles in the event loop, hence the retry.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > page.workList()->height() / 2);
    }

    // The work the page is opened for is lifted out of the usual order and put on top; the others
    // keep their order behind it, here w2 and then the cloud-only work.
    void aFocusWorkComesFirst() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open(kBackupWork);
        QCOMPARE(fixture.rowIds().first(), kBackupWork);
        QCOMPARE(fixture.rowIds().mid(1, 2), QStringList({QStringLiteral("w2"), kCloudOnly}));
        // Sorts the page's own rows in place with a focus id that matches no row, which has to
        // give the plain order again with w2 first. The view is not read after this, just rows().
        sortCloudSpaceRows(const_cast<std::vector<CloudSpaceWorkRow>&>(page.rows()), QStringLiteral("nothing"));
        QCOMPARE(page.rows().front().workId, QStringLiteral("w2"));
    }

    void withoutASessionNothingIsAsked() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        // The empty token signs the session out. It has to happen before open(), or the first load
        // would already have sent requests and the log would not be empty.
        fixture.rig.session->applyTokenRefresh(QString(), json::Json::object());
        CloudSpacePage& page = fixture.open();
        QVERIFY(fixture.rig.cloud.log().isEmpty());
        auto* prompt = page.findChild<QWidget*>(QStringLiteral("cloud-space-sign-in-prompt"));
        QVERIFY(prompt != nullptr && prompt->isVisible());
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("cloud-space-works"))->isVisible());
        // The page does not sign in by itself: it asks for the login route and passes its own path
        // along as "from". The fixture records the route instead of opening it.
        page.findChild<QPushButton*>(QStringLiteral("cloud-space-sign-in"))->click();
        QCOMPARE(fixture.opened.size(), 1);
        QCOMPARE(fixture.opened[0].first, QStringLiteral("user-login"));
        QCOMPARE(fixture.opened[0].second,
                 (QList<std::pair<QString, QString>>{{QStringLiteral("from"), QStringLiteral("/cloud-space")}}));
    }

    // The three rows break three different reads of one load: the list request, a single record
    // and the local database. The page has to treat them alike.
    void aFailedReadShowsTheErrorPrompt_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("the cloud list") << "list";
        QTest::newRow("a record") << "get";
        QTest::newRow("an unreadable state row") << "state";
    }

    void aFailedReadShowsTheErrorPrompt() {
        QFETCH(QString, failing);
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        if (failing == u"list") fixture.rig.cloud.failRequests({.operation = Operation::list, .status = 500});
        // The first record is answered and the second fails, so a load that got part of its data
        // must still count as failed.
        if (failing == u"get") fixture.rig.cloud.failRequests({.operation = Operation::get, .nth = 2, .status = 500});
        if (failing == u"state") {
            // The value is valid JSON but an array and not an object, so it parses and yet cannot
            // be read as a state. The row has to be in the database before the page opens.
            fixture.sql(QStringLiteral("INSERT INTO app_settings_entries (key, value_json, updated_at) VALUES "
                                       "('cloud_backup.v1.work.u-1.broken', '[1]', 1)"));
        }
        CloudSpacePage& page = fixture.open();
        QCOMPARE(page.loadError(), std::optional<QString>(text("cloudSpaceLoadFailed")));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cloud-space-error-prompt"))->isVisible());
        // The list is hidden altogether; rows read before the failure are not shown as if they
        // were complete.
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("cloud-space-works"))->isVisible());
        auto* retry = page.findChild<QPushButton*>(QStringLiteral("cloud-space-retry"));
        // Counted after the failed load, so the increase below belongs to the retry. The click
        // just starts the load, so the request is waited for.
        const int lists = requestsOf(fixture.rig.cloud, Operation::list);
        retry->click();
        QTRY_COMPARE(requestsOf(fixture.rig.cloud, Operation::list), lists + 1);
    }

    // Keeps a load of the first account in flight while the second account signs in, then lets
    // both answers arrive. The late answer for the old account must not put its rows on the page.
    void anAccountSwitchDropsTheOldLoad() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        QVERIFY(!page.rows().empty());
        // The server is told of the second token before the sign-in below, whose load is sent with
        // it.
        fixture.rig.cloud.addAccount(QStringLiteral("token-2"));
        fixture.rig.cloud.holdReplies(Operation::list);
        page.findChild<QToolButton*>(QStringLiteral("cloud-space-refresh"))->click();
        // One held reply proves that the old account's request has reached the server before the
        // switch; without this wait the switch could overtake it and the test would prove nothing.
        QTRY_COMPARE(fixture.rig.cloud.heldCount(), 1);
        fixture.rig.signIn(QStringLiteral("u-2"), QStringLiteral("token-2"));
        // Cleared at once, before any answer.
        QVERIFY(page.rows().empty());
        QVERIFY(page.isLoading());
        // The second held reply is the new account's own list request, so the switch starts a
        // fresh load without waiting for the old one to end.
        QTRY_COMPARE(fixture.rig.cloud.heldCount(), 2);
        // Holding is switched off before the release, so that a list request sent later is
        // answered at once and does not wait for another release.
        fixture.rig.cloud.holdReplies(Operation::list, false);
        fixture.rig.cloud.releaseHeld();
        QTRY_VERIFY(!page.isLoading());
        // The new account has no cloud copies and no states: the local works only.
        QTRY_COMPARE(fixture.rowIds(), QStringList({QStringLiteral("w2"), QStringLiteral("w1")}));
        // The retry above stops at the first match, which may come before the old account's answer
        // is handled. Waiting and comparing again catches a late answer that would bring the
        // cloud-only row back.
        QTest::qWait(200);
        QCOMPARE(fixture.rowIds(), QStringList({QStringLiteral("w2"), QStringLiteral("w1")}));
    }

    void theUsageSectionCountsTheBackupsOnly() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        // Sizes are withheld from the seed and the cloud-only record, which leaves the copy of the
        // second work as the one listed row with a known size.
        fixture.rig.cloud.withholdSize(QStringLiteral("seed-1"));
        fixture.rig.cloud.withholdSize(kCloudOnly);
        fixture.rig.cloud.commitFromOtherDevice(cloudCopyOf(kSecondWork, QByteArray(3000, 'x')));
        fixture.writeState(kSecondWork, QStringLiteral("rev-4"), kCloudSpaceQuotaExceeded, true);
        CloudSpacePage& page = fixture.open();
        // Row 0 is w2. The size is read when the server holds the copy; otherwise it stays null
        // and the check below fails cleanly instead of reading a missing record.
        const std::optional<qint64> size = fixture.rig.cloud.work(kSecondWork) ? page.rows()[0].cloudRecord->sizeBytes
                                                                                 : std::nullopt;
        // The archive is larger than the 3000 bytes of text put into it, so the exact figure is
        // taken from the record and not written down here.
        QVERIFY(size && *size > 3000);
        // The cloud-only record comes without a size and counts 0; the seed is not listed.
        QCOMPARE(cloudSpaceBackupBytes(page.rows()), *size);
        auto* usage = page.findChild<QWidget*>(QStringLiteral("cloud-space-usage"));
        QVERIFY(usage->isVisible());
        QCOMPARE(usage->findChild<QLabel*>(QStringLiteral("cloud-space-quota-unavailable"))->text(),
                 text("cloudSpaceQuotaUnavailable"));
        // The expected line is built with the same byte format as the page, so this checks the
        // total and its place in the text. The format itself is checked in bytes().
        const QString subtitle =
            l10n::textOfPositional(QStringLiteral("cloudSpaceBackupCategory"), {cloudSpaceBytes(*size)});
        QVERIFY(!usage->findChildren<QLabel*>().isEmpty());
        bool shown = false;
        for (QLabel* label : usage->findChildren<QLabel*>()) shown = shown || label->text() == subtitle;
        QVERIFY2(shown, qPrintable(subtitle));
        // Looks through the whole page, not just the usage section: without quota figures neither
        // warning may appear, even though the first row is paused for quota.
        for (QLabel* label : page.findChildren<QLabel*>()) {
            QVERIFY(label->text() != text("cloudSpaceNearQuota"));
            QVERIFY(label->text() != text("cloudSpaceQuotaBlocked"));
        }
        // No figures, so quota pauses stay.
        QCOMPARE(page.rows()[0].pauseReason(), std::optional<QString>(kCloudSpaceQuotaExceeded));
    }

    // The unit changes at exact powers of 1024, and from KiB on one decimal is shown.
    void bytes_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KiB";
        // The unit is chosen from the count before rounding: 1048575 is one byte short of a MiB,
        // so it stays in KiB, and 1023.999 rounds to 1024.0.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KiB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MiB";
        // There is no unit above MiB, so 5 GiB shows as 5 * 1024 = 5120.0 MiB. The first factor is
        // a qint64 because the product, 5368709120, does not fit a 32-bit int.
        QTest::newRow("five GiB") << qint64(5) * 1024 * 1024 * 1024 << "5120.0 MiB";
    }

    void bytes() {
        QFETCH(qint64, count);
        QFETCH(QString, shown);
        QCOMPARE(cloudSpaceBytes(count), shown);
    }

    // Each row is one combination of local text, cloud record and stored state, with the status
    // line and the buttons that must follow from it. The buttons are listed in their order on the
    // tile.
    void tiles_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<std::optional<QString>>("cloudToken");  // "none": no record; "tomb": a tombstone
        QTest::addColumn<QString>("state");  // "", "on", "off", "token", or a pause reason
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("buttons");
        // Named values of the exact optional type, since a test data row refuses a value whose
        // type differs from its column.
        const auto none = std::optional<QString>();
        const auto live = std::optional<QString>(QStringLiteral("live"));
        const auto tomb = std::optional<QString>(QStringLiteral("tomb"));
        QTest::newRow("never backed up") << true << none << "" << "cloudSpaceDisabled"
                                         << QStringList{"enable", "backup-now"};
        QTest::newRow("enabled, no record") << true << none << "on" << "cloudSpaceEnabled"
                                            << QStringList{"disable", "backup-now"};
        QTest::newRow("enabled, live copy") << true << live << "on" << "cloudSpaceEnabled"
                                            << QStringList{"disable", "backup-now", "restore", "delete"};
        // A pause takes restore away and offers resolve at the end instead. The paused state is
        // not enabled, so the first button is enable and not disable.
        QTest::newRow("paused, live copy") << true << live << "cloud_backup_cas_conflict" << "paused"
                                           << QStringList{"enable", "backup-now", "delete", "resolve"};
        // This reason is not shown as a pause: the tile reads and behaves like that of a work
        // never backed up.
        QTest::newRow("deleted here") << true << none << "cloud_backup_deleted" << "cloudSpaceDisabled"
                                      << QStringList{"enable", "backup-now"};
        // The state still holds the token of a copy while the record has none, so the copy was
        // removed from another place. Backing up is withheld and recreate is the one way on.
        QTest::newRow("deleted elsewhere") << true << tomb << "token" << "cloudSpaceEnabled"
                                           << QStringList{"recreate"};
        QTest::newRow("told of a remote deletion") << true << tomb << "cloud_backup_deleted_remotely" << "paused"
                                                   << QStringList{"recreate"};
        QTest::newRow("cloud only") << false << live << "" << "cloudSpaceDisabled"
                                    << QStringList{"restore", "delete"};
        // Without local text, enable and backup-now fall away from the paused set; delete and
        // resolve remain.
        QTest::newRow("cloud only, paused") << false << live << "cloud_backup_later" << "paused"
                                            << QStringList{"delete", "resolve"};
        QTest::newRow("cloud-only tombstone") << false << tomb << "" << "cloudSpaceDisabled" << QStringList{};
        // The status follows the state row alone and says enabled, but with neither local text nor
        // a cloud record there is nothing to act on, so no button is offered.
        QTest::newRow("a state row only") << false << none << "token" << "cloudSpaceEnabled" << QStringList{};
    }

    void tiles() {
        QFETCH(bool, local);
        QFETCH(std::optional<QString>, cloudToken);
        QFETCH(QString, state);
        QFETCH(QString, status);
        QFETCH(QStringList, buttons);
        const test::ScopedLanguage english(QStringLiteral("en"));
        CloudSpaceWorkRow row;
        row.workId = QStringLiteral("w");
        if (local) row.localTitle = QStringLiteral("Title");
        // A null optional equals neither word, so for the "none" rows both lines are passed over
        // and the row has no cloud record at all. That differs from a tombstone, which is a record
        // without a token.
        if (cloudToken == u"live") row.cloudRecord = record(QStringLiteral("rev-1"));
        if (cloudToken == u"tomb") row.cloudRecord = record(std::nullopt);
        // Both words mean an enabled state; "token" adds "rev-0", a revision the server no longer
        // has in the row that pairs it with a tombstone.
        if (state == u"on" || state == u"token") {
            row.localState = stateWith(true, state == u"token" ? std::optional<QString>(QStringLiteral("rev-0"))
                                                              : std::nullopt,
                                       std::nullopt);
        } else if (!state.isEmpty() && state != u"off") {
            // Any other text is itself the pause reason and goes into the state as it is, with the
            // backup not enabled.
            row.localState = stateWith(false, std::nullopt, state);
        }
        QCOMPARE(actionNames(row), buttons);
        // A paused tile joins the label and the reason's description; the others show the text of
        // the key in the status column.
        const QString expected = status == u"paused"
                                     ? text("cloudSpacePaused") + QStringLiteral(" · ") +
                                           cloudSpacePauseDescription(state, QStringLiteral("en"))
                                     : text(status.toLatin1().constData());
        QCOMPARE(cloudSpaceStatusLine(row, QStringLiteral("en")), expected);
        // Just one data row may count as deleted elsewhere. The row told of a remote deletion has
        // the same tombstone, but it is paused and holds no token, so it does not.
        QCOMPARE(row.isDeletedElsewhere(), QTest::currentDataTag() == QByteArray("deleted elsewhere"));
    }

    void pauseDescriptions_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zh") << "zh" << "cloud_backup_later" << QString::fromUtf8("已选择稍后处理云端版本冲突");
        // A regional form of Chinese gets the same Chinese texts as plain "zh".
        QTest::newRow("zh_TW") << "zh_TW" << "cloud_backup_quota_unavailable"
                               << QString::fromUtf8("无法读取云端空间额度，请稍后重试");
        QTest::newRow("en") << "en" << "cloud_backup_later" << "Cloud conflict postponed. Choose a version to continue.";
        // A language without texts of its own falls back to English.
        QTest::newRow("fr") << "fr" << "cloud_backup_quota_exceeded"
                            << "Cloud storage is full. Free up space to continue backups.";
        // Two rules in one row: the language is matched without regard to case, and a reason
        // without a description is shown by its code behind a prefix in the user's language.
        QTest::newRow("zh, unknown") << "ZH" << "cloud_backup_restore_requested"
                                     << QString::fromUtf8("原因：cloud_backup_restore_requested");
        QTest::newRow("en, unknown") << "en" << "cloud_backup_confirmation_stale"
                                     << "Reason: cloud_backup_confirmation_stale";
    }

    void pauseDescriptions() {
        QFETCH(QString, language);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        QCOMPARE(cloudSpacePauseDescription(reason, language), shown);
    }
    // Columns: the network, the button that answers the question, whether a question comes up, and
    // whether a copy reaches the cloud. An unknown network is asked about just like a metered one.
    void networkConsent_data() {
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("unmetered") << int(CloudBackupNetworkAccess::unmetered) << "" << false << true;
        QTest::newRow("metered, cancel") << int(CloudBackupNetworkAccess::metered) << "cloud-space-network-cancel"
                                         << true << false;
        QTest::newRow("metered, continue") << int(CloudBackupNetworkAccess::metered)
                                           << "cloud-space-network-continue" << true << true;
        // "none" names no button in the panel, so the lookup in networkConsent finds nothing and
        // the panel is dismissed. That must count as a refusal.
        QTest::newRow("unknown, dismissed") << int(CloudBackupNetworkAccess::unknown) << "none" << true << false;
        QTest::newRow("unknown, continue") << int(CloudBackupNetworkAccess::unknown)
                                           << "cloud-space-network-continue" << true << true;
        // Offline there is no question to answer: the action ends with a toast and nothing is
        // uploaded.
        QTest::newRow("offline") << int(CloudBackupNetworkAccess::offline) << "" << false << false;
    }

    // Back up now on a work whose backup is off: the question by network,
    // then enable first and the backup.
    void networkConsent() {
        QFETCH(int, access);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, uploaded);
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        // Changed after the page has opened, so the load runs on the fixture's own network and
        // just the action meets this one. The column holds an int, hence the cast.
        fixture.rig.setNetwork(CloudBackupNetworkAccess(access));
        // The spy has to exist before the press, or a quick action such as the offline one could
        // finish unseen.
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-backup-now-w2")));
        if (asked) {
            app::AppPanelLayer* layer = test::waitForOpenPanel(fixture.window);
            QVERIFY(layer != nullptr);
            // The page does not count as busy while this question is open; it has not started any
            // work yet.
            QVERIFY(!page.isBusy());
            if (auto* button = layer->findChild<QAbstractButton*>(answer)) {
                button->click();
            } else {
                layer->dismiss();
            }
        }
        QVERIFY(fixture.settle(finished));
        QVERIFY(test::openPanel(fixture.window) == nullptr);
        QCOMPARE(fixture.rig.cloud.work(kSecondWork).has_value(), uploaded);
        // Enabling comes after consent, so a refusal must leave the backup off as well as the
        // cloud without a copy. The same flag therefore answers for both.
        QCOMPARE(fixture.rig.state(kSecondWork).has_value() && fixture.rig.state(kSecondWork)->enabled, uploaded);
        QCOMPARE(fixture.toastTitles().contains(text("cloudSpaceOffline")),
                 access == int(CloudBackupNetworkAccess::offline));
        if (uploaded) QCOMPARE(cloudSpaceStatusLine(page.rows()[0], QStringLiteral("en")), text("cloudSpaceEnabled"));
    }

    // Runs the same button twice: dismissed, it must send no request at all; confirmed, it sends
    // one removal and one new list.
    void aDismissedDeleteDoesNothing() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        const int lists = requestsOf(fixture.rig.cloud, Operation::list);
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-delete-cloud-only")));
        app::AppPanelLayer* layer = test::waitForOpenPanel(fixture.window);
        QVERIFY(layer != nullptr);
        // As with the network question, waiting for the answer does not make the page busy.
        QVERIFY(!page.isBusy());
        layer->dismiss();
        QVERIFY(fixture.settle(finished));
        QVERIFY(!page.isBusy());
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::remove), 0);
        // A dismissed action changes nothing, so the page has no reason to load again.
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::list), lists);
        // Confirmed, it goes and the page reloads.
        QVERIFY(fixture.press(QStringLiteral("cloud-space-delete-cloud-only"), {QStringLiteral("cloud-space-delete-confirm")}));
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::remove), 1);
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::list), lists + 1);
        QVERIFY(page.workList()->buttonNames().filter(kCloudOnly).isEmpty());
    }

    void enablingIntoAQuotaPauseSaysTheSpaceIsFull() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        // One byte is less than any copy needs, so the upload that follows enabling must fail on
        // quota. The limit is set after the load, which leaves the button offered.
        fixture.rig.cloud.setQuotaBytes(1);
        QVERIFY(fixture.press(QStringLiteral("cloud-space-enable-w2")));
        QTRY_VERIFY(fixture.toastTitles().contains(text("cloudSpaceQuotaBlocked")));
        // The pause is also in the row, not just in the toast, so the tile goes on saying why the
        // backup stands still.
        QCOMPARE(page.rows()[0].pauseReason(), std::optional<QString>(kCloudSpaceQuotaExceeded));
        QVERIFY(!page.isBusy());
    }

    void aStateErrorShowsTheGenericFailure() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        const int lists = requestsOf(fixture.rig.cloud, Operation::list);
        // Gone from the server since the load: the restore finds nothing to inspect.
        fixture.rig.cloud.deleteFromOtherDevice(kCloudOnly);
        QVERIFY(fixture.press(QStringLiteral("cloud-space-restore-cloud-only")));
        QTRY_VERIFY(!fixture.toastTitles().isEmpty());
        // Exactly one toast with the general text. The check below makes sure that no label in the
        // window shows the internal reason code.
        QCOMPARE(fixture.toastTitles(), QStringList{text("cloudSpaceActionFailed")});
        for (QLabel* label : fixture.window.findChildren<QLabel*>()) QVERIFY(!label->text().contains(u"cloud_backup_"));
        // A failed action does not load the page again, so the count of list requests stays as it
        // was before the press.
        QCOMPARE(requestsOf(fixture.rig.cloud, Operation::list), lists);
        QVERIFY(!page.isBusy());
    }

    // Flipping the switch is a setting and not an upload: it asks no question and shows no offline
    // toast, though the network is down.
    void theCellularSwitchStoresAndRechecksWhileOffline() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        fixture.rig.setNetwork(CloudBackupNetworkAccess::offline);
        QVERIFY(!page.allowsCellular());
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        page.findChild<QAbstractButton*>(QStringLiteral("cloud-space-cellular"))->click();
        QVERIFY(test::openPanel(fixture.window) == nullptr);
        QVERIFY(fixture.settle(finished));
        // The choice is read back from the store under the signed-in account, then from the page
        // and the switch, since the three have to agree.
        QVERIFY(run(fixture.rig.cellular->allowsCellular(QStringLiteral("u-1"))));
        QVERIFY(page.allowsCellular());
        QVERIFY(page.findChild<QAbstractButton*>(QStringLiteral("cloud-space-cellular"))->isChecked());
        QVERIFY(fixture.toastTitles().isEmpty());
    }

    void aPressWhileBusyIsIgnored() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        // The removal is kept waiting at the server, which holds the page busy for as long as the
        // test needs.
        fixture.rig.cloud.holdReplies(Operation::remove);
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-delete-cloud-only")));
        // The question is answered without settling the action, because it has to stay in flight
        // on the held reply.
        test::waitForOpenPanel(fixture.window)->findChild<QAbstractButton*>(QStringLiteral("cloud-space-delete-confirm"))->click();
        QTRY_VERIFY(page.isBusy());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cloud-space-busy"))->isVisible());
        QVERIFY(!page.findChild<QWidget*>(QStringLiteral("cloud-space-refresh"))->isEnabled());
        // Two ways in are tried. The list refuses the press and returns false; the next line goes
        // past the list and calls the page itself, which has to ignore the call too. A state for
        // w2 would show that either got through.
        QVERIFY(!page.workList()->pressButton(QStringLiteral("cloud-space-enable-w2")));
        run(page.runRowAction(kSecondWork, CloudSpaceAction::enable));
        QVERIFY(!fixture.rig.state(kSecondWork));
        fixture.rig.cloud.holdReplies(Operation::remove, false);
        fixture.rig.cloud.releaseHeld();
        QVERIFY(fixture.settle(finished));
        QTRY_VERIFY(!page.isBusy());
        // Checked again once the page is free: the ignored press was dropped and not kept to run
        // later.
        QVERIFY(!fixture.rig.state(kSecondWork));
    }

    void keyboardFocusWalksTheButtons() {
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        controls::HitAreaListView* list = page.workList();
        // Qt gives keyboard focus to widgets of the active window alone, so the window is
        // activated first and the focus waited for.
        fixture.window.activateWindow();
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->focusedButtonName(), QStringLiteral("cloud-space-enable-w2"));
        // Tab goes through the buttons of a row before it moves to the next row: from enable to
        // backup-now of w2, then to enable of w1. Backtab goes the same way back.
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->focusedButtonName(), QStringLiteral("cloud-space-backup-now-w2"));
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->focusedButtonName(), QStringLiteral("cloud-space-enable-w1"));
        QTest::keyClick(list, Qt::Key_Backtab);
        QCOMPARE(list->focusedButtonName(), QStringLiteral("cloud-space-backup-now-w2"));
        // The list is one widget to Qt, so its accessible description has to follow the focused
        // button.
        QCOMPARE(list->accessibleDescription(), QStringLiteral("cloud-space-backup-now-w2"));
        // Steps back to enable of w2, the button that Space presses below.
        QTest::keyClick(list, Qt::Key_Backtab);
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(fixture.settle(finished));
        QTRY_VERIFY(fixture.rig.state(kSecondWork) && fixture.rig.state(kSecondWork)->enabled);
        // A click on a button's box presses it.
        QSignalSpy again(&page, &CloudSpacePage::actionFinished);
        // The enable button has become disable by now, so the box is asked for after the state has
        // changed. It is in viewport coordinates, which is why the click goes to the viewport. The
        // empty check keeps a missing button from turning into a click at a stray point.
        const QRect box = list->buttonRect(QStringLiteral("cloud-space-disable-w2"));
        QVERIFY(!box.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
        QVERIFY(fixture.settle(again));
        QTRY_VERIFY(!fixture.rig.state(kSecondWork)->enabled);
        // Screen readers meet each button by its name and can press it.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        QVERIFY(view != nullptr);
        QCOMPARE(view->childCount(), int(list->buttonNames().size()));
        // The click has switched w2 off again, so its first button is enable once more, and the
        // press through the accessible interface turns the backup back on.
        QAccessibleInterface* first = view->child(0);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("cloud-space-enable-w2"));
        QCOMPARE(first->role(), QAccessible::Button);
        QCOMPARE(view->indexOfChild(first), 0);
        QSignalSpy pressed(&page, &CloudSpacePage::actionFinished);
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(fixture.settle(pressed));
        QTRY_VERIFY(fixture.rig.state(kSecondWork)->enabled);
    }

    void theConflictQuestionOfACloudOnlyWorkHasNoLocalAnswer() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        CloudSpacePage& page = fixture.open();
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        // Restoring a work with no local text still asks the conflict question, but it has one
        // side less: the answer that keeps the local version is absent.
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-restore-cloud-only")));
        app::AppPanelLayer* layer = test::waitForOpenPanel(fixture.window);
        QVERIFY(layer != nullptr);
        // Here the page is busy while the question is open, unlike with the network and delete
        // questions: the restore is already under way when it asks.
        QVERIFY(page.isBusy());
        QVERIFY(layer->findChild<QAbstractButton*>(QStringLiteral("cloud-space-conflict-local")) == nullptr);
        QVERIFY(layer->findChild<QAbstractButton*>(QStringLiteral("cloud-space-conflict-cloud")) != nullptr);
        layer->findChild<QAbstractButton*>(QStringLiteral("cloud-space-conflict-later"))->click();
        QVERIFY(fixture.settle(finished));
        // Taken after the action has settled, because the rows may be replaced while it runs.
        const CloudSpaceWorkRow& row = page.rows()[2];
        QCOMPARE(row.workId, kCloudOnly);
        // Choosing later is not the same as dismissing: it is stored as a pause with its own
        // reason, and the row then offers resolve.
        QCOMPARE(row.pauseReason(), std::optional<QString>(QStringLiteral("cloud_backup_later")));
        QCOMPARE(cloudSpaceStatusLine(row, QStringLiteral("en")),
                 text("cloudSpacePaused") + QStringLiteral(" · Cloud conflict postponed. Choose a version to continue."));
        QVERIFY(page.workList()->buttonNames().contains(QStringLiteral("cloud-space-resolve-cloud-only")));
    }

    void usingTheCloudCopyReplacesTheLocalWork() {
        PageRig fixture;
        fixture.rig.work.mentionBackgroundInDesign();
        fixture.rig.drive(fixture.rig.coordinator->enable(kBackupWork));
        // Taken right after enabling and before the edit below, so it holds the same text as the
        // copy in the cloud and can stand for it in the comparison.
        const CloudBackupSnapshot cloudCopy(run(fixture.rig.backups->createBackup(kBackupWork)));
        fixture.rig.work.setChapterText(QStringLiteral("c6"), QStringLiteral("a local change\n"));
        CloudSpacePage& page = fixture.open();
        // The second argument answers the conflict question in favour of the cloud.
        QVERIFY(fixture.press(QStringLiteral("cloud-space-restore-w1"), {QStringLiteral("cloud-space-conflict-cloud")}));
        QVERIFY2(fixture.toastTitles().isEmpty(), qPrintable(fixture.toastTitles().join(u'|')));
        const CloudBackupSnapshot restored(run(fixture.rig.backups->createBackup(kBackupWork)));
        const auto sixthChapter = [](const CloudBackupSnapshot& snapshot) {
            for (const PortableBackupObject& object : snapshot.objects()) {
                // Matches the start of the path, so the lookup does not depend on what follows the
                // chapter id in the file name.
                if (object.logicalPath().startsWith(QStringLiteral("chapters/c6"))) return snapshot.objectBytes(object);
            }
            return QByteArray("(missing)");
        };
        // The cloud's text is back, the local change gone.
        QCOMPARE(sixthChapter(restored), sixthChapter(cloudCopy));
        // The same number of objects means that the restore neither left a local file behind nor
        // lost one.
        QCOMPARE(restored.objects().size(), cloudCopy.objects().size());
        // The replaced text was kept first.
        QVERIFY(run(fixture.rig.backups->readSafetyBackup(kBackupWork)));
        // Row 1 is w1. A conflict that has been answered must not leave a pause behind.
        QVERIFY(!page.rows()[1].pauseReason());
    }

    void aRestoreWithTheEditorOpenAsksToCloseIt() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        PageRig fixture;
        fixture.rig.drive(fixture.rig.coordinator->enable(kBackupWork));
        // Registers an editor for the work whose last callback reports a clean save status. The
        // restore is refused all the same: being open is enough, with or without unsaved text.
        fixture.rig.editors->registerEditor(
            kBackupWork, []() -> QCoro::Task<void> { co_return; }, [] { return false; },
            [] { return std::optional<QString>(); }, [] { return CloudBackupEditorSaveStatus::clean; });
        fixture.open();
        QVERIFY(fixture.press(QStringLiteral("cloud-space-restore-w1"), {QStringLiteral("cloud-space-conflict-cloud")}));
        QTRY_COMPARE(fixture.toastTitles(), QStringList{text("settingsDataCloseWorksFirstTitle")});
        // The safety backup is made before the local text is replaced, so its absence shows that
        // the restore stopped ahead of that step.
        QVERIFY(!run(fixture.rig.backups->readSafetyBackup(kBackupWork)));
    }

    void theConflictSummaryComparesBothSides() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // The times below are written in UTC, so the zone is fixed to have them shown unchanged on
        // any machine.
        const test::ScopedTimeZone utc("UTC");
        PageRig fixture(false);
        // c6 only here, "cx" only there; 615 words here, 550 there.
        fixture.rig.cloud.commitFromOtherDevice(
            copyListing({{"c1", 100.9}, {"c2", 101}, {"c3", 102}, {"c4", 103}, {"c5", 104}, {"cx", 40}}),
            QStringLiteral("Laptop"));
        fixture.rig.cloud.setCommittedAt(kBackupWork, QDateTime(QDate(2024, 6, 1), QTime(9, 5), Qt::UTC));
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = kBackupWork;
        // The time of the last local edit comes from the stored state, so the state is written
        // before the page opens.
        state.lastEditedAt = QDateTime(QDate(2025, 12, 24), QTime(18, 30), Qt::UTC);
        run(fixture.rig.states->write(state));
        CloudSpacePage& page = fixture.open();
        // Which of the two buttons the row offers does not matter here, as both lead to the
        // question. The second press is tried just when the first button is missing.
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-resolve-w1")) ||
                page.workList()->pressButton(QStringLiteral("cloud-space-restore-w1")));
        app::AppPanelLayer* layer = test::waitForOpenPanel(fixture.window);
        QVERIFY(layer != nullptr);
        const QString shown = layer->findChild<QLabel*>(QStringLiteral("cloud-space-conflict-text"))->text();
        // In English the month and day have no leading zero, while the hour has one and runs to
        // 24: "6/1/2024 09:05".
        QCOMPARE(shown, QStringLiteral("This device: 12/24/2025 18:30, 6 chapters, 615 words\n"
                                       "Cloud: 6/1/2024 09:05 from Laptop, 6 chapters, 550 words\n"
                                       "2 chapters only on one side; word counts differ by 65\n\n") +
                            text("cloudSpaceConflictBody"));
        QVERIFY(layer->findChild<QAbstractButton*>(QStringLiteral("cloud-space-conflict-local")) != nullptr);
        // The spy can be attached this late because the action cannot finish while its question is
        // open.
        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        layer->dismiss();
        QVERIFY(fixture.settle(finished));
        // Dismissed: the work stays as the inspection left it.
        QCOMPARE(fixture.rig.state()->pausedReason, std::optional<QString>(QStringLiteral("cloud_backup_restore_requested")));
        // The language is an argument, so Chinese is checked here although English is in force. It
        // puts the year first.
        QCOMPARE(cloudSpaceTime(QDateTime(QDate(2024, 6, 1), QTime(9, 5), Qt::UTC), QStringLiteral("zh")),
                 QStringLiteral("2024/6/1 09:05"));
    }
    void pictures_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }

    // The list with enabled, paused, deleted-elsewhere and cloud-only rows
    // above the usage and policy sections; the conflict question; the
    // sign-in and error prompts.
    void pictures() {
        // The data set up before open() gives each kind of row one work: w1 enabled, w2 paused, w3
        // deleted elsewhere, and the cloud-only one. The later pictures reuse the same page, so
        // their order matters.
        QFETCH(QString, language);
        const test::ScopedLanguage texts(language);
        const test::ScopedProductLook look;
        const test::ScopedTimeZone utc("UTC");
        PageRig fixture;
        const QDateTime committed(QDate(2026, 3, 14), QTime(21, 7), Qt::UTC);
        fixture.rig.work.mentionBackgroundInDesign();
        fixture.rig.drive(fixture.rig.coordinator->enable(kBackupWork));
        // The copy has to exist before its time can be set, so this follows enabling. A fixed time
        // keeps the pictures the same from run to run.
        fixture.rig.cloud.setCommittedAt(kBackupWork, committed);
        // The commit returns the new revision's token, which goes into the local state so that the
        // row is paused for quota and not for an outdated revision.
        const QString paused = fixture.rig.cloud.commitFromOtherDevice(cloudCopyOf(kSecondWork, QByteArray(5000, 'p')));
        fixture.writeState(kSecondWork, paused, kCloudSpaceQuotaExceeded, true);
        fixture.sql(QStringLiteral("INSERT INTO story_works (id, title, author, planned_word_count, revision, "
                                   "created_at, updated_at) VALUES ('w3', 'Meridian', '', 0, 1, 1, 1)"));
        // The order makes this work deleted elsewhere: the copy is committed, its token stored as
        // the last one known here, and then the copy removed. The recreate button checked below
        // depends on the token left in the state.
        const QString gone = fixture.rig.cloud.commitFromOtherDevice(cloudCopyOf(QStringLiteral("w3")));
        fixture.writeState(QStringLiteral("w3"), gone, std::nullopt, true);
        fixture.rig.cloud.deleteFromOtherDevice(QStringLiteral("w3"));
        fixture.rig.cloud.setCommittedAt(kCloudOnly, committed);
        CloudSpacePage& page = fixture.open();
        QVERIFY(!page.loadError());
        QVERIFY(page.workList()->buttonNames().contains(QStringLiteral("cloud-space-recreate-w3")));
        QVERIFY(!test::saveProductScreenshot(fixture.window, QStringLiteral("cloud_space/list-") + language).isEmpty());
        // Checked while the full list is on screen, where the most kinds of buttons can be seen,
        // and in both languages, as the length of the texts differs.
        const QStringList illegible = test::illegibleButtons(fixture.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));

        QSignalSpy finished(&page, &CloudSpacePage::actionFinished);
        QVERIFY(page.workList()->pressButton(QStringLiteral("cloud-space-restore-w1")));
        app::AppPanelLayer* layer = test::waitForOpenPanel(fixture.window);
        QVERIFY(layer != nullptr);
        test::saveProductScreenshot(fixture.window, QStringLiteral("cloud_space/conflict-") + language);
        // Answered and settled before the next step, so that no open panel covers the error
        // picture.
        layer->findChild<QAbstractButton*>(QStringLiteral("cloud-space-conflict-later"))->click();
        QVERIFY(fixture.settle(finished));

        // The position counts from the start of the server's log, so the next list request is the
        // number made so far plus one; after two requests the third fails.
        fixture.rig.cloud.failRequests(
            {.operation = Operation::list, .nth = requestsOf(fixture.rig.cloud, Operation::list) + 1, .status = 500});
        run(page.reload());
        QVERIFY(page.loadError());
        test::saveProductScreenshot(fixture.window, QStringLiteral("cloud_space/error-") + language);

        // Signing out last replaces the error by the sign-in prompt; done earlier, it would have
        // left the page no account to load for.
        fixture.rig.session->applyTokenRefresh(QString(), json::Json::object());
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("cloud-space-sign-in-prompt"))->isVisible());
        test::saveProductScreenshot(fixture.window, QStringLiteral("cloud_space/sign-in-") + language);
    }
};

// The class has its Q_OBJECT macro in a .cpp file, so the generated moc source has to be included
// here, after the class is defined.
QUILLORY_TEST_CLASS(CloudSpacePageTest)
#include "cloud_space_page_test.moc"
