/*
 * Drives the import, export and rename operations of a chapter editor body through the panels they
 * open, and checks the text shown, the text stored, the snapshots and the signals. TransferSpace
 * holds the real library, a fake clipboard, a shown window and the body, and its open() must run
 * before its other helpers. A test starts an operation and keeps its task, waits for the panel,
 * works the panel's widgets by object name and then runs the task to its end. The task can
 * complete only after the panel is answered, dismissed or destroyed, so that order matters in each
 * test.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/editor/presentation/editor_rename_field.h"
#include "features/chapter_page/presentation/chapter_editor_content.h"
#include "features/chapter_page/presentation/chapter_editor_transfer_dialogs.h"
#include "l10n/app_localizations.h"
#include "shell/app_clipboard_service.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContent;

namespace {

// Hands out what the test put on it and keeps what was copied.
class TransferClipboard final : public app::AppClipboardService {
public:
    // Gives only the plain part, while readContent() below also carries the HTML. A test that puts
    // both on the clipboard can therefore tell which of the two was used.
    QCoro::Task<std::optional<QString>> readText() override { co_return content.plainText; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return content; }
    QCoro::Task<void> copyText(QString text) override {
        // Each copy is appended, so comparing the whole list also catches a second, unwanted copy.
        copied << text;
        co_return;
    }

    app::AppClipboardContent content;
    QStringList copied;
};

// Lets a data row name the operation, so one test body can cover several of them through
// startOperation().
enum class TransferOperation { Import, PlainExport, MarkdownExport, Rename };

// This is a plain function, not a coroutine: it hands back the body's own task. isReady() on the
// result therefore speaks of the operation itself, and the operation has already run up to its
// first suspension when this returns.
QCoro::Task<void> startOperation(ChapterEditorContent& content, TransferOperation operation) {
    switch (operation) {
    case TransferOperation::Import: return content.importContent();
    case TransferOperation::PlainExport: return content.exportPlainText();
    case TransferOperation::MarkdownExport: return content.exportMarkdown();
    case TransferOperation::Rename: return content.renameChapter();
    }
    // Reached only for a value outside the enumerators; it gives every path a task to return.
    return content.importContent();
}

// A body over the real library in a shown window, and the panels it opens there.
struct TransferSpace {
    // Declared first and so destroyed last: the body uses the workspace, sessions and timers in
    // here until it is gone.
    EditorSpace space;
    std::shared_ptr<TransferClipboard> clipboard = std::make_shared<TransferClipboard>();
    QWidget window;
    // Declared after the window so that it is destroyed first. The window is its QWidget parent
    // and would delete it as a child, after which this pointer would delete it again.
    std::unique_ptr<ChapterEditorContent> content;

    // Builds the body, attaches it and spins the event loop until loading has ended one way or the
    // other. It also returns for a chapter that can't be loaded; state().editorState() is then
    // null, and blocks() must not be called.
    ChapterEditorContent& open(const QString& chapterId, bool readOnly = false,
                               editor::EditorProfile profile = editor::EditorProfile::novel) {
        chapter_page::LibraryChapterEditorBody body;
        body.repository = space.workspace;
        body.chapterId = chapterId;
        body.sessions = space.sessions;
        body.clipboard = clipboard;
        // With autosave off, a write seen in the store or a clean dirty flag comes from the
        // operation under test and not from a background save.
        body.autosaveEnabled = false;
        body.readOnly = readOnly;
        body.editorConfig.profile = profile;
        // aFailedRenameIsShownAsAnError compares against the English wording, so it depends on
        // this code.
        body.languageCode = QStringLiteral("en");
        // Debounce, delays and clock all come from the fixture's one time object, so they agree
        // with each other.
        body.timers = chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time,
                                                   .clock = &space.time.clock};
        content = std::make_unique<ChapterEditorContent>(body, &window);
        window.resize(900, 700);
        content->resize(900, 700);
        // Shown before attach() because isVisible() on the failure label is true only when its
        // parents are visible too. In a hidden window the wait below could not notice a failed
        // load.
        window.show();
        content->attach();
        auto* failed = content->findChild<QLabel*>(QStringLiteral("chapterEditorLoadFailed"));
        // Two exits are needed: the shell appears after a successful load, the label after a
        // failed one. Waiting for the shell alone would spend the full 20 seconds on a missing
        // chapter.
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&] { return content->shell() != nullptr || failed->isVisible(); }, 20000);
        return *content;
    }

    // Returns the first layer that is still open, or null. A finished layer can still be a child
    // of the window for a while, so finding a layer isn't enough to say that a panel is open.
    app::AppPanelLayer* panel() const {
        for (app::AppPanelLayer* layer : window.findChildren<app::AppPanelLayer*>()) {
            if (!layer->isFinished()) return layer;
        }
        return nullptr;
    }
    // Searches inside the open panel only, so a widget of the same name in the editor can't be
    // picked by mistake. The result is null when no panel is open or the name or type doesn't
    // match.
    template <class T>
    T* find(QLatin1String name) const {
        app::AppPanelLayer* layer = panel();
        return layer == nullptr ? nullptr : layer->findChild<T*>(QString(name));
    }
    bool waitForPanel() const {
        return QTest::qWaitFor([this] { return panel() != nullptr; }, 5000);
    }

    // Reads the top-level blocks of the document in the editor, not the stored text. Tests that
    // care about storage ask the workspace or space.stored() as well.
    QStringList blocks() const {
        QStringList texts;
        const editor::Document& document = content->state().editorState()->document();
        for (int i = 0; i < document.blockCount(); ++i) texts << document.nodeAt({i}).plainText();
        return texts;
    }
    // Asks the library itself, so a snapshot counts only once it has been stored.
    std::vector<story::ChapterSnapshotVersion> snapshots(const QString& chapterId) {
        return run(space.workspace->listChapterSnapshots(chapterId));
    }

    // Opens the import dialog, types text and confirms; completes with the import.
    void importText(const QString& text) {
        // The task is started but not run yet: it waits for the dialog, and running it before the
        // click would wait for an answer that never comes.
        QCoro::Task<void> importing = content->importContent();
        QVERIFY(waitForPanel());
        find<QPlainTextEdit>(chapter_page::kChapterImportFieldName)->setPlainText(text);
        find<QPushButton>(chapter_page::kChapterImportConfirmName)->click();
        // Returns only when the import is complete, so callers can check blocks, snapshots and
        // signals straight away.
        run(std::move(importing));
    }
};

// Takes the first argument of each emission, in order, so the spied signal must have at least one.
// Comparing the list checks the number of emissions together with their texts.
QStringList signalTexts(const QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& call : spy) texts << call.first().toString();
    return texts;
}

}  // namespace

class ChapterEditorTransferTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importedTextBecomesParagraphs_data() {
        QTest::addColumn<editor::EditorProfile>("profile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("blocks");
        // A single break already starts a paragraph here. The tab becomes two spaces, the run of
        // three breaks leaves no empty paragraph, and the two spaces at the end are dropped, which
        // gives three blocks.
        QTest::newRow("novel: single breaks and tabs")
            << editor::EditorProfile::novel << QStringLiteral("第一行\n\t第二行\n\n\n第三行  ")
            << QStringList{QStringLiteral("第一行"), QStringLiteral("  第二行"), QStringLiteral("第三行")};
        // The middle line holds three spaces and still counts as blank, and the final break adds
        // no empty block, so two blocks remain.
        QTest::newRow("novel: lines of spaces are blank")
            << editor::EditorProfile::novel << QStringLiteral("甲\n   \n乙\n")
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        // The document profile gets its text with a blank line between paragraphs, and that blank
        // line must not turn up as a block of its own.
        QTest::newRow("document: Markdown paragraphs")
            << editor::EditorProfile::document << QStringLiteral("甲\n\n乙")
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
    }
    void importedTextBecomesParagraphs() {
        QFETCH(editor::EditorProfile, profile);
        QFETCH(QString, text);
        QFETCH(QStringList, blocks);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("旧的正文"));
        ui.open(id, false, profile);
        ui.importText(text);
        QCOMPARE(ui.blocks(), blocks);
        // The import must leave exactly one snapshot, and it must hold the text from before the
        // replacement, since that is what a user would go back to.
        const auto versions = ui.snapshots(id);
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(versions.front().reason, QStringLiteral("before_import"));
        // trimmed() keeps a line end around the stored Markdown from deciding the comparison.
        QCOMPARE(run(ui.space.workspace->readChapterSnapshotMarkdown(versions.front().snapshotId))->trimmed(),
                 QStringLiteral("旧的正文"));
        // Autosave is off, so a clean state here means that the import itself saved the new text.
        QVERIFY(!ui.content->state().isDirty());
    }

    void pastingFillsTheField_data() {
        QTest::addColumn<std::optional<QString>>("plain");
        QTest::addColumn<std::optional<QString>>("html");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("snackBars");
        // Must equal the text that the test body types into the field before pasting: a row that
        // expects it says that the paste left the field alone.
        const QString kept = QStringLiteral("原有的字");
        QTest::newRow("plain text") << std::optional<QString>(QStringLiteral("抄来的\n第二行"))
                                    << std::optional<QString>() << QStringLiteral("抄来的\n第二行") << QStringList();
        // Both forms are present with different texts, so the row shows that HTML wins over plain
        // text. Its tags are removed and the entity is decoded: "&amp;" arrives as "&".
        QTest::newRow("HTML as its text")
            << std::optional<QString>(QStringLiteral("plain"))
            << std::optional<QString>(QStringLiteral("<html><body><p>甲 &amp; 乙</p></body></html>"))
            << QStringLiteral("甲 & 乙") << QStringList();
        QTest::newRow("empty clipboard") << std::optional<QString>() << std::optional<QString>() << kept
                                         << QStringList{l10n::AppLocalizations::of().clipboardEmpty()};
        // Strings that are present but empty must act like an absent clipboard: the same message,
        // and the field keeps its text.
        QTest::newRow("empty strings") << std::optional<QString>(QString()) << std::optional<QString>(QString())
                                       << kept << QStringList{l10n::AppLocalizations::of().clipboardEmpty()};
    }
    void pastingFillsTheField() {
        QFETCH(std::optional<QString>, plain);
        QFETCH(std::optional<QString>, html);
        QFETCH(QString, field);
        QFETCH(QStringList, snackBars);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        // The body holds the same shared clipboard object, so filling it after open() still
        // reaches the paste button.
        ui.clipboard->content = app::AppClipboardContent{plain, html};
        QSignalSpy snacks(&content, &ChapterEditorContent::snackBarRequested);
        QCoro::Task<void> importing = content.importContent();
        QVERIFY(ui.waitForPanel());
        auto* edit = ui.find<QPlainTextEdit>(chapter_page::kChapterImportFieldName);
        const QString kept = QStringLiteral("原有的字");
        edit->setPlainText(kept);
        ui.find<QPushButton>(chapter_page::kChapterImportPasteName)->click();
        // The clipboard is read by a coroutine, so the result may come after the click. A paste
        // ends either in a message or in a changed field, and the wait accepts both before the
        // exact checks follow.
        QTRY_VERIFY(!snacks.isEmpty() || edit->toPlainText() != kept);
        QCOMPARE(edit->toPlainText(), field);
        QCOMPARE(signalTexts(snacks), snackBars);
        // Pasting only fills the field and leaves the dialog open; without this click the task
        // below would not finish.
        ui.find<QPushButton>(chapter_page::kChapterImportCancelName)->click();
        run(std::move(importing));
    }

    void theImportDialogIsLaidOut() {
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        QCoro::Task<void> importing = ui.open(id).importContent();
        QVERIFY(ui.waitForPanel());
        QCOMPARE(ui.panel()->options().title, l10n::AppLocalizations::of().importContentTitle());
        QCOMPARE(ui.panel()->options().maxWidth, 720.0);
        auto* edit = ui.find<QPlainTextEdit>(chapter_page::kChapterImportFieldName);
        QCOMPARE(edit->placeholderText(), l10n::AppLocalizations::of().importContentHint());
        const int line = edit->fontMetrics().lineSpacing();
        // The field is eight text lines high, with room for frame and margins. At a line spacing
        // of 20 pixels, heights from 160 up to 219 pass. Layout may settle later, hence the retry.
        QTRY_VERIFY(edit->height() >= 8 * line && edit->height() < 9 * line + 40);
        // A widget has keyboard focus only in an active window, so the window is activated before
        // the focus check.
        ui.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ui.window));
        QTRY_VERIFY(edit->hasFocus());
        // Paste is marked as an outlined button, while confirm carries no such property at all;
        // isValid() tells an unset property from an empty one.
        QCOMPARE(ui.find<QPushButton>(chapter_page::kChapterImportPasteName)->property("appButton").toString(),
                 QStringLiteral("outlined"));
        QVERIFY(!ui.find<QPushButton>(chapter_page::kChapterImportConfirmName)->property("appButton").isValid());
        ui.panel()->dismiss();
        run(std::move(importing));
    }

    void leavingTheDialogChangesNothing_data() {
        QTest::addColumn<bool>("viaCancel");
        QTest::newRow("cancel") << true;
        QTest::newRow("dismissed") << false;
    }
    void leavingTheDialogChangesNothing() {
        QFETCH(bool, viaCancel);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        // Kept to compare the address later: leaving the dialog must not even exchange the state
        // object for an equal one.
        const editor::EditorState* before = content.state().editorState();
        QCoro::Task<void> importing = content.importContent();
        QVERIFY(ui.waitForPanel());
        // Text is typed first, so that leaving the dialog has something to discard; an untouched
        // field would prove little.
        ui.find<QPlainTextEdit>(chapter_page::kChapterImportFieldName)->setPlainText(QStringLiteral("新的"));
        if (viaCancel) {
            ui.find<QPushButton>(chapter_page::kChapterImportCancelName)->click();
        } else {
            QVERIFY(ui.panel()->dismiss());
        }
        run(std::move(importing));
        QCOMPARE(content.state().editorState(), before);
        QCOMPARE(ui.blocks(), QStringList{QStringLiteral("正文")});
        QVERIFY(ui.snapshots(id).empty());
    }

    void contentEqualToTheLastSnapshotIsStillReplaced() {
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        // Forces a snapshot of the current text, so the text to be replaced is already covered by
        // the newest snapshot when the import begins.
        QCOMPARE(run(content.state().saveHistorySnapshotIfNeeded(true, QStringLiteral("manual"))),
                 chapter_page::HistorySnapshotOutcome::Stored);
        ui.importText(QStringLiteral("新的一行"));
        const auto versions = ui.snapshots(id);
        // The import adds no second snapshot, because one with the same content exists. That must
        // not be mistaken for a failed safety snapshot: the checks below show that the text is
        // replaced and stored all the same.
        QCOMPARE(versions.size(), 1u);
        QCOMPARE(versions.front().reason, QStringLiteral("manual"));
        QCOMPARE(ui.blocks(), QStringList{QStringLiteral("新的一行")});
        QCOMPARE(ui.space.stored(id).trimmed(), QStringLiteral("新的一行"));
    }

    void aFailedSafetySnapshotReplacesNothing() {
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        // Switched on after open(), so the failure strikes the import's snapshot and not the
        // loading of the chapter.
        ui.space.store->failSnapshots = true;
        QSignalSpy errors(&content, &ChapterEditorContent::errorRequested);
        // Counted after loading, so any later difference would come from the import.
        const int writes = ui.space.store->writes;
        ui.importText(QStringLiteral("新的"));
        // One error and no change is the rule here: without a stored copy of the old text, neither
        // the editor nor the library may be touched.
        QCOMPARE(signalTexts(errors), QStringList{l10n::AppLocalizations::of().editorSafetySnapshotFailed()});
        QCOMPARE(ui.blocks(), QStringList{QStringLiteral("正文")});
        QCOMPARE(ui.space.stored(id).trimmed(), QStringLiteral("正文"));
        QCOMPARE(ui.space.store->writes, writes);
        QVERIFY(!content.state().isDirty());
    }

    void readOnlyOffersOnlyTheExports_data() {
        QTest::addColumn<TransferOperation>("operation");
        QTest::addColumn<bool>("opens");
        QTest::newRow("import") << TransferOperation::Import << false;
        QTest::newRow("rename") << TransferOperation::Rename << false;
        QTest::newRow("plain text") << TransferOperation::PlainExport << true;
        QTest::newRow("Markdown") << TransferOperation::MarkdownExport << true;
    }
    void readOnlyOffersOnlyTheExports() {
        QFETCH(TransferOperation, operation);
        QFETCH(bool, opens);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id, true);
        QCoro::Task<void> task = startOperation(content, operation);
        // No wait is needed: the task has run to its first suspension, so a panel that is going to
        // open is already there. For import and rename, no panel at this point means that they
        // declined.
        QCOMPARE(ui.panel() != nullptr, opens);
        // A declined operation is complete at once, while an export stays pending until its panel
        // is closed.
        QCOMPARE(task.isReady(), !opens);
        if (opens) ui.find<QPushButton>(chapter_page::kChapterExportDoneName)->click();
        run(std::move(task));
        QVERIFY(ui.snapshots(id).empty());
    }

    void aChapterThatDidNotLoadIsNotImportedInto() {
        TransferSpace ui;
        // No chapter has this id, so open() returns through the failure label and leaves the body
        // without an editor state.
        ChapterEditorContent& content = ui.open(QStringLiteral("missing"));
        QVERIFY(content.state().editorState() == nullptr);
        QCoro::Task<void> importing = content.importContent();
        // The import must end at once and without a dialog, since there is no document to replace.
        QVERIFY(importing.isReady());
        QVERIFY(ui.panel() == nullptr);
        run(std::move(importing));
    }

    void aPanelGoesWithItsBody_data() {
        QTest::addColumn<TransferOperation>("operation");
        QTest::newRow("import") << TransferOperation::Import;
        QTest::newRow("export") << TransferOperation::PlainExport;
        QTest::newRow("rename") << TransferOperation::Rename;
    }
    void aPanelGoesWithItsBody() {
        QFETCH(TransferOperation, operation);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), QStringLiteral("正文"));
        QCoro::Task<void> task = startOperation(ui.open(id), operation);
        QVERIFY(ui.waitForPanel());
        // Destroys the body while its panel is open. The panel belongs to the window's tree, so it
        // has to be closed explicitly, and the pending task has to end instead of waiting for an
        // answer.
        ui.content.reset();
        QVERIFY(ui.panel() == nullptr);
        run(std::move(task));
        // The body is gone, so the checks go to the library: neither text nor title may have
        // changed.
        QCOMPARE(ui.space.stored(id).trimmed(), QStringLiteral("正文"));
        QCOMPARE(run(ui.space.workspace->getChapter(id))->title, QStringLiteral("一"));
    }

    void exportsShowTheChapter_data() {
        QTest::addColumn<TransferOperation>("operation");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("title");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        QTest::newRow("Markdown: a blank line between lines")
            << TransferOperation::MarkdownExport << QStringLiteral("一\n\n二\n\n三") << QStringLiteral("一\n\n二\n\n三")
            << texts.markdownExportTitle();
        // A line break inside one stored paragraph comes out as two paragraphs: one break in the
        // stored text, two in the export.
        QTest::newRow("Markdown: a line break splits the paragraph")
            << TransferOperation::MarkdownExport << QStringLiteral("一\n二") << QStringLiteral("一\n\n二")
            << texts.markdownExportTitle();
        // The opposite direction for plain text: the blank line between paragraphs shrinks to a
        // single break.
        QTest::newRow("plain text: one line each")
            << TransferOperation::PlainExport << QStringLiteral("一\n\n二") << QStringLiteral("一\n二")
            << texts.exportTextTitle();
    }
    void exportsShowTheChapter() {
        QFETCH(TransferOperation, operation);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, title);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("一"), stored);
        ChapterEditorContent& content = ui.open(id);
        QSignalSpy snacks(&content, &ChapterEditorContent::snackBarRequested);
        QCoro::Task<void> exporting = startOperation(content, operation);
        QVERIFY(ui.waitForPanel());
        QCOMPARE(ui.panel()->objectName(), QStringLiteral("appPopover"));
        QCOMPARE(ui.panel()->options().title, title);
        auto* box = ui.find<QTextEdit>(chapter_page::kChapterExportTextName);
        // Checked before copying, because the same string is expected on the clipboard below: the
        // user gets exactly what the box shows.
        QCOMPARE(box->toPlainText(), shown);
        QVERIFY(box->isReadOnly());
        QVERIFY(box->height() <= chapter_page::ChapterExportView::kMaxTextHeight);
        ui.find<QPushButton>(chapter_page::kChapterExportCopyName)->click();
        // Copying is a coroutine, so its message is awaited first; the clipboard is compared after
        // that.
        QTRY_COMPARE(signalTexts(snacks), QStringList{l10n::AppLocalizations::of().copied()});
        QCOMPARE(ui.clipboard->copied, QStringList{shown});
        // Copying leaves the panel open, so Done is needed to complete the export.
        ui.find<QPushButton>(chapter_page::kChapterExportDoneName)->click();
        run(std::move(exporting));
    }

    void theTextBoxScrollsPastFourHundredPixels_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("three lines") << 3 << false;
        QTest::newRow("sixty lines") << 60 << true;
    }
    void theTextBoxScrollsPastFourHundredPixels() {
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        QStringList paragraphs;
        for (int i = 0; i < lines; ++i) paragraphs << QStringLiteral("第%1段").arg(i);
        TransferSpace ui;
        // The blank line between the entries makes each one a paragraph of its own, and the plain
        // export shows one line for each.
        const QString id = ui.space.addChapter(QStringLiteral("一"), paragraphs.join(QStringLiteral("\n\n")));
        QCoro::Task<void> exporting = ui.open(id).exportPlainText();
        QVERIFY(ui.waitForPanel());
        auto* box = ui.find<QTextEdit>(chapter_page::kChapterExportTextName);
        QTRY_VERIFY(box->isVisible() && box->height() > 0);
        // The box grows with its text up to the cap. Three lines stay below it, and sixty lines
        // reach it exactly.
        QCOMPARE(box->height() == chapter_page::ChapterExportView::kMaxTextHeight, scrolls);
        // A scroll range above zero means that some text lies outside the box. It is retried
        // because the range follows the layout.
        QTRY_COMPARE(box->verticalScrollBar()->maximum() > 0, scrolls);
        ui.find<QPushButton>(chapter_page::kChapterExportDoneName)->click();
        run(std::move(exporting));
    }

    void anEmptyChapterShowsASpaceAndCopiesNothing_data() {
        QTest::addColumn<TransferOperation>("operation");
        QTest::newRow("plain text") << TransferOperation::PlainExport;
        QTest::newRow("Markdown") << TransferOperation::MarkdownExport;
    }
    void anEmptyChapterShowsASpaceAndCopiesNothing() {
        QFETCH(TransferOperation, operation);
        TransferSpace ui;
        // Added without any text, so the export has nothing to show.
        const QString id = ui.space.addChapter(QStringLiteral("空"));
        ChapterEditorContent& content = ui.open(id);
        QCoro::Task<void> exporting = startOperation(content, operation);
        QVERIFY(ui.waitForPanel());
        // The single space is only for display. The copy below must deliver the empty string, so
        // the button can't simply take the text of the box.
        QCOMPARE(ui.find<QTextEdit>(chapter_page::kChapterExportTextName)->toPlainText(), QStringLiteral(" "));
        ui.find<QPushButton>(chapter_page::kChapterExportCopyName)->click();
        // The list holds one empty entry and is not itself empty: the button still calls the
        // clipboard once.
        QTRY_COMPARE(ui.clipboard->copied, QStringList{QString()});
        ui.find<QPushButton>(chapter_page::kChapterExportDoneName)->click();
        run(std::move(exporting));
    }

    void renamingStoresAndReportsTheTitle() {
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("旧名"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        QSignalSpy titles(&content, &ChapterEditorContent::titleChanged);
        QCoro::Task<void> renaming = content.renameChapter();
        QVERIFY(ui.waitForPanel());
        QCOMPARE(ui.panel()->options().title, l10n::AppLocalizations::of().editorRenameAction());
        auto* input = ui.find<QLineEdit>(QLatin1String("editorRenameFieldInput"));
        QCOMPARE(input->text(), QStringLiteral("旧名"));
        // Blanks on both sides must be trimmed before storing, so the library and the signal both
        // get the two characters alone.
        input->setText(QStringLiteral("  新名 "));
        ui.find<QPushButton>(QLatin1String("editorRenameFieldConfirm"))->click();
        run(std::move(renaming));
        QCOMPARE(run(ui.space.workspace->getChapter(id))->title, QStringLiteral("新名"));
        QCOMPARE(signalTexts(titles), QStringList{QStringLiteral("新名")});
        // The next sheet starts from the new title.
        QCoro::Task<void> again = content.renameChapter();
        QVERIFY(ui.waitForPanel());
        QCOMPARE(ui.find<QLineEdit>(QLatin1String("editorRenameFieldInput"))->text(), QStringLiteral("新名"));
        // The second sheet was opened only to read its field; dismissing it lets its task finish.
        QVERIFY(ui.panel()->dismiss());
        run(std::move(again));
    }

    void aBlankTitleCannotBeSubmitted_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
    }
    void aBlankTitleCannotBeSubmitted() {
        QFETCH(QString, title);
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("旧名"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        QCoro::Task<void> renaming = content.renameChapter();
        QVERIFY(ui.waitForPanel());
        ui.find<QLineEdit>(QLatin1String("editorRenameFieldInput"))->setText(title);
        auto* confirm = ui.find<QPushButton>(QLatin1String("editorRenameFieldConfirm"));
        // Both an empty title and one made of three spaces disable the button, so blankness is
        // judged after trimming.
        QVERIFY(!confirm->isEnabled());
        // A disabled button can't be clicked, so submit() is called directly. This shows that the
        // field refuses a blank title by itself and does not rely on the button.
        ui.find<editor::EditorRenameField>(QLatin1String("editorRenameField"))->submit();
        QVERIFY(ui.panel() != nullptr);
        QVERIFY(!renaming.isReady());
        QVERIFY(ui.panel()->dismiss());
        run(std::move(renaming));
        QCOMPARE(run(ui.space.workspace->getChapter(id))->title, QStringLiteral("旧名"));
    }

    void aFailedRenameIsShownAsAnError() {
        TransferSpace ui;
        const QString id = ui.space.addChapter(QStringLiteral("旧名"), QStringLiteral("正文"));
        ChapterEditorContent& content = ui.open(id);
        QSignalSpy errors(&content, &ChapterEditorContent::errorRequested);
        QSignalSpy titles(&content, &ChapterEditorContent::titleChanged);
        QCoro::Task<void> renaming = content.renameChapter();
        QVERIFY(ui.waitForPanel());
        // The chapter disappears while the sheet is open, so the rename passes the field's check
        // and then fails in the library.
        run(ui.space.workspace->deleteChapter(id));
        ui.find<QLineEdit>(QLatin1String("editorRenameFieldInput"))->setText(QStringLiteral("新名"));
        ui.find<QPushButton>(QLatin1String("editorRenameFieldConfirm"))->click();
        run(std::move(renaming));
        QCOMPARE(errors.size(), 1);
        // Only the beginning is compared, because the rest is the text of the library's error.
        QVERIFY(errors.first().first().toString().startsWith(QStringLiteral("Could not rename chapter: ")));
        // The title signal stands for a stored title, so a failed rename must not emit it.
        QVERIFY(titles.isEmpty());
    }

    void renameFailureTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Could not rename chapter: gone");
        // The language code is matched without regard to case.
        QTest::newRow("EN") << QStringLiteral("EN") << QStringLiteral("Could not rename chapter: gone");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("重命名章节失败：gone");
        // An empty language code falls back to the Chinese wording.
        QTest::newRow("none") << QString() << QStringLiteral("重命名章节失败：gone");
    }
    void renameFailureTexts() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QCOMPARE(chapter_page::chapterRenameFailedText(language, QStringLiteral("gone")), text);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below its
// definition.
QUILLORY_TEST_CLASS(ChapterEditorTransferTest)
#include "chapter_editor_transfer_test.moc"
