#pragma once
// The product as the host starts it, on a fresh profile: a main window
// holding the application's view, the start-up until the root view runs, the
// onboarding walked as a new user walks it, and a picture of every step with
// the legibility check of the buttons it shows.
//
//     test::TourProduct product(QStringLiteral("road/"));
//     product.start();
//     product.passOnboarding();
//     const QString seen = product.step(product.window(), QStringLiteral("01-home"));

#include "development_server.h"
#include "product_look.h"
#include "test_locations.h"
#include "english_page_check.h"

#include "app/app_main.h"
#include "app/app_root_view.h"
#include "app/engine/app_engine.h"
#include "app/modular/app_service_registry.h"
#include "app/router/app_page_stack.h"
#include "app/router/app_router.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/library/presentation/library_workspace_home_page.h"
#include "features/onboarding/presentation/onboarding_illustration.h"
#include "features/onboarding/presentation/onboarding_page.h"
#include "features/onboarding/presentation/onboarding_pager.h"
#include "features/user/domain/api_base_override.h"
#include "l10n/app_language.h"
#include "shared/appearance/app_theme.h"
#include "shared/controls/hit_area_list_view.h"
#include "shell/app_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace quillory::test {

// The pictures of the community, store and account pages, by their names.
inline bool tourCommunityPicture(const QString& name) {
    static const QRegularExpression pages(
        QStringLiteral("academy|community|forum|author|work-detail|reading-home|online-work|reader-comments|"
                       "store|wallet|growth|invite|submission|submit-work|account-"));
    return name.contains(pages);
}

// Where the community, store and account pages get their data: the
// development seed in process (the social client sends nothing, so the
// account pages stay empty), or the same seed from the development server
// on 127.0.0.1 through the product's real clients.
enum class TourSeed { inProcess, developmentServer };

// HOME and the XDG folders in a temporary folder for the whole test, and the
// development seed reached the chosen way.
class TourProfile {
public:
    // serverBase: the development server's API base, for TourSeed::developmentServer.
    explicit TourProfile(TourSeed seed, const QString& serverBase = {}) {
        for (const char* name : kVariables) previous_.append(qgetenv(name));
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_HOME", home_.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", home_.filePath(QStringLiteral(".cache")).toUtf8());
        qputenv("XDG_STATE_HOME", home_.filePath(QStringLiteral(".local/state")).toUtf8());
        if (seed == TourSeed::inProcess) {
            qputenv("QUILLORY_COMMUNITY_MOCK", "1");
        } else {
            qunsetenv("QUILLORY_COMMUNITY_MOCK");
            // The tests that start their own account server set this themselves, and restore it
            // before the product goes: only the server's own base is put back here.
            previousBase_ = qgetenv(user::kApiBaseOverrideVariable);
            qputenv(user::kApiBaseOverrideVariable, serverBase.toUtf8());
        }
    }
    ~TourProfile() {
        for (int i = 0; i < int(std::size(kVariables)); ++i) qputenv(kVariables[i], previous_.at(i));
        if (previousBase_.has_value()) {
            if (previousBase_->isNull()) {
                qunsetenv(user::kApiBaseOverrideVariable);
            } else {
                qputenv(user::kApiBaseOverrideVariable, *previousBase_);
            }
        }
    }
    TourProfile(const TourProfile&) = delete;
    TourProfile& operator=(const TourProfile&) = delete;

private:
    static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "QUILLORY_COMMUNITY_MOCK"};
    QTemporaryDir home_;
    QList<QByteArray> previous_;
    std::optional<QByteArray> previousBase_;
};

// Its steps fail the running test through Qt Test's macros; callers check
// QTest::currentTestFailed() after the ones that wait.
class TourProduct {
public:
    // pictureFolder: where the pictures go under the screenshots folder, e.g. "tour/".
    explicit TourProduct(QString pictureFolder, TourSeed seed = TourSeed::inProcess)
        : pictureFolder_(std::move(pictureFolder)), seed_(seed) {}
    TourProduct(const TourProduct&) = delete;
    TourProduct& operator=(const TourProduct&) = delete;

    static QString assets() { return builtAssetFolder(); }

    // The host's part, then the start-up until the root view runs.
    void start() {
        if (seed_ == TourSeed::developmentServer) {
            server_ = std::make_unique<DevelopmentServer>(DevelopmentServer::Options{});
            profile_ = std::make_unique<TourProfile>(seed_, server_->apiBaseUrl());
        } else {
            profile_ = std::make_unique<TourProfile>(seed_);
        }
        engine_ =
            std::make_unique<app::AppEngine>(app::HostInfo{.assetFolder = assets(),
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
        // The window's shortcuts answer only while it is the active one.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QTRY_VERIFY(main_->rootView() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(root().phase() != app::AppRootView::Phase::Loading, 15000);
        QCOMPARE(root().phase(), app::AppRootView::Phase::Running);
        QVERIFY(appearance::AppTheme::current() != nullptr);
        QVERIFY(!window_->windowTitle().trimmed().isEmpty());
    }

    // The feature slides, then consent, each with its picture; ends on "/home".
    void passOnboarding() {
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
        QTRY_COMPARE(root().router()->currentPath(), QStringLiteral("/home"));
        // The sample novel imports behind the home (the library's home page, hidden under the
        // desktop's shelf); the pictures from here on show it whole.
        QVERIFY(window_->findChild<library::LibraryWorkspaceHomePage*>() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!importingSamples(), 60000);
    }

    app::AppRootView& root() { return *main_->rootView(); }
    QWidget& window() { return *window_; }
    app::AppEngine& engine() { return *engine_; }
    // Only for TourSeed::developmentServer.
    DevelopmentServer& developmentServer() { return *server_; }

    // The widget the keyboard reaches. Offscreen, a closed popup window leaves
    // no window active where a desktop hands activation back to the main one.
    QWidget* focusedWidget() {
        if (QApplication::activeWindow() != window_.get()) {
            window_->activateWindow();
            QApplication::setActiveWindow(window_.get());
            if (!QTest::qWaitForWindowActive(window_.get())) return nullptr;
        }
        return QApplication::focusWidget();
    }

    // The one shown: a page the router replaced may linger hidden until it is deleted.
    template <class T>
    T* find(const QString& name) {
        const QList<T*> all = window_->findChildren<T*>(name);
        for (T* candidate : all) {
            if (candidate->isVisibleTo(window_.get())) return candidate;
        }
        return nullptr;
    }

    // A shown list paints a card or button of this name.
    bool showsArea(const QString& name) {
        const QList<controls::HitAreaListView*> lists = window_->findChildren<controls::HitAreaListView*>();
        return std::any_of(lists.cbegin(), lists.cend(), [this, &name](controls::HitAreaListView* list) {
            return list->isVisibleTo(window_.get()) && list->areaNames().contains(name);
        });
    }

    // Saves the step's picture and says what a user would notice first; empty
    // when nothing. On an English community, store or account page that
    // includes Chinese interface text and cut labels.
    QString step(QWidget& shown, const QString& name) {
        QCoreApplication::processEvents();
        const QString path = saveProductScreenshot(shown, pictureFolder_ + name);
        if (!QFileInfo::exists(path)) return name + QStringLiteral(": no picture at ") + path;
        QStringList problems = illegibleButtons(shown);
        if (tourCommunityPicture(name) && l10n::AppLanguage::current().canonicalLanguage() == u"en") {
            // The bookmark bar is the desktop's own and keeps the language it was built in.
            problems << englishPageProblems(shown, {QStringLiteral("desktop-bookmark-bar")});
        }
        return problems.isEmpty() ? QString()
                                  : name + QStringLiteral(": ") + problems.join(QStringLiteral("; "));
    }

    // The panel closed and no longer covers the window.
    static bool panelGone(const QPointer<app::AppPanelLayer>& layer) {
        return layer.isNull() || (layer->isFinished() && !layer->isVisible());
    }

    // No page of any navigator is still sliding in or out, and no shown chapter tree still loads.
    bool pagesAtRest() {
        const QList<app::AppPageStack*> stacks = window_->findChildren<app::AppPageStack*>();
        const QList<desktop::DesktopChapterTree*> trees = window_->findChildren<desktop::DesktopChapterTree*>();
        return std::all_of(stacks.begin(), stacks.end(),
                           [](const app::AppPageStack* stack) { return stack->transition() == nullptr; }) &&
               std::none_of(trees.begin(), trees.end(), [this](const desktop::DesktopChapterTree* tree) {
                   return tree->isVisibleTo(window_.get()) && tree->isLoadingShown();
               });
    }

    // The engine's view goes first, then the registry closes the database
    // before the profile folder goes.
    void shutdown() {
        if (!engine_) return;
        const std::weak_ptr<app::AppServiceRegistry> registry =
            main_->rootView() != nullptr ? main_->rootView()->registry() : nullptr;
        engine_->shutdown();
        QTRY_VERIFY_WITH_TIMEOUT(registry.expired(), 15000);
        main_.reset();
        window_.reset();
        engine_.reset();
        profile_.reset();
        server_.reset();
    }

private:
    bool importingSamples() const {
        const QList<library::LibraryWorkspaceHomePage*> homes =
            window_->findChildren<library::LibraryWorkspaceHomePage*>();
        return std::any_of(homes.begin(), homes.end(),
                           [](const library::LibraryWorkspaceHomePage* home) { return home->isImportingSamples(); });
    }

    bool slideSettled(int index) {
        auto* page = find<onboarding::OnboardingPage>(QStringLiteral("onboarding-page"));
        if (page == nullptr || page->currentPage() != index ||
            page->findChild<onboarding::OnboardingPager*>()->isTurning()) {
            return false;
        }
        // The slide's scene draws itself in; its picture is the finished scene.
        const QList<onboarding::OnboardingIllustration*> scenes =
            page->findChildren<onboarding::OnboardingIllustration*>();
        return std::none_of(scenes.begin(), scenes.end(),
                            [](const onboarding::OnboardingIllustration* scene) { return scene->isAnimating(); });
    }

    QString pictureFolder_;
    TourSeed seed_;
    std::unique_ptr<DevelopmentServer> server_;
    std::unique_ptr<TourProfile> profile_;
    std::unique_ptr<app::AppEngine> engine_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<app::AppMain> main_;
};

}  // namespace quillory::test
