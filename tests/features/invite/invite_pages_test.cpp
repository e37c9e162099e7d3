// The invitation pages over a scripted client and session: the entry page's
// roads, the centre's cards and bindings, the people invited page by page,
// and the reward sheet's states, with their pictures.

#include "invite_page_fakes.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/invite/data/pending_personal_invite_store.h"
#include "features/invite/domain/invite_relation_texts.h"
#include "features/invite/presentation/invite_center_page.h"
#include "features/invite/presentation/invite_code_field.h"
#include "features/invite/presentation/invite_entry_page.h"
#include "features/invite/presentation/invite_relations_model.h"
#include "features/invite/presentation/invite_relations_page.h"
#include "features/invite/presentation/invite_reward_sheet.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"
#include "shared/panels/shared_feature_action_tile.h"
#include "shell/app_navigator.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

// Lets policyRows() carry whole policies in a table column. The macro specialises a Qt template,
// so it stands outside the namespaces and spells the type in full.
Q_DECLARE_METATYPE(quillory::invite::InviteRewardPolicy)

using namespace quillory::invite;
using quillory::invite::test::ScriptedInviteRepository;
using quillory::invite::test::ScriptedInviteSession;

namespace {

// Bundles the scripted services a page needs and records where the page navigates and what it
// tells the user. The callbacks capture this, so the rig must not move and must outlive its page;
// tests declare it first, which makes the page go first at the end of the scope.
struct InvitePageRig {
    InvitePageRig() {
        services.repository = repository;
        services.session = session;
        services.pending = pending;
        // Keeps the route name and drops both parameter lists, so pushed can show where a page
        // went but not with which arguments.
        services.push = [this](const QString& name, const QHash<QString, QString>&, const QList<std::pair<QString, QString>>&) {
            pushed << name;
        };
        services.replace = [this](const QString& location) { replaced << location; };
        services.snack = [this](const QString& text) { snacks << text; };
    }
    std::shared_ptr<quillory::platform::MemoryPreferenceStore> preferences =
        std::make_shared<quillory::platform::MemoryPreferenceStore>();
    // Built from *preferences, so that member has to stay declared above this one: members are
    // initialised in the order of declaration.
    std::shared_ptr<PendingPersonalInviteStore> pending = std::make_shared<PendingPersonalInviteStore>(*preferences);
    std::shared_ptr<ScriptedInviteRepository> repository = std::make_shared<ScriptedInviteRepository>();
    std::shared_ptr<ScriptedInviteSession> session = std::make_shared<ScriptedInviteSession>();
    InvitePageServices services;
    QStringList pushed;
    QStringList replaced;
    QStringList snacks;
};

// Builds a policy from pairs of event key and rule. A rule reads inviter reward, invitee reward,
// optional cap: {5, 2, 50.0} gives the inviter 5 and the invitee 2, with a cap of 50.
InviteRewardPolicy makeRewardPolicy(std::vector<std::pair<QString, InviteRewardEventRule>> events, bool enabled = true) {
    InviteRewardPolicy policy;
    policy.enabled = enabled;
    policy.events = std::move(events);
    return policy;
}

// Derives the user id and name from the id, so "100" becomes "user-100" and "Reader 100". The
// creation time is fixed, which keeps texts and pictures the same from run to run.
InviteRelationItem makeRelation(const QString& id, const QString& status, const QString& account = QStringLiteral("unknown")) {
    InviteRelationItem item;
    item.id = id;
    item.inviteeUserId = QStringLiteral("user-") + id;
    item.status = status;
    item.inviteeAccountStatus = account;
    item.inviteeName = QStringLiteral("Reader ") + id;
    item.createdAt = QDateTime::fromString(QStringLiteral("2026-05-02T09:00:00Z"), Qt::ISODate);
    return item;
}

// The total is independent of the number of items, so a page can claim that more follow.
InviteRelationsPageData makeRelationsPage(int page, int count, qint64 total, const QString& status = QStringLiteral("effective")) {
    InviteRelationsPageData data;
    // Ids start at page times 100: page 1 with 20 items has 100 to 119, and page 2 starts at 200.
    // They stay distinct across pages as long as a page has at most 100 items.
    for (int i = 0; i < count; ++i) data.items << makeRelation(QString::number(page * 100 + i), status);
    data.page = page;
    data.total = total;
    return data;
}

QString inviteTileSubtitle(QWidget& page, const QString& name) {
    auto* tile = page.findChild<quillory::panels::SharedFeatureActionTile*>(name);
    return tile != nullptr && tile->subtitleLabel() != nullptr ? tile->subtitleLabel()->text() : QStringLiteral("<none>");
}

void shootInvitePage(QWidget& page, const QString& name, QSize size = QSize(520, 900)) {
    page.resize(size);
    page.show();
    // Handles the events queued by resizing and showing, so that layout is up to date before the
    // picture is taken.
    QCoreApplication::processEvents();
    // QVERIFY in a helper records the failure and returns from the helper alone; the calling test
    // goes on with its next line.
    QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(page, QStringLiteral("invite/") + name)));
}

}  // namespace

// The pages load through coroutines, so a test builds a rig and a page and then waits with the
// QTRY macros, which keep the event loop turning until a condition holds or time runs out. Tests
// without a ScopedLanguage mostly compare with message keys such as inviteStatusDisabled; those
// with one compare with the translated text.
class InvitePagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A row gives the code and session on entry, the server's answer to resolve, and then the
    // expected route, requests and leftover pending code.
    void entryRoads_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("communityId");
        QTest::addColumn<QString>("reached");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("pendingAfter");
        // With nobody to bind to, the code is resolved and then kept as pending, so that it can be
        // bound after a later sign-in.
        QTest::newRow("signed out") << "ABC234" << QString() << false << "personal" << QString() << "/home"
                                    << QStringList{"resolve ABC234"} << "ABC234";
        // The code is bound at once with the source deep_link, and nothing is left pending.
        QTest::newRow("signed in without inviter")
            << "ABC234" << "t1" << false << "personal" << QString() << "/invite"
            << QStringList{"resolve ABC234", "me t1", "bind t1 ABC234 deep_link"} << QString();
        // The code is resolved twice: once when the page opens, and again when the session has
        // finished restoring and the page starts over.
        QTest::newRow("restoring, then signed in")
            << "ABC234" << "t1" << true << "personal" << QString() << "/invite"
            << QStringList{"resolve ABC234", "resolve ABC234", "me t1", "bind t1 ABC234 deep_link"} << QString();
        // A community code leads to that community without a binding here. The id "c 1" is
        // percent-encoded to c%201, and the code is passed under both query names.
        QTest::newRow("academy code") << "ACAD22" << "t1" << false << "community" << "c 1"
                                      << "/community/c%201?inviteCode=ACAD22&invite=ACAD22"
                                      << QStringList{"resolve ACAD22"} << QString();
        // An id of blanks gives no community to open, so the page falls back to the road of a
        // personal code and binds it.
        QTest::newRow("academy with a blank id")
            << "ACAD22" << "t1" << false << "community" << "  " << "/invite"
            << QStringList{"resolve ACAD22", "me t1", "bind t1 ACAD22 deep_link"} << QString();
        QTest::newRow("lower case") << " abc234 " << QString() << false << "personal" << QString() << "/home"
                                    << QStringList{"resolve ABC234"} << "ABC234";
        // The server is still asked about this code, but with a hyphen in it the code is not kept
        // as pending.
        QTest::newRow("other characters") << "AB-234" << QString() << false << "personal" << QString() << "/home"
                                          << QStringList{"resolve AB-234"} << QString();
    }
    void entryRoads() {
        QFETCH(QString, code);
        QFETCH(QString, token);
        QFETCH(bool, restoring);
        QFETCH(QString, kind);
        QFETCH(QString, communityId);
        QFETCH(QString, reached);
        QFETCH(QStringList, calls);
        QFETCH(QString, pendingAfter);
        InvitePageRig rig;
        rig.repository->resolved = InviteResolveData{true, kind, communityId, std::nullopt};
        rig.session->restoring = restoring;
        // While restoring, the token stays unset even if the row has one; change() delivers it
        // below, as a finished restore would.
        if (!restoring && !token.isEmpty()) rig.session->token = token;
        InviteEntryPage page(rig.services, code);
        if (restoring) {
            QTRY_VERIFY(page.isWaitingForSession());
            // Going anywhere before the session is known could send a signed-in user down the
            // signed-out road.
            QVERIFY(rig.replaced.isEmpty());
            rig.session->change(token, false);
        }
        // Compares the full list, so a second navigation would fail the test as much as a wrong
        // one.
        QTRY_COMPARE(rig.replaced, QStringList{reached});
        QCOMPARE(rig.repository->log, calls);
        // An absent pending code and an empty one both compare equal to the empty string of the
        // table.
        QCOMPARE(rig.pending->read().value_or(QString()), pendingAfter);
    }

    // Tells a server that cannot be reached from a code that is not accepted, as the page reports
    // the two differently.
    void entryErrors_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("error");
        QTest::newRow("network") << "ABC234" << true << int(InviteEntryPage::Error::network);
        QTest::newRow("invalid") << "ABC234" << false << int(InviteEntryPage::Error::invalid);
        // The page must see by itself that there is nothing to ask about; entryErrors() checks
        // that the log stays empty for this row alone.
        QTest::newRow("empty code, no request") << "" << false << int(InviteEntryPage::Error::invalid);
    }
    void entryErrors() {
        QFETCH(QString, code);
        QFETCH(bool, offline);
        QFETCH(int, error);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        InvitePageRig rig;
        if (offline) {
            rig.repository->failures.emplace(QStringLiteral("resolve"),
                                             InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        } else {
            rig.repository->resolved.valid = false;
        }
        InviteEntryPage page(rig.services, code);
        QTRY_COMPARE(int(page.error()), error);
        QCOMPARE(rig.repository->log.isEmpty(), code.isEmpty());
        // The row's name becomes part of the picture's name, with blanks turned into hyphens:
        // "network" gives entry-network.
        shootInvitePage(page, QStringLiteral("entry-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        // Both kinds of error have to leave the user a way out, so the home button is tried in
        // each row.
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-entry-home")), Qt::LeftButton);
        QCOMPARE(rig.replaced, QStringList{QStringLiteral("/home")});
    }

    void centreCodeStates_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("statusKey");
        QTest::newRow("disabled") << false << "https://x.test/i" << "inviteStatusDisabled";
        QTest::newRow("active with link") << true << "https://x.test/i" << "inviteStatusActiveWithLink";
        // A link made of a blank counts as no link.
        QTest::newRow("active without link") << true << " " << "inviteStatusActiveNoLink";
    }
    void centreCodeStates() {
        QFETCH(bool, active);
        QFETCH(QString, link);
        QFETCH(QString, statusKey);
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        rig.repository->me.status = active ? InviteCodeStatus::active : InviteCodeStatus::disabled;
        rig.repository->me.inviteUrl = link;
        InviteCenterPage page(rig.services);
        QTRY_VERIFY(page.data().has_value());
        QCOMPARE(inviteTileSubtitle(page, QStringLiteral("invite-status-tile")), statusKey);
        // Sharing depends on the code being active and not on the link: the button stays enabled
        // in the row without one.
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("invite-share-button"))->isEnabled(), active);
        // A disabled code is still shown, with the notice on a second line beneath it.
        QCOMPARE(inviteTileSubtitle(page, QStringLiteral("invite-code-tile")),
                 active ? QStringLiteral("MINE22") : QStringLiteral("MINE22\ninviteCodeDisabled"));
    }

    void theBackArrowFollowsTheRouterThePageIsPlacedIn() {
        // The router places a page after building it: the arrow is decided when it shows.
        struct PoppingNavigator final : app::AppNavigator {
            bool canPop() const override { return poppable; }
            // Counts the call and returns true, since the counter is at least 1 after the
            // increment.
            bool pop(const QVariant&) override { return ++pops > 0; }
            bool maybePop() override { return pop({}); }
            void go(const QString&) override {}
            bool poppable = true;
            int pops = 0;
        } navigator;
        app::AppNavigator* placedIn = nullptr;
        InvitePageRig rig;
        // Captures the pointer by reference, so the page sees whatever it holds when it asks: null
        // while the page is being built, the navigator afterwards.
        rig.services.navigator = [&placedIn] { return placedIn; };
        InviteCenterPage page(rig.services);
        placedIn = &navigator;
        page.show();
        auto* back = page.findChild<QWidget*>(QStringLiteral("invite-center-back"));
        QVERIFY(back != nullptr && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(navigator.pops, 1);
        page.hide();
        // The page is already built and was shown once with the arrow. Hiding and showing it again
        // must make it ask the navigator anew rather than keep the first answer.
        navigator.poppable = false;
        page.show();
        QVERIFY(!back->isVisible());
    }

    void aPendingInviteBoundDuringTheLoadShowsTheBindingReply() {
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        // A code saved before the page opens stands for an invitation followed while signed out.
        rig.pending->save(QStringLiteral("ABC234"));
        InviteCenterPage page(rig.services);
        // The data is expected to appear only once the binding has been answered, so the checks
        // below need no waiting of their own.
        QTRY_VERIFY(page.data().has_value());
        QVERIFY(rig.repository->log.contains(QStringLiteral("bind t1 ABC234 deep_link")));
        // A code that was bound has to leave the store, or the next load would try to bind it
        // again.
        QCOMPARE(rig.pending->read(), std::nullopt);
        // The first reply has a link and the binding reply has none, so this key shows that the
        // page uses the second.
        QCOMPARE(inviteTileSubtitle(page, QStringLiteral("invite-status-tile")), QStringLiteral("inviteStatusActiveNoLink"));
        QVERIFY(page.findChild<QWidget*>(QStringLiteral("invite-inviter-card")) != nullptr);
    }

    // A row gives the typed text, the server's refusal and the message expected under the field.
    // Known refusals map to a message of their own.
    void bindingFromTheForm_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty field, no request") << "  " << QString() << "inviterNotFound";
        QTest::newRow("already set") << "ZZ22" << "INVITER_ALREADY_SET" << "inviterAlreadySet";
        QTest::newRow("not found") << "ZZ22" << "inviter_not_found" << "inviterNotFound";
        QTest::newRow("self") << "ZZ22" << "cannot_invite_self" << "inviterCannotSelf";
        QTest::newRow("no code") << "ZZ22" << "inviter_has_no_code" << "inviterNoCode";
        QTest::newRow("circular") << "ZZ22" << "inviter_circular" << "inviterCircular";
        // A refusal the page does not know is shown in its own words, with the leading "Exception:
        // " cut off.
        QTest::newRow("other text") << "ZZ22" << "Exception: connection refused" << "connection refused";
    }
    void bindingFromTheForm() {
        QFETCH(QString, typed);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        if (!failure.isEmpty()) {
            rig.repository->failures.emplace(QStringLiteral("bind"),
                                             InviteRequestError(InviteRequestError::Kind::status, failure, 400));
        }
        InviteCenterPage page(rig.services);
        QTRY_VERIFY(page.data().has_value());
        page.inviterField()->setText(typed);
        // Loading the page has already logged requests. Clearing them means that whatever the log
        // holds afterwards comes from the click.
        rig.repository->log.clear();
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-backfill-bind")), Qt::LeftButton);
        QTRY_VERIFY(!page.isBinding());
        QTRY_COMPARE(page.inviterField()->findChild<QLabel*>(QStringLiteral("invite-code-field-error"))->text(), shown);
        // In this table a refusal is set exactly for the rows that send a request, so the log is
        // empty just where failure is empty.
        QCOMPARE(rig.repository->log.isEmpty(), failure.isEmpty());
    }

    // A row gives a policy, the object names of the reward rows in order, and the key of the note
    // shown in their place.
    void policyRows_data() {
        QTest::addColumn<InviteRewardPolicy>("policy");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("note");
        // Rewards of 0 on both sides produce no row, and a policy left without rows shows the note
        // for empty rules.
        QTest::newRow("first publish at 0") << makeRewardPolicy({{QStringLiteral("first_publish"), {0, 0, std::nullopt}}})
                                            << QStringList{} << "inviteRewardEmpty";
        // Both sides get a row, for 5 and 2, while a cap of 0 is treated as no cap and adds none.
        QTest::newRow("register cap 0") << makeRewardPolicy({{QStringLiteral("register"), {5, 2, 0.0}}})
                                        << QStringList{"invite-reward-inviter-register", "invite-reward-invitee-register"}
                                        << QString();
        // An event key the app has no text for still gets a row, and the cap comes last, after the
        // rows of both events. The invitee rewards are 0 and so add nothing.
        QTest::newRow("register cap 50, unknown key")
            << makeRewardPolicy({{QStringLiteral("register"), {5, 0, 50.0}}, {QStringLiteral("shared_poem"), {3, 0, std::nullopt}}})
            << QStringList{"invite-reward-inviter-register", "invite-reward-inviter-shared_poem", "invite-reward-cap"}
            << QString();
        // The rule itself would pay 5, but a policy that is switched off hides its rows and says
        // so.
        QTest::newRow("disabled") << makeRewardPolicy({{QStringLiteral("register"), {5, 0, std::nullopt}}}, false)
                                  << QStringList{} << "inviteRewardDisabled";
    }
    void policyRows() {
        QFETCH(InviteRewardPolicy, policy);
        QFETCH(QStringList, rows);
        QFETCH(QString, note);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        InvitePageRig rig;
        rig.repository->policy = policy;
        InviteCenterPage page(rig.services);
        // The rig has no token here: the reward rules load for a signed-out visitor too.
        QTRY_VERIFY(page.policy().has_value());
        QStringList found;
        if (auto* column = page.findChild<QWidget*>(QStringLiteral("invite-reward-rows"))) {
            // Direct children are the rows themselves; a deeper search would also collect the
            // labels inside them.
            for (QWidget* row : column->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) found << row->objectName();
        }
        QCOMPARE(found, rows);
        if (!note.isEmpty()) {
            QCOMPARE(page.findChild<QLabel*>(QStringLiteral("invite-rule-note"))->text(),
                     note == u"inviteRewardEmpty" ? quillory::l10n::AppLocalizations::of().inviteRewardEmpty()
                                                  : quillory::l10n::AppLocalizations::of().inviteRewardDisabled());
        }
        if (rows.contains(QStringLiteral("invite-reward-inviter-shared_poem"))) {
            // The label falls back to the raw key, so the rule can still be recognised without a
            // translation.
            QVERIFY(page.findChild<QLabel*>(QStringLiteral("invite-reward-inviter-shared_poem-label"))->text().contains(u"shared_poem"));
        }
    }

    // The narrowest panel wraps the longer rules; a row one line high cut their last word.
    void theRuleRowsShowTheirWholeTextAtTheNarrowestWidth_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("en") << QStringLiteral("en") << true;
        QTest::newRow("zh") << QStringLiteral("zh") << false;
    }
    void theRuleRowsShowTheirWholeTextAtTheNarrowestWidth() {
        QFETCH(QString, language);
        QFETCH(bool, wraps);
        const quillory::test::ScopedLanguage shown(language);
        const quillory::test::ScopedProductLook look;
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        rig.repository->policy = makeRewardPolicy({{QStringLiteral("register"), {5, 2, 50.0}},
                                               {QStringLiteral("first_publish"), {10, 0, std::nullopt}},
                                               {QStringLiteral("first_payment"), {20, 5, std::nullopt}}});
        // The summary is set so that its card appears. The test waits for the card before
        // measuring, because it arrives apart from the policy and joins the same layout.
        rig.repository->summary = InviteRewardSummary{120, 4, 2};
        InviteCenterPage page(rig.services);
        page.resize(320, 700);
        page.show();
        QTRY_VERIFY(page.policy().has_value());
        QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("invite-summary-card")) != nullptr);
        auto* rows = page.findChild<QWidget*>(QStringLiteral("invite-reward-rows"));
        QVERIFY(rows != nullptr);
        const QList<QLabel*> labels = rows->findChildren<QLabel*>(QRegularExpression(QStringLiteral("-label$")));
        // Register gives three labels (inviter 5, invitee 2, cap 50), first_publish one, and
        // first_payment two, which makes six.
        QCOMPARE(labels.size(), 6);
        bool anyWrapped = false;
        for (QLabel* label : labels) {
            const int oneLine = label->fontMetrics().height();
            // A wrapped label needs heightForWidth() at its present width to show its full text.
            // The check is repeated for a while because layout may still be settling after the
            // rows were added.
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
            // One and a half lines separate one line from two despite small margins: with a line
            // height of 16 the limit is 24, and two lines need about 32.
            anyWrapped = anyWrapped || label->heightForWidth(label->width()) > oneLine * 3 / 2;
        }
        // In English the width is narrow enough that some rule needs a second line.
        QCOMPARE(anyWrapped, wraps);
        shootInvitePage(page, QStringLiteral("centre-rules-narrow-") + language, QSize(320, 700));
    }

    // The policy that comes with the reward progress is a fallback. It may fill a gap but must not
    // replace the public one, whichever of them arrives later.
    void theFallbackPolicyNeverReplacesOneShown() {
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        rig.repository->policy = makeRewardPolicy({{QStringLiteral("register"), {5, 0, std::nullopt}}});
        // The two policies differ in enabled, so that one field tells which of them the page
        // shows.
        rig.repository->progressPolicy = makeRewardPolicy({}, false);
        // Held so that the fallback is certain to come after the public policy is on the page.
        rig.repository->hold("progress");
        InviteCenterPage page(rig.services);
        QTRY_VERIFY(page.policy().has_value() && page.data().has_value());
        rig.repository->open("progress");
        // The fake logs this call after its gate, so the wait ends when the held answer has been
        // let go, and the next line checks the page after that.
        QTRY_VERIFY(rig.repository->log.contains(QStringLiteral("progress")));
        QVERIFY(page.policy()->enabled);
        // A failed public policy is replaced by the fallback one.
        InvitePageRig failing;
        failing.session->token = QStringLiteral("t1");
        failing.repository->failures.emplace(QStringLiteral("policy"),
                                             InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        // Disabled, so that a policy found on the page can be recognised as the fallback.
        failing.repository->progressPolicy = makeRewardPolicy({}, false);
        InviteCenterPage second(failing.services);
        QTRY_VERIFY(failing.repository->log.contains(QStringLiteral("progress")));
        QVERIFY(second.policy().has_value());
        QVERIFY(!second.policy()->enabled);
    }

    // The message and the button's icon both follow the outcome: a pending result changes the icon
    // to a warning, while a failed request leaves it at refresh.
    void settlement_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("icon");
        QTest::newRow("settled") << "settled" << false << "Invite rewards settled. Check your credits." << "refresh";
        QTest::newRow("pending") << "pending" << false << "Rewards are still pending. Try again later." << "warning";
        // The result is left empty because the failure is thrown before the fake would return it.
        QTest::newRow("failure") << "" << true << "Reward settlement is unavailable. Try again later." << "refresh";
    }
    void settlement() {
        QFETCH(QString, result);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        QFETCH(QString, icon);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        // With an inviter in the reply the page holds the settlement button that is clicked below.
        rig.repository->me.inviter = InviterInfo{QStringLiteral("inviter-1"), QStringLiteral("Lin"), {}, {}};
        rig.repository->settlement = result;
        if (fails) {
            rig.repository->failures.emplace(QStringLiteral("settle"),
                                             InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        }
        InviteCenterPage page(rig.services);
        QTRY_VERIFY(page.data().has_value());
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-settlement-retry")), Qt::LeftButton);
        QTRY_COMPARE(rig.snacks, QStringList{message});
        // The button is looked up again after the click, so the check also holds if the page has
        // rebuilt its cards in the meantime.
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("invite-settlement-retry"))->property("inviteIcon").toString(), icon);
    }

    void centrePictures_data() {
        QTest::addColumn<QString>("state");
        // QTest converts the character pointers to QString for the column. The state serves as row
        // name, as switch for the set-up and as part of the picture's name.
        for (const char* state : {"active", "disabled", "bound", "error", "signed-out"}) QTest::newRow(state) << state;
    }
    void centrePictures() {
        QFETCH(QString, state);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        InvitePageRig rig;
        if (state != u"signed-out") rig.session->token = QStringLiteral("t1");
        rig.repository->policy = makeRewardPolicy({{QStringLiteral("register"), {20, 10, 200.0}},
                                               {QStringLiteral("first_publish"), {30, 0, std::nullopt}}});
        rig.repository->summary = InviteRewardSummary{120, 4, 2};
        if (state == u"disabled") rig.repository->me.status = InviteCodeStatus::disabled;
        if (state == u"bound") rig.repository->me.inviter = InviterInfo{QStringLiteral("u-7"), QStringLiteral("Lin Qiu"), {}, {}};
        if (state == u"error") {
            rig.repository->failures.emplace(QStringLiteral("me"),
                                             InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        }
        InviteCenterPage page(rig.services);
        // The rules are expected in every state, signed out and failed included, since they do not
        // depend on the user's own data.
        QTRY_VERIFY(page.policy().has_value());
        if (state == u"error") {
            // Waits for the part that belongs to the state, so the picture does not catch the page
            // half loaded. Signed out, there is nothing further to wait for.
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("invite-center-error")) != nullptr);
        } else if (state != u"signed-out") {
            QTRY_VERIFY(page.findChild<QWidget*>(QStringLiteral("invite-summary-card")) != nullptr);
        }
        shootInvitePage(page, QStringLiteral("centre-") + state, QSize(560, 1250));
    }

    // Covers both sides of the boundary: 20 loaded of 20 leaves nothing to fetch, 20 of 21 leaves
    // one more page.
    void relationsPaging_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("more");
        QTest::newRow("20 of 20") << qint64(20) << false;
        QTest::newRow("20 of 21") << qint64(21) << true;
    }
    void relationsPaging() {
        QFETCH(qint64, total);
        QFETCH(bool, more);
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        rig.repository->pages[1] = makeRelationsPage(1, 20, total);
        rig.repository->pages[2] = makeRelationsPage(2, 1, total);
        InviteRelationsPage page(rig.services);
        // Stays attached while rows change and fails the test if the model's signals, counts and
        // indexes disagree, for instance when page two is appended.
        QAbstractItemModelTester tester(page.model());
        QTRY_COMPARE(page.model()->rowCount(), 20);
        QCOMPARE(page.hasMore(), more);
        page.show();
        // isVisibleTo() asks whether the button would show inside the page, so the answer does not
        // depend on the window being on screen.
        QCOMPARE(page.findChild<QPushButton*>(QStringLiteral("invite-relations-load-more"))->isVisibleTo(&page), more);
        if (!more) return;
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("invite-relations-load-more")), Qt::LeftButton);
        QTRY_COMPARE(page.model()->rowCount(), 21);
        QVERIFY(!page.hasMore());
        // Pages count from 1, and each was requested once; a repeated request would show up here.
        QCOMPARE(rig.repository->log, QStringList({"relations t1 1", "relations t1 2"}));
    }

    void aReloadDropsAFurtherPageStillLoading() {
        InvitePageRig rig;
        rig.session->token = QStringLiteral("t1");
        // A total of 60 with 20 loaded means that a further page exists, so loadMore() has
        // something to request.
        rig.repository->pages[1] = makeRelationsPage(1, 20, 60);
        rig.repository->pages[2] = makeRelationsPage(2, 20, 60);
        InviteRelationsPage page(rig.services);
        QTRY_COMPARE(page.model()->rowCount(), 20);
        // Set after the first page is in, so the gate catches just the two loads started below.
        rig.repository->hold("relations");
        // A QCoro task starts running when it is created and goes on to its first suspension. Both
        // requests are therefore under way, in this order, before the gate opens.
        QCoro::Task<void> more = page.loadMore();
        QCoro::Task<void> reload = page.loadFirstPage();
        rig.repository->open("relations");
        // One answer came from the first load and two come from the held calls. Waiting for the
        // third makes sure that the outdated page has really arrived.
        QTRY_COMPARE(rig.repository->relationsAnswered, 3);
        QVERIFY(!page.isLoadingFirst() && !page.isLoadingMore());
        // Still 20 rows and not 40: the answer for page two belonged to the list before the
        // reload, and appending it would mix the two. Page two is next to be fetched again.
        QCOMPARE(page.model()->rowCount(), 20);
        QCOMPARE(page.nextPage(), 2);
    }

    void relationTexts() {
        InviteRelationItem item = makeRelation(QStringLiteral("1"), QStringLiteral("pending"), QStringLiteral("pending"));
        // Without a name the user id has to serve. An id shorter than eight characters, like "ab",
        // is shown whole, and the long one below is cut to its first eight.
        item.inviteeName.reset();
        item.inviteeUserId = QStringLiteral("ab");
        QCOMPARE(inviteeDisplayName(item), QStringLiteral("ab"));
        item.inviteeUserId = QStringLiteral("0123456789abcdef0123456789abcdef0123");
        QCOMPARE(inviteeDisplayName(item), QStringLiteral("01234567"));
        item.targetType = QStringLiteral("community");
        // A title of blanks counts as missing, so the text speaks of a community invite in
        // general.
        item.targetTitle = QStringLiteral("  ");
        // 01:30 at +08:00 is 17:30 UTC on the day before, so the expected date is 2026-05-01: a
        // time with an offset is shown by its UTC date.
        item.createdAt = QDateTime::fromString(QStringLiteral("2026-05-02T01:30:00+08:00"), Qt::ISODate);
        QCOMPARE(inviteRelationDescription(item, true), QStringLiteral("来自书院邀请\n2026-05-01"));
        // Without an offset Qt reads the text as local time, and the date is expected as written,
        // 2026-05-02.
        item.createdAt = QDateTime::fromString(QStringLiteral("2026-05-02T01:30:00"), Qt::ISODate);
        QCOMPARE(inviteRelationDescription(item, false), QStringLiteral("From a community invite\n2026-05-02"));
        // The invitation and the invitee's account are both pending here, and the label joins the
        // two facts in one line.
        QCOMPARE(inviteRelationStatusLabel(item, false), QStringLiteral("Pending · Awaiting email verification"));
    }

    void relationsPictures_data() {
        QTest::addColumn<QString>("state");
        for (const char* state : {"all", "pending-no-match", "empty", "signed-out"}) QTest::newRow(state) << state;
    }
    void relationsPictures() {
        QFETCH(QString, state);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        InvitePageRig rig;
        if (state != u"signed-out") rig.session->token = QStringLiteral("t1");
        InviteRelationsPageData first = makeRelationsPage(1, 3, 3);
        // The three items are made different so that one picture shows an effective relation, a
        // pending one with an active account, and one that came through a community.
        first.items[1].status = QStringLiteral("pending");
        first.items[1].inviteeAccountStatus = QStringLiteral("active");
        first.items[2].targetType = QStringLiteral("community");
        first.items[2].targetTitle = QStringLiteral("Willow Academy");
        // Both items are effective, so the filter chosen below has nothing to show although the
        // list itself is not empty.
        if (state == u"pending-no-match") first = makeRelationsPage(1, 2, 2);
        // With no page stored, the fake answers with a default one, which is the empty list this
        // state needs.
        if (state != u"empty") rig.repository->pages[1] = first;
        InviteRelationsPage page(rig.services);
        // Holds for the signed-out state as well: with no token the page must not stay in its
        // loading state.
        QTRY_VERIFY(!page.isLoadingFirst());
        if (state == u"pending-no-match") {
            page.setFilter(2);
            // A filter without matches and a list without people are different messages, and
            // showing the wrong one would tell the user that nobody was invited.
            QVERIFY(page.findChild<QWidget*>(QStringLiteral("invite-relations-no-match"))->isVisibleTo(&page));
            QVERIFY(!page.findChild<QWidget*>(QStringLiteral("invite-relations-empty"))->isVisibleTo(&page));
        }
        shootInvitePage(page, QStringLiteral("relations-") + state, QSize(560, 700));
    }

    void rewardSheetStates_data() {
        QTest::addColumn<QString>("state");
        for (const char* state : {"loading", "failed", "disabled", "rules"}) QTest::newRow(state) << state;
    }
    // Brings the sheet into each of its four states, takes the picture, and then leads the failed
    // and the loading sheet on to the rules.
    void rewardSheetStates() {
        QFETCH(QString, state);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const quillory::test::ScopedProductLook look;
        InvitePageRig rig;
        rig.repository->policy = state == u"disabled"
                                     ? makeRewardPolicy({{QStringLiteral("register"), {5, 0, std::nullopt}}}, false)
                                     : makeRewardPolicy({{QStringLiteral("register"), {20, 10, 200.0}}});
        // The gate keeps the request unanswered, so the sheet stays in its loading state for as
        // long as the test needs it.
        if (state == u"loading") rig.repository->hold("policy");
        if (state == u"failed") {
            rig.repository->failures.emplace(QStringLiteral("policy"),
                                             InviteRequestError(InviteRequestError::Kind::network, QStringLiteral("offline")));
        }
        InviteRewardSheetContent sheet(rig.repository);
        // The loading row is left out, as its state cannot change before the gate is opened.
        if (state != u"loading") {
            QTRY_VERIFY(sheet.state() != InviteRewardSheetContent::State::loading);
        }
        const std::map<QString, InviteRewardSheetContent::State> expected = {
            {QStringLiteral("loading"), InviteRewardSheetContent::State::loading},
            {QStringLiteral("failed"), InviteRewardSheetContent::State::failed},
            {QStringLiteral("disabled"), InviteRewardSheetContent::State::disabled},
            {QStringLiteral("rules"), InviteRewardSheetContent::State::rules}};
        QCOMPARE(sheet.state(), expected.at(state));
        // The subtitle belongs to the rules: in the other three states the label must not exist at
        // all, which is stricter than being hidden.
        QCOMPARE(sheet.findChild<QLabel*>(QStringLiteral("invite-reward-sheet-subtitle")) != nullptr, state == u"rules");
        shootInvitePage(sheet, QStringLiteral("reward-sheet-") + state, QSize(560, 320));
        if (state == u"failed") {
            // The failure would be thrown again on the next request, so it is taken away before
            // the retry, which then finds the policy set above.
            rig.repository->failures.clear();
            QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("invite-reward-sheet-retry")), Qt::LeftButton);
            QTRY_COMPARE(sheet.state(), InviteRewardSheetContent::State::rules);
        }
        if (state == u"loading") {
            // The held call ends before the client it runs on goes.
            rig.repository->open("policy");
            QTRY_COMPARE(sheet.state(), InviteRewardSheetContent::State::rules);
        }
    }
};

QUILLORY_TEST_CLASS(InvitePagesTest)
#include "invite_pages_test.moc"
