/*
 * Exercises the form that edits a node's title and summary, first on its own and then inside the
 * sheet that wraps it. The form tests type into the fields, click the buttons and read either the
 * fields or the drafts collected by the fixture. The sheet tests start the showing coroutine, wait
 * for its panel to appear, act on it and then read the task's result, which is empty after a
 * dismissal. Widgets are looked up by object name, so those names are part of what the form must
 * keep.
 */
#include "rhythm_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "features/story/presentation/rhythm_node_edit_sheet.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using story::RhythmNodeEditDraft;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

namespace {

// The title and summary set here are the baseline for change detection, and the table rows below
// repeat these exact texts to mean "unchanged".
RhythmTreeOutlineNode editedNode(const QString& content) {
    RhythmTreeOutlineNode node = test::rhythm_sheets::outlineNode(RhythmTreeOutlineLevel::stage, QStringLiteral("s1"),
                                                                  QStringLiteral("离乡"), 1, 4);
    node.summary = QStringLiteral("他离开了村子。");
    node.content = content;
    return node;
}

// The form with its fields, outside any sheet.
struct EditFormFixture {
    // The submit callback captures the fixture's address, so the fixture has to stay where it was
    // built while the form lives.
    explicit EditFormFixture(const QString& content = {})
        : form(editedNode(content), [this](const RhythmNodeEditDraft& draft) { submitted.push_back(draft); }) {
        title = form.findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-title"));
        summary = form.findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-summary"));
        submit = form.findChild<QPushButton*>(QStringLiteral("rhythm-edit-submit"));
    }
    // Declared ahead of the form, so it is constructed before the form can call back and destroyed
    // after the form is gone.
    std::vector<RhythmNodeEditDraft> submitted;
    story::RhythmNodeEditForm form;
    QPlainTextEdit* title = nullptr;
    QPlainTextEdit* summary = nullptr;
    QPushButton* submit = nullptr;
};

}  // namespace

class RhythmNodeEditSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void submitWaitsForAChangeAndATitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no change") << QStringLiteral("离乡") << QStringLiteral("他离开了村子。") << false;
        // Both sides are compared without their surrounding whitespace, so padding, even a line
        // break, does not count as a change.
        QTest::newRow("surrounding spaces only") << QStringLiteral("  离乡 ") << QStringLiteral("\n他离开了村子。 ")
                                                 << false;
        // The summary did change here, so what keeps the button off is the empty title alone.
        QTest::newRow("blank title with a new summary") << QString() << QStringLiteral("新") << false;
        QTest::newRow("a title of spaces") << QStringLiteral("   ") << QStringLiteral("新") << false;
        QTest::newRow("a new title") << QStringLiteral("远行") << QStringLiteral("他离开了村子。") << true;
        // A summary may be cleared. Unlike the title it is not required, and emptying it counts as
        // a change.
        QTest::newRow("a blank summary") << QStringLiteral("离乡") << QString() << true;
    }
    void submitWaitsForAChangeAndATitle() {
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(bool, enabled);
        EditFormFixture fixture;
        QVERIFY(!fixture.submit->isEnabled());
        fixture.title->setPlainText(title);
        fixture.summary->setPlainText(summary);
        QCOMPARE(fixture.submit->isEnabled(), enabled);
        // The click is sent in the disabled rows too: a disabled button must let no draft through,
        // which the count of 0 confirms.
        QTest::mouseClick(fixture.submit, Qt::LeftButton);
        QCOMPARE(fixture.submitted.size(), std::size_t(enabled ? 1 : 0));
        // The draft carries trimmed text, so the callback does not get the padding that was typed.
        if (enabled) QCOMPARE(fixture.submitted.front(), (RhythmNodeEditDraft{title.trimmed(), summary.trimmed()}));
    }

    void theLegacyContentBoxShowsOnlyForContent() {
        // Spaces and a line break count as no content, so the box is left out instead of being
        // shown empty.
        EditFormFixture blank(QStringLiteral("  \n "));
        QVERIFY(blank.form.findChild<QWidget*>(QStringLiteral("rhythm-edit-legacy-content")) == nullptr);
        EditFormFixture legacy(QStringLiteral("旧正文"));
        QVERIFY(legacy.form.findChild<QWidget*>(QStringLiteral("rhythm-edit-legacy-content")) != nullptr);
    }

    void mergingFoldsTheContentIn_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("merged");
        // A summary of spaces is treated as empty, so the content replaces it and no blank line is
        // put in front.
        QTest::newRow("into an empty summary") << QStringLiteral("  ") << QStringLiteral("旧正文");
        // The summary already contains the content, so nothing is appended and only the outer
        // spaces go.
        QTest::newRow("into a summary holding it") << QStringLiteral(" 前文旧正文后文 ") << QStringLiteral("前文旧正文后文");
        // Other text is trimmed and kept, with the content following after one blank line.
        QTest::newRow("into another summary") << QStringLiteral("新概要 ") << QStringLiteral("新概要\n\n旧正文");
    }
    void mergingFoldsTheContentIn() {
        QFETCH(QString, summary);
        QFETCH(QString, merged);
        // The content is padded as well, and the expected texts show that it is trimmed before
        // being searched for or appended.
        EditFormFixture fixture(QStringLiteral(" 旧正文 "));
        fixture.summary->setPlainText(summary);
        QTest::mouseClick(fixture.form.findChild<QPushButton*>(QStringLiteral("rhythm-edit-merge-content")),
                          Qt::LeftButton);
        QCOMPARE(fixture.summary->toPlainText(), merged);
        // Merging again adds nothing, and the box stays.
        fixture.form.mergeLegacyContent();
        QCOMPARE(fixture.summary->toPlainText(), merged);
        QVERIFY(fixture.form.findChild<QWidget*>(QStringLiteral("rhythm-edit-legacy-content")) != nullptr);
    }

    void restorePutsTheNodeBack() {
        EditFormFixture fixture(QStringLiteral("旧正文"));
        fixture.title->setPlainText(QStringLiteral("远行"));
        QVERIFY(fixture.submit->isEnabled());
        QTest::mouseClick(fixture.form.findChild<QPushButton*>(QStringLiteral("rhythm-edit-restore")), Qt::LeftButton);
        QCOMPARE(fixture.title->toPlainText(), QStringLiteral("离乡"));
        QVERIFY(!fixture.submit->isEnabled());
        // After the restore the summary is the original one without the content, so merging
        // appends it again. This gives the next restore a merged text to take back.
        fixture.form.mergeLegacyContent();
        QCOMPARE(fixture.summary->toPlainText(), QStringLiteral("他离开了村子。\n\n旧正文"));
        fixture.form.restore();
        QCOMPARE(fixture.summary->toPlainText(), QStringLiteral("他离开了村子。"));
        QVERIFY(!fixture.submit->isEnabled());
    }

    void theSheetReturnsTheDraftOrNothing() {
        test::rhythm_sheets::SheetHost host;
        // The task begins running when it is called, so the panel can come up while the test holds
        // the task without awaiting it.
        QCoro::Task<std::optional<RhythmNodeEditDraft>> dismissed =
            story::showRhythmNodeEditSheet(&host.window, editedNode({}));
        app::AppPanelLayer* panel = nullptr;
        // The panel turns up only once events are processed, so the lookup is repeated and its
        // result stored from inside the condition.
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("rhythm-node-edit-sheet"));
        QCOMPARE(panel->options().maxWidth, 620.0);
        // A real change is typed first, so the empty result below shows that dismissing throws
        // away a draft that could have been submitted.
        panel->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-title"))->setPlainText(QStringLiteral("远行"));
        panel->dismiss();
        QTRY_VERIFY(dismissed.isReady());
        // A task can be moved but not copied, so it is handed over to the runner here.
        QVERIFY(!test::run(std::move(dismissed)).has_value());

        QCoro::Task<std::optional<RhythmNodeEditDraft>> submitted =
            story::showRhythmNodeEditSheet(&host.window, editedNode({}));
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        // Only the summary is touched, yet the draft returned below holds the title as well, taken
        // from the unchanged field.
        panel->findChild<QPlainTextEdit*>(QStringLiteral("rhythm-edit-summary"))->setPlainText(QStringLiteral(" 新 "));
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("rhythm-edit-submit")), Qt::LeftButton);
        QTRY_VERIFY(submitted.isReady());
        QCOMPARE(test::run(std::move(submitted)), (std::optional<RhythmNodeEditDraft>{{QStringLiteral("离乡"), QStringLiteral("新")}}));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        // The look and the language are set before the window exists and, being destroyed in
        // reverse order, are put back after it is gone.
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        test::rhythm_sheets::SheetHost host;
        QCoro::Task<std::optional<RhythmNodeEditDraft>> shown =
            story::showRhythmNodeEditSheet(&host.window, editedNode(QStringLiteral("雪夜里他推开门，风很大。")));
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = host.panel()) != nullptr);
        // A graphics effect on the layer or its card would still alter the picture, so the shot
        // waits until neither has one.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        const QString path =
            test::saveProductScreenshot(host.window, QStringLiteral("story/rhythm-edit-sheet-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(host.window), QStringList());
        // The sheet is closed and its task awaited before the host goes out of scope, so no
        // coroutine is left waiting on a destroyed window.
        panel->dismiss();
        QTRY_VERIFY(shown.isReady());
    }
};

QUILLORY_TEST_CLASS(RhythmNodeEditSheetTest)
#include "rhythm_node_edit_sheet_test.moc"
