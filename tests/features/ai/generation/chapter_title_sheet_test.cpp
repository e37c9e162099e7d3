/*
 * Exercises the chapter title sheet as a user would, through its buttons, slider and labels,
 * against a scripted server and a test database. Most tests open the sheet, wait for its first
 * load, generate from a queued answer and then look at the shown candidates or at what was stored.
 * Applying a candidate closes the sheet and writes to the chapter, so anything needed from the
 * sheet has to be read before that. The last test holds the database to close the sheet while its
 * load is still pending.
 */
#include "test_registry.h"

#include "ai_gateway_events.h"
#include "generation_sheet_fixture.h"

#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/presentation/ai_state_card.h"
#include "features/story/data/story_suggestion_store.h"
#include "shared/controls/app_range_slider.h"

#include "held_database.h"

#include <QTest>

namespace quillory::ai::test {

namespace aigateway = quillory::test::aigateway;
using json::Json;

namespace {

const QString kTitleSheetJsonRoute = QStringLiteral("/ai/text/json");

// Builds the long reply form, in which each candidate names its style; the reason is the same for
// all because no test here looks at it.
Json candidates(const QList<std::pair<QString, QString>>& list) {
    Json array = Json::array();
    for (const auto& [style, title] : list) {
        array.push_back(Json{{"style", json::toUtf8(style)}, {"title", json::toUtf8(title)}, {"reason", "贴合本章"}});
    }
    return Json{{"candidates", array}};
}

// The second title already carries a chapter number and the four differ in length: without the
// number they have 2, 2, 4 and 6 characters. The prefix and slider tests depend on this.
Json fourTitles() {
    return candidates({{u"balanced"_qs, u"秋声"_qs},
                       {u"poetic"_qs, u"第十二回 夜雨"_qs},
                       {u"plain"_qs, u"林舟出城"_qs},
                       {u"suspense"_qs, u"城门之后是谁"_qs}});
}

// Opens the sheet and lets the event loop run until its first load has ended, since draft and
// preferences are read right afterwards. A null sheet skips the wait and is returned as it is.
ChapterTitleGenerationSheet* loadedTitle(SheetWindow& rig, const QString& id, std::function<void(QString)> onApplied = {}) {
    ChapterTitleGenerationSheet* sheet = rig.openTitle(id, std::move(onApplied));
    [[maybe_unused]] const bool ready = sheet && QTest::qWaitFor([&] { return !sheet->isLoading(); });
    return sheet;
}

}  // namespace

class ChapterTitleSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With 80 of 120 summary characters and 150 of 300 body characters, neither route is open. The
    // card must state both counts with their minimums, and the generate button stays disabled.
    void aShortChapterKeepsGenerateDisabled() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(80), repeated(150));
        ChapterTitleGenerationSheet* sheet = loadedTitle(rig, id);
        QVERIFY(sheet && sheet->draft());
        auto* preflight = rig.find<AiStateCard>(u"chapter-title-preflight"_qs);
        QVERIFY(preflight);
        QCOMPARE(preflight->messageLabel()->text(),
                 keyText("aiChapterTitlePreflightMessage", {{u"summary"_qs, u"80"_qs},
                                                            {u"content"_qs, u"150"_qs},
                                                            {u"minSummary"_qs, u"120"_qs},
                                                            {u"minContent"_qs, u"300"_qs}}));
        QVERIFY(!rig.button(u"chapter-title-toolbar-right"_qs)->isEnabled());
    }

    void anUntitledChapterShowsADash() {
        SheetWindow rig;
        const QString id = rig.space.chapter(QString(), repeated(120));
        loadedTitle(rig, id);
        QCOMPARE(rig.find<QLabel>(u"chapter-title-current"_qs)->text(), u"—"_qs);
    }

    void appliesWithTheChaptersNumberPrefix() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"第十二回 雨夜"_qs, repeated(120));
        rig.space.server.enqueue(u"POST"_qs, kTitleSheetJsonRoute, aigateway::jsonAnswer(fourTitles()));
        QStringList applied;
        ChapterTitleGenerationSheet* sheet = loadedTitle(rig, id, [&](QString title) { applied.append(title); });
        QCOMPARE(sheet->draft()->numberPrefix, u"第十二回"_qs);
        // A candidate that already bears the chapter's number gets no second one, and the blanks
        // around it are trimmed.
        QCOMPARE(sheet->displayTitle(ChapterTitleCandidate{u" 第十二回 秋声 "_qs, {}, {}}), u"第十二回 秋声"_qs);
        rig.grab(u"title_form"_qs);
        QTest::mouseClick(rig.button(u"chapter-title-toolbar-right"_qs), Qt::LeftButton);
        QTRY_VERIFY(sheet->result().has_value());
        QCOMPARE(rig.space.sent(kTitleSheetJsonRoute).size(), 1);
        QStringList shown;
        for (QLabel* label : rig.window.findChildren<QLabel*>(u"chapter-title-candidate-title"_qs)) shown.append(label->text());
        // All four titles appear with the prefix exactly once, including the second, which came
        // from the server with it.
        QCOMPARE(shown, (QStringList{u"第十二回 秋声"_qs, u"第十二回 夜雨"_qs, u"第十二回 林舟出城"_qs,
                                     u"第十二回 城门之后是谁"_qs}));
        rig.grab(u"title_result"_qs);
        // Copied before the click, because applying ends the sheet that owns the result.
        const QString suggestionId = *sheet->result()->suggestionId;
        QTest::mouseClick(rig.window.findChildren<QPushButton*>(u"chapter-title-candidate-apply"_qs).first(), Qt::LeftButton);
        QTRY_COMPARE(applied, QStringList{u"第十二回 秋声"_qs});
        // Waiting on the panel's outcome consumes it, hence the move and the reset on the next
        // line. The value it yields is the same prefixed title that the callback received.
        QCOMPARE(run(std::move(*rig.shown)), std::optional<QVariant>(QVariant(u"第十二回 秋声"_qs)));
        rig.shown.reset();
        // Applying has to reach the database in two places: the chapter takes the new title and
        // the stored suggestion moves to applied.
        QCOMPARE(run(rig.space.repository->getChapterOrThrow(id)).title, u"第十二回 秋声"_qs);
        QCOMPARE(run(rig.space.repository->suggestions().getSuggestionOrThrow(suggestionId)).status, u"applied"_qs);
    }

    void theSliderNarrowsThisSheetOnly() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(120));
        rig.space.server.enqueue(u"POST"_qs, kTitleSheetJsonRoute, aigateway::jsonAnswer(fourTitles()));
        rig.space.server.enqueue(u"POST"_qs, kTitleSheetJsonRoute, aigateway::jsonAnswer(fourTitles()));
        ChapterTitleGenerationSheet* sheet = loadedTitle(rig, id);
        controls::AppRangeSlider* slider = sheet->lengthSlider();
        slider->setFocus();
        // The arrow keys first act on the lower thumb, taking the minimum from 2 to 4. Clicking
        // the other thumb makes it the active one, and four steps left take the maximum from 12 to
        // 8.
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::keyClick(slider, Qt::Key_Right);
        QTest::mouseClick(slider, Qt::LeftButton, {}, slider->thumbCentre(controls::AppRangeSlider::Thumb::End));
        for (int i = 0; i < 4; ++i) QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(sheet->preferences().minLength, 4);
        QCOMPARE(sheet->preferences().maxLength, 8);
        QCOMPARE(rig.find<QLabel>(u"chapter-title-length-value"_qs)->text(),
                 keyText("aiChapterTitleLengthValue", {{u"min"_qs, u"4"_qs}, {u"max"_qs, u"8"_qs}}));
        run(sheet->generate());
        const Json body = rig.space.sentBody(kTitleSheetJsonRoute);
        QVERIFY(json::toQString(body["messages"][0]["content"].get<std::string>())
                    .contains(u"每个标题 4-8 个字，不得包含章节号、书名号、引号和标点。"_qs));
        QStringList titles;
        for (const ChapterTitleCandidate& candidate : sheet->result()->candidates) titles.append(candidate.title);
        // The narrowed band also filters the reply: both two-character titles fall below 4,
        // leaving those with 4 and 6 characters.
        QCOMPARE(titles, (QStringList{u"林舟出城"_qs, u"城门之后是谁"_qs}));
        // Reads through a fresh store on the same database, so the comparison covers what was
        // saved and not what the sheet holds. Defaults there prove that moving the slider did not
        // persist.
        const ChapterTitleGenerationPreferences stored = run(AiPromptConfigStore(rig.space.db).loadChapterTitlePreferences());
        QCOMPARE(stored, ChapterTitleGenerationPreferences{});
    }

    // Answers are served in the order they were queued, so the first run succeeds and the second
    // meets the 502. The error must appear beside the earlier candidates, which stay visible and
    // can still be applied.
    void aFailedRegenerationKeepsTheCandidates() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(120));
        rig.space.server.enqueue(u"POST"_qs, kTitleSheetJsonRoute, aigateway::jsonAnswer(fourTitles()));
        rig.space.server.enqueue(u"POST"_qs, kTitleSheetJsonRoute, aigateway::refusal(502, u"upstream_error"_qs));
        ChapterTitleGenerationSheet* sheet = loadedTitle(rig, id);
        run(sheet->generate());
        QCOMPARE(sheet->result()->candidates.size(), std::size_t(4));
        QTest::mouseClick(rig.button(u"chapter-title-toolbar-right"_qs), Qt::LeftButton);
        QTRY_VERIFY(sheet->errorCode().has_value());
        // Waits for the run to finish as well, so the checks below see the sheet's settled state
        // and not a moment in the middle of it.
        QTRY_VERIFY(!sheet->isGenerating());
        QCOMPARE(*sheet->errorCode(), u"upstream_error"_qs);
        QCOMPARE(sheet->result()->candidates.size(), std::size_t(4));
        QVERIFY(rig.find(u"chapter-title-result"_qs));
        QCOMPARE(rig.window.findChildren<QPushButton*>(u"chapter-title-candidate-apply"_qs).size(), 4);
    }

    void closingDuringTheFirstLoad() {
        SheetWindow rig;
        const QString id = rig.space.chapter(u"雨夜"_qs, repeated(120));
        // The load waits for the database while this transaction holds it.
        quillory::test::HeldDatabase held(*rig.space.db);
        // Does not go through loadedTitle(), which waits for the load to end, and that cannot
        // happen while the database is held.
        rig.openTitle(id, {});
        ChapterTitleGenerationSheet* sheet = nullptr;
        QTRY_VERIFY((sheet = rig.window.findChild<ChapterTitleGenerationSheet*>()) != nullptr);
        QVERIFY(sheet->isLoading());
        // QPointer turns null when the sheet is deleted, so the deletion can be observed without
        // touching a dangling pointer.
        const QPointer<ChapterTitleGenerationSheet> watched(sheet);
        // Closes the panel without a value, the outcome of a dismissal, while the load is still
        // waiting.
        rig.window.findChild<app::AppPanelLayer*>()->finish(std::nullopt);
        QCOMPARE(run(std::move(*rig.shown)), std::nullopt);
        rig.shown.reset();
        QTRY_VERIFY(watched.isNull());
        // Released only once the sheet is known to be gone, so the load's answer comes back with
        // no sheet left to receive it; a continuation that still used the sheet would run here.
        held.release();
        // The database answers in order: once a later read is back, the load's own has been.
        [[maybe_unused]] const QString settled = rig.space.body(id);
        // Delivers whatever the late answer has queued on the event loop before the final checks,
        // which expect no new sheet and no request.
        QCoreApplication::processEvents();
        QTRY_VERIFY(rig.window.findChild<ChapterTitleGenerationSheet*>() == nullptr);
        QVERIFY(rig.space.sent(kTitleSheetJsonRoute).isEmpty());
    }
};

QUILLORY_TEST_CLASS(ChapterTitleSheetTest)

}  // namespace quillory::ai::test

#include "chapter_title_sheet_test.moc"
