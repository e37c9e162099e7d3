// The hand-off end to end with two devices, each with its own database,
// backup engine and chapter files, against one fake account: the desktop
// backs its work up and makes a ticket, the phone's wait page restores the
// work when it must, writes the writing position, consumes the ticket and
// opens the chapter.

#include "cloud_backup_coordinator_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include "features/editor/data/writing_session_store.h"
#include "features/cloud_backup/data/writing_handoff_repository.h"
#include "features/cloud_backup/presentation/writing_handoff_wait_page.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/product_links.h"

#include <QPushButton>
#include <QLabel>

using namespace cloud_coordinator_fixture;
using portable_backup_fixture::kBackupWork;

namespace handoff_wait_test {

// The lambdas keep a reference to the rig, so the client must not be used after the rig is gone.
// Address and sign-in are looked up when the client asks, so later changes to either take effect.
std::shared_ptr<WritingHandoffRepository> ticketsOf(CoordinatorRig& rig) {
    WritingHandoffRepositoryServices services;
    services.apiBaseUrl = [&rig] { return rig.apiBase; };
    services.accessToken = [&rig]() -> std::optional<QString> {
        // Without this check a signed-out session would be asked for a token; the absent value
        // tells the client that nobody is signed in.
        if (!rig.session->isAuthenticated()) return std::nullopt;
        return rig.session->state().jwt;
    };
    services.webSite = app::ProductLinks::standard().webSite;
    return std::make_shared<WritingHandoffRepository>(std::move(services));
}

// The two rigs come first because the members below are built on them and must be destroyed before
// them. Pages opened here hold lambdas that capture this, so a test declares its page after the
// devices.
struct HandoffDevices {
    CoordinatorRig desktop;
    CoordinatorRig phone;
    std::shared_ptr<WritingHandoffRepository> desktopTickets = ticketsOf(desktop);
    std::shared_ptr<WritingHandoffRepository> phoneTickets;
    std::shared_ptr<QuilloryCloudBackupRepository> phoneRemote;
    std::shared_ptr<story::StoryWorkspaceRepository> phoneWorkspace;
    std::shared_ptr<chapter_page::WritingSessionStore> phoneSessions =
        std::make_shared<chapter_page::WritingSessionStore>(std::make_shared<platform::MemoryPreferenceStore>());
    QStringList moves;
    CloudBackupRemoteWork handedOff;
    QString token;

    HandoffDevices() {
        // A restorable cover: its design names its background picture.
        desktop.work.mentionBackgroundInDesign();
        phone.work.mentionBackgroundInDesign();
        // Sends the phone to the desktop's server, which makes the two devices share one account.
        // Whatever a test wants to know about the server is therefore read from desktop.cloud.
        phone.apiBase = desktop.cloud.apiBaseUrl();
        phoneTickets = ticketsOf(phone);
        QuilloryCloudBackupRepositoryServices client;
        client.apiBaseUrl = [this] { return phone.apiBase; };
        client.accessToken = [this]() -> std::optional<QString> {
            if (!phone.session->isAuthenticated()) return std::nullopt;
            return phone.session->state().jwt;
        };
        phoneRemote = std::make_shared<QuilloryCloudBackupRepository>(std::move(client));
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        phoneWorkspace = std::make_shared<story::StoryWorkspaceRepository>(phone.work.db, phone.work.covers,
                                                                           phone.work.stories, phone.work.files,
                                                                           std::move(statistics));
        // Waits for the workspace's clean-up at start, so that it does not run beside the work of
        // a test. When 20 seconds are not enough the test simply goes on, as the result is not
        // checked.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !phoneWorkspace->startupPruneRunning(); }, 20000);
    }

    // Gives up this share of the workspace before any member is destroyed, since it works on the
    // phone's database and files.
    ~HandoffDevices() { phoneWorkspace.reset(); }

    // The desktop backs up and asks for a ticket for the chapter at the anchor.
    void handOff(const json::Json& anchor, const QString& chapterId = QStringLiteral("c1")) {
        // The backup has to come first: the ticket is bound to the revision that it returns.
        handedOff = run(desktop.coordinator->backupForHandoff(kBackupWork));
        const WritingHandoffTicket ticket =
            run(desktopTickets->create(anchor, chapterId, *handedOff.revisionToken, kBackupWork));
        // The token is the last segment of the link, the same part that the client checks when the
        // ticket is made.
        token = ticket.link.path().split(u'/').last();
    }

    // Computed from the phone's present content at each call, so comparing two results shows
    // whether its copy has changed in between.
    QString phoneHash() { return run(phone.coordinator->currentWorkContentHash(kBackupWork)); }

    // The phone's state says its copy is what it last backed up, under the revision.
    void phoneBackedUpAsItIs(const QString& revision = QStringLiteral("rev-phone")) {
        CloudBackupWorkState state;
        state.accountId = QStringLiteral("u-1");
        state.workId = kBackupWork;
        // The default "rev-phone" is not the desktop's revision, so the phone looks outdated and
        // must restore. Because the hash matches its present copy, there are no unsynced edits to
        // ask about.
        state.revisionToken = revision;
        state.contentHash = phoneHash();
        run(phone.states->write(state));
    }

    std::unique_ptr<WritingHandoffWaitPage> openPage() {
        WritingHandoffWaitPageServices services;
        services.tickets = phoneTickets;
        services.coordinator = phone.coordinator;
        services.states = phone.states;
        services.remote = phoneRemote;
        services.workspace = phoneWorkspace;
        services.session = phone.session;
        services.sessions = phoneSessions;
        services.clock = phone.clock;
        // The three ways to move are only written down, with their kind in front. The page stays
        // open after a move, which some tests use to press another button.
        services.replace = [this](const QString& location) { moves << QStringLiteral("replace ") + location; };
        services.push = [this](const QString& location) { moves << QStringLiteral("push ") + location; };
        services.go = [this](const QString& location) { moves << QStringLiteral("go ") + location; };
        auto page = std::make_unique<WritingHandoffWaitPage>(std::move(services), token);
        page->resize(420, 760);
        // The page has to be shown, because Qt reports a child as visible only when its window is.
        page->show();
        return page;
    }

    QString chapterLocation(const QString& chapterId = QStringLiteral("c1")) const {
        return QStringLiteral("replace ") + WritingHandoffWaitPage::chapterLocation(kBackupWork, chapterId);
    }

    // Needs a ticket made by handOff before, since the lookup is dereferenced directly.
    bool consumed() const { return desktop.cloud.handoffTicket(token)->consumed; }
    // A restore has to download, so comparing this count before and after tells a restore from a
    // direct opening.
    int downloads() const { return int(desktop.cloud.logOf(Operation::download).size()); }
};

json::Json anchorOf(const char* text) {
    return *json::parse(QByteArrayView(text, qstrlen(text)));
}

QPushButton* button(QWidget& page, const char* name) {
    // The search goes by object name and gives null when no button has it.
    return page.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The page's state, for a failure's message.
QString describe(const WritingHandoffWaitPage& page) {
    // The message is filled in last, so a percent sign in it cannot be replaced by a later
    // argument.
    return QStringLiteral("busy=%1 sign-in=%2 confirm=%3 message=%4")
        .arg(page.isBusy())
        .arg(page.needsSignIn())
        .arg(page.needsConfirmation())
        .arg(page.message().value_or(QStringLiteral("(none)")));
}

QString shownText(QWidget& page) {
    return page.findChild<QLabel*>(QStringLiteral("handoff-wait-message"))->text();
}

}  // namespace handoff_wait_test

using namespace handoff_wait_test;

// Every test hands the work over from the desktop, opens the page on the phone and waits for a
// move or a state of the page. It then checks what was left behind: the phone's copy and record,
// the writing position and whether the ticket was used.
class WritingHandoffWaitPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoresWritesThePositionConsumesAndOpens_data() {
        QTest::addColumn<QByteArray>("anchor");
        QTest::addColumn<QList<int>>("nodePath");
        QTest::addColumn<qint64>("cursor");
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("the anchor as sent") << QByteArray(R"({"nodePath":[0,2],"cursorOffset":17,"paragraphAnchor":"又一次","updatedAt":5})")
                                            << QList<int>{0, 2} << qint64(17) << QStringLiteral("又一次");
        // Builds "[0,1,…,32]". With 33 elements the path is too long and is dropped as a whole,
        // while the cursor beside it is kept.
        QByteArray path33 = "[";
        for (int i = 0; i < 33; ++i) path33 += (i == 0 ? "" : ",") + QByteArray::number(i);
        QTest::newRow("33 elements") << QByteArray(R"({"nodePath":)" + path33 + R"(],"cursorOffset":3})")
                                     << QList<int>{} << qint64(3) << QString();
        // One negative element also empties the entire path and is not just skipped. The paragraph
        // is a number where text is expected, so it becomes empty.
        QTest::newRow("a negative element") << QByteArray(R"({"nodePath":[1,-1],"cursorOffset":3,"paragraphAnchor":7})")
                                            << QList<int>{} << qint64(3) << QString();
        // A cursor below zero is raised to 0, and the valid path is kept.
        QTest::newRow("a negative cursor") << QByteArray(R"({"nodePath":[4],"cursorOffset":-2})")
                                           << QList<int>{4} << qint64(0) << QString();
    }

    void restoresWritesThePositionConsumesAndOpens() {
        QFETCH(QByteArray, anchor);
        QFETCH(QList<int>, nodePath);
        QFETCH(qint64, cursor);
        QFETCH(QString, paragraph);
        HandoffDevices devices;
        // The text must be saved before the state is recorded. The other way round, the recorded
        // hash would not match the copy, and the page would ask for confirmation instead of going
        // ahead.
        devices.phone.saveChapterText(QStringLiteral("c6"), QStringLiteral("written on the phone, backed up\n"));
        devices.phoneBackedUpAsItIs();
        devices.handOff(*json::parse(QByteArrayView(anchor)));
        // Counted after the hand-off, so that downloads made by the desktop's backup could not be
        // taken for the phone's restore.
        const int downloadsBefore = devices.downloads();
        std::unique_ptr<WritingHandoffWaitPage> page = devices.openPage();
        // Opening the chapter is the last step. Once the move is there, the state, the ticket and
        // the writing position can be checked without further waiting.
        QTRY_VERIFY2_WITH_TIMEOUT(!devices.moves.isEmpty(), qPrintable(describe(*page)), 20000);
        QCOMPARE(devices.moves, QStringList{devices.chapterLocation()});

        QVERIFY(devices.downloads() > downloadsBefore);
        // A restore renames the work's pictures and cover, so the copy's own
        // fingerprint is what the state records beside the ticket's revision.
        QCOMPARE(devices.phone.state()->revisionToken, devices.handedOff.revisionToken);
        QCOMPARE(devices.phone.state()->contentHash, std::optional<QString>(devices.phoneHash()));
        QVERIFY(devices.consumed());
        const std::optional<chapter_page::WritingSession> session = run(devices.phoneSessions->read(kBackupWork));
        QVERIFY(session);
        QCOMPARE(session->chapterId, QStringLiteral("c1"));
        QCOMPARE(session->nodePath, nodePath);
        QCOMPARE(session->cursorOffset, cursor);
        QCOMPARE(session->paragraphAnchor, paragraph);
        // The time comes from the phone's clock, not from the anchor, whose updatedAt is 5 in the
        // first row.
        QCOMPARE(session->updatedAt, devices.phone.clock->now);
    }

    void aPhoneAtTheRevisionOpensWithoutRestoring() {
        HandoffDevices devices;
        devices.phoneBackedUpAsItIs();
        devices.handOff(anchorOf(R"({"cursorOffset":1})"));
        // This first page does restore, since "rev-phone" is not the ticket's revision. It leaves
        // the phone with the desktop's revision on record, which the second half relies on.
        std::unique_ptr<WritingHandoffWaitPage> first = devices.openPage();
        QTRY_COMPARE_WITH_TIMEOUT(devices.moves.size(), 1, 20000);
        first.reset();

        // A second ticket for the same revision: the phone holds it already.
        devices.moves.clear();
        devices.handOff(anchorOf(R"({"cursorOffset":2})"));
        const int downloadsBefore = devices.downloads();
        std::unique_ptr<WritingHandoffWaitPage> second = devices.openPage();
        QTRY_COMPARE_WITH_TIMEOUT(devices.moves, QStringList{devices.chapterLocation()}, 20000);
        // No new download means that the copy was left alone. The ticket is still consumed, and
        // the cursor below moves from 1 to 2, so the other steps are not skipped.
        QCOMPARE(devices.downloads(), downloadsBefore);
        QVERIFY(devices.consumed());
        QCOMPARE(run(devices.phoneSessions->read(kBackupWork))->cursorOffset, 2);
    }

    void unsyncedPhoneEditsAskFirst() {
        // Fixes the language while the test runs, because the texts on the page are compared word
        // for word.
        const test::ScopedLanguage english(QStringLiteral("en"));
        const test::ScopedProductLook look;
        HandoffDevices devices;
        // No backup state is written after this edit, so nothing shows that the phone's copy is
        // saved elsewhere, and the page must ask before replacing it.
        devices.phone.saveChapterText(QStringLiteral("c6"), QStringLiteral("never backed up\n"));
        const QString phoneEdit = devices.phoneHash();
        devices.handOff(anchorOf(R"({"cursorOffset":1})"));
        std::unique_ptr<WritingHandoffWaitPage> page = devices.openPage();
        QTRY_VERIFY_WITH_TIMEOUT(page->needsConfirmation(), 20000);
        QCOMPARE(shownText(*page), QStringLiteral("This phone may contain unsynced edits. Restoring the cloud copy may replace local changes."));
        QCOMPARE(button(*page, "handoff-wait-primary")->text(), QStringLiteral("Use cloud version"));
        page->grab().save(test::screenshotPath(QStringLiteral("handoff/wait-confirmation-en.png")));

        // Refusing goes home and changes nothing: the edit is still there and the ticket can still
        // be used. That is why the other button works afterwards on the same page.
        QTest::mouseClick(button(*page, "handoff-wait-secondary"), Qt::LeftButton);
        QCOMPARE(devices.moves, QStringList{QStringLiteral("go /home")});
        QCOMPARE(devices.phoneHash(), phoneEdit);
        QVERIFY(!devices.consumed());

        QTest::mouseClick(button(*page, "handoff-wait-primary"), Qt::LeftButton);
        // The count of 2 includes the earlier move home; the second entry is the opening of the
        // chapter.
        QTRY_COMPARE_WITH_TIMEOUT(devices.moves.size(), 2, 20000);
        QCOMPARE(devices.moves.last(), devices.chapterLocation());
        // Agreeing really replaces the phone's edit, as the changed fingerprint shows.
        QVERIFY(devices.phoneHash() != phoneEdit);
        QCOMPARE(devices.phone.state()->revisionToken, devices.handedOff.revisionToken);
        QVERIFY(devices.consumed());
    }

    void aNewerDesktopCommitAsksForANewCode() {
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        HandoffDevices devices;
        devices.phoneBackedUpAsItIs();
        devices.handOff(anchorOf("{}"));
        devices.desktop.saveChapterText(QStringLiteral("c6"), QStringLiteral("the desktop went on writing\n"));
        // The second backup commits a newer revision, while the ticket stays bound to the one
        // before it.
        run(devices.desktop.coordinator->backupForHandoff(kBackupWork));
        std::unique_ptr<WritingHandoffWaitPage> page = devices.openPage();
        QTRY_COMPARE_WITH_TIMEOUT(page->message(), std::optional<QString>(QStringLiteral("云端版本已变化，请在电脑重新生成接力二维码。")), 20000);
        // The page has stopped and offers another try, but the ticket is neither followed nor used
        // up.
        QVERIFY(!page->isBusy());
        QCOMPARE(button(*page, "handoff-wait-primary")->text(), QStringLiteral("重试"));
        QVERIFY(button(*page, "handoff-wait-primary")->isVisible());
        QVERIFY(devices.moves.isEmpty());
        QVERIFY(!devices.consumed());
    }

    void signingInStartsTheAttempt() {
        HandoffDevices devices;
        devices.phoneBackedUpAsItIs();
        devices.handOff(anchorOf("{}"));
        // Signing out comes after the phone's state is recorded, so the record for account "u-1"
        // is in place when the same account signs in again below.
        run(devices.phone.session->signOut());
        std::unique_ptr<WritingHandoffWaitPage> page = devices.openPage();
        QTRY_VERIFY(page->needsSignIn());
        QTest::mouseClick(button(*page, "handoff-wait-primary"), Qt::LeftButton);
        // The login page is pushed on top and does not replace this page, so the page is still
        // there to notice the sign-in.
        QCOMPARE(devices.moves, QStringList{QStringLiteral("push /user/login")});
        devices.phone.signIn(QStringLiteral("u-1"));
        // No button is pressed again: the change of the session alone starts the attempt.
        QTRY_COMPARE_WITH_TIMEOUT(devices.moves.size(), 2, 20000);
        QCOMPARE(devices.moves.last(), devices.chapterLocation());
    }

    void aMissingChapterKeepsTheRestoredWork() {
        HandoffDevices devices;
        devices.phoneBackedUpAsItIs();
        // The ticket can be made although the work has no such chapter, so the phone finds out
        // only after it has restored the work.
        devices.handOff(anchorOf("{}"), QStringLiteral("no-such-chapter"));
        std::unique_ptr<WritingHandoffWaitPage> page = devices.openPage();
        QTRY_COMPARE_WITH_TIMEOUT(page->message(), std::optional<QString>(QStringLiteral("目标章节不存在，已保留还原后的作品。")), 20000);
        // The restored copy is kept and recorded under the ticket's revision, so the late failure
        // does not leave the record and the copy apart.
        QCOMPARE(devices.phone.state()->revisionToken, devices.handedOff.revisionToken);
        QCOMPARE(devices.phone.state()->contentHash, std::optional<QString>(devices.phoneHash()));
        // The chapter is looked for before the ticket is consumed, so a missing one leaves the
        // ticket unused.
        QVERIFY(!devices.consumed());
        QVERIFY(devices.moves.isEmpty());
    }
};

QUILLORY_TEST_CLASS(WritingHandoffWaitPageTest)
#include "writing_handoff_wait_page_test.moc"
