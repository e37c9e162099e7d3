/*
 * Drives the article editor sheet in a shown window and checks what it hands back: length rules,
 * trimming, untouched tags, and when closing asks before text is dropped. EditorScreen starts the
 * sheet in a coroutine that stores the result and then raises a shared flag, so tests wait for the
 * flag before they read the result. Widgets are looked up by object name in the panel that is open
 * at that moment. Expected texts come from the localization that EditorScreen installs, so a
 * screen must exist before they are read.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "test_locations.h"

#include "core/uncaught_failure.h"
#include "features/community/presentation/forum_article_editor_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "platform/preferences/preference_store.h"
#include "shell/app_panel.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillory;
using community::ForumArticleDraft;
using community::ForumArticleEditorSheet;

namespace forum_editor_test {

// A shown window with English texts, where the sheet opens as a dialog.
class EditorScreen {
public:
    // The language is stored before initialize() runs so that the scope can pick it up. The window
    // has to be shown for the visible() checks, since isVisible() is false while an ancestor is
    // hidden.
    EditorScreen() : scope_(preferences_, l10n::QuilloryAssetLoader(test::sourceAssetFolder())) {
        preferences_.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("en"));
        scope_.initialize();
        scope_.install();
        window.resize(900, 760);
        window.show();
    }

    // Opens the sheet; the result lands in result once it closes.
    void open(ForumArticleDraft draft, bool isEditing) {
        // A fresh flag and result for each opening, so a second open() on the same screen starts
        // from false and cannot read the outcome of the first.
        done = std::make_shared<bool>(false);
        result = std::make_shared<std::optional<ForumArticleDraft>>();
        // The lambda captures nothing, because its closure object dies at the end of this
        // statement while the coroutine may still run; its parameters are kept in the coroutine
        // frame instead. The shared pointers keep their targets alive there, but the anchor is a
        // plain pointer, so the window has to outlast the task.
        spawnReported([](QWidget* anchor, ForumArticleDraft given, bool editing, std::shared_ptr<bool> finished,
           std::shared_ptr<std::optional<ForumArticleDraft>> into) -> QCoro::Task<void> {
            // The result is stored before the flag is set, so a true flag means the result is
            // final, and nullopt then means the sheet closed without a submit.
            QCoro::Task<std::optional<ForumArticleDraft>> showing =
                community::showForumArticleEditorSheet(anchor, std::move(given), editing);
            *into = co_await showing;
            *finished = true;
        }(&window, std::move(draft), isEditing, done, result), QStringLiteral("forum-editor-test"));
        QTRY_VERIFY(sheet() != nullptr);
    }

    ForumArticleEditorSheet* sheet() const {
        app::AppPanelLayer* layer = test::openPanel(window);
        return layer == nullptr ? nullptr : layer->findChild<ForumArticleEditorSheet*>();
    }
    // Needs an open sheet, since a null from sheet() is not checked here. An unknown name, or one
    // borne by a widget of another type, gives null.
    template <class T>
    T* part(const char* name) const {
        return sheet()->findChild<T*>(QString::fromLatin1(name));
    }
    void type(const QString& title, const QString& content) {
        part<QLineEdit>("forum-editor-title")->setText(title);
        part<QPlainTextEdit>("forum-editor-content")->setPlainText(content);
    }
    void press(const char* name) { QTest::mouseClick(part<QPushButton>(name), Qt::LeftButton); }

private:
    platform::MemoryPreferenceStore preferences_;
    l10n::LocalizationScope scope_;

public:
    QWidget window;
    std::shared_ptr<bool> done;
    std::shared_ptr<std::optional<ForumArticleDraft>> result;
};

ForumArticleDraft article(QStringList tags) {
    return ForumArticleDraft{QStringLiteral("a1"), QStringLiteral("f1"), QStringLiteral("c1"),
                             QStringLiteral("  Old title "), QStringLiteral("Old body\n"), std::move(tags)};
}

// A button of the question open above the sheet.
QPushButton* answer(const EditorScreen& screen, const char* name) {
    app::AppPanelLayer* top = test::openPanel(screen.window);
    return top == nullptr ? nullptr : top->findChild<QPushButton*>(QString::fromLatin1(name));
}

// A hidden label reads as "-", the mark the data rows use for "no error", even if it still holds a
// text.
QString visible(const QLabel* label) { return label->isVisible() ? label->text() : QStringLiteral("-"); }

}  // namespace forum_editor_test

using namespace forum_editor_test;

class ForumArticleEditorSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void validatesOnSubmitOnly_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("titleError");
        QTest::addColumn<QString>("contentError");
        QTest::newRow("one character") << "A" << "body" << "Title invalid" << "-";
        // Blanks count as nothing, so three spaces are reported as missing rather than as too
        // short, and one submit reports both fields.
        QTest::newRow("blanks") << "   " << " \n " << "Title required" << "Content required";
        QTest::newRow("fifty visible characters") << QString(50, u'x') << "body" << "-" << "-";
        // This emoji takes two UTF-16 units in a QString, so size() gives 2 for it and 4 for the
        // pair. One must be refused like "A" and two accepted, which needs a count of visible
        // characters.
        QTest::newRow("one emoji is one character") << QString::fromUtf8("😀") << "body" << "Title invalid" << "-";
        QTest::newRow("two emoji pass") << QString::fromUtf8("😀😀") << "body" << "-" << "-";
    }
    void validatesOnSubmitOnly() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, titleError);
        QFETCH(QString, contentError);
        EditorScreen screen;
        screen.open(ForumArticleDraft{std::nullopt, QStringLiteral("f1"), QStringLiteral("c1"), {}, {}, {}}, false);
        screen.type(title, content);
        QCOMPARE(visible(screen.part<QLabel>("forum-editor-title-error")), QStringLiteral("-"));
        screen.press("forum-editor-submit");
        const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
        // The data rows carry short names because the _data function runs before the screen has
        // installed its language; the real texts are looked up here. "-" falls through unchanged.
        const auto named = [&texts](const QString& short_) {
            if (short_ == u"Title invalid") return texts.communityForumTitleInvalid();
            if (short_ == u"Title required") return texts.communityForumTitleRequired();
            if (short_ == u"Content required") return texts.communityForumContentRequired();
            return short_;
        };
        const bool passes = titleError == u"-" && contentError == u"-";
        // In a failing row the flag is false already and this passes at once, so the open sheet
        // and its error labels are checked further down.
        QTRY_COMPARE(*screen.done, passes);
        if (passes) {
            QCOMPARE(screen.result->value().title, title);
            QCOMPARE(screen.result->value().tags, QStringList());
            QCOMPARE(screen.result->value().articleId, std::nullopt);
            return;
        }
        QVERIFY(screen.sheet() != nullptr);
        QCOMPARE(visible(screen.part<QLabel>("forum-editor-title-error")), named(titleError));
        QCOMPARE(visible(screen.part<QLabel>("forum-editor-content-error")), named(contentError));
    }

    void stopsAtFiftyVisibleCharacters() {
        EditorScreen screen;
        screen.open(ForumArticleDraft{}, false);
        auto* title = screen.part<QLineEdit>("forum-editor-title");
        title->setText(QString(60, u'y'));
        QCOMPARE(title->text(), QString(50, u'y'));
        const QString emoji = QString::fromUtf8("😀");
        // 51 emoji are 102 UTF-16 units and must be cut to 50 emoji, or 100 units. A limit of 50
        // units would leave 25 of them. The counter has to agree and show 50, not 100.
        title->setText(emoji.repeated(51));
        QCOMPARE(title->text(), emoji.repeated(50));
        QCOMPARE(screen.part<QLabel>("forum-editor-title-counter")->text(), QStringLiteral("50 / 50"));
    }

    // The sheet has no tag field: the tags come back as they came, commas and all.
    void unchangedSubmitReturnsTheDraftTrimmed_data() {
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("two tags") << QStringList{"x", "y"};
        // If the tags were joined with commas and split again, this single tag would come back as
        // "x" and "y".
        QTest::newRow("a tag holding a comma") << QStringList{"x,y"};
    }
    void unchangedSubmitReturnsTheDraftTrimmed() {
        QFETCH(QStringList, tags);
        EditorScreen screen;
        screen.open(article(tags), true);
        QCOMPARE(screen.part<QLabel>("forum-editor-heading")->text(),
                 l10n::AppLocalizations::of().communityForumEditorEditTitle());
        QCOMPARE(screen.part<QPushButton>("forum-editor-submit")->text(),
                 l10n::AppLocalizations::of().communityForumActionSave());
        screen.press("forum-editor-submit");
        QTRY_VERIFY(*screen.done);
        // The expected draft differs from the given one in two fields: "  Old title " loses its
        // outer blanks and "Old body\n" its line break.
        ForumArticleDraft expected = article(tags);
        expected.title = QStringLiteral("Old title");
        expected.content = QStringLiteral("Old body");
        const ForumArticleDraft got = screen.result->value();
        QCOMPARE(got.articleId, expected.articleId);
        QCOMPARE(got.forumId, expected.forumId);
        QCOMPARE(got.communityId, expected.communityId);
        QCOMPARE(got.title, expected.title);
        QCOMPARE(got.content, expected.content);
        QCOMPARE(got.tags, tags);
    }

    void cancelAndUnchangedDismissCloseAtOnce() {
        EditorScreen screen;
        screen.open(article({}), true);
        screen.part<QLineEdit>("forum-editor-title")->setText(QStringLiteral("Typed"));
        // Cancel closes without a question although the title was changed.
        screen.press("forum-editor-cancel");
        QTRY_VERIFY(*screen.done);
        QCOMPARE(*screen.result, std::nullopt);

        screen.open(article({}), true);
        // dismiss() returns true when the layer closes at once; nothing was typed since this
        // opening, so there is nothing to ask about.
        QVERIFY(test::openPanel(screen.window)->dismiss());
        QTRY_VERIFY(*screen.done);
        QCOMPARE(*screen.result, std::nullopt);
    }

    // A stray click outside must not throw away what was typed without asking.
    void dismissingTypedTextAsksFirst() {
        EditorScreen screen;
        screen.open(article({}), false);
        screen.part<QPlainTextEdit>("forum-editor-content")->setPlainText(QStringLiteral("Ten thousand words"));
        // Kept because the question becomes the open panel while it is up. The pointer lets the
        // test dismiss the editor again and see that this same layer returns.
        app::AppPanelLayer* editor = test::openPanel(screen.window);
        QVERIFY(!editor->dismiss());
        QTRY_VERIFY(answer(screen, "forum-editor-discard-keep") != nullptr);
        QTest::mouseClick(answer(screen, "forum-editor-discard-keep"), Qt::LeftButton);
        QTRY_COMPARE(test::openPanel(screen.window), editor);
        QVERIFY(!*screen.done);
        QCOMPARE(screen.part<QPlainTextEdit>("forum-editor-content")->toPlainText(), QStringLiteral("Ten thousand words"));

        // Asked again once the first question has let go.
        QTRY_VERIFY(!editor->dismiss() && answer(screen, "forum-editor-discard-confirm") != nullptr);
        // The check above calls dismiss() anew on each try, since a try may come while the first
        // question is still closing. Confirming then closes the sheet too, with nullopt as after
        // cancel.
        QTest::mouseClick(answer(screen, "forum-editor-discard-confirm"), Qt::LeftButton);
        QTRY_VERIFY(*screen.done);
        QCOMPARE(*screen.result, std::nullopt);
    }

    void rendersCreateAndEdit_data() {
        QTest::addColumn<bool>("isEditing");
        QTest::newRow("create") << false;
        QTest::newRow("edit") << true;
    }
    void rendersCreateAndEdit() {
        QFETCH(bool, isEditing);
        const test::ScopedProductLook look;
        EditorScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        screen.open(isEditing ? ForumArticleDraft{QStringLiteral("a1"), QStringLiteral("f1"), QStringLiteral("c1"),
                                                  QStringLiteral("Notes from the first chapter"),
                                                  QStringLiteral("What kept me reading was the lighthouse keeper's "
                                                                 "ledger. Did anyone else read it as a map?"),
                                                  {}}
                              : ForumArticleDraft{std::nullopt, QStringLiteral("f1"), QStringLiteral("c1"), {}, {}, {}},
                    isEditing);
        QCoreApplication::processEvents();
        const QStringList illegible = test::illegibleButtons(*test::openPanel(screen.window));
        QVERIFY2(illegible.isEmpty(), qPrintable(illegible.join(u'\n')));
        const QString path = test::saveProductScreenshot(
            screen.window, isEditing ? QStringLiteral("community/forum-editor-edit")
                                     : QStringLiteral("community/forum-editor-create"));
        QVERIFY(QFileInfo::exists(path));
        // Closing the sheet lets the coroutine finish while the window it points to still exists.
        screen.press("forum-editor-cancel");
        QTRY_VERIFY(*screen.done);
    }
};

QUILLORY_TEST_CLASS(ForumArticleEditorSheetTest)
#include "forum_article_editor_sheet_test.moc"
