/*
 * Exercises the rename field: what it shows on opening, when it hands a title to its callback, and
 * how it takes a new title from outside. A fixture owns the shown field and records each submitted
 * text, and the table-driven test plays short scripts of steps against it. Each script ends with a
 * check of the submissions, the text in the input and whether the confirm button is enabled.
 */
#include "test_registry.h"

#include "features/editor/presentation/editor_rename_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using quillory::editor::EditorRenameField;

namespace editor_rename_field_test {

struct Fixture {
    // The callback captures this and appends to submitted, which is declared before field for that
    // reason: it exists before the field is built and outlives it.
    explicit Fixture(const QString& title, int maxLength = 256)
        : field(title, QStringLiteral("Save"), QStringLiteral("Untitled"), maxLength,
                [this](const QString& text) { submitted.append(text); }) {
        field.show();
    }
    QLineEdit* input() const { return field.findChild<QLineEdit*>(QStringLiteral("editorRenameFieldInput")); }
    QPushButton* confirm() const { return field.findChild<QPushButton*>(QStringLiteral("editorRenameFieldConfirm")); }
    // Plays one scripted step. "tap" clicks the confirm button, "done" presses Return in the
    // input, "type:er" types "er" and "title:New" sets the title to "New" from outside. Text in
    // any other form does nothing.
    void act(const QString& step) {
        if (step == QLatin1String("tap")) {
            QTest::mouseClick(confirm(), Qt::LeftButton);
        } else if (step == QLatin1String("done")) {
            QTest::keyClick(input(), Qt::Key_Return);
        } else if (step.startsWith(QLatin1String("type:"))) {
            QTest::keyClicks(input(), step.mid(5));
        } else if (step.startsWith(QLatin1String("title:"))) {
            field.setTitle(step.mid(6));
        }
    }

    QStringList submitted;
    EditorRenameField field;
};

}  // namespace editor_rename_field_test

class EditorRenameFieldTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensWithTheWholeTitleSelected() {
        editor_rename_field_test::Fixture fixture(QStringLiteral("Chapter One"));
        QCOMPARE(fixture.input()->text(), QStringLiteral("Chapter One"));
        QCOMPARE(fixture.input()->selectedText(), QStringLiteral("Chapter One"));
        QCOMPARE(fixture.input()->placeholderText(), QStringLiteral("Untitled"));
        QCOMPARE(fixture.confirm()->toolTip(), QStringLiteral("Save"));
        // Focus arrives through the event loop once the window is active, so this check waits,
        // while the ones above hold at once.
        QTRY_VERIFY(fixture.input()->hasFocus());
    }

    void submitsAndRefuses_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("submitted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("blanks only: disabled, done does nothing")
            << "   " << QStringList{"done", "tap"} << QStringList{} << "   " << false;
        // The callback gets the trimmed "Night Rain" while the input keeps its blanks. After that
        // the button is disabled, and neither another tap nor Return submits the same title twice.
        QTest::newRow("trimmed once by tap, then nothing")
            << "  Night Rain  " << QStringList{"tap", "tap", "done"} << QStringList{"Night Rain"}
            << "  Night Rain  " << false;
        QTest::newRow("trimmed once by done")
            << " Dawn " << QStringList{"done", "done"} << QStringList{"Dawn"} << " Dawn " << false;
        // "Old" can be submitted without an edit. The title set afterwards differs from what was
        // submitted, so the button is enabled again.
        QTest::newRow("new title while unedited: shown and submittable again")
            << "Old" << QStringList{"tap", "title:New"} << QStringList{"Old"} << "New" << true;
        QTest::newRow("the new title can be submitted")
            << "Old" << QStringList{"tap", "title:New", "done"} << QStringList{"Old", "New"} << "New" << false;
        // "er" typed after "Old" gives "Older". From then on the input belongs to the user, and a
        // title from outside must not overwrite it.
        QTest::newRow("new title after typing: the typed text stays")
            << "Old" << QStringList{"type:er", "title:New"} << QStringList{} << "Older" << true;
        // Setting the title that was just submitted must not make it submittable again.
        QTest::newRow("the same title again changes nothing")
            << "Old" << QStringList{"tap", "title:Old"} << QStringList{"Old"} << "Old" << false;
        QTest::newRow("typing over a blank title enables")
            << "" << QStringList{"type:Epilogue"} << QStringList{} << "Epilogue" << true;
    }
    void submitsAndRefuses() {
        QFETCH(QString, title);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, submitted);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        editor_rename_field_test::Fixture fixture(title);
        // Typing goes after the selected title, not over it.
        fixture.input()->end(false);
        for (const QString& step : steps) {
            fixture.act(step);
        }
        QCOMPARE(fixture.submitted, submitted);
        QCOMPARE(fixture.input()->text(), text);
        QCOMPARE(fixture.confirm()->isEnabled(), enabled);
    }

    void aNewTitleIsSelectedWhole() {
        editor_rename_field_test::Fixture fixture(QStringLiteral("Old"));
        // Drops the selection made on opening, so the one checked below can only come from
        // setTitle.
        fixture.input()->end(false);
        fixture.field.setTitle(QStringLiteral("A new title"));
        QCOMPARE(fixture.input()->selectedText(), QStringLiteral("A new title"));
    }

    void takesNoMoreThanMaxLength() {
        // Twelve letters are typed into a field limited to 8, so "ijkl" is dropped, and the
        // submitted text is the shortened one.
        editor_rename_field_test::Fixture fixture(QString(), 8);
        QTest::keyClicks(fixture.input(), QStringLiteral("abcdefghijkl"));
        QCOMPARE(fixture.input()->text(), QStringLiteral("abcdefgh"));
        fixture.act(QStringLiteral("done"));
        QCOMPARE(fixture.submitted, QStringList{QStringLiteral("abcdefgh")});
    }
};

QUILLORY_TEST_CLASS(EditorRenameFieldTest)

#include "editor_rename_field_test.moc"
