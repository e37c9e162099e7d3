/*
 * Builds the trash, archive and genre pages as real widgets over one workspace and one settings
 * store, clicks them and checks the outcome. PagesSpace owns what a page needs and hands it out as
 * a services bundle, so pages from one PagesSpace share a settings notifier. Navigation ends in a
 * fake navigator's log and route pushes in a list of strings. Settings changed by a click are read
 * back from the store by polling, since the write may finish after the click has returned.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_archive_page.h"
#include "features/library/presentation/library_genre_page.h"
#include "features/library/presentation/library_trash_page.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/settings/data/database_app_settings_repository.h"
#include "features/settings/domain/app_settings_state.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "shell/app_navigator.h"
#include "test_locations.h"

#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;

namespace list_pages_test {

// Stands in for the shell: canPop answers whatever below holds, and pop and go append a line to
// log. A pop leaves below as it is, so a page that popped twice would log "pop" twice.
class FakeNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return below; }
    bool pop(const QVariant&) override {
        log << QStringLiteral("pop");
        return true;
    }
    bool maybePop() override { return pop({}); }
    void go(const QString& location) override { log << QStringLiteral("go ") + location; }

    bool below = false;
    QStringList log;
};

// The pages' services over one workspace and a settings notifier stored in its database.
struct PagesSpace {
    // Members are initialised from top to bottom, and the order matters: workspace comes from
    // space, store needs space.db, and loadSettings() reads store. Moving settings above store
    // would use a member that is not constructed yet.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    std::shared_ptr<settings::DatabaseAppSettingsRepository> store =
        std::make_shared<settings::DatabaseAppSettingsRepository>(space.db);
    std::shared_ptr<settings::AppSettingsNotifier> settings = loadSettings();
    FakeNavigator navigator;
    QStringList pushes;

    // Builds a new notifier from what the store holds now, waiting for the load to end. A second
    // call acts as a restart: unsaved state of the earlier notifier is left behind.
    std::shared_ptr<settings::AppSettingsNotifier> loadSettings() {
        auto notifier = std::make_shared<settings::AppSettingsNotifier>();
        notifier->seed(store, test::run(store->load()));
        return notifier;
    }
    // Hands over settings as it is at the call, so a page built earlier keeps its old notifier
    // when settings is replaced. The lambdas capture this: the PagesSpace must outlive its pages
    // and stay at its address.
    LibraryListPageServices services() {
        LibraryListPageServices services;
        services.covers.repository = workspace;
        services.settings = settings;
        services.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        services.pushRoute = [this](const QString& name, const QHash<QString, QString>& parameters) {
            QStringList entry{name};
            // QHash has no fixed order, so the joined text is predictable for one parameter at
            // most. genre set to ebook gives "library-new-work genre=ebook".
            for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) entry << it.key() + u'=' + it.value();
            pushes << entry.join(u' ');
        };
        return services;
    }
    // A kind other than "trash" or "archive" falls through to the e-book genre page, so a misspelt
    // kind gives that page and not an error.
    std::unique_ptr<QWidget> page(const QString& kind) {
        if (kind == QStringLiteral("trash")) return std::make_unique<LibraryTrashPage>(services());
        if (kind == QStringLiteral("archive")) return std::make_unique<LibraryArchivePage>(services());
        return std::make_unique<LibraryGenrePage>(services(), NouvraGenre::Ebook);
    }
};

LibraryWorkListBody* listOf(QWidget& page) {
    return page.findChild<LibraryWorkListBody*>(QStringLiteral("library-work-list-body"));
}

}  // namespace list_pages_test

using namespace list_pages_test;

class LibraryListPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDismissedNoticeStaysDismissedAfterAReload() {
        PagesSpace pages;
        auto first = pages.page(QStringLiteral("trash"));
        QVERIFY(first->findChild<QWidget*>(QStringLiteral("oneTimePageNoticeCard")) != nullptr);
        QTest::mouseClick(first->findChild<QToolButton*>(QStringLiteral("noticeClose")), Qt::LeftButton);
        QTRY_VERIFY(first->findChild<QWidget*>(QStringLiteral("oneTimePageNoticeCard")) == nullptr);
        // The reload below must not overtake the write, or it could read the old true and show the
        // card again.
        QTRY_VERIFY(!test::run(pages.store->load()).showTrashRetentionNoticeCard);

        pages.settings = pages.loadSettings();
        QVERIFY(!pages.settings->value().showTrashRetentionNoticeCard);
        auto reopened = pages.page(QStringLiteral("trash"));
        QVERIFY(reopened->findChild<QWidget*>(QStringLiteral("oneTimePageNoticeCard")) == nullptr);
        // Finding the scroll area proves the page was built, so the absent card is not just the
        // sign of an empty page.
        QVERIFY(reopened->findChild<QWidget*>(QStringLiteral("library-trash-scroll")) != nullptr);
    }

    void theViewToggleSwitchesEveryPage_data() {
        QTest::addColumn<QString>("pressed");
        QTest::newRow("trash") << QStringLiteral("trash");
        QTest::newRow("archive") << QStringLiteral("archive");
        QTest::newRow("genre") << QStringLiteral("genre");
    }

    void theViewToggleSwitchesEveryPage() {
        QFETCH(QString, pressed);
        PagesSpace pages;
        // Declared after pages, so the widgets are destroyed before the services they call into.
        std::map<QString, std::unique_ptr<QWidget>> shown;
        for (const QString& kind : {QStringLiteral("trash"), QStringLiteral("archive"), QStringLiteral("genre")}) {
            shown[kind] = pages.page(kind);
        }
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        for (const auto& [kind, page] : shown) {
            QVERIFY2(!listOf(*page)->gridView(), qPrintable(kind));
            // The tooltip names the view a press leads to, not the current one: a list offers the
            // grid.
            QCOMPARE(page->findChild<LibraryViewModeButton*>()->toolTip(), texts.toggleGridView());
        }
        QTest::mouseClick(shown[pressed]->findChild<LibraryViewModeButton*>(), Qt::LeftButton);
        // Checked without waiting: one click has to switch the other two pages through the shared
        // notifier at once, before the write is known to have landed.
        for (const auto& [kind, page] : shown) {
            QVERIFY2(listOf(*page)->gridView(), qPrintable(kind));
            auto* button = page->findChild<LibraryViewModeButton*>();
            QVERIFY(button->gridOn());
            QCOMPARE(button->toolTip(), texts.toggleListView());
        }
        // Without this wait, the last check for false could be met by the value stored before
        // either click.
        QTRY_VERIFY(test::run(pages.store->load()).preferGridView);
        QTest::mouseClick(shown[pressed]->findChild<LibraryViewModeButton*>(), Qt::LeftButton);
        for (const auto& [kind, page] : shown) QVERIFY2(!listOf(*page)->gridView(), qPrintable(kind));
        // The second write lands before the database goes.
        QTRY_VERIFY(!test::run(pages.store->load()).preferGridView);
    }

    void backPopsOrGoesHome_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("below");
        QTest::addColumn<QString>("expected");
        for (const QString& kind : {QStringLiteral("trash"), QStringLiteral("archive"), QStringLiteral("genre")}) {
            QTest::addRow("%s opened directly", qPrintable(kind)) << kind << false << QStringLiteral("go /home");
            QTest::addRow("%s over a page", qPrintable(kind)) << kind << true << QStringLiteral("pop");
        }
    }

    void backPopsOrGoesHome() {
        QFETCH(QString, kind);
        QFETCH(bool, below);
        QFETCH(QString, expected);
        PagesSpace pages;
        pages.navigator.below = below;
        auto page = pages.page(kind);
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("library-frame-back")), Qt::LeftButton);
        // Comparing the whole log also rules out a page that both pops and goes home.
        QCOMPARE(pages.navigator.log, QStringList{expected});
    }

    void theCreateButtonOpensTheNewWorkPageOfTheGenre_data() {
        QTest::addColumn<NouvraGenre>("genre");
        QTest::addColumn<QString>("expected");
        QTest::newRow("article") << NouvraGenre::Article << QStringLiteral("library-new-work genre=article");
        QTest::newRow("e-book") << NouvraGenre::Ebook << QStringLiteral("library-new-work genre=ebook");
    }

    void theCreateButtonOpensTheNewWorkPageOfTheGenre() {
        QFETCH(NouvraGenre, genre);
        QFETCH(QString, expected);
        PagesSpace pages;
        // Built directly, because PagesSpace::page() fixes the genre to Ebook.
        LibraryGenrePage page(pages.services(), genre);
        QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("library-genre-create")), Qt::LeftButton);
        QCOMPARE(pages.pushes, QStringList{expected});
    }

    void theTrashPageWithItsNotice() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        PagesSpace pages;
        const QStringList titles{QStringLiteral("The Lamp-Keeper"), QStringLiteral("Salt and Iron"),
                                 QStringLiteral("Letters from the Ridge")};
        for (int index = 0; index < titles.size(); ++index) {
            library::NouvraWorkDraft draft;
            draft.title = titles[index];
            // The second work has no summary, so the picture also holds an entry without one.
            draft.summary = index == 1 ? QString() : QStringLiteral("A night road, a cliff, and the names the lamps burn on.");
            const NouvraWork work = test::run(pages.workspace->createWork(draft));
            // Moves the clock between creating and deleting, so the deletions fall at 1000, 2000
            // and 3000 after the start instead of sharing one time.
            pages.space.clock.now += 1000;
            test::run(pages.workspace->deleteWork(work.id));
        }
        LibraryTrashPage page(pages.services());
        page.resize(960, 640);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_COMPARE(page.list()->shownWorks().size(), std::size_t(3));
        // Listed works need not be painted yet, so the event loop runs a little longer before the
        // picture is taken.
        QTest::qWait(50);
        const QString path = test::saveProductScreenshot(page, QStringLiteral("library/trash-page"));
        QVERIFY(QFile::exists(path));
    }
};

QUILLORY_TEST_CLASS(LibraryListPagesTest)
#include "library_list_pages_test.moc"
