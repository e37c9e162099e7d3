/*
 * Drives the desktop chapter header through its title field, rename callback, save status and
 * retry click, and checks what the author would then see. Tests build a header from
 * headerTestValues(), some after changing a few values, and act on it with clicks, keys or
 * setValues(). Opening the title field finishes in a later event loop turn, so typeHeaderTitle()
 * runs the loop before it types. The default rename callback refuses, so tests that need another
 * ending put in a held or throwing coroutine. Lists, counters and gates that callbacks point at
 * are declared before the header, so they outlive it.
 */
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_registry.h"

#include "core/app_error.h"
#include "features/editor/presentation/editor_save_status_dot.h"
#include "features/chapter_page/presentation/desktop_chapter_editor_header.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/elided_label.h"
#include "shared/controls/app_busy_indicator.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using quillory::editor::EditorSaveStatus;
using quillory::chapter_page::DesktopChapterEditorHeader;
using quillory::chapter_page::DesktopChapterEditorHeaderValues;

namespace {

// The "blanks around" row below spells this title out again with spaces on both sides, so the two
// must change together or that row becomes a real rename.
const QString kHeaderTestTitle = QStringLiteral("The Lantern Road");

// A rename the test completes by hand.
class HeaderRenameGate : public QObject {
    Q_OBJECT

Q_SIGNALS:
    // The argument becomes the result of the rename task that waits on this signal.
    void finished(bool renamed);
};

// The gate is used through a plain pointer while the coroutine is suspended, so it must live until
// finished() has been emitted or the task is gone.
QCoro::Task<bool> awaitHeaderRenameGate(HeaderRenameGate* gate) {
    const bool renamed = co_await qCoro(gate, &HeaderRenameGate::finished);
    co_return renamed;
}

QCoro::Task<bool> refuseHeaderRename(QString) { co_return false; }

// The co_return after the throw is never reached, but it makes this function a coroutine. The
// exception is therefore kept in the task and comes out where the header awaits it, not at the
// call itself.
QCoro::Task<bool> throwHeaderRename(QString) {
    throw StateError(QStringLiteral("chapter_save_incomplete"));
    co_return true;
}

// Values for an editable English chapter. With a list given, each title passed to the rename
// callback is appended to it; with null the titles are dropped. The answer is a refusal in both
// cases, so a test that commits a changed title with these values must expect the field to stay
// open.
DesktopChapterEditorHeaderValues headerTestValues(QStringList* renames = nullptr) {
    DesktopChapterEditorHeaderValues values;
    values.title = kHeaderTestTitle;
    values.numberLabel = QStringLiteral("Chapter 12");
    values.leftInset = 32;
    values.rightInset = 32;
    values.wordCount = 3482;
    values.languageCode = QStringLiteral("en");
    values.rename = [renames](QString title) {
        if (renames != nullptr) *renames << title;
        return refuseHeaderRename(std::move(title));
    };
    return values;
}

// isVisible() is true for a child only while its parents are shown too, so tests that check the
// visibility of a label or button have to call this first.
void showHeader(DesktopChapterEditorHeader& header) {
    header.resize(900, DesktopChapterEditorHeader::kHeight);
    header.show();
}

// Opens the field, lets its focus turn pass and replaces the title with typed.
void typeHeaderTitle(DesktopChapterEditorHeader& header, const QString& typed) {
    header.beginEdit();
    // Opening selects the whole title in a later turn. Without this call that selection could
    // arrive in the middle of the typing, and the next key would replace what was already there.
    QCoreApplication::processEvents();
    header.titleInput()->clear();
    QTest::keyClicks(header.titleInput(), typed);
}

// Counts the key presses that get past the field to the header.
class HeaderKeyRecorder : public QObject {
public:
    // Key codes in the order they arrived; other event types are not recorded.
    QList<int> keys;

protected:
    // Installed on the header, this sees events delivered to the header itself and not those its
    // children receive. A key shows up here when the field ignored it and Qt passed it on to the
    // parent.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(event)->key();
        // Returning false lets the header still handle the key, so recording does not alter the
        // behaviour under test.
        return false;
    }
};

}  // namespace

class DesktopChapterEditorHeaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Typing and pasting reach the field by different paths, and the limit has to hold on both.
    void titleKeepsEightyCharacters_data() {
        QTest::addColumn<bool>("pasted");
        QTest::newRow("typed") << false;
        QTest::newRow("pasted") << true;
    }
    void titleKeepsEightyCharacters() {
        QFETCH(bool, pasted);
        DesktopChapterEditorHeader header(headerTestValues());
        showHeader(header);
        // Typing an empty string just opens the field and leaves it empty, ready for either kind
        // of input.
        typeHeaderTitle(header, QString());
        QLineEdit* input = header.titleInput();
        // 79 + 2 + 20 = 101 characters, with the limit falling between "b" and "c". The kept text
        // is 79 times "a" and then "b", so a cut one place too early or too late changes the last
        // character.
        const QString longer = QString(79, u'a') + QStringLiteral("bc") + QString(20, u'd');
        if (pasted) {
            QApplication::clipboard()->setText(longer);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        } else {
            // 81 keys are enough here: the last one, "c", must be ignored.
            QTest::keyClicks(input, longer.left(81));
        }
        QCOMPARE(input->text(), longer.left(80));
    }

    void openingSelectsTheTitleAfterATurn() {
        DesktopChapterEditorHeader header(headerTestValues());
        showHeader(header);
        // Puts a wrong text in the closed field, to prove that opening fills it from the title
        // again and does not show what was left there.
        header.titleInput()->setText(QStringLiteral("stale"));
        QTest::mouseClick(header.titleLabel(), Qt::LeftButton);
        QVERIFY(header.isEditing());
        QVERIFY(header.titleEditor()->isVisible());
        QVERIFY(!header.titleLabel()->isVisible());
        QCOMPARE(header.titleInput()->text(), kHeaderTestTitle);
        // The text is right as soon as the click returns, but the selection is checked after one
        // more turn of the loop, when it is due.
        QCoreApplication::processEvents();
        QCOMPARE(header.titleInput()->selectedText(), kHeaderTestTitle);
    }

    // Both rows close the field without calling rename, but they leave different text in it. A
    // title that equals the old one once trimmed stays as typed, blanks included, while a blank
    // one is replaced by the old title.
    void unchangedOrBlankTitleRenamesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("blanks around") << QStringLiteral("  The Lantern Road  ")
                                       << QStringLiteral("  The Lantern Road  ");
        QTest::newRow("blanks only") << QStringLiteral("   ") << kHeaderTestTitle;
    }
    void unchangedOrBlankTitleRenamesNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, fieldAfter);
        QStringList renames;
        DesktopChapterEditorHeader header(headerTestValues(&renames));
        showHeader(header);
        typeHeaderTitle(header, typed);
        QTest::keyClick(header.titleInput(), Qt::Key_Return);
        QVERIFY(!header.isEditing());
        QVERIFY(!header.isRenaming());
        QVERIFY(header.titleLabel()->isVisible());
        // The callback would have recorded its title before refusing, so an empty list proves that
        // it was not called at all.
        QCOMPARE(renames, QStringList());
        QCOMPARE(header.titleInput()->text(), fieldAfter);
    }

    void escapeCancelsAndOtherKeysReachTheField() {
        DesktopChapterEditorHeader header(headerTestValues());
        showHeader(header);
        HeaderKeyRecorder recorder;
        header.installEventFilter(&recorder);
        typeHeaderTitle(header, QStringLiteral("Draft"));
        QTest::keyClick(header.titleInput(), Qt::Key_F2);
        QCOMPARE(header.titleInput()->text(), QStringLiteral("Draft"));
        // The letters of "Draft" are missing from the list because the field accepted them. F2
        // means nothing to the field, so it travels on to the header.
        QCOMPARE(recorder.keys, QList<int>{Qt::Key_F2});

        QTest::keyClick(header.titleInput(), Qt::Key_Escape);
        QVERIFY(!header.isEditing());
        QCOMPARE(header.titleInput()->text(), kHeaderTestTitle);
        // The list has not grown, so Escape was used up by the cancel and did not go on to the
        // header as a key press.
        QCOMPARE(recorder.keys, QList<int>{Qt::Key_F2});
    }

    void cancelButtonRestoresTheTitle() {
        DesktopChapterEditorHeader header(headerTestValues());
        showHeader(header);
        typeHeaderTitle(header, QStringLiteral("Draft"));
        QTest::mouseClick(header.cancelButton(), Qt::LeftButton);
        QVERIFY(!header.isEditing());
        QCOMPARE(header.titleInput()->text(), kHeaderTestTitle);
    }

    // Follows one rename from the click to its end. While it runs the field and both buttons are
    // disabled and the busy indicator takes the place of the confirm icon; afterwards all of that
    // is undone and the field closes.
    void runningRenameLocksTheFieldUntilItEnds() {
        HeaderRenameGate gate;
        QStringList renames;
        DesktopChapterEditorHeaderValues values = headerTestValues();
        // This lambda is a plain function that hands the gate to a coroutine. The pointer is
        // copied into the coroutine's frame, so the suspended task needs nothing from the lambda's
        // captures.
        values.rename = [&gate, &renames](QString title) {
            renames << title;
            return awaitHeaderRenameGate(&gate);
        };
        DesktopChapterEditorHeader header(values);
        showHeader(header);
        typeHeaderTitle(header, QStringLiteral("  Night Market "));
        QTest::mouseClick(header.confirmButton(), Qt::LeftButton);

        QVERIFY(header.isRenaming());
        QVERIFY(!header.titleInput()->isEnabled());
        QVERIFY(!header.confirmButton()->isEnabled());
        QVERIFY(!header.cancelButton()->isEnabled());
        QVERIFY(header.renameIndicator()->isVisible());
        QVERIFY(header.confirmButton()->icon().isNull());
        // Two more attempts to commit while the first is pending, one by key and one by direct
        // call. Either would add a second entry to renames if the header let it through.
        QTest::keyClick(header.titleInput(), Qt::Key_Return);
        header.commitEdit();
        // The callback receives the trimmed title: "  Night Market " arrives as "Night Market".
        QCOMPARE(renames, QStringList{QStringLiteral("Night Market")});

        // Resumes the waiting coroutine with true; the loop then runs so that whatever the header
        // still has queued is done before the checks.
        Q_EMIT gate.finished(true);
        QCoreApplication::processEvents();
        QVERIFY(!header.isRenaming());
        QVERIFY(!header.isEditing());
        QVERIFY(header.titleInput()->isEnabled());
        QVERIFY(!header.renameIndicator()->isVisible());
        QVERIFY(!header.confirmButton()->icon().isNull());
        QCOMPARE(header.titleInput()->text(), QStringLiteral("Night Market"));
    }

    // A refusal and an exception must end alike: the field stays open and enabled with the typed
    // title in it, so the author can try again.
    void failedRenameStaysInTheField_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused") << false;
        QTest::newRow("thrown") << true;
    }
    void failedRenameStaysInTheField() {
        QFETCH(bool, throws);
        DesktopChapterEditorHeaderValues values = headerTestValues();
        if (throws) {
            values.rename = throwHeaderRename;
            // Has to be registered before the rename runs. It also works as a check, since Qt Test
            // fails the row if no warning with this code is logged.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("chapter_save_incomplete")));
        }
        DesktopChapterEditorHeader header(values);
        showHeader(header);
        typeHeaderTitle(header, QStringLiteral("Night Market"));
        QTest::keyClick(header.titleInput(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(header.isEditing());
        QVERIFY(!header.isRenaming());
        QVERIFY(header.titleInput()->isEnabled());
        QVERIFY(header.confirmButton()->isEnabled());
        QCOMPARE(header.titleInput()->text(), QStringLiteral("Night Market"));
    }

    // The tooltip tells the two cases apart: an editable title offers the rename, while a
    // read-only one shows the title itself.
    void readOnlyTitleIsNotEditable_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("tooltip");
        QTest::addColumn<int>("cursor");
        QTest::newRow("editable") << false << QStringLiteral("Click to rename chapter")
                                  << int(Qt::PointingHandCursor);
        QTest::newRow("read-only") << true << kHeaderTestTitle << int(Qt::ArrowCursor);
    }
    void readOnlyTitleIsNotEditable() {
        QFETCH(bool, readOnly);
        QFETCH(QString, tooltip);
        QFETCH(int, cursor);
        DesktopChapterEditorHeaderValues values = headerTestValues();
        values.readOnly = readOnly;
        DesktopChapterEditorHeader header(values);
        showHeader(header);
        QCOMPARE(header.titleLabel()->toolTip(), tooltip);
        QCOMPARE(int(header.titleLabel()->cursor().shape()), cursor);
        QTest::mouseClick(header.titleLabel(), Qt::LeftButton);
        QCOMPARE(header.isEditing(), !readOnly);
        // Closes the field the click opened in the editable row, so the next check starts from a
        // closed field. beginEdit() must refuse a read-only title by itself, not just through the
        // click.
        header.cancelEdit();
        header.beginEdit();
        QCOMPARE(header.isEditing(), !readOnly);
    }

    // New values replace the field's text while it is closed, but not while the author is editing.
    // The other parts of the header, such as the save status, are updated in both cases.
    void newValuesKeepWhatTheAuthorTyped() {
        DesktopChapterEditorHeader header(headerTestValues());
        showHeader(header);
        DesktopChapterEditorHeaderValues values = headerTestValues();
        values.title = QStringLiteral("Renamed Elsewhere");
        // A number label made of blanks hides the label instead of leaving an empty gap.
        values.numberLabel = QStringLiteral("   ");
        values.wordCount = 7;
        header.setValues(values);
        QCOMPARE(header.titleInput()->text(), QStringLiteral("Renamed Elsewhere"));
        QCOMPARE(header.titleLabel()->text(), QStringLiteral("Renamed Elsewhere"));
        QVERIFY(!header.numberLabel()->isVisible());
        QCOMPARE(header.wordCountLabel()->text(), QStringLiteral("7 words"));

        typeHeaderTitle(header, QStringLiteral("Draft"));
        values.title = QStringLiteral("Third Name");
        values.dirty = true;
        header.setValues(values);
        QVERIFY(header.isEditing());
        // "Third Name" arrived while the field was open, so the draft is kept, yet the dirty flag
        // from the same call is already shown below.
        QCOMPARE(header.titleInput()->text(), QStringLiteral("Draft"));
        QCOMPARE(header.saveStatusLabel()->text(), QStringLiteral("Unsaved"));
    }

    // Saving wins over failed, and failed wins over dirty. In "en saving" all three are set and
    // the text is "Saving", but the tooltip still offers a retry because failed is set. A failed
    // save shows the unsaved dot even when dirty is false, as in "zh failed". The language code
    // matches "en" in either case, while "en-US" gets the Chinese texts.
    void statusShowsTheSaveState_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tooltip");
        // The dot's status as a number: its metatype belongs to the dot's own test.
        QTest::addColumn<int>("dot");
        QTest::addColumn<QString>("words");
        const QString en = QStringLiteral("en");
        const QString zh = QStringLiteral("zh");
        QTest::newRow("en saved") << en << false << false << false << QStringLiteral("Saved")
                                  << QStringLiteral("Saved") << int(EditorSaveStatus::saved) << QStringLiteral("3482 words");
        QTest::newRow("en saving") << en << true << true << true << QStringLiteral("Saving")
                                   << QStringLiteral("Click to retry save") << int(EditorSaveStatus::saving)
                                   << QStringLiteral("3482 words");
        QTest::newRow("en failed") << QStringLiteral("EN") << false << true << true
                                   << QStringLiteral("Save failed · Retry") << QStringLiteral("Click to retry save")
                                   << int(EditorSaveStatus::unsaved) << QStringLiteral("3482 words");
        QTest::newRow("en unsaved") << en << false << false << true << QStringLiteral("Unsaved")
                                    << QStringLiteral("Unsaved") << int(EditorSaveStatus::unsaved)
                                    << QStringLiteral("3482 words");
        QTest::newRow("zh saved") << zh << false << false << false << QStringLiteral("已保存")
                                  << QStringLiteral("已保存") << int(EditorSaveStatus::saved) << QStringLiteral("3482 字");
        QTest::newRow("zh saving") << zh << true << false << true << QStringLiteral("保存中")
                                   << QStringLiteral("保存中") << int(EditorSaveStatus::saving) << QStringLiteral("3482 字");
        QTest::newRow("zh failed") << QString() << false << true << false << QStringLiteral("保存失败 · 点击重试")
                                   << QStringLiteral("点击重试保存") << int(EditorSaveStatus::unsaved)
                                   << QStringLiteral("3482 字");
        QTest::newRow("zh unsaved") << QStringLiteral("en-US") << false << false << true << QStringLiteral("未保存")
                                    << QStringLiteral("未保存") << int(EditorSaveStatus::unsaved)
                                    << QStringLiteral("3482 字");
    }
    void statusShowsTheSaveState() {
        QFETCH(QString, language);
        QFETCH(bool, saving);
        QFETCH(bool, failed);
        QFETCH(bool, dirty);
        QFETCH(QString, text);
        QFETCH(QString, tooltip);
        QFETCH(int, dot);
        QFETCH(QString, words);
        const bool english = DesktopChapterEditorHeader::usesEnglish(language);
        // Checks the static function first, so a wrong text can be told from a header that fails
        // to display the right one.
        QCOMPARE(DesktopChapterEditorHeader::saveStatusText(saving, failed, dirty, english), text);

        DesktopChapterEditorHeader header(headerTestValues());
        // The header starts with the default values and gets the row's values through setValues(),
        // which tests the update and not just construction.
        DesktopChapterEditorHeaderValues values = headerTestValues();
        values.languageCode = language;
        values.saving = saving;
        values.failed = failed;
        values.dirty = dirty;
        header.setValues(values);
        QCOMPARE(header.saveStatusLabel()->text(), text);
        QCOMPARE(int(header.saveStatusDot()->status()), dot);
        QCOMPARE(header.saveStatusDot()->accessibleName(), text);
        QCOMPARE(header.saveStatusDot()->toolTip(), tooltip);
        QCOMPARE(header.saveStatusLabel()->toolTip(), tooltip);
        QCOMPARE(header.wordCountLabel()->text(), words);
    }

    // Text and dot are both click targets. The retry callback is set in all four rows, so a count
    // of 0 means the header itself held the click back.
    void statusClickRetriesOnlyAFailedSave_data() {
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("onDot");
        QTest::addColumn<int>("retries");
        QTest::newRow("failed, text") << true << false << 1;
        QTest::newRow("failed, dot") << true << true << 1;
        QTest::newRow("unsaved, text") << false << false << 0;
        QTest::newRow("unsaved, dot") << false << true << 0;
    }
    void statusClickRetriesOnlyAFailedSave() {
        QFETCH(bool, failed);
        QFETCH(bool, onDot);
        QFETCH(int, retries);
        int retried = 0;
        DesktopChapterEditorHeaderValues values = headerTestValues();
        values.dirty = true;
        values.failed = failed;
        values.retry = [&retried] { ++retried; };
        DesktopChapterEditorHeader header(values);
        showHeader(header);
        // The dot and the label have different pointer types, so one is cast to QWidget* to give
        // the conditional a common type.
        QWidget* target = onDot ? static_cast<QWidget*>(header.saveStatusDot()) : header.saveStatusLabel();
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(retried, retries);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("saved") << QStringLiteral("saved");
        QTest::newRow("unsaved") << QStringLiteral("unsaved");
        QTest::newRow("failed") << QStringLiteral("failed");
        QTest::newRow("editing") << QStringLiteral("editing");
    }
    // Saves one picture per state, with the state in the file name: "failed" goes to
    // desktop-chapter-header-failed.png. The "saved" row leaves both flags false.
    void screenshots() {
        QFETCH(QString, state);
        // Must come before the theme is read below, so that the background colour is taken while
        // the product look is in force.
        test::ScopedProductLook look;
        DesktopChapterEditorHeaderValues values = headerTestValues();
        values.background = appearance::AppTheme::current()->scheme().surface;
        values.dirty = state == u"unsaved" || state == u"failed";
        values.failed = state == u"failed";
        DesktopChapterEditorHeader header(values);
        showHeader(header);
        if (state == u"editing") {
            header.beginEdit();
            // Lets the selection of the title happen, so the picture shows the field as it looks
            // once opened.
            QCoreApplication::processEvents();
        }
        QVERIFY(header.grab().save(
            test::screenshotPath(QStringLiteral("library/desktop-chapter-header-%1.png").arg(state))));
    }
};

// The .moc include below is needed because classes with Q_OBJECT are defined in this .cpp; without
// it their meta-object code would be missing at link time.
QUILLORY_TEST_CLASS(DesktopChapterEditorHeaderTest)
#include "desktop_chapter_editor_header_test.moc"
