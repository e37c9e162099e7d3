/*
 * Drives a comment panel through its widgets, its list rows and its public calls, and checks both
 * what it shows and what it asks of its source. Most tests build a few entries, hand them to a
 * scripted source, open a screen over it and wait for the first load, then click or type and
 * compare rows, texts and the source's log of calls. The localized texts are installed before the
 * panel is built, and gates hold a request open where the moment between asking and answering
 * matters. The last two tests replace the scripted source with the remote repository over a fake
 * server and with the development source, and save screenshots.
 */
#include "test_registry.h"

#include "fake_social_server.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/comments/application/comment_draft_book.h"
#include "features/comments/data/mock_social_comment_repository.h"
#include "features/comments/data/remote_social_comment_repository.h"
#include "features/comments/presentation/comment_panel.h"
#include "features/comments/presentation/comment_thread_model.h"
#include "features/comments/presentation/comment_tile_delegate.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_api_exception.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <time.h>
#include <stdexcept>

using namespace quillory;
using namespace quillory::comments;
using test::FakeSocialServer;

namespace comment_panel_test {

// An entry without a parent is top-level. All entries share one creation time, so the order seen
// in a test comes from the list alone. The text follows from the id: entry("t") reads "Text of t",
// which the editing test expects to find in the field.
CommentEntry entry(const QString& id, const std::optional<QString>& parent = std::nullopt,
                   const QString& authorId = QStringLiteral("a1"), const QString& name = QStringLiteral("Ann")) {
    CommentEntry made;
    made.id = id;
    made.parentId = parent;
    made.author = CommentAuthor{authorId, name, std::nullopt};
    made.content = QStringLiteral("Text of ") + id;
    made.createdAt = QDateTime(QDate(2026, 7, 1), QTime(12, 0));
    return made;
}

// Opens when the test says so; a source's call waits on it.
class Gate final : public QObject {
    Q_OBJECT
public:
    // The signal is not remembered: it resumes just the calls already waiting. A test must
    // therefore see the call in the log before it opens the gate. The same gate can be used again
    // for a later call.
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

// A source answering from a list, recording what it was asked.
class ScriptedSource final : public CommentRepository {
public:
    // The composer test overwrites canCompose and hint here before it builds the panel.
    CommentRepositoryCapabilities capabilities{CommentSourceKind::remoteSocial, true, false, std::nullopt};
    bool authenticated = true;
    // One flag answers for liking, editing, deleting and reporting; while it is true the row menu
    // holds edit, delete and report.
    bool rights = true;
    QList<CommentEntry> entries;
    // Runs after the call is logged, so a refused write still appears in calls. Listing does not
    // consult it, which lets the panel load and reload while writes fail.
    std::function<void()> failWith;  // thrown by every write when set
    // Not owned. The gate belongs to the test and has to stay alive while a call is suspended on
    // it.
    Gate* likeGate = nullptr;
    Gate* createGate = nullptr;
    // One line for each request, in order. The panel's own first load puts "list" at index 0, so a
    // test's first write is at index 1.
    QStringList calls;

    CommentRepositoryCapabilities describeCapabilities() const override { return capabilities; }
    bool isAuthenticated() const override { return authenticated; }
    bool canLike() const override { return rights; }
    bool canEdit(const CommentEntry&) const override { return rights; }
    bool canDelete(const CommentEntry&) const override { return rights; }
    bool canReport() const override { return rights; }

    QCoro::Task<QList<CommentEntry>> listComments(CommentTarget) override {
        calls << QStringLiteral("list");
        // A copy: co_return of a member moves it out.
        co_return QList<CommentEntry>(entries);
    }
    // The order is log, wait, fail, answer: a test can see the request while it is still held at
    // the gate. The new entry is not added to entries, so the list that follows is unchanged and
    // tests check the log instead of a new row.
    QCoro::Task<CommentEntry> createComment(CommentTarget, QString content, std::optional<QString> parentId,
                                            std::optional<QString> replyToUserId) override {
        // A missing parent or user is written as "-", so a plain comment reads "create hello - -"
        // and a reply "create agreed t bob". Passing the three values in one arg() call keeps a
        // "%1" inside the content from being replaced in turn.
        calls << QStringLiteral("create %1 %2 %3")
                     .arg(content, parentId.value_or(QStringLiteral("-")), replyToUserId.value_or(QStringLiteral("-")));
        if (createGate != nullptr) co_await qCoro(createGate, &Gate::opened);
        if (failWith) failWith();
        co_return entry(QStringLiteral("new"));
    }
    QCoro::Task<CommentEntry> updateComment(CommentTarget, QString commentId, QString content) override {
        calls << QStringLiteral("update %1 %2").arg(commentId, content);
        if (failWith) failWith();
        // The answer carries the standard text for the id, not the new content; the new content is
        // to be found in the log.
        co_return entry(commentId);
    }
    QCoro::Task<void> deleteComment(CommentTarget, QString commentId) override {
        calls << QStringLiteral("delete ") + commentId;
        if (failWith) failWith();
        co_return;
    }
    QCoro::Task<CommentEntry> likeComment(CommentTarget, QString commentId) override {
        calls << QStringLiteral("like ") + commentId;
        if (likeGate != nullptr) co_await qCoro(likeGate, &Gate::opened);
        if (failWith) failWith();
        CommentEntry liked = entry(commentId);
        // A fixed number that differs from the 0 an entry starts with, so a count of 7 on screen
        // can come only from this answer.
        liked.likeCount = 7;
        co_return liked;
    }
    QCoro::Task<void> reportComment(QString commentId) override {
        calls << QStringLiteral("report ") + commentId;
        if (failWith) failWith();
        co_return;
    }
};

// Equal values on each call, so two screens built from separate calls share one draft. The "k1"
// also turns up in the ids of the development thread.
CommentTarget serverTarget() {
    return CommentTarget::call(QStringLiteral("u9"), QStringLiteral("k1"), QStringLiteral("/calls/k1"),
                               QStringLiteral("A call"));
}

// English texts installed for one test.
class Texts {
public:
    // The language is stored before initialize() and install() run, so the English choice is
    // already there for them. The store belongs to this object, so one test's choice does not
    // reach the next.
    Texts() : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
    }

private:
    // Must stay above scope_: members are built in declaration order, and scope_ takes this store
    // in its constructor.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;
};

// A panel shown in a window over a source.
struct Screen {
    // Builds the panel, shows it and returns once the first load has ended. The callbacks capture
    // this, so a Screen has to stay where it was built. Destroying it destroys the window and the
    // panel with it, which the draft test uses to end a panel.
    explicit Screen(std::shared_ptr<CommentRepository> source, CommentTarget target = serverTarget(),
                    bool embedded = false, QSize size = QSize(420, 640),
                    std::shared_ptr<CommentDraftBook> drafts = nullptr) {
        CommentPanelOptions options;
        options.repository = std::move(source);
        options.target = std::move(target);
        options.strings = CommentCopy::remotePanelStrings();
        options.embedded = embedded;
        options.onTopLevelCountChanged = [this](int count) { counts << count; };
        CommentPanelServices services;
        services.openAuthor = [this](const QString& id) { opened << id; };
        services.openLogin = [this] { ++logins; };
        services.snack = [this](const QString& text) { snacks << text; };
        // Counts the question, then gives the prepared answer without showing a dialog. The answer
        // is read at the moment of asking, so a test may set it after the panel is built.
        services.confirm = [this](QWidget*, app::AppConfirmation) -> QCoro::Task<bool> {
            questions += 1;
            co_return answer;
        };
        // Null means no book: text left in the field is then kept nowhere.
        services.drafts = std::move(drafts);
        panel = new CommentPanel(std::move(options), std::move(services), &window);
        // The window has no layout, so resizing it does not resize the panel; both need the size.
        window.resize(size);
        panel->resize(size);
        window.show();
        // After this, the log already holds "list" and the rows are in place, so tests can act at
        // once.
        QTRY_VERIFY(!panel->isLoading());
    }

    // The cast is unchecked and holds as long as the panel's list uses this delegate.
    CommentTileDelegate& delegate() const { return *static_cast<CommentTileDelegate*>(panel->list()->itemDelegate()); }
    // Clicks one part of a row of the list.
    void click(int row, CommentTileDelegate::Area area) {
        // The parts of a row are not widgets. The delegate computes a part's rectangle from the
        // row's place in the viewport, so the row is scrolled into view before it is measured, and
        // the click goes to the viewport at the centre of that rectangle.
        QListView* list = panel->list();
        const QModelIndex index = panel->model().index(row);
        list->scrollTo(index);
        const QRect part = delegate().rectOf(list->visualRect(index), index, area);
        QVERIFY2(!part.isEmpty(), "the row has no such part");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, part.center());
    }
    // Looks at the rows now in the model and gives -1 when none has the id. A reply folded away in
    // a collapsed thread has no row, so it is found only after the thread is expanded.
    int rowOf(const QString& id) const {
        for (int row = 0; row < panel->model().rowCount(); ++row) {
            if (panel->model().index(row).data(CommentThreadModel::EntryIdRole).toString() == id) return row;
        }
        return -1;
    }
    // Turns the model into short strings that a test can compare whole: "#1 t" is a top-level
    // comment with its floor number, "  r0" a reply, "  [3]" the toggle with the thread's reply
    // total, and "header" the page's header.
    QStringList rows() const {
        QStringList shown;
        for (int row = 0; row < panel->model().rowCount(); ++row) {
            const QModelIndex index = panel->model().index(row);
            switch (CommentThreadModel::RowKind(index.data(CommentThreadModel::KindRole).toInt())) {
            case CommentThreadModel::RowKind::comment:
                shown << QStringLiteral("#%1 ").arg(index.data(CommentThreadModel::FloorRole).toInt()) +
                             index.data(CommentThreadModel::EntryIdRole).toString();
                break;
            case CommentThreadModel::RowKind::reply:
                shown << QStringLiteral("  ") + index.data(CommentThreadModel::EntryIdRole).toString();
                break;
            case CommentThreadModel::RowKind::toggle:
                shown << QStringLiteral("  [%1]").arg(index.data(CommentThreadModel::ReplyTotalRole).toInt());
                break;
            case CommentThreadModel::RowKind::header:
                shown << QStringLiteral("header");
                break;
            }
        }
        return shown;
    }
    // Finds a child at any depth by object name and type; null when there is none. type() and
    // send() use the result directly, so they need a panel that has its field and button.
    template <class T>
    T* part(const char* name) const {
        return panel->findChild<T*>(QString::fromLatin1(name));
    }
    // Replaces the whole text, clears the undo history and leaves the cursor at the start. A test
    // that goes on typing has to move the cursor first.
    void type(const QString& text) { part<QPlainTextEdit>("comment-panel-field")->setPlainText(text); }
    void send() { QTest::mouseClick(part<QPushButton>("comment-panel-submit"), Qt::LeftButton); }
    // Asks whether the widget would be visible inside the window, so a hidden parent counts as
    // hidden but the state of the window itself does not matter. A widget that was never made also
    // counts as not shown.
    bool shows(const char* name) const {
        QWidget* widget = part<QWidget>(name);
        return widget != nullptr && widget->isVisibleTo(&window);
    }

    QWidget window;
    // Owned by the window as its child, never deleted here.
    CommentPanel* panel = nullptr;
    QList<int> counts;
    QStringList opened;
    QStringList snacks;
    int logins = 0;
    int questions = 0;
    bool answer = true;
};

// Shared so that the test can still read the log and change the entries after the panel has the
// source, and so that several screens can use the same source in turn.
std::shared_ptr<ScriptedSource> sourceWith(QList<CommentEntry> entries) {
    auto source = std::make_shared<ScriptedSource>();
    source->entries = std::move(entries);
    return source;
}

using Failure = std::function<void()>;

}  // namespace comment_panel_test

using namespace comment_panel_test;
// Lets a Failure be a column of test data. The macro belongs at global scope, hence the full name.
Q_DECLARE_METATYPE(comment_panel_test::Failure)

class CommentPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A server's UTC time is shown on the reader's own clock.
    void aCommentTimeReadsInLocalTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("shown");
        // The sign in a TZ string is reversed: "CST-8" is eight hours ahead of UTC, so 16:30 on 2
        // January becomes 00:30 on the 3rd. "EST5" is five hours behind and gives 11:30 on the
        // same day.
        QTest::newRow("UTC+8") << QByteArray("CST-8") << QStringLiteral("01-03 00:30");
        QTest::newRow("UTC-5") << QByteArray("EST5") << QStringLiteral("01-02 11:30");
    }
    void aCommentTimeReadsInLocalTime() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, shown);
        const QByteArray before = qgetenv("TZ");
        // An empty TZ and an unset one mean different zones, so the value alone is not enough to
        // put things back.
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
        // Makes the C library take up the changed TZ; it is called again after the old value is
        // restored.
        tzset();
        const QString label = commentTimeLabel(QDateTime(QDate(2026, 1, 2), QTime(16, 30), Qt::UTC));
        // Restored before the comparison, because a failed QCOMPARE leaves the function at once
        // and later tests would run in the wrong zone.
        if (hadZone) qputenv("TZ", before); else qunsetenv("TZ");
        tzset();
        QCOMPARE(label, shown);
    }

    void threadsSplitAsTheSourceOrders_data() {
        QTest::addColumn<int>("replies");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expanded");
        // Two replies fit without a toggle. With three, the collapsed thread shows two and a
        // toggle carrying the total, 3, not the one reply hidden. Expanding adds "r2" above the
        // toggle, which stays.
        QTest::newRow("two replies, no button") << 2 << QStringList{"#1 t", "  r0", "  r1", "#2 u"}
                                                << QStringList{"#1 t", "  r0", "  r1", "#2 u"};
        QTest::newRow("three replies, two and the button")
            << 3 << QStringList{"#1 t", "  r0", "  r1", "  [3]", "#2 u"}
            << QStringList{"#1 t", "  r0", "  r1", "  r2", "  [3]", "#2 u"};
    }
    void threadsSplitAsTheSourceOrders() {
        QFETCH(int, replies);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expanded);
        const Texts texts;
        QList<CommentEntry> entries{entry(QStringLiteral("t"))};
        for (int i = 0; i < replies; ++i) entries << entry(QStringLiteral("r%1").arg(i), QStringLiteral("t"));
        // The orphan names a parent that is not in the list. It gets no row and takes no floor
        // number: "u" is still #2, and the reported count is 2.
        entries << entry(QStringLiteral("orphan"), QStringLiteral("gone")) << entry(QStringLiteral("u"));
        Screen screen(sourceWith(entries));
        // Checks the model's signals and indexes during the toggle and the reload below. The
        // tester needs a non-const model while the panel gives out a const one, hence the cast.
        QAbstractItemModelTester tester(const_cast<CommentThreadModel*>(&screen.panel->model()),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(screen.rows(), rows);
        QCOMPARE(screen.counts, QList<int>{2});
        if (replies > 2) {
            // Row 3 is the toggle: t, r0 and r1 take rows 0 to 2.
            QCOMPARE(screen.panel->model().index(3).data(CommentThreadModel::ReplyTotalRole).toInt(), 3);
            screen.click(3, CommentTileDelegate::Area::toggle);
        } else {
            // There is no button to click with two replies, so the thread is toggled directly, and
            // the rows must stay as they were.
            screen.panel->toggleThread(QStringLiteral("t"));
        }
        QCOMPARE(screen.rows(), expanded);
        // The choice survives a new list.
        screen.panel->reload();
        QTRY_VERIFY(!screen.panel->isLoading());
        QCOMPARE(screen.rows(), expanded);
    }

    // The page's header is the list's first row and outlives every new list.
    void theHeaderScrollsWithTheThread() {
        const Texts texts;
        // Starts empty so that the header is first placed inside the empty state and must then
        // move into the list when entries arrive.
        auto source = sourceWith({});
        QWidget window;
        auto* header = new QLabel(QStringLiteral("The article"));
        header->setObjectName(QStringLiteral("article-header"));
        CommentPanelOptions options;
        options.repository = source;
        options.target = serverTarget();
        options.strings = CommentCopy::remotePanelStrings();
        options.header = header;
        options.embedded = true;
        auto* panel = new CommentPanel(std::move(options), {}, &window);
        window.resize(420, 640);
        panel->resize(420, 640);
        window.show();
        // Becomes null if the label is deleted, so the loop can tell a header that was moved from
        // one that was destroyed along with an old view.
        const QPointer<QLabel> held(header);
        QTRY_VERIFY(!panel->isLoading());
        QVERIFY(panel->findChild<QWidget*>(QStringLiteral("comment-panel-empty"))->isAncestorOf(header));
        QVERIFY(panel->findChild<QLabel*>(QStringLiteral("comment-panel-title")) == nullptr);
        source->entries = {entry(QStringLiteral("t"))};
        // The first round moves the header from the empty state to the list; the second loads a
        // new list while the header is already in it.
        for (int round = 0; round < 2; ++round) {
            panel->reload();
            QTRY_VERIFY(!panel->isLoading());
            QCoreApplication::processEvents();
            QVERIFY(held != nullptr);
            QVERIFY(panel->list()->viewport()->isAncestorOf(header));
            QVERIFY(header->isVisibleTo(&window));
        }
        QCOMPARE(panel->model().index(0).data(CommentThreadModel::KindRole).toInt(),
                 int(CommentThreadModel::RowKind::header));
        // The header takes row 0 but no floor number: the first comment, in row 1, is still floor
        // 1.
        QCOMPARE(panel->model().index(1).data(CommentThreadModel::FloorRole).toInt(), 1);
    }

    // The empty state depends on what the source returned, not on the rows. One orphan gives no
    // rows and a count of 0, yet the list stays up, unlike with a source that returns nothing.
    void onlyOrphanRepliesShowNothing() {
        const Texts texts;
        Screen screen(sourceWith({entry(QStringLiteral("r"), QStringLiteral("gone"))}));
        QCOMPARE(screen.rows(), QStringList());
        QCOMPARE(screen.counts, QList<int>{0});
        QVERIFY(!screen.shows("comment-panel-empty"));
        QVERIFY(screen.shows("comment-panel-list"));
    }

    void anEmptySourceShowsTheEmptyState() {
        const Texts texts;
        Screen screen(sourceWith({}));
        QVERIFY(screen.shows("comment-panel-empty"));
        QCOMPARE(screen.part<QLabel>("comment-panel-empty-title")->text(), CommentCopy::remoteEmptyTitle());
    }

    // A reply to a reply joins the thread, and answers the replied author.
    void aReplyToAReplyJoinsItsThread() {
        const Texts texts;
        // The reply's author has an id but a blank name, so the mode line must fall back to the
        // anonymous name while the request still carries "bob".
        auto source = sourceWith({entry(QStringLiteral("t")),
                                  entry(QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("bob"), QString())});
        Screen screen(source);
        screen.click(screen.rowOf(QStringLiteral("r")), CommentTileDelegate::Area::reply);
        QCOMPARE(screen.part<QLabel>("comment-panel-mode")->text(), CommentCopy::replyingTo(CommentCopy::anonymousAuthor()));
        // Asks the window for its focus widget, which does not need the window to be the active
        // one on the desktop.
        QCOMPARE(screen.window.focusWidget(), screen.part<QPlainTextEdit>("comment-panel-field"));
        screen.type(QStringLiteral("  agreed  "));
        screen.send();
        // The first load is skipped with mid(1). The text is trimmed, the parent is the thread's
        // top comment "t" and not the reply "r", and "bob" is the one answered. A new list follows
        // the write.
        QTRY_COMPARE(source->calls.mid(1), (QStringList{"create agreed t bob", "list"}));
        QTRY_VERIFY(!screen.panel->isLoading());
        QCOMPARE(screen.panel->replyParentId(), std::nullopt);
        QCOMPARE(screen.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QString());
    }

    void textTypedDuringASendSurvivesIt() {
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source);
        Gate gate;
        source->createGate = &gate;
        auto* field = screen.part<QPlainTextEdit>("comment-panel-field");
        screen.type(QStringLiteral("hello"));
        screen.send();
        // The send must have reached the gate before it is opened, or the signal would pass with
        // nobody waiting.
        QTRY_VERIFY(source->calls.contains(QStringLiteral("create hello - -")));
        // Setting the text left the cursor at the start; without this the keys would land before
        // "hello".
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(" more"));
        gate.open();
        // The second "list" is the reload after the comment was accepted.
        QTRY_COMPARE(source->calls.count(QStringLiteral("list")), 2);
        QTRY_VERIFY(!screen.panel->isLoading());
        // Just the sent part is taken out: "hello more" becomes " more", with its leading space.
        QCOMPARE(field->toPlainText(), QStringLiteral(" more"));
        // The removal has to be an edit in the document's history. Setting the text anew would
        // clear that history, and the undo below could not bring "hello more" back.
        QVERIFY(field->document()->isUndoAvailable());
        field->undo();
        QCOMPARE(field->toPlainText(), QStringLiteral("hello more"));
    }

    // Emptied by a send, the compact field is one line again, with no scroll bar.
    void theCompactFieldShrinksBackAfterASend_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("one line") << "Nice";
        // 40 wide characters and 30 times 7 others make 250, enough to wrap and still under the
        // server's limit of 500.
        QTest::newRow("wrapping past three lines") << QString(40, u'字') + QStringLiteral(" words ").repeated(30);
        QTest::newRow("line breaks") << "one\ntwo\nthree\nfour\nfive";
    }
    void theCompactFieldShrinksBackAfterASend() {
        QFETCH(QString, text);
        const test::ScopedProductLook look;
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source, serverTarget(), true);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        auto* field = screen.part<QPlainTextEdit>("comment-panel-field");
        // The height depends on the font and the look, so the empty field is measured first and
        // serves as the yardstick.
        const int oneLine = field->height();
        screen.type(text);
        screen.send();
        QTRY_COMPARE(source->calls.count(QStringLiteral("list")), 2);
        QTRY_VERIFY(!screen.panel->isLoading() && !screen.panel->isSubmitting());
        QCOMPARE(field->toPlainText(), QString());
        // Waits, since the field may reach its new height only after pending layout events have
        // run.
        QTRY_COMPARE(field->height(), oneLine);
        QVERIFY(!field->verticalScrollBar()->isVisible());
        QVERIFY(!field->horizontalScrollBar()->isVisible());
    }

    void theAuthorOpensByItsTrimmedId_data() {
        QTest::addColumn<QString>("authorId");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("an id") << " a7 " << QStringList{"a7"};
        // The row still has an author part to click, or click() would fail; the click just opens
        // nothing.
        QTest::newRow("no id") << "" << QStringList();
    }
    void theAuthorOpensByItsTrimmedId() {
        QFETCH(QString, authorId);
        QFETCH(QStringList, opened);
        const Texts texts;
        Screen screen(sourceWith({entry(QStringLiteral("t"), std::nullopt, authorId, QString())}));
        screen.click(0, CommentTileDelegate::Area::author);
        QCOMPARE(screen.opened, opened);
    }

    void blanksAreRefusedBeforeAnyRequest_data() {
        QTest::addColumn<bool>("localWork");
        QTest::newRow("server target") << false;
        QTest::newRow("local work") << true;
    }
    void blanksAreRefusedBeforeAnyRequest() {
        QFETCH(bool, localWork);
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source, localWork ? CommentTarget::localWork(QStringLiteral("Book"), QStringLiteral("w1"))
                                        : serverTarget());
        screen.type(QStringLiteral(" \n  "));
        screen.send();
        // The server target answers a blank with the length message, a local work with silence.
        // Either way no request goes out, as the log below shows.
        QCOMPARE(screen.panel->composerError().value_or(QString()), localWork ? QString() : CommentCopy::lengthInvalid());
        QCOMPARE(screen.shows("comment-panel-field-error"), !localWork);
        if (!localWork) QCOMPARE(screen.part<QLabel>("comment-panel-field-error")->text(), CommentCopy::lengthInvalid());
        QCOMPARE(source->calls, QStringList{"list"});
        // Typing clears the message.
        screen.type(QStringLiteral("x"));
        QCOMPARE(screen.panel->composerError(), std::nullopt);
    }

    // With 501 characters the server target keeps 500, cutting the text in the field itself; the
    // local work has no such limit and keeps all 501.
    void theFieldStopsAtFiveHundredForTheServer() {
        const Texts texts;
        Screen screen(sourceWith({}));
        screen.type(QString(501, u'x'));
        QCOMPARE(screen.part<QPlainTextEdit>("comment-panel-field")->toPlainText().size(), 500);
        Screen local(sourceWith({}), CommentTarget::localWork(QStringLiteral("Book"), QStringLiteral("w1")));
        local.type(QString(501, u'x'));
        QCOMPARE(local.part<QPlainTextEdit>("comment-panel-field")->toPlainText().size(), 501);
    }

    void theComposerFollowsTheCapabilities_data() {
        QTest::addColumn<bool>("canCompose");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no compose, no hint") << false << QString() << true << "nothing";
        QTest::newRow("no compose, a hint") << false << "Add notes in the text" << true << "banner Add notes in the text";
        QTest::newRow("signed out") << true << QString() << false << "banner Sign in to comment + button";
        QTest::newRow("signed in") << true << QString() << true << "form";
    }
    void theComposerFollowsTheCapabilities() {
        QFETCH(bool, canCompose);
        QFETCH(QString, hint);
        QFETCH(bool, authenticated);
        QFETCH(QString, shown);
        const Texts texts;
        auto source = sourceWith({});
        source->capabilities.canCompose = canCompose;
        // An empty column leaves the hint unset, which is not the same as a hint with no text.
        if (!hint.isEmpty()) source->capabilities.hint = hint;
        source->authenticated = authenticated;
        Screen screen(source);
        // Sums up the composer as one string to compare with the row's: "nothing", "form", or
        // "banner" with its text and, if there is one, its button.
        QString seen = QStringLiteral("nothing");
        if (screen.shows("comment-panel-info")) {
            seen = QStringLiteral("banner ") + screen.part<QLabel>("comment-panel-info-text")->text();
            if (screen.shows("comment-panel-info-action")) {
                seen += QStringLiteral(" + button");
                QTest::mouseClick(screen.part<QPushButton>("comment-panel-info-action"), Qt::LeftButton);
                // The button in the banner must ask the host to open the sign-in, once.
                QCOMPARE(screen.logins, 1);
            }
        } else if (screen.shows("comment-panel-form")) {
            seen = QStringLiteral("form");
        }
        QCOMPARE(seen, shown);
        // With neither a form nor a banner the whole composer area goes, leaving no empty strip.
        QCOMPARE(screen.shows("comment-panel-composer"), shown != u"nothing");
    }

    void editingEmbeddedSwitchesToTheFullComposer_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void editingEmbeddedSwitchesToTheFullComposer() {
        QFETCH(bool, save);
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source, serverTarget(), true);
        QVERIFY(screen.panel->isCompactComposer());
        QVERIFY(!screen.shows("comment-panel-counter"));
        // The menu is returned while open, so the test can trigger an action and close it. Other
        // tests pick actions by position and rely on the order checked here: edit 0, delete 1,
        // report 2.
        QMenu* menu = screen.panel->openMenu(0);
        QVERIFY(menu != nullptr);
        QStringList items;
        for (QAction* action : menu->actions()) items << action->objectName();
        QCOMPARE(items, (QStringList{"comment-menu-edit", "comment-menu-delete", "comment-menu-report"}));
        menu->actions().at(0)->trigger();
        menu->close();
        QVERIFY(!screen.panel->isCompactComposer());
        QVERIFY(screen.shows("comment-panel-counter"));
        QCOMPARE(screen.part<QLabel>("comment-panel-mode")->text(), CommentCopy::editingHint());
        QCOMPARE(screen.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QStringLiteral("Text of t"));
        QCOMPARE(screen.part<QPushButton>("comment-panel-submit")->text(), CommentCopy::edit());
        if (save) {
            screen.type(QStringLiteral("Changed"));
            screen.send();
            QTRY_COMPARE(source->calls.last(), QStringLiteral("list"));
            QCOMPARE(source->calls.at(1), QStringLiteral("update t Changed"));
        } else {
            QTest::mouseClick(screen.part<QPushButton>("comment-panel-cancel"), Qt::LeftButton);
        }
        // Saved or cancelled, the panel must return to the compact composer with no comment under
        // edit and an empty field.
        QTRY_VERIFY(screen.panel->isCompactComposer());
        QCOMPARE(screen.panel->editingId(), std::nullopt);
        QCOMPARE(screen.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QString());
    }

    void failuresShowInTheBanner_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message");
        // The presenter's words in the interface language, never the server's.
        QTest::newRow("sign-in needed")
            << Failure([] { throw social::SocialApiException::authenticationRequired(QStringLiteral("发表评论")); })
            << QStringLiteral("You need to sign in. Sign in to go on.");
        QTest::newRow("a server's refusal")
            << Failure([] { throw social::SocialApiException(QStringLiteral("内容违规"), QStringLiteral("blocked"), 422); })
            << QStringLiteral("The server turned this down. Check what you entered, then try again.");
        // The empty message stands for the general failure text. That one is looked up in the
        // test, because data functions run before the texts are installed.
        QTest::newRow("another error") << Failure([] { throw std::runtime_error("disk"); }) << QString();
    }
    void failuresShowInTheBanner() {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        // Set before the panel exists; the first load still works, since listing never fails here.
        source->failWith = failure;
        Screen screen(source);
        const QString expected = message.isEmpty() ? CommentCopy::actionFailed() : message;
        screen.type(QStringLiteral("hello"));
        screen.send();
        QTRY_COMPARE(screen.panel->error(), std::optional<QString>(expected));
        QVERIFY(screen.shows("comment-panel-error"));
        // The text stays for another try.
        QCOMPARE(screen.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QStringLiteral("hello"));
        // Clears the banner first, so the error seen after the like is the like's own and not left
        // over from the send.
        screen.panel->reload();
        QTRY_COMPARE(screen.panel->error(), std::nullopt);
        screen.click(0, CommentTileDelegate::Area::like);
        QTRY_COMPARE(screen.panel->error(), std::optional<QString>(expected));
        // A failed like must leave the count as it was.
        QCOMPARE(screen.panel->model().entries().at(0).likeCount, 0);
    }

    // A delete cannot be taken back: it asks first.
    void deletingAsksFirst_data() {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("kept") << false << QStringList{"list"};
        // The second "list" is the reload after the delete. When the answer is no, the log ends
        // with the first load.
        QTest::newRow("deleted") << true << QStringList{"list", "delete t", "list"};
    }
    void deletingAsksFirst() {
        QFETCH(bool, answer);
        QFETCH(QStringList, calls);
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source);
        screen.answer = answer;
        QMenu* menu = screen.panel->openMenu(0);
        menu->actions().at(1)->trigger();
        menu->close();
        QTRY_COMPARE(screen.questions, 1);
        QTRY_COMPARE(source->calls, calls);
    }

    // A second like of one comment waits for the first: the count shown is the answer's.
    void aLikeWaitsForItsAnswer() {
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Gate gate;
        source->likeGate = &gate;
        Screen screen(source);
        screen.click(0, CommentTileDelegate::Area::like);
        screen.click(0, CommentTileDelegate::Area::like);
        // While the first like is held at the gate, the second click has added no request.
        QCOMPARE(source->calls, (QStringList{"list", "like t"}));
        gate.open();
        QTRY_COMPARE(screen.panel->model().entries().at(0).likeCount, 7);
        // The count comes from the answer itself; a like does not load the list again.
        QCOMPARE(source->calls.last(), QStringLiteral("like t"));
        screen.click(0, CommentTileDelegate::Area::like);
        // Once the first like is answered, the comment can be liked again.
        QCOMPARE(source->calls.count(QStringLiteral("like t")), 2);
        // Lets the last like finish, so that no call is left suspended when the gate goes out of
        // scope.
        gate.open();
    }

    void reportShowsASnack() {
        const Texts texts;
        auto source = sourceWith({entry(QStringLiteral("t"))});
        Screen screen(source);
        QMenu* menu = screen.panel->openMenu(0);
        menu->actions().at(2)->trigger();
        menu->close();
        QTRY_COMPARE(screen.snacks, QStringList{CommentCopy::reportSubmitted()});
        QCOMPARE(source->calls.last(), QStringLiteral("report t"));
    }

    // Going back or pressing Escape ends the panel; what was typed waits for the same target.
    void aHalfTypedCommentWaitsForItsTarget() {
        const Texts texts;
        const auto drafts = std::make_shared<CommentDraftBook>();
        const auto source = sourceWith({entry(QStringLiteral("t"))});
        // Same first argument, "u9", but another call: a draft has to be kept for the exact
        // target.
        const CommentTarget other = CommentTarget::call(QStringLiteral("u9"), QStringLiteral("k2"),
                                                        QStringLiteral("/calls/k2"), QStringLiteral("Another call"));
        {
            // The end of this block destroys the panel, and that is when the half-typed text must
            // be in the book, together with the comment it replies to.
            Screen first(source, serverTarget(), false, QSize(420, 640), drafts);
            first.panel->startReply(QStringLiteral("t"));
            first.type(QStringLiteral("half a reply"));
        }
        {
            Screen elsewhere(source, other, false, QSize(420, 640), drafts);
            QCOMPARE(elsewhere.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QString());
        }
        Screen again(source, serverTarget(), false, QSize(420, 640), drafts);
        QCOMPARE(again.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QStringLiteral("half a reply"));
        QCOMPARE(again.panel->replyParentId(), std::optional<QString>(QStringLiteral("t")));
        again.send();
        QTRY_VERIFY(!again.panel->isSubmitting());
        // The restored draft goes out as a reply to "t", and "a1" is the author of "t" from
        // entry()'s default.
        QTRY_VERIFY(source->calls.contains(QStringLiteral("create half a reply t a1")));
        // A sent draft leaves the book, or it would come back the next time this target opens.
        QCOMPARE(drafts->draftFor(serverTarget()), std::nullopt);
        // Without a book nothing is kept.
        {
            Screen bookless(source);
            bookless.type(QStringLiteral("gone"));
        }
        Screen fresh(source, serverTarget(), false, QSize(420, 640), drafts);
        QCOMPARE(fresh.part<QPlainTextEdit>("comment-panel-field")->toPlainText(), QString());
    }

    // The server's comments signed out: the sign-in banner, and nothing written.
    void theServerSignedOutOffersSignIn() {
        const Texts texts;
        const test::ScopedProductLook look;
        FakeSocialServer server;
        test::SocialTestSession session(server);
        // Mounted before the screen is built, because the panel asks for the comments as soon as
        // it opens. The answer is a valid but empty list, which leads to the empty state rather
        // than an error.
        server.mount(QStringLiteral("/social/comment"), [](const FakeSocialServer::Request&) {
            return std::optional<FakeSocialServer::Reply>(
                FakeSocialServer::ok(json::Json{{"items", json::Json::array()}}));
        });
        auto client = std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens);
        Screen screen(std::make_shared<RemoteSocialCommentRepository>(client));
        QVERIFY(screen.shows("comment-panel-empty"));
        QCOMPARE(screen.part<QLabel>("comment-panel-info-text")->text(), QStringLiteral("Sign in to comment, like and report."));
        QVERIFY(screen.shows("comment-panel-info-action"));
        QVERIFY(!screen.shows("comment-panel-form"));
        screen.window.resize(460, 560);
        screen.panel->resize(460, 560);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // Checks that a picture was written, not what it looks like.
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(screen.window, QStringLiteral("comments/panel-signed-out"))));
    }

    // The development source's seeded thread, collapsed and then expanded.
    void theDevelopmentThreadRenders() {
        const Texts texts;
        const test::ScopedProductLook look;
        Screen screen(std::make_shared<MockSocialCommentRepository>(), serverTarget(), false, QSize(460, 640));
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // The development source builds its ids from the target's "k1". Its three replies are
        // collapsed to two and the toggle, as with any other source.
        QCOMPARE(screen.rows(), (QStringList{"#1 mock-parent-k1", "  mock-reply-k1-0", "  mock-reply-k1-1", "  [3]"}));
        const QStringList illegible = test::illegibleButtons(screen.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(screen.window, QStringLiteral("comments/panel-mock"))));
        screen.click(3, CommentTileDelegate::Area::toggle);
        // The third reply has a row only now that the thread is expanded; before the toggle
        // rowOf() would give -1.
        screen.click(screen.rowOf(QStringLiteral("mock-reply-k1-2")), CommentTileDelegate::Area::reply);
        screen.type(QStringLiteral("我也这么觉得"));
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(screen.window, QStringLiteral("comments/panel-mock-expanded-reply"))));
    }
};

// The .moc file is included below because classes with Q_OBJECT are declared in this .cpp rather
// than in a header.
QUILLORY_TEST_CLASS(CommentPanelTest)
#include "comment_panel_test.moc"
