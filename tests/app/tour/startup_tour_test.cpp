// The product as a new user meets it: the real start-up sequence on a fresh
// profile under the product's theme, walked screen by screen. Every step
// keeps a picture in "screenshots/tour" and checks that each visible button
// can be read and the window has a title.

#include "product_look.h"
#include "screenshots.h"
#include "test_locations.h"
#include "test_registry.h"

#include "app/app_main.h"
#include "app/app_root_view.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_page_stack.h"
#include "app/router/app_router.h"
#include "shell/app_surface.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/library/domain/nouvra_work.h"
#include "features/library/presentation/library_chapter_editor_page.h"
#include "features/library/presentation/reader_editor_more_menu.h"
#include "shell/app_panel.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/view/editor_view.h"
#include "task_runner.h"
#include "features/onboarding/presentation/onboarding_pager.h"
#include "features/settings/application/app_settings_notifier.h"
#include "shared/appearance/app_background_images.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_preset_ids.h"
#include "shell/controls/app_appearance_sheet_host.h"
#include "shared/controls/shared_panel_colors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;

namespace {

// HOME and the XDG folders in a temporary folder for the whole test.
class TourProfile {
public:
    TourProfile() {
        for (const char* name : kVariables) previous_.append(qgetenv(name));
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral(".cache")).toUtf8());
        qputenv("XDG_STATE_HOME", home_.filePath(QStringLiteral(".local/state")).toUtf8());
    }
    ~TourProfile() {
        for (int i = 0; i < int(std::size(kVariables)); ++i) qputenv(kVariables[i], previous_.at(i));
    }
    TourProfile(const TourProfile&) = delete;
    TourProfile& operator=(const TourProfile&) = delete;

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                 "XDG_STATE_HOME"};
    QTemporaryDir home_;
    QList<QByteArray> previous_;
};

QString builtAssets() { return ::quillory::test::builtAssetFolder(); }

}  // namespace

class StartupTourTest : public QObject {
    Q_OBJECT

private:
    // The host's part: a main window holding the application's view.
    void startProduct() {
        profile_ = std::make_unique<TourProfile>();
        engine_ = std::make_unique<app::AppEngine>(
            app::HostInfo{.assetFolder = builtAssets(),
                          .versionRecord = QStringLiteral("6.2.4+600024"),
                          .productName = QStringLiteral("Quillory"),
                          .internalName = QStringLiteral("Quillory"),
                          .viewSize = QSize(1280, 720)},
            [](const QString& message) { QFAIL(qPrintable(message)); });
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(engine_->view());
        window_->resize(1280, 720);
        main_ = std::make_unique<app::AppMain>(*engine_);
        main_->start();
        window_->show();
    }

    app::AppRootView& root() { return *main_->rootView(); }

    // The one shown: a page the router replaced may linger hidden until it is deleted.
    template <class T>
    T* find(const QString& name) {
        const QList<T*> all = window_->findChildren<T*>(name);
        for (T* candidate : all) {
            if (candidate->isVisibleTo(window_.get())) return candidate;
        }
        return nullptr;
    }

    // Saves the step's picture and says what a user would notice first; empty when nothing.
    QString step(QWidget& shown, const QString& name) {
        QCoreApplication::processEvents();
        const QString path = test::saveProductScreenshot(shown, QStringLiteral("tour/") + name);
        if (!QFileInfo::exists(path)) return name + QStringLiteral(": no picture at ") + path;
        const QStringList problems = test::illegibleButtons(shown);
        return problems.isEmpty() ? QString() : name + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
    }

    // No page of any navigator is still sliding in or out.
    bool pagesAtRest() {
        const QList<app::AppPageStack*> stacks = window_->findChildren<app::AppPageStack*>();
        return std::all_of(stacks.begin(), stacks.end(),
                           [](const app::AppPageStack* stack) { return stack->transition() == nullptr; });
    }

    bool slideSettled(int index) {
        auto* page = find<onboarding::OnboardingPage>(QStringLiteral("onboarding-page"));
        return page != nullptr && page->currentPage() == index &&
               !page->findChild<onboarding::OnboardingPager*>()->isTurning();
    }

private Q_SLOTS:
    void walksTheFirstStartUnderTheProductTheme() {
        startProduct();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QTRY_VERIFY(main_->rootView() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(root().phase() != app::AppRootView::Phase::Loading, 15000);
        QCOMPARE(root().phase(), app::AppRootView::Phase::Running);
        QVERIFY(appearance::AppTheme::current() != nullptr);
        QVERIFY(!window_->windowTitle().trimmed().isEmpty());

        // The feature slides, then consent.
        QTRY_COMPARE(root().router()->currentPath(), QStringLiteral("/onboarding"));
        QPushButton* primary = nullptr;
        QTRY_VERIFY((primary = find<QPushButton>(QStringLiteral("onboarding-primary-action"))) != nullptr);
        for (int slide = 0; slide < onboarding::OnboardingPage::kConsentPage; ++slide) {
            QTRY_VERIFY(slideSettled(slide));
            const QString seen = step(*window_, QStringLiteral("01-onboarding-slide-%1").arg(slide + 1));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            QTest::mouseClick(primary, Qt::LeftButton);
        }
        QTRY_VERIFY(slideSettled(onboarding::OnboardingPage::kConsentPage));
        QString seen = step(*window_, QStringLiteral("02-onboarding-consent"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        find<QCheckBox>(QStringLiteral("onboarding-terms-box"))->setChecked(true);
        find<QCheckBox>(QStringLiteral("onboarding-privacy-box"))->setChecked(true);
        QTRY_VERIFY(primary->isEnabled());
        seen = step(*window_, QStringLiteral("03-onboarding-consent-given"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        QTest::mouseClick(primary, Qt::LeftButton);

        // The page after onboarding.
        QTRY_COMPARE(root().router()->currentPath(), QStringLiteral("/home"));
        // The desktop bookshelf, once the sample novel it falls back to shows on it.
        QTRY_VERIFY(find<QWidget>(QStringLiteral("desktop-bookshelf-home")) != nullptr);
        const QRegularExpression shelvedWork(QStringLiteral("^desktop-work-main-"));
        QTRY_VERIFY_WITH_TIMEOUT(
            !find<QWidget>(QStringLiteral("desktop-bookshelf-home"))->findChildren<QWidget*>(shelvedWork).isEmpty(),
            60000);
        QTRY_VERIFY(pagesAtRest());
        seen = step(*window_, QStringLiteral("04-home"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The appearance sheet, through every theme preset.
        appearance::AppBackgroundImages images(builtAssets());
        appearance::AppAppearanceSheetBinding binding;
        binding.current = [this] { return root().settingsInForce().appearance; };
        binding.publish = [this](const appearance::AppAppearanceState& state) {
            root().settingsHolder().updateAppearance(state);
        };
        binding.restoreDefaults = [] {};
        const controls::SharedPanelColors colours =
            controls::SharedPanelColors::fromTheme(*appearance::AppTheme::current());
        QCoro::Task<void> sheet = appearance::AppAppearanceSheetHost::show(
            app::AppSurfaceContext::of(engine_->view()), images,
            appearance::AppAppearanceSheetHost::systemOptions(binding, colours));
        QWidget* shownSheet = nullptr;
        QTRY_VERIFY((shownSheet = find<QWidget>(QStringLiteral("sharedAppearanceSheet"))) != nullptr);
        for (const QString& preset : appearance::themePresetIds()) {
            QWidget* card = shownSheet->findChild<QWidget*>(QStringLiteral("appearanceTheme-") + preset);
            QVERIFY2(card != nullptr, qPrintable(preset));
            QTest::mouseClick(card, Qt::LeftButton);
            QTRY_COMPARE(appearance::AppTheme::current()->presetId(), preset);
            seen = step(*window_, QStringLiteral("05-appearance-") + preset);
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }
        QTest::keyClick(shownSheet, Qt::Key_Escape);
        QTRY_VERIFY(sheet.isReady());
        seen = step(*window_, QStringLiteral("06-home-after-appearance"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // The sample novel from the shelf: its tab, its workspace and its chapter.
        auto* shelved = qobject_cast<QAbstractButton*>(
            find<QWidget>(QStringLiteral("desktop-bookshelf-home"))->findChildren<QWidget*>(shelvedWork).first());
        QVERIFY(shelved != nullptr);
        const QString sampleId = shelved->objectName().mid(int(qstrlen("desktop-work-main-")));
        shelved->click();
        QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QStringLiteral("desktop-workspace-frame-") + sampleId) != nullptr, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(find<editor::EditorShell>(QStringLiteral("chapterEditorShell")) != nullptr, 15000);
        QTRY_VERIFY(pagesAtRest());
        seen = step(*window_, QStringLiteral("06b-sample-work-workspace"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // A chapter opened by its route: what is typed reaches the chapter file.
        const auto workspace = root().registry()->get<story::StoryWorkspaceRepository>();
        library::NouvraWorkDraft draft;
        draft.title = QStringLiteral("雪夜");
        const library::NouvraWork work = test::run(workspace->createWork(draft));
        const library::NouvraChapter chapter = test::run(workspace->addChapter(QStringLiteral("风起"), work.id));
        test::run(workspace->saveChapterMarkdownDocument(chapter.id, QStringLiteral("他推开门，雪已经积了很厚。")));
        root().router()->go(QStringLiteral("/library/work/%1/chapter/%2").arg(work.id, chapter.id));
        // In the work's own tab.
        QWidget* workFrame = nullptr;
        QTRY_VERIFY((workFrame = find<QWidget>(QStringLiteral("desktop-workspace-frame-") + work.id)) != nullptr);
        editor::EditorShell* shell = nullptr;
        QTRY_VERIFY((shell = workFrame->findChild<editor::EditorShell*>(QStringLiteral("chapterEditorShell"))) != nullptr);
        editor::EditorState& text = shell->view().state();
        text.setSelection(editor::Selection::collapsed({0}, text.document().nodeAt({0}).textLength()));
        shell->view().setFocus();
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("甲乙"));
        QApplication::sendEvent(&shell->view(), &commit);
        QTRY_VERIFY_WITH_TIMEOUT(
            test::run(workspace->getChapterMarkdownDocument(chapter.id)).value_or(QString()).contains(u"甲乙"), 10000);
        seen = step(*window_, QStringLiteral("07-chapter-editor"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));

        // Its versions, reached through the chapter's more-actions menu.
        test::run(workspace->saveChapterSnapshot(chapter.id, QStringLiteral("他推开门。"), QStringLiteral("autosave")));
        auto* page = find<library::LibraryChapterEditorPage>(QStringLiteral("library-chapter-editor-page"));
        QVERIFY(page != nullptr);
        QCoro::Task<void> more = page->openDesktopChapterMoreActions(std::nullopt);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        test::saveProductScreenshot(*menu, QStringLiteral("tour/08-chapter-more-actions"));
        const QList<QAction*> entries = menu->actions();
        const auto history = std::find_if(entries.begin(), entries.end(), [](QAction* entry) {
            return library::ReaderEditorMoreAction(entry->data().toInt()) ==
                   library::ReaderEditorMoreAction::historyVersions;
        });
        QVERIFY(history != entries.end());
        menu->setActiveAction(*history);
        QTest::keyClick(menu, Qt::Key_Return);
        QWidget* tile = nullptr;
        QTRY_VERIFY((tile = find<QWidget>(QStringLiteral("reader-editor-history-tile"))) != nullptr);
        seen = step(*window_, QStringLiteral("09-chapter-version-history"));
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
        auto* dialog = find<app::AppPanelLayer>(QStringLiteral("desktop-chapter-options-dialog"));
        QVERIFY(dialog != nullptr);
        dialog->dismiss();
        QTRY_VERIFY(more.isReady());

        // The library's list pages, the mine page and the new-work form, each by its route.
        const std::pair<const char*, const char*> listPages[] = {
            {"/library/genre/long-novel", "library-genre-page"}, {"/library/archive", "library-archive-page"},
            {"/library/trash", "library-trash-page"},           {"/search", "library-search-page"},
            {"/library/model-essays", "library-model-essays-page"}, {"/mine", "library-mine-page"},
            {"/new-work/long-novel", "library-new-work-page"}};
        int number = 10;
        for (const auto& [location, name] : listPages) {
            root().router()->go(QString::fromLatin1(location));
            QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QString::fromLatin1(name)) != nullptr, 15000);
            if (QString::fromLatin1(name) == u"library-model-essays-page") {
                // The first visit imports the sample novel before it lists it.
                QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QStringLiteral("work-card-essay-shushan-en")) != nullptr ||
                                             find<QWidget>(QStringLiteral("work-card-essay-shushan")) != nullptr,
                                         30000);
            }
            QTRY_VERIFY(pagesAtRest());
            seen = step(*window_, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }

        // The work page: writing and reading with the chapter in its list, then its plot and people.
        const std::pair<const char*, const char*> workSections[] = {
            {"", "library-work-page"},
            {"?tab=read", "library-work-read"},
            {"?tab=design", "library-work-plot"},
            {"?tab=characters", "library-work-people"}};
        for (const auto& [tab, name] : workSections) {
            root().router()->go(QStringLiteral("/library/work/%1%2").arg(work.id, QString::fromLatin1(tab)));
            if (*tab == 0 || QByteArray(tab) == "?tab=read") {
                QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QStringLiteral("chapter-tile-") + chapter.id) != nullptr, 15000);
            } else if (QByteArray(tab) == "?tab=design") {
                QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QStringLiteral("work-plot-overview")) != nullptr, 15000);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(find<QWidget>(QStringLiteral("design-graph-entry-bond")) != nullptr, 15000);
            }
            QTRY_VERIFY(pagesAtRest());
            seen = step(*window_, QStringLiteral("%1-%2").arg(number++).arg(QString::fromLatin1(name)));
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
        }
    }

    // The engine's view goes first, then the registry closes the database
    // before the profile folder goes.
    void cleanup() {
        if (!engine_) return;
        const std::weak_ptr<app::AppServiceRegistry> registry =
            main_->rootView() != nullptr ? main_->rootView()->registry() : nullptr;
        engine_->shutdown();
        QTRY_VERIFY_WITH_TIMEOUT(registry.expired(), 15000);
        main_.reset();
        window_.reset();
        engine_.reset();
        profile_.reset();
    }

private:
    std::unique_ptr<TourProfile> profile_;
    std::unique_ptr<app::AppEngine> engine_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<app::AppMain> main_;
};

QUILLORY_TEST_CLASS(StartupTourTest)
#include "startup_tour_test.moc"
