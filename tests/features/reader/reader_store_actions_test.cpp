/*
 * Opens a reader page on a store book, with a fake social server behind the online store, and
 * checks the actions a reader has there: favourite, follow, author profile and community.
 * storeBook supplies the snapshot, StoreBookSource feeds it to the page, and StoreRig owns server,
 * session, client, store and page while it records navigation and login prompts. Tests that read
 * the community menu first wait for the reading state, then show the chrome, because a hidden
 * button yields an empty list.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "scoped_language.h"
#include "social_store_repository.h"
#include "task_runner.h"

#include "features/online_store/domain/online_store_genre.h"
#include "features/reader/application/reader_content_source.h"
#include "features/reader/data/reader_local_state_repository.h"
#include "features/reader/domain/reader_copy.h"
#include "features/reader/domain/reader_store_work_item.h"
#include "features/reader/presentation/reader_chrome.h"
#include "features/reader/presentation/reader_content_view.h"
#include "features/reader/presentation/reader_page.h"
#include "features/reader/presentation/reader_paged_chapter_view.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/user/application/user_session_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace quillory;
using namespace quillory::reader;
using test::FakeSocialServer;

namespace reader_store_actions_test {

// Some values are chosen to show clean-up and origin: the store item id is padded, the author name
// is blank, and the comment target's work id "w1" differs from the book's own work id. A result
// built from the wrong field therefore shows.
ReaderBookSnapshot storeBook(const QString& authorId, std::optional<QString> kind) {
    ReaderBookSnapshot book;
    book.workId = QStringLiteral("remote-store:s1:u1");
    book.title = QStringLiteral("渡口的雨");
    book.accessMode = ReaderAccessMode::remoteStore;
    book.authorId = authorId;
    book.authorName = QStringLiteral(" ");
    book.storeItemId = QStringLiteral(" s1 ");
    book.communityId = QStringLiteral("c1");
    book.communityName = QStringLiteral("雨巷书院");
    book.kind = std::move(kind);
    book.favoriteCount = 7;
    ReaderCommentTarget target;
    target.kind = ReaderCommentTarget::Kind::storeItem;
    target.workId = QStringLiteral("w1");
    target.revisionId = QStringLiteral("r1");
    book.commentTarget = target;
    ReaderChapterSnapshot chapter;
    chapter.id = QStringLiteral("c0");
    chapter.title = QStringLiteral("第一章");
    chapter.content = QStringLiteral("雨下了三天。");
    // The text is already in the snapshot, so the chapter is marked as loaded.
    chapter.contentLoaded = true;
    book.chapters.push_back(chapter);
    return book;
}

// Answers every load with a copy of the same book and ignores both arguments, so changes the page
// makes to its own book do not reach this one.
class StoreBookSource final : public ReaderContentSource {
public:
    explicit StoreBookSource(ReaderBookSnapshot book) : book_(std::move(book)) {}
    QCoro::Task<ReaderBookSnapshot> loadBook(QString, QString) override {
        const ReaderBookSnapshot book = book_;
        co_return book;
    }

private:
    ReaderBookSnapshot book_;
};

// The store book "s1" in a reader over the store of a fake social server.
struct StoreRig {
    // Members are initialised in the order of their declaration, not of this list. Session uses
    // the server, client uses the session and store uses the client, so the declarations below
    // must keep that order.
    StoreRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession,
                                                                session.tokens)),
          store(test::socialStoreRepository(client, session.socialSession)) {
        // The book starts with 7 favourites and the answer says 8 and favourited, so a test can
        // see that the page took over the change. The route is registered for signed-in requests.
        server.respond(
            QStringLiteral("PUT"), QStringLiteral("/social/store/:id/favorite"),
            [](const FakeSocialServer::Request&, int) {
                return FakeSocialServer::item(
                    {{"id", "s1"}, {"viewer", {{"isFavorited", true}}}, {"favoriteCount", 8}});
            },
            FakeSocialServer::Access::signedIn);
    }

    // The callbacks capture this rig, so it must stay in place while the page is in use. The
    // returned reference lasts until the next open or the end of the rig, since each call replaces
    // the page and gives it a fresh local state store.
    ReaderPage& open(const ReaderBookSnapshot& book) {
        ReaderPageInputs inputs;
        inputs.source = std::make_shared<StoreBookSource>(book);
        inputs.store = std::make_shared<MemoryReaderLocalStateRepository>();
        inputs.workId = book.workId;
        inputs.onlineStore = store;
        ReaderPageDependencies dependencies;
        dependencies.push = [this](const QString& name, const QHash<QString, QString>& path) {
            // One entry reads like "community-detail c1". QHash has no fixed order, so the text is
            // predictable only for routes with a single path value.
            pushed.append(name + u' ' + path.values().join(u','));
        };
        dependencies.loginRequired = [this] { ++loginPrompts; };
        page = std::make_unique<ReaderPage>(std::move(inputs), std::move(dependencies));
        page->resize(720, 720);
        // isVisible() is true only when the parents are shown too, so checks on the buttons need
        // the page on screen.
        page->show();
        return *page;
    }

    int favoriteRequests() const {
        // Counts requests to the trimmed id "s1"; the snapshot holds it with spaces around it.
        return server.requestsTo(QStringLiteral("PUT"), QStringLiteral("/social/store/s1/favorite")).size();
    }

    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<online_store::QuilloryOnlineStoreRepository> store;
    std::unique_ptr<ReaderPage> page;
    QStringList pushed;
    int loginPrompts = 0;
};

// The community menu's entries as the top bar shows them.
QStringList communityMenu(ReaderPage& page) {
    // A missing or hidden button, or a menu that did not open, gives an empty list, so the
    // caller's comparison fails instead of a null pointer being used.
    auto* button = page.findChild<QAbstractButton*>(QStringLiteral("reader-chrome-community"));
    if (button == nullptr || !button->isVisible()) return {};
    // The menu is looked up right after the click, so it must already be open when click()
    // returns; a menu that blocked until closed would hold this call up.
    button->click();
    QMenu* menu = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The visibility test passes over an earlier menu of the same name that is closed but
        // still exists.
        if (widget->objectName() == u"reader-community-menu" && widget->isVisible())
            menu = qobject_cast<QMenu*>(widget);
    }
    if (menu == nullptr) return {};
    QStringList texts;
    for (QAction* action : menu->actions()) texts.append(action->text());
    // The texts are copied first; closing then keeps this menu from being found by the next call.
    menu->close();
    return texts;
}

}  // namespace reader_store_actions_test

using namespace reader_store_actions_test;

class ReaderStoreActionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init and cleanup around each test function and each data row, so the language is
    // set anew every time and the menu texts are compared in one language.
    void init() { language_.emplace(QStringLiteral("zh")); }
    void cleanup() { language_.reset(); }

    void theWorkItem_data() {
        QTest::addColumn<QString>("authorId");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("built");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("category");
        // Genre and category are placeholders in this row: the test returns before comparing them
        // when no item is built.
        QTest::newRow("blank author") << " "
                                      << "novel" << false << 0 << "";
        QTest::newRow("mediumShort") << "a1"
                                     << "mediumShort" << true
                                     << int(online_store::OnlineStoreGenre::mediumShort) << "mediumShort";
        // The kind must be a null QString, not "", because the test turns only null into an absent
        // kind. Absent then gives the long novel genre and the category "novel".
        QTest::newRow("no kind") << "a1" << QString() << true
                                 << int(online_store::OnlineStoreGenre::longNovel) << "novel";
    }
    void theWorkItem() {
        QFETCH(QString, authorId);
        QFETCH(QString, kind);
        QFETCH(bool, built);
        QFETCH(int, genre);
        QFETCH(QString, category);
        const ReaderBookSnapshot book =
            storeBook(authorId, kind.isNull() ? std::nullopt : std::optional(kind));
        const std::optional<online_store::OnlineStoreWorkItem> item = readerStoreWorkItem(book);
        QCOMPARE(item.has_value(), built);
        if (!item) return;
        QCOMPARE(int(item->genre), genre);
        QCOMPARE(item->category, category);
        // The padded " s1 " of the snapshot arrives trimmed.
        QCOMPARE(item->id, QStringLiteral("s1"));
        // Work and revision ids come from the comment target, not from the book's work id
        // "remote-store:s1:u1".
        QCOMPARE(item->workId, QStringLiteral("w1"));
        QCOMPARE(item->revisionId, std::optional<QString>(QStringLiteral("r1")));
        // The author name in the snapshot is a single space, so the author id stands in for it.
        QCOMPARE(item->authorName, QStringLiteral("a1"));
        QCOMPARE(item->favoriteCount, qint64(7));
    }

    // A blank author: no profile, no follow; the favourite entry sends nothing.
    void aBlankAuthorOffersNeitherProfileNorFollow() {
        StoreRig rig;
        ReaderPage& page = rig.open(storeBook(QStringLiteral(" "), std::nullopt));
        // The book is loaded by a coroutine, so the test waits for the reading state before it
        // touches the chrome.
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        page.controller().showChrome();
        QTRY_VERIFY(page.chrome().topBar()->isVisible());
        QVERIFY(!page.findChild<QAbstractButton*>(QStringLiteral("reader-chrome-author"))->isVisible());
        QCOMPARE(communityMenu(page), (QStringList{ReaderCopy::openCommunity(), ReaderCopy::addFavorite()}));
        // Nobody is signed in here, yet no login prompt appears: a blank author ends the action
        // before the sign-in check. With author "a1" the same call does prompt, as the signed-out
        // test shows.
        test::run(page.toggleRemoteFavorite());
        QCOMPARE(rig.favoriteRequests(), 0);
        QCOMPARE(rig.loginPrompts, 0);
    }

    void aFavouriteShowsTheAnswer() {
        StoreRig rig;
        // Signing in comes before the toggle; otherwise the action would end in a login prompt and
        // send no request.
        rig.server.signIn(*rig.session.controller, QStringLiteral("u1"));
        ReaderPage& page = rig.open(storeBook(QStringLiteral("a1"), std::nullopt));
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        page.controller().showChrome();
        QTRY_VERIFY(page.chrome().topBar()->isVisible());
        // With a real author id the follow entry joins the two that a blank author also gets.
        QCOMPARE(communityMenu(page), (QStringList{ReaderCopy::openCommunity(), ReaderCopy::addFavorite(),
                                                   ReaderCopy::followAuthor()}));
        test::run(page.toggleRemoteFavorite());
        QVERIFY(page.controller().book()->isCollected);
        QCOMPARE(page.controller().book()->favoriteCount, qint64(8));
        // The favourite's answer carries no chapters, so updating the book from it must leave the
        // loaded chapter in place.
        QCOMPARE(page.controller().book()->chapters.size(), std::size_t(1));
        // Index 1 is the favourite entry, which now offers removal. value() returns an empty
        // string when the menu did not open, so that case fails the comparison without an
        // out-of-range access.
        QCOMPARE(communityMenu(page).value(1), ReaderCopy::removeFavorite());
        page.findChild<QAbstractButton*>(QStringLiteral("reader-chrome-author"))->click();
        page.openRemoteCommunity();
        // The order of the entries matters: the author click pushes the profile first, then the
        // community follows.
        QCOMPARE(rig.pushed, (QStringList{"community-author-profile a1", "community-detail c1"}));
    }

    void signedOutLandsOnSignIn() {
        StoreRig rig;
        ReaderPage& page = rig.open(storeBook(QStringLiteral("a1"), std::nullopt));
        QTRY_COMPARE(page.controller().screenState(), ReaderScreenState::reading);
        // The actions are called directly, so the chrome need not be shown. Each of the two adds
        // one login prompt and leaves its flag in the book unset.
        test::run(page.toggleRemoteFavorite());
        test::run(page.toggleRemoteAuthorFollow());
        QCOMPARE(rig.loginPrompts, 2);
        QVERIFY(!page.controller().book()->isCollected);
        QVERIFY(!page.controller().book()->isAuthorFollowed);
        QCOMPARE(rig.favoriteRequests(), 0);
    }

private:
    // Optional, so that the language scope can begin in init and end in cleanup instead of lasting
    // as long as the test object.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(ReaderStoreActionsTest)
#include "reader_store_actions_test.moc"
