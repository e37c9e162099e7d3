#include "test_registry.h"

#include "open_panel.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_labels.h"
#include "features/library/presentation/library_trash_page.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "l10n/app_localizations.h"
#include "shared/cards/shared_work_card_list.h"
#include "shell/app_panel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace work_list_test {

// A workspace over a real database, and list bodies over its streams.
struct ListSpace {
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};

    std::unique_ptr<LibraryWorkListBody> list(LibraryWorkListMode mode, NouvraGenre genre = NouvraGenre::LongNovel,
                                              QWidget* parent = nullptr) {
        LibraryWorkListBodyInputs inputs;
        inputs.mode = mode;
        inputs.genre = genre;
        inputs.services.repository = workspace;
        auto body = std::make_unique<LibraryWorkListBody>(std::move(inputs), parent);
        QSignalSpy shown(body.get(), &LibraryWorkListBody::worksShown);
        shown.wait(20000);
        return body;
    }
    void addNovel(const QString& id, qint64 updatedAt, const QString& status = QStringLiteral("draft")) {
        space.insertWork(id, updatedAt, status, QStringLiteral("user"), QStringLiteral("long-novel"));
    }
    QString status(const QString& id) {
        const database::SqlResult result =
            test::run(space.db->select(QStringLiteral("SELECT status FROM story_works WHERE id = ?"), {id}));
        return result.rows.empty() ? QString() : std::get<QString>(result.rows.front().front());
    }
    // Status changes take the time of the change: later than every row here.
    void later() { space.clock.now += 1000; }
};

QStringList shownIds(const LibraryWorkListBody& body) {
    QStringList ids;
    for (const NouvraWork& work : body.shownWorks()) ids << work.id;
    return ids;
}

cards::SharedWorkCardList* cardsOf(const LibraryWorkListBody& body) {
    return body.findChild<cards::SharedWorkCardList*>(QStringLiteral("library-work-cards"));
}

QToolButton* menuButtonOf(const LibraryWorkListBody& body, const QString& workId) {
    auto* card = body.findChild<QWidget*>(QStringLiteral("work-card-") + workId);
    return card != nullptr ? card->findChild<QToolButton*>(QStringLiteral("library-work-actions")) : nullptr;
}

// Runs a menu entry of the work's card as a click on it would.
bool choose(const LibraryWorkListBody& body, const QString& workId, const QString& action) {
    QToolButton* button = menuButtonOf(body, workId);
    auto* menu = button != nullptr ? button->findChild<QMenu*>() : nullptr;
    auto* entry = menu != nullptr ? menu->findChild<QAction*>(action) : nullptr;
    if (entry == nullptr) return false;
    entry->trigger();
    return true;
}

QString emptyMessage(const LibraryWorkListBody& body) {
    auto* box = body.findChild<LibraryEmptyState*>(QStringLiteral("library-empty-state"));
    auto* text = box != nullptr ? box->findChild<QLabel*>() : nullptr;
    return text != nullptr ? text->text() : QString();
}

NouvraWork staticWork(const QString& id, const QString& genre, const QString& summary) {
    NouvraWork work;
    work.id = id;
    work.title = QStringLiteral("Work ") + id;
    work.genre = genre;
    work.summary = summary;
    work.chapterCount = 3;
    work.currentChapter = 3;
    return work;
}

}  // namespace work_list_test

using namespace work_list_test;

class LibraryWorkListBodyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void archivingAndRestoringMovesTheWorkToTheTopOfTheOtherList() {
        ListSpace lists;
        lists.addNovel(QStringLiteral("a"), 100);
        lists.addNovel(QStringLiteral("b"), 200);
        lists.addNovel(QStringLiteral("old"), 500, QStringLiteral("archived"));
        auto genre = lists.list(LibraryWorkListMode::active);
        auto archive = lists.list(LibraryWorkListMode::archive);
        QCOMPARE(shownIds(*genre), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        QCOMPARE(shownIds(*archive), QStringList{QStringLiteral("old")});
        // The change touches only the card it moves: the others stay as built.
        const QPointer<QWidget> untouchedActive = genre->findChild<QWidget*>(QStringLiteral("work-card-b"));
        const QPointer<QWidget> untouchedArchived = archive->findChild<QWidget*>(QStringLiteral("work-card-old"));
        QVERIFY(untouchedActive && untouchedArchived);

        lists.later();
        QVERIFY(choose(*genre, QStringLiteral("a"), QStringLiteral("work-action-archive")));
        QTRY_COMPARE(shownIds(*genre), QStringList{QStringLiteral("b")});
        QTRY_COMPARE(shownIds(*archive), (QStringList{QStringLiteral("a"), QStringLiteral("old")}));
        QCOMPARE(lists.status(QStringLiteral("a")), QStringLiteral("archived"));
        QCOMPARE(genre->findChild<QWidget*>(QStringLiteral("work-card-b")), untouchedActive.data());
        QCOMPARE(archive->findChild<QWidget*>(QStringLiteral("work-card-old")), untouchedArchived.data());
        QVERIFY(genre->findChild<QWidget*>(QStringLiteral("work-card-a")) == nullptr);
        QVERIFY(archive->findChild<QWidget*>(QStringLiteral("work-card-a")) != nullptr);

        lists.later();
        QVERIFY(choose(*archive, QStringLiteral("a"), QStringLiteral("work-action-restore")));
        QTRY_COMPARE(shownIds(*genre), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QTRY_COMPARE(shownIds(*archive), QStringList{QStringLiteral("old")});
        QCOMPARE(lists.status(QStringLiteral("a")), QStringLiteral("draft"));
        QCOMPARE(genre->findChild<QLabel*>(QStringLiteral("library-work-count"))->text(),
                 l10n::AppLocalizations::of().libraryWorkCountSummary(2));
    }

    void restoringFromTheTrashGivesDraft_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("draft") << QStringLiteral("draft");
        QTest::newRow("archived") << QStringLiteral("archived");
        QTest::newRow("published") << QStringLiteral("published");
    }

    void restoringFromTheTrashGivesDraft() {
        QFETCH(QString, before);
        ListSpace lists;
        lists.addNovel(QStringLiteral("w"), 100, before);
        auto trash = lists.list(LibraryWorkListMode::trash);
        lists.later();
        test::run(lists.workspace->deleteWork(QStringLiteral("w")));
        QTRY_COMPARE(shownIds(*trash), QStringList{QStringLiteral("w")});

        lists.later();
        QVERIFY(choose(*trash, QStringLiteral("w"), QStringLiteral("work-action-restore")));
        QTRY_VERIFY(trash->shownWorks().empty());
        QCOMPARE(lists.status(QStringLiteral("w")), QStringLiteral("draft"));
        QCOMPARE(emptyMessage(*trash), l10n::AppLocalizations::of().trashEmpty());
    }

    void permanentDeletionRunsOnlyOnConfirmation_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("cancel") << QString(kLibraryConfirmCancelName) << true;
        QTest::newRow("dismissed") << QString() << true;
        QTest::newRow("delete") << QString(kLibraryConfirmDeleteName) << false;
    }

    void permanentDeletionRunsOnlyOnConfirmation() {
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        ListSpace lists;
        lists.addNovel(QStringLiteral("w"), 100, QStringLiteral("trash"));
        QWidget window;
        window.resize(600, 500);
        auto trash = lists.list(LibraryWorkListMode::trash, NouvraGenre::LongNovel, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(choose(*trash, QStringLiteral("w"), QStringLiteral("work-action-delete")));
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = test::openPanel(window)) != nullptr);
        if (answer.isEmpty()) {
            QVERIFY(dialog->dismiss());
        } else {
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        }
        if (kept) {
            // Nothing may follow a no: give a deletion time to show.
            QTest::qWait(50);
            QCOMPARE(lists.status(QStringLiteral("w")), QStringLiteral("trash"));
            QCOMPARE(shownIds(*trash), QStringList{QStringLiteral("w")});
        } else {
            QTRY_VERIFY(trash->shownWorks().empty());
            QCOMPARE(lists.status(QStringLiteral("w")), QString());
        }
    }

    void clearingTheTrashStopsAtAFailingDeletion() {
        ListSpace lists;
        QStringList reported;
        setUncaughtFailureHandler([&reported](const std::exception_ptr&, const QString& tag) { reported << tag; });
        // Deleted oldest first; the middle work's files cannot be removed.
        lists.addNovel(QStringLiteral("first"), 100, QStringLiteral("trash"));
        lists.addNovel(QStringLiteral("failing"), 200, QStringLiteral("trash"));
        lists.addNovel(QStringLiteral("after"), 300, QStringLiteral("trash"));
        const QString works = lists.space.root + QStringLiteral("/works");
        QVERIFY(QDir().mkpath(works));
        QFile blocker(works + QStringLiteral("/failing"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        lists.space.files->failOn(QStringLiteral("remove"));

        LibraryListPageServices services;
        services.covers.repository = lists.workspace;
        LibraryTrashPage page(services);
        page.resize(700, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.list()->shownWorks().size(), std::size_t(3));

        QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("library-trash-clear")), Qt::LeftButton);
        app::AppPanelLayer* dialog = nullptr;
        QTRY_VERIFY((dialog = test::openPanel(page)) != nullptr);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString(kLibraryConfirmDeleteName)), Qt::LeftButton);

        QTRY_COMPARE(reported, QStringList{QStringLiteral("library-trash-page")});
        QTRY_COMPARE(shownIds(*page.list()), QStringList{QStringLiteral("after")});
        QCOMPARE(lists.status(QStringLiteral("first")), QString());
        QCOMPARE(lists.status(QStringLiteral("after")), QStringLiteral("trash"));
        setUncaughtFailureHandler({});
    }

    void theIntroLineFollowsTheGenre_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<std::optional<QString>>("intro");
        QTest::newRow("article") << QStringLiteral("article") << QStringLiteral("An intro")
                                 << std::optional<QString>();
        QTest::newRow("novel") << QStringLiteral("long-novel") << QStringLiteral("An intro")
                               << std::optional<QString>(QStringLiteral("An intro"));
        QTest::newRow("novel without intro") << QStringLiteral("long-novel") << QString()
                                             << std::optional<QString>(l10n::AppLocalizations::of().noIntro());
    }

    void theIntroLineFollowsTheGenre() {
        QFETCH(QString, genre);
        QFETCH(QString, summary);
        QFETCH(std::optional<QString>, intro);
        LibraryWorkListBodyInputs inputs;
        inputs.mode = LibraryWorkListMode::staticList;
        inputs.works = {staticWork(QStringLiteral("w"), genre, summary)};
        LibraryWorkListBody body(std::move(inputs));
        QCOMPARE(cardsOf(body)->items().front().summary, intro);
        QCOMPARE(body.findChild<QWidget*>(QStringLiteral("summaryText")) != nullptr, intro.has_value());
    }

    void theStaticListNeverHasAMenu() {
        LibraryWorkListBodyInputs inputs;
        inputs.mode = LibraryWorkListMode::staticList;
        inputs.gridView = true;
        inputs.works = {staticWork(QStringLiteral("a"), QStringLiteral("long-novel"), QStringLiteral("x")),
                        staticWork(QStringLiteral("b"), QStringLiteral("ebook"), QString())};
        LibraryWorkListBody body(std::move(inputs));
        QCOMPARE(cardsOf(body)->options().mode, cards::WorkCardMode::List);
        QVERIFY(body.findChildren<QToolButton*>(QStringLiteral("library-work-actions")).isEmpty());
        body.setGridView(false);
        body.setGridView(true);
        QCOMPARE(cardsOf(body)->options().mode, cards::WorkCardMode::List);

        QSignalSpy shown(&body, &LibraryWorkListBody::worksShown);
        body.setWorks({});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(emptyMessage(body), l10n::AppLocalizations::of().modelEssaysDescription());
    }

    void anEmptyListNamesWhatIsMissing_data() {
        QTest::addColumn<LibraryWorkListMode>("mode");
        QTest::addColumn<QString>("message");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QTest::newRow("genre") << LibraryWorkListMode::active << texts.noGenreWorks(genreLabel(texts, NouvraGenre::Ebook));
        QTest::newRow("archive") << LibraryWorkListMode::archive << texts.noArchiveWorks();
        QTest::newRow("trash") << LibraryWorkListMode::trash << texts.trashEmpty();
    }

    void anEmptyListNamesWhatIsMissing() {
        QFETCH(LibraryWorkListMode, mode);
        QFETCH(QString, message);
        ListSpace lists;
        auto body = lists.list(mode, NouvraGenre::Ebook);
        QCOMPARE(emptyMessage(*body), message);
        QCOMPARE(body->findChild<QLabel*>(QStringLiteral("library-work-count"))->text(),
                 l10n::AppLocalizations::of().libraryWorkCountSummary(0));
    }

    void theGridRedrawsTheSameWorksInTwoColumns() {
        ListSpace lists;
        lists.addNovel(QStringLiteral("a"), 100);
        lists.addNovel(QStringLiteral("b"), 200);
        auto body = lists.list(LibraryWorkListMode::active);
        QCOMPARE(cardsOf(*body)->options().mode, cards::WorkCardMode::List);
        QCOMPARE(body->findChildren<LibraryBadgeStrip*>(QStringLiteral("library-work-meta-tags")).size(), 2);

        body->setGridView(true);
        QVERIFY(body->gridView());
        cards::SharedWorkCardList* grid = cardsOf(*body);
        QCOMPARE(grid->options().mode, cards::WorkCardMode::Grid);
        QCOMPARE(grid->options().gridColumns, 2);
        QCOMPARE(shownIds(*body), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
        QVERIFY(body->findChildren<LibraryBadgeStrip*>(QStringLiteral("library-work-meta-tags")).isEmpty());
        QVERIFY(menuButtonOf(*body, QStringLiteral("a")) != nullptr);
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        auto* caption = body->findChild<QWidget*>(QStringLiteral("work-card-a"))->findChild<QLabel*>(QStringLiteral("metaText"));
        QCOMPARE(caption->text(), texts.chapterCountLabel(0));

        body->setGridView(false);
        QCOMPARE(cardsOf(*body)->options().mode, cards::WorkCardMode::List);
    }
};

QUILLORY_TEST_CLASS(LibraryWorkListBodyTest)
#include "library_work_list_body_test.moc"
