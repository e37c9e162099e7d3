/*
 * Checks the edit operations on a cover draft, each of which takes a draft and returns a changed
 * copy. A test builds its starting draft from the default factory or from legacy JSON, runs it
 * through the workflow, then reads the slots of the current page or compares whole JSON texts. Two
 * rules recur: the edited current page must also stand first in the page list, unless the document
 * was a bare page, and the input draft must stay as it was. One shared table of operations drives
 * the two tests that cover every row, with and without a page.
 */
#include "test_registry.h"

#include "features/cover/domain/cover_default_draft_factory.h"
#include "features/cover/domain/cover_draft_workflow.h"
#include "features/cover/domain/gradient_preset.h"

#include <QTest>

#include <functional>

using quillory::cover::CoverDefaultDraftFactory;
using quillory::cover::CoverDesignDraft;
using quillory::cover::CoverDraftWorkflow;
using quillory::cover::CoverLegacyJsonAdapter;
using quillory::cover::CoverPageModel;
using quillory::cover::CoverSlot;
using quillory::cover::CoverTextItem;
using quillory::cover::GradientLayerData;
using quillory::cover::GradientPreset;
using quillory::cover::layerBase;
using quillory::json::Json;

namespace cover_draft_workflow_test {

// Wraps the function in a named type that can be declared as a meta-type and stored in a data
// column. Meta-type values must be default constructible and copyable, which std::function allows.
struct Operation {
    std::function<CoverDesignDraft(const CoverDesignDraft&)> apply;
};

Json parsed(const char* text) { return Json::parse(text); }

CoverDesignDraft draftFrom(const char* text) { return CoverLegacyJsonAdapter::fromJsonMap(parsed(text)); }

// The draft must have a current page with a background slot, as neither is checked before it is
// dereferenced. The result is a reference, so use it only while the draft is alive.
const Json& backgroundStyle(const CoverDesignDraft& draft) {
    return layerBase(*draft.currentCover->slot(CoverSlot::background)).style;
}

// One row per edit operation.
void addOperationRows() {
    // Both tests that run over the operations read this table, so a row added here is checked for
    // pageless drafts and for an unchanged input alike.
    QTest::addColumn<Operation>("operation");
    const auto row = [](const char* name, std::function<CoverDesignDraft(const CoverDesignDraft&)> apply) {
        QTest::newRow(name) << Operation{std::move(apply)};
    };
    row("updateNodeText", [](const CoverDesignDraft& d) {
        return CoverDraftWorkflow::updateNodeText(d, u"title"_qs, u"新"_qs, 30.0);
    });
    row("applyNovelTemplate", [](const CoverDesignDraft& d) {
        return CoverDraftWorkflow::applyNovelTemplate(d, parsed(R"({"pages":[{"title":{"text":"T"}}]})"));
    });
    row("applyLayout", [](const CoverDesignDraft& d) {
        return CoverDraftWorkflow::applyLayout(
            d, parsed(R"({"layout":{"title":{"layout":{"align":"center","transform":{"y":0.1}}}}})"));
    });
    row("applyFontFamily", [](const CoverDesignDraft& d) { return CoverDraftWorkflow::applyFontFamily(d, u"kai"_qs); });
    row("addIconNode", [](const CoverDesignDraft& d) { return CoverDraftWorkflow::addIconNode(d, u"star"_qs); });
    row("applySolidColor", [](const CoverDesignDraft& d) { return CoverDraftWorkflow::applySolidColor(d, u"#000000"_qs); });
    row("applyGradient", [](const CoverDesignDraft& d) {
        return CoverDraftWorkflow::applyGradient(d, parsed(R"({"colors":["black","white"]})"));
    });
    row("applyGradientPreset", [](const CoverDesignDraft& d) {
        GradientPreset preset;
        preset.gradients = {GradientLayerData{.gradientType = u"linear"_qs, .colors = {u"#111"_qs, u"#222"_qs}}};
        return CoverDraftWorkflow::applyGradientPreset(d, preset);
    });
    row("applyBackgroundImage", [](const CoverDesignDraft& d) {
        return CoverDraftWorkflow::applyBackgroundImage(d, u"/covers/w/bg.png"_qs);
    });
    row("removeBackgroundImage", [](const CoverDesignDraft& d) { return CoverDraftWorkflow::removeBackgroundImage(d); });
}

}  // namespace cover_draft_workflow_test

// The macro specialises a template in the global namespace, so it stands after the named namespace
// has closed and spells out the full type name.
Q_DECLARE_METATYPE(cover_draft_workflow_test::Operation)

class CoverDraftWorkflowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void solidColourAfterAGradientPresetLeavesOnlyTheColour() {
        GradientPreset preset;
        preset.id = u"p2"_qs;
        preset.gradients = {
            GradientLayerData{.gradientType = u"linear"_qs, .colors = {u"#111"_qs, u"#222"_qs}, .stops = QList{0.0, 1.0}, .angle = 45.0},
            GradientLayerData{.gradientType = u"radial"_qs,
                              .colors = {u"#333"_qs},
                              .direction = u"to top"_qs,
                              .cx = 0.5,
                              .cy = 0.25}};
        preset.blendModes = QStringList{u"multiply"_qs};
        preset.rawData = cover_draft_workflow_test::parsed(R"({"k":1})");
        // The first argument is the author, the second the title.
        const CoverDesignDraft start = CoverDefaultDraftFactory::create(u"A"_qs, u"T"_qs);

        const CoverDesignDraft graded = CoverDraftWorkflow::applyGradientPreset(start, preset);
        // The preset's raw data lands under "gradient" and its layers under "gradientLayers".
        // Optional layer fields that were not set are left out: the first layer has no
        // "direction", the second no "stops" or "angle". The preset's id does not appear in the
        // style. The comparison is on text, so key order and number form (45.0, not 45) count too.
        QCOMPARE(cover_draft_workflow_test::backgroundStyle(graded).dump(),
                 std::string("{\"gradient\":{\"k\":1},\"gradientLayers\":["
                             "{\"gradientType\":\"linear\",\"colors\":[\"#111\",\"#222\"],\"stops\":[0.0,1.0],"
                             "\"angle\":45.0},{\"gradientType\":\"radial\",\"colors\":[\"#333\"],"
                             "\"direction\":\"to top\",\"cx\":0.5,\"cy\":0.25}],\"blendModes\":[\"multiply\"]}"));

        // Starts from the graded draft, so that there are three gradient keys to get rid of.
        // Comparing the whole style makes any leftover key fail the test.
        const CoverDesignDraft solid = CoverDraftWorkflow::applySolidColor(graded, u"#123456"_qs);
        QCOMPARE(cover_draft_workflow_test::backgroundStyle(solid).dump(),
                 std::string("{\"color\":{\"hex\":\"#123456\",\"text\":\"background-color:#123456\","
                             "\"type\":\"css\"}}"));
    }

    void iconsStepAcrossThenStayAtTheLastStep() {
        CoverDesignDraft draft = CoverDefaultDraftFactory::create(u"A"_qs, u"T"_qs);
        for (int i = 0; i < 7; ++i) {
            draft = CoverDraftWorkflow::addIconNode(draft, u"icon%1"_qs.arg(i));
        }
        // Each icon sits 0.14 to the right of the one before, from -0.32 up to the fifth at -0.32
        // + 4 * 0.14 = 0.24. The sixth and seventh stay there, on top of the fifth.
        const std::vector<double> expectedX = {-0.32, -0.18, -0.04, 0.10, 0.24, 0.24, 0.24};
        const CoverPageModel& page = *draft.currentCover;
        QCOMPARE(page.bgItems.size(), expectedX.size());
        for (std::size_t i = 0; i < expectedX.size(); ++i) {
            QCOMPARE(layerBase(page.bgItems[i]).layout.transform.x, expectedX[i]);
            QCOMPARE(layerBase(page.bgItems[i]).layout.transform.y, -0.36);
        }
        // New icons go to the end of the list, so the last one is "icon6". Its name and size are
        // kept under "extra".
        QCOMPARE(layerBase(page.bgItems.back()).style.dump(),
                 std::string("{\"shape\":\"icon\",\"background\":{\"hex\":\"#5a3f2e\"},\"opacity\":0.92,"
                             "\"extra\":{\"width\":72,\"height\":72,\"icon\":\"icon6\"}}"));
        // The default draft has one page. After seven edits the list must still hold just that
        // page, in its latest state.
        QCOMPARE(draft.pages, std::vector<CoverPageModel>{page});
    }

    void novelTemplateTakesTheOldTextsAndRefitsTheTitle_data() {
        QTest::addColumn<QString>("oldTitle");
        QTest::addColumn<QString>("templateJson");
        QTest::addColumn<QVariant>("titleSize");  // invalid: the page has no title
        const QString tenCharacters = u"一二三四五六七八九十"_qs;
        // The second page is empty, so picking it would leave no title to find. Ten characters set
        // vertically bring the size down from the template's 48 to 29.
        QTest::newRow("first of its pages, set vertically")
            << tenCharacters
            << uR"({"id":"n1","pages":[{"title":{"style":{"fontSize":48,"layoutPreset":"vertical","lineHeight":1.1},)"
               uR"("text":"模板"},"author":{"text":"x"},"background":{"style":{"opacity":1}}},{}]})"_qs
            << QVariant(29.0);
        // An object without a "pages" list is read as the page itself. A single character needs no
        // shrinking, so the template's 36 stays.
        QTest::newRow("the template itself as the page, within its preferred size")
            << u"山"_qs << uR"({"title":{"style":{"fontSize":36},"text":"模板"},"author":{"text":"x"}})"_qs
            << QVariant(36.0);
        // The template decides which slots exist: the old title is not given a slot of its own.
        QTest::newRow("without a title slot") << tenCharacters << uR"({"pages":[{"author":{"text":"x"}}]})"_qs
                                              << QVariant();
    }
    void novelTemplateTakesTheOldTextsAndRefitsTheTitle() {
        QFETCH(QString, oldTitle);
        QFETCH(QString, templateJson);
        QFETCH(QVariant, titleSize);
        // The added icon gives the old page a background item, so the empty list checked below
        // shows that the template's page replaced the old one instead of being merged into it.
        const CoverDesignDraft start =
            CoverDraftWorkflow::addIconNode(CoverDefaultDraftFactory::create(u"作者"_qs, oldTitle), u"star"_qs);
        const Json templateObject = Json::parse(templateJson.toStdString());

        const CoverDesignDraft result = CoverDraftWorkflow::applyNovelTemplate(start, templateObject);
        const CoverPageModel& page = *result.currentCover;
        QVERIFY(page.bgItems.empty());
        // The template's author text "x" must give way to the author of the draft.
        QCOMPARE(std::get<CoverTextItem>(*page.slot(CoverSlot::author)).text, u"作者"_qs);
        if (!titleSize.isValid()) {
            QVERIFY(!page.slot(CoverSlot::title).has_value());
            return;
        }
        const auto& title = std::get<CoverTextItem>(*page.slot(CoverSlot::title));
        QCOMPARE(title.text, oldTitle);
        // The templates hold whole numbers (48 and 36), but the refitted size must be stored as a
        // floating-point number, even where its value has not changed.
        QVERIFY(title.style.at("fontSize").is_number_float());
        QCOMPARE(title.style.at("fontSize").get<double>(), titleSize.toDouble());
        QCOMPARE(result.title, start.title);
    }

    void pageListRule_data() {
        QTest::addColumn<QString>("documentJson");
        QTest::addColumn<int>("pageCount");
        const char* page = R"({"title":{"text":"old"}})";
        const char* other = R"({"id":"second","title":{"text":"other"}})";
        // With no list in the document, the edit creates one that holds just the edited page.
        QTest::newRow("no pages: the edited page is listed")
            << u"{\"currentCover\":%1}"_qs.arg(QLatin1String(page)) << 1;
        // Without "currentCover" the first listed page is the one edited, and the list keeps its
        // length.
        QTest::newRow("the first page is current")
            << u"{\"pages\":[%1,%2]}"_qs.arg(QLatin1String(page), QLatin1String(other)) << 2;
        // The current page and the first listed page differ here. After the edit the current one
        // takes the first place, and the page with the id "first" is gone.
        QTest::newRow("a current page replaces the first page")
            << u"{\"currentCover\":%1,\"pages\":[{\"id\":\"first\"},%2]}"_qs.arg(QLatin1String(page), QLatin1String(other))
            << 2;
        // Here the root object is itself the page. The edit still reaches its title, but no page
        // list is made.
        QTest::newRow("a single-page root lists nothing") << u"{\"title\":{\"text\":\"old\"},\"zz\":1}"_qs << 0;
    }
    void pageListRule() {
        QFETCH(QString, documentJson);
        QFETCH(int, pageCount);
        const CoverDesignDraft start = CoverLegacyJsonAdapter::fromJsonString(documentJson);

        const CoverDesignDraft result = CoverDraftWorkflow::updateNodeText(start, u"title"_qs, u"new"_qs);
        QCOMPARE(std::get<CoverTextItem>(*result.currentCover->slot(CoverSlot::title)).text, u"new"_qs);
        QCOMPARE(int(result.pages.size()), pageCount);
        // The list holds its own copy of the current page, so an edit that changed only one of the
        // two would fail here.
        if (pageCount > 0) QCOMPARE(result.pages.front(), *result.currentCover);
        // Pages after the first are carried over untouched, as are the root marker and the unknown
        // keys checked below.
        if (pageCount > 1) QCOMPARE(result.pages[1], start.pages[1]);
        QCOMPARE(result.legacyPageRoot, start.legacyPageRoot);
        QVERIFY(result.rawExtra == start.rawExtra);
    }

    void fontFamilyReachesTheTextSlotsOnly_data() {
        QTest::addColumn<QVariant>("family");  // invalid: none
        QTest::addColumn<QString>("stored");   // empty: removed
        // The spaces are kept: a family name is stored exactly as given.
        QTest::newRow("a family with spaces around it") << QVariant(u" kai "_qs) << u" kai "_qs;
        // The ideographic space U+3000 counts as blank too, and a blank name removes the key
        // instead of storing an empty one.
        QTest::newRow("blank") << QVariant(u" \u3000"_qs) << QString();
        QTest::newRow("none") << QVariant() << QString();
    }
    void fontFamilyReachesTheTextSlotsOnly() {
        QFETCH(QVariant, family);
        QFETCH(QString, stored);
        // Starting with a family in place makes a removal visible, and shows which slots were
        // passed over.
        const char* layer = R"({"style":{"fontFamily":"old"},"text":"t"})";
        QString text = u"{\"currentCover\":{"_qs;
        for (const char* slot : {"title", "subtitle", "description", "author", "section", "banner"}) {
            text += u"\"%1\":%2,"_qs.arg(QLatin1String(slot), QLatin1String(layer));
        }
        text += u"\"frame\":{}}}"_qs;
        const CoverDesignDraft start = CoverLegacyJsonAdapter::fromJsonString(text);

        // An invalid QVariant marks the row without a family and becomes an empty optional.
        const CoverDesignDraft result = CoverDraftWorkflow::applyFontFamily(
            start, family.isValid() ? std::optional(family.toString()) : std::nullopt);
        for (const CoverSlot slot : {CoverSlot::title, CoverSlot::subtitle, CoverSlot::description, CoverSlot::author,
                                     CoverSlot::section}) {
            const Json& style = layerBase(*result.currentCover->slot(slot)).style;
            QVERIFY(stored.isEmpty() ? !style.contains("fontFamily")
                                     : style.at("fontFamily") == quillory::json::toUtf8(stored));
        }
        // The banner has a text as well but is not among the slots changed, so it keeps "old". The
        // frame, which had no style, must not gain one.
        QVERIFY(layerBase(*result.currentCover->slot(CoverSlot::banner)).style == Json::parse(R"({"fontFamily":"old"})"));
        QVERIFY(layerBase(*result.currentCover->slot(CoverSlot::frame)).style.empty());
    }

    void layoutMovesSlotsButKeepsTheirLooks() {
        // The page has a title, a description and a frame but no author, while the layout item
        // below names all four.
        const CoverDesignDraft start = CoverLegacyJsonAdapter::fromJsonString(
            uR"({"currentCover":{"title":{"style":{"bold":true},"text":"t"},"description":{"text":"d"},)"
            uR"("frame":{"style":{"shape":"line"}}}})"_qs);
        const Json item = Json::parse(R"({"layout":{"title":{"layout":{"align":"center","transform":{"y":0.3}}},)"
                                      R"("description":{"layout":{"show":false}},"author":{"layout":{"show":false}},)"
                                      R"("frame":{"layout":{"show":false}}}})");

        const CoverDesignDraft result = CoverDraftWorkflow::applyLayout(start, item);
        const CoverPageModel& page = *result.currentCover;
        const auto& title = std::get<CoverTextItem>(*page.slot(CoverSlot::title));
        QCOMPARE(title.layout.align, u"center"_qs);
        QCOMPARE(title.layout.transform.y, 0.3);
        QCOMPARE(title.text, u"t"_qs);
        // The item carries only layouts, so the text and style that the title already had must
        // survive the move.
        QVERIFY(title.style == Json::parse(R"({"bold":true})"));
        // The description stays visible although the item says "show": false; the frame, checked
        // further down, does obey it.
        QVERIFY(layerBase(*page.slot(CoverSlot::description)).layout.show);
        // A layout for a slot that the page lacks does not create the slot.
        QVERIFY(!page.slot(CoverSlot::author).has_value());
        QVERIFY(!layerBase(*page.slot(CoverSlot::frame)).layout.show);
        QVERIFY(layerBase(*page.slot(CoverSlot::frame)).style == Json::parse(R"({"shape":"line"})"));
    }

    void everyOperationOnAPagelessDocumentReturnsAnEqualCopy_data() { cover_draft_workflow_test::addOperationRows(); }
    void everyOperationOnAPagelessDocumentReturnsAnEqualCopy() {
        QFETCH(cover_draft_workflow_test::Operation, operation);
        // "title" is a plain string here, not an object as in the single-page root of
        // pageListRule, so the document has no page to edit.
        const char* text = R"({"zz":[1,2.5],"title":"T","author":"A","design":{"width":300.0,"height":400.0}})";
        const CoverDesignDraft start = cover_draft_workflow_test::draftFrom(text);

        const CoverDesignDraft result = operation.apply(start);
        QCOMPARE(result, start);
        // The text must come back character for character: key order, the unknown "zz" and number
        // forms such as 2.5 and 300.0 included.
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(result), QString::fromUtf8(text));
    }

    void everyOperationLeavesItsInputUnchanged_data() { cover_draft_workflow_test::addOperationRows(); }
    void everyOperationLeavesItsInputUnchanged() {
        QFETCH(cover_draft_workflow_test::Operation, operation);
        // The extra icon fills the list of background items, so that an operation changing that
        // list in place would be noticed.
        const CoverDesignDraft start = CoverDraftWorkflow::addIconNode(
            CoverDefaultDraftFactory::create(u"A"_qs, u"T"_qs), u"star"_qs);
        const CoverDesignDraft before = start;
        // The text is taken before the call as a second witness: a copy that shared storage with
        // the input would change along with it and still compare equal.
        const QString beforeText = CoverLegacyJsonAdapter::toJsonString(start);

        const CoverDesignDraft result = operation.apply(start);
        QCOMPARE(start, before);
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(start), beforeText);
        QCOMPARE(result.pages, std::vector<CoverPageModel>{*result.currentCover});
    }
};

QUILLORY_TEST_CLASS(CoverDraftWorkflowTest)
#include "cover_draft_workflow_test.moc"
