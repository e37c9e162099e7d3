/*
 * Drives the real feedback and reward pages through their widgets and checks what reaches the fake
 * service, the toasts and the visible labels. FeedbackPageRig holds a window, the fakes and one
 * page at a time; a test sets the fakes first, then calls open, and for the form also
 * openComposer. Pages work through coroutines, so results are mostly awaited with the QTRY macros,
 * while checks right after a click cover what happens synchronously. Expected texts come from the
 * same localisation tables as the pages, under a language fixed for the running test. The last
 * test walks through the main states and saves a screenshot of each.
 */
#include "feedback_fakes.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "scoped_time_zone.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/settings/application/app_review_launcher.h"
#include "features/settings/domain/settings_feedback_errors.h"
#include "features/settings/presentation/app_settings_about_page.h"
#include "features/settings/presentation/feedback_center_section.h"
#include "features/settings/presentation/feedback_composer_card.h"
#include "features/settings/presentation/feedback_reward_blocks.h"
#include "features/settings/presentation/feedback_ticket_delegate.h"
#include "features/settings/presentation/feedback_ticket_list_model.h"
#include "shared/controls/ledger_timestamp.h"
#include "features/settings/presentation/settings_feedback_reward_section.h"
#include "l10n/app_localizations.h"
#include "l10n/localized_text.h"
#include "shell/app_toast_service.h"
#include "shell/toast_overlay.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::settings;
using namespace quillory::settings::feedback_test;

// Lets an exception pointer travel as a column of a data-driven test. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace quillory::settings::pages_test {

// Answers with a result set by the test and counts the openings. Its channel id is expected again
// in the text of a reward claim.
class FixedReviewLauncher final : public AppReviewLauncher {
public:
    QString channelId() const override { return QStringLiteral("microsoft_store"); }
    QCoro::Task<AppReviewOpenResult> openStoreReview() override {
        ++opens;
        AppReviewOpenResult answer = result;
        co_return answer;
    }
    AppReviewOpenResult result = AppReviewOpenResult::storeListing;
    int opens = 0;
};

SettingsFeedbackTicket ticketOf(QString title, QString status, QString body = {}, std::optional<QString> reply = {},
                                QString type = QStringLiteral("bug")) {
    SettingsFeedbackTicket ticket;
    // The title doubles as the id and has to be copied here, before it is moved from two lines
    // below. Tickets of the same title therefore share an id.
    ticket.id = title;
    ticket.type = std::move(type);
    ticket.title = std::move(title);
    ticket.status = std::move(status);
    ticket.body = std::move(body);
    ticket.reply = std::move(reply);
    // A fixed time, so the submitted line and the screenshots do not depend on the day of the run.
    ticket.createdAt = QStringLiteral("2026-03-04T08:30:00Z");
    return ticket;
}

// Owns everything one page needs and keeps typed pointers to the fakes, so a test can set them up
// and read them after the page has taken its services. Two lambdas capture this, so the rig must
// not move; its QWidget member already prevents copying.
struct FeedbackPageRig {
    explicit FeedbackPageRig(bool signedIn = true) {
        QVERIFY(folder.isValid());
        // The platform is pinned to Windows whatever machine runs the tests, as are version and
        // device name, because they appear word for word in the texts that are sent.
        services.platform.isWindows = true;
        services.platform.isLinux = false;
        services.platform.isMacOS = false;
        services.version = QStringLiteral("1.4.0");
        services.buildNumber = QStringLiteral("140");
        // The second function stands in for the timer and drops its callback, so a toast does not
        // go away by itself and toastTitles can still find it later. The price is that toasts pile
        // up over a test.
        services.toasts = std::make_shared<app::AppToastService>(
            [this] { return &window; }, [](QObject*, std::chrono::milliseconds, std::function<void()>) {});
        services.feedback.feedback = feedback;
        services.feedback.uploads = uploads;
        services.feedback.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        services.feedback.session = feedbackSession(signedIn);
        services.feedback.platformLabel = QStringLiteral("Windows");
        services.feedback.deviceLabel = QStringLiteral("WRITING-DESK");
        services.feedback.signIn = [this] { ++signIns; };
        services.feedback.reviewLauncher = launcher;
        window.resize(900, 900);
    }

    AppSettingsAboutPage& open(SettingsAboutPageKind kind) {
        // Deleting the former page first lets a test open several pages in one rig. Pointers to
        // widgets of the earlier page are dangling after this call. On the first call the pointer
        // is null and the delete does nothing.
        delete page;
        page = new AppSettingsAboutPage(kind, services, &window);
        // The page is placed in the window without a layout, so it has to be given its size by
        // hand.
        page->resize(window.size());
        window.show();
        page->show();
        return *page;
    }

    // Clicks the page's add button and waits for the panel to open. Gives null when there is no
    // page button or no panel, so a test can check the result instead of crashing here. The card
    // is searched for in the window because the panel is opened over it.
    FeedbackComposerCard* openComposer() {
        auto* add = page->findChild<QAbstractButton*>(QStringLiteral("about-feedback-add-button"));
        if (add == nullptr) return nullptr;
        add->click();
        if (quillory::test::waitForOpenPanel(window) == nullptr) return nullptr;
        return window.findChild<FeedbackComposerCard*>();
    }

    // Writes the pictures into the folder and lets the dialog choose them.
    void choose(const QList<std::pair<QString, QByteArray>>& files) {
        QStringList paths;
        // Every pair adds a path, even when its name has come before. Passing a.png twice
        // overwrites the one file and hands the dialog the same path two times, which is how a
        // repeated choice is tested.
        for (const auto& [name, bytes] : files) paths.append(writeShot(folder.path(), name, bytes));
        dialogs->files = paths;
    }

    // Gives one text for each toast card in the window, as title and description joined by a bar,
    // or the title alone where the card has no description label. Comparing against the whole list
    // therefore also proves that no further toast was shown.
    QStringList toastTitles() const {
        QStringList titles;
        for (const app::ToastCard* card : window.findChildren<app::ToastCard*>()) {
            const auto* title = card->findChild<QLabel*>(QStringLiteral("toastTitle"));
            const auto* description = card->findChild<QLabel*>(QStringLiteral("toastDescription"));
            titles << (title != nullptr ? title->text() : QString()) +
                          (description != nullptr ? QStringLiteral(" | ") + description->text() : QString());
        }
        return titles;
    }

    // Declared before the fakes and so destroyed after them, taking the current page with it as
    // its child. The page pointer further down does not own anything.
    QWidget window;
    QTemporaryDir folder;
    std::shared_ptr<FakeFeedbackService> feedback = std::make_shared<FakeFeedbackService>();
    std::shared_ptr<RecordingUploads> uploads = std::make_shared<RecordingUploads>();
    std::shared_ptr<ChosenScreenshots> dialogs = std::make_shared<ChosenScreenshots>();
    std::shared_ptr<FixedReviewLauncher> launcher = std::make_shared<FixedReviewLauncher>();
    AppSettingsAboutPageServices services;
    int signIns = 0;
    AppSettingsAboutPage* page = nullptr;
};

// Sets both fields at once and replaces what they held. It expects the two fields to exist and
// would dereference null otherwise.
void fillComposer(FeedbackComposerCard& composer, const QString& title, const QString& details) {
    composer.findChild<QLineEdit*>(QStringLiteral("feedback-title-field"))->setText(title);
    composer.findChild<QPlainTextEdit*>(QStringLiteral("feedback-details-field"))->setPlainText(details);
}

// Gives the first button of that name, or null when there is none. Several tests rely on the null
// to prove that a button was left out rather than disabled.
QAbstractButton* buttonIn(QWidget& root, const QString& name) { return root.findChild<QAbstractButton*>(name); }

QString labelText(QWidget& root, const QString& name) {
    const auto* label = root.findChild<QLabel*>(name);
    // A missing label and a hidden one both read as an empty string, so comparing with QString()
    // means that no error is shown. Visibility is judged relative to root, whatever the state of
    // root's own parents.
    return label != nullptr && label->isVisibleTo(&root) ? label->text() : QString();
}

QStringList noticesIn(QWidget& root) {
    QStringList notices;
    for (const QLabel* label : root.findChildren<QLabel*>(QStringLiteral("feedback-list-notice"))) {
        notices.append(label->text());
    }
    return notices;
}

}  // namespace quillory::settings::pages_test

using namespace quillory::settings::pages_test;

class FeedbackPagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. English is set here so that the expected
    // texts and those on the page come from the same language; cleanup ends the scope again.
    void init() { language_ = std::make_unique<quillory::test::ScopedLanguage>(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void onlyTheFeedbackPageHasTheAddButton() {
        FeedbackPageRig rig;
        // The reward page is opened first and then replaced in the same rig, so the missing button
        // and the present one differ by the kind of page alone.
        rig.open(SettingsAboutPageKind::FeedbackReward);
        QVERIFY(buttonIn(*rig.page, QStringLiteral("about-feedback-add-button")) == nullptr);
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        QVERIFY(composer != nullptr);
        QVERIFY(composer->findChild<QWidget*>(QStringLiteral("about-account-scope-card")) != nullptr);
    }

    void aGuestIsTakenToSignIn() {
        FeedbackPageRig rig(false);
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        QVERIFY(composer != nullptr);
        // The form is left blank on purpose. Were the fields checked before the session, a title
        // error would appear; the empty error label at the end proves that the sign-in comes
        // first.
        fillComposer(*composer, QString(), QString());
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        QCOMPARE(rig.signIns, 1);
        QVERIFY(rig.feedback->submitted.isEmpty());
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-title-error")), QString());
    }

    void aBlankTitleShowsTheFieldErrorAndTheToast() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        // Four spaces count as blank, and the filled details make sure that just the title is
        // complained about.
        fillComposer(*composer, QStringLiteral("    "), QStringLiteral("Steps"));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-title-error")), texts.settingsReportIssueTitleInvalid());
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-details-error")), QString());
        QCOMPARE(rig.toastTitles(), QStringList({texts.settingsReportIssueValidationTitle() + QStringLiteral(" | ") +
                                                 texts.settingsReportIssueValidationDescription()}));
        QVERIFY(rig.feedback->submitted.isEmpty());
        // Typing clears the error.
        composer->findChild<QLineEdit*>(QStringLiteral("feedback-title-field"))->setText(QStringLiteral("Crash"));
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-title-error")), QString());
    }

    void twoHundredEmojiFitTheTitle() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        QString emoji;
        // U+1F600 is one character but two UTF-16 units, so 200 of them make a QString of size
        // 400. The test passes only if the limit of 200 counts characters and not units.
        for (int i = 0; i < 200; ++i) emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
        auto* title = composer->findChild<QLineEdit*>(QStringLiteral("feedback-title-field"));
        title->setText(emoji);
        QCOMPARE(title->text(), emoji);
        // The x would be character 201 and is cut off, while the emoji before it stay whole.
        title->setText(emoji + QStringLiteral("x"));
        QCOMPARE(title->text(), emoji);
        composer->findChild<QPlainTextEdit*>(QStringLiteral("feedback-details-field"))->setPlainText(QStringLiteral("It froze."));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        QTRY_COMPARE(rig.feedback->submitted.size(), 1);
        const SubmittedTicket sent = rig.feedback->submitted.first();
        QCOMPARE(sent.title, emoji);
        QCOMPARE(sent.tag, SettingsFeedbackTag::bug);
        QVERIFY(sent.attachments.isEmpty());
        // The report is plain text of fixed lines: the details stand at index 3, and version,
        // device and account at 8 to 10. These values trace back to the rig's services and the
        // signed-in session, so a changed layout has to be followed here.
        const QStringList lines = sent.content.split(u'\n');
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[3], QStringLiteral("It froze."));
        QCOMPARE(lines[8], QStringLiteral("Current version: v1.4.0 (140)"));
        QCOMPARE(lines[9], QStringLiteral("Device: Windows / WRITING-DESK"));
        QCOMPARE(lines[10], QStringLiteral("Account: mira@example.com"));
        // Sent: the form is emptied and the sheet stays.
        QTRY_VERIFY(!composer->isSubmitting());
        QCOMPARE(title->text(), QString());
        QVERIFY(quillory::test::openPanel(rig.window) != nullptr);
    }

    void textTypedDuringASendSurvivesIt() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        fillComposer(*composer, QStringLiteral("Crash"), QStringLiteral("It froze."));
        auto* title = composer->findChild<QLineEdit*>(QStringLiteral("feedback-title-field"));
        auto* details = composer->findChild<QPlainTextEdit*>(QStringLiteral("feedback-details-field"));
        // The latch has to be in place before the click, or the submit would run through without
        // stopping.
        rig.feedback->submitGate = std::make_unique<quillory::test::Latch>();
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        // Once the service has recorded the ticket, the send is parked at the gate, and text typed
        // from now on is not part of it.
        QTRY_COMPARE(rig.feedback->submitted.size(), 1);
        // The cursor goes to the end without selecting, so the typing adds to the sent text
        // instead of replacing it.
        title->end(false);
        QTest::keyClicks(title, QStringLiteral(" twice"));
        details->moveCursor(QTextCursor::End);
        QTest::keyClicks(details, QStringLiteral(" Again."));
        rig.feedback->submitGate->release();
        QTRY_VERIFY(!composer->isSubmitting());
        // Clearing after a send takes away just the text that was sent: Crash twice loses Crash
        // and keeps the part typed meanwhile, with its leading space.
        QCOMPARE(title->text(), QStringLiteral(" twice"));
        QCOMPARE(details->toPlainText(), QStringLiteral(" Again."));
        // The clearing is an undo step of its own. Undoing it brings the sent text back in front
        // of what was typed later, so neither is lost.
        details->undo();
        QCOMPARE(details->toPlainText(), QStringLiteral("It froze. Again."));
        title->undo();
        QCOMPARE(title->text(), QStringLiteral("Crash twice"));
    }

    void aTooLongReportIsRefused() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        QList<std::pair<QString, QByteArray>> shots;
        for (const char letter : {'a', 'b', 'c'}) {
            // Each name has 240 letters plus .png, 244 characters in all, which still fits the 255
            // that common file systems allow. Three of them add 732 characters to a title of 200
            // and details of 4000.
            shots.append({QString(240, QChar::fromLatin1(letter)) + QStringLiteral(".png"),
                          encodedPicture(QSize(8, 8), Qt::red)});
        }
        rig.choose(shots);
        buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
        QTRY_COMPARE(composer->screenshots().size(), std::size_t(3));
        fillComposer(*composer, QString(200, u't'), QString(4000, u'd'));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        // The error appears at the details field right after the click, without waiting, and the
        // empty upload list below shows that the length is checked before any screenshot is sent.
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-details-error")),
                 l10n::AppLocalizations::of().settingsReportIssueContentTooLong());
        QVERIFY(rig.feedback->submitted.isEmpty());
        QVERIFY(rig.uploads->uploads.isEmpty());
    }

    void picksAtMostThreeAndEachFileOnce() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        const QByteArray picture = encodedPicture(QSize(8, 8), Qt::blue);
        // The same path comes twice in one choice and is kept once.
        rig.choose({{QStringLiteral("a.png"), picture}, {QStringLiteral("a.png"), picture}});
        buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
        QTRY_COMPARE(composer->screenshots().size(), std::size_t(1));
        // One place of three is taken by a.png. Of the five offered files a.png is skipped as
        // known, b.png and c.png fill the remaining places in order, and d.png and e.png are
        // dropped.
        rig.choose({{QStringLiteral("a.png"), picture},
                    {QStringLiteral("b.png"), picture},
                    {QStringLiteral("c.png"), picture},
                    {QStringLiteral("d.png"), picture},
                    {QStringLiteral("e.png"), picture}});
        buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
        QTRY_COMPARE(composer->screenshots().size(), std::size_t(3));
        QCOMPARE(composer->screenshots()[1].name, QStringLiteral("b.png"));
        QCOMPARE(composer->screenshots()[2].name, QStringLiteral("c.png"));
        QCOMPARE(composer->findChildren<QWidget*>(QStringLiteral("feedback-screenshot-preview")).size(), 3);
        QCOMPARE(labelText(*composer, QStringLiteral("feedback-screenshot-count")),
                 l10n::AppLocalizations::of().settingsReportIssueScreenshotCount(3));
        QCOMPARE(rig.dialogs->requests.first().allowMultiple, true);
        QCOMPARE(rig.dialogs->requests.first().title, l10n::AppLocalizations::of().settingsReportIssuePickerTitle());
        // An unset choice is what the fake dialog gives for a cancelled one. Removing a screenshot
        // first leaves two of three, so there is room to ask for another.
        rig.dialogs->files.reset();
        buttonIn(*composer, QStringLiteral("feedback-remove-screenshot"))->click();
        QCOMPARE(composer->screenshots().size(), std::size_t(2));
        buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
        // Searches the list instead of comparing all of it, since toasts from the earlier choices
        // would still be in the window.
        QTRY_VERIFY(rig.toastTitles().contains(l10n::AppLocalizations::of().settingsReportIssuePickCancelled()));
    }

    void anUndecodableScreenshotKeepsTheForm() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        rig.choose({{QStringLiteral("broken.png"), QByteArray("no picture here")}});
        buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
        // The broken file is accepted when chosen, because its content is not decoded until the
        // form is sent.
        QTRY_COMPARE(composer->screenshots().size(), std::size_t(1));
        fillComposer(*composer, QStringLiteral("Crash"), QStringLiteral("On save."));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QTRY_VERIFY(!composer->isSubmitting());
        QCOMPARE(rig.toastTitles(), QStringList({texts.settingsReportIssueBackendUnavailableTitle() +
                                                 QStringLiteral(" | ") +
                                                 texts.settingsReportIssueBackendUnavailableDescription()}));
        // The send stops before the ticket is submitted, and title and screenshot stay in the form
        // so that the user can take the picture out and try again.
        QVERIFY(rig.feedback->submitted.isEmpty());
        QCOMPARE(composer->findChild<QLineEdit*>(QStringLiteral("feedback-title-field"))->text(), QStringLiteral("Crash"));
        QCOMPARE(composer->screenshots().size(), std::size_t(1));
    }

    void eachFailureHasItsToast_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("description");  // a key, or the text itself after "="
        using Kind = SettingsFeedbackFailureKind;
        QTest::newRow("unauthorized") << std::make_exception_ptr(SettingsFeedbackException(Kind::unauthorized, {}))
                                      << "settingsReportIssueNeedLoginTitle" << "settingsReportIssueNeedLoginDescription";
        QTest::newRow("forbidden") << std::make_exception_ptr(SettingsFeedbackException(Kind::forbidden, {}))
                                   << "settingsReportIssueAccountBlockedTitle"
                                   << "settingsReportIssueAccountBlockedDescription";
        // A sentence from the server takes the place of the translated description. The tags in it
        // must be shown as they are, which the text format check in the test confirms.
        QTest::newRow("invalid with the server's sentence")
            << std::make_exception_ptr(SettingsFeedbackException(Kind::invalid, QStringLiteral("<b>Title</b> too short.")))
            << "settingsReportIssueValidationTitle" << "=<b>Title</b> too short.";
        QTest::newRow("invalid without") << std::make_exception_ptr(SettingsFeedbackException(Kind::invalid, {}))
                                         << "settingsReportIssueValidationTitle"
                                         << "settingsReportIssueValidationDescription";
        // Unlike with an invalid ticket, the server's own message is not shown here; the general
        // description is expected instead.
        QTest::newRow("server") << std::make_exception_ptr(SettingsFeedbackException(Kind::server, QStringLiteral("x")))
                                << "settingsReportIssueSubmitFailedTitle" << "settingsReportIssueSubmitFailedDescription";
        QTest::newRow("storage full") << std::make_exception_ptr(cloud_backup::StorageQuotaExceededException())
                                      << "storageQuotaExceededTitle" << "storageQuotaExceededMessage";
        QTest::newRow("state error") << std::make_exception_ptr(StateError(QStringLiteral("upload refused")))
                                     << "settingsReportIssueBackendUnavailableTitle"
                                     << "settingsReportIssueBackendUnavailableDescription";
        QTest::newRow("network") << std::make_exception_ptr(SettingsFeedbackNetworkError(QStringLiteral("reset")))
                                 << "settingsReportIssueSubmitFailedTitle" << "settingsReportIssueSubmitFailedDescription";
    }
    void eachFailureHasItsToast() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, titleKey);
        QFETCH(QString, description);
        FeedbackPageRig rig;
        // The failure is thrown by the submit itself in all rows, also for the storage error, as
        // no screenshot is attached and no upload takes place.
        rig.feedback->submitFailure = failure;
        rig.open(SettingsAboutPageKind::Feedback);
        FeedbackComposerCard* composer = rig.openComposer();
        fillComposer(*composer, QStringLiteral("Crash"), QStringLiteral("On save."));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        QTRY_VERIFY(!rig.toastTitles().isEmpty());
        // The toast can show up before the send has finished, so both are awaited before the form
        // is examined.
        QTRY_VERIFY(!composer->isSubmitting());
        // A leading equals sign marks a literal text: "=<b>Title</b> too short." is compared
        // without its first character. Anything else is a key that is looked up.
        const QString expectedDescription = description.startsWith(u'=') ? description.mid(1) : l10n::textOf(description);
        QCOMPARE(rig.toastTitles(), QStringList({l10n::textOf(titleKey) + QStringLiteral(" | ") + expectedDescription}));
        for (const QLabel* shown : rig.window.findChildren<QLabel*>(QStringLiteral("toastDescription"))) {
            QCOMPARE(shown->textFormat(), Qt::PlainText);
        }
        // After a failure the form keeps its text and the send button works again, so the user can
        // retry at once.
        QCOMPARE(composer->findChild<QLineEdit*>(QStringLiteral("feedback-title-field"))->text(), QStringLiteral("Crash"));
        QVERIFY(buttonIn(*composer, QStringLiteral("feedback-send"))->isEnabled());
    }

    void withoutAServiceTheBackendIsUnavailable() {
        FeedbackPageRig rig;
        // The service has to be removed before open, as the page is built from the rig's services
        // there.
        rig.services.feedback.feedback.reset();
        rig.open(SettingsAboutPageKind::Feedback);
        auto* centre = rig.page->findChild<FeedbackCenterSection*>();
        // With no service there is nothing to load, so the centre must show its empty notice at
        // once instead of waiting for an answer.
        QVERIFY(!centre->isLoading(FeedbackCenterSection::AllTab));
        QCOMPARE(noticesIn(*centre), QStringList({l10n::textOf(QStringLiteral("settingsFeedbackListEmpty"))}));
        FeedbackComposerCard* composer = rig.openComposer();
        fillComposer(*composer, QStringLiteral("Crash"), QStringLiteral("On save."));
        buttonIn(*composer, QStringLiteral("feedback-send"))->click();
        QTRY_COMPARE(rig.toastTitles().size(), 1);
        QVERIFY(rig.toastTitles().first().startsWith(
            l10n::AppLocalizations::of().settingsReportIssueBackendUnavailableTitle()));
    }

    void theCentreListsTicketsAndReloadsMineAfterTheComposer() {
        FeedbackPageRig rig;
        rig.feedback->resolved = {ticketOf(QStringLiteral("<i>Sync</i> fixed"), QStringLiteral("resolved"),
                                           QStringLiteral("It works again."), QStringLiteral("Thanks for the report")),
                                  ticketOf(QStringLiteral("Bare"), QStringLiteral("weird"))};
        // Set before the page opens, although the own tickets are not fetched until their tab is
        // chosen; the count of 0 below proves that.
        rig.feedback->mineFailure =
            std::make_exception_ptr(SettingsFeedbackException(SettingsFeedbackFailureKind::unauthorized, {}));
        rig.open(SettingsAboutPageKind::Feedback);
        auto* centre = rig.page->findChild<FeedbackCenterSection*>();
        QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::AllTab));
        QCOMPARE(rig.feedback->mineFetches, 0);
        const FeedbackTicketListModel& listed = centre->tickets();
        QCOMPARE(listed.rowCount(), 2);
        using Model = FeedbackTicketListModel;
        // Markup in a title has to reach the model untouched, as the ticket text comes from
        // outside and is data, not formatting.
        QCOMPARE(listed.index(0).data(Model::TitleRole).toString(), QStringLiteral("<i>Sync</i> fixed"));
        QCOMPARE(listed.index(0).data(Model::ReplyRole).toString(), QStringLiteral("Thanks for the report"));
        QCOMPARE(listed.index(0).data(Model::StatusLabelRole).toString(),
                 l10n::textOf(QStringLiteral("settingsFeedbackStatusResolved")));
        QCOMPARE(listed.index(0).data(Model::SubmittedRole).toString(),
                 l10n::textOf(QStringLiteral("settingsFeedbackSubmittedAt")) + u' ' +
                     quillory::controls::formatLedgerTimestamp(QStringLiteral("2026-03-04T08:30:00Z")));
        // An unknown status reads as open; a ticket without body or reply shows only its status row.
        QCOMPARE(listed.index(1).data(Model::StatusLabelRole).toString(),
                 l10n::textOf(QStringLiteral("settingsFeedbackStatusOpen")));
        QVERIFY(!listed.index(1).data(Model::ReplyRole).isValid());
        const QFont font = centre->font();
        // Both cards are measured at the same width and font, so the difference comes from the
        // missing body and reply alone.
        QVERIFY(FeedbackTicketDelegate::cardHeight(listed.index(1), 600, font) <
                FeedbackTicketDelegate::cardHeight(listed.index(0), 600, font));
        centre->findChild<QTabBar*>(QStringLiteral("feedback-tabs"))->setCurrentIndex(FeedbackCenterSection::MineTab);
        QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::MineTab));
        QCOMPARE(noticesIn(*centre), QStringList({l10n::textOf(QStringLiteral("settingsFeedbackMineLoginRequired"))}));
        // The failed load stays kept until the composer has closed.
        rig.feedback->mineFailure = nullptr;
        centre->selectTab(FeedbackCenterSection::AllTab);
        centre->selectTab(FeedbackCenterSection::MineTab);
        QCOMPARE(rig.feedback->mineFetches, 1);
        QVERIFY(rig.openComposer() != nullptr);
        // Closing the composer without sending is enough to reload the own tickets, which brings
        // the count to 2. The resolved ones are not reloaded, as their count of 1 at the end
        // shows.
        quillory::test::openPanel(rig.window)->dismiss();
        QTRY_COMPARE(rig.feedback->mineFetches, 2);
        QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::MineTab));
        QCOMPARE(noticesIn(*centre), QStringList({l10n::textOf(QStringLiteral("settingsFeedbackMineEmpty"))}));
        QCOMPARE(rig.feedback->resolvedFetches, 1);
    }

    void theTicketModelHoldsItsRows() {
        FeedbackTicketListModel model;
        // The tester watches the model's signals and reports a broken sequence as a test failure,
        // so the replacements below check more than the row counts: the list goes from two rows to
        // one and then to none.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTickets({ticketOf(QStringLiteral("a"), QStringLiteral("open")),
                          ticketOf(QStringLiteral("b"), QStringLiteral("closed"))});
        QCOMPARE(model.rowCount(), 2);
        model.setTickets({ticketOf(QStringLiteral("c"), QStringLiteral("resolved"))});
        // Without a role, data asks for the display role, which gives the title.
        QCOMPARE(model.index(0).data().toString(), QStringLiteral("c"));
        model.setTickets({});
        QCOMPARE(model.rowCount(), 0);
    }

    void theRewardChecksTheNoteFirst() {
        FeedbackPageRig rig;
        rig.open(SettingsAboutPageKind::FeedbackReward);
        auto* section = rig.page->findChild<SettingsFeedbackRewardSection*>();
        QTRY_VERIFY(!section->isLoadingClaim());
        auto* note = section->findChild<QPlainTextEdit*>(QStringLiteral("settings-feedback-reward-content"));
        // Nine digits between spaces: 13 characters as typed but 9 after trimming, one short of
        // the ten that are needed. Counting the spaces would wrongly let it pass.
        note->setPlainText(QStringLiteral("  123456789  "));
        buttonIn(*section, QStringLiteral("settings-feedback-reward-submit"))->click();
        QTRY_COMPARE(rig.toastTitles(), QStringList({l10n::textOf(QStringLiteral("settingsFeedbackRewardContentTooShort"))}));
        // Exactly ten characters satisfy the check of the note, so the next refusal is about the
        // missing screenshot. This fixes both the limit and the order of the two checks.
        note->setPlainText(QStringLiteral("1234567890"));
        buttonIn(*section, QStringLiteral("settings-feedback-reward-submit"))->click();
        QTRY_VERIFY(rig.toastTitles().contains(l10n::textOf(QStringLiteral("settingsFeedbackRewardScreenshotRequired"))));
        const QByteArray picture = encodedPicture(QSize(8, 8), Qt::green);
        // Three files are offered and two are kept, the limit for a claim. The add button then
        // disappears altogether instead of being disabled.
        rig.choose({{QStringLiteral("r1.png"), picture}, {QStringLiteral("r2.png"), picture}, {QStringLiteral("r3.png"), picture}});
        buttonIn(*section, QStringLiteral("settings-feedback-reward-add-screenshot"))->click();
        QTRY_COMPARE(section->screenshots().size(), std::size_t(2));
        QVERIFY(buttonIn(*section, QStringLiteral("settings-feedback-reward-add-screenshot")) == nullptr);
        // A chip's delete button takes its screenshot away; the add chip comes back.
        buttonIn(*section, QStringLiteral("settings-feedback-reward-remove-screenshot"))->click();
        QCOMPARE(section->screenshots().size(), std::size_t(1));
        // The first chip's button was clicked, so r1.png is gone and r2.png has moved to the
        // front.
        QCOMPARE(section->screenshots().front().name, QStringLiteral("r2.png"));
        // Choosing r1.png again must work, so a removed file may not be remembered as already
        // chosen.
        rig.choose({{QStringLiteral("r1.png"), picture}});
        buttonIn(*section, QStringLiteral("settings-feedback-reward-add-screenshot"))->click();
        QTRY_COMPARE(section->screenshots().size(), std::size_t(2));
        buttonIn(*section, QStringLiteral("settings-feedback-reward-submit"))->click();
        QTRY_COMPARE(rig.feedback->submitted.size(), 1);
        QTRY_VERIFY(!section->isSubmitting());
        const SubmittedTicket claim = rig.feedback->submitted.first();
        QCOMPARE(claim.tag, SettingsFeedbackTag::feedbackReward);
        QCOMPARE(claim.attachments.size(), 2);
        // The claim's text is the note, an empty line, a rule and one translated line with
        // channel, platform and version. The channel comes from the review launcher, the other two
        // from the rig.
        QCOMPARE(claim.content,
                 QStringLiteral("1234567890\n\n---\n") +
                     l10n::textOf(QStringLiteral("settingsFeedbackRewardTicketMeta"),
                                  {{QStringLiteral("channel"), QStringLiteral("microsoft_store")},
                                   {QStringLiteral("platform"), QStringLiteral("Windows")},
                                   {QStringLiteral("version"), QStringLiteral("1.4.0 (140)")}}));
        // The fake has put an open feedback_reward ticket into the own tickets, and an open claim
        // counts as pending, which blocks a second one. The note is emptied as well.
        QCOMPARE(section->claimState(), FeedbackRewardClaimState::pending);
        QVERIFY(!section->canSubmit());
        QCOMPARE(note->toPlainText(), QString());
    }

    void aGuestCannotClaim() {
        FeedbackPageRig rig(false);
        rig.open(SettingsAboutPageKind::FeedbackReward);
        auto* section = rig.page->findChild<SettingsFeedbackRewardSection*>();
        QTRY_VERIFY(!section->isLoadingClaim());
        // A guest has no own tickets, so the claim state is settled without asking the service.
        // Visiting the store stays possible, while claiming does not.
        QCOMPARE(rig.feedback->mineFetches, 0);
        QVERIFY(!buttonIn(*section, QStringLiteral("settings-feedback-reward-submit"))->isEnabled());
        QVERIFY(buttonIn(*section, QStringLiteral("settings-feedback-reward-open-store"))->isEnabled());
    }

    void theClaimStateComesFromTheFirstRewardTicket_data() {
        // Each entry is a type and a status joined by a colon, which the test splits into a
        // ticket. The state is stored as an int so that the enum needs no registration with the
        // meta-type system.
        QTest::addColumn<QStringList>("statuses");  // "type:status", in server order
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("formOpen");
        QTest::newRow("none") << QStringList({QStringLiteral("bug:open")}) << int(FeedbackRewardClaimState::none) << true;
        QTest::newRow("open") << QStringList({QStringLiteral("feedback_reward:open")})
                              << int(FeedbackRewardClaimState::pending) << false;
        QTest::newRow("resolved") << QStringList({QStringLiteral("feedback_reward:resolved")})
                                  << int(FeedbackRewardClaimState::approved) << false;
        // A closed claim counts as rejected and opens the form again, while an open or resolved
        // one keeps it shut.
        QTest::newRow("closed") << QStringList({QStringLiteral("feedback_reward:closed")})
                                << int(FeedbackRewardClaimState::rejected) << true;
        // The bug ticket is passed over, the closed claim decides, and the open claim behind it is
        // ignored; otherwise the state would be pending.
        QTest::newRow("only the first counts")
            << QStringList({QStringLiteral("bug:resolved"), QStringLiteral("feedback_reward:closed"),
                            QStringLiteral("feedback_reward:open")})
            << int(FeedbackRewardClaimState::rejected) << true;
        QTest::newRow("unknown status") << QStringList({QStringLiteral("feedback_reward:spam")})
                                        << int(FeedbackRewardClaimState::none) << true;
    }
    void theClaimStateComesFromTheFirstRewardTicket() {
        QFETCH(QStringList, statuses);
        QFETCH(int, state);
        QFETCH(bool, formOpen);
        FeedbackPageRig rig;
        for (const QString& entry : statuses) {
            const QStringList parts = entry.split(u':');
            // Appending keeps the order of the data row, which matters because the first reward
            // ticket decides.
            rig.feedback->mine.append(ticketOf(QStringLiteral("t"), parts[1], {}, {}, parts[0]));
        }
        rig.open(SettingsAboutPageKind::FeedbackReward);
        auto* section = rig.page->findChild<SettingsFeedbackRewardSection*>();
        QTRY_VERIFY(!section->isLoadingClaim());
        QCOMPARE(int(section->claimState()), state);
        QCOMPARE(section->canSubmit(), formOpen);
        // The open form is checked twice, through canSubmit and through the add button, which
        // exists only while a claim can be made.
        QCOMPARE(buttonIn(*section, QStringLiteral("settings-feedback-reward-add-screenshot")) != nullptr, formOpen);
    }

    void theRateButtonReportsWhenNothingOpened() {
        FeedbackPageRig rig;
        rig.launcher->result = AppReviewOpenResult::failed;
        rig.open(SettingsAboutPageKind::FeedbackReward);
        auto* section = rig.page->findChild<SettingsFeedbackRewardSection*>();
        buttonIn(*section, QStringLiteral("settings-feedback-reward-open-store"))->click();
        QTRY_COMPARE(rig.toastTitles(), QStringList({l10n::textOf(QStringLiteral("settingsFeedbackRewardStoreUnavailable"))}));
        // Falling back to the browser counts as opened. The one toast in the list is still that of
        // the failed attempt before, as toasts do not expire in the rig.
        rig.launcher->result = AppReviewOpenResult::browserFallback;
        buttonIn(*section, QStringLiteral("settings-feedback-reward-open-store"))->click();
        QTRY_COMPARE(rig.launcher->opens, 2);
        QCOMPARE(rig.toastTitles().size(), 1);
        // The desktop's launcher has told of the page it could not open: no second notice.
        rig.launcher->result = AppReviewOpenResult::unopened;
        buttonIn(*section, QStringLiteral("settings-feedback-reward-open-store"))->click();
        QTRY_COMPARE(rig.launcher->opens, 3);
        QCOMPARE(rig.toastTitles().size(), 1);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        // Replaces the English set by init for this data row. The three guards undo their settings
        // when the function returns, also when a check fails halfway. UTC keeps the printed times
        // equal on machines in different zones.
        const quillory::test::ScopedLanguage texts(language);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedTimeZone zone("UTC");
        const auto shoot = [&language](QWidget& window, const QString& name) {
            // Rows added to a shown layout settle over a few turns of the loop.
            for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
            // The name combines language and state, for example settings/feedback-en-composer, so
            // the rows for the two languages do not overwrite each other's pictures.
            quillory::test::saveProductScreenshot(window, QStringLiteral("settings/feedback-%1-%2").arg(language, name));
            // Lists the buttons it found illegible in the failure message. A failed check returns
            // from this lambda alone, and the remaining states are still shot.
            QVERIFY2(quillory::test::illegibleButtons(window).isEmpty(),
                     qPrintable(quillory::test::illegibleButtons(window).join(u"; ")));
        };
        {
            // The block ends the rig's life before the next one starts, so the states that follow
            // begin with a fresh window, session and set of fakes.
            FeedbackPageRig rig;
            rig.feedback->resolved = {
                ticketOf(QStringLiteral("Chapter list jumps to the top"), QStringLiteral("resolved"),
                         QStringLiteral("After renaming a chapter the list scrolled back to the start."),
                         QStringLiteral("Fixed in 1.4.0. Thank you!")),
                ticketOf(QStringLiteral("Export keeps old cover"), QStringLiteral("closed"),
                         QStringLiteral("The EPUB still had the first cover.")),
            };
            rig.feedback->mine = {ticketOf(QStringLiteral("Spell check in dialogue"), QStringLiteral("open"),
                                           QStringLiteral("Names are underlined."),
                                           QStringLiteral("We are looking into it."))};
            rig.open(SettingsAboutPageKind::Feedback);
            auto* centre = rig.page->findChild<FeedbackCenterSection*>();
            QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::AllTab));
            shoot(rig.window, QStringLiteral("centre-resolved"));
            centre->selectTab(FeedbackCenterSection::MineTab);
            QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::MineTab));
            shoot(rig.window, QStringLiteral("centre-mine"));
            FeedbackComposerCard* composer = rig.openComposer();
            rig.choose({{QStringLiteral("editor.png"), encodedPicture(QSize(320, 200), QColor(70, 120, 200))},
                        {QStringLiteral("outline.png"), encodedPicture(QSize(200, 320), QColor(200, 120, 70))}});
            buttonIn(*composer, QStringLiteral("feedback-add-screenshot"))->click();
            QTRY_COMPARE(composer->screenshots().size(), std::size_t(2));
            // The blank title makes the send stop at validation, so the picture shows the composer
            // with two screenshots, the field error and the toast, and nothing is submitted.
            fillComposer(*composer, QStringLiteral(" "), QString());
            buttonIn(*composer, QStringLiteral("feedback-send"))->click();
            shoot(rig.window, QStringLiteral("composer"));
        }
        {
            FeedbackPageRig rig;
            // Makes the own tickets fail as unauthorized, so that their tab shows the notice
            // asking the user to sign in although the rig's session is signed in.
            rig.feedback->mineFailure =
                std::make_exception_ptr(SettingsFeedbackException(SettingsFeedbackFailureKind::unauthorized, {}));
            rig.open(SettingsAboutPageKind::Feedback);
            auto* centre = rig.page->findChild<FeedbackCenterSection*>();
            centre->selectTab(FeedbackCenterSection::MineTab);
            QTRY_VERIFY(!centre->isLoading(FeedbackCenterSection::MineTab));
            shoot(rig.window, QStringLiteral("centre-login-required"));
        }
        const QList<std::pair<QString, QString>> claims = {{QStringLiteral("none"), QStringLiteral("bug")},
                                                           {QStringLiteral("pending"), QStringLiteral("open")},
                                                           {QStringLiteral("approved"), QStringLiteral("resolved")},
                                                           {QStringLiteral("rejected"), QStringLiteral("closed")}};
        for (const auto& [name, status] : claims) {
            FeedbackPageRig rig;
            // For the first case the ticket is of type bug, which is not a claim, so its status
            // has no influence. The other three are reward tickets whose status leads to the state
            // they are named after.
            rig.feedback->mine = {ticketOf(QStringLiteral("claim"), status, {}, {},
                                           name == u"none" ? QStringLiteral("bug") : QStringLiteral("feedback_reward"))};
            rig.open(SettingsAboutPageKind::FeedbackReward);
            auto* section = rig.page->findChild<SettingsFeedbackRewardSection*>();
            QTRY_VERIFY(!section->isLoadingClaim());
            shoot(rig.window, QStringLiteral("reward-") + name);
        }
    }

private:
    // Held from init to cleanup, so the language covers the whole test function, including the
    // destruction of its rig.
    std::unique_ptr<quillory::test::ScopedLanguage> language_;
};

// Registers the class with the test runner. The moc file is included below because a class with
// Q_OBJECT that is defined in a .cpp file needs its generated code in the same translation unit.
QUILLORY_TEST_CLASS(FeedbackPagesTest)
#include "feedback_pages_test.moc"
