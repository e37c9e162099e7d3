/*
 * Loads chapters into an editor content state and checks which signals it sends, what its document
 * holds and when it refuses to show one. A test writes the chapter through the workspace, builds a
 * config for it and then lets the state load. Timers and clock come from the fixture's hand-driven
 * time, so a wait between two reads ends only when the test advances it, while the library's own
 * work still needs the Qt event loop. Where a test watches signals itself, it connects them before
 * attach(), so nothing sent during the load is missed.
 */
#include "test_registry.h"

#include "chapter_editor_fixture.h"

#include "platform/editor/document.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::chapter_page_test;
using chapter_page::ChapterEditorContentState;
using library::ChapterNumberStyle;
using library::NouvraChapterKind;

namespace {

// Literal asterisks the decoder leaves in a paragraph: fails the integrity check.
const QString kLeaking = QStringLiteral("前***“引用”**后文");

}  // namespace

class ChapterEditorLoadingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each entry of "rereads" is written while the load waits before that
    // re-read; an empty entry leaves the file as it is.
    void documentDecodeRetriesTheIntegrityCheck_data() {
        // The list may be shorter than the number of waits. The "fails three times" row has no
        // entries but two waits, so the loop checks the index before it reads one.
        QTest::addColumn<QStringList>("rereads");
        QTest::addColumn<int>("retryWaits");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("plainText");
        QTest::newRow("clean at once") << QStringList{} << 0 << true << QString();
        // Three reads have two waits between them: read, 80 ms, read, 80 ms, read, then
        // loadFailed.
        QTest::newRow("fails three times") << QStringList{} << 2 << false << QString();
        QTest::newRow("second read succeeds") << QStringList{QStringLiteral("第二次好了")} << 1 << true
                                              << QStringLiteral("第二次好了");
        // The empty first entry leaves the leaking text in place, so the second read fails as
        // well. Only the text written during the second wait gets through.
        QTest::newRow("third read succeeds") << QStringList{QString(), QStringLiteral("第三次好了")} << 2 << true
                                             << QStringLiteral("第三次好了");
    }
    void documentDecodeRetriesTheIntegrityCheck() {
        QFETCH(QStringList, rereads);
        QFETCH(int, retryWaits);
        QFETCH(bool, loads);
        QFETCH(QString, plainText);
        EditorSpace space;
        // retryWaits also picks the starting text: 0 stores a clean chapter, and any other count
        // stores the leaking one so that the first read has to fail.
        const QString first = retryWaits == 0 ? QStringLiteral("一读就好") : kLeaking;
        const QString id = space.addChapter(QStringLiteral("一"), first);
        chapter_page::ChapterEditorConfig config = space.config(id);
        // The retries belong to this profile. The same leaking text under the config's own profile
        // loads at once, as theNovelProfileNeverRetries shows.
        config.profile = editor::EditorProfile::document;
        // Debounce, delays and clock share one hand-driven time, so a single advance() moves all
        // three together.
        auto state = std::make_unique<ChapterEditorContentState>(
            config, space.sessions, &space.surface,
            chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        QSignalSpy loaded(state.get(), &ChapterEditorContentState::loadSucceeded);
        QSignalSpy failed(state.get(), &ChapterEditorContentState::loadFailed);
        state->attach();

        const qint64 delay = ChapterEditorContentState::kDecodeRetryDelay.count();
        // Pins the constant itself. The loop below steps by whatever the delay is, so it would go
        // on passing if the value changed.
        QCOMPARE(delay, qint64(80));
        int waits = 0;
        // Each turn ends in an outcome or in one more pending wait. The real timeout covers the
        // library work, which finishes through the event loop; the 80 ms never pass by themselves.
        for (;;) {
            QVERIFY(QTest::qWaitFor(
                [&] { return !loaded.isEmpty() || !failed.isEmpty() || space.time.hasPendingAt(delay); }, 20000));
            if (!loaded.isEmpty() || !failed.isEmpty()) break;
            // Between two reads no editor state may be visible, or the text that failed the check
            // could be shown or edited.
            QVERIFY(!state->editorState());
            if (waits < rereads.size() && !rereads[waits].isEmpty()) {
                run(space.workspace->saveChapterMarkdownDocument(id, rereads[waits]));
            }
            ++waits;
            // One millisecond short of the delay the re-read has not happened.
            space.time.advance(delay - 1);
            // hasPendingAt() counts from the current time: after 79 of the 80 ms the same timer is
            // due in 1. A re-read that came early would leave nothing pending here.
            QVERIFY(space.time.hasPendingAt(1));
            space.time.advance(1);
        }
        // Also catches a retry too many, which would have gone through the loop once more and
        // raised the count.
        QCOMPARE(waits, retryWaits);
        if (loads) {
            QCOMPARE(loaded.count(), 1);
            QVERIFY(failed.isEmpty());
            QVERIFY(!state->parseIntegrityFailed());
            QVERIFY(state->editorState());
            // An empty plainText column stands for the text first stored, so the clean row needs
            // no copy of it.
            const QString expected = plainText.isEmpty() ? first : plainText;
            QCOMPARE(state->editorState()->document().plainText().trimmed(), expected);
            return;
        }
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Document markdown parse integrity failed: ") + id);
        QVERIFY(state->parseIntegrityFailed());
        QVERIFY(!state->editorState());
        QVERIFY(!state->chapter());

        // The flag still set, a replacement document is not stored over the file.
        QSignalSpy snack(state.get(), &ChapterEditorContentState::snackBarRequested);
        // QFAIL returns from the test function, so the checks after the catch run only when the
        // replacement was refused with a StateError.
        try {
            run(state->replaceDocumentFromImport(editor::Document::blank(), state->generation()));
            QFAIL("the replacement was stored");
        } catch (const StateError& error) {
            QCOMPARE(error.message(), QStringLiteral("document_parse_integrity_failed"));
        }
        QCOMPARE(snack.count(), 1);
        QCOMPARE(snack.first().first().toString(), QStringLiteral("Document parse failed"));  // no texts installed
        // The refusal leaves the state dirty, while the file keeps the text that failed to parse.
        QVERIFY(state->isDirty());
        QCOMPARE(space.stored(id).trimmed(), kLeaking);
    }

    // The config keeps the profile the fixture gives it. The asterisks that fail a document
    // chapter are ordinary text here, so the load succeeds on the first read and no retry timer is
    // left pending.
    void theNovelProfileNeverRetries() {
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), kLeaking);
        auto state = space.open(space.config(id));
        QVERIFY(state->editorState());
        QVERIFY(!state->parseIntegrityFailed());
        QVERIFY(!space.time.hasPendingAt(ChapterEditorContentState::kDecodeRetryDelay.count()));
        QCOMPARE(state->editorState()->document().plainText().trimmed(), kLeaking);
    }

    void aLeadingSummaryIsStripped_data() {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("plainText");
        QTest::newRow("summary block") << QStringLiteral("梗概") << QStringLiteral("梗概\n\n正文") << QStringLiteral("正文");
        QTest::newRow("summary heading") << QStringLiteral("梗概") << QStringLiteral("## 梗概\n\n正文")
                                         << QStringLiteral("正文");
        // Summary and block differ character by character, yet both become "甲 乙" once runs of
        // white space shrink to one space and the ends are trimmed. The block therefore counts as
        // the summary and goes.
        QTest::newRow("white space collapsed") << QStringLiteral(" 甲  乙 ") << QStringLiteral("甲 \t乙\n\n正文")
                                               << QStringLiteral("正文");
        // With no other block behind it, the text equal to the summary is the whole chapter, so it
        // must survive.
        QTest::newRow("summary alone stays") << QStringLiteral("梗概") << QStringLiteral("梗概") << QStringLiteral("梗概");
        QTest::newRow("other first block stays") << QStringLiteral("梗概") << QStringLiteral("开头\n\n正文")
                                                 << QStringLiteral("开头\n正文");
        QTest::newRow("summary later stays") << QStringLiteral("梗概") << QStringLiteral("正文\n\n梗概")
                                             << QStringLiteral("正文\n梗概");
        // A summary of nothing but spaces matches no block, so the first paragraph is kept.
        QTest::newRow("blank summary") << QStringLiteral("  ") << QStringLiteral("梗概\n\n正文")
                                       << QStringLiteral("梗概\n正文");
    }
    void aLeadingSummaryIsStripped() {
        QFETCH(QString, summary);
        QFETCH(QString, markdown);
        QFETCH(QString, plainText);
        EditorSpace space;
        const QString id = space.addChapter(QStringLiteral("一"), markdown);
        // The summary has to be stored before the chapter is opened, because the stripping happens
        // on load. The title is passed again unchanged.
        run(space.workspace->updateChapterMetadata(id, summary, QStringLiteral("一")));
        auto state = space.open(space.config(id));
        QVERIFY(state->editorState());
        const QString text = state->editorState()->document().plainText();
        QStringList lines = text.split(u'\n');
        // Blank lines are dropped so that the expected texts do not depend on how many line breaks
        // plainText() puts between two blocks.
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        QCOMPARE(lines.join(u'\n'), plainText);
        // Stripping is part of loading and not an edit, so merely opening a chapter leaves nothing
        // to save.
        QVERIFY(!state->isDirty());
    }

    // Chapters are added in this order; the label is that of the last one.
    void thePrefaceTakesNoNumber_data() {
        QTest::addColumn<QList<NouvraChapterKind>>("kinds");
        QTest::addColumn<bool>("autoNumbering");
        QTest::addColumn<ChapterNumberStyle>("style");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        using K = NouvraChapterKind;
        QTest::newRow("preface itself") << QList<K>{K::Preface} << true << ChapterNumberStyle::ChapterArabic
                                        << QStringLiteral("zh") << QString();
        QTest::newRow("first body chapter after preface")
            << QList<K>{K::Preface, K::Chapter} << true << ChapterNumberStyle::ChapterArabic << QStringLiteral("zh")
            << QStringLiteral("第1章");
        // The last chapter is third in the list but second among the numbered ones, because the
        // preface is skipped: 第二章 and not 第三章.
        QTest::newRow("second body chapter, Chinese numerals")
            << QList<K>{K::Preface, K::Chapter, K::Chapter} << true << ChapterNumberStyle::ChapterCn
            << QStringLiteral("zh") << QStringLiteral("第二章");
        QTest::newRow("after preface, English")
            << QList<K>{K::Preface, K::Chapter} << true << ChapterNumberStyle::ChapterArabic
            << QStringLiteral("en") << QStringLiteral("Chapter 1");
        QTest::newRow("numbering off") << QList<K>{K::Preface, K::Chapter} << false
                                       << ChapterNumberStyle::ChapterArabic << QStringLiteral("zh") << QString();
        // An appendix gets an empty label even with numbering on and a numbered chapter before it.
        QTest::newRow("appendix") << QList<K>{K::Chapter, K::Appendix} << true << ChapterNumberStyle::ChapterArabic
                                  << QStringLiteral("zh") << QString();
    }
    void thePrefaceTakesNoNumber() {
        QFETCH(QList<NouvraChapterKind>, kinds);
        QFETCH(bool, autoNumbering);
        QFETCH(ChapterNumberStyle, style);
        QFETCH(QString, language);
        QFETCH(QString, label);
        EditorSpace space;
        QString id;
        for (int i = 0; i < kinds.size(); ++i) {
            // The padding makes the trimming visible: with three kinds the last title is stored
            // from " 章2 " and must be reported as "章2". Only the last id is kept, since that
            // chapter is the one opened.
            id = run(space.workspace->addChapter(QStringLiteral(" 章%1 ").arg(i), QStringLiteral("w"), kinds[i])).id;
        }
        chapter_page::ChapterEditorConfig config = space.config(id);
        config.autoChapterNumbering = autoNumbering;
        config.chapterNumberStyle = style;
        config.languageCode = language;
        auto state = std::make_unique<ChapterEditorContentState>(
            config, space.sessions, &space.surface,
            chapter_page::ChapterEditorTimers{.debounce = &space.time, .delays = &space.time, .clock = &space.time.clock});
        // The label comes first, then the title trimmed, then the word count.
        QStringList order;
        // Several rows expect an empty label. This marker tells a signal that carried empty text
        // from no signal at all.
        QString reported = QStringLiteral("<none>");
        QString title;
        QObject::connect(state.get(), &ChapterEditorContentState::chapterNumberLabelChanged, [&](const QString& text) {
            order << QStringLiteral("label");
            reported = text;
        });
        QObject::connect(state.get(), &ChapterEditorContentState::titleChanged, [&](const QString& text) {
            order << QStringLiteral("title");
            title = text;
        });
        QObject::connect(state.get(), &ChapterEditorContentState::wordCountChanged,
                         [&](qint64) { order << QStringLiteral("words"); });
        QSignalSpy loaded(state.get(), &ChapterEditorContentState::loadSucceeded);
        state->attach();
        QVERIFY(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, 20000));
        QCOMPARE(reported, label);
        QCOMPARE(title, QStringLiteral("章%1").arg(kinds.size() - 1));
        // Comparing the whole list also fails when one of the three signals is sent twice during
        // the load.
        QCOMPARE(order, (QStringList{QStringLiteral("label"), QStringLiteral("title"), QStringLiteral("words")}));
    }
};

QUILLORY_TEST_CLASS(ChapterEditorLoadingTest)
#include "chapter_editor_loading_test.moc"
