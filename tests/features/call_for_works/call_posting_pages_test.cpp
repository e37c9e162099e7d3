/*
 * Drives the "my calls" page and the publish page against a scripted social server, then checks
 * what they request, display, save and navigate to. PostingRig adds the routes these pages use and
 * hands them service callbacks that write questions, pushes and replacements into lists, which the
 * tests compare as plain strings. A page starts loading when it is constructed, so a test fills
 * the rig and signs in first, builds the page, and waits for loading to end before acting. Widgets
 * and card buttons are reached by name, so those names are part of what is tested. Request counts
 * show whether a step reloaded, and held replies keep a request in flight while the busy state is
 * inspected.
 */
#include "test_registry.h"

#include "call_board_rig.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/call_for_works/presentation/call_list_model.h"
#include "features/call_for_works/presentation/call_mine_cards.h"
#include "features/call_for_works/presentation/call_mine_page.h"
#include "features/call_for_works/presentation/call_publish_page.h"
#include "platform/preferences/file_preference_store.h"
#include "shared/controls/hit_area_list_view.h"

#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::calls;
using call_board_rig::BoardRig;
using test::FakeSocialServer;

namespace call_posting_pages_test {

// Ends the publish route the Edit action waits for.
class EditGate final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Emitted by a test, not by the rig: it resumes the coroutine suspended in pushUntilEnded, as
    // if the user had left the publish route.
    void ended();
};

// The parse result is dereferenced without a check, so the text must be valid JSON; the callers
// pass literals.
json::Json postingJson(const char* text) { return *json::parse(QByteArrayView(text)); }

// Starts from the board's platform call and overrides three fields. The status is the server's
// spelling, such as "closingSoon". Assigning interaction replaces the whole object, so canEdit is
// the only key left in it.
json::Json ownCall(const QString& id, const char* status, const QString& title) {
    json::Json call = call_board_rig::callJson(id, QStringLiteral("platform"), 0);
    call["status"] = status;
    call["title"] = json::toUtf8(title);
    call["interaction"] = {{"canEdit", true}};
    return call;
}

// The signed-in user's calls on the board's server: closing one changes its status.
struct PostingRig : BoardRig {
    // The handlers are registered in the constructor body, after the base rig and the default
    // member initialisers have run, so server and mine both exist by then.
    PostingRig() {
        // The handlers share the array itself. A test may therefore change *rig.mine at any time,
        // even after building a page, and the next request sees the change.
        std::shared_ptr<json::Json> own = mine;
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/mine"), [own](const FakeSocialServer::Request&, int) {
            // The total is computed at request time, so it follows whatever the test has put in
            // the array.
            return FakeSocialServer::items(*own, qint64(own->size()), 1, 100);
        }, FakeSocialServer::Access::signedIn);
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/favorites"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::items(json::Json::array({call_board_rig::callJson("a-0", "aggregated", 0),
                                                              call_board_rig::callJson("p-1", "platform", 1)}),
                                           2, 1, 100);
        }, FakeSocialServer::Access::signedIn);
        // Closing edits the shared array, so a later GET of the user's calls reports the new
        // status. The reply carries the first call whichever id was closed, and at(0) needs a
        // non-empty array.
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/call/:id/close"), [own](const FakeSocialServer::Request& request, int) {
            for (json::Json& call : *own) {
                if (call.value("id", "") == json::toUtf8(request.parameters.value(QStringLiteral("id")))) call["status"] = "closed";
            }
            return FakeSocialServer::item(own->at(0));
        }, FakeSocialServer::Access::signedIn);
        // The fixed id shows up again in the navigation after publishing: a successful POST leads
        // to "call-detail new-1".
        server.respond(QStringLiteral("POST"), QStringLiteral("/social/call"), [](const FakeSocialServer::Request&, int) {
            return FakeSocialServer::item({{"id", "new-1"}});
        }, FakeSocialServer::Access::signedIn);
        // Echoes the id from the path, so an edit of c1 ends at "call-detail c1".
        server.respond(QStringLiteral("PUT"), QStringLiteral("/social/call/:id"), [](const FakeSocialServer::Request& request, int) {
            return FakeSocialServer::item({{"id", json::toUtf8(request.parameters.value(QStringLiteral("id")))}});
        }, FakeSocialServer::Access::signedIn);
        // Reads the organization member when the request arrives. Set it before building the page,
        // because the page asks on its own while loading.
        server.respond(QStringLiteral("GET"), QStringLiteral("/social/call/publisher/organization"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::ok(organization); },
                       FakeSocialServer::Access::signedIn);
    }

    // The callbacks capture this, so the rig must outlive the page. Tests declare the rig first,
    // and locals are destroyed in reverse order.
    CallMineServices mineServices() {
        CallMineServices services;
        services.page = BoardRig::services();
        // Answers without suspending, so the caller has the answer before pressArea returns and
        // tests can check the outcome without waiting. The question is recorded whether it is
        // accepted or dismissed.
        services.confirm = [this](QWidget*, app::AppConfirmation question) -> QCoro::Task<bool> {
            questions.append(question.title);
            co_return confirmAnswer;
        };
        // Parameters are taken by value because the coroutine suspends: its frame keeps its own
        // copies, while references could dangle by the time it resumes.
        services.pushUntilEnded = [this](QString name, QList<std::pair<QString, QString>> query) -> QCoro::Task<void> {
            // Recorded before the suspension, so the entry is there as soon as the button press
            // returns. Only the first query value is kept, giving "call-publish c1", whereas the
            // base rig's ordinary push records "call-detail callId=c2". The two formats reveal
            // which callback a button used.
            pushes.append(name + u' ' + query.value(0).second);
            co_await qCoro(&editGate, &EditGate::ended);
        };
        return services;
    }

    // Passing false leaves the organization repository unset, so the page makes no organization
    // request and shows no banner. Tests of the form itself use this to keep the request log to
    // their own traffic.
    CallPublishServices publishServices(bool organizations = true) {
        CallPublishServices services;
        services.page = BoardRig::services();
        if (organizations) services.organizations = repository;
        // Kept apart from pushes, because replacing the publish page with the call's detail page
        // differs from opening a route on top of it.
        services.replace = [this](const QString& name, const QHash<QString, QString>& path) {
            replaced.append(name + u' ' + path.value(QStringLiteral("callId")));
        };
        // A fixed clock makes date results independent of the day the tests run; the picker test
        // expects 15 June 2026 as its start.
        services.now = [] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); };
        return services;
    }

    // Change the contents, not the pointer: the route handlers hold their own copy of it and would
    // go on serving the old array.
    std::shared_ptr<json::Json> mine = std::make_shared<json::Json>(json::Json::array());
    json::Json organization = json::Json::object();
    // Read when a question is asked, so a test can switch it between two presses.
    bool confirmAnswer = true;
    QStringList questions;
    QStringList replaced;
    EditGate editGate;
};

// Only for a signed-in page: postsTab() is null when signed out, and this dereferences it.
controls::HitAreaListView* postsList(CallMinePage& page) { return page.postsTab()->list(); }

// Sizes the widget before showing it, so its first visible layout already has the final size.
// Callers take an empty result as a failed screenshot.
QString postingShot(QWidget& widget, const QString& name, QSize size = QSize(420, 780)) {
    widget.resize(size);
    widget.show();
    return test::saveProductScreenshot(widget, QStringLiteral("call_for_works/") + name);
}

}  // namespace call_posting_pages_test

using namespace call_posting_pages_test;

// Qt Test runs the private slots as tests, and a slot named with a _data suffix supplies the rows
// for its namesake. init and cleanup surround every test function call, so each row starts in
// English.
class CallPostingPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // ---- my calls ----
    void mineSignedOutAsksNothing() {
        // No signIn here, so the page must build the sign-in view in place of the tabs and send
        // nothing.
        PostingRig rig;
        CallMinePage page(rig.mineServices());
        QVERIFY(page.postsTab() == nullptr);
        QVERIFY(page.tabBar() == nullptr);
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("call-mine-sign-in")) != nullptr);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Open and closing-soon calls offer open, edit, close and delete; an archived one offers only
    // open and delete. Three cards thus give 4 + 2 + 4 = 10 areas.
    void mineCardsOfferWhatTheStatusAllows() {
        PostingRig rig;
        *rig.mine = json::Json::array({ownCall("c1", "open", "长篇悬疑征稿"), ownCall("c2", "archived", "旧征稿"),
                                       ownCall("c3", "closingSoon", "即将截止")});
        rig.signIn();
        CallMinePage page(rig.mineServices());
        QTRY_VERIFY(!page.postsTab()->isLoading());
        // Checks the model's consistency now and again whenever it signals a change, and reports
        // violations as test failures.
        QAbstractItemModelTester tester(postsList(page)->model());
        // The order matters as well as the names: cards follow the server's order, and the buttons
        // within a card follow the order in which Tab visits them.
        QCOMPARE(postsList(page)->areaNames(),
                 QStringList({"call-mine-open-c1", "call-mine-edit-c1", "call-mine-close-c1", "call-mine-delete-c1",
                              "call-mine-open-c2", "call-mine-delete-c2", "call-mine-open-c3", "call-mine-edit-c3",
                              "call-mine-close-c3", "call-mine-delete-c3"}));
        QCOMPARE(callStatusLabel(CallStatus::closingSoon), l10n::AppLocalizations::of().callStatusClosingSoon());
        // A tap on the card opens the call and reloads nothing on return.
        QVERIFY(postsList(page)->pressArea(QStringLiteral("call-mine-open-c2")));
        QCOMPARE(rig.pushes, QStringList{QStringLiteral("call-detail callId=c2")});
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/mine")).size(), 1);
    }

    void mineCloseSavesThenReloads() {
        PostingRig rig;
        *rig.mine = json::Json::array({ownCall("c1", "open", "长篇悬疑征稿"), ownCall("c2", "open", "短篇征稿")});
        rig.signIn();
        // The queued reply is held back, which leaves the request pending while the busy state is
        // checked. It also takes the place of the rig's close handler, so the shared array is not
        // updated for this request and the test marks c1 closed itself before releasing the reply.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/call/:id/close"),
                           FakeSocialServer::held(FakeSocialServer::item(ownCall("c1", "closed", "x"))),
                           FakeSocialServer::Access::signedIn);
        CallMinePage page(rig.mineServices());
        QTRY_VERIFY(!page.postsTab()->isLoading());
        QVERIFY(postsList(page)->pressArea(QStringLiteral("call-mine-close-c1")));
        QTRY_COMPARE(rig.server.heldCount(), 1);
        // Busy: the buttons of every card are off, the cards still open.
        for (const QString& name : postsList(page)->areaNames()) {
            // One comparison covers both halves of the rule: an area must be enabled exactly when
            // its name is an open area.
            QCOMPARE(postsList(page)->isAreaEnabled(name), name.startsWith(u"call-mine-open-"));
        }
        (*rig.mine)[0]["status"] = "closed";
        rig.server.releaseHeld();
        // Busy lasts through the save and the reload after it, which is why the request count and
        // the new status can be checked straight afterwards.
        QTRY_VERIFY(!page.postsTab()->isBusy());
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().callMineActionSaved()});
        // One request from the first load and one from the reload after closing.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/mine")).size(), 2);
        QCOMPARE(page.postsTab()->calls().at(0).status, CallStatus::closed);
        QVERIFY(postsList(page)->isAreaEnabled(QStringLiteral("call-mine-close-c2")));
    }

    void mineDismissedQuestionDoesNothing() {
        PostingRig rig;
        *rig.mine = json::Json::array({ownCall("c1", "open", "长篇悬疑征稿")});
        rig.signIn();
        rig.confirmAnswer = false;
        CallMinePage page(rig.mineServices());
        QTRY_VERIFY(!page.postsTab()->isLoading());
        for (const char* action : {"call-mine-close-c1", "call-mine-delete-c1"}) {
            // No wait is needed between presses, because the rig's confirmation answers at once
            // and a dismissed question starts no request.
            QVERIFY(postsList(page)->pressArea(QString::fromLatin1(action)));
        }
        QCOMPARE(rig.questions.size(), 2);
        QVERIFY(!page.postsTab()->isBusy());
        QVERIFY(rig.snacks.isEmpty());
        // The single request is the initial load; neither dismissed action reached the server.
        QCOMPARE(rig.server.requests().size(), 1);
    }

    void mineReloadsAfterAnEdit() {
        PostingRig rig;
        *rig.mine = json::Json::array({ownCall("c1", "open", "长篇悬疑征稿")});
        rig.signIn();
        CallMinePage page(rig.mineServices());
        QTRY_VERIFY(!page.postsTab()->isLoading());
        QVERIFY(postsList(page)->pressArea(QStringLiteral("call-mine-edit-c1")));
        QCOMPARE(rig.pushes, QStringList{QStringLiteral("call-publish c1")});
        // Still one: the reload must wait until the publish route ends, not merely until it opens.
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/mine")).size(), 1);
        // The spy must exist before the gate opens. wait() counts only signals that arrive while
        // it runs, which works here because the reload finishes through the event loop and not
        // inside the emit.
        QSignalSpy settled(page.postsTab(), &CallMineTab::settled);
        Q_EMIT rig.editGate.ended();
        QVERIFY(settled.wait());
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/mine")).size(), 2);
    }

    void mineCardsAreWalkedByKeyboard() {
        PostingRig rig;
        *rig.mine =
            json::Json::array({ownCall("c1", "open", "长篇悬疑征稿"), ownCall("c2", "archived", "旧征稿")});
        rig.signIn();
        CallMinePage page(rig.mineServices());
        page.resize(420, 780);
        page.show();
        // Keyboard focus needs a window that is really on screen, so the page is shown and exposed
        // before the list takes focus.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.postsTab()->isLoading());
        controls::HitAreaListView* list = postsList(page);
        // Arriving by Tab puts the focus on the first area of the first card.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->focusedAreaName(), QStringLiteral("call-mine-open-c1"));
        QStringList walked;
        // From c1's open area, three steps visit edit, close and delete; the fourth crosses into
        // the next card without leaving the list. Backtab then crosses back the same way.
        for (int step = 0; step < 4; ++step) {
            QTest::keyClick(list, Qt::Key_Tab);
            walked.append(list->focusedAreaName());
        }
        QCOMPARE(walked, QStringList({"call-mine-edit-c1", "call-mine-close-c1", "call-mine-delete-c1",
                                      "call-mine-open-c2"}));
        QTest::keyClick(list, Qt::Key_Backtab);
        QCOMPARE(list->focusedAreaName(), QStringLiteral("call-mine-delete-c1"));
        // Return on the delete button only has to raise the question; refusing it keeps the cards
        // as they are for the next steps.
        rig.confirmAnswer = false;
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(rig.questions, QStringList{l10n::AppLocalizations::of().callMineDeleteConfirmTitle()});
        // One Tab moves from c1's delete to c2's open area, where Space must activate just as
        // Return did.
        QTest::keyClick(list, Qt::Key_Tab);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(rig.pushes, QStringList{QStringLiteral("call-detail callId=c2")});
    }

    void mineFavoritesLoadWhenShown() {
        PostingRig rig;
        rig.signIn();
        CallMinePage page(rig.mineServices());
        QTRY_VERIFY(!page.postsTab()->isLoading());
        // The rig's array is empty by default, so a signed-in page ends on the empty view instead
        // of a list.
        QCOMPARE(page.postsTab()->findChild<QStackedWidget*>()->currentWidget()->objectName(),
                 QStringLiteral("call-mine-posts-empty"));
        QVERIFY(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/favorites")).isEmpty());
        page.tabBar()->setCurrentIndex(1);
        // The favourites tab may not exist until it is first shown, so the null check has to come
        // before isLoading().
        QTRY_VERIFY(page.favoritesTab() != nullptr && !page.favoritesTab()->isLoading());
        const QList<FakeSocialServer::Request> asked =
            rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/social/call/favorites"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].queryValue(QStringLiteral("pageSize")), std::optional<QString>(QStringLiteral("100")));
        QVERIFY(page.favoritesTab()->list()->pressArea(QStringLiteral("call-mine-favorite-p-1")));
        QCOMPARE(rig.pushes, QStringList{QStringLiteral("call-detail callId=p-1")});
    }

    // ---- publish ----
    void genres_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("genres");
        // Splitting at commas gives blank pieces as well as words. Each piece is trimmed and blank
        // ones are dropped, so this input leaves three genres in their typed order.
        QTest::newRow("blank piece and padding") << " 悬疑 , ,推理 ,, 都市 ,," << QStringList({"悬疑", "推理", "都市"});
        // Only the ASCII comma separates, so text with a full-width comma stays one genre.
        QTest::newRow("full-width comma") << "悬疑，推理" << QStringList({"悬疑，推理"});
        QTest::newRow("empty") << "" << QStringList();
    }
    void genres() {
        QFETCH(QString, text);
        QFETCH(QStringList, genres);
        QCOMPARE(callGenresOf(text), genres);
    }

    void wordCounts_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        // The JSON expected after the genres key; an empty string means that neither word count is
        // sent.
        QTest::addColumn<QString>("sent");
        QTest::newRow("padded") << "  30000 " << "" << R"("minWordCount":30000)";
        QTest::newRow("letter") << "3000a" << "" << "";
        QTest::newRow("empty") << ""
                               << " "
                               << "";
        // A number is passed on as typed. Negative values and a minimum above the maximum are not
        // corrected or refused here, while text that is not a number, such as "3000a", is left
        // out.
        QTest::newRow("negative") << "-5" << "" << R"("minWordCount":-5)";
        QTest::newRow("min above max") << "90000" << "50000" << R"("minWordCount":90000,"maxWordCount":50000)";
    }
    void wordCounts() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, sent);
        CallPublishFields fields{.title = QStringLiteral("T"), .summary = QStringLiteral("S")};
        fields.minWordCount = minimum;
        fields.maxWordCount = maximum;
        // Compares the whole body as text, so the key order is pinned too. For "  30000 " the
        // result is {"title":"T","summary":"S","genres":[],"minWordCount":30000}.
        const QString expected = QStringLiteral(R"({"title":"T","summary":"S","genres":[])") +
                                 (sent.isEmpty() ? QString() : u',' + sent) + u'}';
        QCOMPARE(json::dumpCompactText(callDraftOf(fields).toJson()), expected);
    }

    void publishChecksTitleAndSummaryOnly() {
        PostingRig rig;
        rig.signIn();
        CallPublishPage page(rig.publishServices(false));
        // Spaces and line breaks alone count as missing, for the title and the summary alike.
        page.findChild<QLineEdit*>(QStringLiteral("call-publish-title"))->setText(QStringLiteral("   "));
        page.findChild<QPlainTextEdit*>(QStringLiteral("call-publish-summary"))->setPlainText(QStringLiteral(" \n "));
        page.findChild<QPushButton*>(QStringLiteral("call-publish-submit"))->click();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("call-publish-title-error"))->property("text").toString(),
                 texts.callPublishTitleRequired());
        // The page is never shown, so isVisible() would be false for every child; isVisibleTo()
        // tells whether the label would appear along with the page.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("call-publish-summary-error"))->isVisibleTo(&page));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void publishSignedOutAsksNothing() {
        PostingRig rig;
        // Even with a call id to load, a signed-out page must show the sign-in view and send no
        // request.
        CallPublishPage page(rig.publishServices(), QStringLiteral("c1"));
        QCOMPARE(page.findChild<QStackedWidget*>()->currentWidget()->objectName(), QStringLiteral("call-publish-sign-in"));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void editingACallWithoutRequirementSendsOnlyTheTexts() {
        PostingRig rig;
        json::Json call = ownCall("c1", "open", "长篇悬疑征稿");
        // Without a requirement object the genres field must load as empty text and the word
        // counts must stay unset.
        call.erase("requirement");
        call["deadline"] = "2026-09-30";
        // The board serves the call by id, so it has to be in place before the page is built and
        // starts loading.
        rig.board->calls.insert(QStringLiteral("c1"), call);
        rig.signIn();
        CallPublishPage page(rig.publishServices(false), QStringLiteral("c1"));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(page.fields().genres, QString());
        QCOMPARE(page.fields().deadline, std::optional<QDate>(QDate(2026, 9, 30)));
        // The trailing button of the deadline field clears the date; the saved body below must
        // then have no deadline key at all.
        auto* clear = page.findChild<QToolButton*>(QStringLiteral("call-publish-deadline-trailing"));
        clear->click();
        QVERIFY(!page.fields().deadline);
        QSignalSpy settled(&page, &CallPublishPage::settled);
        page.submit();
        QVERIFY(settled.wait());
        const QList<FakeSocialServer::Request> sent = rig.server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/call/c1"));
        QCOMPARE(sent.size(), 1);
        // Genres go out as an empty array even when there are none, while unset word counts and a
        // cleared deadline are omitted.
        QCOMPARE(json::dumpCompactText(sent[0].body),
                 QStringLiteral(R"({"title":"长篇悬疑征稿","summary":"面向原创长篇，欢迎投递未发表的作品。","genres":[]})"));
        QCOMPARE(rig.snacks, QStringList{l10n::AppLocalizations::of().callPublishSuccessEdit()});
        QCOMPARE(rig.replaced, QStringList{QStringLiteral("call-detail c1")});
    }

    void anUnsentCallOutlivesARestartUntilPublished() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("preferences.json"));
        PostingRig rig;
        rig.signIn();
        // Each page gets its own draft store, so drafts can pass between pages only through the
        // given preferences.
        const auto servicesOver = [&rig](std::shared_ptr<platform::PreferenceStore> preferences) {
            CallPublishServices services = rig.publishServices(false);
            services.drafts = std::make_shared<CallPublishDraftStore>(std::move(preferences));
            return services;
        };
        {
            // The page and both stores die at the end of this block. What the next page shows can
            // therefore only have come from the file.
            CallPublishPage typed(servicesOver(std::make_shared<platform::FilePreferenceStore>(path)));
            typed.findChild<QLineEdit*>(QStringLiteral("call-publish-title"))->setText(QStringLiteral("季度征稿"));
            typed.findChild<QPlainTextEdit*>(QStringLiteral("call-publish-summary"))->setPlainText(QStringLiteral("欢迎投稿\n第二行"));
            typed.findChild<QLineEdit*>(QStringLiteral("call-publish-genres"))->setText(QStringLiteral("Fantasy, Mystery"));
            typed.findChild<QLineEdit*>(QStringLiteral("call-publish-max-words"))->setText(QStringLiteral("80000"));
        }
        // A new store over the same file is what the next start reads.
        auto restarted = std::make_shared<platform::FilePreferenceStore>(path);
        CallPublishPage page(servicesOver(restarted));
        QCOMPARE(page.fields().title, QStringLiteral("季度征稿"));
        QCOMPARE(page.fields().summary, QStringLiteral("欢迎投稿\n第二行"));
        QCOMPARE(page.fields().genres, QStringLiteral("Fantasy, Mystery"));
        QCOMPARE(page.fields().maxWordCount, QStringLiteral("80000"));
        // Editing an existing call neither shows nor replaces the unsent one.
        rig.board->calls.insert(QStringLiteral("c1"), ownCall("c1", "open", "长篇悬疑征稿"));
        // A page with a call id leaves the stored draft alone: it shows the server's title, and
        // the draft is still in the preferences afterwards.
        CallPublishPage editing(servicesOver(restarted), QStringLiteral("c1"));
        QTRY_VERIFY(!editing.isLoading());
        QCOMPARE(editing.fields().title, QStringLiteral("长篇悬疑征稿"));
        QVERIFY(restarted->readString(CallPublishDraftStore::key()).value_or(QString()).contains(QStringLiteral("季度征稿")));
        // Submits the page that was filled from the draft, without typing anything again.
        page.submit();
        QTRY_COMPARE(rig.replaced, QStringList{QStringLiteral("call-detail new-1")});
        // The draft goes only after a successful publish. Opening another store over the same file
        // next proves that the removal was written to disk and not just dropped from memory.
        QVERIFY(!restarted->value(CallPublishDraftStore::key()));
        CallPublishPage fresh(servicesOver(std::make_shared<platform::FilePreferenceStore>(path)));
        QCOMPARE(fresh.fields().title, QString());
    }

    void emptyingTheFormDropsTheDraft() {
        // No sign-in is needed: drafts are kept locally, and this form is edited while signed out.
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        PostingRig rig;
        CallPublishServices services = rig.publishServices(false);
        services.drafts = std::make_shared<CallPublishDraftStore>(preferences);
        CallPublishPage page(services);
        auto* title = page.findChild<QLineEdit*>(QStringLiteral("call-publish-title"));
        title->setText(QStringLiteral("季度征稿"));
        // Checked without waiting, so the draft has to be stored while setText is still running.
        QVERIFY(preferences->value(CallPublishDraftStore::key()));
        // A form holding only blanks counts as empty, so the key is removed instead of an empty
        // draft being stored.
        title->setText(QStringLiteral("  "));
        QVERIFY(!preferences->value(CallPublishDraftStore::key()));
    }

    void aFailedSaveKeepsTheForm_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("retryAfter");
        // True when the message names the wait in seconds. That depends on a retry time being
        // sent, not on the status: 503 with 30 seconds gets it, while 429 without one gets the
        // general rate-limit text.
        QTest::addColumn<bool>("rateText");
        QTest::newRow("retry after 30") << 429 << 30 << true;
        QTest::newRow("retry after on 503") << 503 << 30 << true;
        QTest::newRow("429 without retry") << 429 << 0 << false;
    }
    void aFailedSaveKeepsTheForm() {
        QFETCH(int, status);
        QFETCH(int, retryAfter);
        QFETCH(bool, rateText);
        PostingRig rig;
        rig.signIn();
        FakeSocialServer::Reply refusal = FakeSocialServer::error(status, "slow_down", "Too many calls");
        if (retryAfter > 0) refusal = FakeSocialServer::withRetryAfterSec(refusal, retryAfter);
        // Holding the refusal makes the in-flight state observable: the submit button must be off
        // until the reply arrives, then on again for another try.
        rig.server.enqueue(QStringLiteral("POST"), QStringLiteral("/social/call"), FakeSocialServer::held(refusal),
                           FakeSocialServer::Access::signedIn);
        CallPublishPage page(rig.publishServices(false));
        page.findChild<QLineEdit*>(QStringLiteral("call-publish-title"))->setText(QStringLiteral("季度征稿"));
        page.findChild<QPlainTextEdit*>(QStringLiteral("call-publish-summary"))->setPlainText(QStringLiteral("欢迎投稿"));
        auto* button = page.findChild<QPushButton*>(QStringLiteral("call-publish-submit"));
        button->click();
        QTRY_COMPARE(rig.server.heldCount(), 1);
        QVERIFY(!button->isEnabled());
        QVERIFY(page.isSubmitting());
        rig.server.releaseHeld();
        QTRY_VERIFY(!page.isSubmitting());
        QVERIFY(button->isEnabled());
        QCOMPARE(rig.snacks, QStringList{rateText ? l10n::AppLocalizations::of().callDetailRateLimited(QStringLiteral("30"))
                                                  : l10n::AppLocalizations::of().socialErrorRateLimitedTitle() + u' ' + l10n::AppLocalizations::of().socialErrorRateLimitedAdvice()});
        // After a refusal the typed text stays and no navigation happens, so the user can simply
        // submit again.
        QCOMPARE(page.fields().title, QStringLiteral("季度征稿"));
        QVERIFY(rig.replaced.isEmpty());
    }

    void banner_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("withRepository");
        // Stored as a number so that -1 can mean that no banner is expected.
        QTest::addColumn<int>("look");
        QTest::newRow("verified") << QByteArray(R"({"organization":{"status":"verified","name":"山月出版社"}})") << true
                                  << int(CallOrganizationBanner::Look::verified);
        // Several server statuses share a look: needs_more_info is displayed as pending, and
        // revoked as unverified.
        QTest::newRow("needs more info") << QByteArray(R"({"organization":{"status":"needs_more_info"}})") << true
                                         << int(CallOrganizationBanner::Look::pending);
        QTest::newRow("revoked") << QByteArray(R"({"organization":{"status":"revoked"}})") << true
                                 << int(CallOrganizationBanner::Look::unverified);
        QTest::newRow("no record") << QByteArray(R"({"organization":null})") << true << -1;
        // The answer here says verified, but without a repository the page never asks, so no
        // banner may appear.
        QTest::newRow("no repository") << QByteArray(R"({"organization":{"status":"verified"}})") << false << -1;
    }
    void banner() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, withRepository);
        QFETCH(int, look);
        PostingRig rig;
        rig.organization = *json::parse(QByteArrayView(answer));
        rig.signIn();
        CallPublishPage page(rig.publishServices(withRepository));
        if (withRepository) {
            QSignalSpy settled(&page, &CallPublishPage::settled);
            // The banner depends on the organization reply, so it can be judged only after the
            // page has settled.
            QVERIFY(settled.wait());
        } else {
            QVERIFY(rig.server.requests().isEmpty());
        }
        QCOMPARE(page.banner() != nullptr, look >= 0);
        // Leaves before the banner is dereferenced, since it is null in these rows.
        if (look < 0) return;
        QCOMPARE(int(page.banner()->look()), look);
        // Only a verified organization has nothing left to do, so its banner alone lacks the
        // action button.
        QCOMPARE(page.banner()->findChild<QPushButton*>(QStringLiteral("call-publish-org-action")) != nullptr,
                 look != int(CallOrganizationBanner::Look::verified));
    }

    void calendarBounds() {
        const CallDeadlineRange range = CallDeadlineRange::around(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
        QCOMPARE(range.first, QDate(2026, 6, 14));
        // The range opens one day before today and closes 3650 days after it. Ten calendar years
        // from 15 June 2026 span 3653 days, because 2028, 2032 and 2036 are leap years, so the
        // last day is 12 June and not 15 June.
        QCOMPARE(range.last, QDate(2036, 6, 12));
        QCOMPARE(range.startFor(std::nullopt, QDate(2026, 6, 15)), QDate(2026, 6, 15));
        // A deadline before the range is moved to its first day, so the calendar never opens on a
        // day outside its bounds; with no deadline it opens on today.
        QCOMPARE(range.startFor(QDate(2025, 1, 1), QDate(2026, 6, 15)), QDate(2026, 6, 14));
        QCOMPARE(callPublishDateText(QDate(2026, 9, 3)), QStringLiteral("2026-09-03"));
    }

    void aChosenDayBecomesTheDeadline() {
        PostingRig rig;
        rig.signIn();
        CallPublishServices services = rig.publishServices(false);
        std::optional<QDate> asked;
        // This picker replies without suspending, so the chosen date is in the form by the time
        // pickDate() returns. It also notes the start day it was offered, which is the rig's fixed
        // today because no deadline is set.
        services.pickDate = [&asked](QWidget*, QDate start, CallDeadlineRange) -> QCoro::Task<std::optional<QDate>> {
            asked = start;
            co_return QDate(2026, 12, 31);
        };
        CallPublishPage page(std::move(services));
        page.pickDate();
        QCOMPARE(asked, std::optional<QDate>(QDate(2026, 6, 15)));
        QCOMPARE(page.fields().deadline, std::optional<QDate>(QDate(2026, 12, 31)));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("zh") << "zh";
    }
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English set by init: emplace ends the old language scope before starting
        // the new one, and cleanup ends this one.
        language_.emplace(language);
        const test::ScopedProductLook look;
        {
            PostingRig rig;
            CallMinePage page(rig.mineServices());
            QVERIFY(!postingShot(page, QStringLiteral("mine-signed-out-") + language).isEmpty());
        }
        {
            PostingRig rig;
            rig.signIn();
            CallMinePage page(rig.mineServices());
            QTRY_VERIFY(!page.postsTab()->isLoading());
            QVERIFY(!postingShot(page, QStringLiteral("mine-empty-") + language).isEmpty());
        }
        {
            PostingRig rig;
            *rig.mine = json::Json::array({ownCall("c1", "open", "长篇悬疑征稿：寻找下一部城市推理"),
                                           ownCall("c2", "closingSoon", "短篇科幻合集征稿"),
                                           ownCall("c3", "archived", "春季散文征集")});
            rig.signIn();
            CallMinePage page(rig.mineServices());
            QTRY_VERIFY(!page.postsTab()->isLoading());
            QVERIFY(!postingShot(page, QStringLiteral("mine-filled-") + language).isEmpty());
            // The favourites come from the rig's fixed reply with one aggregated and one platform
            // call, so the picture shows both kinds.
            page.tabBar()->setCurrentIndex(1);
            QTRY_VERIFY(page.favoritesTab() != nullptr && !page.favoritesTab()->isLoading());
            QVERIFY(!postingShot(page, QStringLiteral("mine-favorites-") + language).isEmpty());
        }
        // One server status for each banner look; the name is used only in the picture's file
        // name.
        const std::pair<const char*, const char*> banners[] = {
            {"verified", R"({"organization":{"status":"verified","name":"山月出版社","categoryLabel":"出版社"}})"},
            {"pending", R"({"organization":{"status":"pending","name":"山月出版社"}})"},
            {"unverified", R"({"organization":{"status":"rejected"}})"}};
        for (const auto& [name, answer] : banners) {
            PostingRig rig;
            rig.organization = postingJson(answer);
            rig.signIn();
            // Needs the repository, which is on by default, or the wait for a banner would time
            // out.
            CallPublishPage page(rig.publishServices());
            QTRY_VERIFY(page.banner() != nullptr);
            QVERIFY(!postingShot(page, QStringLiteral("publish-") + QString::fromLatin1(name) + u'-' + language,
                                 QSize(420, 1180)).isEmpty());
        }
        {
            PostingRig rig;
            json::Json call = ownCall("c1", "open", "长篇悬疑征稿");
            call["content"] = "我们正在寻找节奏紧凑、结构完整的长篇悬疑作品。";
            // Covers genres, a minimum word count and the payment kind but no maximum, so the edit
            // form is pictured partly filled.
            call["requirement"] = {{"genres", {"悬疑", "推理"}}, {"minWordCount", 100000}, {"compensationKind", "版税"}};
            rig.board->calls.insert(QStringLiteral("c1"), call);
            rig.signIn();
            CallPublishPage page(rig.publishServices(false), QStringLiteral("c1"));
            QTRY_VERIFY(!page.isLoading());
            QVERIFY(!postingShot(page, QStringLiteral("publish-edit-") + language, QSize(420, 1180)).isEmpty());
        }
        {
            PostingRig rig;
            CallPublishPage page(rig.publishServices());
            QVERIFY(!postingShot(page, QStringLiteral("publish-signed-out-") + language).isEmpty());
        }
    }

private:
    // Optional so that a language scope can be ended and started again between test functions and
    // rows.
    std::optional<test::ScopedLanguage> language_;
};

// The .moc include that follows is required because classes with Q_OBJECT are defined in this
// .cpp, and their generated code needs those definitions.
QUILLORY_TEST_CLASS(CallPostingPagesTest)

#include "call_posting_pages_test.moc"
