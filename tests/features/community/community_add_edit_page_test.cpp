/*
 * Drives the academy create and edit page against a fake server, an in-memory draft store and a
 * category list that tests can change. The rig owns all of these, builds the page on open and
 * records where it navigates and what it announces. A typical test signs in, prepares server
 * answers or a stored draft, opens the page, waits for it to settle, fills the fields and submits.
 * It then looks at field errors, the error line, the request bodies, the draft and the navigation.
 * Anything the page reads while loading has to be in place before it is opened.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"

#include "core/clock.h"
#include "features/community/application/community_category_catalog.h"
#include "features/community/data/community_category_repository.h"
#include "features/community/data/community_editor_draft_store.h"
#include "features/community/data/quillory_community_category_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/presentation/community_add_edit_page.h"
#include "features/community/presentation/community_console_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "features/user/domain/storage_quota_exceeded_exception.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_add_edit_page_test {

// Answers with whatever the options hold at the moment of the call. The rig shares this object
// with the page, so a test can change the list after opening and have the next fetch see it.
struct EditorCategories final : CommunityCategoryRepository {
    std::vector<CommunityCategoryOption> options;
    QCoro::Task<std::vector<CommunityCategoryOption>> fetchCategories() override {
        const std::vector<CommunityCategoryOption> answer = options;
        co_return answer;
    }
};

// Reports that there is nothing to pop and records each location passed to go, so leaving the
// editor shows up as an entry in the list.
struct EditorNavigator final : app::AppNavigator {
    QStringList went;
    bool canPop() const override { return false; }
    bool pop(const QVariant&) override { return false; }
    bool maybePop() override { return false; }
    void go(const QString& location) override { went.append(location); }
};

struct EditorRig {
    // With mock set the community repository works from its development data instead of the
    // server. The codes become the category options, and an empty list gives an editor without
    // categories.
    explicit EditorRig(bool mock = false, QStringList codes = {QStringLiteral("scifi"), QStringLiteral("urban")})
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client, social::SocialMockMode{mock})),
          categories(std::make_shared<EditorCategories>()),
          catalog(clock),
          preferences(std::make_shared<platform::MemoryPreferenceStore>()),
          drafts(SharedPreferencesCommunityEditorDraftStore::create(preferences)) {
        for (const QString& code : codes) {
            CommunityCategoryOption option;
            option.value = code;
            // Any code other than scifi gets the Urban titles, so a test that adds a third code
            // would see two categories with the same label.
            option.title = code == u"scifi" ? QStringLiteral("科幻") : QStringLiteral("都市");
            option.titleEn = code == u"scifi" ? QStringLiteral("Sci-fi") : QStringLiteral("Urban");
            categories->options.push_back(option);
        }
        // The new id contains a slash so that a create also shows whether the page encodes ids in
        // the route it opens: c/9 must become c%2F9.
        server.respond(QStringLiteral("POST"), QStringLiteral("/community"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::item({{"id", "c/9"}, {"name", "星河"}});
        });
        server.respond(QStringLiteral("PUT"), QStringLiteral("/community/:id"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::item({{"id", "c1"}});
        });
    }

    // The log is cleared afterwards so that tests can assert on an empty request list or on exact
    // counts without the sign-in traffic.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("mock-user-self"));
        server.clearRequests();
    }

    // Without an id the page creates an academy, with one it edits that academy. The rig keeps
    // ownership of the returned page, and a second call replaces and destroys the first one. The
    // page is not shown here, which is why the tests ask isVisibleTo and not isVisible.
    CommunityAddEditPage* open(std::optional<QString> id = std::nullopt) {
        CommunityAddEditServices services;
        services.page.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.repository = repository;
        // The choice is made once, while the page is being built, so a test has to assign
        // categorySource before it calls open.
        services.categories = categorySource ? categorySource : categories;
        services.catalog = &catalog;
        services.drafts = drafts;
        services.session = session.controller;
        services.storageFull = [this](QWidget*) -> QCoro::Task<void> {
            ++storageDialogs;
            co_return;
        };
        page = std::make_unique<CommunityAddEditPage>(std::move(services), std::move(id));
        page->resize(480, 760);
        return page.get();
    }

    // Until the page holds no load and no submission.
    bool settle() {
        // Processes events until both flags are down and returns false on timeout, so callers wrap
        // it in QVERIFY. The condition does not ask about categories; tests that depend on them
        // wait for categoryCodes as well.
        return QTest::qWaitFor([this] { return !page->isLoading() && !page->isSubmitting(); });
    }

    // The object name belongs to the inner input, while the error and text helpers sit on the form
    // field around it, hence the step to the parent. A single-line input is tried first, then a
    // multi-line one, and the name has to match one of the two.
    CommunityFormField* field(const char* name) const {
        return page->findChild<QLineEdit*>(QString::fromLatin1(name)) != nullptr
                   ? qobject_cast<CommunityFormField*>(page->findChild<QLineEdit*>(QString::fromLatin1(name))->parentWidget())
                   : qobject_cast<CommunityFormField*>(
                         page->findChild<QPlainTextEdit*>(QString::fromLatin1(name))->parentWidget());
    }
    CommunityFormField* name() const { return field("community-editor-name"); }
    CommunityFormField* description() const { return field("community-editor-description"); }
    QToolButton* submitButton() const {
        return page->findChild<QToolButton*>(QStringLiteral("community-editor-submit-button"));
    }
    // Returns an empty string while the label is hidden, so old text left in it does not count as
    // an error. Visibility is judged relative to the page, which works even if the page was never
    // shown.
    QString errorLine() const {
        auto* line = page->findChild<QLabel*>(QStringLiteral("community-editor-error"));
        return line->isVisibleTo(page.get()) ? line->text() : QString();
    }
    // A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
    // calling test carries on.
    void shoot(const QString& picture) {
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // Gives the event loop 30 ms to finish layout and painting before the picture is taken.
        QTest::qWait(30);
        page->grab().save(test::screenshotPath(QStringLiteral("community/") + picture + QStringLiteral(".png")));
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    std::shared_ptr<EditorCategories> categories;
    // Where the page reads its categories instead, when set.
    std::shared_ptr<CommunityCategoryRepository> categorySource;
    // Has to stay ahead of the catalog, which is constructed from it; members are initialised in
    // the order they are declared.
    SystemClock clock;
    CommunityCategoryCatalog catalog;
    std::shared_ptr<platform::MemoryPreferenceStore> preferences;
    std::shared_ptr<SharedPreferencesCommunityEditorDraftStore> drafts;
    EditorNavigator navigator;
    QStringList snacks;
    int storageDialogs = 0;
    // Declared last so that it is destroyed first. The page holds pointers to the navigator and
    // the catalog and callbacks that capture the rig, all of which must outlive it.
    std::unique_ptr<CommunityAddEditPage> page;
};

// Above the minimum of 12 characters, so tests that use it are not stopped by the description. The
// bytes are UTF-8 and have to be read with fromUtf8.
const char* const kDescription = "一起写长篇科幻，每周共写一次";  // 14 characters

}  // namespace community_add_edit_page_test

using namespace community_add_edit_page_test;

class CommunityAddEditPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row. The expected messages are written in English, so
    // the language has to be fixed before a page is built.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void judgesNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fromDraft");
        QTest::addColumn<QString>("error");
        QTest::newRow("two characters with blanks") << " 南风 " << false << "";
        QTest::newRow("one character") << "南" << false << "The name must be 2 to 8 characters.";
        // Typing and pasting are cut at eight characters, so a name of nine is brought in through
        // a stored draft. It has to be refused on submission, not silently shortened.
        QTest::newRow("nine from a restored draft") << "一二三四五六七八九" << true << "The name must be 2 to 8 characters.";
        // Three blanks would pass a 2 to 8 check if they were counted. Getting the "please enter"
        // message shows that blanks are stripped before the length is judged.
        QTest::newRow("blanks only") << "   " << false << "Please enter the academy name.";
    }
    void judgesNames() {
        QFETCH(QString, name);
        QFETCH(bool, fromDraft);
        QFETCH(QString, error);
        EditorRig rig;
        rig.signIn();
        // The draft has to be stored before the page opens, because the page picks it up while
        // loading.
        if (fromDraft) {
            CommunityEditorDraftSnapshot draft;
            draft.draftId = QStringLiteral("draft-1");
            draft.name = name;
            draft.description = QString::fromUtf8(kDescription);
            test::run(rig.drafts->save(draft));
        }
        rig.open();
        QVERIFY(rig.settle());
        if (!fromDraft) rig.name()->setText(name);
        rig.description()->setText(QString::fromUtf8(kDescription));
        // No category is chosen in this test. It reads the name field's own error, which is set
        // whether or not the category would also stop the submission.
        rig.page->submit();
        QVERIFY(rig.settle());
        QCOMPARE(rig.name()->error(), error);
    }

    // Pins the lower bound between 11 and 12 and shows that 48 still passes. The emoji row
    // separates the ways of counting: ten characters plus the family make 18 UTF-16 units or 15
    // code points, both of which would pass, but 11 visible characters, which is refused.
    void judgesDescriptions_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("11 refused") << "一二三四五六七八九十一" << false;
        QTest::newRow("12 accepted") << "一二三四五六七八九十一二" << true;
        QTest::newRow("48 accepted") << QString(48, u'写') << true;
        // Ten characters and a family emoji of five code points: eleven.
        QTest::newRow("an emoji counts once") << QStringLiteral("一二三四五六七八九十") + QStringLiteral("👨‍👩‍👧") << false;
        QTest::newRow("empty") << "" << false;
    }
    void judgesDescriptions() {
        QFETCH(QString, description);
        QFETCH(bool, accepted);
        EditorRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        rig.name()->setText(QStringLiteral("南风"));
        rig.description()->setText(description);
        rig.page->submit();
        QVERIFY(rig.settle());
        // An empty error text stands for acceptance, so the check does not depend on the wording
        // of the message.
        QCOMPARE(rig.description()->error().isEmpty(), accepted);
    }

    void typingStopsAtTheLimit() {
        EditorRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // Nine key presses go to the inner input, as a user's would, and the ninth letter is
        // dropped.
        QTest::keyClicks(rig.name()->input(), QStringLiteral("abcdefghi"));
        QCOMPARE(rig.name()->text(), QStringLiteral("abcdefgh"));
        // Pasted text is cut by visible characters, not code units.
        qobject_cast<QLineEdit*>(rig.name()->input())->clear();
        // Seven characters and the family emoji make eight visible ones, so the emoji is kept
        // whole and only the last character is lost. A cut after eight code units would have split
        // the emoji.
        qobject_cast<QLineEdit*>(rig.name()->input())->insert(QStringLiteral("一二三四五六七👨‍👩‍👧九"));
        QCOMPARE(rig.name()->text(), QStringLiteral("一二三四五六七👨‍👩‍👧"));
    }

    void anEmptyCategoryListSaysWhyAndStopsEverySubmission() {
        EditorRig rig(false, {});
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        auto* unavailable = rig.page->findChild<QWidget*>(QStringLiteral("community-editor-category-unavailable"));
        // The notice depends on the category fetch, which settle does not wait for, so it is
        // polled.
        QTRY_VERIFY(unavailable->isVisibleTo(rig.page.get()));
        QCOMPARE(rig.page->findChild<QLabel*>(QStringLiteral("community-editor-category-unavailable-hint"))->text(),
                 l10n::AppLocalizations::of().communityCategoryUnavailableHint());
        // The picker must not exist at all in this state; being hidden would not be enough.
        QCOMPARE(rig.page->findChild<QWidget*>(QStringLiteral("community-editor-category")), nullptr);
        QVERIFY(rig.page->categoryCodes().isEmpty());
        rig.shoot(QStringLiteral("add-edit-no-categories"));
        rig.name()->setText(QStringLiteral("南风"));
        rig.description()->setText(QString::fromUtf8(kDescription));
        rig.page->submit();
        QVERIFY(rig.settle());
        // Name and description are valid here, so the missing category is the one reason left for
        // refusing. The empty log then shows that the page refused by itself.
        QCOMPARE(rig.errorLine(), QStringLiteral("Please choose a category."));
        QVERIFY(rig.server.requests().isEmpty());

        // Once the server lists categories a retry offers them.
        CommunityCategoryOption scifi;
        scifi.value = QStringLiteral("scifi");
        scifi.title = QStringLiteral("科幻");
        // The page holds the same repository object, so the added option reaches it with the fetch
        // that the retry button starts.
        rig.categories->options.push_back(scifi);
        QTest::mouseClick(rig.page->findChild<QPushButton*>(QStringLiteral("community-editor-category-retry")),
                          Qt::LeftButton);
        QTRY_COMPARE(rig.page->categoryCodes(), QStringList{QStringLiteral("scifi")});
        QVERIFY(rig.page->findChild<QWidget*>(QStringLiteral("community-editor-category"))->isVisibleTo(rig.page.get()));
    }

    void theDevelopmentSeedCreatesAnAcademyWhoseConsoleOpens() {
        // Both repositories run in mock mode, the community one through this flag and the category
        // one through the source assigned below. That is what makes the final check for an empty
        // request log possible.
        EditorRig rig(true);
        rig.signIn();
        rig.categorySource =
            std::make_shared<QuilloryCommunityCategoryRepository>(rig.client, social::SocialMockMode{true});
        rig.open();
        QVERIFY(rig.settle());
        QTRY_VERIFY(rig.page->categoryCodes().contains(QStringLiteral("scifi")));
        rig.name()->setText(QStringLiteral("南风"));
        rig.description()->setText(QString::fromUtf8(kDescription));
        rig.page->chooseCategory(QStringLiteral("scifi"));
        rig.page->submit();
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.navigator.went, QStringList{QStringLiteral("/community/mock-comm-1")});

        CommunityConsoleServices console;
        console.page.navigator = [&rig]() -> app::AppNavigator* { return &rig.navigator; };
        // The console gets the very repository that created the academy. The mock data is thus
        // read back from the same object, and an id that the editor navigated to must also open
        // there.
        console.repository = rig.repository;
        // Declared after the rig and so destroyed before it, which keeps the navigator captured by
        // reference valid for the page's whole life.
        CommunityConsolePage page(std::move(console), QStringLiteral("mock-comm-1"));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.shownState(), QStringLiteral("groups"));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void restoresTheDraftButNotTheCategory() {
        EditorRig rig;
        rig.signIn();
        CommunityEditorDraftSnapshot draft;
        draft.draftId = QStringLiteral("draft-7");
        draft.name = QStringLiteral("南风");
        draft.description = QString::fromUtf8(kDescription);
        test::run(rig.drafts->save(draft));
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.name()->text(), QStringLiteral("南风"));
        QCOMPARE(rig.description()->text(), QString::fromUtf8(kDescription));
        QCOMPARE(rig.page->draftId(), QStringLiteral("draft-7"));
        // The draft brings back the name, the description and its id, while the category stays
        // empty and has to be picked again.
        QCOMPARE(rig.page->category(), QString());
        // Every change keeps the draft under its id.
        QTest::keyClicks(rig.name()->input(), QStringLiteral("x"));
        // Saving happens some time after the key press, so the stored name is polled. The x lands
        // behind the restored text, and the id must stay draft-7 instead of a new draft being
        // started.
        QTRY_COMPARE(test::run(rig.drafts->load()).value().name, QStringLiteral("南风x"));
        QCOMPARE(test::run(rig.drafts->load()).value().draftId, QStringLiteral("draft-7"));
    }

    void aCreateSendsTheBodyClearsTheDraftAndOpensTheAcademy() {
        EditorRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        // The two options arrive separately from the form, and scifi can be chosen only once they
        // are there.
        QTRY_VERIFY(rig.page->categoryCodes().size() == 2);
        rig.name()->setText(QStringLiteral(" 星河 "));
        rig.description()->setText(QString::fromUtf8(kDescription));
        rig.page->chooseCategory(QStringLiteral("scifi"));
        // Waits until a draft has really been written. Without this the last check of the test
        // would also pass if no draft had ever been stored.
        QTRY_VERIFY(test::run(rig.drafts->load()).has_value());
        rig.shoot(QStringLiteral("add-edit-create-filled"));
        rig.page->submit();
        QTRY_COMPARE(rig.navigator.went, QStringList{QStringLiteral("/community/c%2F9")});
        const QList<FakeSocialServer::Request> sent = rig.server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community"));
        QCOMPARE(sent.size(), 1);
        // The whole text is compared, so key order and explicit nulls count too. The name loses
        // its blanks, and an untouched form sends the join type "invite" and a public flag of
        // false.
        QCOMPARE(json::dumpCompactText(sent[0].body),
                 QStringLiteral(R"({"kind":"novel_circle","category":"scifi","name":"星河","description":"一起写长篇科幻，每周共写一次",)"
                                R"("avatarUrl":null,"coverId":null,"coverUrl":null,"coverSource":"default","joinType":"invite",)"
                                R"("isPublic":false})"));
        QCOMPARE(rig.snacks, QStringList{QStringLiteral("Saved.")});
        // Read once without polling: by the time the navigation has been seen, the draft must
        // already be gone.
        QCOMPARE(test::run(rig.drafts->load()), std::nullopt);
    }

    void editingKeepsTheAcademysJoinTypeAndPublicFlag() {
        EditorRig rig;
        rig.signIn();
        // Queued before open, since the page requests the academy as soon as it loads. The join
        // type, public flag and cover id all differ from what a create sends, so falling back to
        // defaults would show up in the body.
        rig.server.enqueue(QStringLiteral("GET"), QStringLiteral("/community/c1"),
                           FakeSocialServer::item({{"id", "c1"},
                                                   {"name", "星河书院"},
                                                   {"description", kDescription},
                                                   {"category", "scifi"},
                                                   {"coverId", "k1"},
                                                   {"joinType", "review"},
                                                   {"isPublic", true}}));
        rig.open(QStringLiteral("c1"));
        QVERIFY(rig.settle());
        QCOMPARE(rig.name()->text(), QStringLiteral("星河书院"));
        QCOMPARE(rig.page->findChild<QLabel*>(QStringLiteral("community-editor-join-label"))->text(),
                 QStringLiteral("Approval required"));
        // The academy carries the code scifi, and the page has to show the title of the current
        // language for it.
        QCOMPARE(rig.page->findChild<QLabel*>(QStringLiteral("community-editor-category-value"))->text(),
                 QStringLiteral("Sci-fi"));
        rig.shoot(QStringLiteral("add-edit-edit"));
        // Nothing is edited before this, so every value in the PUT body has to come from the
        // loaded academy.
        rig.page->submit();
        QTRY_COMPARE(rig.navigator.went.size(), 1);
        const QList<FakeSocialServer::Request> sent = rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/community/c1"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(json::dumpCompactText(sent[0].body),
                 QStringLiteral(R"({"kind":"novel_circle","category":"scifi","name":"星河书院","description":"一起写长篇科幻，每周共写一次",)"
                                R"("avatarUrl":null,"coverId":"k1","coverUrl":null,"coverSource":"default","joinType":"review",)"
                                R"("isPublic":true})"));
    }

    void anAcademyThatFailedToLoadCannotBeSent_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("500 three times") << 0;
        QTest::newRow("403") << 1;
        QTest::newRow("401 whose refresh fails") << 2;
    }
    void anAcademyThatFailedToLoadCannotBeSent() {
        QFETCH(int, kind);
        EditorRig rig;
        rig.signIn();
        const QString path = QStringLiteral("/community/c1");
        // Marks the path as open to signed-in callers only, which the expired token of the third
        // case needs in order to be turned away.
        rig.server.route(QStringLiteral("GET"), path, FakeSocialServer::Access::signedIn);
        if (kind == 0) {
            // One load uses up three attempts on a 500 before the page reports it. With fewer
            // failures the client's own repeat would reach the queued success and no error would
            // be shown.
            for (int n = 1; n <= 3; ++n) {
                rig.server.failOn(QStringLiteral("GET"), path, n, FakeSocialServer::error(500, "busy", "稍后再试"));
            }
        } else if (kind == 1) {
            rig.server.failOn(QStringLiteral("GET"), path, 1, FakeSocialServer::error(403, "forbidden", "无权编辑"));
        } else {
            // The expired token makes the load ask for a new one, and the refused refresh then
            // ends it with the sign-in error.
            rig.server.expireAccessToken();
            rig.server.refuseRefresh(401);
        }
        // Waits behind the failures set up above and is used by the retry later in the test.
        rig.server.enqueue(QStringLiteral("GET"), path, FakeSocialServer::item({{"id", "c1"}, {"name", "星河书院"}}),
                           FakeSocialServer::Access::signedIn);
        rig.open(QStringLiteral("c1"));
        QVERIFY(rig.settle());
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // Indexed by kind, so the order has to follow the rows of the data table. The error line
        // is compared by its beginning because more text may follow the title.
        const QString titles[] = {texts.socialErrorServerFailedTitle(), texts.socialErrorNotAllowedTitle(),
                                  texts.socialErrorSignInTitle()};
        QVERIFY2(rig.errorLine().startsWith(titles[kind]), qPrintable(rig.errorLine()));
        QVERIFY(!rig.submitButton()->isEnabled());
        rig.name()->setText(QStringLiteral("南风"));
        rig.description()->setText(QString::fromUtf8(kDescription));
        // Calls submit directly, past the disabled button, to show that the page itself refuses. A
        // PUT also carries cover, join type and public flag, which cannot be filled in from an
        // academy that was not loaded.
        rig.page->submit();
        QVERIFY(rig.settle());
        if (kind == 0) rig.shoot(QStringLiteral("add-edit-load-failed"));
        QVERIFY(rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/community/c1")).isEmpty());
        // With the refresh still refused a retry fails again.
        if (kind == 2) return;
        auto* retry = rig.page->findChild<QPushButton*>(QStringLiteral("community-editor-retry"));
        QVERIFY(retry->isVisibleTo(rig.page.get()));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(rig.settle());
        // The successful load replaces the name typed after the failure, so the form again shows
        // what the server holds.
        QCOMPARE(rig.name()->text(), QStringLiteral("星河书院"));
        QVERIFY(rig.submitButton()->isEnabled());
        QCOMPARE(rig.errorLine(), QString());
    }

    void showsSaveFailures_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("storageFull");
        QTest::addColumn<QString>("text");
        // Full storage is reported through the flag alone and has no text for the error line.
        QTest::newRow("storage full") << 0 << true << "";
        QTest::newRow("a social failure, not the server's words")
            << 1 << false << "The server turned this down. Check what you entered, then try again.";
        QTest::newRow("another failure") << 2 << false << "This didn't work. Retry in a moment.";
    }
    // Passes ready-made exceptions straight to communityEditorFailure, so no page or server is
    // involved. The 409 carries a Chinese message from the server, while the expected text is the
    // app's own.
    void showsSaveFailures() {
        QFETCH(int, kind);
        QFETCH(bool, storageFull);
        QFETCH(QString, text);
        std::exception_ptr error;
        if (kind == 0) error = std::make_exception_ptr(cloud_backup::StorageQuotaExceededException());
        if (kind == 1) {
            error = std::make_exception_ptr(
                social::SocialApiException(QStringLiteral("书院名称已存在"), QStringLiteral("name_taken"), 409));
        }
        if (kind == 2) error = std::make_exception_ptr(std::runtime_error("disk"));
        const CommunityEditorFailure shown = communityEditorFailure(error);
        QCOMPARE(shown.storageFull, storageFull);
        QCOMPARE(shown.text, text);
    }

    void aFailedSaveKeepsTheFormAndTheDraft() {
        EditorRig rig;
        rig.signIn();
        // Fails the first POST only; a second one would get the rig's normal answer.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community"), 1,
                          FakeSocialServer::error(409, "name_taken", "书院名称已存在"));
        rig.open();
        QVERIFY(rig.settle());
        QTRY_VERIFY(rig.page->categoryCodes().size() == 2);
        rig.name()->setText(QStringLiteral("星河"));
        rig.description()->setText(QString::fromUtf8(kDescription));
        rig.page->chooseCategory(QStringLiteral("urban"));
        rig.page->submit();
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.errorLine(), QStringLiteral("The server turned this down. Check what you entered, then try again."));
        QCOMPARE(rig.name()->text(), QStringLiteral("星河"));
        // Clearing the draft belongs to a successful save. After a refusal the form, the draft and
        // the current location all have to stay, so the user can correct the entry and submit
        // again.
        QVERIFY(test::run(rig.drafts->load()).has_value());
        QVERIFY(rig.navigator.went.isEmpty());
    }

    void signedOutShowsThePanelUntilTheSessionSignsIn() {
        EditorRig rig;
        // Opened before signing in, unlike in the other tests, because the change of session is
        // what is being tested.
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.page->shownState(), QStringLiteral("signed-out"));
        QVERIFY(!rig.page->findChild<QWidget*>(QStringLiteral("community-editor-submit-toolbar"))->isVisibleTo(rig.page.get()));
        rig.shoot(QStringLiteral("add-edit-signed-out"));
        rig.signIn();
        // The same page object has to switch from the panel to the form when the session changes,
        // without being opened again.
        QTRY_COMPARE(rig.page->shownState(), QStringLiteral("form"));
        QVERIFY(rig.page->findChild<QWidget*>(QStringLiteral("community-editor-submit-toolbar"))->isVisibleTo(rig.page.get()));
    }

    void theDevelopmentSeedEditsItsAcademy() {
        EditorRig rig(true);
        rig.signIn();
        rig.open(QStringLiteral("seed-comm-1"));
        QVERIFY(rig.settle());
        // Any name will do, so the seed data can be reworded without breaking the test. The empty
        // request log shows that it did not come from the server.
        QVERIFY(!rig.name()->text().isEmpty());
        rig.shoot(QStringLiteral("add-edit-edit-seed"));
        QVERIFY(rig.server.requests().isEmpty());
    }

private:
    // Optional so that init can set it up and cleanup can drop it around each test, while the look
    // below lasts as long as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityAddEditPageTest)
#include "community_add_edit_page_test.moc"
