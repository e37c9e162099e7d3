/*
 * Exercises the page that creates, edits and imports works, from the form's widgets down to the
 * stored rows and files. A test space owns a workspace on the story fixture together with
 * substitutes for the file dialog, the category source, the navigator and the cover storage, and
 * its inputs() wires them into a page. Tests act through widgets found by object name, wait until
 * the page is no longer loading or busy, and then compare the database, the logged routes and the
 * messages. Since page and callbacks point back into the space, the space is declared first and
 * outlives the page.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/epub_fixture.h"
#include "../story/workspace/workspace_fixture.h"

#include "app/modular/app_service_registry.h"
#include "app/modular/modules/library_app_module.h"

#include "features/community/application/community_category_catalog.h"
#include "features/community/data/community_category_repository.h"
#include "features/library/presentation/library_import_progress_overlay.h"
#include "features/library/presentation/library_new_work_import.h"
#include "features/library/presentation/library_new_work_page.h"
#include "features/story/application/book_importer_service.h"
#include "features/story/domain/mixed_language_word_count.h"
#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "product_look.h"
#include "scoped_product_look.h"
#include "shell/app_file_picker.h"
#include "shell/app_navigator.h"
#include "shell/app_panel.h"
#include "test_locations.h"

#include <QAbstractButton>
#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace new_work_page_test {

using Option = community::CommunityCategoryOption;

// The catalogue's source; while held it answers only once released.
class NewWorkHeldCategories final : public QObject, public community::CommunityCategoryRepository {
    Q_OBJECT

public:
    // Not held, it finishes without suspending, so a page that asks in its constructor has its
    // options by the time the constructor returns. Held, it suspends until released() is emitted,
    // which lets a test decide whether the work or the catalogue arrives first.
    QCoro::Task<std::vector<Option>> fetchCategories() override {
        if (held) {
            // Waits for the next emission only: one sent before the fetch began is lost, and the
            // fetch would go on waiting.
            auto releasing = qCoro(this, &NewWorkHeldCategories::released);
            co_await releasing;
        }
        std::vector<Option> answer = options;
        co_return answer;
    }

    // Read once when a fetch starts, so it is set before the page is built. Clearing it later does
    // not free a fetch that already waits; released() does.
    bool held = false;
    // The tests expect the first option of a group as the default type: fantasy for long novels
    // and medium-short works, tech for e-books and articles. Changing this order changes those
    // expectations.
    std::vector<Option> options{
        {QStringLiteral("fantasy"), QStringLiteral("玄幻"), QStringLiteral("Fantasy"), community::CommunityCategoryGroup::novel},
        {QStringLiteral("romance"), QStringLiteral("言情"), QStringLiteral("Romance"), community::CommunityCategoryGroup::novel},
        {QStringLiteral("tech"), QStringLiteral("科技"), QStringLiteral("Technology"), community::CommunityCategoryGroup::ebook}};

Q_SIGNALS:
    void released();
};

// Performs no navigation; it logs the calls so that a test can compare them as text.
class NewWorkNavigator final : public app::AppNavigator {
public:
    bool canPop() const override { return true; }
    // The result is logged through toString(), so true gives "pop true". An invalid value, as
    // maybePop() passes, gives "pop " with nothing after the space.
    bool pop(const QVariant& result) override {
        log << QStringLiteral("pop ") + result.toString();
        return true;
    }
    bool maybePop() override { return pop({}); }
    void go(const QString& location) override { log << QStringLiteral("go ") + location; }

    QStringList log;
};

// The file dialog: answers the files it holds, or a cancel.
class NewWorkChosenFiles final : public app::FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(app::FileDialogRequest request) override {
        // Kept so that a test can check how often the dialog was opened and with which filters.
        requests.push_back(request);
        std::optional<QStringList> answer = files;
        co_return answer;
    }
    // No test here picks a folder, so this answers as if the user had cancelled.
    QCoro::Task<std::optional<QString>> openFolder(QString) override { co_return std::nullopt; }

    // Unset stands for a cancelled dialog, which is also the state a new space starts in.
    std::optional<QStringList> files;
    std::vector<app::FileDialogRequest> requests;
};

// The fixture's cover storage, telling before a cover is deleted.
class NewWorkWatchedCovers final : public cover::CoverFileStorage {
public:
    // Wraps the same storage object that the fixture holds, so tests can look at the files through
    // the fixture even though the workspace writes through this wrapper.
    explicit NewWorkWatchedCovers(std::shared_ptr<story::test::MemoryCoverStorage> inner) : inner_(std::move(inner)) {}

    cover::CoverAssetRef resolveRef(const QString& coverId, cover::CoverAssetKind kind, const QString& workId) override {
        return inner_->resolveRef(coverId, kind, workId);
    }
    cover::CoverStorageBundle saveCoverBundle(const QString& coverId, const QString& designJson,
                                              const QByteArray& imagePng, const QByteArray& thumbnailPng,
                                              const QString& workId) override {
        // Thrown before the inner storage is reached, so a refused bundle leaves no files. Saving
        // a single binary asset does not look at the refusal.
        if (refusal) throw StateError(*refusal);
        return inner_->saveCoverBundle(coverId, designJson, imagePng, thumbnailPng, workId);
    }
    std::optional<QString> readDesignJson(const QString& coverId, const QString& workId) override {
        return inner_->readDesignJson(coverId, workId);
    }
    std::optional<QByteArray> readBinaryAsset(const QString& coverId, cover::CoverAssetKind kind,
                                              const QString& workId) override {
        return inner_->readBinaryAsset(coverId, kind, workId);
    }
    cover::CoverAssetRef saveBinaryAsset(const QByteArray& bytes, const QString& coverId, cover::CoverAssetKind kind,
                                         const QString& workId) override {
        return inner_->saveBinaryAsset(bytes, coverId, kind, workId);
    }
    void deleteCover(const QString& coverId, const QString& workId) override {
        // Called while the cover's files still exist, so the hook sees the state just before the
        // removal. When no hook is set the deletion simply goes ahead.
        if (beforeDelete) beforeDelete(workId);
        inner_->deleteCover(coverId, workId);
    }

    std::function<void(const QString& workId)> beforeDelete;
    // Saving a cover fails with this text.
    std::optional<QString> refusal;

private:
    std::shared_ptr<story::test::MemoryCoverStorage> inner_;
};

// One workspace, a catalogue of its own and the page's outside effects.
struct NewWorkSpace {
    WorkspaceSpace space;
    // Declared after space and before workspace because members are initialised in this order: it
    // wraps space.covers, and openWorkspace() passes it on.
    std::shared_ptr<NewWorkWatchedCovers> watchedCovers = std::make_shared<NewWorkWatchedCovers>(space.covers);
    // The initialiser runs a member function on a half-built object, which works as it uses only
    // space and watchedCovers, both declared above.
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{openWorkspace()};
    std::shared_ptr<NewWorkChosenFiles> dialogs = std::make_shared<NewWorkChosenFiles>();
    std::shared_ptr<NewWorkHeldCategories> categories = std::make_shared<NewWorkHeldCategories>();
    community::CommunityCategoryCatalog catalog{space.clock};
    NewWorkNavigator navigator;
    // One entry per replaced route, flattened to text such as "library-work workId=s-1 tab=write".
    QStringList routes;
    QStringList messages;

    // The callbacks hold this space's address and the catalogue is passed as a plain pointer, so
    // the space must neither move nor go before the page. A work id makes the page edit that work;
    // without one it creates.
    LibraryNewWorkPageInputs inputs(NouvraGenre genre, std::optional<QString> workId = std::nullopt) {
        LibraryNewWorkPageInputs inputs;
        inputs.repository = workspace;
        inputs.genre = genre;
        inputs.categoryRepository = categories;
        inputs.categoryCatalog = &catalog;
        inputs.workId = std::move(workId);
        inputs.navigator = [this]() -> app::AppNavigator* { return &navigator; };
        inputs.replaceRoute = [this](const QString& name, const QHash<QString, QString>& path,
                                     const QList<std::pair<QString, QString>>& query) {
            // The name comes first, then path parameters, then the query. A QHash has no fixed
            // order, so comparing the entry as text is dependable only while a route has a single
            // path parameter, as here.
            QStringList entry{name};
            for (auto it = path.cbegin(); it != path.cend(); ++it) entry << it.key() + u'=' + it.value();
            for (const auto& [key, value] : query) entry << key + u'=' + value;
            routes << entry.join(u' ');
        };
        inputs.showMessage = [this](const QString& message) { messages << message; };
        inputs.filePicker = std::make_shared<app::AppFilePicker>(dialogs);
        return inputs;
    }
    // Builds the repository over the fixture's stores but with the watched covers in place of the
    // plain ones. Ids count up as s-1, s-2 and so on from the fixture's own counter, so they do
    // not collide with ids drawn from it elsewhere.
    std::shared_ptr<story::StoryWorkspaceRepository> openWorkspace() {
        story::StoryWorkspaceOptions options{.clock = &space.clock,
                                             .newId = [this] { return QStringLiteral("s-%1").arg(++space.idCount); },
                                             .devSeed = story::DevSeedConfig{},
                                             .platformLocale = QLocale(QLocale::English)};
        auto repository = std::make_shared<story::StoryWorkspaceRepository>(space.db, watchedCovers, space.story,
                                                                            space.store, space.stats, std::move(options));
        // The start-up prune works in the background. Waiting for it here, with events running,
        // keeps it from overlapping with what a test writes or counts.
        if (!QTest::qWaitFor([&repository] { return !repository->startupPruneRunning(); }, 20000)) {
            throw StateError(QStringLiteral("start-up prune did not finish"));
        }
        return repository;
    }
    // The next pick answers this file, written into the test's folder.
    QString pick(const QString& name, const QByteArray& bytes) {
        // The name matters as much as the bytes: the extension chooses the reader, and a TXT book
        // takes its title from the file name, so 山路.txt becomes the work 山路.
        const QString path = space.dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.close();
        dialogs->files = QStringList{path};
        return path;
    }
    std::vector<NouvraChapter> chaptersOf(const QString& workId) { return run(workspace->listChapters(workId)); }
    // A chapter without a stored document reads as empty text, so this cannot tell a missing
    // document from an empty one.
    QString textOf(const NouvraChapter& chapter) {
        return run(workspace->getChapterMarkdownDocument(chapter.id)).value_or(QString());
    }
    // Counts rows in the table itself and leaves out works in the trash, so it does not depend on
    // what a listing would show.
    int activeWorks() {
        return int(space.count(QStringLiteral("SELECT COUNT(*) FROM story_works WHERE status != 'trash'")));
    }
    // Creates the work from its title alone and then writes the other settings in a second step.
    // The edit test expects just these values in the form, so the two have to change together.
    // Without a tag the work is stored with no type.
    QString createTaggedWork(const QString& title, std::optional<QString> typeTag) {
        NouvraWorkDraft draft;
        draft.title = title;
        const NouvraWork work = run(workspace->createWork(draft));
        story::WorkDraftMetadata metadata;
        metadata.title = title;
        metadata.intro = QStringLiteral("Lamps on a cloud road.");
        metadata.primaryGenre = storageValue(NouvraGenre::LongNovel);
        metadata.chapterNumberStyle = QStringLiteral("ke-cn");
        metadata.autoChapterNumbering = true;
        metadata.estimatedWords = QStringLiteral("600k-800k");
        metadata.plannedWordsPerChapter = 4000;
        metadata.typeTag = std::move(typeTag);
        run(workspace->updateWorkDraftMetadata(work.id, metadata));
        return work.id;
    }
};

// Finds a descendant by object name at any depth, and gives null when there is none or when it is
// not a T.
template <class T = QWidget>
T* newWorkPart(QWidget& page, const QString& name) {
    return page.findChild<T*>(name);
}

// Reads the value label inside a setting tile. A tile that is not there gives an empty string, so
// comparing with a non-empty text also proves that the tile exists.
QString newWorkValue(QWidget& page, const QString& tile) {
    QWidget* found = newWorkPart(page, tile);
    return found ? found->findChild<QLabel*>(QStringLiteral("new-work-setting-value"))->text() : QString();
}

// isVisibleTo() asks whether the part would be visible if the page were, so the answer also holds
// for a page that was never shown.
bool newWorkShown(QWidget& page, const QString& name) {
    QWidget* found = newWorkPart(page, name);
    return found != nullptr && found->isVisibleTo(&page);
}

// Opens the tile's picker and taps the row of the value.
bool newWorkPick(QWidget& page, const QString& tile, const QString& value) {
    QTest::mouseClick(newWorkPart<QAbstractButton>(page, tile), Qt::LeftButton);
    QListWidget* list = nullptr;
    // The picker may appear only after events have run. The condition assigns the list on each try
    // and ends the wait once it is found.
    if (!QTest::qWaitFor([&] { return (list = newWorkPart<QListWidget>(page, QStringLiteral("new-work-setting-options"))); })) {
        return false;
    }
    for (int row = 0; row < list->count(); ++row) {
        // Rows are matched by the stored value, not by the displayed wording, so a pick works in
        // any language.
        if (list->item(row)->data(Qt::UserRole).toString() != value) continue;
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list widget.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        // True only once the list is gone; otherwise the next pick could find this old list and
        // click in it.
        return QTest::qWaitFor([&] { return newWorkPart<QListWidget>(page, QStringLiteral("new-work-setting-options")) == nullptr; });
    }
    // No row held the value. The picker is left open, so a test should stop on false.
    return false;
}

// A TXT book of `chapters` chapters "第N章", each with its own line of text.
QByteArray newWorkTxtBook(int chapters) {
    // One arg() call fills both places marked %1, so chapter 2 has the heading 第2章 山路 and a line
    // ending in 夜里第2盏。 The differing lines reveal chapters that were swapped or repeated.
    QString book;
    for (int number = 1; number <= chapters; ++number) {
        book += QStringLiteral("第%1章 山路\n灯火照着山路，夜里第%1盏。\n\n").arg(number);
    }
    return book.toUtf8();
}

// The body is inserted as it is, so it has to be well-formed markup already.
QString newWorkXhtml(const QString& body) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                          "<head><title>t</title></head><body>") +
           body + QStringLiteral("</body></html>");
}

// Two chapters "甲" and "乙"; a picture when cover bytes are given.
QByteArray newWorkEpubBook(const QByteArray& cover = {},
                           test::EpubFixture::Fault fault = test::EpubFixture::Fault::None) {
    test::EpubFixture epub;
    epub.addChapter(QStringLiteral("a"), QStringLiteral("a.xhtml"), newWorkXhtml(QStringLiteral("<h1>甲</h1><p>一</p>")));
    epub.addChapter(QStringLiteral("b"), QStringLiteral("b.xhtml"), newWorkXhtml(QStringLiteral("<h1>乙</h1><p>二</p>")));
    // Without bytes the book carries no picture, and the import has to make a cover of its own.
    if (!cover.isEmpty()) epub.addImage(QStringLiteral("img/cover.png"), cover);
    epub.setFault(fault);
    return epub.build();
}

// Found whether it is visible or not, as the page keeps it hidden between imports; tests therefore
// ask about its visibility separately.
LibraryImportProgressOverlay* newWorkOverlay(QWidget& page) {
    return page.findChild<LibraryImportProgressOverlay*>(QStringLiteral("new-work-import-overlay"));
}

// Waits for the overwrite question and answers it with the named button.
bool newWorkAnswerOverwrite(QWidget& page, const QString& button) {
    // The question appears some time after the import began, so the button is awaited. False means
    // it never came within the default wait.
    QPushButton* found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = newWorkPart<QPushButton>(page, button)) != nullptr; })) return false;
    QTest::mouseClick(found, Qt::LeftButton);
    return true;
}

}  // namespace new_work_page_test

using namespace new_work_page_test;

// No language is set for the class. A test that compares real wording opens a ScopedLanguage; the
// others expect the bare text keys, such as save or libraryImportFailed.
class LibraryNewWorkPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Long novels and e-books have the length and numbering settings, the other two genres do not.
    // The type follows another split: the first novel option for long novels and medium-short
    // works, the first e-book option for e-books and articles.
    void eachGenreShowsAndWritesItsSettings_data() {
        QTest::addColumn<NouvraGenre>("genre");
        QTest::addColumn<bool>("tracksLength");
        QTest::addColumn<QString>("typeTag");
        QTest::newRow("long-novel") << NouvraGenre::LongNovel << true << QStringLiteral("fantasy");
        QTest::newRow("medium-short") << NouvraGenre::MediumShort << false << QStringLiteral("fantasy");
        QTest::newRow("ebook") << NouvraGenre::Ebook << true << QStringLiteral("tech");
        QTest::newRow("article") << NouvraGenre::Article << false << QStringLiteral("tech");
    }
    void eachGenreShowsAndWritesItsSettings() {
        QFETCH(NouvraGenre, genre);
        QFETCH(bool, tracksLength);
        QFETCH(QString, typeTag);
        NewWorkSpace work;
        LibraryNewWorkPage page(work.inputs(genre));
        page.resize(720, 900);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The default type comes from the catalogue, so it can be compared only after the options
        // have arrived.
        QTRY_VERIFY(!page.typeOptionsLoading());
        QCOMPARE(page.typeTag().value_or(QString()), typeTag);
        QCOMPARE(newWorkShown(page, QStringLiteral("new-work-estimated-words-tile")), tracksLength);
        QCOMPARE(newWorkShown(page, QStringLiteral("new-work-words-per-chapter-tile")), tracksLength);
        QCOMPARE(newWorkShown(page, QStringLiteral("new-work-words-per-chapter-hint")), tracksLength);
        QCOMPARE(newWorkShown(page, QStringLiteral("new-work-advanced")), tracksLength);

        auto* confirm = newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button"));
        // A title of spaces counts as empty, so it must not enable the confirm button.
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("   "));
        QVERIFY(!confirm->isEnabled());
        // The spaces around the title and the line break in the intro have to be trimmed on
        // saving; the work is looked up below as 雪夜灯.
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("  雪夜灯  "));
        newWorkPart<QPlainTextEdit>(page, QStringLiteral("new-work-intro-input"))->setPlainText(QStringLiteral(" 一盏灯。\n"));
        if (tracksLength) {
            QVERIFY(newWorkPick(page, QStringLiteral("new-work-estimated-words-tile"), QStringLiteral("400k-600k")));
            QVERIFY(newWorkPick(page, QStringLiteral("new-work-words-per-chapter-tile"), QStringLiteral("3000")));
            // The numbering settings are reached by opening the advanced section, so its header is
            // clicked before the style tile is expected.
            QTest::mouseClick(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-advanced-header")), Qt::LeftButton);
            QVERIFY(newWorkShown(page, QStringLiteral("new-work-numbering-style-tile")));
            QVERIFY(newWorkPick(page, QStringLiteral("new-work-numbering-style-tile"), QStringLiteral("hui-cn")));
            // Off hides the style, which is still written.
            QTest::mouseClick(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-auto-numbering")), Qt::LeftButton);
            QVERIFY(!newWorkShown(page, QStringLiteral("new-work-numbering-style-tile")));
        }
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The replaced route is the sign that the work was created; a second entry would mean that
        // one click submitted twice.
        QTRY_COMPARE(work.routes.size(), 1);

        const std::optional<NouvraWork> stored = run(work.workspace->findActiveWorkByTitle(QStringLiteral("雪夜灯")));
        QVERIFY(stored.has_value());
        const NouvraWork& made = *stored;
        QCOMPARE(work.routes.front(), QStringLiteral("library-work workId=%1 tab=write").arg(made.id));
        QCOMPARE(made.summary, QStringLiteral("一盏灯。"));
        QCOMPARE(made.genre, storageValue(genre));
        QCOMPARE(made.typeTag.value_or(QString()), typeTag);
        // Genres without length settings have to store no value at all, not the default of a tile
        // the user never saw.
        QCOMPARE(made.estimatedWords, tracksLength ? std::optional<QString>(QStringLiteral("400k-600k")) : std::nullopt);
        QCOMPARE(made.plannedWordsPerChapter, tracksLength ? std::optional<qint64>(3000) : std::nullopt);
        QVERIFY(!made.autoChapterNumbering);
        // A hidden style still has a stored value: the picked hui-cn where the setting exists,
        // chapter-arabic where it does not.
        QCOMPARE(made.chapterNumberStyle, tracksLength ? QStringLiteral("hui-cn") : QStringLiteral("chapter-arabic"));
        // The route may be replaced before the page has finished, so the test waits for the rest
        // before the page and its space go.
        QTRY_VERIFY(!page.isBusy());
        QVERIFY(work.messages.isEmpty());
    }

    // The type needs both the stored tag and the catalogue, and these load independently. The last
    // row has no tag, so the form falls back to the first novel option, 玄幻.
    void anEditShowsTheTypeTagWhicheverLoadEndsFirst_data() {
        QTest::addColumn<bool>("catalogueFirst");
        QTest::addColumn<QString>("storedTag");
        QTest::addColumn<QString>("shownTag");
        QTest::newRow("catalogue first") << true << QStringLiteral("romance") << QStringLiteral("言情");
        QTest::newRow("work first") << false << QStringLiteral("romance") << QStringLiteral("言情");
        QTest::newRow("untagged work takes the default") << false << QString() << QStringLiteral("玄幻");
    }
    void anEditShowsTheTypeTagWhicheverLoadEndsFirst() {
        QFETCH(bool, catalogueFirst);
        QFETCH(QString, storedTag);
        QFETCH(QString, shownTag);
        NewWorkSpace work;
        const QString id = work.createTaggedWork(QStringLiteral("Cloud Road"),
                                                 storedTag.isEmpty() ? std::nullopt : std::optional<QString>(storedTag));
        // Set before the page exists, because its constructor already asks for the categories.
        work.categories->held = !catalogueFirst;
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel, id));
        // An answer that is not held completes inside the constructor, so loading has ended by now
        // in the first row and is still going on in the others.
        QCOMPARE(page.typeOptionsLoading(), !catalogueFirst);
        auto* title = newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"));
        // The filled title shows that the work has loaded, which fixes the order before the
        // catalogue is released.
        QTRY_COMPARE(title->text(), QStringLiteral("Cloud Road"));
        if (!catalogueFirst) {
            QVERIFY(page.typeOptionsLoading());
            Q_EMIT work.categories->released();
        }
        // Where the work came first, its tag had to be kept until there was an option to match it
        // with; taking the default on arrival would show 玄幻 instead of 言情.
        QTRY_COMPARE(newWorkValue(page, QStringLiteral("new-work-type-tile")), shownTag);
        QCOMPARE(newWorkPart<QPlainTextEdit>(page, QStringLiteral("new-work-intro-input"))->toPlainText(),
                 QStringLiteral("Lamps on a cloud road."));
        QCOMPARE(newWorkValue(page, QStringLiteral("new-work-estimated-words-tile")), QStringLiteral("estimatedWords_600k-800k"));
        QVERIFY(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-auto-numbering"))->isChecked());
        QCOMPARE(newWorkValue(page, QStringLiteral("new-work-numbering-style-tile")), QStringLiteral("numberingStyle_ke-cn"));
        // The same button confirms both forms; when editing, it reads save.
        QCOMPARE(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button"))->text(), QStringLiteral("save"));
    }

    // No work has the id "gone", as if it had been deleted while the form was open. Saving has to
    // end quietly: the form closes and a cover is still written under that id, while the
    // completion callback is not called.
    void savingAMissingWorkStillRendersACoverAndCloses() {
        NewWorkSpace work;
        bool completedCalled = false;
        LibraryNewWorkPageInputs inputs = work.inputs(NouvraGenre::LongNovel, QStringLiteral("gone"));
        inputs.onCompleted = [&completedCalled](const QString&) { completedCalled = true; };
        LibraryNewWorkPage page(std::move(inputs));
        QSignalSpy closed(&page, &LibraryNewWorkPage::closeRequested);
        QTRY_VERIFY(!page.typeOptionsLoading());
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("Salt and Iron"));
        page.submitFromKeyboard();
        QTRY_COMPARE(closed.size(), 1);
        // True reports a finished save. The plain close button sends false, as the dialog test
        // shows.
        QCOMPARE(closed.front().front().toBool(), true);
        QCOMPARE(work.navigator.log, QStringList{QStringLiteral("pop true")});
        QVERIFY(!completedCalled);
        QVERIFY(work.messages.isEmpty());
        // Covers are stored under covers/, then the work's id, then the file, so the prefix shows
        // which work the picture was made for.
        const QStringList files = work.space.covers->files.keys();
        QVERIFY2(std::any_of(files.cbegin(), files.cend(),
                             [](const QString& file) { return file.startsWith(u"covers/gone/") && file.endsWith(u".png"); }),
                 qPrintable(files.join(u' ')));
        QTRY_VERIFY(!page.isBusy());
    }

    // In the dialog form the page leaves navigation to its host: the new id goes out through the
    // callback and the signal, while no route is replaced and nothing is popped.
    void theDialogFormHandsTheNewWorkToItsHost() {
        NewWorkSpace work;
        QStringList completedWith;
        LibraryNewWorkPageInputs inputs = work.inputs(NouvraGenre::MediumShort);
        inputs.desktopDialog = true;
        inputs.onCompleted = [&completedWith](const QString& id) { completedWith << id; };
        LibraryNewWorkPage page(std::move(inputs));
        QSignalSpy completed(&page, &LibraryNewWorkPage::completed);
        QSignalSpy closed(&page, &LibraryNewWorkPage::closeRequested);
        QVERIFY(newWorkPart(page, QStringLiteral("new-work-back")) == nullptr);
        QTRY_VERIFY(!page.typeOptionsLoading());
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("Letters"));
        QTest::mouseClick(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button")), Qt::LeftButton);
        QTRY_COMPARE(completedWith.size(), 1);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed.front().front().toString(), completedWith.front());
        QVERIFY(run(work.workspace->getWork(completedWith.front())).has_value());
        QVERIFY(work.routes.isEmpty());
        QVERIFY(work.navigator.log.isEmpty());

        // The count of one after this click also proves that creating the work did not ask for a
        // close by itself.
        QTest::mouseClick(newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-desktop-close")), Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.front().front().toBool(), false);
    }

    // With no options the type tile shows a dash and is disabled, but a title alone has to be
    // enough to create a work.
    void anEmptyCatalogueDoesNotBlockCreating() {
        NewWorkSpace work;
        work.categories->options.clear();
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page.typeOptionsLoading());
        auto* type = newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-type-tile"));
        QCOMPARE(newWorkValue(page, QStringLiteral("new-work-type-tile")), QStringLiteral("—"));
        QVERIFY(!type->isEnabled());
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("Offline"));
        auto* confirm = newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button"));
        QVERIFY(confirm->isEnabled());
        QTest::mouseClick(confirm, Qt::LeftButton);
        QTRY_COMPARE(work.routes.size(), 1);
        const std::optional<NouvraWork> made = run(work.workspace->findActiveWorkByTitle(QStringLiteral("Offline")));
        QVERIFY(made.has_value());
        QVERIFY(!made->typeTag.has_value());
        // The raw column is read besides the parsed work, because a type: entry with nothing
        // useful in it could be dropped in parsing and go unnoticed.
        const database::SqlResult tags = run(work.space.db->select(
            QStringLiteral("SELECT tags_json FROM story_works WHERE id = ?"), database::sqlArgs(made->id)));
        QVERIFY2(!std::get<QString>(tags.rows.front().front()).contains(u"type:"),
                 qPrintable(std::get<QString>(tags.rows.front().front())));
    }

    // The part after the name's last dot is trimmed and lowercased, so "notes. Text " gives text.
    // A name ending in a dot yields nothing and the path decides, giving txt for /b/lamp.txt. The
    // two differ without a dot: README as a name counts whole, whereas the path /b/lamp gives an
    // empty extension.
    void theExtensionComesFromTheNameOrElseThePath_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        QTest::newRow("upper case") << QStringLiteral("Lamp.EPUB") << QStringLiteral("/b/Lamp.EPUB") << QStringLiteral("epub");
        QTest::newRow("name ends in a dot") << QStringLiteral("lamp.") << QStringLiteral("/b/lamp.txt") << QStringLiteral("txt");
        QTest::newRow("no dot: the whole name") << QStringLiteral("README") << QStringLiteral("/b/README") << QStringLiteral("readme");
        QTest::newRow("trimmed") << QStringLiteral("notes. Text ") << QString() << QStringLiteral("text");
        QTest::newRow("neither") << QStringLiteral("lamp.") << QStringLiteral("/b/lamp") << QString();
    }
    void theExtensionComesFromTheNameOrElseThePath() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(LibraryNewWorkImport::extensionOf(app::PickedFile{name, path, 0, std::nullopt}), extension);
    }

    // An empty title means that no work may result, and an empty message that none may be shown.
    // Cancelling expects both, since it is not an error. The .docx row is refused by its
    // extension, and the GBK row because its bytes are not valid UTF-8.
    void aPickedFileIsReadByItsExtension_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("EPUB in upper case") << QStringLiteral("Lamp.EPUB") << newWorkEpubBook() << QStringLiteral("测试之书")
                                            << QString();
        QTest::newRow("a word-processor file")
            << QStringLiteral("report.docx") << QByteArray("PK") << QString()
            << QStringLiteral("不支持导入 .docx 文件，请使用 EPUB 或 TXT。");
        QTest::newRow("cancelled") << QString() << QByteArray() << QString() << QString();
        QTest::newRow("a TXT in GBK") << QStringLiteral("旧书.txt") << QByteArray("\xB5\xDA\xD2\xBB\xD5\xC2") << QString()
                                      << QStringLiteral("导入失败：文件 旧书.txt 不是有效的 UTF-8 文本");
    }
    void aPickedFileIsReadByItsExtension() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, message);
        // The messages are compared word for word in Chinese, so the language is fixed before the
        // page is built.
        const test::ScopedLanguage texts(QStringLiteral("zh"));
        NewWorkSpace work;
        // With no file name nothing is picked, and the dialog answers as cancelled.
        if (!fileName.isEmpty()) work.pick(fileName, content);
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page.typeOptionsLoading());
        page.importFromFile();
        QTRY_VERIFY(!page.isBusy());
        QCOMPARE(work.dialogs->requests.size(), 1u);
        // One filter holds all three extensions, so the user sees both kinds of book without
        // switching filters.
        QCOMPARE(work.dialogs->requests.front().nameFilters, QStringList{QStringLiteral("*.epub *.txt *.text")});
        QCOMPARE(work.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(!newWorkOverlay(page)->isVisibleTo(&page));
        QCOMPARE(work.activeWorks(), title.isEmpty() ? 0 : 1);
        if (title.isEmpty()) return;
        const std::optional<NouvraWork> made = run(work.workspace->findActiveWorkByTitle(title));
        QVERIFY(made.has_value());
        // An import opens the work without a tab, whereas a work created from the form opens with
        // tab=write.
        QCOMPARE(work.routes, QStringList{QStringLiteral("library-work workId=") + made->id});
        // The title and this summary come from the EPUB fixture itself; newWorkEpubBook() sets
        // only chapters, picture and fault.
        QCOMPARE(made->summary, QStringLiteral("作者甲"));
        QCOMPARE(work.chaptersOf(made->id).size(), 2u);
    }

    // Medium-short works and articles have a single body, so six parsed chapters become one called
    // 正文. A long novel keeps them apart, and its titles hold the numbered part alone, without the
    // 山路 that follows it in the headings.
    void aTxtBookBecomesChaptersOfTheGenre_data() {
        QTest::addColumn<NouvraGenre>("genre");
        QTest::addColumn<QString>("typeTag");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("medium-short: one merged body")
            << NouvraGenre::MediumShort << QStringLiteral("fantasy") << QStringList{QStringLiteral("正文")};
        QTest::newRow("article: one merged body")
            << NouvraGenre::Article << QStringLiteral("tech") << QStringList{QStringLiteral("正文")};
        QStringList numbered;
        for (int number = 1; number <= 6; ++number) numbered << QStringLiteral("第%1章").arg(number);
        QTest::newRow("long novel: chapter by chapter") << NouvraGenre::LongNovel << QStringLiteral("fantasy") << numbered;
    }
    void aTxtBookBecomesChaptersOfTheGenre() {
        QFETCH(NouvraGenre, genre);
        QFETCH(QString, typeTag);
        QFETCH(QStringList, titles);
        NewWorkSpace work;
        const QByteArray book = newWorkTxtBook(6);
        work.pick(QStringLiteral("山路.txt"), book);
        LibraryNewWorkPage page(work.inputs(genre));
        QTRY_VERIFY(!page.typeOptionsLoading());
        // Each step of the bar, with the text shown at that moment.
        QStringList shown;
        auto* bar = page.findChild<QProgressBar*>(QStringLiteral("new-work-import-bar"));
        // QProgressBar emits valueChanged only when the value differs, so a repeated report of the
        // same step is logged once.
        connect(bar, &QProgressBar::valueChanged, &page, [&shown, &page](int) { shown << newWorkOverlay(page)->text(); });
        page.importFromFile();
        QTRY_VERIFY(!page.isBusy());
        QVERIFY2(work.messages.isEmpty(), qPrintable(work.messages.join(u'\n')));
        const std::optional<NouvraWork> made = run(work.workspace->findActiveWorkByTitle(QStringLiteral("山路")));
        QVERIFY(made.has_value());
        QCOMPARE(made->summary, QString());
        QCOMPARE(made->typeTag.value_or(QString()), typeTag);
        const std::vector<NouvraChapter> chapters = work.chaptersOf(made->id);
        QStringList stored;
        for (const NouvraChapter& chapter : chapters) stored << chapter.title;
        QCOMPARE(stored, titles);
        // Parsing the same bytes again gives the reference, so the test checks what the import
        // stored rather than how the parser splits a book.
        const QList<story::ImportedChapter> parsed =
            story::BookImporterService::parseTxtContent(QStringLiteral("山路"), QString::fromUtf8(book)).chapters;
        if (titles.size() == 1) {
            QCOMPARE(work.textOf(chapters.front()), story::BookImporterService::mergeChaptersToSingleBody(parsed).text);
        } else {
            // The title lists were equal above, so the stored and the parsed chapters have the
            // same length and can share an index.
            for (int index = 0; index < int(chapters.size()); ++index) {
                QCOMPARE(work.textOf(chapters[index]), parsed[index].text);
                // The count is stored with the chapter, so it has to be worked out from the text
                // that was written.
                QCOMPARE(chapters[index].wordCount, qint64(story::countMixedLanguageWords(parsed[index].text)));
            }
        }
        // The counts run from 1 to the number of chapters written.
        const int total = int(titles.size());
        QStringList expected;
        for (int number = 1; number <= total; ++number) {
            const QString count = QString::number(number);
            // With no language set the label is a bare key that names no count, so the overlay
            // appends one after two spaces, giving "libraryImportChapters  1/6" for the first of
            // six.
            expected << l10n::textOf(QStringLiteral("libraryImportChapters"),
                                     {{QStringLiteral("current"), count}, {QStringLiteral("total"), QString::number(total)}}) +
                            QStringLiteral("  %1/%2").arg(number).arg(total);
        }
        QStringList counted;
        for (const QString& text : std::as_const(shown)) {
            // Keeps the steps that carry a count and drops the opening 0/total. The two spaces
            // belong to the suffix tested, so a count such as 10/10 would not be taken for 0/10.
            if (text.contains(QStringLiteral("  ")) && !text.endsWith(QStringLiteral("  0/%1").arg(total))) counted << text;
        }
        QCOMPARE(counted, expected);
        // A book without a picture gets a generated cover.
        QVERIFY(run(work.workspace->readWorkCoverImageBytes(made->id)).has_value());
    }

    void anEpubPictureIsStoredAsItCame() {
        NewWorkSpace work;
        // These bytes are not a picture that can be decoded, so the test passes only when the
        // import stores them untouched instead of scaling or encoding them again.
        const QByteArray picture("\x89PNG-the-book's-own-picture");
        work.pick(QStringLiteral("lamp.epub"), newWorkEpubBook(picture));
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page.typeOptionsLoading());
        page.importFromFile();
        QTRY_VERIFY(!page.isBusy());
        QVERIFY2(work.messages.isEmpty(), qPrintable(work.messages.join(u'\n')));
        const std::optional<NouvraWork> made = run(work.workspace->findActiveWorkByTitle(QStringLiteral("测试之书")));
        QVERIFY(made.has_value());
        QCOMPARE(run(work.workspace->readWorkCoverImageBytes(made->id)), std::optional<QByteArray>(picture));
        // The thumbnail is the same bytes too, not a reduced copy.
        QCOMPARE(run(work.workspace->readWorkCoverThumbnailBytes(made->id)), std::optional<QByteArray>(picture));
        // The picture is the design's background too.
        const QString design = run(work.workspace->readWorkCoverDesignJson(made->id)).value_or(QString());
        const QStringList files = work.space.covers->files.keys();
        const auto background = std::find_if(files.cbegin(), files.cend(),
                                             [](const QString& file) { return file.endsWith(u".bg.png"); });
        QVERIFY(background != files.cend());
        QCOMPARE(work.space.covers->files.value(*background), picture);
        // The design has to name the stored background file, otherwise opening the cover for
        // editing would lose the picture.
        QVERIFY2(design.contains(*background), qPrintable(design));
    }

    // A cover is an extra: when it cannot be stored, the work, its chapters and the route still
    // have to come through, and no message is shown.
    void aCoverThatCannotBeSavedIsOnlyLogged() {
        NewWorkSpace work;
        work.watchedCovers->refusal = QStringLiteral("disk full");
        work.pick(QStringLiteral("lamp.epub"), newWorkEpubBook(QByteArray("picture")));
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page.typeOptionsLoading());
        // The picture's failure, then the generated cover's in its place.
        QTest::ignoreMessage(QtDebugMsg, "_saveEpubCover failed: disk full");
        // ignoreMessage() also fails the test if its message never arrives, so the two calls prove
        // that both attempts were made. They have to be registered before the import starts.
        QTest::ignoreMessage(QtDebugMsg, "_generateCover failed: disk full");
        page.importFromFile();
        QTRY_VERIFY(!page.isBusy());
        QVERIFY2(work.messages.isEmpty(), qPrintable(work.messages.join(u'\n')));
        const std::optional<NouvraWork> made = run(work.workspace->findActiveWorkByTitle(QStringLiteral("测试之书")));
        QVERIFY(made.has_value());
        QCOMPARE(work.chaptersOf(made->id).size(), 2u);
        QCOMPARE(work.routes.size(), 1);
    }

    // The importer's own text stays Chinese whatever the interface language is; only the prefix in
    // front of it is translated.
    void aBrokenEpubGivesTheImportersMessage_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("error");
        QTest::newRow("broken manifest") << int(test::EpubFixture::Fault::ManifestItemWithoutHref)
                                         << QStringLiteral("这本 EPUB 的 manifest 结构异常，无法安全导入。");
        QTest::newRow("missing text file") << int(test::EpubFixture::Fault::ContentFileMissing)
                                           << QStringLiteral("这本 EPUB 引用了缺失的正文文件，无法安全导入。");
        QTest::newRow("no container")
            << int(test::EpubFixture::Fault::ContainerMissing)
            << QStringLiteral("解析 EPUB 失败：EPUB container META-INF/container.xml not found in archive");
    }
    void aBrokenEpubGivesTheImportersMessage() {
        QFETCH(int, fault);
        QFETCH(QString, error);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        NewWorkSpace work;
        work.pick(QStringLiteral("broken.epub"), newWorkEpubBook({}, test::EpubFixture::Fault(fault)));
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page.typeOptionsLoading());
        page.importFromFile();
        QTRY_VERIFY(!page.isBusy());
        QCOMPARE(work.messages, QStringList{QStringLiteral("Import failed: ") + error});
        // The book is rejected before a work exists or, at the latest, without leaving one active.
        QCOMPARE(work.activeWorks(), 0);
        QVERIFY(work.routes.isEmpty());
    }

    void cancellingTheOverwriteChangesNothing() {
        NewWorkSpace work;
        const QString old = work.createTaggedWork(QStringLiteral("Cloud Road"), QStringLiteral("romance"));
        // The file is named like the existing work, and as the title of a TXT book comes from its
        // file name, this brings up the overwrite question.
        work.pick(QStringLiteral("Cloud Road.txt"), newWorkTxtBook(3));
        LibraryNewWorkPageInputs inputs = work.inputs(NouvraGenre::LongNovel);
        inputs.desktopDialog = true;
        LibraryNewWorkPage page(std::move(inputs));
        page.resize(720, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.typeOptionsLoading());
        auto* import = newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-desktop-import"));
        QTest::mouseClick(import, Qt::LeftButton);
        QTRY_VERIFY(newWorkPart(page, QStringLiteral("new-work-import-overwrite-cancel")) != nullptr);
        // The question stands over the overlay; the form's buttons wait.
        QVERIFY(newWorkOverlay(page)->isVisible());
        // While the question is open the overlay says that it waits for an answer, so the page
        // does not look as if it were still reading.
        QCOMPARE(newWorkOverlay(page)->text(), l10n::textOf(QStringLiteral("libraryImportDuplicateWaiting")));
        QVERIFY(!import->isEnabled());
        QVERIFY(!newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button"))->isEnabled());
        QVERIFY(newWorkAnswerOverwrite(page, QStringLiteral("new-work-import-overwrite-cancel")));
        QTRY_VERIFY(!page.isBusy());
        // Cancelling has to give the form back: the buttons work again and the overlay is gone,
        // with no message, since the user chose this.
        QVERIFY(import->isEnabled());
        QVERIFY(!newWorkOverlay(page)->isVisible());
        QCOMPARE(work.activeWorks(), 1);
        // The same id, not merely the same title, shows that the old work was not replaced by a
        // copy.
        QCOMPARE(run(work.workspace->findActiveWorkByTitle(QStringLiteral("Cloud Road")))->id, old);
        QVERIFY(work.messages.isEmpty());
        QVERIFY(work.routes.isEmpty());
    }

    // Zero means that no write fails. Three lets the new work receive two chapters before the
    // fault, so there is something half-made to clear away.
    void anOverwriteRemovesTheOldWorkOnlyOnceTheNewOneIsComplete_data() {
        QTest::addColumn<int>("faultAtChapter");
        QTest::newRow("every chapter written") << 0;
        QTest::newRow("a fault at chapter 3") << 3;
    }
    void anOverwriteRemovesTheOldWorkOnlyOnceTheNewOneIsComplete() {
        QFETCH(int, faultAtChapter);
        NewWorkSpace work;
        const QString old = work.createTaggedWork(QStringLiteral("Cloud Road"), QStringLiteral("romance"));
        // The old work gets a chapter, a text and a cover, so the failing row can check that each
        // of them survived.
        const NouvraChapter kept = run(work.workspace->addChapter(QStringLiteral("旧章"), old));
        run(work.workspace->saveChapterMarkdownDocument(kept.id, QStringLiteral("旧的正文")));
        run(work.workspace->saveWorkCover(QStringLiteral("old-cover"), QStringLiteral("{}"), QByteArray("old"),
                                          QByteArray("old"), old, json::Json::object()));
        // What of the new work exists when the old one's cover files go:
        // its cover picture and its chapter files.
        QString newWorkAtRemoval;
        // Runs just before the old cover files are deleted and notes what the new work has by
        // then. Deletions for other works are ignored, as clearing away a failed new work would
        // otherwise be mistaken for the moment in question.
        work.watchedCovers->beforeDelete = [&work, &old, &newWorkAtRemoval](const QString& workId) {
            if (workId != old) return;
            const QStringList covers = work.space.covers->files.keys();
            for (const QString& file : covers) {
                // The second part of the path is the owner, so covers/gone/x.png belongs to gone.
                const QString owner = file.section(u'/', 1, 1);
                // A thumbnail of another owner stands for the new work's cover. If there is none
                // yet, the note stays empty and the comparison below fails.
                if (owner == old || !file.endsWith(u".thumb.png")) continue;
                const QStringList chapters = QDir(work.space.chaptersFolder(owner)).entryList({QStringLiteral("*.md")});
                newWorkAtRemoval = QStringLiteral("cover and %1 chapters").arg(chapters.size());
            }
        };
        work.pick(QStringLiteral("Cloud Road.txt"), newWorkTxtBook(5));
        LibraryNewWorkPage page(work.inputs(NouvraGenre::LongNovel));
        page.resize(720, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.typeOptionsLoading());
        page.importFromFile();
        QTRY_VERIFY(newWorkPart(page, QStringLiteral("new-work-import-overwrite")) != nullptr);
        if (faultAtChapter > 0) {
            // The call is given by its running number, and writes were already made while setting
            // up. With 2 writes so far and a fault at chapter 3, the fifth write fails. Arming it
            // only after the question appeared keeps earlier writes out of the count.
            work.space.files->failOn(QStringLiteral("write"), work.space.files->calls(QStringLiteral("write")) + faultAtChapter);
        }
        QVERIFY(newWorkAnswerOverwrite(page, QStringLiteral("new-work-import-overwrite")));
        QTRY_VERIFY(!page.isBusy());
        // No status is filtered out, so a half-made work moved to the trash would be found as
        // well.
        const database::SqlResult others = run(work.space.db->select(
            QStringLiteral("SELECT id FROM story_works WHERE id != ?"), database::sqlArgs(old)));
        if (faultAtChapter == 0) {
            QCOMPARE(others.rows.size(), 1u);
            const QString made = std::get<QString>(others.rows.front().front());
            QVERIFY2(work.messages.isEmpty(), qPrintable(work.messages.join(u'\n')));
            // Proves the order: the new cover and all five chapter files were there before
            // anything of the old work went.
            QCOMPARE(newWorkAtRemoval, QStringLiteral("cover and 5 chapters"));
            QVERIFY(!run(work.workspace->getWork(old)).has_value());
            QCOMPARE(work.chaptersOf(made).size(), 5u);
            QCOMPARE(work.routes, QStringList{QStringLiteral("library-work workId=") + made});
            return;
        }
        // The old work is untouched; no half-made new work stays behind.
        QCOMPARE(others.rows.size(), 0u);
        QCOMPARE(work.messages.size(), 1);
        // Only the beginning is compared, since the detail of the file fault follows it.
        QVERIFY2(work.messages.front().startsWith(u"libraryImportFailed"), qPrintable(work.messages.front()));
        // Empty because the removal of the old work never began.
        QVERIFY(newWorkAtRemoval.isEmpty());
        QVERIFY(run(work.workspace->getWork(old)).has_value());
        const std::vector<NouvraChapter> oldChapters = work.chaptersOf(old);
        QCOMPARE(oldChapters.size(), 1u);
        QCOMPARE(work.textOf(oldChapters.front()), QStringLiteral("旧的正文"));
        QCOMPARE(run(work.workspace->readWorkCoverImageBytes(old)), std::optional<QByteArray>(QByteArray("old")));
        QVERIFY(work.routes.isEmpty());
    }

    void anUnfinishedImportLeavesNoNewWork_data() {
        QTest::addColumn<int>("faultAtChapter");  // 0: the page closes during the chapters instead
        QTest::newRow("the page closed mid-import") << 0;
        QTest::newRow("the batch fails at chapter 4") << 4;
    }
    // An import that stops halfway, by a fault or because its page goes away, has to take the
    // started work with it. Both rows end with no work in the table and no route opened.
    void anUnfinishedImportLeavesNoNewWork() {
        QFETCH(int, faultAtChapter);
        NewWorkSpace work;
        work.pick(QStringLiteral("山路.txt"), newWorkTxtBook(6));
        // Made on the heap because one of the rows deletes it in the middle of the import.
        auto* page = new LibraryNewWorkPage(work.inputs(NouvraGenre::LongNovel));
        QTRY_VERIFY(!page->typeOptionsLoading());
        bool created = false;
        bool closing = false;
        auto* bar = page->findChild<QProgressBar*>(QStringLiteral("new-work-import-bar"));
        // The bar counts in thousandths: the first step past 0 is a chapter written.
        connect(bar, &QProgressBar::valueChanged, page, [&](int value) {
            // Checked at the end to prove that the import reached the progress bar at all; one
            // that stopped earlier would leave no work either, and the test would pass for
            // nothing.
            created = true;
            // The flag makes sure that only one deletion is queued, as the bar may move again
            // before the queued call runs.
            if (faultAtChapter == 0 && value > 0 && !closing) {
                closing = true;
                // Queued, not deferred: a deferred delete waits for the test's
                // next wait, by which time the import may have finished.
                QMetaObject::invokeMethod(this, [page] { delete page; }, Qt::QueuedConnection);
            }
        });
        if (faultAtChapter > 0) {
            work.space.files->failOn(QStringLiteral("write"), work.space.files->calls(QStringLiteral("write")) + faultAtChapter);
        }
        // Turns null when the page is destroyed, so the test can wait for that without touching a
        // dead object.
        const QPointer<LibraryNewWorkPage> watched(page);
        page->importFromFile();
        if (faultAtChapter == 0) {
            QTRY_VERIFY(watched.isNull());
        } else {
            QTRY_VERIFY(!page->isBusy());
            QCOMPARE(work.messages.size(), 1);
        }
        QVERIFY(created);
        // Counts works in the trash too, so moving the unfinished work there would not be enough.
        const auto works = [&work] {
            return run(work.space.db->select(QStringLiteral("SELECT COUNT(*) FROM story_works"))).rows.front().front();
        };
        // Waits rather than compares once, as the clearing up may still be running after the page
        // is gone.
        QTRY_COMPARE(std::get<qint64>(works()), qint64(0));
        QVERIFY(work.routes.isEmpty());
        // Frees the page in the row where it survived. Where it was closed the pointer is null,
        // and deleting null does nothing.
        delete watched.data();
    }

    // Walks the overlay through its three states: with a count it is determinate, with a label
    // alone it is not, and with no label it disappears. In between it checks that the form
    // underneath cannot be clicked.
    void theOverlayInAPicture() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        NewWorkSpace work;
        LibraryNewWorkPageInputs inputs = work.inputs(NouvraGenre::LongNovel);
        inputs.desktopDialog = true;
        LibraryNewWorkPage page(std::move(inputs));
        page.resize(720, 760);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTRY_VERIFY(!page.typeOptionsLoading());
        newWorkPart<QLineEdit>(page, QStringLiteral("new-work-title-input"))->setText(QStringLiteral("The Lamp-Keeper"));
        LibraryImportProgressOverlay* overlay = newWorkOverlay(page);
        // Made with the language set above, so the wording already contains 3 and 10, unlike the
        // bare key of the TXT test.
        const QString label = l10n::textOf(QStringLiteral("libraryImportChapters"),
                                           {{QStringLiteral("current"), QStringLiteral("3")},
                                            {QStringLiteral("total"), QStringLiteral("10")}});
        // The wording names the count already; a bare label gets it appended.
        QCOMPARE(LibraryImportProgressOverlay::progressText(QStringLiteral("Reading"), 3, 10),
                 QStringLiteral("Reading  3/10"));
        overlay->setProgress(label, 3, 10);
        QCOMPARE(overlay->text(), label);
        QVERIFY(overlay->isDeterminate());
        // The overlay has to cover the whole page; that is what keeps clicks from the form.
        QCOMPARE(overlay->geometry(), page.rect());
        auto* card = overlay->findChild<QWidget*>(QStringLiteral("new-work-import-card"));
        QCOMPARE(card->width(), 360);
        // The bar counts in thousandths, so 3 of 10 gives 300.
        QCOMPARE(page.findChild<QProgressBar*>(QStringLiteral("new-work-import-bar"))->value(), 300);
        QTest::qWait(50);
        QVERIFY(QFile::exists(test::saveProductScreenshot(page, QStringLiteral("library/new-work-import-overlay"))));
        // A click on the form's confirm button lands on the overlay.
        auto* confirm = newWorkPart<QAbstractButton>(page, QStringLiteral("new-work-confirm-button"));
        QVERIFY(confirm->isEnabled());
        // Sent to the window, not to the button: QTest would deliver a widget click straight to
        // that widget and pass by the overlay above it. The position is therefore mapped from the
        // button to the page.
        QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, confirm->mapTo(&page, confirm->rect().center()));
        QTest::qWait(20);
        QVERIFY(!page.isBusy());
        // The title was filled in and the button enabled, so a click that got through would have
        // created a work.
        QCOMPARE(work.activeWorks(), 0);
        overlay->setProgress(QStringLiteral("Reading"));
        QCOMPARE(overlay->text(), QStringLiteral("Reading"));
        QVERIFY(!overlay->isDeterminate());
        overlay->setProgress(std::nullopt);
        QVERIFY(!overlay->isVisible());
    }

    // The route for a new work takes its genre from the path, the one for editing from the query.
    // Where the genre is missing, both fall back to the long novel.
    void theRoutesReadTheGenreAndTheWork_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("pathGenre");
        QTest::addColumn<QString>("queryGenre");
        QTest::addColumn<NouvraGenre>("genre");
        QTest::addColumn<bool>("editing");
        QTest::newRow("new e-book") << QStringLiteral("library-new-work") << QStringLiteral("ebook") << QString()
                                    << NouvraGenre::Ebook << false;
        QTest::newRow("new without genre") << QStringLiteral("library-new-work") << QString() << QString()
                                           << NouvraGenre::LongNovel << false;
        QTest::newRow("edit an article") << QStringLiteral("library-edit-work") << QString() << QStringLiteral("article")
                                         << NouvraGenre::Article << true;
        QTest::newRow("edit without genre") << QStringLiteral("library-edit-work") << QString() << QString()
                                            << NouvraGenre::LongNovel << true;
    }
    void theRoutesReadTheGenreAndTheWork() {
        QFETCH(QString, route);
        QFETCH(QString, pathGenre);
        QFETCH(QString, queryGenre);
        QFETCH(NouvraGenre, genre);
        QFETCH(bool, editing);
        NewWorkSpace work;
        app::AppServiceRegistry registry;
        // The workspace is the only service registered, so the routes have to count as available
        // and build their page with nothing else.
        registry.registerSingleton(work.workspace);
        app::LibraryAppModule module;
        const std::vector<app::AppRouteSpec> routes = module.buildRoutes(registry);
        const auto spec = std::find_if(routes.cbegin(), routes.cend(),
                                       [&route](const app::AppRouteSpec& each) { return each.name == route; });
        QVERIFY(spec != routes.cend() && spec->available);
        app::AppRouteState state;
        state.routeName = route;
        if (!pathGenre.isEmpty()) state.pathParameters.insert(QStringLiteral("genre"), pathGenre);
        // No work with this id exists. That the page is editing follows from the id being given,
        // not from the work being found.
        if (editing) state.pathParameters.insert(QStringLiteral("workId"), QStringLiteral("w-1"));
        if (!queryGenre.isEmpty()) state.queryParameters.insert(QStringLiteral("genre"), queryGenre);
        QWidget parent;
        auto* page = qobject_cast<LibraryNewWorkPage*>(spec->builder(app::AppRouteBuildContext{&parent, registry, state}));
        // The cast gives null when the route builds another kind of widget, so this has to be
        // checked before the page is used.
        QVERIFY(page != nullptr);
        QCOMPARE(page->genre(), genre);
        QCOMPARE(page->isEditing(), editing);
        QCOMPARE(page->objectName(), QStringLiteral("library-new-work-page"));
    }

    void theCreateAndEditFormsInPictures() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        NewWorkSpace work;
        LibraryNewWorkPage create(work.inputs(NouvraGenre::LongNovel));
        create.resize(720, 860);
        create.show();
        QVERIFY(QTest::qWaitForWindowExposed(&create));
        QTRY_VERIFY(!create.typeOptionsLoading());
        auto* title = newWorkPart<QLineEdit>(create, QStringLiteral("new-work-title-input"));
        // The title field takes the focus by itself, so the user can type at once.
        QTRY_VERIFY(title->hasFocus());
        title->setText(QStringLiteral("The Lamp-Keeper"));
        QTest::mouseClick(newWorkPart<QAbstractButton>(create, QStringLiteral("new-work-advanced-header")), Qt::LeftButton);
        QTest::qWait(50);
        // Off the bar, so no button shows its hover.
        QTest::mouseMove(create.windowHandle(), QPoint(600, 700));
        // Opening the advanced section with the mouse must not take the focus away from the title.
        QVERIFY(title->hasFocus());
        QVERIFY(QFile::exists(test::saveProductScreenshot(create, QStringLiteral("library/new-work-create"))));
        // The picker on the desktop: a dialog at most 400 wide, 50 a row plus 12.
        QTest::mouseClick(newWorkPart<QAbstractButton>(create, QStringLiteral("new-work-estimated-words-tile")),
                          Qt::LeftButton);
        QWidget* picker = nullptr;
        // The picker may appear only after events have run, so the condition looks for it again on
        // each try and keeps what it finds.
        QTRY_VERIFY((picker = newWorkPart(create, QStringLiteral("new-work-setting-picker"))));
        // Seven rows of 50 and 12 besides make 362; another choice of estimated words would change
        // the first factor.
        QCOMPARE(picker->height(), 7 * 50 + 12);
        QCOMPARE(create.findChild<app::AppPanelLayer*>()->options().maxWidth, 400.0);
        QVERIFY(picker->width() <= 400);
        QTest::qWait(50);
        QVERIFY(QFile::exists(test::saveProductScreenshot(create, QStringLiteral("library/new-work-picker"))));
        QVERIFY(create.findChild<app::AppPanelLayer*>()->dismiss());
        // The next steps wait until the picker is really gone, since dismissing it may take some
        // event processing.
        QTRY_VERIFY(newWorkPart(create, QStringLiteral("new-work-setting-picker")) == nullptr);
        create.hide();

        const QString id = work.createTaggedWork(QStringLiteral("Cloud Road"), QStringLiteral("romance"));
        LibraryNewWorkPageInputs inputs = work.inputs(NouvraGenre::LongNovel, id);
        inputs.desktopDialog = true;
        LibraryNewWorkPage edit(std::move(inputs));
        edit.resize(720, 760);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        // The English name of the stored tag. The default would read Fantasy, so this also shows
        // that the work has loaded before the picture is taken.
        QTRY_COMPARE(newWorkValue(edit, QStringLiteral("new-work-type-tile")), QStringLiteral("Romance"));
        QTest::qWait(50);
        QVERIFY(QFile::exists(test::saveProductScreenshot(edit, QStringLiteral("library/new-work-edit"))));
        // An empty list means that no button of the finished form was reported; a failure prints
        // the names that were.
        QCOMPARE(test::illegibleButtons(edit), QStringList());
    }
};

QUILLORY_TEST_CLASS(LibraryNewWorkPageTest)
#include "library_new_work_page_test.moc"
