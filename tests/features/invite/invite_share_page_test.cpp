/*
 * Drives the two share pages against scripted services and checks which code, link and texts reach
 * the poster. ShareRig supplies the services and records snack messages, navigation and copied
 * text. A test signs in and scripts failures first, then builds the page, waits for finishedLoads
 * and reads the poster through posterOf. EntitySharePage wraps an inner InviteSharePage, so its
 * poster is reached through inner(), which is null when the path is refused. The last test walks
 * the main states again in two languages and saves pictures of them.
 */
#include "test_registry.h"

#include "invite_page_fakes.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_locations.h"

#include "features/invite/presentation/invite_qr_card.h"
#include "features/invite/presentation/invite_share_page.h"
#include "features/invite/presentation/invite_share_poster.h"
#include "platform/photos/picture_gallery_saver.h"
#include "shell/app_clipboard_service.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::invite;

namespace invite_share_page_test {

// The callbacks capture this, so a rig must stay where it was built and outlive the page that uses
// it. The tests declare the rig first, which destroys the page before it.
struct ShareRig {
    ShareRig() {
        services.page.repository = repository;
        services.page.session = session;
        services.page.snack = [this](const QString& text) { snacks << text; };
        // Logs the route name and the first query pair only, as in "user-login from=/invite". The
        // path parameters are ignored, and so is a second pair.
        services.page.push = [this](const QString& name, const QHash<QString, QString>&,
                                    const QList<std::pair<QString, QString>>& query) {
            pushed << name + (query.isEmpty() ? QString() : u' ' + query.first().first + u'=' + query.first().second);
        };
        // The text comes by value because a coroutine keeps its parameters in its own frame, where
        // a reference could dangle after a suspension.
        services.clipboard = std::make_shared<app::PlatformAppClipboardService>(
            [this](QString text) -> QCoro::Task<void> {
                copied << text;
                co_return;
            },
            nullptr, nullptr);
        // Pictures and posters go below the temporary directory, which removes them together with
        // the rig.
        services.gallery = std::make_shared<platform::PicturesFolderGallerySaver>(dir.filePath(QStringLiteral("Pictures")));
        services.webSite = QUrl(QStringLiteral("https://quillory.example/"));
        services.assetFolder = quillory::test::builtAssetFolder();
        services.pictureFolder = dir.filePath(QStringLiteral("posters"));
    }
    // Sets the fields directly and does not go through the session's change(), so call it before
    // the page is built.
    void signIn(const QString& name = QStringLiteral("林舟")) {
        session->name = name;
        session->token = QStringLiteral("t1");
    }

    QTemporaryDir dir;
    std::shared_ptr<invite::test::ScriptedInviteRepository> repository = std::make_shared<invite::test::ScriptedInviteRepository>();
    std::shared_ptr<invite::test::ScriptedInviteSession> session = std::make_shared<invite::test::ScriptedInviteSession>();
    InviteShareServices services;
    QStringList snacks;
    QStringList pushed;
    QStringList copied;
};

// Null when the page shows no card. The pointer aims into the card's poster, so it holds only as
// long as the page keeps that card.
const InvitePosterContent* posterOf(const InviteSharePage& page) {
    return page.card() != nullptr ? &page.card()->poster()->content() : nullptr;
}

// Fixes the size before showing, so that the pictures of different states can be compared. The
// short wait runs the event loop to let layout and painting finish before the grab.
void shootShare(QWidget& page, const QString& name) {
    page.resize(440, 900);
    page.show();
    QTest::qWait(50);
    quillory::test::saveProductScreenshot(page, QStringLiteral("invite/") + name);
}

}  // namespace invite_share_page_test

using namespace invite_share_page_test;

class InviteSharePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The texts compared below are English, so the language is set before every test and dropped
    // after it, whatever the machine uses.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void signedInPersonalModeSharesTheOwnCode() {
        ShareRig rig;
        rig.signIn();
        InviteSharePage page(rig.services, {});
        // The load runs asynchronously. Before it finishes there may be no card to read.
        QTRY_COMPARE(page.finishedLoads(), 1);
        // One call with the token t1: without a community no share code is asked for.
        QCOMPARE(rig.repository->log, QStringList{"me t1"});
        const InvitePosterContent* poster = posterOf(page);
        QVERIFY(poster != nullptr);
        QCOMPARE(poster->link, QStringLiteral("https://quillory.example/invite/entry?invite=MINE22"));
        QCOMPARE(poster->inviteCode, QStringLiteral("MINE22"));
        QCOMPARE(poster->inviterLabel, std::optional<QString>(QStringLiteral("Invited by 林舟")));
        QCOMPARE(poster->title, QStringLiteral("Quillory"));
        QCOMPARE(poster->type, InviteSharePosterType::friendInvite);
        // The copy actions copy what the poster carries.
        QTest::mouseClick(page.card()->findChild<QWidget*>(QStringLiteral("invite-qr-copy-code")), Qt::LeftButton);
        // Both clicks come before the wait, so the list compared below also proves that code and
        // link arrive in click order.
        QTest::mouseClick(page.card()->findChild<QWidget*>(QStringLiteral("invite-qr-copy-link")), Qt::LeftButton);
        QTRY_COMPARE(rig.copied, (QStringList{"MINE22", poster->link}));
        QCOMPARE(rig.snacks, (QStringList{"Invitation code copied", "Download link copied"}));
    }

    // A disabled code still counts as a finished load: the signed-in part is there, and only the
    // card is left out.
    void aDisabledPersonalCodeShowsNoPoster() {
        ShareRig rig;
        rig.signIn();
        rig.repository->me.status = InviteCodeStatus::disabled;
        InviteSharePage page(rig.services, {});
        QTRY_COMPARE(page.finishedLoads(), 1);
        QVERIFY(page.card() == nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("invite-share-signed-in")) != nullptr);
    }

    // The share code fails with 403 while the personal data loads, and the two are handled apart:
    // no poster and a reason to read, yet the own code MINE22 is still shown. The load counts as
    // finished all the same.
    void anAcademyOutsiderStillSeesThePersonalDataAndWhy() {
        ShareRig rig;
        rig.signIn();
        rig.repository->failures.emplace(QStringLiteral("share"),
                                         InviteRequestError(InviteRequestError::Kind::status, QStringLiteral("not_a_member"), 403));
        InviteSharePage page(rig.services, {QStringLiteral(" acad 1 "), std::nullopt, QStringLiteral("雾港书院"), std::nullopt});
        QTRY_COMPARE(page.finishedLoads(), 1);
        // The id " acad 1 " is trimmed first and then percent-encoded, so only the inner blank
        // becomes %20.
        QCOMPARE(page.targetPath(), QStringLiteral("/community/acad%201"));
        QVERIFY(page.card() == nullptr);
        QCOMPARE(page.shareCodeError(),
                 std::optional<QString>(QStringLiteral("You must join this community before generating your invite code.")));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("invite-share-code-error"))->text(), *page.shareCodeError());
        QCOMPARE(page.shownCode(), QStringLiteral("MINE22"));
    }

    // With a community given and its share code granted, the poster carries ACAD22 in both code
    // and link, not the personal MINE22. The blanks around the community name are gone from the
    // title.
    void anAcademyMemberSharesTheAcademysCode() {
        ShareRig rig;
        rig.signIn(QStringLiteral("   "));
        InviteSharePage page(rig.services, {QStringLiteral("acad-1"), std::nullopt, QStringLiteral(" 雾港书院 "), std::nullopt});
        QTRY_COMPARE(page.finishedLoads(), 1);
        const InvitePosterContent* poster = posterOf(page);
        QVERIFY(poster != nullptr);
        QCOMPARE(poster->type, InviteSharePosterType::community);
        QCOMPARE(poster->inviteCode, QStringLiteral("ACAD22"));
        QCOMPARE(poster->link, QStringLiteral("https://quillory.example/community/acad-1?invite=ACAD22"));
        QCOMPARE(poster->title, QStringLiteral("Join “雾港书院”"));
        // A display name of blanks: the inviter line names the shown code.
        QCOMPARE(poster->inviterLabel, std::optional<QString>(QStringLiteral("Inviter code: ACAD22")));
    }

    // Signed out, the page never calls the repository, so the poster can be checked at once
    // without waiting for a load. The link then has no invite item.
    void signedOutAnEntityIsSharedWithoutACode() {
        ShareRig rig;
        EntitySharePage page(rig.services, {QStringLiteral("雾港旧事"), QStringLiteral("/work/store-1"),
                                            QStringLiteral("A harbour town"), std::nullopt, std::nullopt});
        QVERIFY(page.inner() != nullptr);
        QCOMPARE(page.inner()->property("shareKey").toString(), QStringLiteral("unified-share-/work/store-1-"));
        const InvitePosterContent* poster = posterOf(*page.inner());
        QVERIFY(poster != nullptr);
        QCOMPARE(poster->link, QStringLiteral("https://quillory.example/work/store-1"));
        QCOMPARE(poster->inviteCode, QString());
        QCOMPARE(page.inner()->card()->poster()->backgroundAsset(),
                 QStringLiteral("assets/images/invite_posters/friend_ink_morning.webp"));
        QCOMPARE(poster->title, QStringLiteral("雾港旧事"));
        QVERIFY(rig.repository->log.isEmpty());
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-share-sign-in")), Qt::LeftButton);
        // The return address handed to the sign-in is the invite page, not the path of the shared
        // work.
        QCOMPARE(rig.pushed, QStringList{"user-login from=/invite"});
        // Without a code the copy-code button stays off.
        QVERIFY(!page.inner()->card()->findChild<QWidget*>(QStringLiteral("invite-qr-copy-code"))->isEnabled());
    }

    // Blanks count as no title, so the app's name steps in. A refused path builds no inner page at
    // all, and the error label takes its place.
    void aBlankTitleFallsBackAndARejectedPathShowsNoPoster() {
        ShareRig rig;
        EntitySharePage page(rig.services, {QStringLiteral("   "), QStringLiteral("/community-author/u1"), std::nullopt,
                                            std::nullopt, std::nullopt});
        QCOMPARE(posterOf(*page.inner())->title, QStringLiteral("Quillory"));
        EntitySharePage rejected(rig.services, {QStringLiteral("x"), QStringLiteral("//other/work/1"), std::nullopt,
                                                std::nullopt, std::nullopt});
        QVERIFY(rejected.inner() == nullptr);
        QVERIFY(rejected.findChild<InviteQrCard*>() == nullptr);
        QCOMPARE(rejected.findChild<QLabel*>(QStringLiteral("entity-share-error"))->text(),
                 QStringLiteral("Unsupported shared entity path"));
    }

    // A failed load also raises finishedLoads, so the count goes from 1 for the failure to 2 for
    // the retry, and waiting for 2 cannot end too early.
    void aFailedLoadOffersTheRetry() {
        ShareRig rig;
        rig.signIn();
        rig.repository->failures.emplace(QStringLiteral("me"),
                                         InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        InviteSharePage page(rig.services, {});
        QTRY_COMPARE(page.finishedLoads(), 1);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("invite-share-error-card")) != nullptr);
        // Must come before the click, since the retry asks the same repository again and would
        // meet the scripted failure a second time.
        rig.repository->failures.clear();
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-share-retry")), Qt::LeftButton);
        QTRY_COMPARE(page.finishedLoads(), 2);
        QVERIFY(page.card() != nullptr);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    // Each block has its own rig and page, so one state's session, failures and widgets are gone
    // before the next is built.
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English that init() set; emplace destroys the old holder before it builds
        // the new one.
        language_.emplace(language);
        const quillory::test::ScopedProductLook look;
        {
            ShareRig rig;
            // Nobody is signed in, so no load is awaited. The signed-in blocks wait for theirs, or
            // the picture could catch a page still loading.
            InviteSharePage page(rig.services, {});
            shootShare(page, QStringLiteral("share-signed-out-") + language);
        }
        {
            ShareRig rig;
            rig.signIn();
            InviteSharePage page(rig.services, {});
            QTRY_COMPARE(page.finishedLoads(), 1);
            shootShare(page, QStringLiteral("share-personal-") + language);
        }
        {
            ShareRig rig;
            rig.signIn();
            InviteSharePage page(rig.services, {QStringLiteral("acad-1"), std::nullopt, QStringLiteral("雾港书院"), std::nullopt});
            QTRY_COMPARE(page.finishedLoads(), 1);
            shootShare(page, QStringLiteral("share-academy-") + language);
        }
        {
            ShareRig rig;
            rig.signIn();
            rig.repository->failures.emplace(QStringLiteral("share"), InviteRequestError(InviteRequestError::Kind::status,
                                                                                       QStringLiteral("share_code_disabled"), 403));
            InviteSharePage page(rig.services, {QStringLiteral("acad-1"), std::nullopt, QStringLiteral("雾港书院"), std::nullopt});
            QTRY_COMPARE(page.finishedLoads(), 1);
            shootShare(page, QStringLiteral("share-code-error-") + language);
        }
        {
            ShareRig rig;
            rig.signIn();
            EntitySharePage page(rig.services, {QStringLiteral("雾港旧事"), QStringLiteral("/work/store-1"),
                                                language == u"zh" ? QStringLiteral("一座港城守着它的秘密")
                                                                  : QStringLiteral("A harbour town keeps its secrets."),
                                                std::nullopt, std::nullopt});
            // The load is counted by the inner page, which does the loading for the entity page.
            QTRY_COMPARE(page.inner()->finishedLoads(), 1);
            shootShare(page, QStringLiteral("share-entity-") + language);
        }
    }

private:
    // Optional so that the language can be set and dropped around each test while the test object
    // itself lives on.
    std::optional<quillory::test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(InviteSharePageTest)
#include "invite_share_page_test.moc"
