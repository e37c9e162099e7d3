/*
 * Checks what a flush does with a chapter's pictures, how a paragraph changes type when the caret
 * leaves it, and how a saved writing position is recorded and restored. RecordingScroll and
 * SwitchableSurface give the body a view that notes its scroll jumps and can be taken off screen,
 * and openOn loads a chapter on such a surface. The picture tests save or insert a reference,
 * flush, then read the markdown and the files on disk. The position tests write a WritingSession
 * and compare caret, scroll jump and focus requests after the restore. A surface must be declared
 * before the state that points to it, so that it is destroyed later.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "features/story/data/editor_local_cover_image.h"
#include "features/editor/presentation/document/document_image_menu.h"
#include "features/editor/data/writing_session.h"
#include "platform/editor/editor_services.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContentState;
using chapter_page::WritingSession;

namespace {

// Records where the body asks the view to scroll.
class RecordingScroll final : public editor::ScrollService {
public:
    // Reports no visible range, as if nothing had been laid out, so the body gets no block
    // positions from this view.
    std::optional<std::pair<int, int>> visibleRange() const override { return std::nullopt; }
    double offset() const override { return 0; }
    void scrollTo(double) override {}
    // The one call that leaves a record. A test compares the whole list, so a second or unwanted
    // jump fails it as surely as a wrong index.
    void jumpToBlock(int index, double alignment) override { jumps.append({index, alignment}); }
    void jumpToBottom() override {}
    std::vector<editor::VisibleItem> visibleItems() const override { return {}; }
    void animateTo(double, int) override {}
    bool bringIntoView(const editor::Path&, double) override { return false; }
    QMetaObject::Connection onOffsetChanged(QObject*, std::function<void(double)>) override { return {}; }

    QList<QPair<int, double>> jumps;
};

// A view that can be taken off screen and that owns a scroll service.
class SwitchableSurface final : public chapter_page::ChapterEditorSurface {
public:
    // The interface asks for a mutable service from a const method, hence the cast. The pointer
    // leads into this object and is valid only as long as the surface lives.
    editor::ScrollService* scrollService() const override { return const_cast<RecordingScroll*>(&scroll); }
    // Runs the callback inside the call, so work put off to the next frame is already done when
    // the caller goes on and no test has to draw a frame.
    void afterNextFrame(std::function<void()> callback) override { callback(); }
    bool isActiveEditorSurface() const override { return mounted; }
    bool isMounted() const override { return mounted; }

    // Drives both isMounted and isActiveEditorSurface, so clearing it makes the view unmounted and
    // inactive together.
    bool mounted = true;
    RecordingScroll scroll;
};

// Does the work of EditorSpace's open for a surface of the test's choosing. The surface is held by
// pointer and must outlive the returned state.
std::unique_ptr<ChapterEditorContentState> openOn(EditorSpace& space, chapter_page::ChapterEditorSurface& surface,
                                                  chapter_page::ChapterEditorConfig config) {
    auto state = std::make_unique<ChapterEditorContentState>(
        std::move(config), space.sessions, &surface,
        chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
    // Both spies are connected before attach, so a load that ends quickly is not missed.
    QSignalSpy loaded(state.get(), &ChapterEditorContentState::loadSucceeded);
    QSignalSpy failed(state.get(), &ChapterEditorContentState::loadFailed);
    state->attach();
    // Ends on success, failure or timeout without telling them apart. Callers learn the outcome
    // from editorState(), which is why each checks it before going on.
    [[maybe_unused]] const bool settled =
        QTest::qWaitFor([&] { return !loaded.isEmpty() || !failed.isEmpty(); }, 20000);
    return state;
}

// Gives the same bytes on every call for the same image; the tests compare a stored copy with a
// fresh call.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Creates the missing parent folders first. A failed check here returns from the helper only, so
// the picture test asks currentTestFailed before it goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class ChapterEditorAssetsPositionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row is copied and the other seven must keep their reference untouched. They differ in
    // the reason: no local file, already in place, not a picture, reached through a link, too
    // large, or absent.
    void imagesAreCopiedOnlyWhenLocalReadableAndSmall_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("copied");
        QTest::newRow("local png outside the workspace") << "local" << true;
        QTest::newRow("web address") << "web" << false;
        QTest::newRow("data uri") << "data" << false;
        QTest::newRow("already in this chapter's assets") << "owned" << false;
        QTest::newRow("not an image") << "passwd" << false;
        QTest::newRow("symbolic link to a png") << "link" << false;
        QTest::newRow("png header over the size limit") << "large" << false;
        QTest::newRow("missing file") << "missing" << false;
    }
    void imagesAreCopiedOnlyWhenLocalReadableAndSmall() {
        QFETCH(QString, kind);
        QFETCH(bool, copied);
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        // Canonical, so a linked temp folder does not read as a symbolic link.
        const QString outside = QFileInfo(space.dir.path()).canonicalFilePath() + QStringLiteral("/outside");
        // Where this chapter's copies belong. In most rows the folder does not exist at first, so
        // its absence afterwards shows that nothing was copied.
        const QString assets = space.store->rootFolder() + QStringLiteral("/works/w/chapter_assets/") + id;
        QString source;
        if (kind == u"local") {
            source = outside + QStringLiteral("/pic.png");
            writeFile(source, pngBytes());
        } else if (kind == u"web") {
            source = QStringLiteral("https://example.com/pic.png");
        } else if (kind == u"data") {
            source = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
        } else if (kind == u"owned") {
            // This picture already lies in the chapter's assets folder, written there directly by
            // the test. It must be left alone instead of being copied onto a second name.
            source = QFileInfo(space.store->rootFolder()).canonicalFilePath() +
                     QStringLiteral("/works/w/chapter_assets/") + id + QStringLiteral("/kept.png");
            writeFile(source, pngBytes());
        } else if (kind == u"passwd") {
            source = QStringLiteral("/etc/passwd");
        } else if (kind == u"link") {
            writeFile(outside + QStringLiteral("/real.png"), pngBytes());
            source = outside + QStringLiteral("/linked.png");
            QVERIFY(QFile::link(outside + QStringLiteral("/real.png"), source));
        } else if (kind == u"large") {
            source = outside + QStringLiteral("/huge.png");
            // A valid PNG followed by 30 MiB of zeros (31,457,280 bytes): the header passes as a
            // picture, so size is what rules it out.
            QByteArray bytes = pngBytes();
            bytes.append(QByteArray(30 * 1024 * 1024, '\0'));
            writeFile(source, bytes);
        } else {
            // Nothing is written at this path, so the reference leads nowhere when the flush looks
            // at it.
            source = outside + QStringLiteral("/gone.png");
        }
        if (QTest::currentTestFailed()) return;

        const QString reference = QStringLiteral("![](") + source + u')';
        // The reference is in the markdown before the editor opens, as a paragraph of its own
        // after a blank line. The picture therefore comes from stored text and not from an
        // insertion.
        run(space.workspace->saveChapterMarkdownDocument(id, QStringLiteral("起\n\n") + reference + u'\n'));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.profile = editor::EditorProfile::document;
        auto state = space.open(config);
        QVERIFY(state->editorState());
        // The edit makes the body dirty, so the flush has something to store. It also shows up in
        // the file as 起甲, proof that a store took place even where no picture was copied.
        type(*state, QStringLiteral("甲"));
        run(state->flushPendingSave());

        const QString stored = space.stored(id);
        QVERIFY2(stored.startsWith(QStringLiteral("起甲")), qPrintable(stored));
        // A picture that is not copied must not harm the save: the text is stored with the old
        // reference letter for letter.
        if (!copied) {
            QVERIFY2(stored.contains(reference), qPrintable(stored));
            QVERIFY(!space.store->copied.contains(source));
            // The "owned" row is exempt because the test itself created the assets folder when it
            // wrote kept.png.
            if (kind != u"owned") QVERIFY(!QFileInfo::exists(assets));
            return;
        }
        // For a copied picture the old path must be gone from the markdown, and the path in its
        // place must open and hold the original bytes.
        QVERIFY(!stored.contains(source));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(!\[\]\(([^)]+)\))")).match(stored);
        QVERIFY2(match.hasMatch(), qPrintable(stored));
        const QString copy = match.captured(1);
        QVERIFY2(copy.startsWith(assets + u'/'), qPrintable(copy));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), pngBytes());
    }

    // Covers a picture inserted while the chapter is open, where the test above starts from a
    // reference already stored.
    void anInsertedLocalImageIsStoredUnderTheChaptersAssets() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.profile = editor::EditorProfile::document;
        auto state = space.open(config);
        QVERIFY(state->editorState());
        // Writes the bytes into editor_covers under the store's root and returns the new file's
        // path, or nothing if that fails. The chapter's assets are not involved until the flush.
        const std::optional<QString> picture =
            editor::saveEditorLocalCoverImagePlatform(pngBytes(), space.store->rootFolder(), space.time.clock);
        QVERIFY(picture.has_value());
        QVERIFY(picture->contains(QStringLiteral("/editor_covers/cover_")));
        // Offset 1 is just after 起, the paragraph's single character, so the picture goes in at
        // the end of the text.
        state->editorState()->setSelection(editor::Selection::collapsed({0}, 1));
        QVERIFY(editor::insertDocumentImageBlock(*state->editorState(), *picture));
        run(state->flushPendingSave());

        const QString stored = space.stored(id);
        const QString assets = space.store->rootFolder() + QStringLiteral("/works/w/chapter_assets/") + id + u'/';
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(!\[[^\]]*\]\(([^)]+)\))")).match(stored);
        QVERIFY2(match.hasMatch(), qPrintable(stored));
        QVERIFY2(match.captured(1).startsWith(assets), qPrintable(stored));
        QFile copy(match.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), pngBytes());
    }

    // A store that succeeds while the view is off screen leaves the body dirty;
    // a store that fails hands its own error to the flush. Either way the
    // position is recorded before the store is tried.
    void aFlushThatLeavesTheBodyDirtyFails_data() {
        QTest::addColumn<bool>("failingStore");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("view taken off screen") << false << "chapter_save_incomplete" << "起甲";
        QTest::newRow("store keeps failing") << true << "disk refused" << "起";
    }
    // Each row breaks one thing. Afterwards the flush must have thrown the row's error, the body
    // must still be dirty, and the position must be readable, whether or not the text reached the
    // file.
    void aFlushThatLeavesTheBodyDirtyFails() {
        QFETCH(bool, failingStore);
        QFETCH(QString, error);
        QFETCH(QString, storedAfter);
        EditorSpace space;
        SwitchableSurface surface;
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起"));
        auto state = openOn(space, surface, space.config(id));
        QVERIFY(state->editorState());
        type(*state, QStringLiteral("甲"));
        const QString key = chapter_page::WritingSessionStore::storageKey(QStringLiteral("w"));
        // No position is recorded yet, so one found during the store must have been written by
        // this flush.
        QVERIFY(!space.preferences->readString(key));
        bool recordedBeforeStore = false;
        // Runs from inside the store's write and looks at the preferences at that moment, which
        // fixes the order of the two steps. A check after the flush could not.
        space.store->onWrite = [&] { recordedBeforeStore = space.preferences->readString(key).has_value(); };
        space.store->failWrites = failingStore;
        // Both switches hang on one flag: with it false the store works but the view is off
        // screen, with it true the view stays on screen and the store refuses.
        surface.mounted = failingStore;
        try {
            run(state->flushPendingSave());
            // Reached only if the flush did not throw. A thrown StateError skips this line and
            // lands in the handler.
            QFAIL("the flush completed");
        } catch (const StateError& failure) {
            QCOMPARE(failure.message(), error);
        }
        QVERIFY(recordedBeforeStore);
        QVERIFY(state->isDirty());
        // Trimmed because the stored markdown ends in a line break that the expected text leaves
        // out.
        QCOMPARE(space.stored(id).trimmed(), storedAfter);
        QCOMPARE(run(space.sessions->read(QStringLiteral("w")))->chapterId, id);
    }

    // The same kind of text appears under both profiles, so a row's expected type shows whether
    // the wording or the profile decided: "@张三 说" becomes dialogue in a novel and stays a
    // paragraph in a document.
    void leavingAParagraphConvertsItInTheNovelProfileOnly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("novel");
        QTest::addColumn<QString>("expectedType");
        QTest::newRow("dialogue, novel") << "@张三 说：“走吧”" << true << "dialogue_paragraph";
        QTest::newRow("scene, novel") << "#夜晚，#街道" << true << "scene_paragraph";
        QTest::newRow("plain, novel") << "他走了。" << true << "paragraph";
        QTest::newRow("dialogue, document") << "@张三 说：“走吧”" << false << "paragraph";
        QTest::newRow("scene, document") << "#旅行" << false << "paragraph";
    }
    void leavingAParagraphConvertsItInTheNovelProfileOnly() {
        QFETCH(QString, text);
        QFETCH(bool, novel);
        QFETCH(QString, expectedType);
        EditorSpace space;
        // The second paragraph, 尾, exists to give the caret somewhere to go when it leaves the
        // first.
        const QString id = space.addChapter(QStringLiteral("一"), QStringLiteral("起\n\n尾"));
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.profile = novel ? editor::EditorProfile::novel : editor::EditorProfile::document;
        auto state = space.open(config);
        editor::EditorState& editor = *state->editorState();
        QList<QList<QPair<QString, int>>> counts;
        connect(state.get(), &ChapterEditorContentState::mentionCountsChanged,
                [&](const QList<QPair<QString, int>>& characters, const QList<QPair<QString, int>>&) {
                    counts.append(characters);
                });

        editor.setSelection(editor::Selection::collapsed({0}, 0));
        editor::Transaction edit;
        // Replaces the one character 起 with the row's text in a single edit, while the caret stays
        // in that paragraph.
        edit.replaceText({0}, 0, 1, editor::TextDelta(text));
        editor.apply(edit);
        // Gives queued work a chance to run before the type is checked. The paragraph must remain
        // plain while the caret is still in it, even though its text already matches.
        QCoreApplication::processEvents();
        QCOMPARE(editor.document().nodeAt({0}).type(), QStringLiteral("paragraph"));

        // Moving the caret out is what triggers the conversion. It may change the type of the left
        // block, but neither its text nor the new caret position.
        editor.setSelection(editor::Selection::collapsed({1}, 0));
        QCoreApplication::processEvents();
        QCOMPARE(editor.document().nodeAt({0}).type(), expectedType);
        QCOMPARE(editor.document().nodeAt({0}).plainText(), text);
        QCOMPARE(editor.selection(), std::optional(editor::Selection::collapsed({1}, 0)));
        // Dialogue in a novel must also report its speaker, so the last report names 张三 with a
        // count of 1. The report's second list is not looked at here.
        if (novel && text.startsWith(QLatin1Char('@'))) {
            QVERIFY(!counts.isEmpty());
            QCOMPARE(counts.last(), (QList<QPair<QString, int>>{{QStringLiteral("张三"), 1}}));
        }
    }

    // In the expected columns an empty path means that the caret must stay where it was, and block
    // -1 means that no scroll jump may happen. Caret and scroll position are judged apart: a lost
    // paragraph can still come with a valid block.
    void restoringThePositionFindsTheParagraphAndClamps_data() {
        QTest::addColumn<QList<int>>("path");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<qint64>("block");
        QTest::addColumn<bool>("otherChapter");
        QTest::addColumn<QList<int>>("expectedPath");
        QTest::addColumn<int>("expectedOffset");
        QTest::addColumn<int>("expectedBlock");
        // A named list, because each value streamed into a row must have exactly the column's
        // type.
        const QList<int> none;
        // Paragraphs: "甲一二三" (0), "乙四五" (1), "丙六七八九" (2).
        QTest::newRow("path and anchor agree") << QList<int>{1} << qint64(2) << "乙四" << qint64(1) << false
                                               << QList<int>{1} << 2 << 1;
        QTest::newRow("no anchor trusts the path") << QList<int>{2} << qint64(3) << "" << qint64(2) << false
                                                   << QList<int>{2} << 3 << 2;
        QTest::newRow("anchor moved to another paragraph") << QList<int>{0} << qint64(1) << "丙六" << qint64(0)
                                                           << false << QList<int>{2} << 1 << 0;
        QTest::newRow("path gone, anchor found") << QList<int>{9} << qint64(1) << "乙四" << qint64(0) << false
                                                 << QList<int>{1} << 1 << 0;
        QTest::newRow("anchor nowhere falls back to the path") << QList<int>{0} << qint64(2) << "无此段"
                                                               << qint64(0) << false << QList<int>{0} << 2 << 0;
        QTest::newRow("neither path nor anchor leaves the caret") << QList<int>{9} << qint64(2) << "无此段"
                                                                  << qint64(1) << false << none << -1 << 1;
        // 乙四五 has three characters, so offset 99 becomes 3, the end of the paragraph. In the rows
        // below, block 50 becomes 2, the last of three, and negative values become 0.
        QTest::newRow("offset past the end is clamped") << QList<int>{1} << qint64(99) << "" << qint64(0) << false
                                                        << QList<int>{1} << 3 << 0;
        QTest::newRow("negative offset is clamped") << QList<int>{2} << qint64(-5) << "" << qint64(0) << false
                                                    << QList<int>{2} << 0 << 0;
        QTest::newRow("block past the end is clamped") << QList<int>{0} << qint64(0) << "" << qint64(50) << false
                                                       << QList<int>{0} << 0 << 2;
        QTest::newRow("negative block is clamped") << QList<int>{0} << qint64(0) << "" << qint64(-3) << false
                                                   << QList<int>{0} << 0 << 0;
        QTest::newRow("another chapter's position is ignored") << QList<int>{1} << qint64(1) << "" << qint64(2)
                                                               << true << none << -1 << -1;
    }
    void restoringThePositionFindsTheParagraphAndClamps() {
        QFETCH(QList<int>, path);
        QFETCH(qint64, offset);
        QFETCH(QString, anchor);
        QFETCH(qint64, block);
        QFETCH(bool, otherChapter);
        QFETCH(QList<int>, expectedPath);
        QFETCH(int, expectedOffset);
        QFETCH(int, expectedBlock);
        EditorSpace space;
        SwitchableSurface surface;
        const QString id =
            space.addChapter(QStringLiteral("一"), QStringLiteral("甲一二三\n\n乙四五\n\n丙六七八九"));
        auto state = openOn(space, surface, space.config(id));
        QVERIFY(state->editorState());
        QCOMPARE(state->editorState()->document().blockCount(), 3);
        // Kept because a fresh editor may or may not have a selection. Rows that expect no change
        // compare with this value and not with a fixed one.
        const std::optional<editor::Selection> before = state->editorState()->selection();

        WritingSession session;
        session.workId = QStringLiteral("w");
        // "elsewhere" names a chapter other than the open one while the work stays the same, so
        // the saved position is found but does not apply.
        session.chapterId = otherChapter ? QStringLiteral("elsewhere") : id;
        session.nodePath = path;
        session.cursorOffset = offset;
        session.paragraphAnchor = anchor;
        session.firstVisibleBlock = block;
        session.firstVisibleAlignment = 0.25;
        run(space.sessions->write(session));
        // Compared as a difference, since loading may already have asked for focus.
        const int focusBefore = state->focusRequestCount();

        run(state->restoreWritingPosition(state->generation()));

        // Must hold in every row, even when the saved position was ignored: the restore has then
        // still finished its work.
        QVERIFY(state->isWritingPositionReady());
        const std::optional<editor::Selection> after = state->editorState()->selection();
        if (expectedPath.isEmpty()) {
            QCOMPARE(after.has_value(), before.has_value());
            if (after) {
                QCOMPARE(after->start.path, before->start.path);
                QCOMPARE(after->start.offset, before->start.offset);
            }
        } else {
            // The restored selection is a caret, so start and end must agree in path and in
            // offset.
            QVERIFY(after);
            QCOMPARE(after->start.path, expectedPath);
            QCOMPARE(after->start.offset, expectedOffset);
            QCOMPARE(after->end.path, expectedPath);
            QCOMPARE(after->end.offset, expectedOffset);
        }
        // A position from another chapter causes neither a jump nor a request for focus. In the
        // other rows exactly one jump is made, with the saved alignment 0.25 unchanged, and focus
        // is asked for once.
        if (expectedBlock < 0) {
            QVERIFY(surface.scroll.jumps.isEmpty());
            QCOMPARE(state->focusRequestCount(), focusBefore);
        } else {
            QCOMPARE(surface.scroll.jumps, (QList<QPair<int, double>>{{expectedBlock, 0.25}}));
            QCOMPARE(state->focusRequestCount(), focusBefore + 1);
        }
    }
};

QUILLORY_TEST_CLASS(ChapterEditorAssetsPositionTest)
#include "chapter_editor_assets_position_test.moc"
