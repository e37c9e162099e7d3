/*
 * Checks how a model's answer about a chapter becomes sections of cards, chips and lists, and how
 * the result view shows them. The path runs from raw text through Sections::parse to a JSON
 * object, then through the section builders to title keys, parts and entries. The view starts from
 * the same raw text and falls back to showing it when no object can be read. Most expectations are
 * label keys instead of translated words, since the screenshot test alone sets a language. The
 * full sample answer serves both the section order and the screenshot.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/domain/ai_chapter_analysis_sections.h"
#include "features/ai/presentation/ai_chapter_analysis_result_view.h"
#include "l10n/app_language.h"

#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;
using quillory::json::Json;

namespace ai_chapter_analysis_result_test {

using Sections = AiChapterAnalysisSections;

// The text must be valid JSON, since the parse result is dereferenced directly. Tolerance for
// broken answers is tested through Sections::parse instead.
Json analysisObject(const char* text) { return *json::parse(QString::fromUtf8(text)); }

// The cards of the one collection section with that title.
std::vector<AiAnalysisItemCard> cardsOf(const Json& object, const QString& titleKey) {
    // The cards are taken from the section's first part. A section that is not there gives an
    // empty list, so callers cannot tell it from a section without cards.
    for (const AiAnalysisSection& section : Sections::collectionSections(object)) {
        if (section.titleKey == titleKey) return section.parts.at(0).cards;
    }
    return {};
}

// This sample fills eight sections. It has no stateChanges, so adding that list would change both
// the expected order in chapterRows and the count of 8 in the screenshot test. The false timeShift
// sits beside two true signals.
const char* const kFullAnalysis = R"({
  "chapter": {"summary": "林舟在码头等到了归来的苏晚。", "function": "turn", "emotionalCurve": "平静 → 紧张 → 释然",
              "endingHook": "灯塔的灯第一次熄灭。", "timeline": "冬至夜", "purposes": ["重逢", "埋下灯塔的秘密"],
              "tones": ["克制", "温暖"], "arcSignals": {"relationshipTurn": true, "mysteryPlanted": true, "timeShift": false},
              "openThreads": [{"description": "灯塔为何熄灭", "relatedCharacter": "林舟"}]},
  "characters": [{"name": "林舟", "roleTier": "lead", "tags": ["守夜人", "沉默"], "story": "守了十年灯塔。"},
                 {"name": "苏晚", "roleTier": "secondary_lead", "summary": "从北方回来的记者。"}],
  "events": [{"title": "码头重逢", "summary": "两人在雪夜相见。"}],
  "factions": [{"name": "港务局", "summary": "掌管码头的旧势力。"}],
  "foreshadowings": [{"description": "熄灭的灯", "payoffHint": "与旧船难有关"}],
  "bondEventCandidates": [{"title": "重逢", "primaryCharacterName": "林舟", "secondaryCharacterName": "苏晚",
                           "relationshipSummary": "旧情复燃"}],
  "graphProposals": [{"title": "新增灯塔地点", "operation": "add", "targetType": "world"}],
  "rhythmAssessment": {"currentPhase": "第一幕转折", "pacingFeedback": "节奏稳，结尾可再收紧。"}
})";

}  // namespace ai_chapter_analysis_result_test

using namespace ai_chapter_analysis_result_test;

// The slots are independent of each other; a view, where one is needed, is built on the stack of
// its own test.
class AiChapterAnalysisResultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("object");  // empty: none
        QTest::newRow("blank") << "  \n " << "";
        QTest::newRow("prose around the object") << "好的，结果如下：{\"a\": 1} 希望有帮助。" << R"({"a":1})";
        // Both braces are present but in the wrong order, so there is no span from an opening to a
        // closing brace to read.
        QTest::newRow("} before {") << "} oops {" << "";
        QTest::newRow("list of numbers") << "[1, 2, 3]" << "";
        // From its first to its last brace this list holds one complete object, and that object is
        // the result. In the next row the same span is {"a": 1}, {"b": 2}, which is not a single
        // JSON value, and the result is none.
        QTest::newRow("list with one object") << R"([{"a": {"b": 2}}])" << R"({"a":{"b":2}})";
        QTest::newRow("list of two objects") << R"([{"a": 1}, {"b": 2}])" << "";
        QTest::newRow("not json between braces") << "{not json}" << "";
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(QString, object);
        const std::optional<Json> parsed = Sections::parse(text);
        // An empty expected text stands for no result, so presence is checked first and the
        // content after it. The compact form removes differences in spacing.
        QCOMPARE(parsed.has_value(), !object.isEmpty());
        if (parsed) QCOMPARE(json::dumpCompactText(*parsed), object);
    }

    void readers() {
        const Json values = analysisObject(R"({"n": 3, "f": 2.5, "b": true, "s": "  x ", "z": null,
                                              "list": [" a ", null, 4, "", {"k": 1}], "m": {"k": 1}})");
        QCOMPARE(Sections::string(&values["n"]), QStringLiteral("3"));
        QCOMPARE(Sections::string(&values["f"]), QStringLiteral("2.5"));
        QCOMPARE(Sections::string(&values["b"]), QStringLiteral("true"));
        QCOMPARE(Sections::string(&values["s"]), QStringLiteral("x"));
        QCOMPARE(Sections::string(&values["z"]), QString());
        QCOMPARE(Sections::string(nullptr), QString());
        // Of the five entries three remain: " a " is trimmed, 4 becomes text and the object
        // becomes compact JSON, while null and the empty text are dropped.
        QCOMPARE(Sections::stringList(&values["list"]), QStringList({"a", "4", R"({"k":1})"}));
        QCOMPARE(Sections::stringList(&values["s"]), QStringList());
        // Of the same five entries, the object alone counts as an item. An object passed in place
        // of a list gives no items, and a list passed to map gives an empty map.
        QCOMPARE(Sections::items(&values["list"]).size(), std::size_t(1));
        QCOMPARE(Sections::items(&values["m"]).size(), std::size_t(0));
        QCOMPARE(Sections::map(&values["m"]).size(), std::size_t(1));
        QVERIFY(Sections::map(&values["list"]).empty());
        // The tier is trimmed before it is looked up. An unknown tier comes back as its own text
        // so it can still be shown, whereas an unknown signal gives no label and can be left out.
        QCOMPARE(Sections::tierLabel(QStringLiteral(" lead ")), QStringLiteral("aiAnalysisTierLead"));
        QCOMPARE(Sections::tierLabel(QStringLiteral("villain")), QStringLiteral("villain"));
        QCOMPARE(Sections::functionLabel(QStringLiteral("bridge")), QStringLiteral("aiAnalysisFunctionBridge"));
        QCOMPARE(Sections::signalLabel(QStringLiteral("povShift")), std::optional<QString>("aiAnalysisSignalPovShift"));
        QVERIFY(!Sections::signalLabel(QStringLiteral("unknown")));
    }

    void emptyObjectShowsNoSection() {
        // Empty lists and an empty object count as nothing to show. The view built below still
        // counts as parsed and keeps its raw JSON button, so an answer without content can be
        // inspected.
        const Json object = analysisObject(R"({"characters": [], "events": [], "rhythmAssessment": {}})");
        QVERIFY(Sections::sections(object).empty());
        AiChapterAnalysisResultView view(QStringLiteral(R"({"characters": []})"));
        QVERIFY(view.isParsed());
        QVERIFY(view.sectionTitles().isEmpty());
        QVERIFY(view.rawJsonButton() != nullptr);
    }

    void itemCards_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("subtitles");
        // The expected title asks AppLanguage for the separator between tags, so the row does not
        // depend on which separator the language uses. The second character has neither tier nor
        // tags, and its title is the bare name without dots.
        QTest::newRow("tier outside the table, and none")
            << R"({"characters": [{"name": "赵", "roleTier": "villain", "tags": ["a", "b"]}, {"name": "钱"}]})"
            << "aiAnalysisCharacters"
            << QStringList{QStringLiteral("赵 · villain · a") + quillory::l10n::AppLanguage::listSeparator() +
                               u'b',
                           "钱"}
            << QStringList{"", ""};
        // The title joins the event title and two character names. Missing names leave their
        // places empty, and the separators stay.
        QTest::newRow("bond event with a title only")
            << R"({"bondEventCandidates": [{"title": "重逢"}]})" << "aiAnalysisBondEvents" << QStringList{"重逢 ·  · "}
            << QStringList{""};
        // Null counts as absent, so the first entry takes "r" from relationshipSummary. An empty
        // summary is present and stays empty, although the same fallback is available.
        QTest::newRow("bond summary falls back only when absent")
            << R"({"bondEventCandidates": [{"summary": null, "relationshipSummary": "r"}, {"summary": "", "relationshipSummary": "r"}]})"
            << "aiAnalysisBondEvents" << QStringList{" ·  · ", " ·  · "} << QStringList{"r", ""};
        // The character name is the title where there is one, and the summary takes its place
        // where there is none. In neither case does the summary turn up as the subtitle.
        QTest::newRow("state change without subtitle")
            << R"({"stateChanges": [{"characterName": "林舟", "summary": "受伤"}, {"summary": "下雪"}]})"
            << "aiAnalysisStateChanges" << QStringList{"林舟", "下雪"} << QStringList{"", ""};
        // An empty name is still a name: the first card gets an empty title and not 港务局. The
        // second entry has no name at all and falls back to its title.
        QTest::newRow("faction with an empty name")
            << R"({"factions": [{"name": "", "title": "港务局", "summary": "旧势力"}, {"title": "商会"}]})"
            << "aiAnalysisFactions" << QStringList{"", "商会"} << QStringList{"旧势力", ""};
        QTest::newRow("foreshadowing hint")
            << R"({"foreshadowings": [{"description": "灯", "payoffHint": "船难"}, {"description": "雪"}]})"
            << "aiAnalysisForeshadowings" << QStringList{"灯", "雪"} << QStringList{"aiAnalysisPayoffHint：船难", ""};
        QTest::newRow("graph proposal") << R"({"graphProposals": [{"title": "t", "targetType": "world"}]})"
                                        << "aiAnalysisGraphProposals" << QStringList{"t"} << QStringList{"world"};
        // Texts in place of objects yield no cards, and cardsOf then returns the same empty list
        // as for a section that is missing.
        QTest::newRow("entries that are texts hide the section") << R"({"events": ["a", "b"]})" << "aiAnalysisEvents"
                                                                   << QStringList{} << QStringList{};
    }
    void itemCards() {
        QFETCH(QString, document);
        QFETCH(QString, section);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, subtitles);
        QStringList shownTitles;
        QStringList shownSubtitles;
        for (const AiAnalysisItemCard& card : cardsOf(*json::parse(document), section)) {
            shownTitles << card.title;
            shownSubtitles << card.subtitle;
        }
        // Titles and subtitles are compared as whole lists, which checks the number and the order
        // of the cards along with their texts.
        QCOMPARE(shownTitles, titles);
        QCOMPARE(shownSubtitles, subtitles);
    }

    void chapterRows() {
        // Three parts are expected from four members, because the empty tones list makes none.
        // Among the signals povShift alone survives: timeShift is false, unknown has no label, and
        // goalResolved holds the text "true" and not a boolean.
        const Json mixed = analysisObject(R"({"chapter": {"function": "  turn ", "tones": [],
            "arcSignals": {"povShift": true, "timeShift": false, "unknown": true, "goalResolved": "true"},
            "openThreads": [{}, {"description": "灯", "relatedCharacter": "林舟"}, "text"]}})");
        const std::optional<AiAnalysisSection> chapter = Sections::chapterSection(mixed);
        QVERIFY(chapter);
        QCOMPARE(chapter->titleKey, QStringLiteral("aiAnalysisSectionChapter"));
        QCOMPARE(chapter->parts.size(), std::size_t(3));
        QCOMPARE(chapter->parts[0].labelKey, QStringLiteral("aiAnalysisFunction"));
        QCOMPARE(chapter->parts[0].text, QStringLiteral("aiAnalysisFunctionTurn"));
        QCOMPARE(chapter->parts[1].kind, AiAnalysisPartKind::ChipRow);
        QCOMPARE(chapter->parts[1].entries, QStringList{"aiAnalysisSignalPovShift"});
        QCOMPARE(chapter->parts[2].kind, AiAnalysisPartKind::LabeledList);
        // The empty object keeps its place as an empty entry, while the plain text "text" is
        // dropped, so three threads give two entries.
        QCOMPARE(chapter->parts[2].entries, QStringList({"", "灯（aiAnalysisCharacters：林舟）"}));
        // A chapter whose one member is blank yields no section at all, so no heading stands over
        // nothing. A chapter that is not an object is treated the same way.
        QVERIFY(!Sections::chapterSection(analysisObject(R"({"chapter": {"summary": "  "}})")));
        QVERIFY(!Sections::chapterSection(analysisObject(R"({"chapter": "text"})")));

        QStringList order;
        for (const AiAnalysisSection& section : Sections::sections(analysisObject(kFullAnalysis))) order << section.titleKey;
        // The order is fixed by the builder and not by the answer; the chapter comes first and the
        // rhythm last, around the collection sections.
        QCOMPARE(order, QStringList({"aiAnalysisSectionChapter", "aiAnalysisCharacters", "aiAnalysisEvents",
                                     "aiAnalysisFactions", "aiAnalysisForeshadowings", "aiAnalysisBondEvents",
                                     "aiAnalysisGraphProposals", "aiAnalysisRhythm"}));
        const std::optional<AiAnalysisSection> rhythm = Sections::rhythmSection(analysisObject(kFullAnalysis));
        QCOMPARE(rhythm->parts.at(0).entries, QStringList({"第一幕转折", "节奏稳，结尾可再收紧。"}));
    }

    void unparsedTextShowsItself() {
        AiChapterAnalysisResultView view(QStringLiteral("  模型没有返回 JSON。 "));
        QVERIFY(!view.isParsed());
        QVERIFY(view.rawJsonButton() == nullptr);
        QCOMPARE(view.findChild<QLabel*>(QStringLiteral("aiAnalysisUnparsedNote"))->text(),
                 QStringLiteral("aiAnalysisUnparsed"));
        QLabel* raw = view.findChild<QLabel*>(QStringLiteral("aiAnalysisRawText"));
        // The text is shown exactly as received, with the leading and trailing spaces, although
        // reading an object out of it ignores what surrounds the braces.
        QCOMPARE(raw->text(), QStringLiteral("  模型没有返回 JSON。 "));
        QVERIFY(raw->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    }

    void rawJsonButtonShowsTheIndentedObject() {
        AiChapterAnalysisResultView view(QStringLiteral("前言 {\"b\": 1, \"a\": {\"中\": [1, 2.0]}} 后记"));
        // The text field does not exist until it is first asked for, so callers must expect a null
        // pointer here. After the second click below it still exists and is merely hidden.
        QVERIFY(view.rawJsonText() == nullptr);
        view.rawJsonButton()->click();
        QVERIFY(view.isRawJsonShown());
        // The words around the object are gone, b still comes before a, 2.0 keeps its fraction and
        // the Chinese key is not escaped. The raw display thus stays close to what the model
        // wrote.
        QCOMPARE(view.rawJsonText()->toPlainText(),
                 QStringLiteral("{\n  \"b\": 1,\n  \"a\": {\n    \"中\": [\n      1,\n      2.0\n    ]\n  }\n}"));
        QVERIFY(view.rawJsonText()->isReadOnly());
        QVERIFY(view.rawJsonText()->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        view.rawJsonButton()->click();
        QVERIFY(!view.isRawJsonShown());
        QVERIFY(view.rawJsonText()->isHidden());
    }

    void screenshot() {
        const quillory::test::ScopedProductLook look;
        // The look and the language are set before the view is built so that its labels are made
        // in English. Being declared first, both also outlast the window, since locals are
        // destroyed in reverse order.
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        QScrollArea window;
        window.setWidgetResizable(true);
        auto* view = new AiChapterAnalysisResultView(QString::fromUtf8(kFullAnalysis));
        view->setContentsMargins(16, 16, 16, 16);
        // The scroll area takes ownership of the view here, which is why the view is created with
        // new and never deleted by the test.
        window.setWidget(view);
        window.resize(540, 1500);
        view->setRawJsonShown(true);
        window.show();
        // The window must be on screen before it is captured; without this wait the picture could
        // be taken before anything is painted.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->sectionTitles().size(), 8);
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(window, QStringLiteral("ai/chapter_analysis_result"))));
    }
};

QUILLORY_TEST_CLASS(AiChapterAnalysisResultTest)
#include "ai_chapter_analysis_result_test.moc"
