/*
 * Drives the general settings, chapter analysis and book analysis panels and the empty landing
 * page as real widgets, with chapter analysis reading from a real story store. RecordedDetail
 * takes the place of the chapter sheet and logs what the panel loaded, while StorySpace supplies
 * the ids of stored rows. HeldReads keeps a transaction open, so a test can look at the loading
 * state before it lets the read go on. To catch a panel's first load, the store comes first, then
 * the hold, then the panel, and they are torn down in reverse. The language is set before a panel
 * is built wherever the app's own texts are compared.
 */
#include "test_registry.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/desktop/presentation/desktop_work_empty_landing.h"
#include "features/desktop/presentation/desktop_work_info_panels.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "shared/controls/app_busy_indicator.h"
#include "latch.h"
#include "task_runner.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::desktop;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace work_info_panels_test {

// A detail builder that records each chapter row it was given and keeps the reload callback.
struct RecordedDetail {
    // One entry per build, as work id, colon and title, so the number of builds and their order
    // can be compared together.
    QStringList titles;
    std::function<void()> reload;

    // The returned function keeps this, so the recorder must outlive the panel that holds the
    // builder; the tests declare it before the panel.
    DesktopChapterDetailBuilder builder() {
        return [this](std::shared_ptr<story::StoryRepository>, QString workId, database::StoryChapter chapter,
                      std::function<void()> onReloaded, QWidget* parent) -> QWidget* {
            titles << workId + u':' + chapter.title;
            // Each build replaces the stored callback, so reload belongs to the newest sheet.
            reload = std::move(onReloaded);
            auto* detail = new QLabel(chapter.title, parent);
            detail->setObjectName(QStringLiteral("test-chapter-detail"));
            return detail;
        };
    }
};

// A real story database with one work and one chapter.
struct StorySpace {
    WorkspaceSpace space;
    // Members are initialised in declaration order: the store must exist before the work, and the
    // work id before its chapter.
    QString workId = run(space.story->createWork({.title = QStringLiteral("Harbour Lights")})).id;
    QString chapterId = run(space.story->addChapter({.title = QStringLiteral("Low Tide")}, workId)).id;
};

// The latch is taken by reference and must outlive the task. As a free function the coroutine
// keeps that reference in its own frame and needs no closure once it is suspended.
QCoro::Task<void> heldUntil(test::Latch& latch) { co_await latch.wait(); }

// A transaction kept open, so every read queues behind it until release().
struct HeldReads {
    // latch is declared before holding, so it is already built when the transaction callback uses
    // it.
    explicit HeldReads(database::AppDatabase& db)
        : holding(db.transaction([this](database::Transaction&) { return heldUntil(latch); })) {}
    // A failed check returns early from a test, so the destructor ends the transaction as well,
    // before the store declared ahead of it is destroyed.
    ~HeldReads() { release(); }
    // The latch opens first, since run would otherwise wait for a transaction that cannot finish.
    // done keeps a second call, such as the destructor after an explicit release, from running the
    // moved-from task again.
    void release() {
        latch.release();
        if (!done) run(std::move(holding));
        done = true;
    }

    test::Latch latch;
    QCoro::Task<void> holding;
    bool done = false;
};

// Gives a null string for any other kind of widget, so wrong content shows up as a text mismatch
// instead of a crash.
QString placeholderText(const QWidget* content) {
    const auto* placeholder = qobject_cast<const DesktopPanelPlaceholder*>(content);
    return placeholder != nullptr ? placeholder->text() : QString();
}

}  // namespace work_info_panels_test

using work_info_panels_test::HeldReads;
using work_info_panels_test::placeholderText;
using work_info_panels_test::RecordedDetail;
using work_info_panels_test::StorySpace;

// Qt Test calls the private slots in turn. A slot ending in _data is not a test itself but fills
// the rows for its namesake, which then runs once per row.
class DesktopWorkInfoPanelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookmarksShowTheChapterInfoOrTheHint_data() {
        QTest::addColumn<bool>("hasChapter");
        QTest::addColumn<int>("registered");  // 0 no builder, 1 a builder of nothing, 2 a builder of a panel
        QTest::addColumn<bool>("hint");
        QTest::addColumn<bool>("info");
        // A working builder is registered here although no chapter is open, so the row proves that
        // the hint wins and the builder is not called.
        QTest::newRow("no chapter") << false << 2 << true << false;
        QTest::newRow("chapter without info panel") << true << 1 << false << false;
        QTest::newRow("chapter without builder") << true << 0 << false << false;
        QTest::newRow("chapter with info panel") << true << 2 << false << true;
    }
    void bookmarksShowTheChapterInfoOrTheHint() {
        QFETCH(bool, hasChapter);
        QFETCH(int, registered);
        QFETCH(bool, hint);
        QFETCH(bool, info);
        const test::ScopedLanguage english(QStringLiteral("en"));
        int builds = 0;
        // Stays empty when registered is 0, which is a different case from a builder that returns
        // null.
        std::function<QWidget*(QWidget*)> chapterInfo;
        if (registered > 0) {
            chapterInfo = [&builds, registered](QWidget* parent) -> QWidget* {
                ++builds;
                if (registered == 1) return nullptr;
                auto* panel = new QLabel(QStringLiteral("Bookmarks of this chapter"), parent);
                panel->setObjectName(QStringLiteral("test-chapter-info"));
                return panel;
            };
        }
        DesktopGeneralSettingsPanel panel(hasChapter, chapterInfo);
        panel.resize(400, 600);
        panel.show();
        auto* hintLabel = panel.findChild<QLabel*>(QStringLiteral("desktop-general-settings-hint"));
        // A mismatch returns from the test here, so hintLabel can be dereferenced below whenever
        // hint is true.
        QCOMPARE(hintLabel != nullptr, hint);
        if (hint) {
            QCOMPARE(hintLabel->text(), QStringLiteral("Open a chapter to view bookmarks, notes and search"));
            QCOMPARE(builds, 0);
        }
        QCOMPARE(panel.chapterInfo() != nullptr, info);
        if (info) QVERIFY(panel.findChild<QLabel*>(QStringLiteral("test-chapter-info"))->isVisible());
        // Nothing else is drawn: at most the hint or the chapter's panel.
        QCOMPARE(panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), qsizetype(hint || info ? 1 : 0));
    }

    void chapterAnalysisWithoutChapterLoadsNothing_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("hint");
        QTest::newRow("en") << "en" << "Open a chapter to analyse it.";
        QTest::newRow("zh") << "zh" << "先打开一个章节再做智能章分析。";
    }
    void chapterAnalysisWithoutChapterLoadsNothing() {
        QFETCH(QString, language);
        QFETCH(QString, hint);
        const test::ScopedLanguage texts(language);
        StorySpace story;
        RecordedDetail detail;
        // The empty chapter id means that no chapter is open: the hint is there at once and no
        // read is started.
        DesktopChapterAnalysisPanel panel(story.space.story, story.workId, QString(), detail.builder());
        QCOMPARE(placeholderText(panel.content()), hint);
        QVERIFY(!panel.isLoading());
        QCOMPARE(panel.loadsStarted(), 0);
        // Runs the event loop for a moment, so that a read started by mistake would have time to
        // reach the builder.
        QTest::qWait(20);
        QVERIFY(detail.titles.isEmpty());
    }

    void chapterAnalysisOfAMissingChapterSaysSo() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StorySpace story;
        RecordedDetail detail;
        // Taken before the panel is built, so the panel's first read queues and its loading state
        // can be observed.
        HeldReads held(*story.space.db);
        DesktopChapterAnalysisPanel panel(story.space.story, story.workId, QStringLiteral("no-such-chapter"),
                                          detail.builder());
        // The panel must still be busy after 20 ms of events, which shows that it waits for the
        // read and not just for the next turn of the loop.
        QTest::qWait(20);
        QVERIFY(panel.isLoading());
        QVERIFY(panel.content()->findChild<controls::AppBusyIndicator*>() != nullptr);
        held.release();
        QTRY_VERIFY(!panel.isLoading());
        QCOMPARE(placeholderText(panel.content()), QStringLiteral("Chapter not found."));
        QVERIFY(detail.titles.isEmpty());
    }

    void chapterAnalysisShowsTheDetailAndReloadsIt() {
        StorySpace story;
        RecordedDetail detail;
        DesktopChapterAnalysisPanel panel(story.space.story, story.workId, story.chapterId, detail.builder());
        QTRY_VERIFY(!panel.isLoading());
        QCOMPARE(detail.titles, QStringList{story.workId + QStringLiteral(":Low Tide")});
        QCOMPARE(panel.content()->objectName(), QStringLiteral("test-chapter-detail"));
        // QPointer turns null when its widget is deleted, which lets the last check see the old
        // sheet go.
        QPointer<QWidget> first(panel.content());

        // The sheet changed the stored row and asks for it again.
        run(story.space.story->renameChapter(story.chapterId, QStringLiteral("High Water")));
        // The hold comes after the rename and before the reload, so the new title is stored and
        // the second read is caught midway with the busy indicator up.
        HeldReads held(*story.space.db);
        // Called through a copy, because the next build assigns to detail.reload.
        const std::function<void()> reload = detail.reload;
        reload();
        QVERIFY(panel.isLoading());
        QVERIFY(panel.content()->findChild<controls::AppBusyIndicator*>() != nullptr);
        held.release();
        QTRY_VERIFY(!panel.isLoading());
        QCOMPARE(detail.titles, (QStringList{story.workId + QStringLiteral(":Low Tide"), story.workId + QStringLiteral(":High Water")}));
        // One load comes from the constructor and one from the reload.
        QCOMPARE(panel.loadsStarted(), 2);
        QCOMPARE(qobject_cast<QLabel*>(panel.content())->text(), QStringLiteral("High Water"));
        // The earlier sheet, whose callback asked, goes once its call is over.
        QTRY_VERIFY(first.isNull());
    }

    void chapterAnalysisWithoutDetailSheetSaysNotAvailable() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StorySpace story;
        // The chapter exists and the builder is empty, so the message stems from the missing sheet
        // and not from a failed lookup.
        DesktopChapterAnalysisPanel panel(story.space.story, story.workId, story.chapterId, {});
        QTRY_VERIFY(!panel.isLoading());
        QCOMPARE(placeholderText(panel.content()), DesktopPanelPlaceholder::notAvailableMessage());
    }

    void chapterAnalysisLoadsAgainOnlyForAnotherChapter() {
        StorySpace story;
        const QString second = run(story.space.story->addChapter({.title = QStringLiteral("Undertow")}, story.workId)).id;
        RecordedDetail detail;
        HeldReads held(*story.space.db);
        DesktopChapterAnalysisPanel panel(story.space.story, story.workId, story.chapterId, detail.builder());
        // Replaced before the first read came back: only the newer one shows.
        panel.setChapter(story.workId, second);
        held.release();
        QTRY_VERIFY(!panel.isLoading());
        // Two loads were started but one sheet was built: the result for Low Tide is dropped
        // before it reaches the builder.
        QCOMPARE(detail.titles, QStringList{story.workId + QStringLiteral(":Undertow")});
        // Setting the same work and chapter again starts nothing, so the count stays at 2: the
        // constructor's load and that of the first setChapter.
        panel.setChapter(story.workId, second);
        QCOMPARE(panel.loadsStarted(), 2);
        QVERIFY(!panel.isLoading());
        // An empty id brings the placeholder back without another read.
        panel.setChapter(story.workId, QString());
        QCOMPARE(panel.loadsStarted(), 2);
        QVERIFY(qobject_cast<DesktopPanelPlaceholder*>(panel.content()) != nullptr);
    }

    void bookAnalysisStartsTheFlowForTheWork() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        WorkspaceSpace space;
        std::shared_ptr<story::StoryWorkspaceRepository> workspace = space.open();
        QStringList launched;
        QWidget* context = nullptr;
        DesktopBookAnalysisPanel panel(
            workspace, QStringLiteral("work-7"),
            [&](QWidget* from, std::shared_ptr<story::StoryWorkspaceRepository> repository, QString workId) {
                context = from;
                // This compares pointers, so another repository object would be reported as
                // another store even if it held the same data.
                launched << workId + (repository == workspace ? QStringLiteral(" (its store)") : QStringLiteral(" (another store)"));
            });
        panel.show();
        auto* start = panel.findChild<QPushButton*>(QStringLiteral("desktop-book-analysis-run"));
        QVERIFY(start->isEnabled());
        QCOMPARE(start->text(), QStringLiteral("Start analysis"));
        QVERIFY(panel.findChild<DesktopPanelPlaceholder*>() == nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(launched, QStringList{"work-7 (its store)"});
        // The flow receives the panel as its context, not the button that was clicked.
        QCOMPARE(context, &panel);
    }

    void bookAnalysisWithoutFlowIsDisabled() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        // With neither a repository nor a flow the panel must still build, showing a disabled
        // button and the message beneath it.
        DesktopBookAnalysisPanel panel(nullptr, QStringLiteral("work-7"), {});
        panel.show();
        auto* start = panel.findChild<QPushButton*>(QStringLiteral("desktop-book-analysis-run"));
        QVERIFY(!start->isEnabled());
        auto* message = panel.findChild<DesktopPanelPlaceholder*>();
        QVERIFY(message != nullptr && message->isVisible());
        QCOMPARE(message->text(), DesktopPanelPlaceholder::notAvailableMessage());
        QVERIFY(message->y() > start->y());
    }

    void emptyLandingScreenshot() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        DesktopWorkEmptyLanding landing;
        QCOMPARE(landing.findChild<QLabel*>(QStringLiteral("desktop-work-empty-landing-title"))->text(),
                 QStringLiteral("Start with chapter one"));
        QCOMPARE(landing.findChild<QLabel*>(QStringLiteral("desktop-work-empty-landing-hint"))->text(),
                 QStringLiteral("Create a chapter in the outline on the left. Your text will appear here."));
        landing.resize(760, 520);
        landing.show();
        // The window has to be on screen before it is captured.
        QVERIFY(QTest::qWaitForWindowExposed(&landing));
        QVERIFY(!test::saveProductScreenshot(landing, QStringLiteral("desktop/work-empty-landing")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(DesktopWorkInfoPanelsTest)
#include "desktop_work_info_panels_test.moc"
