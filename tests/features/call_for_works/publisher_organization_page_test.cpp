/*
 * Drives PublisherOrganizationPage without a real backend and checks how it fills its form, when
 * it allows a submission and what happens to its content when the account changes. OrganizationRig
 * adds the organisation routes to BoardRig's server and hands the page scripted services that
 * count dialogs, collect snack texts and replace picking, cropping and uploading of images. Tests
 * set the rig's answers first, then sign in, build the page and wait for its first load. The rig
 * is declared before the page in each test, so it outlives the page that uses it.
 */
#include "test_registry.h"

#include "call_board_rig.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/call_for_works/presentation/publisher_organization_page.h"
#include "features/call_for_works/presentation/publisher_organization_parts.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/user/presentation/user_avatar_services.h"

#include "l10n/localized_text.h"

#include <QComboBox>
#include <QCoroSignal>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

using namespace quillory;
using namespace quillory::calls;
using call_board_rig::BoardRig;
using test::FakeSocialServer;

namespace publisher_organization_page_test {

// The text must be valid JSON, because the parse result is dereferenced at once.
json::Json organizationJson(const char* text) { return *json::parse(QByteArrayView(text)); }

// The only categories the page can offer. A stored code outside press and studio cannot be
// selected, which the "code not loaded" row relies on.
const char* kCategories = R"({"data":[{"name":"press","title":"出版社"},{"name":"studio","title":"工作室"}]})";

// Opens the upload of the picked image when told; fails it as scripted.
class ScriptedAvatars final : public QObject, public user::UserAvatarServices {
    Q_OBJECT

public:
    QCoro::Task<std::optional<user::UserPickedImage>> pickImage(QWidget*) override {
        co_return user::UserPickedImage{QStringLiteral("logo.png"), QByteArray("picture")};
    }
    // Records the requested width and hands the bytes back unchanged, so a test can check what the
    // page asked for without real image data.
    QCoro::Task<std::optional<QByteArray>> cropImage(QWidget*, QByteArray bytes, user::UserAvatarCropRequest request) override {
        crops.append(request.outputWidth);
        co_return bytes;
    }
    // Notes the file name before any wait or failure, so even an upload that never completes
    // leaves a trace in names.
    QCoro::Task<QString> uploadAccountAvatarImage(QByteArray, QString fileName) override {
        names.append(fileName);
        // Suspends until released() is emitted. The signal is not remembered, so it has to be
        // emitted after the upload has reached this point.
        if (hold) co_await qCoro(this, &ScriptedAvatars::released);
        // Two kinds of failure, because the page treats them differently: 1 is a full storage, 2
        // any other error. With 0 the upload succeeds and the URL ends in the file name.
        if (failure == 1) throw cloud_backup::StorageQuotaExceededException();
        if (failure == 2) throw AppError(QStringLiteral("upload_failed"), QStringLiteral("no"));
        co_return QStringLiteral("https://cdn.example.org/") + fileName;
    }
    QCoro::Task<std::optional<QString>> pickLibraryAvatar(QWidget*, std::optional<QString>) override { co_return std::nullopt; }

    QStringList names;
    QList<int> crops;
    bool hold = false;
    int failure = 0;

Q_SIGNALS:
    void released();
};

// The handlers capture this and read state, history and categories when a request arrives. Tests
// can therefore set those fields after construction, as long as they do it before the page loads.
struct OrganizationRig : BoardRig {
    OrganizationRig() {
        const QString base = QStringLiteral("/social/call/publisher/organization");
        // Account u2 always gets an empty object, whatever state holds. This gives the
        // account-switch tests a second user without any organisation, so data showing up for u2
        // can only be left over from u1.
        server.respond(QStringLiteral("GET"), base, [this](const FakeSocialServer::Request& request, int) {
            return FakeSocialServer::ok(request.userId == u"u2" ? json::Json::object() : state);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), base + QStringLiteral("/requests"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(history, qint64(history.size()), 1, 20);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/term"), [this](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok(categories);
        });
        // Accepts any submission and answers with a pending organisation. What the page really
        // sent has to be read from the request log.
        server.respond(QStringLiteral("POST"), base + QStringLiteral("/submit"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::ok({{"organization", {{"status", "pending"}, {"name", "山月出版社"}}}});
        }, FakeSocialServer::Access::signedIn);
    }

    // Builds the set of services for one page. Repository, session and images come from BoardRig;
    // the dialogs are replaced by counters, so no test waits for a user.
    PublisherOrganizationServices organizationServices() {
        PublisherOrganizationServices services;
        services.repository = repository;
        services.session = session.controller;
        services.avatars = avatars;
        services.images = images;
        services.snack = [this](const QString& text) { snacks.append(text); };
        // Answers at once with confirmAnswer. That is false unless a test changes it, so a
        // confirmation counts as cancelled by default.
        services.confirm = [this](QWidget*, app::AppConfirmation) -> QCoro::Task<bool> {
            ++questions;
            co_return confirmAnswer;
        };
        services.showStorageFull = [this](QWidget*) -> QCoro::Task<void> {
            ++storageDialogs;
            co_return;
        };
        return services;
    }

    void signInAs(const QString& user) { server.signIn(*session.controller, user); }

    // These initialisers run before the constructor body, so the values exist by the time the
    // handlers are registered.
    json::Json state = json::Json::object();
    json::Json history = json::Json::array();
    json::Json categories = organizationJson(kCategories);
    std::shared_ptr<ScriptedAvatars> avatars = std::make_shared<ScriptedAvatars>();
    bool confirmAnswer = false;
    int questions = 0;
    int storageDialogs = 0;
};

// Looks a line edit up by its object name. The result is null if the page has no such field, and
// the callers use it without a check, so a renamed object crashes the test instead of failing a
// comparison.
QLineEdit* organizationField(QWidget& page, const char* name) {
    return page.findChild<QLineEdit*>(QString::fromLatin1(name));
}

QPushButton* submitButton(QWidget& page) {
    return page.findChild<QPushButton*>(QStringLiteral("publisher-organization-submit"));
}

// A loaded page for a signed-in user; returns once the first load has ended.
void waitLoaded(PublisherOrganizationPage& page) { QTRY_VERIFY(!page.isLoading() && page.loadedUserId()); }

// The fixed size keeps the pictures comparable between runs and languages. Returns the result of
// the save, which the tests require not to be empty.
QString organizationShot(QWidget& widget, const QString& name) {
    widget.resize(420, 1420);
    widget.show();
    return test::saveProductScreenshot(widget, QStringLiteral("call_for_works/") + name);
}

}  // namespace publisher_organization_page_test

using namespace publisher_organization_page_test;

class PublisherOrganizationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, and cleanup() after each, so the text comparisons
    // start from English even after a test has switched the language.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void prefill_data() {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("notice");
        // Record and draft are both present and disagree. The record wins as a whole: the name is
        // not the draft's, the category is press and not studio, and the draft notice stays
        // hidden.
        QTest::newRow("record") << QByteArray(
            R"({"organization":{"status":"pending","name":"山月出版社","roleTitle":"编辑","contactPhone":"123","categoryCode":"press","logoUrl":"cdn-l.png"},"draft":{"name":"草稿","categoryCode":"studio"}})")
                                << "山月出版社" << "编辑" << "123" << "press" << false;
        // Without a record the draft fills the form and the notice appears. The phone is missing
        // from the draft and stays empty.
        QTest::newRow("draft only") << QByteArray(R"({"draft":{"name":"青岚工作室","roleTitle":"主编","categoryCode":"studio"}})")
                                    << "青岚工作室" << "主编" << "" << "studio" << true;
        QTest::newRow("neither") << QByteArray("{}") << "" << "" << "" << "" << false;
        // The category code "label" is not among the loaded categories, so nothing is selected,
        // but the rest of the draft is still used and the notice is shown.
        QTest::newRow("code not loaded") << QByteArray(R"({"draft":{"name":"x","categoryCode":"label"}})") << "x" << ""
                                         << "" << "" << true;
    }
    void prefill() {
        QFETCH(QByteArray, state);
        QFETCH(QString, name);
        QFETCH(QString, role);
        QFETCH(QString, phone);
        QFETCH(QString, category);
        QFETCH(bool, notice);
        OrganizationRig rig;
        rig.state = *json::parse(QByteArrayView(state));
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        QCOMPARE(organizationField(page, "publisher-organization-name")->text(), name);
        QCOMPARE(organizationField(page, "publisher-organization-role")->text(), role);
        QCOMPARE(organizationField(page, "publisher-organization-contact-phone")->text(), phone);
        QCOMPARE(page.selectedCategory().value_or(QString()), category);
        // The page is never shown in this test, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the widget would appear if the page were shown.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("publisher-organization-draft"))->isVisibleTo(&page), notice);
        // Without both images nothing can be sent, and the hint says why.
        QVERIFY(!submitButton(page)->isEnabled());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("publisher-organization-submit-hint"))->isVisibleTo(&page));
    }

    void submitNeedsANameACategoryAndBothImages() {
        OrganizationRig rig;
        // Category and logo are in place, but the name is only spaces and the proof is missing.
        // The test removes these two obstacles one after the other.
        rig.state = organizationJson(R"({"organization":{"status":"rejected","name":"   ","categoryCode":"press","logoUrl":"cdn-l.png"}})");
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        page.pickProof();
        QTRY_VERIFY(page.proofUrl().has_value());
        // The page puts "org-proof-" in front of the picked file's name, so logo.png is uploaded
        // as org-proof-logo.png.
        QCOMPARE(rig.avatars->names, QStringList{QStringLiteral("org-proof-logo.png")});
        QCOMPARE(rig.avatars->crops, QList<int>{200});
        // The proof is there now, and only the blank name still blocks the submission: spaces do
        // not count as a name.
        QVERIFY(!page.canSubmit());
        organizationField(page, "publisher-organization-name")->setText(QStringLiteral("  山"));
        QVERIFY(page.canSubmit());
        QVERIFY(submitButton(page)->isEnabled());
        // A running upload holds the button.
        rig.avatars->hold = true;
        page.pickLogo();
        QTRY_VERIFY(!submitButton(page)->isEnabled());
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("publisher-organization-submit-hint"))->isVisibleTo(&page));
        // Lets the held upload finish. The waits around it show the button going off and then on
        // again, without any change to the form itself.
        Q_EMIT rig.avatars->released();
        QTRY_VERIFY(submitButton(page)->isEnabled());
    }

    // Contact fields that are empty or hold only spaces must reach the server as null, and the
    // name must arrive trimmed.
    void submissionSendsNullContacts() {
        OrganizationRig rig;
        rig.state = organizationJson(R"({"organization":{"status":"rejected","name":" 山月出版社 ","categoryCode":"press","logoUrl":"L","proofUrl":"P","contactName":"  "}})");
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        // Created after the first load, so it counts only what follows the click.
        QSignalSpy settled(&page, &PublisherOrganizationPage::settled);
        submitButton(page)->click();
        // Waiting for the flags alone could succeed before the submission has started. The settled
        // signal shows that it has run, and isLoading() covers a load that may follow it.
        QTRY_VERIFY(!page.isSubmitting() && !page.isLoading() && settled.count() >= 1);
        const QList<FakeSocialServer::Request> sent =
            rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call/publisher/organization/submit"));
        QCOMPARE(sent.size(), 1);
        const json::Json& body = sent[0].body;
        QCOMPARE(body.value("name", ""), std::string("山月出版社"));
        for (const char* key : {"roleTitle", "contactName", "contactPhone", "contactEmail"}) {
            // The key has to be present and null. contains() comes first, so indexing is not
            // reached for a missing key, and the message names the key that failed.
            QVERIFY2(body.contains(key) && body[key].is_null(), key);
        }
        // A rejected organisation is resubmitted without a question; the verified case below is
        // the one that asks.
        QCOMPARE(rig.questions, 0);
        QCOMPARE(rig.snacks, QStringList{l10n::textOf(QStringLiteral("publisherOrganizationSubmitted"))});
    }

    // Submitting again for a verified organisation asks for confirmation first. The rig's default
    // answer is no, so no request may go out.
    void aVerifiedReReviewCancelledSendsNothing() {
        OrganizationRig rig;
        rig.state = organizationJson(R"({"organization":{"status":"verified","name":"山月出版社","categoryCode":"press","logoUrl":"L","proofUrl":"P"}})");
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        submitButton(page)->click();
        // Read directly after the click without waiting, so the question has to be asked while the
        // click is being handled.
        QCOMPARE(rig.questions, 1);
        QVERIFY(!page.isSubmitting());
        QVERIFY(rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/social/call/publisher/organization/submit")).isEmpty());
    }

    void unknownStatusTexts() {
        OrganizationRig rig;
        // The status is spelled like the enum value, not like the wire form needs_more_info, so it
        // is not recognised.
        rig.state = organizationJson(R"({"organization":{"status":"needsMoreInfo","name":"山月出版社"}})");
        rig.history = organizationJson(R"([{"id":"r1","status":"Pending","createdAt":"2026-05-01 10:00"},{"id":"r2","status":"needs_more_info","reason":"请补充营业执照"}])");
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        // For an unrecognised status the card shows the unverified text, whereas the general label
        // function, checked next with "Pending", gives the unknown text.
        QCOMPARE(page.statusCard()->title(), l10n::textOf(QStringLiteral("publisherOrganizationStatusUnverified")));
        QCOMPARE(publisherOrganizationStatusLabel(publisherOrganizationStatusFromWire(QStringLiteral("Pending"))),
                 l10n::textOf(QStringLiteral("publisherOrganizationStatusUnknown")));
        QCOMPARE(publisherOrganizationStatusFromWire(QStringLiteral("needs_more_info")), PublisherOrganizationStatus::needsMoreInfo);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("publisher-organization-history"))->isVisibleTo(&page));
    }

    void signingOutShowsTheSignInViewAndClearsTheForm() {
        OrganizationRig rig;
        rig.state = organizationJson(R"({"organization":{"status":"pending","name":"山月出版社","categoryCode":"press","logoUrl":"L","proofUrl":"P","contactEmail":"a@example.org"}})");
        rig.signInAs(QStringLiteral("u1"));
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        // An edit that was never sent. Signing out has to remove typed text as well as the values
        // that came from the server.
        organizationField(page, "publisher-organization-contact-phone")->setText(QStringLiteral("555"));
        test::run(rig.session.controller->signOut());
        QTRY_COMPARE(page.findChild<QStackedWidget*>()->currentWidget()->objectName(),
                     QStringLiteral("publisher-organization-sign-in"));
        for (const char* name : {"publisher-organization-name", "publisher-organization-contact-phone",
                                 "publisher-organization-contact-email"}) {
            QVERIFY2(organizationField(page, name)->text().isEmpty(), name);
        }
        // Category and image URLs are not held in the line edits, so they need their own check.
        QVERIFY(!page.selectedCategory() && !page.logoUrl() && !page.proofUrl());
        // Another account loads its own, empty, standing.
        rig.server.clearRequests();
        rig.signInAs(QStringLiteral("u2"));
        // Waits for the account's id and not just for the end of loading, because the page could
        // be idle before the second load has begun.
        QTRY_COMPARE(page.loadedUserId(), std::optional<QString>(QStringLiteral("u2")));
        QVERIFY(organizationField(page, "publisher-organization-name")->text().isEmpty());
        QVERIFY(!page.canSubmit());
    }

    // A slow answer for u1 arrives after u2 has signed in and loaded. It must change neither the
    // form nor the loaded user.
    void aLateAnswerForThePreviousAccountIsDropped() {
        OrganizationRig rig;
        rig.state = organizationJson(R"({"organization":{"status":"pending","name":"山月出版社","logoUrl":"L","proofUrl":"P"}})");
        rig.signInAs(QStringLiteral("u1"));
        // Queued before the page exists, so the page's first load receives the held answer. The
        // load for u2 falls back to the regular handler, which answers with an empty object.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization"),
                           FakeSocialServer::held(FakeSocialServer::ok(rig.state)), FakeSocialServer::Access::signedIn);
        PublisherOrganizationPage page(rig.organizationServices());
        // Makes sure that the request of u1 is really in flight before signing out; otherwise
        // there would be no late answer to drop.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        test::run(rig.session.controller->signOut());
        rig.signInAs(QStringLiteral("u2"));
        QTRY_COMPARE(page.loadedUserId(), std::optional<QString>(QStringLiteral("u2")));
        rig.server.releaseHeld();
        // First the held answer has to leave the server, then the page has to be idle. Only then
        // do the checks below say anything about how the late answer was handled.
        QTRY_COMPARE(rig.server.heldCount(), 0);
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(organizationField(page, "publisher-organization-name")->text().isEmpty());
        QVERIFY(!page.logoUrl() && !page.proofUrl());
        QCOMPARE(page.loadedUserId(), std::optional<QString>(QStringLiteral("u2")));
    }

    // A full storage opens its own dialog and shows no snack; any other failure shows a snack and
    // no dialog. The numbers in the first column are the failure codes of ScriptedAvatars.
    void uploadFailures_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("snacks");
        QTest::newRow("storage full") << 1 << 1 << 0;
        QTest::newRow("other failure") << 2 << 0 << 1;
    }
    void uploadFailures() {
        QFETCH(int, failure);
        QFETCH(int, dialogs);
        QFETCH(int, snacks);
        OrganizationRig rig;
        rig.state = organizationJson(R"({"organization":{"status":"pending","logoUrl":"cdn-old.png"}})");
        rig.signInAs(QStringLiteral("u1"));
        rig.avatars->failure = failure;
        PublisherOrganizationPage page(rig.organizationServices());
        waitLoaded(page);
        QSignalSpy settled(&page, &PublisherOrganizationPage::settled);
        page.pickLogo();
        // settled must be emitted once for a failed upload too, or this wait would time out.
        QTRY_COMPARE(settled.count(), 1);
        QCOMPARE(rig.storageDialogs, dialogs);
        QCOMPARE(int(rig.snacks.size()), snacks);
        if (snacks > 0) QCOMPARE(rig.snacks[0], l10n::textOf(QStringLiteral("publisherOrganizationImageFailed")));
        // A failed upload must leave the earlier logo in place and not clear it.
        QCOMPARE(page.logoUrl(), std::optional<QString>(QStringLiteral("cdn-old.png")));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English set by init(): emplace() destroys the old value before it builds
        // the new one, and cleanup() later removes whichever is current. The blocks below keep
        // each rig and page in a scope of their own, so one picture cannot affect the next.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            OrganizationRig rig;
            // Nobody is signed in, so there is no load to wait for and the picture shows the
            // sign-in view.
            PublisherOrganizationPage page(rig.organizationServices());
            QVERIFY(!organizationShot(page, QStringLiteral("organization-signed-out-") + language).isEmpty());
        }
        {
            OrganizationRig rig;
            rig.state = organizationJson(R"({"draft":{"name":"青岚工作室","roleTitle":"主编","categoryCode":"studio"}})");
            rig.signInAs(QStringLiteral("u1"));
            PublisherOrganizationPage page(rig.organizationServices());
            waitLoaded(page);
            QVERIFY(!organizationShot(page, QStringLiteral("organization-draft-") + language).isEmpty());
        }
        {
            OrganizationRig rig;
            rig.state = organizationJson(
                R"({"organization":{"status":"verified","name":"山月出版社","categoryCode":"press","categoryLabel":"出版社","roleTitle":"编辑部主任","contactName":"林岚","contactEmail":"editor@example.org","reviewNote":"资料齐全，已通过。"}})");
            // Added after the assignment above, which replaces the whole state. The URL comes from
            // the rig at run time, so it cannot be part of the JSON text.
            rig.state["organization"]["logoUrl"] = json::toUtf8(rig.logoUrl());
            rig.state["organization"]["proofUrl"] = json::toUtf8(rig.logoUrl());
            rig.history = organizationJson(
                R"([{"id":"r2","status":"approved","reviewedAt":"2026-05-03 09:12"},{"id":"r1","status":"needs_more_info","reason":"请补充营业执照照片"}])");
            rig.signInAs(QStringLiteral("u1"));
            PublisherOrganizationPage page(rig.organizationServices());
            waitLoaded(page);
            // The end of loading does not mean that the image has arrived. Without this wait the
            // picture could be taken before the logo is there; the proof uses the same URL, so one
            // check covers both.
            QTRY_VERIFY(rig.images->cached(rig.logoUrl()).has_value());
            QVERIFY(!organizationShot(page, QStringLiteral("organization-verified-") + language).isEmpty());
        }
    }

private:
    // Optional, so that the language can be set per test in init(), swapped inside a test and
    // dropped again in cleanup(), while the test object itself lives through all of them.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(PublisherOrganizationPageTest)

#include "publisher_organization_page_test.moc"
