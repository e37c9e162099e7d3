/*
 * Tests the about pages of the settings: their tiles, the addresses and routes these open, the
 * changelog with its history, and the drawing of release notes. AboutPageFixture gives a page fake
 * services that record what was opened or pushed, and ChangelogServer puts the real update client
 * in front of a local HTTP server. Services have to be set before open(), which passes them to the
 * page. Much of the work finishes on the event loop, so checks wait with the QTRY macros. Tests
 * that set no language compare the text keys themselves, not translated words.
 */
#include "local_http_server.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "scoped_time_zone.h"
#include "task_runner.h"
#include "test_registry.h"
#include "update_fakes.h"

#include "features/settings/application/app_update_notifier.h"
#include "features/settings/data/quillory_settings_update_service.h"
#include "features/settings/presentation/about_support_links.h"
#include "features/settings/presentation/app_settings_about_page.h"
#include "features/settings/presentation/release_notes_body.h"
#include "features/settings/presentation/settings_changelog_section.h"
#include "shell/app_toast_service.h"
#include "shell/app_url_launcher.h"
#include "shell/product_links.h"
#include "shell/toast_overlay.h"
#include "shell/unopened_address_notice.h"
#include "shell/app_clipboard_service.h"
#include "l10n/app_localizations.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTimeZone>

#include <algorithm>

using namespace quillory::settings;
using namespace quillory::settings::test;
using quillory::app::PlatformProfile;
using quillory::app::ProductLinks;
using quillory::test::LocalHttpServer;
using quillory::test::run;

Q_DECLARE_METATYPE(quillory::settings::SettingsAboutPageKind)

namespace {

// Reads as empty and drops what is copied. It is there because the unopened-address notice takes a
// clipboard; no test here copies anything.
class AboutClipboard final : public quillory::app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return std::nullopt; }
    QCoro::Task<quillory::app::AppClipboardContent> readContent() override {
        co_return quillory::app::AppClipboardContent{};
    }
    QCoro::Task<void> copyText(QString) override { co_return; }
};

PlatformProfile aboutLinuxProfile() {
    PlatformProfile profile;
    profile.isLinux = true;
    return profile;
}

// Holds the window, the services and the records of what the page did. The service callbacks
// capture this, so the fixture has to stay where it was built. A test may replace single services
// between construction and open().
struct AboutPageFixture {
    AboutPageFixture() {
        services.platform = aboutLinuxProfile();
        services.version = QStringLiteral("1.2.0");
        services.buildNumber = QStringLiteral("42");
        // The second function receives each delay and its callback and drops both. Toasts are thus
        // not timed out during a test, and counting the cards gives every toast that was raised.
        services.toasts = std::make_shared<quillory::app::AppToastService>(
            [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
        // Fully encoded, so that %20 in the mail subject is still visible in the record; the
        // default form of a QUrl's text may show it as a space.
        services.urlLauncher = std::make_shared<quillory::app::AppUrlLauncher>([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return launcherAnswers;
        });
        services.push = [this](const QString& name, const QHash<QString, QString>&) { pushed << name; };
        window.resize(900, 760);
    }

    // The window owns the page, and page points to the newest one only. An earlier page stays in
    // the window beneath it until someone deletes it. The size is set by hand, since the window
    // has no layout to do it.
    AppSettingsAboutPage& open(SettingsAboutPageKind kind) {
        page = new AppSettingsAboutPage(kind, services, &window);
        page->resize(window.size());
        window.show();
        page->show();
        return *page;
    }

    // The object names of the visible children of the page's cards, top to bottom.
    QStringList tileNames() const {
        // Finds the rows by their names and places rather than through a list kept by the page, so
        // it sees what a user would see, in the same order.
        QStringList names;
        QList<QWidget*> tiles = page->findChildren<QWidget*>();
        // The rows of the cards: named children of a card's unnamed body.
        tiles.removeIf([this](QWidget* w) {
            // Keeps names such as about-help-home, and drops the app bar and the application tile,
            // which also begin with about-, as well as the description. The unnamed parent sets a
            // row apart from the named parts inside it. Visibility is asked relative to the page,
            // so the answer doesn't depend on the window being shown.
            const QString name = w->objectName();
            return !name.startsWith(u"about-") || name.startsWith(u"about-app") || name == u"about-description" ||
                   name == u"settings-card-column" ||
                   w->parentWidget() == nullptr || !w->parentWidget()->objectName().isEmpty() || !w->isVisibleTo(page);
        });
        // findChildren() follows the object tree, which need not match the screen. Positions are
        // mapped to the page because rows of different cards have different parents.
        std::sort(tiles.begin(), tiles.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
        });
        for (QWidget* tile : tiles) names << tile->objectName();
        return names;
    }

    // A card without a title label still adds an empty entry, so the size of the list is the
    // number of cards.
    QStringList toastTitles() const {
        QStringList titles;
        for (const quillory::app::ToastCard* card : window.findChildren<quillory::app::ToastCard*>()) {
            const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"));
            titles << (title != nullptr ? title->text() : QString());
        }
        return titles;
    }

    QWidget window;
    AppSettingsAboutPageServices services;
    QStringList opened;
    QStringList pushed;
    bool launcherAnswers = true;
    AppSettingsAboutPage* page = nullptr;
};

// A changelog server and its client; records is the reply's body.
struct ChangelogServer {
    explicit ChangelogServer(QByteArray body, int status = 200) {
        // The handler copies body and status, because it answers requests after the constructor's
        // arguments are gone.
        server.route(QStringLiteral("GET"), QStringLiteral("/changelog"),
                     [body, status](const LocalHttpServer::Request&) {
                         return LocalHttpServer::Response{.status = status, .body = body};
                     });
    }
    // The server must stay above the service, whose initializer asks it for its address.
    LocalHttpServer server;
    std::shared_ptr<QuillorySettingsUpdateService> service =
        std::make_shared<QuillorySettingsUpdateService>(server.baseUrl(), aboutLinuxProfile());
};

// Includes hidden notes as well, unlike the two helpers below; the layout test needs the bodies
// that aren't in view.
QList<ReleaseNotesBody*> historyBodies(const QWidget& section) {
    QList<ReleaseNotesBody*> bodies;
    for (const QWidget* block : section.findChildren<QWidget*>(QStringLiteral("changelog-history-note"))) {
        bodies << block->findChild<ReleaseNotesBody*>();
    }
    return bodies;
}

// Returns the first visible match, or null. Widgets of the same name may exist hidden in the
// section, so a plain findChild() could give the wrong one. isVisibleTo() also works for a section
// that was never shown, as in several tests here, where isVisible() would be false throughout.
template <class T>
T* visibleIn(const QWidget& section, const QString& name) {
    for (T* child : section.findChildren<T*>(name)) {
        if (child->isVisibleTo(&section)) return child;
    }
    return nullptr;
}

// Joins title and meta line as "title|meta". The current note has a heading as its title and
// version and date in its meta line; a history note has the version as its title and only the date
// beside it.
QStringList changelogTexts(const QWidget& section, const QString& name) {
    QStringList texts;
    for (const QWidget* block : section.findChildren<QWidget*>(name)) {
        if (!block->isVisibleTo(&section)) continue;
        const auto* title = block->findChild<QLabel*>(QStringLiteral("release-notes-title"));
        const auto* meta = block->findChild<QLabel*>(QStringLiteral("release-notes-meta"));
        texts << title->text() + u'|' + meta->text();
    }
    return texts;
}

// Newest first, with the dates in two forms: one ISO with a zone, one with a space and no zone.
// Since the literal is raw, \n reaches the JSON parser as an escape and becomes the line break
// there.
const QByteArray kTwoNotes = R"({"records":[
    {"version":"1.3.0","changelog":"Faster search","releasedAt":"2026-03-02T08:00:00Z"},
    {"version":"1.2.0","changelog":"First line\nSecond line","releasedAt":"2026-02-01 09:30:00"}]})";

}  // namespace

class AboutPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The second column holds text keys, which is what the title label shows while no language is
    // set.
    void kindsShowTheirTilesInOrder_data() {
        QTest::addColumn<SettingsAboutPageKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("tiles");
        QTest::newRow("help") << SettingsAboutPageKind::Help << "settingsHelpCenter"
                              << QStringList{"about-help-home", "about-help-start", "about-help-longform",
                                             "about-help-publish", "about-help-tools"};
        QTest::newRow("share") << SettingsAboutPageKind::Share << "settingsShareWithFriends"
                               << QStringList{"about-share-button"};
        QTest::newRow("creative tools") << SettingsAboutPageKind::CreativeTools << "settingsCreativeTools"
                                        << QStringList{"about-tool-novel", "about-tool-script"};
        QTest::newRow("contact") << SettingsAboutPageKind::Contact << "settingsContactUs"
                                 << QStringList{"about-contact-email", "about-contact-response"};
        QTest::newRow("terms") << SettingsAboutPageKind::Terms << "settingsTerms"
                               << QStringList{"about-terms-agreement", "about-terms-privacy"};
        // The fixture sets no update service, so the list begins without the update tile. The test
        // after this one covers the page with a service.
        QTest::newRow("about us without update service")
            << SettingsAboutPageKind::AboutUs << "settingsAboutUs"
            << QStringList{"about-us-whats-new", "about-us-creative-tools", "about-us-contact"};
    }

    void kindsShowTheirTilesInOrder() {
        QFETCH(SettingsAboutPageKind, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, tiles);
        AboutPageFixture fixture;
        AppSettingsAboutPage& page = fixture.open(kind);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("about-app-bar-title"))->text(), title);
        // Compares names and order in one go; a tile that is added, lost or moved fails here.
        QCOMPARE(fixture.tileNames(), tiles);
        // The application tile leads the share and about-us cards.
        const bool withApplication = kind == SettingsAboutPageKind::Share || kind == SettingsAboutPageKind::AboutUs;
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("about-application-tile")) != nullptr, withApplication);
        if (withApplication) {
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("about-application-version"))->text(),
                     QStringLiteral("v1.2.0"));
        }
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("about-update-tile")) == nullptr);
        // Only the feedback kind has the floating add button.
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("about-feedback-add")) == nullptr);
        // The window is 900 wide, so the limit of 760 is what keeps the column from filling it.
        QCOMPARE(page.findChild<QWidget*>(QStringLiteral("settings-card-column"))->maximumWidth(), 760);
    }

    void aboutUsShowsTheUpdateTileWithAService() {
        AboutPageFixture fixture;
        auto service = std::make_shared<ScriptedUpdateService>();
        auto updates = std::make_shared<AppUpdateNotifier>([] { return QStringLiteral("en"); });
        auto store = std::make_shared<RecordingSecureStore>();
        // The notifier is started as version 1.2.0 and then told of 1.3.0 by hand, which leaves a
        // release newer than the one installed.
        run(updates->init(QStringLiteral("1.2.0"), service, store));
        updates->applyManualResult(releaseOf(QStringLiteral("1.3.0")));
        // Makes sure the dot is there before the page opens. Without this, the wait for it to
        // vanish could pass with nothing having happened.
        QVERIFY(updates->value().showsDot());
        // Both services are needed before open(): one makes the update tile appear, the other
        // carries the release it tells of.
        fixture.services.updateService = service;
        fixture.services.updates = updates;
        fixture.open(SettingsAboutPageKind::AboutUs);
        QCOMPARE(fixture.tileNames().mid(0, 2),
                 (QStringList{QStringLiteral("about-update-tile"), QStringLiteral("about-us-whats-new")}));
        // Opening the page is seeing the release.
        QTRY_VERIFY(!updates->value().showsDot());
        // Exactly one write, with the version in it: the release is remembered as seen, and
        // opening the page doesn't store it twice.
        QCOMPARE(store->writes, QStringList{QStringLiteral("release.dismissed_version=1.3.0")});
    }

    void tilesOpenTheirRoutes() {
        AboutPageFixture fixture;
        AppSettingsAboutPage& page = fixture.open(SettingsAboutPageKind::AboutUs);
        // push only records the name, so the page stays open and its three tiles can be clicked
        // one after another. Tile and route names differ, as with about-us-whats-new, which leads
        // to settings-about-changelog.
        for (const char* name : {"about-us-whats-new", "about-us-creative-tools", "about-us-contact"}) {
            QTest::mouseClick(page.findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
        }
        QCOMPARE(fixture.pushed, (QStringList{"settings-about-changelog", "settings-about-creative-tools",
                                              "settings-about-contact"}));
        // The records belong to the fixture, not to the page, so they are emptied before the
        // second page is tried.
        fixture.pushed.clear();
        AppSettingsAboutPage& share = fixture.open(SettingsAboutPageKind::Share);
        share.findChild<QAbstractButton*>(QStringLiteral("about-share-button"))->click();
        QCOMPARE(fixture.pushed, QStringList{QStringLiteral("invite-share")});
    }

    void linksFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("address");
        const QString host = QStringLiteral("https://quillory.app");
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh")}) {
            // English sits in a different place for the two groups. The help centre has it below
            // /help/, as /help/en/, while the legal pages and the tools have it first, as /en/.
            // Chinese has no language part in either.
            const QString centre = host + (language == u"en" ? QStringLiteral("/help/en/") : QStringLiteral("/help/"));
            const QString legal = language == u"en" ? host + QStringLiteral("/en") : host;
            // The empty base means that the standard web site is kept; the two rows at the end set
            // another one.
            const auto row = [&](const char* tile, const QString& address) {
                QTest::addRow("%s %s", qPrintable(language), tile) << language << QString() << tile << address;
            };
            row("about-help-home", centre);
            row("about-help-start", centre + QStringLiteral("start/first-chapter.html"));
            row("about-help-longform", centre + QStringLiteral("writing/rhythm-tree.html"));
            row("about-help-publish", centre + QStringLiteral("publish/submission.html"));
            row("about-help-tools", centre + QStringLiteral("tools/ai-analysis.html"));
            row("about-terms-agreement", legal + QStringLiteral("/terms.html"));
            row("about-terms-privacy", legal + QStringLiteral("/privacy.html"));
            row("about-tool-script", language == u"en" ? host + QStringLiteral("/en/tools/script/")
                                                       : host + QStringLiteral("/tools/script/"));
        }
        // On another base the paths stay the same and only the site in front changes, in both
        // languages.
        QTest::addRow("en help on another base")
            << "en" << "https://example.test" << "about-help-tools" << "https://example.test/help/en/tools/ai-analysis.html";
        QTest::addRow("zh help on another base")
            << "zh" << "https://example.test" << "about-help-home" << "https://example.test/help/";
    }

    void linksFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, base);
        QFETCH(QString, tile);
        QFETCH(QString, address);
        // Set before the page is built and kept to the end of the test, because the language
        // decides the addresses as well as the words.
        const quillory::test::ScopedLanguage texts(language);
        AboutPageFixture fixture;
        // Must come before open(), like any change to the services.
        if (!base.isEmpty()) fixture.services.links.webSite = QUrl(base);
        // The page to open follows from the start of the tile's name; whatever is neither help nor
        // terms is a creative tool.
        const SettingsAboutPageKind kind = tile.startsWith(u"about-help")    ? SettingsAboutPageKind::Help
                                           : tile.startsWith(u"about-terms") ? SettingsAboutPageKind::Terms
                                                                             : SettingsAboutPageKind::CreativeTools;
        AppSettingsAboutPage& page = fixture.open(kind);
        QTest::mouseClick(page.findChild<QWidget*>(tile), Qt::LeftButton);
        // The launch runs as a task, so the address may arrive a little after the click. Comparing
        // the whole list also rules out a second opening.
        QTRY_COMPARE(fixture.opened, QStringList{address});
        QVERIFY(fixture.toastTitles().isEmpty());
    }

    void theMailLinkCarriesTheEncodedSubject() {
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        AboutPageFixture fixture;
        AppSettingsAboutPage& page = fixture.open(SettingsAboutPageKind::Contact);
        QTest::mouseClick(page.findChild<QWidget*>(QStringLiteral("about-contact-email")), Qt::LeftButton);
        QTRY_COMPARE(fixture.opened.size(), 1);
        const QUrl mail(fixture.opened.first());
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), ProductLinks::standard().supportEmail);
        // Checked on the recorded text rather than the parsed URL. The space has to be %20; a plus
        // sign would be shown as such by mail programs.
        QVERIFY2(fixture.opened.first().contains(u"?subject=Quillory%20Support"), qPrintable(fixture.opened.first()));
    }

    // A link nothing on the desktop opens is told once, by the launcher's
    // notice with its "Copy address"; the page adds no notice of its own.
    void aLinkNothingOpenedIsToldOnce_data() {
        QTest::addColumn<SettingsAboutPageKind>("kind");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<bool>("throws");
        // The column throws chooses between two ways to fail: an opener that answers false, and
        // one that throws UrlLaunchError. Both must end in the same single notice.
        QTest::newRow("privacy, refused") << SettingsAboutPageKind::Terms << "about-terms-privacy" << false;
        QTest::newRow("support mail, refused") << SettingsAboutPageKind::Contact << "about-contact-email" << false;
        QTest::newRow("help centre, opener failed") << SettingsAboutPageKind::Help << "about-help-home" << true;
        QTest::newRow("script tool, opener failed") << SettingsAboutPageKind::CreativeTools << "about-tool-script" << true;
    }
    void aLinkNothingOpenedIsToldOnce() {
        QFETCH(SettingsAboutPageKind, kind);
        QFETCH(QString, tile);
        QFETCH(bool, throws);
        const quillory::test::ScopedLanguage texts(QStringLiteral("en"));
        AboutPageFixture fixture;
        // The notice uses the fixture's own toast service, so its card lands in the window that
        // toastTitles() searches, next to any card the page might raise.
        const auto notice = std::make_shared<const quillory::app::UnopenedAddressNotice>(
            fixture.services.toasts, std::make_shared<AboutClipboard>());
        QStringList unopened;
        // Replaces the recording launcher. The first function tries to open the address and fails;
        // the second is what the launcher calls with an address that stayed unopened.
        fixture.services.urlLauncher = std::make_shared<quillory::app::AppUrlLauncher>(
            [throws](QUrl) -> QCoro::Task<bool> {
                if (throws) throw quillory::app::UrlLaunchError(QStringLiteral("no opener"));
                co_return false;
            },
            [&unopened, notice](const QUrl& address) {
                unopened << address.toString();
                notice->show(address);
            });
        AppSettingsAboutPage& page = fixture.open(kind);
        QTest::mouseClick(page.findChild<QWidget*>(tile), Qt::LeftButton);
        QTRY_COMPARE(unopened.size(), 1);
        // Since the fixture's toasts aren't timed out, one card here means one card raised. The
        // title must hold the address in the short form that the notice itself uses.
        QTRY_COMPARE(fixture.toastTitles().size(), 1);
        QVERIFY2(fixture.toastTitles().first().contains(
                     quillory::app::UnopenedAddressNotice::shownAddress(QUrl(unopened.first()))),
                 qPrintable(fixture.toastTitles().first()));
        // This is the title the page would use for a missing link. It is looked up in the current
        // language, English here, because the cards hold translated text.
        QVERIFY(!fixture.toastTitles().contains(quillory::l10n::AppLocalizations::of().settingsSupportLinkUnavailableTitle()));
    }

    void aMissingLinkIsToldByThePage() {
        AboutPageFixture fixture;
        fixture.open(SettingsAboutPageKind::Terms);
        // Calls the function behind the tiles directly with an empty address, for which the
        // fixture's own links offer no tile. It is the counterpart to the test above: here there
        // is nothing to launch, so the page itself gives the notice.
        run(openSupportLink(QUrl(), *fixture.services.urlLauncher, fixture.services.toasts.get()));
        QTRY_COMPARE(fixture.toastTitles(), QStringList{QStringLiteral("settingsSupportLinkUnavailableTitle")});
        // An empty address must not reach the launcher at all.
        QVERIFY(fixture.opened.isEmpty());
    }

    void changelogPicksTheInstalledNote_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("message");
        const QString earlier = QStringLiteral("v1.3.0|2026-03-02 08:00");
        // Being installed counts for more than being newest: 1.2.0 becomes the current note
        // although it comes second, and 1.3.0 goes to the history.
        QTest::newRow("installed is the second")
            << "1.2.0" << kTwoNotes << QStringList{"settingsWhatsNewCurrentNote|v1.2.0 · 2026-02-01 09:30"}
            << QStringList{earlier} << QString();
        // With no match the first record takes the current place, and the rest form the history.
        QTest::newRow("no note names it")
            << "0.9.0" << kTwoNotes << QStringList{"settingsWhatsNewCurrentNote|v1.3.0 · 2026-03-02 08:00"}
            << QStringList{"v1.2.0|2026-02-01 09:30"} << QString();
        // Of six records two are left. A blank version, a blank text, a missing version and an
        // entry that is no object are each skipped without failing the load. The date "yesterday"
        // can't be read, so v1.0.0 is kept with an empty date.
        QTest::newRow("single note, blank records skipped")
            << "1.2.0"
            << QByteArray(R"({"records":[{"version":"1.2.0","changelog":"x"},{"version":" ","changelog":"y"},
                {"version":"1.1.0","changelog":"  "},{"changelog":"z"},"text",
                {"version":"1.0.0","changelog":"old","releasedAt":"yesterday"}]})")
            << QStringList{"settingsWhatsNewCurrentNote|v1.2.0"} << QStringList{"v1.0.0|"} << QString();
        // An object without records is a valid reply with nothing in it and gives the "empty"
        // message; a reply that is no object, as in the next row, counts as a failed load.
        QTest::newRow("records missing") << "1.2.0" << QByteArray(R"({"items":[]})") << QStringList{} << QStringList{}
                                         << "settingsWhatsNewEmpty";
        QTest::newRow("not an object") << "1.2.0" << QByteArray("[]") << QStringList{} << QStringList{}
                                       << "settingsWhatsNewLoadFailed";
    }

    void changelogPicksTheInstalledNote() {
        QFETCH(QString, installed);
        QFETCH(QByteArray, body);
        QFETCH(QStringList, current);
        QFETCH(QStringList, history);
        QFETCH(QString, message);
        // The page shows local times, so the zone is fixed: in UTC, 08:00Z reads 08:00 on any
        // machine.
        const quillory::test::ScopedTimeZone utc("UTC");
        ChangelogServer server(body);
        SettingsChangelogSection section(installed, QStringLiteral("7"), server.service);
        // The reply can only arrive once the event loop runs, so right after construction the
        // section must still be loading.
        QVERIFY(section.isLoading());
        QTRY_VERIFY(!section.isLoading());
        QCOMPARE(changelogTexts(section, QStringLiteral("changelog-current-note")), current);
        auto* toggle = visibleIn<QAbstractButton>(section, QStringLiteral("changelog-history-toggle"));
        // The toggle is offered only when there are earlier notes to show.
        QCOMPARE(toggle != nullptr, !history.isEmpty());
        const auto* shown = visibleIn<QLabel>(section, QStringLiteral("changelog-message"));
        QCOMPARE(shown != nullptr ? shown->text() : QString(), message);
        QCOMPARE(section.findChild<QLabel*>(QStringLiteral("changelog-current-version-text"))->text(),
                 QStringLiteral("v%1 (7)").arg(installed));
        // Rows without a history end here, as there is nothing to unfold.
        if (!toggle) return;
        // The history starts folded. Only visible notes are listed, so this holds whether they are
        // hidden or not yet built.
        QVERIFY(changelogTexts(section, QStringLiteral("changelog-history-note")).isEmpty());
        toggle->click();
        QTRY_COMPARE(changelogTexts(section, QStringLiteral("changelog-history-note")), history);
        // Looked up again rather than read through toggle, so the test doesn't rely on the section
        // keeping the same button after a click.
        QCOMPARE(visibleIn<QAbstractButton>(section, QStringLiteral("changelog-history-toggle"))->text(),
                 QStringLiteral("settingsWhatsNewHistoryCollapse"));
        visibleIn<QAbstractButton>(section, QStringLiteral("changelog-history-toggle"))->click();
        QTRY_VERIFY(changelogTexts(section, QStringLiteral("changelog-history-note")).isEmpty());
    }

    // A long history in a scroll area lays out only the notes near its view;
    // the others are laid out as the view reaches them, without moving what
    // is shown.
    void historyLaysOutTheNotesNearTheView() {
        auto service = std::make_shared<ScriptedUpdateService>();
        // Makes 41 notes, 1.40.0 down to 1.0.0. The first is the installed one and becomes the
        // current note, which leaves the 40 expected in the history.
        for (int release = 40; release >= 0; --release) {
            QString markdown;
            // Six parts with headings, wrapping paragraphs and lists make each note tall, so that
            // only a few of the 40 come near a view 500 high.
            for (int part = 0; part < 6; ++part) {
                markdown += QStringLiteral("### Part %1\n\nSome **bold** words and [a link](https://x.test) in the "
                                           "release %2, long enough to wrap once or twice in a narrow view.\n\n"
                                           "- one\n- two\n\n")
                                .arg(part)
                                .arg(release);
            }
            service->notes << SettingsReleaseNote{QStringLiteral("1.%1.0").arg(release), markdown, std::nullopt};
        }
        QScrollArea area;
        area.setWidgetResizable(true);
        area.resize(520, 500);
        auto* section = new SettingsChangelogSection(QStringLiteral("1.40.0"), QStringLiteral("1"), service);
        area.setWidget(section);
        area.show();
        QTRY_VERIFY(!section->isLoading());
        visibleIn<QAbstractButton>(*section, QStringLiteral("changelog-history-toggle"))->click();
        QList<ReleaseNotesBody*> bodies;
        // Waits for the first body to be visible too; having all 40 objects doesn't yet mean that
        // they are on the screen.
        QTRY_VERIFY((bodies = historyBodies(*section)).size() == 40 && bodies.first()->isVisible());
        // Settled means that each body has the height it asks for at its width. This is true of
        // notes not yet laid out as well, so it says nothing about isExact().
        const auto settled = [&bodies] {
            return std::all_of(bodies.cbegin(), bodies.cend(), [](const ReleaseNotesBody* body) {
                return body->height() == body->heightForWidth(body->width());
            });
        };
        QTRY_VERIFY(settled());
        // The two ends of the list show the idea: the first note is near the view and exact, while
        // the last is far below and not yet laid out.
        QVERIFY(bodies.first()->isExact());
        QVERIFY(!bodies.last()->isExact());
        QScrollBar* bar = area.verticalScrollBar();
        // A jump, not a slow scroll, so the notes passed over were never near the view.
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(settled());
        // Index of the first body whose lower edge is below the top of the viewport, which makes
        // it the topmost note still in sight.
        const int middle = int(std::find_if(bodies.cbegin(), bodies.cend(), [&area](const ReleaseNotesBody* body) {
                                   return body->mapTo(area.viewport(), QPoint(0, body->height())).y() > 0;
                               }) -
                               bodies.cbegin());
        QVERIFY(bodies[middle]->isExact());
        // Three notes above the shown one is far enough to be left alone. The check on middle
        // comes first and keeps the index from going below zero.
        QVERIFY(middle > 4 && !bodies[middle - 3]->isExact());
        // Remembers where the note stands on the screen, then scrolls up by one full view. This
        // brings in notes above it that get their exact height only now.
        const int shownAt = bodies[middle]->mapTo(area.viewport(), QPoint()).y();
        const int step = area.viewport()->height();
        bar->setValue(bar->value() - step);
        QTRY_VERIFY(settled());
        // Had those new heights simply pushed the content down, the note would be off by the
        // difference. It must have moved by the scrolled distance and nothing more.
        QCOMPARE(bodies[middle]->mapTo(area.viewport(), QPoint()).y(), shownAt + step);
        bar->setValue(bar->maximum());
        // The end of the list is reached in its turn, and only then is the last note laid out.
        QTRY_VERIFY(bodies.last()->isExact());
        QTRY_VERIFY(settled());
    }

    void aFailedLoadRetries() {
        auto service = std::make_shared<ScriptedUpdateService>();
        // The first request for the notes fails and the second succeeds, so one press of the retry
        // button is enough.
        service->noteFailures = 1;
        service->notes = {SettingsReleaseNote{QStringLiteral("1.2.0"), QStringLiteral("Notes"), std::nullopt}};
        SettingsChangelogSection section(QStringLiteral("1.2.0"), QStringLiteral("1"), service);
        QTRY_VERIFY(section.hasFailed());
        QCOMPARE(visibleIn<QLabel>(section, QStringLiteral("changelog-message"))->text(),
                 QStringLiteral("settingsWhatsNewLoadFailed"));
        visibleIn<QAbstractButton>(section, QStringLiteral("changelog-retry"))->click();
        QTRY_VERIFY(!section.isLoading() && !section.hasFailed());
        QCOMPARE(changelogTexts(section, QStringLiteral("changelog-current-note")),
                 QStringList{QStringLiteral("settingsWhatsNewCurrentNote|v1.2.0")});
        // Two calls in all: the first load and the retry. A section that tried again by itself
        // would show more.
        QCOMPARE(service->noteCalls, 2);
    }

    void withoutAServiceTheLoadFailsAtOnce() {
        SettingsChangelogSection section(QStringLiteral("1.2.0"), QStringLiteral("1"), nullptr);
        // Checked without waiting: with no service there is nothing to load, so the failure is
        // already there when the constructor returns.
        QVERIFY(section.hasFailed());
        QVERIFY(!section.isLoading());
        // The retry button stays usable without a service. Pressing it must bring back the failure
        // message, neither crashing nor leaving the section in a loading state.
        visibleIn<QAbstractButton>(section, QStringLiteral("changelog-retry"))->click();
        QTRY_VERIFY(visibleIn<QLabel>(section, QStringLiteral("changelog-message")) != nullptr);
        QVERIFY(section.hasFailed());
    }

    void bodyKeepsBreaksUnlessItHasAList_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("listItems");
        QTest::addColumn<QString>("plain");
        // Without a list each line becomes a block of its own, where Markdown would normally join
        // the three into one paragraph.
        QTest::newRow("plain lines keep their breaks") << "One\nTwo\nThree" << 3 << 0 << "One\nTwo\nThree";
        // With a list the usual Markdown rule applies: "Intro" and "more" are joined by a space
        // into one block, and the two items make three.
        QTest::newRow("a list joins paragraph lines") << "Intro\nmore\n\n- a\n- b" << 3 << 2 << "Intro more\na\nb";
        // These two rows mark the border of what counts as a list. A star needs white space after
        // it, and a tab will do; in "*bold*" the star is emphasis, so the line break is kept and
        // the stars vanish.
        QTest::newRow("tab after a star is a list") << "*\tone" << 1 << 1 << "one";
        QTest::newRow("a star without space is no list") << "*bold*\nnext" << 2 << 0 << "bold\nnext";
    }

    void bodyKeepsBreaksUnlessItHasAList() {
        QFETCH(QString, markdown);
        QFETCH(int, blocks);
        QFETCH(int, listItems);
        QFETCH(QString, plain);
        ReleaseNotesBody body(markdown);
        const QTextDocument& document = body.document();
        QCOMPARE(document.blockCount(), blocks);
        int items = 0;
        // Walks through list items as well as paragraphs, since both are text blocks and both must
        // carry the same line height and gap.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.textList() != nullptr) ++items;
            QCOMPARE(block.blockFormat().lineHeight(), ReleaseNotesBody::kLineHeightPercent);
            QCOMPARE(block.blockFormat().bottomMargin(), double(ReleaseNotesBody::kParagraphGap));
        }
        QCOMPARE(items, listItems);
        QCOMPARE(document.toPlainText(), plain);
        QCOMPARE(document.indentWidth(), double(ReleaseNotesBody::kListIndent));
    }

    void bodyShowsNoMarkupAndLoadsNothing() {
        QTemporaryDir folder;
        // A real image file and a running server, so that both addresses in the text could in fact
        // be loaded. If they led nowhere, the missing images would prove nothing.
        const QString local = folder.filePath(QStringLiteral("secret.png"));
        QImage(4, 4, QImage::Format_ARGB32).save(local);
        LocalHttpServer server;
        const QString remote = server.baseUrl().toString() + QStringLiteral("/pixel.png");
        const QString markdown = QStringLiteral("Before ![alt](%1) <b>raw</b> <img src=\"%2\"> [site](https://x.test)")
                                     .arg(remote, QUrl::fromLocalFile(local).toString());
        ReleaseNotesBody body(markdown);
        body.resize(400, 200);
        body.show();
        // Grabbing paints the widget, which is when a text document would ask for its images. The
        // events after it give a request already started the time to reach the server.
        QVERIFY(!body.grab().isNull());
        QCoreApplication::processEvents();
        QVERIFY(server.requests().isEmpty());
        const QString shown = body.document().toPlainText();
        QVERIFY2(!shown.contains(u"<b>") && !shown.contains(u"<img"), qPrintable(shown));
        // The document itself is searched, not only its plain text, because an image leaves no tag
        // in the plain text even if it is present.
        QVERIFY(!body.document().toHtml().contains(u"<img"));
        // The local path may not survive anywhere in the document, not even as an attribute.
        QVERIFY(!body.document().toHtml().contains(local));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("zh") << QStringLiteral("zh");
        QTest::newRow("en") << QStringLiteral("en");
    }

    void screenshots() {
        QFETCH(QString, language);
        const quillory::test::ScopedLanguage texts(language);
        const quillory::test::ScopedProductLook look;
        // The changelog pages below load through the real client from this server, which must
        // therefore outlive them.
        ChangelogServer server(kTwoNotes);
        AboutPageFixture fixture;
        fixture.services.updateService = server.service;
        fixture.services.updates = std::make_shared<AppUpdateNotifier>();
        // Each picture also serves as a check: a button whose text can't be read in the product
        // look fails the test and is named in the message.
        const auto shoot = [&](const QString& name) {
            // Rows added to a shown layout appear on the next turn of the loop.
            QCoreApplication::processEvents();
            quillory::test::saveProductScreenshot(fixture.window, QStringLiteral("settings/about-%1-%2").arg(language, name));
            QVERIFY2(quillory::test::illegibleButtons(fixture.window).isEmpty(),
                     qPrintable(quillory::test::illegibleButtons(fixture.window).join(u"; ")));
        };
        fixture.open(SettingsAboutPageKind::AboutUs);
        shoot(QStringLiteral("us"));
        // The old page is removed before the next one opens, so the picture of the window holds
        // one page only. Until open() sets it again, fixture.page must not be used.
        delete fixture.page;
        fixture.open(SettingsAboutPageKind::Help);
        shoot(QStringLiteral("help"));
        delete fixture.page;
        fixture.open(SettingsAboutPageKind::Terms);
        shoot(QStringLiteral("terms"));
        delete fixture.page;
        AppSettingsAboutPage& changelog = fixture.open(SettingsAboutPageKind::Changelog);
        auto* section = changelog.findChild<SettingsChangelogSection*>();
        // A picture taken earlier would show the loading state instead of the notes.
        QTRY_VERIFY(!section->isLoading());
        shoot(QStringLiteral("changelog"));
        visibleIn<QAbstractButton>(*section, QStringLiteral("changelog-history-toggle"))->click();
        QTRY_VERIFY(section->isHistoryExpanded());
        shoot(QStringLiteral("changelog-expanded"));
        delete fixture.page;
        // Taking the service away makes the next page fail at once, which gives the picture of the
        // error without a broken server and without waiting.
        fixture.services.updateService.reset();
        fixture.open(SettingsAboutPageKind::Changelog);
        shoot(QStringLiteral("changelog-failed"));
    }
};

QUILLORY_TEST_CLASS(AboutPagesTest)
#include "about_pages_test.moc"
