/*
 * Checks what happens when an AI result is written into an editor and how the outcome is reported.
 * A test builds a screen over a two-paragraph chapter, asks it for a plan anchored in that
 * chapter, then runs a writer on the same state and compares the returned status, the document,
 * the plan's applied flag and the logged notices. Blank or planless results end silently, applied
 * and refused ones leave one notice, and a whole-chapter result opens a dialog and leaves the
 * document alone. The plan has to be captured before the edit that is meant to conflict with it.
 */
#include "test_registry.h"

#include "features/editor/presentation/editor_ai_result_writer.h"
#include "l10n/localization_scope.h"
#include "platform/editor/editing_commands.h"
#include "platform/editor/node_types.h"
#include "platform/preferences/preference_store.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "shell/app_panel.h"
#include "task_runner.h"
#include "test_locations.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace editor_ai_result_writer_test {

namespace ai = quillory::ai;
namespace app = quillory::app;
namespace editor = quillory::editor;
namespace l10n = quillory::l10n;
namespace test = quillory::test;
using editor::Document;
using editor::EditorAiApplyPlan;
using editor::EditorAiResultWriter;
using editor::EditorAiTextAnchor;
using editor::EditorAiWriteStatus;
using editor::EditorState;
using editor::Node;
using editor::Selection;
using editor::TextDelta;
using Duration = std::optional<std::chrono::milliseconds>;

const QString kChapter = QStringLiteral("chapter-7");
// The action name is repeated inside the notices, as in "Polish applied (6 characters)", so the
// expected texts below change with it.
const QString kAction = QStringLiteral("Polish");

// The first block is 14 characters long with "rain" at 4 to 8, and the offsets used for the plans
// rest on that. The plain text joins the blocks with a blank line, which is why the expected
// strings contain "\n\n".
Document writerChapter() {
    return Document::fromBlocks({Node::text(editor::names::paragraph, TextDelta(QStringLiteral("The rain fell."))),
                                 Node::text(editor::names::paragraph, TextDelta(QStringLiteral("She waited.")))});
}

struct Notice {
    QString text;
    // An empty duration and a set one are told apart: a conflict passes none, an applied result
    // passes 1000 ms.
    Duration duration;
};

// An editor over the chapter with a shown window for dialogs and a snack-bar log.
struct WriterScreen {
    WriterScreen() {
        // The size and the show() come before any write, because a result dialog over a widget
        // that is not shown finishes at once and creates no panel.
        window.resize(760, 620);
        window.show();
    }
    // The writer is given the addresses of this screen's state and window, and its callback
    // captures this, so the screen has to outlive the writer and stay in place.
    EditorAiResultWriter writer() {
        return EditorAiResultWriter(
            &state, kChapter,
            [this](const QString& text, Duration duration) { notices.push_back({text, duration}); }, &window);
    }
    // Anchors a plan at a fixed place, moving the selection first except in chapter mode. An
    // unlisted mode falls through to an inline insertion, which is how "hint" gets its plan. The
    // captured optionals are dereferenced unchecked, so the places chosen here must be ones that
    // can be captured.
    std::shared_ptr<EditorAiApplyPlan> plan(const QString& mode) {
        if (mode == QLatin1String("replace")) {
            // Covers "rain", so the result "poured" turns the block into "The poured fell."
            state.setSelection(Selection::single({0}, 4, 8));
            return std::make_shared<EditorAiApplyPlan>(EditorAiApplyPlan::forReplacement(
                *EditorAiTextAnchor::capture(kChapter, state, ai::AiPanelInputScope::selection)));
        }
        if (mode == QLatin1String("chapter")) {
            return std::make_shared<EditorAiApplyPlan>(EditorAiApplyPlan::forReplacement(
                *EditorAiTextAnchor::capture(kChapter, state, ai::AiPanelInputScope::chapter)));
        }
        // Offset 14 is the end of the first block, so a continuation leaves no remainder to move
        // into a block of its own.
        state.setSelection(Selection::collapsed({0}, 14));
        return std::make_shared<EditorAiApplyPlan>(EditorAiApplyPlan::forInsertion(
            *EditorAiTextAnchor::captureCaret(kChapter, state),
            mode == QLatin1String("continue") ? ai::AiWritingApplyMode::insertParagraph
                                              : ai::AiWritingApplyMode::insertInline));
    }
    // Null while no panel lies over the window, which lets a test prove that no dialog was opened.
    app::AppPanelLayer* layer() const { return window.findChild<app::AppPanelLayer*>(); }

    EditorState state{writerChapter()};
    QWidget window;
    std::vector<Notice> notices;
};

// Keeps the event loop going for up to five seconds until the task finishes. On a timeout it
// returns skipped, so the caller's comparison with wholeChapterDraft fails instead of an
// unfinished task being run.
EditorAiWriteStatus closedWith(QCoro::Task<EditorAiWriteStatus>& task) {
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return task.isReady(); }, 5000);
    if (!task.isReady()) return EditorAiWriteStatus::skipped;
    return test::run(std::move(task));
}

class EditorAiResultWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The language must be stored before the scope initializes; the notices, title and button
        // text are compared with English strings.
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
    }

    void blankResultIsSkipped_data() {
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("result");
        // A plan is still built for this row, but the writer receives null; the plan stays around
        // for the check of its flag at the end.
        QTest::newRow("no plan") << false << "replace" << "Words";
        QTest::newRow("blank replacement") << true << "replace" << "   ";
        // The ideographic space U+3000 counts as blank too, so a result made of line breaks and
        // that character has nothing to insert.
        QTest::newRow("line breaks for a continuation") << true << "continue" << " \r\n\n\u3000\n";
        QTest::newRow("blank chapter draft") << true << "chapter" << "\n\n";
    }
    void blankResultIsSkipped() {
        QFETCH(bool, withPlan);
        QFETCH(QString, mode);
        QFETCH(QString, result);
        WriterScreen screen;
        std::shared_ptr<EditorAiApplyPlan> plan = screen.plan(mode);
        const Document before = screen.state.document();
        EditorAiResultWriter writer = screen.writer();
        QCoro::Task<EditorAiWriteStatus> writing = writer.write(kAction, withPlan ? plan : nullptr, result);
        // Skipping waits for nothing, so the task has to be complete as soon as write() returns.
        QVERIFY(writing.isReady());
        QCOMPARE(test::run(std::move(writing)), EditorAiWriteStatus::skipped);
        QVERIFY(screen.notices.empty());
        QVERIFY(screen.layer() == nullptr);
        QVERIFY(screen.state.document().isSame(before));
        QVERIFY(!plan->applied);
    }

    void appliedResultIsAnnounced_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replacement") << "replace" << "poured" << "The poured fell.\n\nShe waited.";
        // The blank edges go and the empty line splits the result, giving two new blocks after the
        // first one. The notice still counts the raw result: 25 characters, with two leading
        // spaces and three line breaks.
        QTest::newRow("continuation") << "continue" << "  It stopped.\n\nThen sun.\n"
                                      << "The rain fell.\n\nIt stopped.\n\nThen sun.\n\nShe waited.";
        // The lines of a hint are joined with nothing between them, so "Then" and "it" touch. 15
        // characters go in while the notice reports the 17 that were returned.
        QTest::newRow("two-line hint") << "hint" << " Then\nit stopped." << "The rain fell.Thenit stopped.\n\nShe waited.";
    }
    void appliedResultIsAnnounced() {
        QFETCH(QString, mode);
        QFETCH(QString, result);
        QFETCH(QString, expected);
        WriterScreen screen;
        std::shared_ptr<EditorAiApplyPlan> plan = screen.plan(mode);
        EditorAiResultWriter writer = screen.writer();
        QCoro::Task<EditorAiWriteStatus> writing = writer.write(kAction, plan, result);
        QCOMPARE(test::run(std::move(writing)), EditorAiWriteStatus::applied);
        QCOMPARE(screen.state.document().plainText(), expected);
        QVERIFY(plan->applied);
        QCOMPARE(screen.notices.size(), std::size_t(1));
        // The count is of the result as returned, blanks and line breaks included.
        QCOMPARE(screen.notices[0].text,
                 QStringLiteral("Polish applied (%1 characters)").arg(result.size()));
        QCOMPARE(screen.notices[0].duration, Duration(std::chrono::milliseconds(1000)));
    }

    void conflictIsAnnounced_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("edit");
        QTest::newRow("replacement after typing") << "replace" << "type";
        QTest::newRow("continuation after typing") << "continue" << "type";
        QTest::newRow("hint after typing") << "hint" << "type";
        QTest::newRow("same plan written twice") << "replace" << "write twice";
        QTest::newRow("editor gone") << "hint" << "gone";
    }
    void conflictIsAnnounced() {
        QFETCH(QString, mode);
        QFETCH(QString, edit);
        WriterScreen screen;
        std::shared_ptr<EditorAiApplyPlan> plan = screen.plan(mode);
        EditorAiResultWriter writer = screen.writer();
        auto gone = std::make_unique<EditorState>(writerChapter());
        if (edit == QLatin1String("type")) {
            // The edit lands in the second block while the plans aim at the first: a change
            // elsewhere in the chapter is enough for a conflict.
            screen.state.setSelection(Selection::collapsed({1}, 3));
            QVERIFY(editor::insertText(screen.state, QStringLiteral("x")));
        } else if (edit == QLatin1String("write twice")) {
            QCOMPARE(test::run(writer.write(kAction, plan, QStringLiteral("poured"))), EditorAiWriteStatus::applied);
            // Drops the notice of the first, successful write, so that the single notice counted
            // below belongs to the second one.
            screen.notices.clear();
        } else {
            // Points the writer at a separate state that is destroyed before the write. The plan
            // was captured from the screen's own state, which stays unchanged, so the refusal
            // comes from the lost editor and not from an edit.
            writer = EditorAiResultWriter(gone.get(), kChapter,
                                          [&screen](const QString& text, Duration duration) {
                                              screen.notices.push_back({text, duration});
                                          },
                                          &screen.window);
            gone.reset();
        }
        // True in the "write twice" row and false in the others, so the flag is compared with its
        // earlier value: a conflict must not alter it either way.
        const bool wasApplied = plan->applied;
        const Document before = screen.state.document();
        QCoro::Task<EditorAiWriteStatus> writing = writer.write(kAction, plan, QStringLiteral("poured"));
        QCOMPARE(test::run(std::move(writing)), EditorAiWriteStatus::conflict);
        QVERIFY(screen.state.document().isSame(before));
        QCOMPARE(plan->applied, wasApplied);
        QCOMPARE(screen.notices.size(), std::size_t(1));
        QCOMPARE(screen.notices[0].text, QStringLiteral("The text changed meanwhile; Polish was not applied."));
        QCOMPARE(screen.notices[0].duration, Duration());
    }

    void chapterScopeShowsTheDraft() {
        const test::ScopedProductLook look;
        WriterScreen screen;
        std::shared_ptr<EditorAiApplyPlan> plan = screen.plan(QStringLiteral("chapter"));
        const Document before = screen.state.document();
        EditorAiResultWriter writer = screen.writer();
        const QString draft = QStringLiteral("第一章\n\nThe rain fell harder, and she kept waiting by the door.");
        QCoro::Task<EditorAiWriteStatus> writing = writer.write(kAction, plan, draft);
        // The task stays suspended while the dialog is open and yields its status after the dialog
        // closes.
        QVERIFY(!writing.isReady());

        app::AppPanelLayer* layer = screen.layer();
        QVERIFY(layer != nullptr);
        QCOMPARE(layer->options().form, app::AppPanelForm::Dialog);
        QVERIFY(layer->options().barrierDismissible);
        const auto* title = layer->findChild<QLabel*>(QStringLiteral("appPanelTitle"));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("Chapter draft"));
        const auto* text = layer->findChild<QPlainTextEdit*>();
        QVERIFY(text != nullptr);
        QCOMPARE(text->toPlainText(), draft);
        QVERIFY(text->isReadOnly());
        // Read-only alone is not enough: the draft is not put into the chapter, so its text has to
        // remain selectable for the user.
        QVERIFY(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        const QList<QPushButton*> buttons = layer->findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), qsizetype(1));
        QCOMPARE(buttons[0]->text(), QStringLiteral("Close"));
        // The picture is taken while the dialog is still up, so it has to come before the click on
        // Close.
        QVERIFY(screen.window.grab().save(test::screenshotPath(QStringLiteral("editor/ai_chapter_draft_dialog.png"))));

        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(closedWith(writing), EditorAiWriteStatus::wholeChapterDraft);
        QVERIFY(screen.state.document().isSame(before));
        QVERIFY(screen.notices.empty());
        QVERIFY(!plan->applied);
    }

    // Leaves out the fourth argument, and the text then takes no interaction at all, in contrast
    // to the selectable chapter draft.
    void resultDialogClosesOnTheBarrier() {
        WriterScreen screen;
        QCoro::Task<void> shown = editor::showEditorAiResultDialog(QStringLiteral("Draft"), &screen.window,
                                                                   QStringLiteral("Title"));
        QVERIFY(!shown.isReady());
        app::AppPanelLayer* layer = screen.layer();
        QVERIFY(layer != nullptr);
        const auto* text = layer->findChild<QPlainTextEdit*>();
        QVERIFY(text != nullptr);
        QCOMPARE(text->textInteractionFlags(), Qt::TextInteractionFlags(Qt::NoTextInteraction));
        // A point close to the layer's corner lies outside the dialog, so the click hits the
        // barrier rather than the panel.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(QTest::qWaitFor([&] { return shown.isReady(); }, 5000));
    }

    // With a null or hidden overlay nobody could close a dialog, so the task has to finish
    // immediately instead of leaving its caller waiting.
    void resultDialogNeedsAShownOverlay() {
        QCoro::Task<void> without = editor::showEditorAiResultDialog(QStringLiteral("Draft"), nullptr,
                                                                     QStringLiteral("Title"), true);
        QVERIFY(without.isReady());
        QWidget hidden;
        QCoro::Task<void> unmounted = editor::showEditorAiResultDialog(QStringLiteral("Draft"), &hidden,
                                                                       QStringLiteral("Title"), true);
        QVERIFY(unmounted.isReady());
        QVERIFY(hidden.findChild<app::AppPanelLayer*>() == nullptr);
    }

private:
    // Declared ahead of the scope that is constructed from it, so it is built first and destroyed
    // last.
    quillory::platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_{preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())};
};

}  // namespace editor_ai_result_writer_test

using editor_ai_result_writer_test::EditorAiResultWriterTest;
QUILLORY_TEST_CLASS(EditorAiResultWriterTest)

#include "editor_ai_result_writer_test.moc"
