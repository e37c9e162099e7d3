/*
 * Drives two cooperation pages, the academy console and the public page behind an invite code,
 * against a fake server and a clipboard that tests can hold or make fail. Both rigs start from the
 * same document, fullPage(); a test edits the rig's copy, calls open(), waits with settle() and
 * then looks widgets up by object name. The console rig is signed in before it is opened. Snack
 * texts and opened routes are collected by callbacks instead of being carried out. The checks
 * cover access, money and rate wording, both interface languages, event reports, the mock seed and
 * refused requests.
 */
#include "test_registry.h"

#include "english_page_check.h"
#include "fake_social_server.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/community/data/quillory_community_cooperation_repository.h"
#include "features/community/data/quillory_community_repository.h"
#include "features/community/domain/community_money_format.h"
#include "features/community/presentation/community_cooperation_console_page.h"
#include "features/community/presentation/community_public_cooperation_page.h"
#include "features/social_core/data/quillory_social_client.h"
#include "features/social_core/domain/social_mock_mode.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/localized_text.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"
#include "l10n/app_localizations.h"
#include "l10n/money_format.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shared/panels/shared_feature_section_card.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::community;
using test::FakeSocialServer;

namespace community_promotion_pages_test {

// Holds each write until the test opens it; a closed one writes at once.
class HeldClipboard final : public QObject, public app::AppClipboardService {
    Q_OBJECT

public:
    QCoro::Task<std::optional<QString>> readText() override { co_return copied; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    // Waiting comes first, then the failure, then the store, so a held write can still be turned
    // into a failing one, and copied changes only when the write succeeds. opened() resumes the
    // writes already waiting; an earlier emission is not remembered, so a test clicks before it
    // emits.
    QCoro::Task<void> copyText(QString text) override {
        if (holding) co_await qCoro(this, &HeldClipboard::opened);
        if (failing) throw std::runtime_error("clipboard unavailable");
        copied = std::move(text);
    }

    bool holding = false;
    bool failing = false;
    std::optional<QString> copied;

Q_SIGNALS:
    void opened();
};

struct OpenedRoute {
    QString name;
    QHash<QString, QString> path;
    QList<std::pair<QString, QString>> query;
};

// The numbers feed the sentences checked below. Dean and mentor rates are shares of the academy
// pool and are multiplied with it: 0.3 x 0.5 = 15% and 0.3 x 0.25 = 7.5%. The master's 0.05 is
// shown as it stands, 5%. The 10000 fen become a minimum withdrawal of ¥100.00. The copy version
// matters too: with an empty one the console replaces the policy sentence by a general one.
json::Json fullPage() {
    return json::Json{
        {"community",
         {{"id", "c1"},
          {"name", "星河书院"},
          {"description", "长篇连载的写作共同体"},
          {"memberCount", 128},
          {"articleCount", 56},
          {"verificationStatus", "verified"}}},
        {"invite", {{"code", "AB12CD34"}}},
        {"cooperation",
         {{"copyVersion", "academy-cooperation-v1"},
          {"benefitCodes", {"community_content", "revenue_share"}},
          {"materialCodes", {"alliance_intro", "faq"}},
          {"settlementPolicy",
           {{"communityShareRate", 0.3}, {"ownerShareRate", 0.5}, {"mentorSeatRate", 0.25}, {"maxMentors", 3},
            {"masterShareRate", 0.05}, {"refundHoldDays", 7}, {"minWithdrawFen", 10000}}}}},
        {"owner", {{"id", "u-owner"}, {"nickname", "执笔人"}, {"shortId", "QL0001"}}},
        {"representativeWorks",
         json::Json::array({{{"id", "store-1"}, {"title", "长夜"}, {"summary", "一座城的十年"}}})}};
}

// The console over an academy "c1", a snapshot, a cooperation page and a summary the test gives.
struct ConsoleRig {
    ConsoleRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          repository(std::make_shared<QuilloryCommunityRepository>(client)),
          cooperation(std::make_shared<QuilloryCommunityCooperationRepository>(client)),
          clipboard(std::make_shared<HeldClipboard>()) {
        // The handlers build their answers from the members when a request arrives, so a change to
        // academy, snapshot, page or summary has to be made before the page asks. The summary is
        // the one route here that demands a signed-in caller.
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::item(academy); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/policy-snapshot"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, snapshot); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::item(page); });
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/:id/promotion-summary"),
                       [this](const FakeSocialServer::Request&, int) {
                           return FakeSocialServer::json(200, json::Json{{"summary", summary}});
                       },
                       FakeSocialServer::Access::signedIn);
    }

    // Signs in as the id that the default academy names as its owner, then empties the request log
    // so that whatever signing in sent is not taken for the page's traffic.
    void signIn() {
        server.signIn(*session.controller, QStringLiteral("u-owner"));
        server.clearRequests();
    }

    // Leaves the new page unshown and without a parent. A test that puts it under a window must
    // also give up the unique_ptr, because the parent then deletes the page.
    CommunityCooperationConsolePage* open() {
        CommunityCooperationConsoleServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.page.openRoute = [this](const QString& name, const QHash<QString, QString>& path,
                                         const QList<std::pair<QString, QString>>& query) {
            routes.append({name, path, query});
        };
        services.repository = repository;
        services.cooperation = cooperation;
        services.clipboard = clipboard;
        widget = std::make_unique<CommunityCooperationConsolePage>(std::move(services), QStringLiteral("c1"));
        widget->resize(400, 2500);
        return widget.get();
    }

    bool settle() { return QTest::qWaitFor([this] { return !widget->isLoading(); }); }

    QString text(const char* name) const {
        QLabel* label = widget->findChild<QLabel*>(QString::fromLatin1(name));
        return label == nullptr ? QStringLiteral("<none>") : label->text();
    }

    QStringList titles(const char* name) const {
        QStringList shown;
        for (auto* tile : widget->findChildren<panels::SharedFeatureActionTile*>(QString::fromLatin1(name))) {
            shown << tile->titleLabel()->text();
        }
        return shown;
    }

    // Counts only the cooperation page and the promotion summary; the academy and the snapshot,
    // which access is decided from, are left out. A console that grants access therefore yields 2,
    // one that stops early 0.
    int pageRequests() const {
        int count = 0;
        for (const FakeSocialServer::Request& request : server.requests()) {
            if (request.path.contains(u"/cooperation/") || request.path.endsWith(u"/promotion-summary")) ++count;
        }
        return count;
    }

    // Written before the page reads them, read on the server's thread afterwards.
    json::Json academy{{"id", "c1"}, {"name", "星河书院"}, {"ownerId", "u-owner"}, {"inviteCode", " AB12CD34 "}};
    // The actor's id equals the academy's ownerId, which alone is enough for access. With another
    // ownerId, and no role or flag here, the page turns to "forbidden".
    json::Json snapshot{{"actor", {{"userId", "u-owner"}}}};
    json::Json page = fullPage();
    // grossFen is negative so that an amount with its sign in front, -¥0.50, is checked on the
    // page as well as in the formatter.
    json::Json summary{{"period", {{"days", 30}}},
                       {"traffic", {{"pageViews", 1286}, {"inviteClicks", 214}}},
                       {"conversion", {{"joins", 37}, {"paidOrders", 14}, {"grossFen", -50}}},
                       {"revenue", {{"pendingRevenueFen", 7776}}},
                       {"attributionBasis", "business_truth"}};
    // Declared after the documents above and before the objects that talk to it. Destruction runs
    // in reverse: the page goes first, the session and then the server follow, and the JSON read
    // by the server's handlers goes last.
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityRepository> repository;
    std::shared_ptr<QuilloryCommunityCooperationRepository> cooperation;
    std::shared_ptr<HeldClipboard> clipboard;
    QStringList snacks;
    QList<OpenedRoute> routes;
    std::unique_ptr<CommunityCooperationConsolePage> widget;
};

// The public page of the code "AB12CD34", whose answer and event replies the test gives.
struct PublicRig {
    PublicRig()
        : session(server),
          client(std::make_shared<social::QuillorySocialClient>(session.config, session.socialSession, session.tokens)),
          cooperation(std::make_shared<QuilloryCommunityCooperationRepository>(client)),
          clipboard(std::make_shared<HeldClipboard>()) {
        // Neither route asks for a signed-in caller, so this rig needs no sign-in. Events are
        // answered at once; a test that needs a late or failing answer replaces a single one with
        // failOn().
        server.respond(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"),
                       [this](const FakeSocialServer::Request&, int) { return FakeSocialServer::item(page); });
        server.respond(QStringLiteral("POST"), QStringLiteral("/community/cooperation/:code/events"),
                       [](const FakeSocialServer::Request&, int) { return FakeSocialServer::json(200, {{"ok", true}}); });
    }

    // The cooperation member is read at this call, so a test may put another repository in its
    // place beforehand, as the seed test does. events() looks only under AB12CD34 and stays empty
    // for a page opened with another code.
    CommunityPublicCooperationPage* open(const QString& code = QStringLiteral("AB12CD34")) {
        CommunityPublicCooperationServices services;
        services.page.snack = [this](const QString& text) { snacks.append(text); };
        services.page.openRoute = [this](const QString& name, const QHash<QString, QString>& path,
                                         const QList<std::pair<QString, QString>>& query) {
            routes.append({name, path, query});
        };
        services.cooperation = cooperation;
        services.clipboard = clipboard;
        widget = std::make_unique<CommunityPublicCooperationPage>(std::move(services), code);
        widget->resize(400, 1600);
        return widget.get();
    }

    // Covers the join as well as the load, since both run on after the call that starts them. It
    // also ends on a failed load, so shownState() still has to be checked.
    bool settle() { return QTest::qWaitFor([this] { return !widget->isLoading() && !widget->isJoining(); }); }

    QStringList events() const {
        QStringList types;
        for (const FakeSocialServer::Request& request :
             server.requestsTo(QStringLiteral("POST"), QStringLiteral("/community/cooperation/AB12CD34/events"))) {
            // A body without an eventType is listed as an empty string, so a malformed report
            // shows up as a wrong entry and is not skipped.
            types << json::toQString(request.body.value("eventType", std::string()));
        }
        return types;
    }

    // Packs each tile into title|subtitle|mark, where "-" stands for a tile with no subtitle label
    // and the mark is > for a tappable tile and . for the rest. A work with an id but no summary
    // reads "Title|-|>". One list comparison then covers text, order and tappability.
    QStringList titles(const char* name) const {
        QStringList shown;
        for (auto* tile : widget->findChildren<panels::SharedFeatureActionTile*>(QString::fromLatin1(name))) {
            shown << tile->titleLabel()->text() + u'|' +
                         (tile->subtitleLabel() != nullptr ? tile->subtitleLabel()->text() : QStringLiteral("-")) +
                         u'|' + (tile->property("tappable").toBool() ? u'>' : u'.');
        }
        return shown;
    }

    json::Json page = fullPage();
    FakeSocialServer server;
    test::SocialTestSession session;
    std::shared_ptr<social::QuillorySocialClient> client;
    std::shared_ptr<QuilloryCommunityCooperationRepository> cooperation;
    std::shared_ptr<HeldClipboard> clipboard;
    QStringList snacks;
    QList<OpenedRoute> routes;
    std::unique_ptr<CommunityPublicCooperationPage> widget;
};

QString key(const char* name, const l10n::TextArgs& args = {}) { return l10n::textOf(QString::fromLatin1(name), args); }

}  // namespace community_promotion_pages_test

using namespace community_promotion_pages_test;

class CommunityPromotionPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    // Money is given in fen, 100 to the yuan, and shown with two decimals: 12345 gives ¥123.45 and
    // 5 gives ¥0.05. The -50 row guards the sign: its whole yuan are -50 / 100 = 0 in integer
    // division, which has no sign left, so the minus has to be written separately, ahead of the
    // currency mark.
    void writesMoneyAndRates_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("money 12345") << "money" << 12345.0 << "¥123.45";
        QTest::newRow("money 5") << "money" << 5.0 << "¥0.05";
        QTest::newRow("money -50") << "money" << -50.0 << "-¥0.50";
        QTest::newRow("money -500, the sign first") << "money" << -500.0 << "-¥5.00";
        QTest::newRow("money 150, two decimals") << "money" << 150.0 << "¥1.50";
        QTest::newRow("money 0") << "money" << 0.0 << "¥0.00";
        QTest::newRow("money 1234567, separated") << "money" << 1234567.0 << "¥12,345.67";
        QTest::newRow("percent 0.2") << "percent" << 0.2 << "20%";
        QTest::newRow("percent 0.125") << "percent" << 0.125 << "12.5%";
        // 0.07 * 100 is 7.000000000000001 in binary floating point, so a rate printed unrounded
        // could show that tail. Rounding to whole percents would be too coarse, as the 12.5% and
        // 7.5% rows show.
        QTest::newRow("percent 0.07 (mend)") << "percent" << 0.07 << "7%";
        QTest::newRow("percent 0.075") << "percent" << 0.075 << "7.5%";
        QTest::newRow("percent 0.3 x 0.5") << "percent" << 0.3 * 0.5 << "15%";
    }
    void writesMoneyAndRates() {
        QFETCH(QString, kind);
        QFETCH(double, value);
        QFETCH(QString, shown);
        if (kind == u"money") QCOMPARE(l10n::formatMoneyFen(qint64(value)), shown);
        if (kind == u"percent") QCOMPARE(communityPercent(value), shown);
    }

    // One condition is enough for access: the actor's id matches the academy's ownerId, or the
    // snapshot says owner, elder or global administrator. Those other grants are tried with the
    // owner "someone", so that the id cannot decide the row. An editor is refused.
    void theConsoleDecidesAccessFromTheSnapshot_data() {
        QTest::addColumn<QString>("academyOwner");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("state");
        QTest::newRow("owner by id") << "u-owner" << R"({"userId":"u-owner"})" << "content";
        QTest::newRow("owner by role") << "someone" << R"({"userId":"u-owner","communityRole":"owner"})" << "content";
        QTest::newRow("elder") << "someone" << R"({"userId":"u-owner","isElder":true})" << "content";
        QTest::newRow("global administrator") << "someone" << R"({"isGlobalAdmin":true})" << "content";
        QTest::newRow("none") << "someone" << R"({"userId":"u-owner","communityRole":"editor"})" << "forbidden";
        // The academy's owner is empty and the actor has no id. Compared as plain strings the two
        // would be equal and let the caller in, so an empty id must not count as a match.
        QTest::newRow("no ids on either side") << "" << R"({})" << "forbidden";
    }
    void theConsoleDecidesAccessFromTheSnapshot() {
        QFETCH(QString, academyOwner);
        QFETCH(QString, actor);
        QFETCH(QString, state);
        ConsoleRig rig;
        rig.signIn();
        rig.academy["ownerId"] = json::toUtf8(academyOwner);
        rig.snapshot = json::Json{{"actor", *json::parse(actor)}};
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), state);
        if (state == u"forbidden") {
            // A refused reader must not cause the business data to be fetched at all; hiding it
            // after the answer arrived would not pass.
            QCOMPARE(rig.pageRequests(), 0);
            QCOMPARE(rig.text("community-cooperation-forbidden-text"),
                     QStringLiteral("You do not have access to academy business data."));
            if (QTest::currentDataTag() == QByteArray("none")) {
                test::saveProductScreenshot(*rig.widget, QStringLiteral("community/cooperation-console-forbidden"));
            }
        } else {
            QCOMPARE(rig.pageRequests(), 2);
        }
    }

    void anAcademyWithoutACodeShowsTheFailureCard() {
        ConsoleRig rig;
        rig.signIn();
        // The cooperation page is fetched by invite code, so without one there is nothing to ask
        // for. The console stops before it requests either the page or the summary, and explains
        // the missing code in its own words.
        rig.academy.erase("inviteCode");
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("failure"));
        QCOMPARE(rig.text("community-cooperation-error"), QStringLiteral("This academy has no active invite code yet."));
        QCOMPARE(rig.pageRequests(), 0);
    }

    void theConsoleShowsTheFiguresAndThePolicy() {
        ConsoleRig rig;
        rig.signIn();
        rig.summary.erase("period");
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
        auto* metrics = rig.widget->findChild<panels::SharedFeatureSectionCard*>(QStringLiteral("community-cooperation-metrics"));
        bool titled = false;
        for (QLabel* label : metrics->findChildren<QLabel*>()) titled = titled || label->text() == u"Promotion results (0 days)";
        QVERIFY(titled);
        // The value label is searched inside the gmv box, since its object name does not say which
        // metric it belongs to.
        QWidget* gmv = rig.widget->findChild<QWidget*>(QStringLiteral("community-cooperation-metric-gmv"));
        QCOMPARE(gmv->findChild<QLabel*>(QStringLiteral("community-cooperation-metric-value"))->text(), QStringLiteral("-¥0.50"));
        QCOMPARE(rig.text("community-cooperation-refund"),
                 QStringLiteral("7-day refund hold; minimum withdrawal ¥100.00. Refund adjustments are offset against "
                                "future earnings."));
        QCOMPARE(rig.text("community-cooperation-policy"),
                 QStringLiteral("Academy pool: 30%; dean: 15%; each mentor: 7.5% (up to 3); eligible master: additional 5%."));
        QCOMPARE(rig.titles("community-cooperation-material"), (QStringList{QStringLiteral("30-second intro"), QStringLiteral("FAQ")}));
        QCOMPARE(rig.titles("community-cooperation-benefit").size(), 2);
        QCOMPARE(rig.text("community-cooperation-link"), QStringLiteral("/alliance/AB12CD34"));
        // Nothing is wider than the panel's narrowest width.
        for (QWidget* child : rig.widget->findChildren<QWidget*>()) QVERIFY(child->minimumSizeHint().width() <= 320);
        test::saveProductScreenshot(*rig.widget, QStringLiteral("community/cooperation-console-content"));
    }

    void theChinesePolicySentence() {
        // A second language scope inside the one from init(). This local is destroyed when the
        // test returns, before cleanup() resets the outer one, so the two unwind in the right
        // order.
        const test::ScopedLanguage chinese(QStringLiteral("zh"));
        ConsoleRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.text("community-cooperation-policy"),
                 QStringLiteral("书院收益池：30%；院长实际分成：15%；导师每席：7.5%（最多3席）；符合资格的掌院额外分成：5%。"));
    }

    // The console, its preview, its snack bars and its refusals follow the
    // interface language: no Han character in English, no English word in
    // Chinese. The academy's own texts are in Latin letters here and taken out
    // of the Chinese check, as are the product's name and the GMV figure.
    void theConsoleSpeaksTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("basis");
        QTest::newRow("en content") << "en" << "content" << "business_truth";
        QTest::newRow("zh content") << "zh" << "content" << "business_truth";
        QTest::newRow("en content, unmarked basis") << "en" << "content" << "traffic";
        QTest::newRow("zh content, unmarked basis") << "zh" << "content" << "traffic";
        QTest::newRow("en no invitation code") << "en" << "failure" << "business_truth";
        QTest::newRow("zh no invitation code") << "zh" << "failure" << "business_truth";
        QTest::newRow("en forbidden") << "en" << "forbidden" << "business_truth";
        QTest::newRow("zh forbidden") << "zh" << "forbidden" << "business_truth";
    }
    void theConsoleSpeaksTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        QFETCH(QString, basis);
        const test::ScopedLanguage shownLanguage(language);
        ConsoleRig rig;
        rig.signIn();
        // Texts written by an academy keep their script whatever the interface language, so they
        // are set to Latin words that can be listed as exceptions below. The Chinese names from
        // fullPage() would count as Han characters in the English rows.
        rig.academy["name"] = "Northgate";
        rig.page["community"]["name"] = "Northgate";
        rig.page["community"]["description"] = "Weekly serials";
        rig.page["owner"]["nickname"] = "Inkwell";
        rig.page["cooperation"]["materialCodes"] = {"alliance_intro", "author_recruit", "community_recruit", "social_post",
                                                    "rights", "refund_settlement", "faq"};
        rig.page["cooperation"]["benefitCodes"] = {"community_content", "submission_review", "creator_growth", "revenue_share"};
        rig.summary["attributionBasis"] = json::toUtf8(basis);
        if (state == u"failure") rig.academy.erase("inviteCode");
        if (state == u"forbidden") rig.academy["ownerId"] = "u-someone";
        // Declared after the rig, so it is destroyed first and takes the page along while the
        // rig's server, repositories and clipboard are still alive.
        QWidget window;
        window.resize(480, 900);
        rig.open();
        rig.widget->setParent(&window);
        // The window owns the page now, also when a check fails early.
        const auto disown = qScopeGuard([&rig] { (void)rig.widget.release(); });
        window.show();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), state);
        if (state == u"content") {
            QCOMPARE(rig.titles("community-cooperation-material").size(), 7);
            QCOMPARE(rig.titles("community-cooperation-benefit").size(), 4);
            QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-cooperation-copy-link")),
                              Qt::LeftButton);
            QTest::mouseClick(rig.widget->findChild<QToolButton*>(QStringLiteral("community-cooperation-copy-material")),
                              Qt::LeftButton);
            // One snack per copy. These texts reach only the callback and not a widget, so they
            // are added by hand to the window's texts below.
            QTRY_COMPARE(rig.snacks.size(), 2);
            if (QTest::currentDataTag() == QByteArray("zh content")) {
                test::saveProductScreenshot(*rig.widget, QStringLiteral("community/cooperation-console-content-zh"));
            }
            rig.widget->showPreview();
            QVERIFY(test::waitForOpenPanel(window) != nullptr);
        }
        QStringList texts = test::shownTexts(window) + rig.snacks;
        // Keeps the language check from passing on a nearly empty page: the content state must
        // offer more than 60 texts, the two short states more than 3.
        QVERIFY(texts.size() > (state == u"content" ? 60 : 3));
        QStringList wrong = test::wrongLanguageTexts(
            texts, language,
            {"Northgate", "Weekly serials", "Inkwell", "/alliance/AB12CD34", "academy-cooperation-v1", "Quillory", "GMV"});
        if (language == u"en" && state == u"content") wrong << test::englishPageProblems(window);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
    }

    void edgeCodesAndVersions() {
        ConsoleRig rig;
        rig.signIn();
        // An empty copy version shows as a dash, and the policy falls back to the general sentence
        // although the rates are present. Codes without a known text are dropped: poster_kit
        // leaves FAQ alone, and two unknown benefits leave no tile. The refund line stays in spite
        // of all this.
        rig.page["cooperation"]["copyVersion"] = "";
        rig.page["cooperation"]["materialCodes"] = {"faq", "poster_kit"};
        rig.page["cooperation"]["benefitCodes"] = {"mystery", "other"};
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.text("community-cooperation-copy-version"), QStringLiteral("Copy version: —"));
        QCOMPARE(rig.text("community-cooperation-policy"),
                 QStringLiteral("Revenue shares are subject to the current published academy policy."));
        QCOMPARE(rig.titles("community-cooperation-material"), QStringList{QStringLiteral("FAQ")});
        QVERIFY(rig.titles("community-cooperation-benefit").isEmpty());
        QVERIFY(rig.widget->findChild<QLabel*>(QStringLiteral("community-cooperation-refund")) != nullptr);
    }

    void aCopySaysSoOnlyAfterTheWriteFinished() {
        ConsoleRig rig;
        rig.signIn();
        rig.clipboard->holding = true;
        rig.open();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-cooperation-copy-link")), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The write is parked in the clipboard at this point. A page that announced the copy on
        // the click itself would have its snack in the list already, which the empty list rules
        // out.
        QVERIFY(rig.snacks.isEmpty());
        Q_EMIT rig.clipboard->opened();
        QTRY_COMPARE(rig.snacks, QStringList{QStringLiteral("Link copied")});
        QCOMPARE(rig.clipboard->copied, std::optional<QString>(QStringLiteral("/alliance/AB12CD34")));
        // A write that fails says nothing.
        rig.clipboard->holding = false;
        rig.clipboard->failing = true;
        QTest::mouseClick(rig.widget->findChild<QToolButton*>(QStringLiteral("community-cooperation-copy-material")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        // The one snack is left from the link copy above, so a size of 1 means that the failed
        // write added none.
        QCOMPARE(rig.snacks.size(), 1);
    }

    void theInvitationCardOpensTheInvitePage() {
        ConsoleRig rig;
        rig.signIn();
        rig.open();
        QVERIFY(rig.settle());
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-cooperation-open-invites")),
                          Qt::LeftButton);
        QCOMPARE(rig.routes.size(), 1);
        QCOMPARE(rig.routes[0].name, QStringLiteral("invite-share"));
        // The query is compared as an ordered list, id first, then name. The extra parentheses
        // keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE(rig.routes[0].query, (QList<std::pair<QString, QString>>{{QStringLiteral("communityId"), QStringLiteral("c1")},
                                                                         {QStringLiteral("communityName"), QStringLiteral("星河书院")}}));
    }

    void thePreviewNamesTheOwner_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("line");
        QTest::newRow("nickname") << R"({"id":"u","nickname":"执笔人","shortId":"QL1"})" << "Owner: 执笔人";
        QTest::newRow("empty nickname (mend)") << R"({"id":"u","nickname":"  ","shortId":"QL1"})" << "Owner: QL1";
        QTest::newRow("neither") << R"({"id":"u"})" << "Owner: —";
        QTest::newRow("no owner") << "null" << "Owner: —";
    }
    // The name falls back in steps: nickname, then short id, then a dash. A nickname of blanks
    // counts as missing, so "  " with the short id QL1 gives "Owner: QL1", and a null owner ends
    // at the dash like an owner with neither.
    void thePreviewNamesTheOwner() {
        QFETCH(QString, owner);
        QFETCH(QString, line);
        ConsoleRig rig;
        rig.signIn();
        rig.page["owner"] = *json::parse(owner);
        QWidget window;
        window.resize(480, 900);
        rig.open();
        rig.widget->setParent(&window);
        window.show();
        QVERIFY(rig.settle());
        rig.widget->showPreview();
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("community-preview-owner"))->text(), line);
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("community-preview-counts"))->text(),
                 QStringLiteral("128 members · 56 posts"));
        if (QTest::currentDataTag() == QByteArray("nickname")) {
            QTest::qWait(400);
            test::saveProductScreenshot(window, QStringLiteral("community/cooperation-console-preview"));
        }
        rig.widget.release()->deleteLater();
    }

    // The public cooperation page follows the interface language: no Han
    // character in English, no English word in Chinese beyond the academy's
    // own texts, in Latin letters here.
    void thePublicPageSpeaksTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("state");
        for (const char* language : {"en", "zh"}) {
            for (const char* state : {"content", "unpublished policy", "unavailable"}) {
                // Two languages by three states make six rows, with tags such as "en unpublished
                // policy". The test compares the state strings literally, so both places have to
                // change together.
                QTest::addRow("%s %s", language, state) << QString::fromLatin1(language) << QString::fromLatin1(state);
            }
        }
    }
    void thePublicPageSpeaksTheInterfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, state);
        const test::ScopedLanguage shownLanguage(language);
        const test::ScopedProductLook look;
        PublicRig rig;
        rig.page["community"]["name"] = "Northgate";
        rig.page["community"]["description"] = "Weekly serials";
        rig.page["owner"]["nickname"] = "Inkwell";
        rig.page["representativeWorks"] =
            json::Json::array({{{"id", "store-1"}, {"title", "Long Night"}, {"summary", "Ten years of a city"}}});
        rig.page["cooperation"]["materialCodes"] = {"alliance_intro", "author_recruit", "community_recruit", "social_post",
                                                    "rights", "refund_settlement", "faq"};
        rig.page["cooperation"]["benefitCodes"] = {"community_content", "submission_review", "creator_growth", "revenue_share"};
        if (state == u"unpublished policy") rig.page["cooperation"]["copyVersion"] = "draft-2";
        if (state == u"unavailable") {
            // The 404 carries a Chinese message. In the English row any Han character on the page
            // is reported, so passing the server's message through would fail there; the page
            // needs a text of its own.
            rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"), 1,
                              FakeSocialServer::error(404, "invite_code_not_found", "邀请码无效"));
        }
        QWidget window;
        window.resize(480, 1800);
        rig.open();
        rig.widget->setParent(&window);
        // The window owns the page now, also when a check fails early.
        const auto disown = qScopeGuard([&rig] { (void)rig.widget.release(); });
        rig.widget->resize(window.size());
        window.show();
        QVERIFY(rig.settle());
        const bool content = state != u"unavailable";
        QCOMPARE(rig.widget->shownState(), content ? QStringLiteral("content") : QStringLiteral("unavailable"));
        if (content) {
            QCOMPARE(rig.widget->findChildren<QWidget*>(QStringLiteral("community-public-material")).size(), 7);
            // The page's view report lands before the server goes.
            QTRY_COMPARE(rig.events().size(), 1);
        }
        const QStringList texts = test::shownTexts(window);
        QVERIFY(texts.size() >= (content ? 40 : 3));
        QStringList wrong = test::wrongLanguageTexts(texts, language,
                                                     {"Northgate", "Weekly serials", "Inkwell", "Long Night",
                                                      "Ten years of a city", "Quillory"});
        if (language == u"en" && content) wrong << test::englishPageProblems(window);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        if (state != u"unpublished policy") {
            test::saveProductScreenshot(window, QStringLiteral("community/public-cooperation-") + language + u'-' + state);
        }
    }

    // The policy is one sentence; English counts its mentor seats.
    void thePublicPolicyIsOneSentence_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("mentors");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("en one seat") << "en" << 1
                                     << "Academy pool: 30%; dean: 15%; each mentor: 7.5% (up to 1 seat); eligible master: 5%.";
        QTest::newRow("en three seats") << "en" << 3
                                        << "Academy pool: 30%; dean: 15%; each mentor: 7.5% (up to 3 seats); eligible master: 5%.";
        QTest::newRow("zh") << "zh" << 3 << "书院收益池：30%；院长分成：15%；导师每席：7.5%（最多3席）；合格掌院：5%。";
    }
    void thePublicPolicyIsOneSentence() {
        QFETCH(QString, language);
        QFETCH(int, mentors);
        QFETCH(QString, sentence);
        const test::ScopedLanguage shownLanguage(language);
        PublicRig rig;
        // Only the seat limit changes. English writes "1 seat" but "3 seats", while the rates stay
        // 30%, 0.3 x 0.5 = 15% and 0.3 x 0.25 = 7.5%. Unlike the console, this page does not call
        // the master's 5% additional.
        rig.page["cooperation"]["settlementPolicy"]["maxMentors"] = mentors;
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->findChild<QLabel*>(QStringLiteral("community-public-policy"))->text(), sentence);
        // The page's view report lands before the server goes.
        QTRY_COMPARE(rig.events().size(), 1);
    }

    // Three loads, one view. The first answer is a 404 and must not be reported; the retry
    // succeeds and sends page_view; the reload succeeds too but sends nothing more. The count of 3
    // GETs shows that the reload really went to the server, so the single event is not owed to a
    // skipped load.
    void thePublicPageReportsOneViewPerOpening() {
        PublicRig rig;
        rig.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"), 1,
                          FakeSocialServer::error(404, "invite_code_not_found", "邀请码无效"));
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("unavailable"));
        QCOMPARE(rig.widget->findChild<QLabel*>(QStringLiteral("community-public-unavailable-text"))->text(),
                 key("communityPublicCooperationUnavailableBody"));
        test::saveProductScreenshot(*rig.widget, QStringLiteral("community/public-cooperation-unavailable"));
        QVERIFY(rig.events().isEmpty());
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-public-retry")), Qt::LeftButton);
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
        QTRY_COMPARE(rig.events(), QStringList{QStringLiteral("page_view")});
        rig.widget->reload();
        QVERIFY(rig.settle());
        QCOMPARE(rig.server.requestsTo(QStringLiteral("GET"), QStringLiteral("/community/cooperation/AB12CD34")).size(), 3);
        QCOMPARE(rig.events(), QStringList{QStringLiteral("page_view")});
    }

    void theJoinWaitsForItsClickReport_data() {
        QTest::addColumn<bool>("clickFails");
        QTest::newRow("answered") << false;
        QTest::newRow("failed") << true;
    }
    // The click is reported before the route opens. While the reply is held the page stays put,
    // and releasing it lets the route through. After a 500 the route opens all the same, since a
    // lost report must not keep a reader from joining.
    void theJoinWaitsForItsClickReport() {
        QFETCH(bool, clickFails);
        PublicRig rig;
        rig.open();
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.events().size(), 1);
        // The number picks the request on this route: page_view was the first, so 2 is the
        // invite_click. The wait for one event above makes that hold; without it the view report
        // might still be on its way.
        rig.server.failOn(QStringLiteral("POST"), QStringLiteral("/community/cooperation/:code/events"), 2,
                          clickFails ? FakeSocialServer::error(500, "server_error", "down")
                                     : FakeSocialServer::held(FakeSocialServer::json(200, {{"ok", true}})));
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-public-join")), Qt::LeftButton);
        if (!clickFails) {
            QTRY_COMPARE(rig.server.heldCount(), 1);
            QVERIFY(rig.routes.isEmpty());
            rig.server.releaseHeld();
        }
        QTRY_COMPARE(rig.routes.size(), 1);
        QCOMPARE(rig.events(), (QStringList{QStringLiteral("page_view"), QStringLiteral("invite_click")}));
        QCOMPARE(rig.routes[0].name, QStringLiteral("community-detail"));
        QCOMPARE(rig.routes[0].path.value(QStringLiteral("id")), QStringLiteral("c1"));
        QCOMPARE(rig.routes[0].query,
                 (QList<std::pair<QString, QString>>{{QStringLiteral("inviteCode"), QStringLiteral("AB12CD34")}}));
    }

    void anAcademyWithoutIdJoinsNothing() {
        PublicRig rig;
        // With an empty id there is no academy to open, so both join buttons do nothing: no route
        // and no invite_click, only the view that was already reported.
        rig.page["community"]["id"] = "";
        rig.open();
        QVERIFY(rig.settle());
        QTRY_COMPARE(rig.events().size(), 1);
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-public-hero-join")), Qt::LeftButton);
        QTest::mouseClick(rig.widget->findChild<QPushButton*>(QStringLiteral("community-public-join")), Qt::LeftButton);
        QVERIFY(rig.settle());
        QVERIFY(rig.routes.isEmpty());
        QCOMPARE(rig.events(), QStringList{QStringLiteral("page_view")});
    }

    void thePublicPageShowsItsRows() {
        PublicRig rig;
        // The first work has an id but no title and a summary of blanks: it gets the untitled
        // text, no subtitle, and can be tapped. The second has both texts but no id, so it is
        // shown and cannot be tapped.
        rig.page["representativeWorks"] = json::Json::array({{{"id", "store-1"}, {"title", ""}, {"summary", "  "}},
                                                             {{"id", ""}, {"title", "无号之书"}, {"summary", "简介"}}});
        rig.page["owner"] = {{"id", "u"}, {"nickname", "   "}, {"shortId", "QL7"}};
        // The status is matched by exact case, so "Verified" earns no badge. A cover address made
        // of blanks counts as absent and leaves no cover widget, just as the blank nickname above
        // gives way to the short id.
        rig.page["community"]["verificationStatus"] = "Verified";
        rig.page["community"]["coverUrl"] = "   ";
        // An unknown code is shown here as its own text, for a benefit as the title and for a
        // material as both title and body. The console treats the same case the other way and
        // leaves unknown codes out.
        rig.page["cooperation"]["benefitCodes"] = {"revenue_share", "mystery_code"};
        rig.page["cooperation"]["materialCodes"] = {"poster_kit"};
        rig.open();
        QVERIFY(rig.settle());
        const QString untitled = key("communityPublicCooperationUntitledWork");
        QCOMPARE(rig.titles("community-public-work"),
                 (QStringList{untitled + QStringLiteral("|-|>"), QStringLiteral("无号之书|简介|.")}));
        QCOMPARE(rig.widget->findChild<QLabel*>(QStringLiteral("community-public-owner-name"))->text(), QStringLiteral("QL7"));
        QCOMPARE(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-verified")), nullptr);
        QCOMPARE(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-cover")), nullptr);
        QCOMPARE(rig.titles("community-public-benefit"),
                 (QStringList{key("communityPublicCooperationBenefitRevenue") + QStringLiteral("|-|."),
                              QStringLiteral("mystery_code|-|.")}));
        QCOMPARE(rig.widget->findChild<QLabel*>(QStringLiteral("community-public-material-title"))->text(),
                 QStringLiteral("poster_kit"));
        QCOMPARE(rig.widget->findChild<QLabel*>(QStringLiteral("community-public-material-text"))->text(),
                 QStringLiteral("poster_kit"));
        const QList<QLabel*> bodies = rig.widget->findChildren<QLabel*>(QStringLiteral("community-public-settlement-body"));
        QCOMPARE(bodies[0]->text(), key("communityPublicCooperationSettlementStep1Body", {{QStringLiteral("days"), QStringLiteral("7")}}));
        QCOMPARE(bodies[1]->text(),
                 key("communityPublicCooperationSettlementStep2Body", {{QStringLiteral("minimum"), QStringLiteral("¥100.00")}}));
        // The work with an id opens its store page.
        QTest::mouseClick(rig.widget->findChildren<panels::SharedFeatureActionTile*>(QStringLiteral("community-public-work"))[0],
                          Qt::LeftButton);
        QTRY_COMPARE(rig.routes.size(), 1);
        QCOMPARE(rig.routes[0].name, QStringLiteral("online-work-detail"));
        QCOMPARE(rig.routes[0].path.value(QStringLiteral("storeItemId")), QStringLiteral("store-1"));
    }

    void emptyListsAndAbsentSections() {
        PublicRig rig;
        // An empty list and a missing key differ. Benefits and materials keep their cards with no
        // tiles inside, while the owner and works cards disappear when the document has no such
        // key.
        rig.page["cooperation"]["benefitCodes"] = json::Json::array();
        rig.page["cooperation"]["materialCodes"] = json::Json::array();
        rig.page.erase("owner");
        rig.page.erase("representativeWorks");
        rig.open();
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-owner")), nullptr);
        QCOMPARE(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-works")), nullptr);
        QVERIFY(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-benefits")) != nullptr);
        QVERIFY(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-materials")) != nullptr);
        QVERIFY(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-settlement")) != nullptr);
        QVERIFY(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-visual")) != nullptr);
        QVERIFY(rig.titles("community-public-benefit").isEmpty());
        QCOMPARE(rig.widget->findChild<QWidget*>(QStringLiteral("community-public-material")), nullptr);
    }

    void theDevelopmentSeedFillsThePages() {
        PublicRig rig;
        // Mock mode lets the repositories answer without the server. The cooperation repository is
        // given the state of the community one, because an academy created through the latter
        // would otherwise be unknown when its page is fetched.
        const auto academies = std::make_shared<QuilloryCommunityRepository>(rig.client, social::SocialMockMode{true});
        rig.cooperation = std::make_shared<QuilloryCommunityCooperationRepository>(rig.client, social::SocialMockMode{true},
                                                                                   academies->mockState());
        // A seed academy's page, with every benefit and material.
        const CommunityCooperationData seed = test::run(rig.cooperation->fetchCooperationPage(QStringLiteral("star2026")));
        // The code was asked for in lower case here and is opened as STAR2026 at the end, so the
        // lookup has to ignore case.
        QCOMPARE(seed.id, QStringLiteral("seed-comm-1"));
        QCOMPARE(seed.benefitCodes.size(), 4);
        QCOMPARE(seed.materialCodes.size(), 7);
        QCOMPARE(seed.representativeWorks.size(), 2);
        QCOMPARE(seed.copyVersion, QStringLiteral("academy-cooperation-v1"));
        QVERIFY(seed.owner && seed.owner->nickname && !seed.owner->nickname->isEmpty());
        // An academy the mock user created has its page too; an unknown code fails as a 404 would.
        rig.server.signIn(*rig.session.controller, QStringLiteral("mock-user-self"));
        // Drops whatever signing in sent. Requests from here on count, and the empty log at the
        // end shows that creating the academy, fetching its page and summary and opening the
        // public page did not reach the server.
        rig.server.clearRequests();
        CommunityUpsertDraft draft;
        draft.category = QStringLiteral("urban");
        draft.name = QStringLiteral("城南书院");
        draft.description = QStringLiteral("写城市里的人和事，每周一次共写");
        const CommunityListItem created = test::run(academies->createCommunity(draft));
        QCOMPARE(test::run(rig.cooperation->fetchCooperationPage(*created.inviteCode)).id, created.id);
        QCOMPARE(test::run(rig.cooperation->fetchPromotionSummary(created.id)).attributionBasis,
                 QStringLiteral("business_truth"));
        bool refused = false;
        try {
            test::run(rig.cooperation->fetchCooperationPage(QStringLiteral("NOPE0000")));
        } catch (const social::SocialApiException& failure) {
            // Only a status of 404 counts. Another status leaves refused false, and so does a call
            // that does not throw.
            refused = failure.statusCode() == 404;
        }
        QVERIFY(refused);
        rig.open(QStringLiteral("STAR2026"));
        QVERIFY(rig.settle());
        QCOMPARE(rig.widget->shownState(), QStringLiteral("content"));
        test::saveProductScreenshot(*rig.widget, QStringLiteral("community/public-cooperation-seed"));
        QVERIFY(rig.server.requests().isEmpty());
    }

    void refusalsShowEachPagesFailure_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("403") << 0;
        QTest::newRow("401 whose refresh fails") << 1;
    }
    void refusalsShowEachPagesFailure() {
        QFETCH(int, kind);
        ConsoleRig console;
        console.signIn();
        if (kind == 0) {
            // Only the summary is refused; the cooperation page itself would answer. The console
            // still shows the failure state as a whole and not a page with its figures missing.
            console.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/:id/promotion-summary"), 1,
                                  FakeSocialServer::error(403, "forbidden", "无权查看"));
        } else {
            // An expired access token alone could be renewed by a refresh. Refusing the refresh as
            // well is what lets the 401 reach the page, where it has to appear as the sign-in
            // message.
            console.server.expireAccessToken();
            console.server.refuseRefresh(401);
        }
        console.open();
        QVERIFY(console.settle());
        QCOMPARE(console.widget->shownState(), QStringLiteral("failure"));
        QVERIFY(console.text("community-cooperation-error")
                    .startsWith(kind == 0 ? l10n::AppLocalizations::of().socialErrorNotAllowedTitle()
                                          : l10n::AppLocalizations::of().socialErrorSignInTitle()));
        // isVisibleTo asks whether the button would show if the page did. The page has not been
        // shown at this point, so isVisible() would be false even for a button that is not hidden.
        QVERIFY(console.widget->findChild<QPushButton*>(QStringLiteral("community-cooperation-retry"))->isVisibleTo(console.widget.get()));
        if (kind == 0) test::saveProductScreenshot(*console.widget, QStringLiteral("community/cooperation-console-failure"));

        // This rig is not signed in. Both refusals lead to the same state as an unknown code,
        // "unavailable" with a retry button; the public page does not tell a 403 from a 401.
        PublicRig open;
        if (kind == 0) {
            open.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"), 1,
                               FakeSocialServer::error(403, "forbidden", "无权查看"));
        } else {
            open.server.failOn(QStringLiteral("GET"), QStringLiteral("/community/cooperation/:code"), 1,
                               FakeSocialServer::error(401, "auth_required", "请先登录"));
        }
        open.open();
        QVERIFY(open.settle());
        QCOMPARE(open.widget->shownState(), QStringLiteral("unavailable"));
        QVERIFY(open.widget->findChild<QPushButton*>(QStringLiteral("community-public-retry")) != nullptr);
    }

private:
    // Set by init() before each data row and reset by cleanup(), which QtTest also runs after a
    // failed one, so no language carries over into the next row. look_ by contrast lasts as long
    // as the test object.
    std::optional<test::ScopedLanguage> language_;
    test::ScopedProductLook look_;
};

QUILLORY_TEST_CLASS(CommunityPromotionPagesTest)
#include "community_promotion_pages_test.moc"
