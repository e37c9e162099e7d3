// The profile page over the real session, settings notifier and workspace
// repository against the local server: the guest and account editors, the
// pen name's way into the settings and the local works, and the avatar flows
// with scripted avatar services.

#include "test_registry.h"

#include "fake_user_avatar_services.h"
#include "scoped_product_look.h"
#include "user_account_pages_rig.h"

#include "data/database/app_database.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"
#include "features/stats/data/stats_repository.h"
#include "features/stats/data/writing_stat_provider.h"
#include "features/story/data/chapter_document_file_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "features/account/presentation/user_profile_page.h"
#include "shell/app_clipboard_service.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace quillory;
using namespace quillory::user;
using quillory::test::FakeQuilloryServer;
using user_account_pages_rig::FakeUserAvatarServices;
using user_account_pages_rig::pageBody;
using user_account_pages_rig::pageJson;
using user_account_pages_rig::pageKey;

namespace profile_page_test {

const QString kPatch = QStringLiteral("PATCH");
const QString kProfile = QStringLiteral("/user/profile");

// Keeps the settings in a plain field, so a test can set them before the page opens and read back
// what a save left. Setting failing turns later saves into errors without touching the rest of the
// object.
class MemorySettingsRepository final : public settings::AppSettingsRepository {
public:
    QCoro::Task<settings::AppSettingsState> load() override {
        settings::AppSettingsState state = stored;
        co_return state;
    }
    QCoro::Task<void> save(settings::AppSettingsState state) override {
        // The check comes before both writes, so a refused save leaves stored and saves as they
        // were. The error is thrown inside a coroutine and therefore reaches the caller when it
        // awaits the task, not at the call itself.
        if (failing)
            throw AppError(QStringLiteral("settings_write_failed"), QStringLiteral("The disk is full."));
        stored = std::move(state);
        ++saves;
        co_return;
    }
    settings::AppSettingsState stored;
    bool failing = false;
    int saves = 0;
};

class RecordingClipboard final : public app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copied = std::move(text);
        co_return;
    }
    // Has no value until the first copy, which lets a test tell "nothing was copied" from "an
    // empty text was copied".
    std::optional<QString> copied;
};

// The workspace repository over a database and a chapter folder of its own.
struct WorkSpace {
    WorkSpace() {
        auto statistics = std::make_shared<stats::WritingStatProvider>(
            std::make_shared<stats::StatsRepository>(std::make_shared<platform::MemoryPreferenceStore>()));
        workspace = std::make_shared<story::StoryWorkspaceRepository>(db, nullptr, story, files,
                                                                      std::move(statistics));
        // The startup prune runs on its own once the repository exists. Waiting for it, for at
        // most 20 seconds, means that it is over before a test adds its rows. The wait spins the
        // event loop, which a blocking sleep would not do.
        [[maybe_unused]] const bool pruned =
            QTest::qWaitFor([this] { return !workspace->startupPruneRunning(); }, 20000);
    }
    // The database is closed here, while the folder that holds its file still exists. The members
    // go afterwards in reverse order, so the temporary folder, declared first, is removed last.
    ~WorkSpace() {
        workspace.reset();
        db->close();
    }
    // Inserts the row straight into the database instead of going through a repository, so a test
    // decides the author text to the letter. An author of " Old " keeps its spaces, which the
    // renaming test depends on.
    void addWork(const QString& id, const QString& author) {
        const database::StoryWorksCompanion row{.id = id,
                                                .title = QStringLiteral("Work ") + id,
                                                .author = author,
                                                .createdAt = 1,
                                                .updatedAt = 1};
        quillory::test::run(db->insert(row));
    }
    // Reads the row again on each call, so it can stand inside QTRY_COMPARE and notice a rename
    // that finishes later.
    QString authorOf(const QString& id) { return quillory::test::run(story->getWorkOrThrow(id)).author; }

    // The order of these members matters, as each initializer uses earlier ones: the folder gives
    // the path for the database and the chapter files, and both of those feed the story
    // repository. The workspace is left empty here, because the constructor body builds it from
    // all of them.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    std::shared_ptr<story::ChapterDocumentFileStore> files =
        std::make_shared<story::ChapterDocumentFileStore>(
            [root = dir.filePath(QStringLiteral("works"))] { return root; });
    std::shared_ptr<story::StoryRepository> story = std::make_shared<story::StoryRepository>(db, files);
    std::shared_ptr<story::StoryWorkspaceRepository> workspace;
};

// Everything one page needs, built anew for each test. The settings store and notifier, clipboard
// and avatar services are shared pointers, so the page can hold them while the test still scripts
// and inspects the same objects.
struct Rig : user_account_pages_rig::AccountPagesRig {
    // The pen name goes into the store first and the notifier is then seeded from it, so both
    // start out equal. An empty name is how a test says that no pen name has been stored.
    explicit Rig(const QString& penName = {}) {
        settingsStore->stored.penName = penName;
        settingsNotifier->seed(settingsStore, settingsStore->stored);
    }
    // Passes null avatar services unless asked otherwise, and the page then leaves out its avatar
    // buttons. The page gets the window as its parent, so the window deletes it. A test may also
    // delete it earlier, since a Qt child takes itself off its parent's list.
    UserProfilePage* open(bool withAvatars = false) {
        UserProfilePageServices services;
        services.session = &session;
        services.settings = settingsNotifier;
        services.workspace = works.workspace;
        services.avatars = withAvatars ? avatars : nullptr;
        services.toast = toast();
        services.clipboard = clipboard;
        services.navigation = navigation();
        return show(new UserProfilePage(std::move(services), &window));
    }
    QString penName() const { return settingsNotifier->value().penName; }
    // Selecting everything first makes insert() replace the old text instead of adding to it. The
    // field's length limit applies as well: 31 characters typed leave 30.
    void type(const QString& text) {
        // As typed: insert() edits like the keyboard, for any character.
        input("user-profile-display-name")->selectAll();
        input("user-profile-display-name")->insert(text);
    }
    QPlainTextEdit* bio() const {
        return window.findChild<QPlainTextEdit*>(QStringLiteral("user-profile-bio"));
    }
    // Call it before the step that sends the PATCH, so the answer is already waiting when the
    // request arrives.
    void scriptProfileAnswer(const char* user) {
        server.enqueue(kPatch, kProfile, FakeQuilloryServer::userRecord(pageJson(user)));
    }
    // Needs at least one PATCH on record, because constLast() may not be called on an empty list.
    // Tests therefore wait for a toast or a request count before they read the body.
    json::Json lastProfileBody() const {
        return pageBody(server.requestsTo(kPatch, kProfile).constLast().body);
    }

    WorkSpace works;
    std::shared_ptr<MemorySettingsRepository> settingsStore = std::make_shared<MemorySettingsRepository>();
    std::shared_ptr<settings::AppSettingsNotifier> settingsNotifier =
        std::make_shared<settings::AppSettingsNotifier>();
    std::shared_ptr<FakeUserAvatarServices> avatars = std::make_shared<FakeUserAvatarServices>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
};

// A guest: the restore ends without a stored token.
void endRestoreAsGuest(Rig& rig) {
    QVERIFY(rig.controller->startBackgroundRestore());
    // The restore finishes on the event loop, so the state is polled instead of checked once.
    // Tests call this before signing in or looking at the guest editor, as the page shows only its
    // restoring card until then.
    QTRY_VERIFY(rig.session.state().isAnonymousGuest());
}

}  // namespace profile_page_test

class UserProfilePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One look serves the whole class instead of being set up for each test. It is released in
    // cleanupTestCase and does not wait for the destructor of the test object.
    void initTestCase() { look_ = std::make_unique<quillory::test::ScopedProductLook>(); }
    void cleanupTestCase() { look_.reset(); }

    // The restore is never started here, so the session stays in its first state and the page has
    // neither a guest nor an account to edit.
    void restoringShowsTheRestoringCard() {
        profile_page_test::Rig rig;
        rig.open();
        QVERIFY(rig.shown("user-profile-restoring"));
        QVERIFY(!rig.shown("user-profile-editor"));
    }

    void aGuestSeesTheStoredPenNameReturn() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        QCOMPARE(rig.input("user-profile-display-name")->text(), QStringLiteral("Mira"));
        QVERIFY(rig.shown("user-profile-guest-hint"));
        QVERIFY(!rig.shown("user-profile-account-manage"));
        QVERIFY(!rig.shown("user-profile-share-button"));
        const QString picture = rig.screenshot(QStringLiteral("user/profile-guest"));
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(quillory::test::illegibleButtons(rig.window).isEmpty());
        // Emptying the field brings the stored pen name back: with "Mira" selected, one Backspace
        // would leave nothing, yet the field reads "Mira" again. A real key event is sent, because
        // the refill has to answer to the user's editing.
        rig.input("user-profile-display-name")->selectAll();
        QTest::keyClick(rig.input("user-profile-display-name"), Qt::Key_Backspace);
        QCOMPARE(rig.input("user-profile-display-name")->text(), QStringLiteral("Mira"));
        rig.click(rig.button("user-profile-go-to-login"));
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("push login")});
    }

    // With no pen name stored there is nothing to refill the field with, so it stays empty and
    // saving is blocked from the start.
    void aGuestWithoutAPenNameCannotSave() {
        profile_page_test::Rig rig;
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        QCOMPARE(rig.input("user-profile-display-name")->text(), QString());
        QVERIFY(!rig.button("user-profile-save")->isEnabled());
    }

    // The rows mark the edges of the rule. One character and thirty characters pass, while three
    // blanks fail although the field is not empty, so the rule looks at visible text and not at
    // plain length.
    void penNameRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("blanks only") << QStringLiteral("   ") << false;
        QTest::newRow("thirty visible") << QString(30, QChar(0x5B57)) << true;
        QTest::newRow("one") << QStringLiteral("M") << true;
    }
    void penNameRule() {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        profile_page_test::Rig rig;
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        rig.type(name);
        QCOMPARE(rig.button("user-profile-save")->isEnabled(), valid);
        // The search starts at the input's parent and not at the window, because the object name
        // of the note is a general one that other form fields may use too.
        auto* note = rig.input("user-profile-display-name")
                         ->parentWidget()
                         ->findChild<QLabel*>(QStringLiteral("user-form-field-note"));
        // The same label carries the hint and the error, so its text has to change together with
        // the state of the save button.
        QCOMPARE(note->text(), valid ? pageKey("userDisplayNameHint") : pageKey("userDisplayNameInvalid"));
    }

    // Text that is too long is cut and not refused as a whole: of 31 letters the first 30 stay.
    // Because of this limit, penNameRule has no row for a name that is too long.
    void theFieldTakesAtMostThirtyCharacters() {
        profile_page_test::Rig rig;
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        rig.type(QString(31, u'a'));
        QCOMPARE(rig.input("user-profile-display-name")->text(), QString(30, u'a'));
    }

    void aGuestSaveStoresThePenNameAndRenamesTheWorks() {
        profile_page_test::Rig rig(QStringLiteral("Old"));
        rig.works.addWork(QStringLiteral("w1"), QStringLiteral("Old"));
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        // The blanks around the name are there on purpose. What ends up in the settings and on the
        // work is the trimmed "Mira".
        rig.type(QStringLiteral(" Mira "));
        rig.click(rig.button("user-profile-save"));
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("笔名已保存")));
        QCOMPARE(rig.settingsStore->stored.penName, QStringLiteral("Mira"));
        // Polled, unlike the settings check above it, because the rename of the local works may
        // still be running when the toast appears.
        QTRY_COMPARE(rig.works.authorOf(QStringLiteral("w1")), QStringLiteral("Mira"));
    }

    void aFailingSettingsWriteShowsTheErrorAndKeepsTheField() {
        profile_page_test::Rig rig(QStringLiteral("Old"));
        profile_page_test::endRestoreAsGuest(rig);
        rig.open();
        // Set after the page has opened, so the error belongs to the save that the click starts.
        rig.settingsStore->failing = true;
        rig.type(QStringLiteral("Mira"));
        rig.click(rig.button("user-profile-save"));
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("The disk is full.")));
        // Rules out a success toast next to the error, which would show up if the page reported
        // success before the write had ended.
        QVERIFY(!rig.toasts().contains(QStringLiteral("笔名已保存")));
        QCOMPARE(rig.input("user-profile-display-name")->text(), QStringLiteral("Mira"));
    }

    // The account name only fills a gap. With nothing stored, " Mira Chen " becomes the pen name
    // "Mira Chen"; with "Pen" stored, "Pen" stays. The field shows the account name in both rows,
    // so field and pen name may differ.
    void signingInStoresTheAccountNameOnlyWithoutAPenName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none stored") << QString() << QStringLiteral("Mira Chen");
        QTest::newRow("one stored") << QStringLiteral("Pen") << QStringLiteral("Pen");
    }
    void signingInStoresTheAccountNameOnlyWithoutAPenName() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        profile_page_test::Rig rig(stored);
        profile_page_test::endRestoreAsGuest(rig);
        // The page is opened before the sign-in, so this also checks that an open guest editor
        // turns into the account editor. The bio field appearing is the sign that it has done so.
        rig.open();
        rig.signIn(R"({"id":"u1","nickname":" Mira Chen "})");
        QTRY_VERIFY(rig.shown("user-profile-bio"));
        QTRY_COMPARE(rig.penName(), expected);
        QCOMPARE(rig.input("user-profile-display-name")->text(), QStringLiteral("Mira Chen"));
    }

    void theSignedInEditorShowsTheAccount() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        // The id holds a space and differs from the numeric id, which keeps the two apart in the
        // checks below. The page shows and copies "10086", while the share path is built from the
        // id, with the space encoded as in u%201.
        rig.signIn(R"({"id":"u 1","nickname":"Mira","email":"mira@example.com","quilloryNumericId":"10086",)"
                   R"("bio":"Writes at night."})");
        rig.open(true);
        QCOMPARE(rig.label("user-profile-email")->text(), QStringLiteral("mira@example.com"));
        QVERIFY(rig.shown("user-profile-user-id-row"));
        QCOMPARE(rig.label("user-profile-user-id")->text(), QStringLiteral("10086"));
        QCOMPARE(rig.bio()->toPlainText(), QStringLiteral("Writes at night."));
        QVERIFY(rig.shown("user-profile-avatar-library") && rig.shown("user-profile-avatar-upload"));
        const QString picture = rig.screenshot(QStringLiteral("user/profile-signed-in"));
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(quillory::test::illegibleButtons(rig.window).isEmpty());

        rig.click(rig.button("user-profile-copy-user-id"));
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("User ID copied")));
        QCOMPARE(rig.clipboard->copied, std::optional<QString>(QStringLiteral("10086")));
        rig.click(rig.button("user-profile-share-button"));
        rig.click(rig.window.findChild<QWidget*>(QStringLiteral("user-profile-account-manage")));
        // The navigator records moves in the order they happen, so the share entry has to come
        // before the account settings. The share takes its title from the nickname and its
        // subtitle from the bio.
        const QStringList moves{
            QStringLiteral(
                "push entity-share?title=Mira?path=/community-author/u%201?subtitle=Writes at night."),
            QStringLiteral("push settings-group/groupId=account")};
        QCOMPARE(rig.navigator.moves, moves);
    }

    // The id "u1" alone does not bring up the user id row; that takes a numeric id. The avatar
    // buttons depend on the services passed to open(), not on the account.
    void withoutANumericIdOrServicesTheRowsAreAbsent() {
        profile_page_test::Rig rig;
        rig.signIn(R"({"id":"u1","nickname":"Mira"})");
        rig.open();
        QVERIFY(!rig.shown("user-profile-user-id-row"));
        QVERIFY(!rig.shown("user-profile-avatar-library"));
        QVERIFY(!rig.shown("user-profile-avatar-upload"));
        QVERIFY(!rig.shown("user-profile-email"));
    }

    // The local works are matched on the exact author text. "Old" becomes "New", but " Old " with
    // its blanks counts as another author and is left alone.
    void renamingTheAccountRenamesOnlyExactAuthors() {
        profile_page_test::Rig rig;
        rig.works.addWork(QStringLiteral("exact"), QStringLiteral("Old"));
        rig.works.addWork(QStringLiteral("padded"), QStringLiteral(" Old "));
        rig.signIn(R"({"id":"u1","nickname":"Old"})");
        rig.open();
        rig.type(QStringLiteral("New"));
        rig.scriptProfileAnswer(R"({"id":"u1","nickname":"New"})");
        rig.click(rig.button("user-profile-save"));
        QTRY_VERIFY(rig.toasts().contains(pageKey("saved")));
        QCOMPARE(rig.navigator.moves, QStringList{QStringLiteral("pop")});
        // Plain comparisons are enough from here on, because the saved toast comes after the
        // renaming and the pen name. The guest save gives no such order and has to poll.
        QCOMPARE(rig.works.authorOf(QStringLiteral("exact")), QStringLiteral("New"));
        QCOMPARE(rig.works.authorOf(QStringLiteral("padded")), QStringLiteral(" Old "));
        QCOMPARE(rig.penName(), QStringLiteral("New"));
        // The whole body is compared, so additional keys would fail the test. An empty bio goes
        // out as null, and avatarUrl is left out when no new avatar is waiting.
        QCOMPARE(QString::fromStdString(rig.lastProfileBody().dump()),
                 QString::fromUtf8(R"({"nickname":"New","bio":null})"));
    }

    void aProfileSentAsThePageClosesStillStoresThePenName() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira"})");
        UserProfilePage* page = rig.open();
        rig.type(QStringLiteral("Mira Chen"));
        rig.server.enqueue(profile_page_test::kPatch, profile_page_test::kProfile,
                           FakeQuilloryServer::held(FakeQuilloryServer::userRecord(
                               pageJson(R"({"id":"u1","nickname":"Mira Chen"})"))));
        rig.click(rig.button("user-profile-save"));
        // The page may go only once the request has reached the server. If it were deleted sooner,
        // the test could pass or fail on timing and would not cover a save that is already under
        // way.
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // From here on no page is left to handle the answer, so the pen name can only change if
        // the rest of the save does not depend on the page being alive.
        delete page;
        rig.server.releaseHeld();
        QTRY_COMPARE(rig.penName(), QStringLiteral("Mira Chen"));
    }

    // Three blanks count as an empty bio and are sent as null, which clears "Old bio" on the
    // account and does not store spaces.
    void aBioOfBlanksIsSentAsNull() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira","bio":"Old bio"})");
        rig.open();
        rig.bio()->setPlainText(QStringLiteral("   "));
        rig.scriptProfileAnswer(R"({"id":"u1","nickname":"Mira"})");
        rig.click(rig.button("user-profile-save"));
        QTRY_COMPARE(rig.server.requestsTo(profile_page_test::kPatch, profile_page_test::kProfile).size(), 1);
        QCOMPARE(rig.lastProfileBody()["bio"].is_null(), true);
    }

    void aFailedSaveShowsTheSessionError() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira"})");
        rig.open();
        rig.type(QStringLiteral("Mira Chen"));
        rig.server.enqueue(profile_page_test::kPatch, profile_page_test::kProfile,
                           FakeQuilloryServer::answer(400, R"({"message":"Name taken"})"));
        rig.click(rig.button("user-profile-save"));
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("Name taken")));
        // A refused save leaves everything where it was: the typed name stays for another try, the
        // page does not close, and the pen name is still "Mira", so it is not written ahead of the
        // server's answer.
        QCOMPARE(rig.input("user-profile-display-name")->text(), QStringLiteral("Mira Chen"));
        QVERIFY(rig.navigator.moves.isEmpty());
        QCOMPARE(rig.penName(), QStringLiteral("Mira"));
    }

    void aFailedApplyKeepsTheNewAvatarForTheNextSave() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira","avatarUrl":"https:\/\/cdn.example/old.png"})");
        UserProfilePage* page = rig.open(true);
        // The blanks around the address test the trimming. Both the request and the pending value
        // below hold it without them.
        rig.avatars->libraryChoice = QStringLiteral(" https://cdn.example/new.png ");
        rig.server.enqueue(profile_page_test::kPatch, profile_page_test::kProfile,
                           FakeQuilloryServer::answer(500, R"({"message":"Down"})"));
        rig.click(rig.button("user-profile-avatar-library"));
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("Avatar update failed: Down")));
        QCOMPARE(rig.avatars->libraryAsked, QStringList{QStringLiteral("https://cdn.example/old.png")});
        // Choosing an avatar sends its own PATCH at once, with the nickname and the address but
        // without the bio. Edits to the bio that are not yet saved therefore do not slip out with
        // a new picture.
        const QString applied =
            QStringLiteral("{\"nickname\":\"Mira\",\"avatarUrl\":\"https://cdn.example/new.png\"}");
        QCOMPARE(QString::fromStdString(rig.lastProfileBody().dump()), applied);
        QCOMPARE(page->pendingAvatarUrl(),
                 std::optional<QString>(QStringLiteral("https://cdn.example/new.png")));
        // The busy flag may fall a little after the toast, so it is awaited before the next click.
        QTRY_VERIFY(!page->avatarBusy());
        rig.scriptProfileAnswer(
            R"({"id":"u1","nickname":"Mira","avatarUrl":"https:\/\/cdn.example/new.png"})");
        rig.click(rig.button("user-profile-save"));
        // The first request is the failed avatar update and the second is the save. Only the
        // second shows that the pending address was carried over.
        QTRY_COMPARE(rig.server.requestsTo(profile_page_test::kPatch, profile_page_test::kProfile).size(), 2);
        QCOMPARE(QString::fromStdString(rig.lastProfileBody()["avatarUrl"].get<std::string>()),
                 QStringLiteral("https://cdn.example/new.png"));
    }

    void theLibraryDoesNothingWhileAnUploadRuns() {
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira"})");
        UserProfilePage* page = rig.open(true);
        // Holds the upload open until the latch is released, which gives the test a steady moment
        // in which the page is busy.
        rig.avatars->holdUpload = true;
        rig.click(rig.button("user-profile-avatar-upload"));
        QTRY_COMPARE(rig.avatars->uploads, QStringList{QStringLiteral("face.png:png")});
        QVERIFY(page->avatarBusy());
        QVERIFY(!rig.button("user-profile-avatar-library")->isEnabled());
        // A press that still gets through is refused by the busy flag.
        QMetaObject::invokeMethod(rig.button("user-profile-avatar-library"), "clicked");
        // A library request started by mistake would need a turn of the event loop to show itself,
        // so the test gives it 20 milliseconds before checking that none was made.
        QTest::qWait(20);
        QVERIFY(rig.avatars->libraryAsked.isEmpty());
        QCOMPARE(rig.avatars->crops.size(), std::size_t(1));
        QCOMPARE(rig.avatars->crops[0].outputWidth, 200);
        QCOMPARE(rig.avatars->crops[0].aspectRatio, 1.0);
        rig.scriptProfileAnswer(
            R"({"id":"u1","nickname":"Mira","avatarUrl":"https:\/\/cdn.example/up.png"})");
        // The PATCH answer is queued before the latch opens, because the page sends its request as
        // soon as the upload has returned an address.
        rig.avatars->uploadLatch.release();
        QTRY_VERIFY(rig.toasts().contains(QStringLiteral("Avatar updated")));
        QTRY_VERIFY(!page->avatarBusy());
        QCOMPARE(page->pendingAvatarUrl(),
                 std::optional<QString>(QStringLiteral("https://cdn.example/up.png")));
    }

    // A full storage opens a dialog that leads to the cloud space, while other errors end in a
    // toast with their message. In both rows the page is free again afterwards and no PATCH is
    // sent, since there is no address to store.
    void uploadFailures_data() {
        QTest::addColumn<bool>("quota");
        QTest::newRow("storage full") << true;
        QTest::newRow("other") << false;
    }
    void uploadFailures() {
        QFETCH(bool, quota);
        profile_page_test::Rig rig(QStringLiteral("Mira"));
        rig.signIn(R"({"id":"u1","nickname":"Mira"})");
        UserProfilePage* page = rig.open(true);
        rig.avatars->uploadError =
            quota ? std::make_exception_ptr(cloud_backup::StorageQuotaExceededException())
                  : std::make_exception_ptr(
                        StateError(QStringLiteral("Avatar upload returned an empty remote URL")));
        rig.click(rig.button("user-profile-avatar-upload"));
        if (quota) {
            QTRY_VERIFY(rig.layerButton("storage-quota-clean-up") != nullptr);
            QVERIFY(!page->avatarBusy());
            rig.click(rig.layerButton("storage-quota-clean-up"));
            QTRY_COMPARE(rig.navigator.moves, QStringList{QStringLiteral("push cloud-space")});
        } else {
            QTRY_VERIFY(rig.toasts().contains(
                QStringLiteral("Avatar upload failed: Avatar upload returned an empty remote URL")));
            QVERIFY(!page->avatarBusy());
        }
        QCOMPARE(rig.server.requestsTo(profile_page_test::kPatch, profile_page_test::kProfile).size(), 0);
    }

private:
    std::unique_ptr<quillory::test::ScopedProductLook> look_;
};

QUILLORY_TEST_CLASS(UserProfilePageTest)
#include "user_profile_page_test.moc"
