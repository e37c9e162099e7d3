/*
 * Follows a published work from the database to its preview card on the library side. PreviewSpace
 * opens a workspace, creates a work, optionally publishes it, and then hosts the slot that loads
 * the latest state and shows a card if there is a revision. Clicks on the card run into lists and
 * a recording clipboard, which the tests compare. Loading, exporting and copying may finish later,
 * so the tests wait for a signal or a condition with a limit of five seconds. The remaining tests
 * feed the card a hand-made revision record and need no database.
 */
#include "product_look.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include "open_panel.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_published_preview_entry.h"
#include "features/story/data/story_publication_store.h"
#include "features/story/data/story_workspace_repository.h"
#include "shell/app_clipboard_service.h"
#include "shared/cards/elided_label.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::library;

namespace published_preview_test {

// Keeps copied texts in order and has nothing to offer when read. The text is taken by value, so
// it belongs to the coroutine itself and does not depend on the caller's string.
class RecordingClipboard final : public app::AppClipboardService {
public:
    QCoro::Task<std::optional<QString>> readText() override { co_return std::nullopt; }
    QCoro::Task<app::AppClipboardContent> readContent() override { co_return app::AppClipboardContent{}; }
    QCoro::Task<void> copyText(QString text) override {
        copies << text;
        co_return;
    }
    QStringList copies;
};

// The order of the members matters: the repository comes from the space, and the work id from the
// repository. The window follows the lists and is therefore destroyed before them, taking along
// the slot whose callbacks capture this object. For the same reason the object must not be copied
// or moved once open() has run.
struct PreviewSpace {
    story::test::WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> repository = space.open();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    QString workId = test::run(repository->createWork({.title = QStringLiteral("Lamps of the Cloud Road")})).id;
    QStringList messages;
    QStringList opened;
    QWidget window;
    // Owned by the window as a child; null until open() has run.
    LibraryPublishedPreviewSlot* slot = nullptr;

    // Two chapters: a one-line text without a final line break, and nothing.
    QString publish() {
        const NouvraChapter first = test::run(repository->addChapter(QStringLiteral("Night One"), workId));
        // Only the first chapter receives a text; the second stays empty, which the expected
        // Markdown below depends on.
        test::run(repository->saveChapterMarkdownDocument(first.id, QStringLiteral("The lamp was lit."), {}));
        test::run(repository->addChapter(QStringLiteral("Night Two"), workId));
        // The clock is set before publishing, to half past midnight local time. That makes the
        // date sensitive to time zones: one hour ahead of UTC, a date worked out in UTC would read
        // 2025/03/06.
        space.clock.now = QDateTime(QDate(2025, 3, 7), QTime(0, 30)).toMSecsSinceEpoch();
        return test::run(space.story->publications().createPublishedRevision(workId)).revision.id;
    }
    // Builds the slot, shows the window and waits for loading to end. Call it once per space, as
    // it puts a new layout on the window, and after publish() when the test wants a card.
    LibraryPublishedPreviewSlot& open() {
        LibraryPublishedPreviewActions actions{
            .openReader = [this](const QString& revisionId) { opened << revisionId; },
            .submit = [this] { opened << QStringLiteral("submit"); },
            .showMessage = [this](const QString& text) { messages << text; },
            .clipboard = clipboard};
        auto* column = new QVBoxLayout(&window);
        slot = new LibraryPublishedPreviewSlot(repository, workId, std::move(actions), &window);
        column->addWidget(slot);
        window.resize(900, 600);
        window.show();
        // The slot may have settled already, and then the signal would not come again; asking
        // first avoids waiting the full five seconds for nothing.
        if (!slot->isSettled()) QSignalSpy(slot, &LibraryPublishedPreviewSlot::settled).wait(5000);
        return *slot;
    }
    // Looks the panel up afresh on each call and gives null while none is open, so tests can wait
    // with it for both opening and closing.
    app::AppPanelLayer* dialog() const { return test::openPanel(window); }
};

void clickNamed(QWidget* root, const QString& name) {
    auto* button = root->findChild<QPushButton*>(name);
    // The check returns from this helper alone: with a missing button the test is marked as
    // failed, but the calling test function runs on.
    QVERIFY2(button != nullptr, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace published_preview_test

using namespace published_preview_test;

class LibraryPublishedPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aWorkWithoutRevisionShowsNoCard() {
        PreviewSpace preview;
        LibraryPublishedPreviewSlot& slot = preview.open();
        // Settled has to be checked as well, because a slot still loading would also have no entry
        // and the test would prove nothing.
        QVERIFY(slot.isSettled());
        QVERIFY(slot.entry() == nullptr);
        QVERIFY(!slot.isVisible());
    }

    void theCardExportsTheRevisionAsMarkdown() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        PreviewSpace preview;
        const QString revisionId = preview.publish();
        LibraryPublishedPreviewSlot& slot = preview.open();
        QVERIFY(slot.entry() != nullptr);
        QVERIFY(slot.isVisible());
        QCOMPARE(slot.entry()->findChild<cards::ElidedLabel*>(QStringLiteral("published-preview-meta"))->text(),
                 QStringLiteral("Revision 1 · 2025/03/07"));
        // The button names end in the revision's id, so these clicks also prove that the card
        // belongs to the revision just published.
        clickNamed(&slot, QStringLiteral("open-published-reader-") + revisionId);
        clickNamed(&slot, QStringLiteral("submit-published-reader-") + revisionId);
        QCOMPARE(preview.opened, (QStringList{revisionId, QStringLiteral("submit")}));

        clickNamed(&slot, QStringLiteral("export-published-reader-") + revisionId);
        QVERIFY(QTest::qWaitFor([&] { return preview.dialog() != nullptr; }, 5000));
        app::AppPanelLayer* dialog = preview.dialog();
        QCOMPARE(dialog->options().title, QStringLiteral("Export as Markdown"));
        // The first text has no final line break, so the export adds exactly one before the next
        // heading. The empty chapter leaves just its heading, with no line break at the end.
        const QString expected = QStringLiteral("# Lamps of the Cloud Road\n\n## Night One\n\nThe lamp was lit.\n## Night Two");
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("published-markdown-text"))->text(), expected);
        QCOMPARE(dialog->findChild<QWidget*>(QStringLiteral("published-markdown-scroll"))->width(), 620);

        // Two copies in a row show that the dialog stays open and usable: two messages, two
        // identical texts, and still the same panel.
        clickNamed(dialog, QStringLiteral("published-markdown-copy"));
        clickNamed(dialog, QStringLiteral("published-markdown-copy"));
        QVERIFY(QTest::qWaitFor([&] { return preview.messages.size() == 2; }, 5000));
        QCOMPARE(preview.messages, (QStringList{QStringLiteral("Copied"), QStringLiteral("Copied")}));
        QCOMPARE(preview.clipboard->copies, (QStringList{expected, expected}));
        QCOMPARE(preview.dialog(), dialog);

        clickNamed(dialog, QStringLiteral("published-markdown-done"));
        // From here on the dialog pointer must not be used, as the panel it named is no longer the
        // open one.
        QVERIFY(QTest::qWaitFor([&] { return preview.dialog() == nullptr; }, 5000));
    }

    void aFailedExportReachesTheUncaughtHandler() {
        PreviewSpace preview;
        const QString revisionId = preview.publish();
        LibraryPublishedPreviewSlot& slot = preview.open();
        QStringList reported;
        // The handler writes into a local list by reference, so it has to be removed before this
        // function ends.
        setUncaughtFailureHandler([&reported](const std::exception_ptr&, const QString& tag) { reported << tag; });
        // The rows go after the card is already on screen. Its button is therefore still there to
        // click, and it is the export that finds no revision.
        preview.space.sql(QStringLiteral("DELETE FROM story_published_revisions"));
        clickNamed(&slot, QStringLiteral("export-published-reader-") + revisionId);
        // The result is kept instead of checked on the spot: a failing check returns at once and
        // would leave the handler pointing at a dead list.
        const bool failed = QTest::qWaitFor([&] { return !reported.isEmpty(); }, 5000);
        setUncaughtFailureHandler({});
        QVERIFY(failed);
        QCOMPARE(reported, QStringList{QStringLiteral("library-work-published-export")});
        QVERIFY(preview.dialog() == nullptr);
    }

    // One minute after and one minute before midnight frame the same local day, so a shift by a
    // time zone would show in one of the rows. The language changes the wording around the number
    // but not the form of the date.
    void datesAndRevisionLines_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("line");
        QTest::newRow("just after midnight") << QTime(0, 1) << false << "Revision 3 · 2025/03/07";
        QTest::newRow("late evening zh") << QTime(23, 59) << true << "第 3 版 · 2025/03/07";
    }
    void datesAndRevisionLines() {
        QFETCH(QTime, time);
        QFETCH(bool, chinese);
        QFETCH(QString, line);
        story::StoryPublishedRevisionRecord revision;
        revision.revisionNumber = 3;
        revision.createdAt = QDateTime(QDate(2025, 3, 7), time).toMSecsSinceEpoch();
        QCOMPARE(PublishedPreviewEntry::formatPublishedDate(revision.createdAt), QStringLiteral("2025/03/07"));
        QCOMPARE(PublishedPreviewEntry::revisionLine(revision, chinese), line);
    }

    void theCardAsItLooks() {
        const test::ScopedLanguage texts(QStringLiteral("en"));
        const test::ScopedProductLook look;
        story::StoryPublishedRevisionRecord revision;
        revision.id = QStringLiteral("rev-1");
        revision.revisionNumber = 2;
        // Deliberately long, so that the picture shows how the card deals with a title that needs
        // much room.
        revision.title = QStringLiteral("Lamps of the Cloud Road: the whole first winter of the lamp-keeper");
        revision.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 0)).toMSecsSinceEpoch();
        QWidget page;
        page.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(24, 24, 24, 24);
        // The actions stay empty because no button is pressed here.
        column->addWidget(new PublishedPreviewEntry(revision, {}, &page));
        column->addStretch(1);
        page.resize(860, 140);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QString saved = test::saveProductScreenshot(page, QStringLiteral("library/published-preview-entry"));
        QVERIFY(QFileInfo::exists(saved));
        const QStringList problems = test::illegibleButtons(page);
        // Joining the findings puts the buttons concerned into the failure message, where a plain
        // comparison of sizes would hide them.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QUILLORY_TEST_CLASS(LibraryPublishedPreviewTest)
#include "library_published_preview_test.moc"
