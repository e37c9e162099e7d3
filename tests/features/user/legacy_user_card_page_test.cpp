// The legacy user card page over the real session and account client
// against the local server: loading per user, the preview, the editor's
// checks and the card image replacement with scripted avatar services.

#include "test_registry.h"

#include "fake_user_avatar_services.h"
#include "scoped_product_look.h"
#include "user_account_pages_rig.h"

#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/user/presentation/legacy_card_image.h"
#include "features/user/presentation/legacy_user_card_page.h"
#include "shared/images/image_loader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using user_account_pages_rig::FakeUserAvatarServices;
using user_account_pages_rig::pageBody;
using user_account_pages_rig::pageJson;
using user_account_pages_rig::pageKey;

namespace legacy_card_page_test {

const QString kGet = QStringLiteral("GET");
const QString kPatch = QStringLiteral("PATCH");
const QString kCard = QStringLiteral("/migration/ambrel/user-card");
const char* kMira = R"({"id":"u1","nickname":"Mira"})";
const char* kFullCard =
    R"({"age":"31","occupation":"Teacher","location":"Hangzhou","writingPreference":"night",)"
    R"("organization":"Lantern Club","quilloryId":"Q-778","genreLabel":"Wuxia","styleLabel":"Terse"})";

// Adds the card endpoint and the page itself to the shared account rig. Answers have to be queued
// before the step that causes the request, be it opening the page, changing the user or saving.
struct Rig : user_account_pages_rig::AccountPagesRig {
    // Without avatars the page gets a null service, and the tests then expect no button for
    // changing the image. The window is passed as the parent of the new page.
    LegacyUserCardPage* open(bool withAvatars = false) {
        LegacyUserCardPageServices services;
        services.session = &session;
        services.account = repository;
        services.avatars = withAvatars ? avatars : nullptr;
        services.toast = toast();
        services.navigation = navigation();
        return show(new LegacyUserCardPage(std::move(services), &window));
    }
    void scriptCard(const char* card) {
        server.enqueue(kGet, kCard, FakeQuilloryServer::legacyCard(pageJson(card)));
    }
    // Signed in as Mira with the card loaded.
    LegacyUserCardPage* openLoaded(const char* card, bool withAvatars = false) {
        signIn(kMira);
        scriptCard(card);
        LegacyUserCardPage* opened = open(withAvatars);
        // QTRY_VERIFY leaves its function with a bare return when it fails, which a function
        // returning a pointer can't contain, hence the void lambda. A failed wait therefore ends
        // only the lambda, and the caller still gets the page. The request count is checked as
        // well because a page that hasn't begun to load could also report that it isn't loading.
        [&] { QTRY_VERIFY(!opened->isLoading() && server.requestsTo(kGet, kCard).size() == 1); }();
        return opened;
    }
    // Replaces the whole text: the insertion takes the place of the selection, so an empty string
    // clears the field.
    void type(const char* name, const QString& text) {
        input(name)->selectAll();
        input(name)->insert(text);
    }
    // Needs at least one PATCH to have reached the server, since constLast on an empty list is not
    // allowed. Wait for the toast of the save before calling it.
    json::Json lastSent() const { return pageBody(server.requestsTo(kPatch, kCard).constLast().body); }
    int loads() const { return int(server.requestsTo(kGet, kCard).size()); }

    std::shared_ptr<FakeUserAvatarServices> avatars = std::make_shared<FakeUserAvatarServices>();
};

}  // namespace legacy_card_page_test

class LegacyUserCardPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One look serves all cases: QTest calls this before the first of them and cleanupTestCase
    // after the last.
    void initTestCase() { look_ = std::make_unique<quillory::test::ScopedProductLook>(); }
    void cleanupTestCase() { look_.reset(); }

    void aLoadedCardFillsThePreviewAndTheEditor() {
        legacy_card_page_test::Rig rig;
        rig.openLoaded(legacy_card_page_test::kFullCard);
        QCOMPARE(rig.label("legacy-user-card-name")->text(), QStringLiteral("Mira"));
        // The summary joins occupation and location with a dot; the steps below empty first one
        // and then the other.
        QCOMPARE(rig.label("legacy-user-card-summary")->text(), QStringLiteral("Teacher · Hangzhou"));
        QCOMPARE(rig.label("legacy-user-card-product-id")->text(),
                 pageKey("legacyUserCardQuilloryId") + QStringLiteral(": Q-778"));
        QCOMPARE(rig.input("legacy-user-card-age")->text(), QStringLiteral("31"));
        QCOMPARE(rig.input("legacy-user-card-genre")->text(), QStringLiteral("Wuxia"));
        QVERIFY(rig.input("legacy-user-card-product-id-field")->isReadOnly());
        QVERIFY(!rig.shown("legacy-user-card-image-change"));
        // openLoaded signs in without naming a token, so "j1" is what the rig uses by default;
        // later cases pass "j2" and "j3" to show a changed session.
        QCOMPARE(rig.server.requestsTo(legacy_card_page_test::kGet, legacy_card_page_test::kCard)
                     .value(0)
                     .headers.value(QStringLiteral("authorization")),
                 QStringLiteral("Bearer j1"));
        const QString picture = rig.screenshot(QStringLiteral("user/legacy-card-loaded"));
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(quillory::test::illegibleButtons(rig.window).isEmpty());
        // The preview follows the fields live.
        rig.type("legacy-user-card-occupation", QString());
        QCOMPARE(rig.label("legacy-user-card-summary")->text(), QStringLiteral("Hangzhou"));
        // Blanks count as empty. The occupation is already gone, so no part is left and the
        // placeholder text has to appear instead of a blank line.
        rig.type("legacy-user-card-location", QStringLiteral("  "));
        QCOMPARE(rig.label("legacy-user-card-summary")->text(), pageKey("legacyUserCardSummaryEmpty"));
    }

    void signedOutShowsTheSignInCard() {
        legacy_card_page_test::Rig rig;
        // The restore has to settle on a guest before the page opens; otherwise the page could be
        // seen while the session is still undecided.
        QVERIFY(rig.controller->startBackgroundRestore());
        QTRY_VERIFY(rig.session.state().isAnonymousGuest());
        rig.open();
        QVERIFY(rig.shown("legacy-user-card-sign-in"));
        rig.click(rig.button("legacy-user-card-go-to-login"));
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("push login")});
        // The card belongs to a user, so a guest's page must not ask the server for one.
        QCOMPARE(rig.loads(), 0);
    }

    void aRefreshForTheSameUserKeepsEditsAnotherUserReloads() {
        legacy_card_page_test::Rig rig;
        rig.openLoaded(legacy_card_page_test::kFullCard);
        rig.type("legacy-user-card-occupation", QStringLiteral("Editor"));
        // The same user id with a new token: this is a refresh, not a change of user, so the
        // unsaved "Editor" has to survive.
        rig.signIn(legacy_card_page_test::kMira, "j2");
        // Gives an unwanted second load time to reach the server. Checked at once, the count could
        // still be 1 merely because the request was on its way.
        QTest::qWait(20);
        QCOMPARE(rig.loads(), 1);
        QCOMPARE(rig.input("legacy-user-card-occupation")->text(), QStringLiteral("Editor"));
        // This card has an occupation only, so the empty location checked at the end proves that
        // nothing of the first user's "Hangzhou" is carried over.
        rig.scriptCard(R"({"occupation":"Pilot"})");
        rig.signIn(R"({"id":"u2","nickname":"Lin"})", "j3");
        QTRY_COMPARE(rig.input("legacy-user-card-occupation")->text(), QStringLiteral("Pilot"));
        QCOMPARE(rig.loads(), 2);
        QCOMPARE(rig.input("legacy-user-card-location")->text(), QString());
    }

    void anAnswerForAnEarlierUserIsDropped() {
        legacy_card_page_test::Rig rig;
        rig.signIn(legacy_card_page_test::kMira);
        // The first user's answer stays on the server until releaseHeld, which lets the test
        // decide that it arrives after the second user's.
        rig.server.enqueue(
            legacy_card_page_test::kGet, legacy_card_page_test::kCard,
            FakeQuilloryServer::held(FakeQuilloryServer::legacyCard(pageJson(R"({"occupation":"Old"})"))));
        LegacyUserCardPage* page = rig.open();
        // Wait until the first request has taken the held answer. Only then may the next card be
        // queued and the user changed, or the two answers could meet the wrong requests.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(page->isLoading());
        QVERIFY(rig.shown("legacy-user-card-progress"));
        rig.scriptCard(R"({"occupation":"New"})");
        rig.signIn(R"({"id":"u2","nickname":"Lin"})", "j3");
        QTRY_COMPARE(rig.input("legacy-user-card-occupation")->text(), QStringLiteral("New"));
        // The old answer comes in when "New" is already on display, the order in which a page that
        // didn't compare users would overwrite it. The wait below lets it arrive before the fields
        // are read again.
        rig.server.releaseHeld();
        QTest::qWait(50);
        QCOMPARE(rig.input("legacy-user-card-occupation")->text(), QStringLiteral("New"));
        QVERIFY(!page->isLoading());
    }

    // QTest runs ageCheck once for each row. The "sent" column tells whether the save may reach
    // the server; a blank age may, because it stands for no age at all.
    void ageCheck_data() {
        QTest::addColumn<QString>("age");
        QTest::addColumn<bool>("sent");
        QTest::newRow("three digits") << QStringLiteral("120") << true;
        QTest::newRow("a letter") << QStringLiteral("12a") << false;
        QTest::newRow("a sign") << QStringLiteral("-1") << false;
        QTest::newRow("blank") << QStringLiteral("  ") << true;
    }
    void ageCheck() {
        QFETCH(QString, age);
        QFETCH(bool, sent);
        legacy_card_page_test::Rig rig;
        rig.openLoaded(legacy_card_page_test::kFullCard);
        rig.type("legacy-user-card-age", age);
        // Queued for the refused rows too. There it must stay unused, which the request count of 0
        // at the end shows.
        rig.server.enqueue(legacy_card_page_test::kPatch, legacy_card_page_test::kCard,
                           FakeQuilloryServer::legacyCard(pageJson(legacy_card_page_test::kFullCard)));
        rig.click(rig.button("legacy-user-card-save"));
        if (sent) {
            QTRY_VERIFY(rig.toasts().contains(pageKey("saved")));
            const json::Json body = rig.lastSent();
            if (age.trimmed().isEmpty()) {
                // Two blanks are sent as a JSON null, not as an empty string, while "120" travels
                // as a string and not as a number.
                QVERIFY(body["age"].is_null());
            } else {
                QCOMPARE(QString::fromStdString(body["age"].get<std::string>()), age);
            }
        } else {
            QTRY_VERIFY(rig.toasts().contains(pageKey("legacyUserCardAgeInvalid")));
            QCOMPARE(
                rig.server.requestsTo(legacy_card_page_test::kPatch, legacy_card_page_test::kCard).size(), 0);
        }
    }

    // A loaded value isn't cut to the three digits that typing allows, so "1234" stands in the
    // field and only the check on saving stops it.
    void aFourDigitAgeFromTheServerIsRefused() {
        legacy_card_page_test::Rig rig;
        rig.openLoaded(R"({"age":"1234"})");
        QCOMPARE(rig.input("legacy-user-card-age")->text(), QStringLiteral("1234"));
        rig.click(rig.button("legacy-user-card-save"));
        QTRY_VERIFY(rig.toasts().contains(pageKey("legacyUserCardAgeInvalid")));
        QCOMPARE(rig.server.requestsTo(legacy_card_page_test::kPatch, legacy_card_page_test::kCard).size(),
                 0);
        // Typing stays within three digits.
        rig.input("legacy-user-card-age")->clear();
        // Key events arrive one character at a time, as from a user: 4, 5 and 6 are taken and the
        // 7 is turned away.
        QTest::keyClicks(rig.input("legacy-user-card-age"), QStringLiteral("4567"));
        QCOMPARE(rig.input("legacy-user-card-age")->text(), QStringLiteral("456"));
    }

    // The writing preference and the organization are not edited here, yet they have to be in the
    // request with the values that were loaded. The save is made to fail so that the editor's
    // state after an error can be checked with it.
    void theHiddenValuesGoBackUnchanged() {
        legacy_card_page_test::Rig rig;
        rig.openLoaded(legacy_card_page_test::kFullCard);
        rig.type("legacy-user-card-style", QStringLiteral(" Lyrical "));
        rig.server.enqueue(legacy_card_page_test::kPatch, legacy_card_page_test::kCard,
                           FakeQuilloryServer::answer(500, R"({"message":"down"})"));
        rig.click(rig.button("legacy-user-card-save"));
        QTRY_VERIFY(rig.toasts().contains(pageKey("legacyUserCardSaveFailed")));
        // Trimming applies to the request only: "Lyrical" is sent, while the field keeps the
        // blanks the user typed.
        QCOMPARE(rig.input("legacy-user-card-style")->text(), QStringLiteral(" Lyrical "));
        // Comparing the dumped text fixes the order of the keys as well as their values. It also
        // shows that quilloryId is not sent and that a card without an image sends imageUrl as
        // null instead of leaving it out.
        QCOMPARE(QString::fromStdString(rig.lastSent().dump()),
                 QStringLiteral(
                     "{\"age\":\"31\",\"occupation\":\"Teacher\",\"location\":\"Hangzhou\","
                     "\"writingPreference\":\"night\",\"organization\":\"Lantern Club\",\"imageUrl\":null,"
                     "\"genreLabel\":\"Wuxia\",\"styleLabel\":\"Lyrical\"}"));
        // A failed save must not leave the button disabled, or the user couldn't try again.
        QTRY_VERIFY(rig.button("legacy-user-card-save")->isEnabled());
    }

    // The height is 1.5 times the width in each row: 120 gives 180, 184 gives 276 and 260 gives
    // 390. For 400 the width is 46 percent of the space; the same share of 200 and 1000 would be
    // 92 and 460, which lie outside the limits of 120 and 260.
    void thePreviewImageKeepsItsBounds_data() {
        QTest::addColumn<int>("available");
        QTest::addColumn<QSize>("size");
        QTest::newRow("lower bound") << 200 << QSize(120, 180);
        QTest::newRow("between") << 400 << QSize(184, 276);
        QTest::newRow("upper bound") << 1000 << QSize(260, 390);
    }
    void thePreviewImageKeepsItsBounds() {
        QFETCH(int, available);
        QFETCH(QSize, size);
        QCOMPARE(LegacyUserCardPage::previewImageSize(available), size);
    }

    void theImageIsCroppedToAPortraitAndShownAtOnce() {
        legacy_card_page_test::Rig rig;
        LegacyUserCardPage* page = rig.openLoaded(legacy_card_page_test::kFullCard, true);
        auto* image = rig.window.findChild<LegacyCardImage*>(QStringLiteral("legacy-card-image"));
        // Widget sizes are whole pixels, so an odd width can't have an exact 1.5 ratio; half a
        // pixel of rounding is allowed.
        QVERIFY(qAbs(image->height() - image->width() * 1.5) <= 0.5);
        // Has to be set before the click, since the fake reads it once, when the upload starts.
        rig.avatars->holdUpload = true;
        rig.click(rig.button("legacy-user-card-image-change"));
        // The fake notes the upload before it waits on the latch, so from here until release the
        // page is known to be in the middle of one. Both buttons must be disabled during that
        // time.
        QTRY_COMPARE(rig.avatars->uploads.size(), 1);
        QVERIFY(page->isUploadingImage());
        QVERIFY(!rig.button("legacy-user-card-image-change")->isEnabled());
        QVERIFY(!rig.button("legacy-user-card-save")->isEnabled());
        // A reference into the fake's vector: it stays valid only as long as no further crop is
        // requested.
        const UserAvatarCropRequest& request = rig.avatars->crops.at(0);
        // The ratio is width over height, 800 / 1200, and matches the 1.5 ratio of the preview.
        QCOMPARE(request.aspectRatio, 0.6666666666666666);
        QCOMPARE(request.outputWidth, 800);
        QCOMPARE(request.outputHeight, 1200);
        QCOMPARE(request.title, std::optional<QString>(pageKey("legacyUserCardImageCropTitle")));
        QCOMPARE(request.hint, std::optional<QString>(pageKey("legacyUserCardImageCropHint")));
        rig.avatars->uploadLatch.release();
        QTRY_VERIFY(!page->isUploadingImage());
        QCOMPARE(page->cardImageUrl(), std::optional<QString>(QStringLiteral("https://cdn.example/up.png")));
        QCOMPARE(image->imageUrl(), QStringLiteral("https://cdn.example/up.png"));
        // The server's card changes only with a save.
        QCOMPARE(rig.server.requestsTo(legacy_card_page_test::kPatch, legacy_card_page_test::kCard).size(),
                 0);
    }

    // Walks one widget through its states: no URL, a failed load and a loaded picture. Only the
    // last may open the viewer.
    void theCardImageShowsItsThreeTilesAndOpensWhole() {
        legacy_card_page_test::Rig rig;
        images::ImageLoader loader(rig.network, {}, QString());
        // 20 by 30 has the same proportions as the 120 by 180 widget below.
        QImage portrait(20, 30, QImage::Format_ARGB32);
        portrait.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        portrait.save(&buffer, "PNG");
        rig.server.enqueue(legacy_card_page_test::kGet, QStringLiteral("/card.png"),
                           FakeQuilloryServer::answer(200, png));
        auto* image = new LegacyCardImage(&loader, &rig.window);
        image->setFixedSize(120, 180);
        rig.show(image);
        // Before a URL is set neither flag may be true, which is how the third tile is recognised.
        QVERIFY(!image->showsPicture() && !image->showsBrokenTile());
        // No answer is queued for this path, so the load is expected to end on the broken tile.
        image->setImageUrl(rig.server.apiBaseUrl() + QStringLiteral("/missing.png"));
        QTRY_VERIFY(image->showsBrokenTile());
        rig.click(image);
        // Leaves time for a layer to open by mistake; checking right after the click could miss
        // it.
        QTest::qWait(20);
        QVERIFY(rig.openLayer() == nullptr);
        image->setImageUrl(rig.server.apiBaseUrl() + QStringLiteral("/card.png"));
        QTRY_VERIFY(image->showsPicture());
        rig.click(image);
        LegacyCardImageViewer* viewer = nullptr;
        // The layer and the viewer inside it may appear only after some turns of the event loop,
        // so the search is repeated within the condition. The null check has to come first, as
        // findChild is called on the layer.
        QTRY_VERIFY(rig.openLayer() != nullptr &&
                    (viewer = rig.openLayer()->findChild<LegacyCardImageViewer*>()) != nullptr);
        // Ten steps of 1.25 would multiply the zoom by about 9.3; it has to stop exactly at the
        // maximum.
        for (int step = 0; step < 10; ++step) viewer->zoomBy(1.25);
        QCOMPARE(viewer->zoom(), LegacyCardImageViewer::kMaxZoom);
        // 0.8 is the inverse of 1.25, and ten steps multiply by about 0.11. That would take the
        // zoom below its starting value, so 1.0 has to hold as the lower limit.
        for (int step = 0; step < 10; ++step) viewer->zoomBy(0.8);
        QCOMPARE(viewer->zoom(), 1.0);
        QVERIFY(rig.openLayer()->dismiss());
        QTRY_VERIFY(rig.openLayer() == nullptr);
    }

    void imageFailures_data() {
        QTest::addColumn<bool>("quota");
        QTest::newRow("storage full") << true;
        QTest::newRow("other") << false;
    }
    // Both kinds of failure must end the upload and leave the card's earlier image in place. They
    // differ in what the user sees: full storage opens a dialog, anything else shows a toast.
    void imageFailures() {
        QFETCH(bool, quota);
        legacy_card_page_test::Rig rig;
        // The card starts with an image so that the final check can tell a kept URL from one that
        // was cleared.
        LegacyUserCardPage* page = rig.openLoaded(R"({"imageUrl":"https:\/\/cdn.example/old.png"})", true);
        rig.avatars->uploadError =
            quota ? std::make_exception_ptr(cloud_backup::StorageQuotaExceededException())
                  : std::make_exception_ptr(StateError(QStringLiteral("refused")));
        rig.click(rig.button("legacy-user-card-image-change"));
        if (quota) {
            QTRY_VERIFY(rig.layerButton("storage-quota-cancel") != nullptr);
            rig.click(rig.layerButton("storage-quota-cancel"));
            QTRY_VERIFY(rig.openLayer() == nullptr);
            // Cancelling the dialog only closes it; the page must not lead the user elsewhere.
            QVERIFY(rig.navigator.moves.isEmpty());
        } else {
            QTRY_VERIFY(rig.toasts().contains(pageKey("legacyUserCardImageFailed")));
        }
        QTRY_VERIFY(!page->isUploadingImage());
        QCOMPARE(page->cardImageUrl(), std::optional<QString>(QStringLiteral("https://cdn.example/old.png")));
    }

private:
    std::unique_ptr<quillory::test::ScopedProductLook> look_;
};

QUILLORY_TEST_CLASS(LegacyUserCardPageTest)
#include "legacy_user_card_page_test.moc"
