/*
 * Opens the annotation composer in a real panel inside a shown window and checks what its widgets
 * show and what the panel closes with. A test opens the composer through the shared screen
 * fixture, acts on the sheet it finds in the window, closes the panel by saving, removing or
 * dismissing, and then reads the value the pending task ends with. The sheet can only be found
 * while its panel is open, so widget checks come before closing. A save or a removal ends in a
 * composer result, a dismissal in no value.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "task_runner.h"
#include "test_locations.h"

#include "features/reader/presentation/reader_annotation_composer_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/elided_label.h"
#include "shell/app_panel.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

using namespace quillory;
using reader::ReaderAnnotationComposerInput;
using reader::ReaderAnnotationComposerResult;
using reader::ReaderAnnotationComposerSheet;
using reader::ReaderAnnotationType;

namespace composer_sheet_test {

// Has no line breaks, so the lines it takes come from wrapping alone. It must stay too long for
// the four lines of the label at the width of the panel, or the row that expects a cut fails.
const QString kLongPassage = QStringLiteral(
    "The lamp turned all night above the harbour, and the keeper counted the ships that passed the point. "
    "Each one left a thin wake of light behind it, which the waves folded back into the dark water. "
    "By the third hour the wind had turned, the gulls had gone quiet, and the keeper began to write down "
    "what he had seen, slowly, in the ledger that his father had kept before him, page after page.");

// A shown window with English texts, where the composer opens as a dialog panel.
class ComposerScreen {
public:
    // The store is handed to the scope, and the language is written before initialize() so that
    // the scope starts in English. The tests compare literal English labels and would otherwise
    // depend on the language of the machine.
    ComposerScreen() : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
        // Wider than the 520 the panel may take, so there is room beside it.
        window.resize(760, 620);
        window.show();
    }

    // Starts the composer and returns the task that will hold its closing value. A QCoro task runs
    // at once up to its first suspension, and the tests count on the sheet being in the window
    // when this returns. Keep the task in a local: it is the only way to the result.
    QCoro::Task<std::optional<QVariant>> open(ReaderAnnotationComposerInput input) {
        app::AppPanelOptions options;
        options.name = QStringLiteral("composer-test-panel");
        options.maxWidth = 520;
        // The builder gets its own copies of the colours and the input, so it needs neither this
        // object nor the caller's argument. A change to colors after open() does not reach the
        // sheet.
        const controls::SharedPanelColors shown = colors;
        return app::AppPanel::open(&window, std::move(options),
                                   [shown, input](app::AppPanel& panel) -> QWidget* {
                                       // Created without a parent here; the panel puts it into the
                                       // window's object tree, which is where sheet() looks for
                                       // it.
                                       return new ReaderAnnotationComposerSheet(shown, input, panel);
                                   });
    }

    // Searches the window's descendants afresh on each call and gives null when there is no
    // composer, so the save test can use it to see whether the sheet is still there.
    ReaderAnnotationComposerSheet* sheet() const {
        return window.findChild<ReaderAnnotationComposerSheet*>();
    }
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }

private:
    // The order of these members matters. The scope is built on the store, so the store comes
    // first, and the window comes after both so that it is destroyed while the texts still exist.
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;

public:
    QWidget window;
    // Public so that a test can replace the colours, which has to happen before open().
    controls::SharedPanelColors colors{QColor(0xFFFFFF), QColor(0x1F1B16), QColor(0x6B645C), QColor(0x3A6EA5),
                                       QColor(0xC9C2B8)};
};

// Builds an input with fixed selected text. A null body, the default, means no initial body at
// all, while an empty but non-null string is passed on as a body. The hint is left unset, which
// gives the default placeholder.
ReaderAnnotationComposerInput composerInput(const QString& type, const QString& body = {},
                                            bool allowDelete = false) {
    return {.selectedText = QStringLiteral("the lamp turned all night"),
            .initialBody = body.isNull() ? std::nullopt : std::optional<QString>(body),
            .initialType = reader::readerAnnotationTypeByName(type),
            .hintText = std::nullopt,
            .allowDelete = allowDelete};
}

// Waits up to five seconds for the panel to close and returns what it closed with. If it stays
// open, the marker text comes back instead, which equals neither an absent value nor a composer
// result, so the caller's comparison fails rather than the run hanging. The task is moved from, so
// call this once per opened panel.
std::optional<QVariant> composerClosedWith(QCoro::Task<std::optional<QVariant>>& opened) {
    [[maybe_unused]] const bool closed = QTest::qWaitFor([&] { return opened.isReady(); }, 5000);
    if (!opened.isReady()) return QVariant(QStringLiteral("<still open>"));
    return test::run(std::move(opened));
}

// "remove|type|body", or "none" for no result.
QString composerDescribed(const std::optional<ReaderAnnotationComposerResult>& result) {
    if (!result) return QStringLiteral("none");
    // For example, a saved thought with the body "what if" becomes "keep|thought|what if", and an
    // underline without text ends in a bare bar: "keep|underline|".
    return QStringList{result->remove ? QStringLiteral("remove") : QStringLiteral("keep"),
                       reader::readerAnnotationTypeName(result->type), result->body}
        .join(u'|');
}

}  // namespace composer_sheet_test

using namespace composer_sheet_test;

// Each slot builds its own screen, so no window, preference or panel passes from one test to the
// next. Qt Test runs a slot once for each row of the function of the same name ending in _data.
class ReaderAnnotationComposerSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The literals fix the English words and their order; the second comparison ties the same
    // labels to the localisation keys. Later tests press segments by this order: 0 is note, 1 is
    // thought, 2 is underline.
    void segmentsTakeTheLocalisedLabels() {
        ComposerScreen screen;
        QCoro::Task<std::optional<QVariant>> opened = screen.open(composerInput(QStringLiteral("note")));
        QStringList labels;
        for (QPushButton* segment : screen.sheet()->segments()) labels << segment->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("Annotation"), QStringLiteral("Inspiration"),
                                      QStringLiteral("Foreshadowing")}));
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QCOMPARE(labels, (QStringList{texts.writerAnnotationTypeNote(), texts.writerAnnotationTypeThought(),
                                      texts.writerAnnotationTypeUnderline()}));
        // The panel is closed before the screen goes out of scope, and the absent value shows that
        // a dismissal reports nothing.
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
    }

    // Each row: the initial type, the segments pressed in turn, and then the
    // type held, the segment marked and what save closes with.
    void segmentChoice_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("marked");
        QTest::newRow("note") << "note" << QList<int>{} << "note" << 0;
        QTest::newRow("thought") << "thought" << QList<int>{} << "thought" << 1;
        QTest::newRow("underline") << "underline" << QList<int>{} << "underline" << 2;
        // Highlight has no segment of its own. It is shown under the first one, but the type held
        // stays highlight, so saving without a choice does not turn it into a note.
        QTest::newRow("highlight shows as note") << "highlight" << QList<int>{} << "highlight" << 0;
        // Pressing the segment that is already marked is not a change, so highlight survives it.
        QTest::newRow("highlight kept when note is pressed")
            << "highlight" << QList<int>{0} << "highlight" << 0;
        QTest::newRow("highlight to thought") << "highlight" << QList<int>{1} << "thought" << 1;
        // Once another segment has been chosen the highlight is gone: 1 makes it a thought, and 0
        // then makes it a real note.
        QTest::newRow("highlight to thought and back to note")
            << "highlight" << QList<int>{1, 0} << "note" << 0;
        QTest::newRow("note to underline") << "note" << QList<int>{2} << "underline" << 2;
    }
    void segmentChoice() {
        QFETCH(QString, initial);
        QFETCH(QList<int>, pressed);
        QFETCH(QString, type);
        QFETCH(int, marked);
        ComposerScreen screen;
        // The spaces around the body show that saving trims it even when the field was never
        // edited, hence "a line" in the expected result.
        QCoro::Task<std::optional<QVariant>> opened =
            screen.open(composerInput(initial, QStringLiteral("  a line  ")));
        ReaderAnnotationComposerSheet* sheet = screen.sheet();
        for (const int index : pressed) QTest::mouseClick(sheet->segments().at(index), Qt::LeftButton);
        QCOMPARE(reader::readerAnnotationTypeName(sheet->type()), type);
        QCOMPARE(sheet->markedSegment(), marked);
        // Exactly one segment is checked, and it alone carries an icon. With marked at 1, segments
        // 0 and 2 must have a null icon and segment 1 must not.
        for (int index = 0; index < sheet->segments().size(); ++index) {
            QCOMPARE(sheet->segments().at(index)->isChecked(), index == marked);
            QCOMPARE(sheet->segments().at(index)->icon().isNull(), index != marked);
        }
        sheet->saveButton()->click();
        QCOMPARE(composerDescribed(reader::readerAnnotationComposerResultOf(composerClosedWith(opened))),
                 QStringLiteral("keep|") + type + QStringLiteral("|a line"));
    }

    void selectedTextTakesAtMostFourLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << "the lamp turned all night" << 1 << false;
        // This row uses the constant and the next one the number 4, so changing the limit in the
        // sheet breaks a row here.
        QTest::newRow("long") << kLongPassage << ReaderAnnotationComposerSheet::kSelectedTextMaxLines << true;
        // Hard line breaks count towards the limit as wrapped lines do: of six lines four are
        // shown, and the fourth ends in an ellipsis.
        QTest::newRow("many short lines") << "one\ntwo\nthree\nfour\nfive\nsix" << 4 << true;
    }
    void selectedTextTakesAtMostFourLines() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        ComposerScreen screen;
        ReaderAnnotationComposerInput input = composerInput(QStringLiteral("note"));
        input.selectedText = text;
        QCoro::Task<std::optional<QVariant>> opened = screen.open(input);
        cards::ElidedLabel* label = screen.sheet()->selectedTextLabel();
        // The label keeps the whole text; only the visible lines are cut.
        QCOMPARE(label->text(), text);
        const QStringList shown = label->visibleLines();
        QCOMPARE(shown.size(), lines);
        // U+2026 is the ellipsis character. It must be missing when nothing was cut.
        QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
        // The layout has to give the label just the height it asks for at its final width, or
        // lines would be clipped or a gap left below them.
        QCOMPARE(label->height(), label->heightForWidth(label->width()));
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
    }

    void fieldIsTwoLinesAndFocused_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("placeholder");
        // A null body and a null hint stand for values that are not set. The other row's body ends
        // in a space on purpose: the field must show stored text untouched, since trimming belongs
        // to saving.
        QTest::newRow("new, default hint") << QString() << QString() << "Write your annotation…";
        QTest::newRow("editing, own hint") << "kept as it was "
                                           << "What does it foreshadow?"
                                           << "What does it foreshadow?";
    }
    void fieldIsTwoLinesAndFocused() {
        QFETCH(QString, body);
        QFETCH(QString, hint);
        QFETCH(QString, placeholder);
        ComposerScreen screen;
        ReaderAnnotationComposerInput input = composerInput(QStringLiteral("thought"), body);
        if (!hint.isNull()) input.hintText = hint;
        QCoro::Task<std::optional<QVariant>> opened = screen.open(input);
        QPlainTextEdit* field = screen.sheet()->field();
        QCOMPARE(field->toPlainText(), body.isNull() ? QString() : body);
        QCOMPARE(field->placeholderText(), placeholder);
        // Focus arrives through the event loop, so this retries instead of checking once.
        QTRY_VERIFY(field->hasFocus());
        const int line = field->fontMetrics().lineSpacing();
        // The viewport is measured because the frame around it holds no text. The range allows
        // some padding but not another whole line: for two lines of 17 pixels, heights from 34 to
        // 50 pass.
        QVERIFY2(field->viewport()->height() >= ReaderAnnotationComposerSheet::kFieldLines * line &&
                     field->viewport()->height() < (ReaderAnnotationComposerSheet::kFieldLines + 1) * line,
                 qPrintable(QStringLiteral("%1 for lines of %2").arg(field->viewport()->height()).arg(line)));
        // More text scrolls rather than growing the field.
        const int height = field->height();
        field->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
        // Lets any pending layout work run first; without it the old height could be read before
        // the field had a chance to grow.
        QCoreApplication::processEvents();
        QCOMPARE(field->height(), height);
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
    }

    void removeOnlyWhenAllowed_data() {
        QTest::addColumn<bool>("allowed");
        QTest::newRow("new annotation") << false;
        QTest::newRow("editing") << true;
    }
    void removeOnlyWhenAllowed() {
        QFETCH(bool, allowed);
        ComposerScreen screen;
        QCoro::Task<std::optional<QVariant>> opened =
            screen.open(composerInput(QStringLiteral("thought"), QStringLiteral("an idea"), allowed));
        ReaderAnnotationComposerSheet* sheet = screen.sheet();
        // The accessor and the lookup by object name must agree, so without permission the button
        // does not exist at all rather than being hidden.
        QCOMPARE(sheet->removeButton() != nullptr, allowed);
        QCOMPARE(screen.window.findChild<QPushButton*>(
                     QString(reader::kReaderAnnotationComposerRemoveName)) != nullptr,
                 allowed);
        QCOMPARE(sheet->saveButton()->text(), QStringLiteral("Save annotation"));
        if (!allowed) {
            QVERIFY(screen.layer()->dismiss());
            QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
            return;
        }
        QPushButton* remove = sheet->removeButton();
        QVERIFY(remove->isVisible());
        QCOMPARE(remove->text(), QStringLiteral("Remove annotation"));
        QVERIFY(!remove->icon().isNull());
        // Remove stands to the left of save with its middle at the same height. Positions are
        // relative to the parent, so these comparisons mean something only while both buttons have
        // the same one.
        QVERIFY(remove->x() < sheet->saveButton()->x());
        QCOMPARE(remove->y() + remove->height() / 2,
                 sheet->saveButton()->y() + sheet->saveButton()->height() / 2);
        // The composer opened as a thought with text, and underline is pressed before removing.
        // The expected "remove|note|" shows that a removal carries neither the type nor the body,
        // so a caller must look at the remove flag first.
        QTest::mouseClick(sheet->segments().at(2), Qt::LeftButton);
        remove->click();
        QCOMPARE(composerDescribed(reader::readerAnnotationComposerResultOf(composerClosedWith(opened))),
                 QStringLiteral("remove|note|"));
    }

    // A result of "open" means that save is refused and the panel stays. Notes and thoughts need
    // some text besides white space, while underlines and highlights may be saved with an empty
    // body.
    void save_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("note trimmed") << "note"
                                      << "  a remark \n"
                                      << "keep|note|a remark";
        QTest::newRow("note of spaces refused") << "note"
                                                << "   "
                                                << "open";
        QTest::newRow("empty note refused") << "note"
                                            << ""
                                            << "open";
        // U+3000, the full-width space of Chinese and Japanese text, counts as white space too.
        QTest::newRow("thought of ideographic spaces refused")
            << "thought" << QString(QChar(0x3000)).repeated(2) << "open";
        QTest::newRow("thought") << "thought"
                                 << "what if"
                                 << "keep|thought|what if";
        QTest::newRow("empty underline accepted") << "underline"
                                                  << ""
                                                  << "keep|underline|";
        QTest::newRow("underline of spaces accepted") << "underline"
                                                      << "  "
                                                      << "keep|underline|";
        QTest::newRow("empty highlight accepted") << "highlight"
                                                  << ""
                                                  << "keep|highlight|";
        // Only the ends are trimmed; the line break inside the note is kept.
        QTest::newRow("inner lines kept") << "note"
                                          << " one\ntwo "
                                          << "keep|note|one\ntwo";
    }
    void save() {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        ComposerScreen screen;
        QCoro::Task<std::optional<QVariant>> opened = screen.open(composerInput(type));
        ReaderAnnotationComposerSheet* sheet = screen.sheet();
        sheet->field()->setPlainText(typed);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        // Gives a close that was wrongly started the chance to finish, so that the check for a
        // task still pending means something.
        QCoreApplication::processEvents();
        if (result == QLatin1String("open")) {
            QVERIFY(!opened.isReady());
            QVERIFY(screen.sheet() != nullptr && screen.sheet()->isVisible());
            // A refused save must leave the panel usable, so it can still be dismissed and then
            // ends without a value.
            QVERIFY(screen.layer()->dismiss());
            QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
            return;
        }
        QCOMPARE(composerDescribed(reader::readerAnnotationComposerResultOf(composerClosedWith(opened))),
                 result);
    }

    void dismissGivesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("dismissed") << false;
        QTest::newRow("escape") << true;
    }
    void dismissGivesNothing() {
        QFETCH(bool, escape);
        ComposerScreen screen;
        // Opened with text and with removal allowed, so that there is something a dismissal could
        // wrongly hand back.
        QCoro::Task<std::optional<QVariant>> opened =
            screen.open(composerInput(QStringLiteral("note"), QStringLiteral("typed but not saved"), true));
        if (escape) {
            // The key goes straight to the layer, so this row does not depend on which widget has
            // the focus.
            QTest::keyClick(screen.layer(), Qt::Key_Escape);
        } else {
            QVERIFY(screen.layer()->dismiss());
        }
        // Kept in a variable because the helper moves the task out and cannot be asked a second
        // time.
        const std::optional<QVariant> closed = composerClosedWith(opened);
        QCOMPARE(closed, std::optional<QVariant>());
        QCOMPARE(composerDescribed(reader::readerAnnotationComposerResultOf(closed)), QStringLiteral("none"));
    }

    void resultOfOtherValues_data() {
        QTest::addColumn<QVariant>("value");
        // The text looks just like a described result, yet it must not be read as one: only a
        // value holding the real result type counts.
        QTest::newRow("text") << QVariant(QStringLiteral("keep|note|x"));
        // Here a value is present but holds nothing, unlike a dismissal, where the optional itself
        // is empty.
        QTest::newRow("empty variant") << QVariant();
    }
    void resultOfOtherValues() {
        QFETCH(QVariant, value);
        QCOMPARE(composerDescribed(reader::readerAnnotationComposerResultOf(value)), QStringLiteral("none"));
    }

    // A picture in the product's look, for a person to check.
    void rendersInTheProductLook() {
        // Declared before the screen so that the window is created under this look and destroyed
        // before the look ends.
        const test::ScopedProductLook look;
        ComposerScreen screen;
        // Taken from the theme once the look is in place and before open() copies the colours into
        // the builder.
        screen.colors = controls::SharedPanelColors::fromTheme(*appearance::AppTheme::current());
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        ReaderAnnotationComposerInput input =
            composerInput(QStringLiteral("thought"), QStringLiteral("灯塔的光，是他父亲留下的。"), true);
        // Long enough to be cut, so the picture includes the ellipsis along with the filled field
        // and the remove button.
        input.selectedText = kLongPassage;
        QCoro::Task<std::optional<QVariant>> opened = screen.open(input);
        QTRY_VERIFY(screen.sheet()->field()->hasFocus());
        QCoreApplication::processEvents();
        const QStringList illegible = test::illegibleButtons(*screen.layer());
        // The offending buttons are joined into the failure message, one on each line.
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        // The name is given without an extension; the path returned has to be the .png one.
        const QString path =
            test::saveProductScreenshot(screen.window, QStringLiteral("reader/annotation-composer"));
        QCOMPARE(path, test::screenshotPath(QStringLiteral("reader/annotation-composer.png")));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(screen.layer()->dismiss());
        QCOMPARE(composerClosedWith(opened), std::optional<QVariant>());
    }
};

// The class has Q_OBJECT in a .cpp file, so its moc output is included below, after the definition
// it refers to.
QUILLORY_TEST_CLASS(ReaderAnnotationComposerSheetTest)
#include "reader_annotation_composer_sheet_test.moc"
