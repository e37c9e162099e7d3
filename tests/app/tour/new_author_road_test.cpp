// A new author's first road through the real product on a fresh profile:
// onboarding, the bookshelf, a long novel made from the shelf's create slide,
// two chapters added in its chapter tree, a TXT book imported through the
// new-work dialog, and a work moved to the trash and restored from the shelf.
// Every step keeps a picture in "screenshots/road" and checks that each
// visible button can be read.

#include "test_registry.h"

#include "english_page_check.h"
#include "open_panel.h"
#include "task_runner.h"
#include "tour_fixture.h"

#include "features/desktop/presentation/desktop_bookmark_bar.h"
#include "features/desktop/presentation/desktop_bookshelf_home.h"
#include "features/reader/presentation/reader_page.h"
#include "l10n/app_language.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/presentation/desktop_chapter_tree_model.h"
#include "features/desktop/presentation/desktop_command_palette.h"
#include "features/desktop/presentation/desktop_shelf_pager.h"
#include "features/editor/presentation/editor_shell.h"
#include "features/story/domain/nouvra_chapter.h"
#include "features/story/domain/nouvra_work.h"
#include "features/settings/data/app_settings_repository.h"
#include "features/story/data/story_workspace_repository.h"
#include "platform/editor/view/editor_view.h"
#include "shell/app_file_picker.h"
#include "shell/app_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quillory;

namespace {

// The system's file dialog, answering the one book the author picks.
class RoadChosenBook final : public app::FileDialogs {
public:
    // The path is stored, not the file's content, so the book must stay on disk until the import
    // has read it.
    explicit RoadChosenBook(QString path) : path_(std::move(path)) {}

    // There is no co_await in here, so the task is finished as soon as it is made and no window
    // waits on the screen. The request is noted before the answer is given, which lets the walk
    // check later how often it was asked and with which name filters. Each call gets the same
    // single path, whatever the request allows.
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        requests.push_back(request);
        std::optional<QStringList> answer = QStringList{path_};
        co_return answer;
    }
    // An empty optional is the answer of someone who closed the folder dialog without choosing.
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    // The walk keeps its own shared pointer to this object and reads the requests here, in the
    // order they came.
    std::vector<app::FileDialogRequest> requests;

private:
    QString path_;
};

// Text as an input method commits it, the way Chinese reaches a field.
void roadType(QWidget& field, const QString& text) {
    // sendEvent() returns once the field has handled the event, so a caller may compare the
    // field's text straight away. The event carries a commit string and no preedit text, so
    // nothing stays half composed. The text goes in at the cursor and does not clear what the
    // field already holds.
    field.setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&field, &commit);
}

// The ids keep the order of the shelf, and chooseInWorkMenu() uses a place in this list as a slide
// number, so they must not be sorted here. With works a, b and c, the work c is slide 2.
std::vector<QString> roadWorkIds(const desktop::DesktopBookshelfHome& home) {
    std::vector<QString> ids;
    for (const library::NouvraWork& work : home.works()) ids.push_back(work.id);
    return ids;
}

// The frame's chapter editor, loaded: the editor shown and its loading view gone.
bool roadEditorShown(const QWidget& frame) {
    // Looks at every widget of the name and not just the first, so a hidden one cannot decide the
    // answer. A frame in a tab that is not shown has no visible children, and the answer is then
    // false as well.
    const auto shown = [&frame](const char* name) {
        const QList<QWidget*> all = frame.findChildren<QWidget*>(QLatin1String(name));
        return std::any_of(all.begin(), all.end(), [](const QWidget* widget) { return widget->isVisible(); });
    };
    return shown("chapterEditorShell") && !shown("chapterEditorLoading");
}

// Reads the shelf again at each call, so it can stand in a QTRY condition and follow a reload. It
// speaks for the section shown at that moment: a work in the trash is missing from the recent list
// and present in the trash list.
bool roadShows(const desktop::DesktopBookshelfHome& home, const QString& workId) {
    const std::vector<QString> ids = roadWorkIds(home);
    return std::find(ids.begin(), ids.end(), workId) != ids.end();
}

}  // namespace

// The helpers use product_, so the walk must have made the product before it calls them. Their
// QVERIFY returns from the helper alone; the walk therefore asks QTest::currentTestFailed() after
// them and stops, as the next step would work on a window in an unknown state.
class NewAuthorRoadTest : public QObject {
    Q_OBJECT

private:
    // Looked up at each call and not kept, because the road leaves the shelf and comes back, and a
    // kept pointer could outlive its widget. It is null while none is found, which goHome() uses
    // as its waiting condition.
    desktop::DesktopBookshelfHome* shelf() {
        return product_->find<desktop::DesktopBookshelfHome>(QStringLiteral("desktop-bookshelf-home"));
    }

    void check(QWidget& shown, const QString& picture) {
        // step() answers with what is wrong, or with an empty text when the picture passes, and
        // that answer becomes the failure message.
        const QString seen = product_->step(shown, picture);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    // The home tab of the top bar, until the shelf is the page shown and at rest.
    void goHome() {
        auto* bar = product_->find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
        QVERIFY(bar != nullptr);
        auto* home = bar->findChild<QAbstractButton*>(QStringLiteral("desktop-home-tab"));
        QVERIFY(home != nullptr);
        QTest::mouseClick(home, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(shelf() != nullptr, 15000);
        QTRY_VERIFY(product_->pagesAtRest());
    }

    // The chapter tree's "New chapter", the title typed into its dialog and confirmed; added
    // gets the new chapter once it is open and the tree, reloaded for it, lists it.
    void addChapter(desktop::DesktopChapterTree& tree, const QString& workId, const QString& title,
                    const QString& picture, QString& added) {
        auto* create = tree.findChild<QAbstractButton*>(QStringLiteral("desktop-chapter-tree-new-chapter"));
        QVERIFY(create != nullptr);
        QTRY_VERIFY(create->isVisible() && create->isEnabled());
        QTest::mouseClick(create, Qt::LeftButton);
        QWidget* dialog = nullptr;
        // The assignment is repeated at each try, so the pointer holds what the last try found.
        QTRY_VERIFY((dialog = product_->find<QWidget>(QStringLiteral("desktop-chapter-title-dialog"))) !=
                    nullptr);
        // Taken while the dialog is up, since this is the layer whose closing is awaited after the
        // confirm click.
        const QPointer<app::AppPanelLayer> layer = test::openPanel(product_->window());
        QVERIFY(layer != nullptr);
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("desktop-chapter-title-field"));
        QVERIFY(field != nullptr);
        roadType(*field, title);
        // Without this check a title that was cut or lost would show only later, as a ten second
        // wait for a chapter that never comes.
        QCOMPARE(field->text(), title);
        check(product_->window(), picture);
        auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("desktop-chapter-title-confirm"));
        QVERIFY(confirm != nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(layer));
        const auto workspace = product_->root().registry()->get<story::StoryWorkspaceRepository>();
        // Finds the chapter by its title, so the title must differ from those the work already
        // has; the first match wins. It is called at each try of the wait below and writes added
        // on a match only, so added keeps the caller's value when the chapter never arrives.
        const auto stored = [&workspace, &workId, &title, &added] {
            for (const library::NouvraChapter& chapter : test::run(workspace->listChapters(workId))) {
                if (chapter.title != title) continue;
                added = chapter.id;
                return true;
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(stored(), 10000);
        // Stored, opened, listed: the waits follow that order, so a failure names the step that
        // did not come. The location is tested with contains() because the chapter's id is only a
        // part of the route.
        QTRY_VERIFY_WITH_TIMEOUT(product_->root().router()->currentLocation().contains(added), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(tree.isOutlineReady() && tree.shownNodeIds().contains(added), 15000);
        QTRY_VERIFY(product_->pagesAtRest());
    }

    // The current slide's card menu: hovered into view, opened, and the entry of the key chosen.
    void chooseInWorkMenu(const QString& workId, const QString& actionKey, const QString& picture) {
        desktop::DesktopBookshelfHome* home = shelf();
        QVERIFY(home != nullptr);
        const std::vector<QString> ids = roadWorkIds(*home);
        const auto at = std::find(ids.begin(), ids.end(), workId);
        QVERIFY(at != ids.end());
        auto* swiper = home->findChild<QWidget*>(QStringLiteral("desktop-bookshelf-swiper"));
        QVERIFY(swiper != nullptr);
        // The arrows walk the shelf until the work is the current slide.
        const int index = int(at - ids.begin());
        // Each press waits for the pager to rest before the next. From slide 0 to slide 3 that is
        // three times Right, from 3 back to 1 twice Left. The guard ends the loop after sixteen
        // presses, so a shelf that ignores the keys fails the comparison below instead of hanging,
        // and a work further away than sixteen slides is not reached.
        for (int guard = 0; home->currentIndex() != index && guard < 16; ++guard) {
            QTest::keyClick(swiper, home->currentIndex() < index ? Qt::Key_Right : Qt::Key_Left);
            QTRY_VERIFY(home->pager()->position() == double(home->pager()->currentPage()));
        }
        QCOMPARE(home->currentIndex(), index);
        QWidget* cover = nullptr;
        QTRY_VERIFY((cover = product_->find<QWidget>(QStringLiteral("desktop-work-cover-") + workId)) !=
                    nullptr);
        // The pointer comes from elsewhere: a move to where it already rests enters nothing.
        QTest::mouseMove(&product_->window(), QPoint(4, product_->window().height() - 4));
        QTest::mouseMove(cover, cover->rect().center());
        QAbstractButton* more = nullptr;
        // The button's name ends in the work's id, so the menu of a neighbouring slide cannot be
        // taken by mistake.
        QTRY_VERIFY((more = product_->find<QAbstractButton>(QStringLiteral("desktop-work-actions-") +
                                                            workId)) != nullptr);
        QTest::mouseClick(more, Qt::LeftButton);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QCOMPARE(menu->objectName(), QStringLiteral("desktop-work-menu"));
        // The menu is a popup window of its own, so it gets its own picture instead of going
        // through check().
        QVERIFY(QFileInfo::exists(test::saveProductScreenshot(*menu, QStringLiteral("road/") + picture)));
        const QList<QAction*> entries = menu->actions();
        // Entries are told apart by the key in their data and not by their text, so the choice
        // does not depend on the language. The same search serves "trash" on the shelf and
        // "restore" in the trash section.
        const auto entry = std::find_if(entries.begin(), entries.end(), [&actionKey](QAction* action) {
            return action->data().toString() == actionKey;
        });
        QVERIFY2(entry != entries.end(), qPrintable(actionKey));
        // Return triggers the active action, so it has to be set first. The method ends when the
        // popup has closed; the shelf may still be changing then, and the caller waits for that.
        menu->setActiveAction(*entry);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }

private Q_SLOTS:
    // The steps share one profile and build on each other. The novel of step 2 gets its chapters
    // in step 3 and goes to the trash in step 5, while the book of step 4 is the one that must
    // stay on the shelf. The language is changed last, so the steps before it all run in one
    // language.
    void walksTheFirstRoadOfANewAuthor() {
        product_ = std::make_unique<test::TourProduct>(QStringLiteral("road/"));
        test::TourProduct& product = *product_;
        product.start();
        if (QTest::currentTestFailed()) return;
        QWidget& window = product.window();
        const auto workspace = product.root().registry()->get<story::StoryWorkspaceRepository>();

        // 1. Onboarding, then the bookshelf with the sample novel it falls back to.
        product.passOnboarding();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(shelf() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!shelf()->works().empty(), 60000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("04-bookshelf"));
        if (QTest::currentTestFailed()) return;

        // 2. A long novel from the shelf's create slide, at its end.
        auto* swiper = shelf()->findChild<QWidget*>(QStringLiteral("desktop-bookshelf-swiper"));
        QVERIFY(swiper != nullptr);
        QTest::keyClick(swiper, Qt::Key_End);
        QAbstractButton* createBook = nullptr;
        QTRY_VERIFY((createBook = product.find<QAbstractButton>(
                         QStringLiteral("desktop-create-work-book"))) != nullptr);
        // itemCount() includes the create slide, so with one work on the shelf the last index is 1
        // of 2 items. The index can name the last slide while it is still sliding, so the pager's
        // position is awaited too before the picture and the click.
        QTRY_COMPARE(shelf()->currentIndex(), shelf()->itemCount() - 1);
        QTRY_VERIFY(shelf()->pager()->position() == double(shelf()->itemCount() - 1));
        check(window, QStringLiteral("05-create-slide"));
        QTest::mouseClick(createBook, Qt::LeftButton);
        // A QPointer turns null when the closed layer is deleted, so it can still be asked about
        // afterwards. Step 4 uses the variable again for the dialog's second opening.
        QPointer<app::AppPanelLayer> dialog;
        QTRY_VERIFY((dialog = product.find<app::AppPanelLayer>(
                         QStringLiteral("desktop-create-work-dialog"))) != nullptr);
        QLineEdit* titleInput = nullptr;
        QTRY_VERIFY((titleInput = dialog->findChild<QLineEdit*>(QStringLiteral("new-work-title-input"))) !=
                    nullptr);
        check(window, QStringLiteral("06-new-work-dialog"));
        const QString novelTitle = QStringLiteral("长夜灯火");
        roadType(*titleInput, novelTitle);
        QCOMPARE(titleInput->text(), novelTitle);
        auto* confirm = dialog->findChild<QAbstractButton*>(QStringLiteral("new-work-confirm-button"));
        QVERIFY(confirm != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), 15000);
        check(window, QStringLiteral("07-new-work-typed"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(test::TourProduct::panelGone(dialog), 15000);
        std::optional<library::NouvraWork> novel;
        QTRY_VERIFY_WITH_TIMEOUT(
            (novel = test::run(workspace->findActiveWorkByTitle(novelTitle))).has_value(), 15000);
        // No genre is picked in the dialog, so this checks the one it sets by itself when it is
        // opened from the create slide.
        QCOMPARE(library::nouvraGenreFromStorage(novel->genre), library::NouvraGenre::LongNovel);
        QWidget* novelFrame = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((novelFrame = product.find<QWidget>(
                                      QStringLiteral("desktop-workspace-frame-") + novel->id)) != nullptr,
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("08-new-work-tab"));
        if (QTest::currentTestFailed()) return;

        // 3. Two chapters through the chapter tree, then the first opened from its row.
        desktop::DesktopChapterTree* tree = nullptr;
        QTRY_VERIFY((tree = novelFrame->findChild<desktop::DesktopChapterTree*>(
                         QStringLiteral("desktop-chapter-tree"))) != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(tree->isOutlineReady(), 15000);
        // A new work may already hold chapters, so the later check compares with this number plus
        // two and not with two.
        const int chaptersBefore = int(test::run(workspace->listChapters(novel->id)).size());
        const QStringList chapterTitles{QStringLiteral("第一章 灯下"), QStringLiteral("第二章 夜行")};
        QString firstChapterId;
        addChapter(*tree, novel->id, chapterTitles.at(0), QStringLiteral("09-chapter-title-dialog"),
                   firstChapterId);
        if (QTest::currentTestFailed()) return;
        QString secondChapterId;
        addChapter(*tree, novel->id, chapterTitles.at(1), QStringLiteral("10-second-chapter-title"),
                   secondChapterId);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(int(test::run(workspace->listChapters(novel->id)).size()), chaptersBefore + 2);
        QListView* rows = tree->listView();
        // The row is searched anew at each use, because a reload of the tree can move it or make
        // an old index useless. If no row carries the chapter's id, the index is invalid, and the
        // wait below goes on.
        const auto rowOf = [rows, &firstChapterId] {
            const QAbstractItemModel* model = rows->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                if (index.data(desktop::DesktopChapterTreeModel::RowIdRole).toString() ==
                    desktop::DesktopChapterTreeModel::rowIdOf(firstChapterId)) {
                    return index;
                }
            }
            return QModelIndex();
        };
        QTRY_VERIFY(rowOf().isValid());
        QTRY_VERIFY_WITH_TIMEOUT(roadEditorShown(*novelFrame), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("11-two-chapters"));
        rows->scrollTo(rowOf());
        // visualRect() counts from the viewport, which is also the widget that takes the clicks of
        // an item view. A row outside the visible part would be missed, hence the scroll just
        // before. The second chapter is the open one until this click.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rowOf()).center());
        QTRY_VERIFY_WITH_TIMEOUT(product.root().router()->currentLocation().contains(firstChapterId), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(roadEditorShown(*novelFrame), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("12-chapter-editor"));
        if (QTest::currentTestFailed()) return;

        // The chapter as it reads, from the bar's Read; leaving the reader closes only the preview.
        {
            auto* bar = product.find<desktop::DesktopBookmarkBar>(QStringLiteral("desktop-bookmark-bar"));
            QVERIFY(bar != nullptr);
            QAbstractButton* read = bar->actionButton(QStringLiteral("read"));
            QVERIFY(read != nullptr);
            QTRY_VERIFY(read->isEnabled());
            QTest::mouseClick(read, Qt::LeftButton);
            QWidget* frame = nullptr;
            QTRY_VERIFY((frame = product.find<QWidget>(QStringLiteral("desktop-reader-phone-preview"))) != nullptr);
            const QPointer<app::AppPanelLayer> preview = test::openPanel(window);
            QVERIFY(preview != nullptr);
            reader::ReaderPage* page = nullptr;
            QTRY_VERIFY((page = frame->findChild<reader::ReaderPage*>(QStringLiteral("reader-screen"))) != nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(page->controller().screenState() == reader::ReaderScreenState::reading, 15000);
            // The preview must open the chapter that was being edited, not the work's first or
            // last by chance.
            QCOMPARE(page->controller().currentChapter()->id, firstChapterId);
            QTRY_VERIFY(product.pagesAtRest());
            check(window, QStringLiteral("12b-reader-preview"));
            QTest::keyClick(page, Qt::Key_Escape);
            QTRY_VERIFY(test::TourProduct::panelGone(preview));
            QVERIFY(roadEditorShown(*novelFrame));
        }

        // 4. A TXT book through the new-work dialog's import button, the dialog from the command palette.
        QTemporaryDir books;
        QVERIFY(books.isValid());
        const QString bookTitle = QStringLiteral("归途 Homeward");
        const QString bookPath = books.filePath(bookTitle + QStringLiteral(".txt"));
        {
            // The inner block closes the file, which writes out its buffer, before the import can
            // read it. The folder lives to the end of the test.
            QFile book(bookPath);
            QVERIFY(book.open(QIODevice::WriteOnly));
            book.write(QStringLiteral("第一章 出发\n清晨的雾还没有散，她背起行囊离开了村子。\n"
                                      "She closed the gate behind her and did not look back.\n\n"
                                      "第二章 归来\n三年以后，她回到了河边的老屋。\n"
                                      "The river was still there, slower than she remembered.\n")
                           .toUtf8());
        }
        const auto chosen = std::make_shared<RoadChosenBook>(bookPath);
        // Registered before the dialog opens, so the import button asks this picker and no system
        // window appears.
        product.root().registry()->registerSingleton(std::make_shared<app::AppFilePicker>(chosen));
        // The caret back in the chapter, where the chord is pressed.
        novelFrame->findChild<editor::EditorShell*>(QStringLiteral("chapterEditorShell"))
            ->view()
            .setFocus(Qt::MouseFocusReason);
        QWidget* focused = nullptr;
        QTRY_VERIFY((focused = product.focusedWidget()) != nullptr);
        QTest::keyClick(focused, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        desktop::DesktopPaletteBody* palette = nullptr;
        QTRY_VERIFY((palette = product.find<desktop::DesktopPaletteBody>(
                         QStringLiteral("desktop-command-palette"))) != nullptr);
        // Its title as the app's language names it, typed into the search.
        const std::vector<desktop::DesktopPaletteEntry> commands = palette->filteredEntries();
        // The search runs over a local copy of the list, so the iterator stays good while the
        // palette filters its own entries.
        const auto newWork = std::find_if(
            commands.begin(), commands.end(),
            [](const desktop::DesktopPaletteEntry& entry) { return entry.id == QStringLiteral("new-work"); });
        QVERIFY(newWork != commands.end());
        roadType(*palette->search(), newWork->title);
        QTRY_VERIFY(!palette->filteredEntries().empty());
        // Return runs the selected entry, so the selection is checked before the key is sent and
        // not only the presence of the entry.
        QCOMPARE(palette->filteredEntries().at(std::size_t(palette->selectedIndex())).id,
                 QStringLiteral("new-work"));
        check(window, QStringLiteral("13-palette-new-work"));
        QTest::keyClick(palette->search(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT((dialog = product.find<app::AppPanelLayer>(
                                      QStringLiteral("desktop-create-work-dialog"))) != nullptr,
                                 15000);
        QAbstractButton* import = nullptr;
        QTRY_VERIFY((import = dialog->findChild<QAbstractButton*>(
                         QStringLiteral("new-work-desktop-import"))) != nullptr);
        QTRY_VERIFY(import->isVisible() && import->isEnabled());
        check(window, QStringLiteral("14-new-work-import"));
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_COMPARE(chosen->requests.size(), std::size_t(1));
        // The filters are joined into one text first, so it does not matter which of them names
        // the TXT files.
        QVERIFY(chosen->requests.front().nameFilters.join(u' ').contains(QStringLiteral("*.txt")));
        std::optional<library::NouvraWork> imported;
        QTRY_VERIFY_WITH_TIMEOUT(
            (imported = test::run(workspace->findActiveWorkByTitle(bookTitle))).has_value(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(test::TourProduct::panelGone(dialog), 30000);
        QWidget* importedFrame = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((importedFrame = product.find<QWidget>(
                                      QStringLiteral("desktop-workspace-frame-") + imported->id)) != nullptr,
                                 15000);
        const std::vector<library::NouvraChapter> importedChapters =
            test::run(workspace->listChapters(imported->id));
        // The text holds two heading lines and so must give two chapters.
        QCOMPARE(importedChapters.size(), std::size_t(2));
        // The heading line starts each chapter's title.
        QVERIFY2(importedChapters.at(0).title.startsWith(QStringLiteral("第一章")),
                 qPrintable(importedChapters.at(0).title));
        QVERIFY2(importedChapters.at(1).title.startsWith(QStringLiteral("第二章")),
                 qPrintable(importedChapters.at(1).title));
        const QString secondText =
            test::run(workspace->getChapterMarkdownDocument(importedChapters.at(1).id)).value_or(QString());
        // One Chinese and one English word from the second chapter, which shows that the text was
        // read as UTF-8 and cut at the right heading.
        QVERIFY2(secondText.contains(QStringLiteral("老屋")) && secondText.contains(QStringLiteral("slower")),
                 qPrintable(secondText));
        QTRY_VERIFY_WITH_TIMEOUT(roadEditorShown(*importedFrame), 15000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("15-imported-work-tab"));
        if (QTest::currentTestFailed()) return;

        // 5. The novel to the trash from its card's menu, and back from the shelf's trash section.
        goHome();
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY(roadShows(*shelf(), novel->id) && roadShows(*shelf(), imported->id));
        check(window, QStringLiteral("16-shelf-with-works"));
        chooseInWorkMenu(novel->id, QStringLiteral("trash"), QStringLiteral("17-work-menu"));
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!roadShows(*shelf(), novel->id), 10000);
        // Only the chosen work may leave the shelf.
        QVERIFY(roadShows(*shelf(), imported->id));
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("18-shelf-after-trash"));

        auto* trashSection = shelf()->findChild<QAbstractButton*>(QStringLiteral("desktop-section-trash"));
        QVERIFY(trashSection != nullptr);
        QTest::mouseClick(trashSection, Qt::LeftButton);
        QTRY_COMPARE(shelf()->currentSection(), desktop::DesktopHomeSection::trash);
        QTRY_VERIFY_WITH_TIMEOUT(roadShows(*shelf(), novel->id), 10000);
        // A change of section can move the pager as well, so the picture waits for it to rest.
        QTRY_VERIFY(shelf()->pager()->position() == double(shelf()->pager()->currentPage()));
        check(window, QStringLiteral("19-trash-section"));
        chooseInWorkMenu(novel->id, QStringLiteral("restore"), QStringLiteral("20-trash-menu"));
        if (QTest::currentTestFailed()) return;
        QTRY_VERIFY_WITH_TIMEOUT(!roadShows(*shelf(), novel->id), 10000);

        auto* recentSection = shelf()->findChild<QAbstractButton*>(QStringLiteral("desktop-section-recent"));
        QVERIFY(recentSection != nullptr);
        QTest::mouseClick(recentSection, Qt::LeftButton);
        QTRY_COMPARE(shelf()->currentSection(), desktop::DesktopHomeSection::recent);
        QTRY_VERIFY_WITH_TIMEOUT(roadShows(*shelf(), novel->id) && roadShows(*shelf(), imported->id), 10000);
        // The shelf shows the work again; this asks the repository whether it counts as active
        // too.
        QVERIFY(test::run(workspace->findActiveWorkByTitle(novelTitle)).has_value());
        QTRY_VERIFY(shelf()->pager()->position() == double(shelf()->pager()->currentPage()));
        check(window, QStringLiteral("21-shelf-after-restore"));

        // 6. English chosen in Settings: the interface follows, and the choice is what is stored.
        auto* settingsButton = product.find<QAbstractButton>(QStringLiteral("desktop-bar-settings"));
        QVERIFY(settingsButton != nullptr);
        QTest::mouseClick(settingsButton, Qt::LeftButton);
        QWidget* localeTile = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((localeTile = product.find<QWidget>(QStringLiteral("settings-locale-tile"))) != nullptr &&
                                     localeTile->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        QTest::mouseClick(localeTile, Qt::LeftButton, {}, localeTile->rect().center());
        QRadioButton* english = nullptr;
        QTRY_VERIFY((english = product.find<QRadioButton>(QStringLiteral("settings-locale-option-en"))) != nullptr &&
                    english->isVisible());
        check(window, QStringLiteral("22-language-sheet"));
        // On its label, where a reader clicks.
        QTest::mouseClick(english, Qt::LeftButton, {}, QPoint(english->height() / 2, english->height() / 2));
        QTRY_COMPARE(l10n::AppLanguage::current().canonicalLanguage(), QStringLiteral("en"));
        // The tile is looked up again, since the change of language may have replaced the widget
        // found before.
        QTRY_VERIFY_WITH_TIMEOUT((localeTile = product.find<QWidget>(QStringLiteral("settings-locale-tile"))) != nullptr &&
                                     localeTile->isVisible(),
                                 15000);
        QTRY_VERIFY(product.pagesAtRest());
        check(window, QStringLiteral("23-settings-in-english"));
        auto* card = product.find<QWidget>(QStringLiteral("desktop-utility-panel-card"));
        QVERIFY(card != nullptr);
        const QStringList chinese = test::englishPageProblems(*card);
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QStringLiteral("; "))));
        QCOMPARE(product.find<QAbstractButton>(QStringLiteral("desktop-home-tab"))->text(), QStringLiteral("Home"));
        const auto stored = product.root().registry()->get<settings::AppSettingsRepository>();
        // Loaded from the repository, so a choice that was applied to the interface but not saved
        // would fail here.
        QCOMPARE(test::run(stored->load()).localeSetting, settings::AppLocaleSetting::En);
        // Taken before the click, while the panel can still be found as the open one.
        const QPointer<app::AppPanelLayer> panel = test::openPanel(window);
        QTest::mouseClick(product.find<QAbstractButton>(QStringLiteral("desktop-utility-panel-close")), Qt::LeftButton);
        QTRY_VERIFY(test::TourProduct::panelGone(panel));
    }

    void cleanup() {
        // Called by QTest after the test function, also when it failed, so the product may never
        // have been made.
        if (!product_) return;
        product_->shutdown();
        product_.reset();
    }

private:
    // Made by the walk and ended in cleanup(), so a walk that stops early still shuts its product
    // down.
    std::unique_ptr<test::TourProduct> product_;
};

// The class is declared in this source file, so the moc output for its Q_OBJECT is included after
// it.
QUILLORY_TEST_CLASS(NewAuthorRoadTest)
#include "new_author_road_test.moc"
