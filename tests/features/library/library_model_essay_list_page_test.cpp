/*
 * Drives the model essay list page over a workspace database and checks what it shows while it
 * imports, lists, refreshes or fails. A helper view builds the page on a test space and logs a
 * snapshot whenever the page emits stateShown; the tests wait on that log and then judge the whole
 * sequence, not just the final look. One imported space is kept in the test class, because
 * importing the sample takes long, and the second visit reuses it or makes its own when run alone.
 * Failures are provoked with an asset folder that holds manifests but no seeds.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/library_app_module.h"
#include "app/shell/shell_services.h"
#include "features/story/domain/nouvra_work.h"
#include "features/library/presentation/library_model_essay_list_page.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/story/application/sample_novel_importer.h"
#include "features/story/domain/sample_novel_editions.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::ModelEssayAssetReader;
using quillory::story::ModelEssayImporter;
using quillory::story::StoryWorkspaceRepository;
using quillory::story::test::WorkspaceSpace;

namespace model_essay_page_test {

// Id the English sample is stored under. Its Chinese counterpart is essay-shushan, and the route
// test tells which language was imported by these two ids.
const QString kEnglishSampleId = QStringLiteral("essay-shushan-en");

// A database with a workspace, and importers over it reading the given asset folder.
struct EssaySpace : WorkspaceSpace {
    // open() belongs to the base, which C++ constructs before this member, so the database and
    // stores it needs are in place.
    EssaySpace() : workspace(open()) {}

    // Builds a new importer on every call, over the same database and workspace, so what one
    // imports the next one finds. The locale is fixed to English, which is why the tests expect
    // the English sample whatever the system speaks. It keeps a pointer to this space's clock, so
    // the space has to outlive it.
    std::unique_ptr<ModelEssayImporter> importer(const QString& assetFolder) {
        return std::make_unique<ModelEssayImporter>(db, story, workspace, ModelEssayAssetReader(assetFolder),
                                                    QLocale(QLocale::English), &clock);
    }

    std::shared_ptr<StoryWorkspaceRepository> workspace;
};

// The editions' manifests without their analysis seeds: the listing reads
// the manifests, and an import fails before it writes anything.
class SeedlessAssets {
public:
    // Copies the manifests to the same relative paths under the temporary folder, so an asset
    // reader on that folder finds them where it would in the built assets.
    SeedlessAssets() {
        for (const story::ModelEssayBundledEdition& edition : story::ModelEssayBundledEdition::all()) {
            const QString target = ModelEssayAssetReader(folder_.path()).filePath(edition.assetPath);
            // QFile::copy does not create missing folders, so the target's folder is made first.
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(ModelEssayAssetReader(test::builtAssetFolder()).filePath(edition.assetPath), target);
        }
    }
    QString path() const { return folder_.path(); }

private:
    // Deletes the folder when this object goes, so a test declares it before the page that reads
    // from it.
    QTemporaryDir folder_;
};

// What the page showed after one change of its state.
struct Shown {
    // Object name of the current view in the stack, not a visible title.
    QString view;
    // The label's text with its sign, such as "5%"; a comparison by number has to drop the last
    // character.
    QString percent;
    QString label;
};

class EssayPageView {
public:
    // Covers come from the built assets even when the importer is given another folder, so a test
    // can make the import fail without touching the covers. The page is shown at the end because
    // group() accepts only sections that are really visible.
    EssayPageView(EssaySpace& space, const QString& assetFolder) {
        LibraryModelEssayListPageInputs inputs;
        inputs.covers = {.repository = space.workspace, .assetFolder = test::builtAssetFolder()};
        inputs.importer = space.importer(assetFolder);
        page = std::make_unique<LibraryModelEssayListPage>(std::move(inputs));
        // Connected before show(), so the states that follow are logged in order; anything emitted
        // inside the page's constructor would be missed. The lambda holds this object's address,
        // so a view has to stay where it was built.
        QObject::connect(page.get(), &LibraryModelEssayListPage::stateShown, page.get(), [this] {
            shown.push_back({views()->currentWidget()->objectName(), text("library-model-essays-percent"),
                             text("library-model-essays-progress-label")});
        });
        page->resize(1100, 760);
        page->show();
    }

    // Callers use the result without a null check, so the stack has to exist from the page's
    // construction on.
    QStackedWidget* views() const {
        return page->findChild<QStackedWidget*>(QStringLiteral("library-model-essays-views"));
    }
    QString view() const { return views()->currentWidget()->objectName(); }
    QString text(const char* key) const {
        return page->findChild<QLabel*>(QString::fromLatin1(key))->text();
    }
    // Looks at the latest snapshot alone: a view that was merely passed through does not count. An
    // empty log is not settled, so clearing the log makes a test wait for a new state.
    bool settled(const QString& finalView) const {
        return !shown.empty() && shown.back().view == finalView;
    }
    // Gives null both when the genre's section does not exist and when it is hidden, so a null
    // check covers either way of leaving a genre out.
    LibraryWorkListBody* group(NouvraGenre genre) const {
        QWidget* section = page->findChild<QWidget*>(QStringLiteral("library-model-essays-group-") +
                                                     storageValue(genre));
        return section != nullptr && section->isVisible() ? section->findChild<LibraryWorkListBody*>() : nullptr;
    }
    // Ids in the order the list shows them; a genre without a visible section gives an empty list.
    QStringList shownIds(NouvraGenre genre) const {
        QStringList ids;
        if (LibraryWorkListBody* body = group(genre)) {
            for (const NouvraWork& work : body->shownWorks()) ids << work.id;
        }
        return ids;
    }

    std::unique_ptr<LibraryModelEssayListPage> page;
    std::vector<Shown> shown;
};

}  // namespace model_essay_page_test

namespace essay_page = model_essay_page_test;

// Qt Test runs the slots in the order they are declared, so a full run fills imported_ in the
// first visit before the second one reads it.
class LibraryModelEssayListPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ScopedLanguage> texts_;
    // The one import of the class, shared by the visits.
    std::unique_ptr<essay_page::EssaySpace> imported_;

    static QString loadingView() { return QStringLiteral("library-model-essays-loading"); }
    static QString listView() { return QStringLiteral("library-model-essays-list"); }
    static QString errorView() { return QStringLiteral("library-model-essays-error"); }

private Q_SLOTS:
    void initTestCase() {
        // Comes first so that standard paths looked up later point to Qt's test locations and not
        // to the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        texts_ = std::make_unique<test::ScopedLanguage>(QStringLiteral("en"));
    }
    void cleanupTestCase() {
        imported_.reset();
        texts_.reset();
    }

    // The value times 100, rounded and kept within 0 to 100: 0.494 gives 49.4 and so 49, while 1.3
    // would be 130 and is held at 100, and -0.2 at 0.
    void thePercentIsTheProgressRoundedAndHeld_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::newRow("start") << 0.02 << 2;
        QTest::newRow("half") << 0.5 << 50;
        QTest::newRow("rounded down") << 0.494 << 49;
        QTest::newRow("organising") << 0.96 << 96;
        QTest::newRow("above") << 1.3 << 100;
        QTest::newRow("below") << -0.2 << 0;
    }
    void thePercentIsTheProgressRoundedAndHeld() {
        QFETCH(double, progress);
        QFETCH(int, percent);
        QCOMPARE(libraryModelEssayPercent(progress), percent);
    }

    // The expected log is one preparing state, then the importer's reports, then one organising
    // state, then the list. The long limit leaves room for a complete import of the sample.
    void theFirstVisitShowsTheImportProgressThenTheList() {
        imported_ = std::make_unique<essay_page::EssaySpace>();
        essay_page::EssayPageView view(*imported_, test::builtAssetFolder());
        QTRY_VERIFY_WITH_TIMEOUT(view.settled(listView()), 120000);

        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        const std::vector<essay_page::Shown>& shown = view.shown;
        // With five snapshots, taking one off the front and two off the back leaves two reports,
        // so the first and last report checked below are different ones.
        QVERIFY(shown.size() >= 5);
        QCOMPARE(shown.front().view, loadingView());
        QCOMPARE(shown.front().percent, QStringLiteral("2%"));
        QCOMPARE(shown.front().label, texts.libraryModelEssayPreparing());
        // The importer's own reports, from its first (0.05) to its completion.
        const std::vector<essay_page::Shown> reports(shown.begin() + 1, shown.end() - 2);
        QCOMPARE(reports.front().percent, QStringLiteral("5%"));
        QCOMPARE(reports.back().percent, QStringLiteral("100%"));
        int previous = 0;
        // Only the importer's reports have to rise. The organising state after them goes from 100%
        // back to 96%, so it is checked apart.
        for (const essay_page::Shown& report : reports) {
            QCOMPARE(report.view, loadingView());
            QVERIFY(report.label != texts.libraryModelEssayPreparing() && !report.label.isEmpty());
            // chopped(1) removes the sign, so "35%" reads as 35. Equal neighbours pass, since two
            // close reports may round to the same percent.
            const int percent = report.percent.chopped(1).toInt();
            QVERIFY2(percent >= previous, qPrintable(report.percent));
            previous = percent;
        }
        const essay_page::Shown& organising = shown.at(shown.size() - 2);
        QCOMPARE(organising.view, loadingView());
        QCOMPARE(organising.percent, QStringLiteral("96%"));
        QCOMPARE(organising.label, texts.libraryModelEssayOrganizing());
        QCOMPARE(view.shownIds(NouvraGenre::LongNovel), QStringList{essay_page::kEnglishSampleId});
    }

    void aSecondVisitListsAtOnce() {
        // Taken when this test is run by itself: the sample is imported without a page, so that
        // the visit below still finds it in the workspace.
        if (!imported_) {
            imported_ = std::make_unique<essay_page::EssaySpace>();
            const std::unique_ptr<ModelEssayImporter> importer = imported_->importer(test::builtAssetFolder());
            test::run(importer->importFromAsset(importer->preferredBundledAssetPath()));
        }
        const test::ScopedProductLook look;
        essay_page::EssayPageView view(*imported_, test::builtAssetFolder());
        // The listing, then the refresh behind it.
        QTRY_COMPARE_WITH_TIMEOUT(view.shown.size(), std::size_t(2), 60000);
        // Both states have to be the list. A loading or error view in between would mean that a
        // refresh hides works already there.
        for (const essay_page::Shown& shown : view.shown) QCOMPARE(shown.view, listView());
        QCOMPARE(view.shownIds(NouvraGenre::LongNovel), QStringList{essay_page::kEnglishSampleId});

        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        const QString saved = test::saveProductScreenshot(*view.page, QStringLiteral("library/model-essays-page"));
        QVERIFY(QFileInfo::exists(saved));
    }

    // The genre "mystery" and a missing genre both have to land among the long novels, while the
    // article inserted between them gets the group of its own above.
    void articlesComeFirstAndUnknownGenresAreLongNovels() {
        essay_page::EssaySpace space;
        space.insertWork(QStringLiteral("essay-b"), 1, QStringLiteral("draft"), QStringLiteral("model_essay"),
                         QStringLiteral("mystery"));
        space.insertWork(QStringLiteral("essay-a"), 2, QStringLiteral("draft"), QStringLiteral("model_essay"),
                         QStringLiteral("article"));
        space.insertWork(QStringLiteral("essay-c"), 3, QStringLiteral("draft"), QStringLiteral("model_essay"));
        // The refresh fails and the list stays.
        const essay_page::SeedlessAssets noSeeds;
        essay_page::EssayPageView view(space, noSeeds.path());
        QTRY_COMPARE_WITH_TIMEOUT(view.shown.size(), std::size_t(2), 20000);
        for (const essay_page::Shown& shown : view.shown) QCOMPARE(shown.view, listView());

        QCOMPARE(view.shownIds(NouvraGenre::Article), QStringList{QStringLiteral("essay-a")});
        QCOMPARE(view.shownIds(NouvraGenre::LongNovel), (QStringList{QStringLiteral("essay-b"), QStringLiteral("essay-c")}));
        QVERIFY(view.group(NouvraGenre::Ebook) == nullptr);
        QVERIFY(view.group(NouvraGenre::MediumShort) == nullptr);
        // The two lists sit in different sections, so their positions are compared only after
        // mapping both to the page.
        QVERIFY(view.group(NouvraGenre::Article)->mapTo(view.page.get(), QPoint()).y() <
                view.group(NouvraGenre::LongNovel)->mapTo(view.page.get(), QPoint()).y());
    }

    // The route's importer takes the interface language, whatever the
    // system's: the interface here is the language the system is not.
    void theRouteImportsTheSampleOfTheInterfaceLanguage() {
        // On a Chinese system the interface becomes English and essay-shushan-en is wanted; on any
        // other system it becomes Chinese and essay-shushan is wanted. An importer that followed
        // the system would fail either way.
        const bool systemChinese = l10n::systemLocaleTag().canonicalLanguage() == u"zh";
        const QString interfaceLanguage = systemChinese ? QStringLiteral("en") : QStringLiteral("zh");
        const QString wanted = systemChinese ? essay_page::kEnglishSampleId : QStringLiteral("essay-shushan");
        const QString unwanted = systemChinese ? QStringLiteral("essay-shushan") : essay_page::kEnglishSampleId;
        // The interface language is global, so the old one is kept to be put back for the tests
        // that follow.
        const l10n::LocaleTag before = l10n::AppLanguage::current();
        l10n::AppLanguage::setCurrent(l10n::LocaleTag::parse(interfaceLanguage));
        essay_page::EssaySpace space;
        app::AppServiceRegistry registry;
        registry.registerSingleton(space.db);
        registry.registerSingleton(space.workspace);
        registry.registerSingleton(std::make_shared<app::AppAssetFolder>(app::AppAssetFolder{test::builtAssetFolder()}));
        app::LibraryAppModule module;
        const std::vector<app::AppRouteSpec> routes = module.buildRoutes(registry);
        const auto spec = std::find_if(routes.cbegin(), routes.cend(), [](const app::AppRouteSpec& each) {
            return each.name == u"library-model-essays";
        });
        QVERIFY(spec != routes.cend());
        app::AppRouteState state;
        state.routeName = spec->name;
        QWidget parent;
        parent.resize(1100, 760);
        QWidget* page = spec->builder(app::AppRouteBuildContext{&parent, registry, state});
        // Restored as soon as the page is built and before it is shown, so the route has to pick
        // up the language while building the page.
        l10n::AppLanguage::setCurrent(before);
        parent.show();
        // Gathers the works of every list in the page, hidden ones included, so a sample of the
        // wrong language would show up in whichever group it landed.
        const auto shown = [page] {
            QStringList ids;
            for (const LibraryWorkListBody* body : page->findChildren<LibraryWorkListBody*>()) {
                for (const NouvraWork& work : body->shownWorks()) ids << work.id;
            }
            return ids;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringList{wanted}, 60000);
        // Asks the store as well, since a work could be imported without being listed.
        QVERIFY(!test::run(space.story->findWork(unwanted)).has_value());
    }

    void aFailedFirstImportShowsTheErrorAndRetryClearsIt() {
        essay_page::EssaySpace space;
        const essay_page::SeedlessAssets noSeeds;
        const test::ScopedProductLook look;
        essay_page::EssayPageView view(space, noSeeds.path());
        QTRY_VERIFY_WITH_TIMEOUT(view.settled(errorView()), 20000);
        const QString failed = l10n::AppLocalizations::of().libraryModelEssayLoadFailed();
        QCOMPARE(view.text("library-model-essays-error-title"), failed);
        QCOMPARE(view.text("library-model-essays-error-detail"), failed);
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(*view.page, QStringLiteral("library/model-essays-error"))));

        // Without this the old error snapshot would satisfy the wait below at once, before the
        // retry had done anything.
        view.shown.clear();
        QTest::mouseClick(view.page->findChild<QPushButton*>(QStringLiteral("library-model-essays-retry")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(view.settled(errorView()), 20000);
        // The listing answered: the error made way for the progress, then came back.
        QCOMPARE(view.shown.front().view, loadingView());
        // The retry starts over at the opening 2%, not at the percent the failed attempt had
        // reached.
        QCOMPARE(view.shown.front().percent, QStringLiteral("2%"));
    }
};

// The moc output is included after this because a Q_OBJECT class defined in a source file needs
// its generated code in the same translation unit.
QUILLORY_TEST_CLASS(LibraryModelEssayListPageTest)
#include "library_model_essay_list_page_test.moc"
