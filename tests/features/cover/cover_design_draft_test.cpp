/*
 * Checks how CoverLegacyJsonAdapter reads a cover design from JSON and writes it back: which keys
 * survive, in what order, with what form of number, and which texts it refuses. The largest table
 * gives an input, an optional edit of the title and the exact output, so key order is part of what
 * is checked. The other tests look at the parsed draft itself, at copies, at the limits on nesting
 * and counts, and at the small value readers.
 */
#include "test_registry.h"

#include "features/cover/domain/cover_design_draft.h"

#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace {

// What a layer's default layout writes.
const QString kDefaultLayout =
    QStringLiteral(R"({"align":"none","show":true,"transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0}})");

// Takes its argument by value because replace() changes the string in place. Each $L is filled in,
// so a row with several layers can use the mark more than once.
QString withLayout(QString text) { return text.replace(QStringLiteral("$L"), kDefaultLayout); }

}  // namespace

class CoverDesignDraftTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripsText_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("titleEdit");  // null: no edit
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("output");  // $L stands for the default layout
        // Null rather than empty: the test asks isNull() whether to edit, so an empty string would
        // count as an edit that clears the title.
        const QString none;

        QTest::newRow("empty object") << "{}" << none << false << "{}";
        // Valid JSON of another type reads as an empty design. Text that is not JSON at all throws
        // instead.
        QTest::newRow("not an object") << "[1,2]" << none << false << "{}";
        // The type of title tells the two root shapes apart: text belongs to the design, while an
        // object, as in the next row, is a layer and makes the root itself a page.
        QTest::newRow("title text is a normal root") << R"({"title":"Dawn"})" << none << false << R"({"title":"Dawn"})";
        QTest::newRow("title object is a page root")
            << R"({"title":{"text":"Dawn"},"theme":"a"})" << none << true
            << R"({"theme":"a","title":{"layout":$L,"style":{},"text":"Dawn"}})";
        // The pages key settles the shape. Next to it, background is an unknown key of the design
        // and is written back untouched, without the layout a layer would gain.
        QTest::newRow("pages with background is a normal root")
            << R"({"pages":[{"id":"p"}],"background":{"style":{"hex":"#000"}}})" << none << false
            << R"({"background":{"style":{"hex":"#000"}},"pages":[{"id":"p"}]})";
        // The edit changes the parsed page, and writing puts that page back at the root with no
        // currentCover around it. The unknown key mark stays and moves ahead of the layer's known
        // keys.
        QTest::newRow("page root after an edit keeps its shape")
            << R"({"version":2,"background":{"style":{"hex":"#F8F1E7"}},"title":{"text":"Old","mark":1}})"
            << "New" << true
            << R"({"version":2,"title":{"mark":1,"layout":$L,"style":{},"text":"New"},)"
               R"("background":{"layout":$L,"style":{"hex":"#F8F1E7"}}})";
        // A path is enough to make a text layer, whose missing text is then written as an empty
        // string.
        QTest::newRow("path-only layer is text")
            << R"({"currentCover":{"title":{"path":"M0 0"}}})" << none << false
            << R"({"currentCover":{"title":{"layout":$L,"style":{},"text":"","path":"M0 0"}}})";
        // Text takes precedence when a layer has both, and the image is not written back.
        QTest::newRow("text with image drops the image")
            << R"({"currentCover":{"bgItems":[{"text":"a","image":"p.png"}]}})" << none << false
            << R"({"currentCover":{"bgItems":[{"layout":$L,"style":{},"text":"a"}]}})";
        QTest::newRow("picture layer keeps its value")
            << R"({"currentCover":{"bgItems":[{"image":{"src":"p.png","w":3}}]}})" << none << false
            << R"({"currentCover":{"bgItems":[{"layout":$L,"style":{},"image":{"src":"p.png","w":3}}]}})";
        // Neither the null image nor the number 5 counts as content, so a plain node is left: both
        // keys go and the style stays.
        QTest::newRow("null image is a node")
            << R"({"currentCover":{"logo":{"image":null,"text":5,"style":{"fill":"#fff"}}}})" << none << false
            << R"({"currentCover":{"logo":{"layout":$L,"style":{"fill":"#fff"}}}})";
        // null and 7 become nodes with default values instead of being skipped, so the list keeps
        // its length.
        QTest::newRow("null slot is a node")
            << R"({"currentCover":{"frame":null,"bgItems":[7]}})" << none << false
            << R"({"currentCover":{"frame":{"layout":$L,"style":{}},"bgItems":[{"layout":$L,"style":{}}]}})";
        QTest::newRow("null design") << R"({"design":null})" << none << false << R"({"design":{}})";
        // scalex is read as scaleX, and 1 and 2 come out as 1.0 and 2.0. The unknown skew is
        // dropped from the transform, whereas a layout keeps unknown keys, as q in the last row
        // shows.
        QTest::newRow("lower-case scale key and integers become reals")
            << R"({"currentCover":{"title":{"text":"t","layout":{"transform":{"x":1,"scalex":2,"skew":5}}}}})"
            << none << false
            << R"({"currentCover":{"title":{"layout":{"align":"none","show":true,"transform":)"
               R"({"x":1.0,"y":0.0,"scale":1.0,"scaleX":2.0,"rotation":0.0}},"style":{},"text":"t"}}})";
        // The fraction is cut towards zero, not rounded: 3.9 gives 3 and -2.5 gives -2. The text
        // "4" is not a number, so its key disappears.
        QTest::newRow("real change count is cut")
            << R"({"currentCover":{"changeCount":3.9},"pages":[{"changeCount":"4"},{"changeCount":-2.5}]})" << none
            << false << R"({"currentCover":{"changeCount":3},"pages":[{},{"changeCount":-2}]})";
        // "300" is not converted, so width is left out, while the integer 400 is written as the
        // real 400.0.
        QTest::newRow("numeric text is no number")
            << R"({"design":{"width":"300","height":400,"rate":0.75,"type":"project","image":null}})" << none << false
            << R"({"design":{"height":400.0,"rate":0.75,"type":"project"}})";
        // The keys of the empty lists go, but the page and the locale that held them stay.
        QTest::newRow("empty lists are not written")
            << R"({"pages":[],"locales":[{"locale":"en","pages":[]}],"currentCover":{"bgItems":[]}})" << none << false
            << R"({"currentCover":{},"locales":[{"locale":"en"}]})";
        // The id 3 is not text and so counts as missing, which lets the file name take its place.
        QTest::newRow("file name stands in for the id")
            << R"({"currentCover":{"fileName":"f.json","id":3}})" << none << false
            << R"({"currentCover":{"fileName":"f.json","id":"f.json"}})";
        // Unknown keys come first at each level: alpha follows currentCover in the input but
        // precedes it in the output, still after zeta.
        QTest::newRow("unknown keys keep their order before known ones")
            << R"({"zeta":1,"currentCover":{"b":2.5,"id":"p1","a":[1],"title":{"text":"t","z":1,)"
               R"("layout":{"align":"center","q":true,"show":false,"draggable":true}}},"alpha":{"k":1.0}})"
            << none << false
            << R"({"zeta":1,"alpha":{"k":1.0},"currentCover":{"b":2.5,"a":[1],"id":"p1","title":{"z":1,)"
               R"("layout":{"q":true,"align":"center","show":false,"draggable":true,"transform":)"
               R"({"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0}},"style":{},"text":"t"}}})";
    }

    void roundTripsText() {
        QFETCH(QString, input);
        QFETCH(QString, titleEdit);
        QFETCH(bool, legacy);
        QFETCH(QString, output);

        CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(input);
        QCOMPARE(draft.legacyPageRoot, legacy);
        if (!titleEdit.isNull()) {
            // These checks end the row before std::get would throw on a title that is absent or
            // not text.
            QVERIFY(draft.currentCover.has_value());
            auto& title = draft.currentCover->slot(CoverSlot::title);
            QVERIFY(title.has_value() && std::holds_alternative<CoverTextItem>(*title));
            std::get<CoverTextItem>(*title).text = titleEdit;
        }
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(draft), withLayout(output));
    }

    void readsLayerKindsAndValues() {
        // The three entries give one layer of each kind: text even with a path beside it, an
        // image, and a node for the empty object.
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(QStringLiteral(
            R"({"title":"中文","currentCover":{"bgItems":[{"text":"a","path":"p"},{"image":"x.png"},{}]}})"));
        QCOMPARE(draft.title, std::optional<QString>(QStringLiteral("中文")));
        const std::vector<CoverLayerModel>& layers = draft.currentCover->bgItems;
        QCOMPARE(layers.size(), std::size_t(3));
        QVERIFY(std::holds_alternative<CoverTextItem>(layers[0]));
        QCOMPARE(std::get<CoverTextItem>(layers[0]).path, std::optional<QString>(QStringLiteral("p")));
        QVERIFY(std::holds_alternative<CoverImageItem>(layers[1]));
        QVERIFY(std::holds_alternative<CoverNodeItem>(layers[2]));
        for (const CoverLayerModel& layer : layers) {
            // A layer from the list carries the singular bgItem as its slot, although the JSON key
            // is bgItems.
            QCOMPARE(layerBase(layer).slot, QStringLiteral("bgItem"));
        }
        // Raw UTF-8, not escapes.
        QVERIFY(CoverLegacyJsonAdapter::toJsonString(draft).contains(QStringLiteral("\"中文\"")));
    }

    // Follows the rule through its three cases: no page at all gives null, pages alone give the
    // first one, and a current cover takes precedence over the pages once it is set.
    void currentPageRule() {
        CoverDesignDraft draft;
        QCOMPARE(draft.currentPage(), nullptr);
        CoverPageModel first;
        first.id = QStringLiteral("first");
        CoverPageModel second;
        second.id = QStringLiteral("second");
        draft.pages = {first, second};
        QCOMPARE(draft.currentPage()->id, first.id);
        CoverPageModel current;
        current.id = QStringLiteral("current");
        draft.currentCover = current;
        QCOMPARE(draft.currentPage()->id, current.id);
    }

    void prettyTextIndentsByTwo() {
        const CoverDesignDraft draft =
            CoverLegacyJsonAdapter::fromJsonString(QStringLiteral(R"({"title":"a","design":{"width":300}})"));
        // The second argument turns indentation on. It does not change the values: the width 300
        // is still written as 300.0.
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(draft, true),
                 QStringLiteral("{\n  \"title\": \"a\",\n  \"design\": {\n    \"width\": 300.0\n  }\n}"));
    }

    // A design nested deeper than any real one, or holding a count no integer
    // holds, is refused by the format error (its page falls back to the
    // default cover) instead of overflowing the stack or being written back
    // as another number.
    void unreadableDesignsFailWithTheFormatError_data() {
        QTest::addColumn<QByteArray>("text");
        // Each depth is tried in two places, under a key the design does not know and inside the
        // style of a layer, since both keep arbitrary JSON.
        for (const int levels : {20'000, 100'000}) {
            // The brackets are balanced, so the text is valid JSON and its depth is the only
            // reason to refuse it.
            const QByteArray deep = QByteArray("[").repeated(levels) + QByteArray("]").repeated(levels);
            QTest::addRow("unknown key nested %d deep", levels) << QByteArray(R"({"title":"a","x":)") + deep + "}";
            QTest::addRow("layer style nested %d deep", levels)
                << QByteArray(R"({"currentCover":{"title":{"style":{"s":)") + deep + "}}}}";
        }
        // This is 2^64 - 1, which fits an unsigned 64-bit integer but not a qint64, whose largest
        // value is 2^63 - 1.
        QTest::newRow("count above qint64") << QByteArray(R"({"currentCover":{"changeCount":18446744073709551615}})");
        // Just above the qint64 limit of about 9.22e18, so the value cannot be cut to an integer
        // like the 3.9 in the table above.
        QTest::newRow("count 9.3e18") << QByteArray(R"({"pages":[{"changeCount":9.3e18}]})");
        QTest::newRow("count 1e300") << QByteArray(R"({"pages":[{"changeCount":1e300}]})");
        // Larger than a double can hold (about 1.8e308), so this one is out of range already as a
        // real number, yet it must end in the same error type.
        QTest::newRow("count 1e400") << QByteArray(R"({"pages":[{"changeCount":1e400}]})");
    }
    void unreadableDesignsFailWithTheFormatError() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(CoverDesignFormatError, CoverLegacyJsonAdapter::fromJsonString(QString::fromUtf8(text)));
    }

    void nestingWithinTheLimitInAStyleIsKept() {
        // 200 levels, plus the few objects around them, stay within the limit that the 20,000
        // levels above exceed. The arrays must come back unchanged.
        const QByteArray deep = QByteArray("[").repeated(200) + "1" + QByteArray("]").repeated(200);
        const QByteArray text = R"({"currentCover":{"title":{"style":{"s":)" + deep + "}}}}";
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(QString::fromUtf8(text));
        QVERIFY(CoverLegacyJsonAdapter::toJsonString(draft, false).contains(QString::fromUtf8(deep)));
    }

    void textThatIsNotJsonFails() {
        // Caught by hand because the code and the message of the error are checked too, not just
        // its type.
        try {
            CoverLegacyJsonAdapter::fromJsonString(QStringLiteral("not json"));
            QFAIL("expected a format error");
        } catch (const CoverDesignFormatError& error) {
            QCOMPARE(error.code(), QStringLiteral("cover_design_format"));
            QVERIFY2(error.message().contains(QStringLiteral("parse error")), qPrintable(error.message()));
        }
    }

    void cloneIsAnEqualIndependentCopy() {
        // The sample mixes unknown keys, text and image layers, an empty page and a locale, so a
        // part that clone() left out would break the equality.
        const CoverDesignDraft draft = CoverLegacyJsonAdapter::fromJsonString(QStringLiteral(
            R"({"k":[1,2.5],"author":"A","design":{"width":300,"height":400,"rate":0.75,"type":"project"},)"
            R"("currentCover":{"id":"c","background":{"style":{"color":{"hex":"#F8F1E7"}}},)"
            R"("bgItems":[{"text":"t","layout":{"transform":{"scaleY":0.5,"rotation":12}}},{"image":{"p":"a"}}],)"
            R"("changeCount":4},"pages":[{}],"locales":[{"locale":"en","pages":[{"id":"e"}],"x":null}]})"));
        CoverDesignDraft copy = CoverLegacyJsonAdapter::clone(draft);
        QVERIFY(copy == draft);
        // Changes a value deep inside the copy. If the two drafts shared that style, the last
        // check would find fontSize in the original as well.
        layerBase(copy.currentCover->bgItems[0]).style["fontSize"] = 20;
        QVERIFY(!(copy == draft));
        QVERIFY(layerBase(draft.currentCover->bgItems[0]).style.empty());
    }

    void sharedValueReaders_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isReal");
        QTest::addColumn<double>("real");
        QTest::newRow("integer") << "2" << true << 2.0;
        QTest::newRow("real") << "2.5" << true << 2.5;
        QTest::newRow("numeric text") << R"("3")" << false << 0.0;
        QTest::newRow("flag") << "true" << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
    }

    void sharedValueReaders() {
        QFETCH(QString, value);
        QFETCH(bool, isReal);
        QFETCH(double, real);
        const json::Json parsed = json::Json::parse(value.toStdString());
        // Integers and reals are accepted, so 2 reads as 2.0, while the text "3", true and null
        // give nothing.
        QCOMPARE(asDouble(parsed).has_value(), isReal);
        if (isReal) {
            QCOMPARE(*asDouble(parsed), real);
        }
        // No row holds an object, so each value must come back as an empty map instead of causing
        // an error.
        QVERIFY(asJsonMap(parsed).is_object() && asJsonMap(parsed).empty());
    }
};

QUILLORY_TEST_CLASS(CoverDesignDraftTest)
#include "cover_design_draft_test.moc"
