/*
 * Opens the inviter confirmation sheet on a real window and drives it with mouse clicks. A test
 * starts the sheet's task, looks up labels and buttons by object name while it waits, clicks one,
 * and then runs the task to collect the answer. The answer has three outcomes: true for confirm,
 * false for skip, and no value when the panel is closed or there is no window to show it on.
 */
#include "test_locations.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "shell/app_panel.h"
#include "features/invite/presentation/invite_attribution_sheet.h"
#include "l10n/localization_scope.h"
#include "platform/preferences/preference_store.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace quillory;
using namespace quillory::invite;
using quillory::test::run;

namespace {

struct Screen {
    Screen() : scope(preferences, l10n::QuilloryAssetLoader(::quillory::test::sourceAssetFolder())) {
        // The language is stored before the scope is initialized, because the tests compare
        // English sentences.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope.initialize();
        scope.install();
        window.resize(1100, 720);
        window.show();
    }
    // Null while no panel is open, which the tests use to tell whether the sheet is showing.
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }
    // A missing label gives an empty text, so a comparison fails with a readable message and
    // nothing is dereferenced.
    QString text(const char* name) const {
        auto* label = window.findChild<QLabel*>(QLatin1String(name));
        return label != nullptr ? label->text() : QString();
    }
    // Unlike text(), this does not check the lookup, so the button has to be on screen when it is
    // called.
    void click(const char* name) const {
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }

    // Declared before the scope, which is constructed from it and so must not outlive it.
    platform::MemoryPreferenceStore preferences;
    l10n::LocalizationScope scope;
    QWidget window;
};

}  // namespace

class InviteAttributionSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheCodeAndItsSource() {
        const test::ScopedProductLook look;
        Screen screen;
        // The task runs up to its first wait as soon as it is called, so the panel can be
        // inspected on the next line. It is awaited only after the click.
        QCoro::Task<std::optional<bool>> asked = showInviteAttributionSheet(
            InviteAttributionCandidate{QStringLiteral("ABC234"), InviteAttributionSource::clipboard}, &screen.window);
        QVERIFY(screen.layer() != nullptr);
        QCOMPARE(screen.text("appPanelTitle"), QStringLiteral("Link your inviter"));
        QCOMPARE(screen.text("inviteAttributionBody"),
                 QStringLiteral("You were invited with code ABC234. Link this inviter to your account?"));
        QCOMPARE(screen.text("inviteAttributionHint"), QStringLiteral("Found in your clipboard."));
        QVERIFY(!screen.text("inviteAttributionPrivacyNote").isEmpty());
        // The window is 1100 wide, so this shows that the card has a limit of its own and does not
        // stretch along.
        QVERIFY(screen.layer()->card()->width() <= 640);
        auto* skip = screen.window.findChild<QPushButton*>(QStringLiteral("inviteAttributionSkip"));
        auto* confirm = screen.window.findChild<QPushButton*>(QStringLiteral("inviteAttributionConfirm"));
        QCOMPARE(skip->property("appButton").toString(), QStringLiteral("outlined"));
        QCOMPARE(skip->width(), confirm->width());
        QVERIFY(QFileInfo::exists(
            test::saveProductScreenshot(screen.window, QStringLiteral("invite/attribution_sheet"))));
        const QStringList illegible = test::illegibleButtons(screen.window);
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        screen.click("inviteAttributionConfirm");
        QCOMPARE(run(std::move(asked)), std::optional<bool>(true));
    }

    void skipAndDismissal() {
        Screen screen;
        QCoro::Task<std::optional<bool>> skipped = showInviteAttributionSheet(
            InviteAttributionCandidate{QStringLiteral("QX7K2M"), InviteAttributionSource::fingerprint}, &screen.window);
        QCOMPARE(screen.text("inviteAttributionHint"), QStringLiteral("Matched from the invitation link you opened."));
        screen.click("inviteAttributionSkip");
        QCOMPARE(run(std::move(skipped)), std::optional<bool>(false));
        // The old panel may need the event loop to go away. Waiting for it here keeps the lookups
        // below from finding the first sheet instead of the second.
        QTRY_VERIFY(screen.layer() == nullptr);

        QCoro::Task<std::optional<bool>> dismissed = showInviteAttributionSheet(
            InviteAttributionCandidate{QStringLiteral("QX7K2M"), InviteAttributionSource::clipboard}, &screen.window);
        // Closing the panel gives no value, which callers can tell apart from the false of an
        // explicit skip.
        QTest::mouseClick(screen.layer()->findChild<QToolButton*>(QStringLiteral("appPanelClose")), Qt::LeftButton);
        QCOMPARE(run(std::move(dismissed)), std::nullopt);
    }

    void noScreenAnswersNothing() {
        // Without a parent window there is nothing to click, so the task has to finish by itself
        // with no value.
        QCOMPARE(
            run(showInviteAttributionSheet(InviteAttributionCandidate{QStringLiteral("ABC234")}, nullptr)),
            std::nullopt);
    }
};

QUILLORY_TEST_CLASS(InviteAttributionSheetTest)
#include "invite_attribution_sheet_test.moc"
