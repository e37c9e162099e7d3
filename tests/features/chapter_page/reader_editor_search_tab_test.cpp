/*
 * Runs the chapter search tab against chapters added to an EditorSpace, with the tab's timers
 * handed to a clock that the tests advance by hand. A test adds chapters, opens the tab on one
 * chapter id, sets the field text, moves the clock past the debounce and then waits in real time
 * for runFinished before it reads results, rows and labels. The callbacks that reveal a hit, open
 * a chapter or close the drawer append to one shared list, so both the calls and their order can
 * be compared.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"
#include "scoped_product_look.h"
#include "screenshots.h"
#include "test_locations.h"

#include "features/chapter_page/presentation/reader_editor_search_tab.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/reader_theme_palette.h"
#include "shared/panels/shared_drawer_empty.h"

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterWorkSearchHit;
using chapter_page::ReaderEditorSearchTab;

namespace reader_editor_search_tab_test {

// A QCoro task starts running at the call, so the entry is in the list before anything is awaited.
// The list is held by pointer and must outlive the task; the hit becomes part of the coroutine.
QCoro::Task<void> recordReveal(QStringList* calls, ChapterWorkSearchHit hit) {
    calls->append(QStringLiteral("reveal:%1").arg(hit.offset));
    co_return;
}

// The callbacks made in params() capture this, so a fixture must stay where it was built: a moved
// one would leave the tab calling into the old object.
struct SearchTabSpace {
    EditorSpace space;
    QStringList calls;
    // What the open chapter's editor holds; nothing without an editor.
    std::optional<QString> live;
    // Declared last so that it is destroyed first, while the clock, the call list and the live
    // text its callbacks use still exist.
    std::unique_ptr<ReaderEditorSearchTab> tab;

    // The live text is read when the tab asks for it, not when the parameters are made, so a test
    // may set it later.
    chapter_page::ReaderEditorSearchTabParams params(const QString& openChapterId) {
        return {.repository = space.workspace,
                .workId = QStringLiteral("w"),
                .chapterId = openChapterId,
                .colors = {Qt::black, Qt::gray, Qt::blue},
                .fieldFill = QColor(0, 0, 0, 20),
                .liveSourceText = [this] { return live; },
                .revealResult = [this](ChapterWorkSearchHit hit) { return recordReveal(&calls, std::move(hit)); },
                .openResultChapter =
                    [this](ChapterWorkSearchHit hit) { calls << QStringLiteral("open:%1").arg(hit.offset); },
                .closeDrawerIfNeeded = [this] { calls << QStringLiteral("close"); },
                .timers = &space.time};
    }
    // The tab is sized but not shown, which is why the helpers below ask isVisibleTo(tab) and not
    // isVisible().
    ReaderEditorSearchTab& open(const QString& openChapterId) {
        tab = std::make_unique<ReaderEditorSearchTab>(params(openChapterId));
        tab->resize(360, 640);
        return *tab;
    }
    // Types and lets the debounce run out; true once the run ended.
    bool search(const QString& text) {
        // The spy has to exist before the text is set, or a run that ended early would go
        // unnoticed.
        QSignalSpy finished(tab.get(), &ReaderEditorSearchTab::runFinished);
        tab->field()->setText(text);
        space.time.advance(ReaderEditorSearchTab::kDebounce.count());
        // The debounce follows the test clock, but the search itself finishes on the real event
        // loop, hence a wait of up to 20 seconds. A runFinished whose argument is false counts
        // here too.
        const bool ended = QTest::qWaitFor([&finished] { return !finished.isEmpty(); }, 20000);
        // New rows of a shown tab appear on the next turn of the loop.
        QCoreApplication::processEvents();
        return ended;
    }
    QList<QWidget*> rows() const {
        QList<QWidget*> shown;
        // Rows are found by object name at any depth. Hidden ones are skipped, so a row that stays
        // in the widget tree after a new search does not count.
        for (QWidget* row : tab->findChildren<QWidget*>(QStringLiteral("reader-editor-search-row"))) {
            if (row->isVisibleTo(tab.get())) shown << row;
        }
        return shown;
    }
    // The empty state shown, or "" without one.
    QString emptyMessage() const {
        for (panels::SharedDrawerEmpty* empty : tab->findChildren<panels::SharedDrawerEmpty*>()) {
            if (empty->isVisibleTo(tab.get())) return empty->messageLabel()->text();
        }
        return {};
    }
    QString summaryText() const {
        return tab->findChild<QLabel*>(QStringLiteral("reader-editor-search-summary-text"))->text();
    }
    bool isShown(const char* name) const {
        QWidget* widget = tab->findChild<QWidget*>(QLatin1String(name));
        // A widget that was never built counts as not shown, just like a hidden one.
        return widget != nullptr && widget->isVisibleTo(tab.get());
    }
};

// Finds the chapter's Markdown file below the root by the id its name starts with and replaces the
// whole content. The bytes FF and FE cannot occur in valid UTF-8. False means that no file matched
// or that it could not be written, so callers verify the result before they rely on the damage.
bool corruptStoredChapter(EditorSpace& space, const QString& chapterId) {
    QDirIterator files(space.root, {QStringLiteral("*.md")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!QFileInfo(path).fileName().startsWith(chapterId)) continue;
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("bad \xff\xfe bytes") > 0;
    }
    return false;
}

}  // namespace reader_editor_search_tab_test

using namespace reader_editor_search_tab_test;

class ReaderEditorSearchTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEmptyTabPrompts() {
        SearchTabSpace fixture;
        ReaderEditorSearchTab& tab = fixture.open(QStringLiteral("c"));
        QCOMPARE(fixture.emptyMessage(), l10n::AppLocalizations::of().writerSearchPrompt());
        QVERIFY(!fixture.isShown("reader-editor-search-summary"));
        QCOMPARE(tab.field()->placeholderText(), l10n::AppLocalizations::of().writerSearchHint());
    }

    void typingSearchesOnceItPauses() {
        SearchTabSpace fixture;
        const QString open = fixture.space.addChapter(QStringLiteral("One"), QStringLiteral("Snow and snow."));
        fixture.space.addChapter(QStringLiteral("Two"), QStringLiteral("More SNOW."));
        ReaderEditorSearchTab& tab = fixture.open(open);
        QSignalSpy finished(&tab, &ReaderEditorSearchTab::runFinished);
        tab.field()->setText(QStringLiteral("sn"));
        // The second edit comes 100 ms into the first debounce and restarts it. A first timer left
        // running would fire 120 ms after the second edit, inside the 219 ms step below, and end a
        // run too early.
        fixture.space.time.advance(100);
        tab.field()->setText(QStringLiteral(" Snow "));
        // Each edit raises the generation by one, although no run has started yet. Spaces around
        // the query are dropped, and the busy state and its summary appear while the debounce is
        // still running.
        QCOMPARE(tab.generation(), 2);
        QCOMPARE(tab.query(), QStringLiteral("Snow"));
        QVERIFY(tab.isSearching());
        QVERIFY(fixture.isShown("reader-editor-search-busy"));
        QCOMPARE(fixture.summaryText(), l10n::AppLocalizations::of().writerSearchingQuery(QStringLiteral("Snow")));
        // 219 ms is one short of the 220 ms debounce, so the single millisecond after it is what
        // starts the run.
        fixture.space.time.advance(219);
        QCoreApplication::processEvents();
        QVERIFY(finished.isEmpty());
        fixture.space.time.advance(1);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().front().toBool(), true);

        QVERIFY(!tab.isSearching());
        // Matching ignores case: "Snow and snow." gives two hits and "More SNOW." one. No live
        // text is set, so the open chapter is searched as stored.
        QCOMPARE(int(tab.results().size()), 3);
        QCOMPARE(tab.openChapterHitCount(), 2);
        QCOMPARE(fixture.rows().size(), 3);
        QCOMPARE(fixture.summaryText(), l10n::AppLocalizations::of().writerSearchResultCount(3));
        QVERIFY(fixture.isShown("reader-editor-search-open-chapter-hits"));
        QVERIFY(!fixture.isShown("reader-editor-search-summary-truncated"));
        // The open chapter's rows carry its pill; the other chapter's leads elsewhere.
        QCOMPARE(fixture.rows()[0]->findChildren<QLabel*>(QStringLiteral("reader-editor-search-current-badge")).size(), 1);
        QCOMPARE(fixture.rows()[2]->findChildren<QLabel*>(QStringLiteral("reader-editor-search-current-badge")).size(), 0);
        QVERIFY(fixture.rows()[2]->findChild<QLabel*>(QStringLiteral("drawer-open-chapter")) != nullptr);
    }

    void theOutcomeIsShown_data() {
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("empty");
        QTest::newRow("no match") << QStringList{QStringLiteral("rain")} << QStringLiteral("snow") << 0 << false
                                  << l10n::AppLocalizations::of().writerSearchNoMatch();
        // Twelve hits in the first chapter and one in the second make 13 rows. Nothing is left out
        // of the list, yet it counts as truncated, because reaching twelve in one chapter is
        // enough.
        QTest::newRow("exactly 12 in a chapter") << QStringList{QStringLiteral("x ").repeated(12), QStringLiteral("x")}
                                                 << QStringLiteral("X") << 13 << true << QString();
        QTest::newRow("a few") << QStringList{QStringLiteral("x y x")} << QStringLiteral("x") << 2 << false
                               << QString();
    }
    void theOutcomeIsShown() {
        QFETCH(QStringList, chapters);
        QFETCH(QString, query);
        QFETCH(int, rows);
        QFETCH(bool, truncated);
        QFETCH(QString, empty);
        SearchTabSpace fixture;
        for (const QString& text : chapters) fixture.space.addChapter(QStringLiteral("Chapter"), text);
        // This id belongs to none of the added chapters, so each hit lies in a chapter that is not
        // open.
        ReaderEditorSearchTab& tab = fixture.open(QStringLiteral("elsewhere"));
        QVERIFY(fixture.search(query));
        QCOMPARE(fixture.rows().size(), rows);
        QCOMPARE(tab.isTruncated(), truncated);
        QCOMPARE(fixture.emptyMessage(), empty);
        QCOMPARE(fixture.isShown("reader-editor-search-summary-truncated"), truncated);
        QCOMPARE(fixture.isShown("reader-editor-search-truncated"), truncated);
        if (truncated) {
            // The limit line names the work's cap, whatever the number listed.
            QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("reader-editor-search-truncated"))->text(),
                     l10n::AppLocalizations::of().writerSearchResultTruncated(80));
        }
    }

    void clearingTheFieldDuringASearchShowsThePrompt() {
        SearchTabSpace fixture;
        const QString open = fixture.space.addChapter(QStringLiteral("One"), QStringLiteral("snow"));
        fixture.space.addChapter(QStringLiteral("Two"), QStringLiteral("snow"));
        QString shownWhileRunning;
        // The open chapter's text is asked for in the middle of the run: the
        // author clears the field right then.
        chapter_page::ReaderEditorSearchTabParams params = fixture.params(open);
        // The callback reads fixture.tab when it is called, so it can be set before the tab
        // exists. It refers to locals of this test, which is why the run has to end before the
        // test returns.
        params.liveSourceText = [&]() -> std::optional<QString> {
            fixture.tab->field()->clear();
            // Read inside the callback to show that the prompt returns with the edit itself and
            // does not wait for the run to end.
            shownWhileRunning = fixture.emptyMessage();
            return QStringLiteral("snow");
        };
        fixture.tab = std::make_unique<ReaderEditorSearchTab>(std::move(params));
        QSignalSpy ended(fixture.tab.get(), &ReaderEditorSearchTab::runFinished);
        fixture.tab->field()->setText(QStringLiteral("snow"));
        fixture.space.time.advance(220);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(shownWhileRunning, l10n::AppLocalizations::of().writerSearchPrompt());
        // False marks a run that was overtaken by an edit. It still reports its end, but its hits
        // are dropped, although the text returned above contains the query.
        QCOMPARE(ended.front().front().toBool(), false);
        QVERIFY(!fixture.tab->isSearching());
        QVERIFY(fixture.tab->results().empty());
        QCOMPARE(fixture.rows().size(), 0);
        QCOMPARE(fixture.emptyMessage(), l10n::AppLocalizations::of().writerSearchPrompt());
        QVERIFY(!fixture.isShown("reader-editor-search-summary"));
    }

    void theOpenChaptersUnsavedTextIsFound() {
        SearchTabSpace fixture;
        const QString open = fixture.space.addChapter(QStringLiteral("One"), QStringLiteral("stored words"));
        fixture.live = QStringLiteral("the unsaved lantern");
        ReaderEditorSearchTab& tab = fixture.open(open);
        QVERIFY(fixture.search(QStringLiteral("lantern")));
        QCOMPARE(int(tab.results().size()), 1);
        // "the " takes 4 characters and "unsaved " 8, so the word starts at 12. The stored text
        // lacks it, so the hit can only come from the live text.
        QCOMPARE(tab.results().front().offset, 12);
        QCOMPARE(tab.results().front().chapterId, open);
        QCOMPARE(tab.openChapterHitCount(), 1);
        QCOMPARE(tab.findChild<QLabel*>(QStringLiteral("reader-editor-search-open-chapter-hits"))->text(),
                 l10n::AppLocalizations::of().writerCurrentChapterHitCount(1));
    }

    void openingAResult_data() {
        QTest::addColumn<bool>("inOpenChapter");
        QTest::addColumn<QStringList>("calls");
        // A modal drawer closes before the body scrolls to the hit.
        QTest::newRow("in the open chapter") << true << QStringList{"close", "reveal:4"};
        QTest::newRow("in another chapter") << false << QStringList{"open:4"};
    }
    void openingAResult() {
        QFETCH(bool, inOpenChapter);
        QFETCH(QStringList, calls);
        SearchTabSpace fixture;
        const QString id = fixture.space.addChapter(QStringLiteral("One"), QStringLiteral("the snow"));
        fixture.open(inOpenChapter ? id : QStringLiteral("elsewhere"));
        fixture.tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.tab.get()));
        QVERIFY(fixture.search(QStringLiteral("snow")));
        QCOMPARE(fixture.rows().size(), 1);
        QTest::mouseClick(fixture.rows().front(), Qt::LeftButton);
        // In "the snow" the hit starts at 4. The list is compared as a whole, so closing after the
        // reveal would fail as well.
        QTRY_COMPARE(fixture.calls, calls);
    }

    void aChapterThatCannotBeReadEndsTheSearch() {
        SearchTabSpace fixture;
        fixture.space.addChapter(QStringLiteral("One"), QStringLiteral("snow"));
        const QString broken = fixture.space.addChapter(QStringLiteral("Two"), QStringLiteral("snow"));
        QVERIFY(corruptStoredChapter(fixture.space, broken));
        ReaderEditorSearchTab& tab = fixture.open(QStringLiteral("elsewhere"));
        // Has to be registered before the search. Qt Test also fails the test if no such warning
        // arrives, so this checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\[ReaderEditorSearch\\] search failed")));
        QVERIFY(fixture.search(QStringLiteral("snow")));
        QVERIFY(!tab.isSearching());
        // The readable chapter has a match too, but one failed read drops the whole run, and the
        // tab ends as if nothing had matched.
        QVERIFY(tab.results().empty());
        QCOMPARE(fixture.emptyMessage(), l10n::AppLocalizations::of().writerSearchNoMatch());
        QCOMPARE(fixture.summaryText(), l10n::AppLocalizations::of().writerSearchResultCount(0));
    }

    void screenshotWithResults() {
        test::ScopedProductLook look;
        // The product's Chinese texts, as a new install shows them.
        platform::MemoryPreferenceStore preferences;
        // Stored before initialize() runs, so the scope finds the language when it starts.
        preferences.writeString(l10n::LocalizationScope::preferenceKey(), QStringLiteral("zh"));
        l10n::LocalizationScope texts(preferences, l10n::QuilloryAssetLoader(test::sourceAssetFolder()));
        texts.initialize();
        texts.install();
        SearchTabSpace fixture;
        const QString open = fixture.space.addChapter(
            QStringLiteral("雪夜"),
            QStringLiteral("他推开门，看见院子里的雪已经积了很厚一层。远处传来几声狗叫，灯笼在风里摇晃。\n\n"
                           "她把灯笼挂在门口，说雪停之前谁也别出去。"));
        fixture.space.addChapter(QStringLiteral("渡口"),
                                 QStringLiteral("船夫说，河面结冰的那年，灯笼一夜没灭。"));
        fixture.space.addChapter(QStringLiteral("归来"), QStringLiteral("The lantern swung in the wind, and nobody "
                                                                         "remembered who had lit the 灯笼 first."));
        const reader::ReaderThemePalette palette = reader::ReaderThemePalette::fromPreset(
            reader::ReaderThemePreset::warmPaper);
        chapter_page::ReaderEditorSearchTabParams params = fixture.params(open);
        params.autoChapterNumbering = true;
        params.colors = {palette.text, palette.secondaryText, palette.accent};
        params.fieldFill = appearance::withAlpha(palette.divider, 0.32);
        // Declared after the fixture, so it is destroyed first and takes the tab with it while the
        // fixture's clock and callbacks still exist.
        QWidget drawer;
        drawer.setAutoFillBackground(true);
        QPalette background = drawer.palette();
        background.setColor(QPalette::Window, palette.surface);
        drawer.setPalette(background);
        auto* column = new QVBoxLayout(&drawer);
        column->setContentsMargins(0, 12, 0, 0);
        // The drawer owns this tab and fixture.tab stays empty, so the fixture's search() and
        // rows() cannot be used and the steps are written out.
        auto* tab = new ReaderEditorSearchTab(std::move(params), &drawer);
        column->addWidget(tab);
        drawer.resize(360, 560);
        drawer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drawer));
        QSignalSpy finished(tab, &ReaderEditorSearchTab::runFinished);
        tab->field()->setText(QStringLiteral("灯笼"));
        fixture.space.time.advance(220);
        QTRY_COMPARE(finished.size(), 1);
        // The word occurs twice in the first chapter and once in each of the other two, the
        // English one included.
        QCOMPARE(int(tab->results().size()), 4);
        QCOMPARE(tab->openChapterHitCount(), 2);
        QCoreApplication::processEvents();
        QVERIFY(drawer.grab().save(test::screenshotPath(QStringLiteral("library/drawer-search-tab.png"))));
    }
};

QUILLORY_TEST_CLASS(ReaderEditorSearchTabTest)
#include "reader_editor_search_tab_test.moc"
