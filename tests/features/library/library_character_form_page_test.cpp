/*
 * Exercises the shared character form page through a small subclass, once as a route page and once
 * embedded in the editor dialog. A click on the submit button runs the subclass's store coroutine
 * through submitShowingFailure and, in the succeeding case, on to finish. Nothing real is left or
 * closed: the navigator and the callbacks only record, so the tests read the outcome from the
 * recorded pops, dialog closes and error texts. Those recorders are locals captured by reference
 * and must be declared before the page that uses them.
 */
#include "test_registry.h"

#include "task_runner.h"

#include "core/app_error.h"
#include "features/library/presentation/library_character_form_page.h"
#include "features/story/presentation/story_character_strings.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillory;

namespace character_form_page_test {

// Keeps the two ways of leaving apart: pop stores the value it was given, while maybePop only
// counts. A test can therefore tell the back arrow from a page that finished with a result.
class FormNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return true; }
    bool pop(const QVariant& result) override {
        results << result;
        return true;
    }
    bool maybePop() override {
        ++backs;
        return true;
    }
    void go(const QString&) override {}

    QVariantList results;
    int backs = 0;
};

// The co_return after the throw is never reached, but it makes this a coroutine. The exception is
// then carried by the task and surfaces where that is awaited; without it the call itself would
// throw before any task existed.
QCoro::Task<void> failingStore() {
    throw StateError(QStringLiteral("the disk is full"));
    co_return;
}

QCoro::Task<void> succeedingStore() { co_return; }

// A page on the frame whose button stores through the given work and leaves with true.
class SampleFormPage final : public library::LibraryCharacterFormPage {
public:
    SampleFormPage(library::LibraryCharacterPageExit exit, bool failing)
        : LibraryCharacterFormPage({.objectName = QStringLiteral("sample-form-page"),
                                    .barPrefix = QStringLiteral("sample-form"),
                                    .title = QStringLiteral("Sample"),
                                    .failureTag = QStringLiteral("sample-form"),
                                    .exit = std::move(exit)},
                                   nullptr),
          failing_(failing) {
        auto* action = new QToolButton(this);
        action->setObjectName(QStringLiteral("sample-form-action"));
        addBar({action});
        auto* body = new QLabel(QStringLiteral("body"), this);
        body->setObjectName(QStringLiteral("sample-form-body"));
        addBody(body);
        submit_ = addSubmitButton(QStringLiteral("Store"), QStringLiteral("sample-form-submit"), [this] { return store(); });
    }

    QPushButton* submit() const { return submit_; }
    void leave(bool saved) { finish(saved); }

private:
    QCoro::Task<void> store() {
        QCoro::Task<void> storing = submitShowingFailure(failing_ ? failingStore() : succeedingStore());
        co_await storing;
        // Leaving hangs on the flag given at construction, so a page built to fail never calls
        // finish here.
        if (!failing_) finish(true);
    }

    bool failing_;
    QPushButton* submit_ = nullptr;
};

}  // namespace character_form_page_test

using namespace character_form_page_test;

class LibraryCharacterFormPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A route page leaves by the back arrow and its pop; inside the editor
    // dialog a close button closes the dialog with false, a store with true.
    void theWayOutFollowsWhereThePageStands_data() {
        QTest::addColumn<bool>("embedded");
        QTest::newRow("route") << false;
        QTest::newRow("editor dialog") << true;
    }
    void theWayOutFollowsWhereThePageStands() {
        QFETCH(bool, embedded);
        FormNavigator navigator;
        QList<bool> closes;
        // Both the navigator and closeDialog are supplied in either row, so the test can also
        // prove that the one not meant to be used stays untouched.
        SampleFormPage page({.embedded = embedded,
                             .navigator = [&navigator]() -> app::AppNavigator* { return &navigator; },
                             .closeDialog = [&closes](bool saved) { closes << saved; }},
                            false);
        QCOMPARE(page.objectName(), QStringLiteral("sample-form-page"));
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("sample-form-title"))->text(), QStringLiteral("Sample"));
        QVERIFY(page.findChild<QToolButton*>(QStringLiteral("sample-form-action")));
        QCOMPARE(page.findChild<controls::SharedAppBarBackButton*>() != nullptr, !embedded);
        auto* close = page.findChild<QToolButton*>(QStringLiteral("sample-form-close"));
        QCOMPARE(close != nullptr, embedded);
        if (embedded) {
            // closeDialog only records, so the page survives its own close button and can still be
            // submitted below.
            close->click();
            QCOMPARE(closes, QList<bool>{false});
        } else {
            page.findChild<controls::SharedAppBarBackButton*>()->click();
            QCOMPARE(navigator.backs, 1);
        }
        page.submit()->click();
        if (embedded) {
            // The store runs as a coroutine, so its result is waited for. The list already holds
            // false from the close click, which is why true is expected second.
            QTRY_COMPARE(closes, (QList<bool>{false, true}));
            QVERIFY(navigator.results.isEmpty());
        } else {
            QTRY_COMPARE(navigator.results, QVariantList{QVariant(true)});
            QVERIFY(closes.isEmpty());
        }
    }

    // A failed store is shown in the author's words and the page stays.
    void aFailedStoreIsShownAndThePageStays() {
        FormNavigator navigator;
        QStringList errors;
        SampleFormPage page({.navigator = [&navigator]() -> app::AppNavigator* { return &navigator; },
                             .showError = [&errors](const QString& message) { errors << message; }},
                            true);
        page.submit()->click();
        QTRY_COMPARE(errors.size(), 1);
        // The text inside the message is exactly what failingStore threw, with no prefix or type
        // name added.
        QCOMPARE(errors.front(),
                 story_bible::StoryCharacterStrings::of().saveFailed(QStringLiteral("the disk is full")));
        QVERIFY(navigator.results.isEmpty());
    }
};

QUILLORY_TEST_CLASS(LibraryCharacterFormPageTest)
#include "library_character_form_page_test.moc"
