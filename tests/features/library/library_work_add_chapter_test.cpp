/*
 * Drives the add-chapter flow from its button to the stored chapter, over a real repository and a
 * shown window. A test starts the flow as a coroutine, keeps the unfinished task, acts on the
 * picker or the title sheet as a user would, and then runs the task to its end to read the result.
 * That order matters, because the flow cannot finish before the user's choice is made.
 * AddChapterSpace holds the work, the window and the messages, so a test can compare the returned
 * chapter with the stored list and with what the user was told.
 */
#include "test_registry.h"

#include "open_panel.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_work_add_chapter.h"
#include "l10n/app_localizations.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

using namespace quillory;
using namespace quillory::library;

namespace add_chapter_test {

using ChapterKinds = QList<NouvraChapterKind>;

// A work over the real library, a shown window with the button the flow
// opens from, and the messages it shows.
struct AddChapterSpace {
    story::test::WorkspaceSpace space;
    // Opened from space in the member initializer, so space must stay declared first. Destruction
    // runs in reverse and drops this reference before space goes.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    QWidget window;
    // Owned by the window, which therefore has to be declared above it.
    QPushButton* button = new QPushButton(QStringLiteral("+"), &window);
    QStringList messages;
    QString workId;

    explicit AddChapterSpace(NouvraGenre genre, const ChapterKinds& existing = {}) {
        workId = test::run(workspace->createWork({.title = QStringLiteral("Harbour"), .genre = genre})).id;
        int body = 0;
        for (const NouvraChapterKind kind : existing) {
            // Body chapters have their own count, so preface, chapter, chapter gives the preface's
            // default title, then Body 1 and Body 2.
            const QString title = kind == NouvraChapterKind::Chapter ? QStringLiteral("Body %1").arg(++body)
                                                                     : libraryDefaultSpecialChapterTitle(kind);
            test::run(workspace->addChapter(title, workId, kind));
        }
        window.resize(900, 700);
        // The button ends 24 pixels from the right and bottom edges (820 + 56 = 876 of 900, 620 +
        // 56 = 676 of 700), so a menu larger than that gap has to open up and to the left to stay
        // in the window.
        button->setGeometry(820, 620, 56, 56);
        window.show();
    }

    // Returns the flow's task without waiting for it. The showMessage callback holds this, so the
    // space must outlive the task; the tests get that by declaring the task after the space.
    QCoro::Task<std::optional<NouvraChapter>> start(NouvraGenre genre) {
        LibraryAddChapterInputs inputs;
        inputs.repository = workspace;
        inputs.workId = workId;
        inputs.genre = genre;
        inputs.anchor = button;
        inputs.showMessage = [this](const QString& message) { messages << message; };
        inputs.alive = [] { return true; };
        return runLibraryAddChapterFlow(std::move(inputs));
    }

    static QMenu* picker() {
        QMenu* menu = nullptr;
        // qWaitFor keeps the event loop turning while it polls, which lets the flow go on and open
        // its menu. After five seconds without one the result is null, so callers check it.
        [[maybe_unused]] const bool shown = QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 5000);
        return menu;
    }
    app::AppPanelLayer* openSheet() const { return test::waitForOpenPanel(window); }
    static void choose(QMenu* menu, NouvraChapterKind kind) {
        auto* entry = menu->findChild<QAbstractButton*>(QStringLiteral("chapter-kind-") + storageValue(kind));
        QVERIFY(entry != nullptr);
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    }
    std::vector<NouvraChapter> chapters() { return test::run(workspace->listChapters(workId)); }
};

// The entries' object names and row heights, in order.
QStringList pickerEntries(QMenu* menu) {
    QStringList entries;
    for (QAction* action : menu->actions()) {
        auto* holder = qobject_cast<QWidgetAction*>(action);
        QWidget* row = holder == nullptr ? nullptr : holder->defaultWidget();
        // An action that holds no widget gives an empty row name and height 0, as in name//0, so a
        // plain menu entry cannot pass for a 48-pixel row.
        entries << action->objectName() + u'/' + (row == nullptr ? QString() : row->objectName()) + u'/' +
                       QString::number(row == nullptr ? 0 : row->height());
    }
    return entries;
}

}  // namespace add_chapter_test

using namespace add_chapter_test;

class LibraryWorkAddChapterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstChapterSkipsThePicker() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        AddChapterSpace work(NouvraGenre::LongNovel);
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::LongNovel);
        app::AppPanelLayer* sheet = work.openSheet();
        QVERIFY(sheet != nullptr);
        // The sheet is already open here, so having no popup means that the picker was passed
        // over, not that it is still to come.
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(sheet->options().title, QStringLiteral("Chapter"));
        QCOMPARE(sheet->options().maxWidth, 640.0);
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("editorRenameFieldInput"));
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(), QStringLiteral("Chapter 1"));
        QCOMPARE(field->placeholderText(), QStringLiteral("Chapter title"));
        QCOMPARE(field->maxLength(), 256);
        auto* confirm = sheet->findChild<QPushButton*>(QStringLiteral("editorRenameFieldConfirm"));
        QCOMPARE(confirm->toolTip(), QStringLiteral("Create"));
        // The padding shows that the flow trims the title: the two spaces on each side are gone
        // from the chapter it returns.
        field->setText(QStringLiteral("  Harbour Lights  "));
        confirm->click();
        const std::optional<NouvraChapter> added = test::run(std::move(adding));
        QVERIFY(added.has_value());
        QCOMPARE(added->title, QStringLiteral("Harbour Lights"));
        QCOMPARE(added->kind, NouvraChapterKind::Chapter);
        QCOMPARE(work.chapters().size(), std::size_t(1));
        QVERIFY(work.messages.isEmpty());
    }

    void theSuggestionCountsOnlyBodyChapters() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        AddChapterSpace work(NouvraGenre::LongNovel,
                             {NouvraChapterKind::Preface, NouvraChapterKind::Chapter, NouvraChapterKind::Chapter,
                              NouvraChapterKind::Chapter});
        // Four chapters exist, but the preface does not count: three body chapters plus one gives
        // Chapter 4.
        QCOMPARE(librarySuggestedChapterTitle(work.chapters()), QStringLiteral("Chapter 4"));
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::LongNovel);
        QMenu* menu = AddChapterSpace::picker();
        QVERIFY(menu != nullptr);
        QCOMPARE(pickerEntries(menu),
                 (QStringList{"chapter-kind-chapter/chapter-kind-chapter/48", "chapter-kind-preface/chapter-kind-preface/48",
                              "chapter-kind-appendix/chapter-kind-appendix/48"}));
        AddChapterSpace::choose(menu, NouvraChapterKind::Chapter);
        app::AppPanelLayer* sheet = work.openSheet();
        QVERIFY(sheet != nullptr);
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("editorRenameFieldInput"));
        QCOMPARE(field->text(), QStringLiteral("Chapter 4"));
        sheet->findChild<QPushButton*>(QStringLiteral("editorRenameFieldConfirm"))->click();
        const std::optional<NouvraChapter> added = test::run(std::move(adding));
        QVERIFY(added.has_value());
        QCOMPARE(added->title, QStringLiteral("Chapter 4"));
        // The four chapters from the start and the new one.
        QCOMPARE(work.chapters().size(), std::size_t(5));
    }

    // An empty message stands for a successful add; the rows that carry one expect a refusal.
    void specialKindsTakeTheirTitleOnce_data() {
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("message");
        QTest::newRow("a first preface") << "preface" << false << QString();
        QTest::newRow("a first appendix") << "appendix" << false << QString();
        QTest::newRow("a second preface") << "preface" << true << "This work already has a Preface.";
        QTest::newRow("a second appendix") << "appendix" << true << "This work already has a Appendix.";
    }
    void specialKindsTakeTheirTitleOnce() {
        QFETCH(QString, kindName);
        QFETCH(bool, existing);
        QFETCH(QString, message);
        const NouvraChapterKind kind = nouvraChapterKindFromStorage(kindName);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        // One body chapter is there from the start so that the picker opens. A work without
        // chapters can go straight to the title sheet, as the first-chapter test shows.
        ChapterKinds kinds{NouvraChapterKind::Chapter};
        if (existing) kinds << kind;
        AddChapterSpace work(NouvraGenre::Ebook, kinds);
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::Ebook);
        QMenu* menu = AddChapterSpace::picker();
        QVERIFY(menu != nullptr);
        AddChapterSpace::choose(menu, kind);
        const std::optional<NouvraChapter> added = test::run(std::move(adding));
        // No title is asked for a special kind.
        QVERIFY(work.window.findChildren<app::AppPanelLayer*>().isEmpty());
        // Both cases end at two chapters: a first preface makes 1 + 1, while a second one is
        // refused and leaves 2 + 0.
        QCOMPARE(work.chapters().size(), std::size_t(kinds.size() + (existing ? 0 : 1)));
        QCOMPARE(work.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(added.has_value(), !existing);
        // A refused add returns no chapter, so kind and title are read on success only. The title
        // is the kind's own label.
        if (added) {
            QCOMPARE(added->kind, kind);
            QCOMPARE(added->title, libraryChapterKindLabel(kind));
        }
    }

    void aSingleBodyWorkNeverOffersKinds() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        // A new medium-short work already holds its one chapter.
        AddChapterSpace work(NouvraGenre::MediumShort);
        QCOMPARE(work.chapters().size(), std::size_t(1));
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::MediumShort);
        app::AppPanelLayer* sheet = work.openSheet();
        QVERIFY(sheet != nullptr);
        QVERIFY(QApplication::activePopupWidget() == nullptr);
        // The genre, not an empty work, is what skips the picker here: one body chapter exists, so
        // the suggestion is already Chapter 2.
        QCOMPARE(sheet->findChild<QLineEdit*>(QStringLiteral("editorRenameFieldInput"))->text(),
                 QStringLiteral("Chapter 2"));
        sheet->findChild<QPushButton*>(QStringLiteral("editorRenameFieldConfirm"))->click();
        // The repository refuses the second chapter; a body chapter's refusal is silent.
        QVERIFY(!test::run(std::move(adding)).has_value());
        QCOMPARE(work.chapters().size(), std::size_t(1));
        QVERIFY(work.messages.isEmpty());
    }

    void dismissingAddsNothing_data() {
        QTest::addColumn<bool>("atPicker");
        QTest::newRow("the kind picker") << true;
        QTest::newRow("the title sheet") << false;
    }
    // Both rows pass through the picker; the second one chooses a kind and then closes the sheet.
    // Either way the flow ends with no chapter, and unlike a refused second preface it shows no
    // message.
    void dismissingAddsNothing() {
        QFETCH(bool, atPicker);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        AddChapterSpace work(NouvraGenre::LongNovel, {NouvraChapterKind::Chapter});
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::LongNovel);
        QMenu* menu = AddChapterSpace::picker();
        QVERIFY(menu != nullptr);
        if (atPicker) {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            AddChapterSpace::choose(menu, NouvraChapterKind::Chapter);
            app::AppPanelLayer* sheet = work.openSheet();
            QVERIFY(sheet != nullptr);
            QVERIFY(sheet->dismiss());
        }
        QVERIFY(!test::run(std::move(adding)).has_value());
        QCOMPARE(work.chapters().size(), std::size_t(1));
        QVERIFY(work.messages.isEmpty());
    }

    void thePickerAsItLooks() {
        const test::ScopedLanguage texts(QStringLiteral("zh"));
        const test::ScopedProductLook look;
        AddChapterSpace work(NouvraGenre::LongNovel, {NouvraChapterKind::Chapter});
        QCoro::Task<std::optional<NouvraChapter>> adding = work.start(NouvraGenre::LongNovel);
        QMenu* menu = AddChapterSpace::picker();
        QVERIFY(menu != nullptr);
        // Kept inside the window although the button sits at its corner.
        const QRect window(work.window.mapToGlobal(QPoint(0, 0)), work.window.size());
        QVERIFY(window.contains(menu->geometry()));
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(*menu, QStringLiteral("library/chapter-kind-picker"))));
        // Closing the menu ends the flow. Without this the task would still be waiting for a
        // choice when it is run below.
        menu->close();
        QVERIFY(!test::run(std::move(adding)).has_value());
    }
};

QUILLORY_TEST_CLASS(LibraryWorkAddChapterTest)

#include "library_work_add_chapter_test.moc"
