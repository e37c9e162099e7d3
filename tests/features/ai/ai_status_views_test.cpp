/*
 * Tests the small widgets around an AI result: sheet header, status banner, state card, action row
 * and billing toast. Their optional parts follow from the input, so a blank label or an empty
 * std::function leaves a part out or disabled, and accessors that return null reveal a part that
 * was left out. Callbacks count or log into local variables, so a click is proven by its effect.
 * The last test puts all the widgets into one window, takes a screenshot and looks for buttons
 * that are hard to read.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/domain/ai_gateway_results.h"
#include "features/ai/presentation/ai_billing_feedback.h"
#include "features/ai/presentation/ai_result_actions.h"
#include "features/ai/presentation/ai_sheet_header.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/ai/presentation/ai_status_banner.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/controls/app_chips.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;

namespace ai_status_views_test {

QIcon sparkle() { return appearance::AppIcon::icon(appearance::AppIconRole::autoAwesome, Qt::black, 22); }

}  // namespace ai_status_views_test

using namespace ai_status_views_test;

class AiStatusViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sheetHeader_data() {
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("closable");
        QTest::addColumn<QString>("pill");
        // A badge made of spaces counts as no badge, and an empty std::function means that no
        // close button is made.
        QTest::newRow("blank badge, no close") << QStringLiteral("   ") << false << QString();
        QTest::newRow("trimmed badge and close") << QStringLiteral("  Beta ") << true << QStringLiteral("Beta");
    }
    void sheetHeader() {
        QFETCH(QString, badge);
        QFETCH(bool, closable);
        QFETCH(QString, pill);
        // Declared before the header, because the close callback holds a reference to it.
        int closes = 0;
        AiSheetHeader header(sparkle(), QStringLiteral("Polish"), badge,
                             closable ? std::function<void()>([&closes] { ++closes; }) : std::function<void()>());
        QCOMPARE(header.titleLabel()->text(), QStringLiteral("Polish"));
        // An empty expected pill stands for no badge widget at all, not for a badge without text.
        QCOMPARE(header.badge() != nullptr, !pill.isEmpty());
        if (header.badge() != nullptr) {
            QCOMPARE(header.badge()->text(), pill);
            QCOMPARE(header.badge()->background(), cards::cardTheme().scheme().tertiaryContainer);
        }
        QCOMPARE(header.closeButton() != nullptr, closable);
        if (closable) {
            header.closeButton()->click();
            QCOMPARE(closes, 1);
        }
    }

    void statusBanner_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<int>("button");  // 0 none, 1 disabled, 2 enabled
        // The label decides whether there is a button, and the action whether it is enabled. A
        // blank label gives no button even with an action, and a label without an action gives a
        // disabled one.
        QTest::newRow("blank label with action") << int(AiStatusTone::error) << QStringLiteral("  ") << true << 0;
        QTest::newRow("label without action") << int(AiStatusTone::warning) << QStringLiteral("Retry") << false << 1;
        QTest::newRow("label and action") << int(AiStatusTone::error) << QStringLiteral(" Retry ") << true << 2;
        QTest::newRow("no label") << int(AiStatusTone::warning) << QString() << false << 0;
    }
    void statusBanner() {
        QFETCH(int, tone);
        QFETCH(QString, label);
        QFETCH(bool, withAction);
        QFETCH(int, button);
        int runs = 0;
        // isNull separates a missing label from a blank one: QString() becomes nullopt, while a
        // label of spaces is passed on as text. Both must end without a button.
        AiStatusBanner banner(QStringLiteral("Something happened"), AiStatusTone(tone), QMargins(4, 4, 4, 4),
                              label.isNull() ? std::nullopt : std::optional<QString>(label),
                              withAction ? std::function<void()>([&runs] { ++runs; }) : std::function<void()>());
        QCOMPARE(banner.actionButton() != nullptr, button != 0);
        // Rows that expect no button are finished here; the checks below would dereference null.
        if (banner.actionButton() == nullptr) return;
        QCOMPARE(banner.actionButton()->text(), QStringLiteral("Retry"));
        QCOMPARE(banner.actionButton()->isEnabled(), button == 2);
        // click() does nothing on a disabled button, so runs stays at 0 for the label without an
        // action.
        banner.actionButton()->click();
        QCOMPARE(runs, button == 2 ? 1 : 0);
    }

    // Each tone must take background and foreground from the same pair of the scheme: error with
    // onError, tertiaryContainer with onTertiaryContainer. Mixing pairs could leave text that is
    // hard to read.
    void toneColoursComeFromTheScheme() {
        const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
        QCOMPARE(aiStatusToneColours(AiStatusTone::error).background, scheme.error);
        QCOMPARE(aiStatusToneColours(AiStatusTone::error).foreground, scheme.onError);
        QCOMPARE(aiStatusToneColours(AiStatusTone::warning).background, scheme.tertiaryContainer);
        QCOMPARE(aiStatusToneColours(AiStatusTone::warning).foreground, scheme.onTertiaryContainer);
    }

    // The card is stricter than the banner: it needs both a label and an action, and a label alone
    // gives no button instead of a disabled one. Loading does not remove the button, as the last
    // row shows.
    void stateCard_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("button");
        QTest::newRow("action, blank label") << QStringLiteral(" ") << true << false << false;
        QTest::newRow("label, no action") << QStringLiteral("Retry") << false << false << false;
        QTest::newRow("label and action") << QStringLiteral("Retry ") << true << false << true;
        QTest::newRow("loading with action") << QStringLiteral("Retry") << true << true << true;
    }
    void stateCard() {
        QFETCH(QString, label);
        QFETCH(bool, withAction);
        QFETCH(bool, loading);
        QFETCH(bool, button);
        int runs = 0;
        // Designated initialisers have to follow the order in which the fields are declared, so a
        // new field must be placed accordingly.
        AiStateCard card({.icon = sparkle(),
                          .title = QStringLiteral("Nothing yet"),
                          .message = QStringLiteral("Try again"),
                          .actionLabel = label,
                          .action = withAction ? std::function<void()>([&runs] { ++runs; }) : std::function<void()>(),
                          .loading = loading});
        QCOMPARE(card.isLoading(), loading);
        // A loading card never shows the icon.
        QCOMPARE(card.iconLabel() == nullptr, loading);
        // Spinner and icon exclude each other: a loading card has the spinner and no icon, any
        // other card the reverse.
        QCOMPARE(card.spinner() != nullptr, loading);
        QCOMPARE(card.actionButton() != nullptr, button);
        if (button) {
            QCOMPARE(card.actionButton()->text(), QStringLiteral("Retry"));
            card.actionButton()->click();
            QCOMPARE(runs, 1);
        }
        // The loading factory gets no parent for its card, so unique_ptr owns it here. It also
        // takes no action, hence no button. This part does not use the data row and runs the same
        // way each time.
        std::unique_ptr<AiStateCard> waiting(AiStateCard::loading(QStringLiteral("Preparing"), QStringLiteral("Context")));
        QVERIFY(waiting->isLoading());
        QVERIFY(waiting->iconLabel() == nullptr);
        QVERIFY(waiting->actionButton() == nullptr);
    }

    void resultActions_data() {
        QTest::addColumn<bool>("withAccept");
        QTest::newRow("without accept") << false;
        QTest::newRow("with accept") << true;
    }
    void resultActions() {
        QFETCH(bool, withAccept);
        // Held for the whole test, because the tooltip below is compared with an English literal.
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        QStringList runs;
        // Only the accept handler varies between the rows. Without it the accept button still
        // exists but is disabled, so callers can use acceptButton() without a null check.
        AiResultActions actions({.onAccept = withAccept ? std::function<void()>([&runs] { runs << "accept"; })
                                                        : std::function<void()>(),
                                 .onReject = [&runs] { runs << "reject"; },
                                 .onRetry = [&runs] { runs << "retry"; },
                                 .rejectLabelKey = QStringLiteral("aiPanelCancel"),
                                 .retryLabelKey = QStringLiteral("aiChapterProseRetry"),
                                 .acceptLabelKey = QStringLiteral("aiExpandApply")});
        actions.resize(360, 60);
        QCOMPARE(actions.acceptButton()->isEnabled(), withAccept);
        QVERIFY(actions.rejectButton()->isEnabled());
        QVERIFY(actions.retryButton()->isEnabled());
        QCOMPARE(actions.rejectButton()->toolTip(), l10n::textOf(QStringLiteral("aiPanelCancel")));
        // Compared with a literal, since a comparison with textOf alone would also pass if both
        // sides gave back the raw key. The next check rules that out for the reject label.
        QCOMPARE(actions.retryButton()->toolTip(), QStringLiteral("Retry"));
        QVERIFY(actions.rejectButton()->toolTip() != QStringLiteral("aiPanelCancel"));
        QCOMPARE(actions.acceptButton()->text(), l10n::textOf(QStringLiteral("aiExpandApply")));
        // A lower bound on the clickable area of these two buttons, 48 by 40, which a tighter
        // layout must not go below.
        for (QPushButton* button : {actions.rejectButton(), actions.retryButton()}) {
            QVERIFY(button->minimumWidth() >= 48);
            QVERIFY(button->minimumHeight() >= 40);
        }
        QTest::mouseClick(actions.rejectButton(), Qt::LeftButton);
        QTest::mouseClick(actions.retryButton(), Qt::LeftButton);
        // A disabled button ignores the click, so without an accept handler the log ends after
        // retry. The log also keeps the order of the clicks, so a handler wired to the wrong
        // button would show up.
        QTest::mouseClick(actions.acceptButton(), Qt::LeftButton);
        QCOMPARE(runs, withAccept ? QStringList({"reject", "retry", "accept"}) : QStringList({"reject", "retry"}));
    }

    void billingFeedback_data() {
        QTest::addColumn<double>("units");
        QTest::addColumn<double>("balance");  // below 0: none
        QTest::addColumn<QString>("expected");
        // Units are written without needless zeros, while the balance gets two decimals: 3.0
        // becomes 3, 2.25 stays 2.25 and 120.5 becomes 120.50.
        QTest::newRow("with balance") << 3.0 << 120.5 << QStringLiteral("3 feather points used, 120.50 left");
        QTest::newRow("without balance") << 2.25 << -1.0 << QStringLiteral("2.25 feather points used");
    }
    void billingFeedback() {
        QFETCH(double, units);
        QFETCH(double, balance);
        QFETCH(QString, expected);
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        // The negative table value turns into nullopt here, and the text then ends after the units
        // instead of showing a balance.
        const AiBillingResult billing{.billedUnits = units,
                                      .balance = balance < 0 ? std::nullopt : std::optional<double>(balance)};
        QCOMPARE(aiBillingSettlementText(billing), expected);

        QWidget window;
        window.resize(600, 400);
        window.show();
        std::chrono::milliseconds scheduled{0};
        // The second argument stands in for the timer. It records the delay and drops the
        // callback, so the toast is still there for the checks below and the test does not have to
        // wait.
        const app::AppToastService toasts([&window] { return &window; },
                                          [&scheduled](QObject*, std::chrono::milliseconds delay, std::function<void()>) {
                                              scheduled = delay;
                                          });
        showAiBillingSettlementFeedback(toasts, billing);
        // Searching among the window's descendants also shows that the toast was placed in the
        // window returned by the first lambda.
        const QList<app::ToastCard*> cards = window.findChildren<app::ToastCard*>();
        QCOMPARE(cards.size(), 1);
        // This relies on the label's object name; if that is renamed, findChild returns null here.
        QCOMPARE(cards.constFirst()->findChild<QLabel*>(QStringLiteral("toastTitle"))->text(), expected);
        // The toast kind is checked through its delay, which must be the one for Info.
        QCOMPARE(scheduled, app::toastDuration(app::ToastKind::Info));
    }

    void screenshots() {
        // Both guards come before the window, so they are destroyed after it, and the widgets
        // spend their whole life under this look and language.
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        window.resize(520, 760);
        // The window owns the layout, and addWidget makes the window the parent of each widget, so
        // everything created with new below is freed together with the window.
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(12);
        column->addWidget(new AiSheetHeader(sparkle(), QStringLiteral("Polish"), QStringLiteral("Beta"), [] {}));
        // An empty lambda still counts as an action. A default std::function in its place would
        // leave the Retry button disabled in the picture.
        column->addWidget(new AiStatusBanner(QStringLiteral("The AI service had a problem. Try again."), AiStatusTone::error,
                                             QMargins(), QStringLiteral("Retry"), [] {}));
        column->addWidget(new AiStatusBanner(QStringLiteral("The selection is long; the result may be cut."),
                                             AiStatusTone::warning, QMargins(), QStringLiteral("Shorten"), [] {}));
        column->addWidget(AiStateCard::loading(QStringLiteral("Preparing context"), QStringLiteral("Reading the chapter…")));
        column->addWidget(new AiStateCard({.icon = sparkle(),
                                           .title = QStringLiteral("No result"),
                                           .message = QStringLiteral("The AI returned nothing usable."),
                                           .actionLabel = QStringLiteral("Try again"),
                                           .action = [] {}}));
        // All three handlers are set so that the accept button is drawn enabled.
        column->addWidget(new AiResultActions({.onAccept = [] {},
                                               .onReject = [] {},
                                               .onRetry = [] {},
                                               .rejectLabelKey = QStringLiteral("aiPanelCancel"),
                                               .retryLabelKey = QStringLiteral("aiChapterProseRetry"),
                                               .acceptLabelKey = QStringLiteral("aiExpandApply")}));
        // Takes up the spare height, so the widgets stay together at the top instead of spreading
        // over the window.
        column->addStretch(1);
        window.show();
        // show() returns before the window is necessarily on screen, so the test waits for that
        // before going on to the screenshot.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // No scheduler is passed this time, so the service uses its own. The toast is raised
        // before the screenshot, on top of the widgets already laid out.
        const app::AppToastService toasts([&window] { return &window; });
        showAiBillingSettlementFeedback(toasts, AiBillingResult{.billedUnits = 3, .balance = 120.5});
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(window, QStringLiteral("ai/status_views"))));
        // The entries found become the failure message, one per line, so a failing run says which
        // buttons are concerned.
        const QStringList illegible = quillory::test::illegibleButtons(window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
    }
};

// A class with Q_OBJECT in a .cpp file needs the generated .moc included after its definition, and
// the include has to follow the file's name if that changes.
QUILLORY_TEST_CLASS(AiStatusViewsTest)
#include "ai_status_views_test.moc"
