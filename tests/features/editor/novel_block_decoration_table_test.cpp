/*
 * Checks what the novel block components draw over a paragraph, scene or dialogue line by turning
 * the decoration into text that can be compared exactly. Each table row gives a block kind, its
 * runs and annotated spans; decorateAwayFromCaret builds a one-block document from them and asks
 * the matching component for its decoration, and describe prints the result as one line. A change
 * in offsets, order, merging or colour therefore shows up as a different string. A separate test
 * decorates about a megabyte of mentions and checks each range by arithmetic instead.
 */
#include "test_registry.h"

#include "features/editor/presentation/novel_block_components.h"
#include "platform/editor/editor_state.h"
#include "platform/editor/node_types.h"
#include "platform/editor/view/editor_style.h"

#include <QBrush>
#include <QTest>

using namespace quillory;
using namespace quillory::editor;
using reader::ReaderAnnotationSnapshot;

namespace novel_decoration_table_test {

// Brushes and colours are written with alpha, so a pale fill #1fd97745 and a solid #ffd97745 stay
// distinct. A brush has no string form in QVariant and would otherwise print as nothing. Doubles
// are cut to six significant digits.
QString formatValue(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QBrush>())
        return value.value<QBrush>().color().name(QColor::HexArgb);
    if (value.metaType() == QMetaType::fromType<QColor>()) return value.value<QColor>().name(QColor::HexArgb);
    if (value.metaType() == QMetaType::fromType<double>()) return QString::number(value.toDouble(), 'g', 6);
    return value.toString();
}

// Every format range and click range of a decoration, as one line.
QString describe(const BlockDecoration& decoration) {
    QStringList parts;
    for (const LayoutFormatRange& range : decoration.formats) {
        QStringList properties;
        // properties() returns its map by value, so it is kept in a local: begin() and end() must
        // come from the same map. QMap iterates in ascending key order, which keeps the printed
        // order fixed.
        const QMap<int, QVariant> map = range.format.properties();
        for (auto it = map.begin(); it != map.end(); ++it) {
            properties << QString::number(it.key(), 16) + u'=' + formatValue(it.value());
        }
        // Formats print as start+length but clicks below as start-end with the end excluded: 8+4
        // and tap 8-12 cover the same characters.
        parts << QStringLiteral("%1+%2{%3}").arg(range.from).arg(range.length).arg(properties.join(u','));
    }
    for (const ClickRange& click : decoration.clickRanges) {
        parts << QStringLiteral("tap %1-%2").arg(click.from).arg(click.to);
    }
    return parts.join(u' ');
}

// The index picks the annotation type, so annotations in one row can be told apart by colour: in
// the overlap row index 0 paints d97745, index 1 4f8f6f, and index 2 the ffd54f set here. Start
// and end count UTF-16 units across the block's runs, end excluded.
ReaderAnnotationSnapshot annotationOver(int index, qint64 start, qint64 end) {
    ReaderAnnotationSnapshot a;
    a.id = QStringLiteral("a%1").arg(index);
    a.chapterId = a.anchor.chapterId = QStringLiteral("c");
    a.anchor.paragraphIndex = 0;
    a.anchor.selectionStart = start;
    a.anchor.selectionEnd = end;
    a.type = reader::ReaderAnnotationType(index % 4);
    a.highlightColor = QStringLiteral("#ffd54f");
    a.updatedAt = 7;
    return a;
}

// Any kind other than scene or dialogue falls back to the plain paragraph component, so a misspelt
// kind would be tested as prose instead of failing.
std::unique_ptr<NovelTextBlockComponent> componentFor(const QString& kind) {
    if (kind == names::sceneParagraph) return std::make_unique<SceneParagraphBlockComponentBuilder>();
    if (kind == names::dialogueParagraph) return std::make_unique<DialogueParagraphBlockComponentBuilder>();
    return std::make_unique<NovelParagraphBlockComponentBuilder>();
}

// The block's text as runs: a "*" run is bold.
TextDelta deltaOf(const QStringList& runs) {
    std::vector<TextRun> out;
    // The star is cut off before the run is stored, so offsets in the table don't count it: {"#",
    // "*  标题"} is a five-character text.
    for (const QString& run : runs) {
        if (run.startsWith(u'*'))
            out.push_back({run.mid(1), {{names::bold, true}}});
        else
            out.push_back({run, {}});
    }
    return TextDelta::fromRuns(out);
}

BlockDecoration decorateAwayFromCaret(const QString& kind, const QStringList& runs,
                                      const QList<QPair<int, int>>& annotated, bool taps) {
    EditorState state(Document::fromBlocks({Node::text(kind, deltaOf(runs))}));
    auto cache = std::make_shared<ReaderAnnotationDecorationCache>();
    const std::unique_ptr<NovelTextBlockComponent> component = componentFor(kind);
    // The component gets a raw pointer to state, which is declared earlier and so is destroyed
    // later.
    component->attachEditorState(&state);
    component->setAnnotationCache(cache);
    std::vector<ReaderAnnotationSnapshot> annotations;
    for (int i = 0; i < annotated.size(); ++i)
        annotations.push_back(annotationOver(i, annotated[i].first, annotated[i].second));
    component->setReaderAnnotations(annotations);
    // The handler has an empty body, so only its presence can matter here.
    if (taps) component->setOnOpenAnnotationFromText([](const ReaderAnnotationSnapshot&) {});
    const EditorStyle style;
    return component->decorate(BlockContext{state.document().nodeAt(Path{0}), Path{0}, style, false});
}

}  // namespace novel_decoration_table_test

using namespace novel_decoration_table_test;

class NovelBlockDecorationTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decorationIsUnchanged_data();
    void decorationIsUnchanged() {
        QFETCH(QString, kind);
        QFETCH(QStringList, runs);
        QFETCH(QList<int>, annotated);
        QFETCH(QString, expected);
        QList<QPair<int, int>> ranges;
        // Reads the flat list two by two: {1, 8, 5, 12} becomes (1,8) and (5,12). The i + 1 bound
        // drops an unpaired last number rather than reading past the end.
        for (int i = 0; i + 1 < annotated.size(); i += 2) ranges.append({annotated[i], annotated[i + 1]});
        const QString got = describe(decorateAwayFromCaret(kind, runs, ranges, !ranges.isEmpty()));
        if (qEnvironmentVariableIsSet("QUILLORY_PRINT_DECORATION")) qInfo().noquote() << got;
        QCOMPARE(got, expected);
    }

    // A pasted megabyte of "@a " shows as the short line does, repeated:
    // each "@" hidden and each name marked; the spaces between the Latin
    // names are the text's own and stay.
    void aMegabyteOfMentionsDecoratesAsAShortLineDoes() {
        const QString unit = QStringLiteral("@a ");
        // Stops at the first multiple of three at or above 1,048,576: 349,526 units, or 1,048,578
        // characters.
        QString line;
        while (line.size() < 1024 * 1024) line += unit;
        // The short line supplies the reference formats, so this test names no colours or sizes.
        // Its six ranges alternate hidden and marked; index 4 is the third "@".
        const BlockDecoration small = decorateAwayFromCaret(names::paragraph, {unit.repeated(3)}, {}, false);
        QCOMPARE(int(small.formats.size()), 6);
        const QTextCharFormat hidden = small.formats[0].format;
        const QTextCharFormat marked = small.formats[1].format;
        QVERIFY(hidden != marked);
        QCOMPARE(small.formats[4].format, hidden);

        const BlockDecoration big = decorateAwayFromCaret(names::paragraph, {line}, {}, false);
        const int mentions = int(line.size()) / 3;
        QCOMPARE(int(big.formats.size()), 2 * mentions);
        QVERIFY(big.clickRanges.empty());
        for (int i = 0; i < int(big.formats.size()); ++i) {
            const LayoutFormatRange& range = big.formats[std::size_t(i)];
            // Two ranges per three-character unit: i / 2 is the unit and i % 2 steps from "@" to
            // the name, so i = 5 gives 3 * 2 + 1 = 7, the third "a".
            const int from = 3 * (i / 2) + i % 2;
            if (range.from != from || range.length != 1 || range.format != (i % 2 ? marked : hidden)) {
                QFAIL(
                    qPrintable(QStringLiteral("range %1 is %2+%3").arg(i).arg(range.from).arg(range.length)));
            }
        }
    }
};

void NovelBlockDecorationTableTest::decorationIsUnchanged_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("runs");
    // Annotated ranges as start, end pairs.
    QTest::addColumn<QList<int>>("annotated");
    QTest::addColumn<QString>("expected");
    const QString p = names::paragraph;
    const QString s = names::sceneParagraph;
    const QString d = names::dialogueParagraph;
    // An expected string split over several literals needs a blank at each join, since describe
    // puts one between parts and none at the end.
    const auto row = [](const char* name, const QString& kind, const QStringList& runs,
                        const QList<int>& annotated, const char* expected) {
        QTest::newRow(name) << kind << runs << annotated << QString::fromUtf8(expected);
    };
    row("plain prose", p, {QStringLiteral("雪已经积了很厚一层")}, {}, "");
    // "@李四" gets no ranges: its marker at 11 directly follows a comma, while "#王五" comes after a
    // blank. That blank is hidden together with the marker (17+2), and the one after "@张三" is
    // hidden by itself as 7+1.
    row("mentions", p, {QStringLiteral("他看见 @张三 走来，@李四  和 #王五")}, {},
        "3+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "5+2{2005=false,2006=false,2007=false,2023=3} "
        "7+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "17+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "19+2{2005=false,2006=false,2007=false,2023=3}");
    row("two mentions one space apart", p, {QStringLiteral("@甲 @乙")}, {},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+1{2005=false,2006=false,2007=false,2023=3} "
        "2+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "4+1{2005=false,2006=false,2007=false,2023=3}");
    row("marker after a letter", p, {QStringLiteral("他看见@张三")}, {}, "");
    // A name is not followed across runs: 张 at 4 is marked but 三, in the bold run, is not, and the
    // blank after it at 6 stays visible.
    row("mention across a bold run", p,
        {QStringLiteral("看见 @张"), QStringLiteral("*三 走来"), QStringLiteral(" @李四")}, {},
        "2+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "4+1{2005=false,2006=false,2007=false,2023=3} "
        "9+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "11+2{2005=false,2006=false,2007=false,2023=3}");
    // Spans 1-8 and 5-12 overlap from 5 to 8. The first keeps the shared part, so the second
    // starts at 8 in both paint and taps. Hidden characters get no annotation paint, yet tap
    // ranges run across them. An annotation edge also splits a hidden pair: blank and marker are
    // one range at 3+2 but two at 13 and 14, as the third span starts at 14.
    row("overlapping annotations", p, {QStringLiteral("他看见 @张三 走来，远处 @李四 说话")},
        {1, 8, 5, 12, 14, 18},
        "1+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "3+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "5+2{820=#1fd97745,2005=false,2006=false,2007=false,2020=#ffd97745,2023=3} "
        "7+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "8+4{820=#1f4f8f6f,2005=true,2006=false,2007=false,2020=#ff4f8f6f,2023=1} "
        "13+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "14+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "15+2{820=#52ffd54f,2005=false,2006=false,2007=false,2023=3} "
        "17+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "tap "
        "1-8 "
        "tap "
        "8-12 "
        "tap "
        "14-18");
    row("annotation over a bold run", p,
        {QStringLiteral("风起"), QStringLiteral("*长安 @张三"), QStringLiteral("雨落")}, {1, 6},
        "1+3{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "4+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "6+2{2005=false,2006=false,2007=false,2023=3} "
        "tap "
        "1-6");
    // The two hashes and their blank are hidden as 0+3. The heading's properties are merged into
    // the name's range, so 8+2 carries both sets.
    row("heading", p, {QStringLiteral("## 第一节 @张三")}, {},
        "0+3{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "3+3{2003=700,2009=23} "
        "6+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "8+2{2003=700,2005=false,2006=false,2007=false,2009=23,2023=3}");
    // The prefix is recognised although it is split between runs and has two blanks. The
    // annotation lies wholly inside it, so it paints nothing but keeps its tap range. One hash
    // gives 2009=26 where two gave 23.
    row("heading prefix over two runs", p, {QStringLiteral("#"), QStringLiteral("*  标题")}, {0, 3},
        "0+3{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "3+2{2003=700,2009=26} "
        "tap "
        "0-3");
    row("seven hashes", p, {QStringLiteral("####### 不是标题")}, {}, "");
    // Offsets are UTF-16 units, so each emoji takes two and the annotation 0-2 covers just the
    // first. The name 12+1 stops before the last emoji. The blank at 10, before a Latin name,
    // stays visible, while those around 张三 are hidden.
    row("surrogate pairs", p, {QStringLiteral("\U0001F600 @张三 \U0001F600走 @a\U0001F600")}, {0, 2, 3, 9},
        "0+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "2+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "3+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "4+2{820=#1f4f8f6f,2005=false,2006=false,2007=false,2020=#ff4f8f6f,2023=3} "
        "6+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "7+2{820=#1f4f8f6f,2005=true,2006=false,2007=false,2020=#ff4f8f6f,2023=1} "
        "11+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "12+1{2005=false,2006=false,2007=false,2023=3} "
        "tap 0-2 "
        "tap 3-9");
    // Blanks between Latin names stay visible, so the annotation 2-7 paints those at 2 and 5 and
    // skips only the markers at 3 and 6. It ends just before the name at 7.
    row("short @a run", p, {QStringLiteral("@a @a @a @a @a @a ")}, {2, 7},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+1{2005=false,2006=false,2007=false,2023=3} "
        "2+1{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "3+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "4+1{820=#1fd97745,2005=false,2006=false,2007=false,2020=#ffd97745,2023=3} "
        "5+1{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "6+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "7+1{2005=false,2006=false,2007=false,2023=3} "
        "9+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "10+1{2005=false,2006=false,2007=false,2023=3} "
        "12+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "13+1{2005=false,2006=false,2007=false,2023=3} "
        "15+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "16+1{2005=false,2006=false,2007=false,2023=3} "
        "tap 2-7");
    row("blank", p, {QStringLiteral("   ")}, {}, "");
    row("empty", p, {QString()}, {}, "");
    // In a scene a marker counts straight after a comma or another tag, as at 4 and 18. "##双" and
    // the lone "#" at 12 get nothing.
    row("scene tags", s, {QStringLiteral("#夜晚，#街道 ##双 # 空 #a#b")}, {},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+2{2005=false,2006=false,2007=false,2023=3} "
        "4+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "5+2{2005=false,2006=false,2007=false,2023=3} "
        "16+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "17+1{2005=false,2006=false,2007=false,2023=3} "
        "18+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "19+1{2005=false,2006=false,2007=false,2023=3}");
    // The tag stops at the run edge, so 晚 at 2 has only annotation paint. The annotation ends
    // inside the second tag and splits it into 5+1 and 6+1.
    row("scene tags over runs with an annotation", s, {QStringLiteral("#夜"), QStringLiteral("*晚，#街道")},
        {2, 6},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+1{2005=false,2006=false,2007=false,2023=3} "
        "2+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "4+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "5+1{820=#1fd97745,2005=false,2006=false,2007=false,2020=#ffd97745,2023=3} "
        "6+1{2005=false,2006=false,2007=false,2023=3} "
        "tap "
        "2-6");
    row("scene line without tags", s, {QStringLiteral("夜晚 街道")}, {0, 2},
        "0+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "tap "
        "0-2");
    // The parentheses at 3 and 6 are hidden, but the note between them stays visible. Both blanks
    // after the later mention are hidden as 16+2.
    row("dialogue speaker in parentheses", d, {QStringLiteral("@张三（低声）：“走吧” @李四  来")}, {},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+2{2005=false,2006=false,2007=false,2023=3} "
        "3+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "6+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "12+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "14+2{2005=false,2006=false,2007=false,2023=3} "
        "16+2{821=#00000000,1fe1=0,1fe9=1,2009=1}");
    row("dialogue speaker and space", d, {QStringLiteral("@张三 说：“走吧”")}, {3, 6},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+2{2005=false,2006=false,2007=false,2023=3} "
        "3+3{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "tap "
        "3-6");
    // The component follows the node's kind, not its text: the speaker is styled although
    // isDialogueText rejects a colon directly after the name.
    row("dialogue colon after the name", d, {QStringLiteral("@张三：“走吧”")}, {},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+2{2005=false,2006=false,2007=false,2023=3}");
    row("dialogue over runs", d, {QStringLiteral("@张三 ( 低声 )"), QStringLiteral("*对 @李四 说")}, {1, 12},
        "0+1{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "1+2{820=#1fd97745,2005=false,2006=false,2007=false,2020=#ffd97745,2023=3} "
        "3+3{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "6+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "8+2{821=#00000000,1fe1=0,1fe9=1,2009=1} "
        "10+2{820=#1fd97745,2005=true,2006=false,2007=false,2020=#ffd97745,2023=1} "
        "tap "
        "1-12");
    // A dialogue block that doesn't open with a speaker gets no ranges, not even for a mention
    // that prose would style.
    row("dialogue without a speaker", d, {QStringLiteral("他说 @张三 来")}, {}, "");
}

// The class is declared in a .cpp file, so moc's output has to be included here for Q_OBJECT to
// link.
QUILLORY_TEST_CLASS(NovelBlockDecorationTableTest)
#include "novel_block_decoration_table_test.moc"
