/*
 * Checks the cover designer's controller without any canvas: its undo history, layer lists,
 * selection, and edits to style, geometry and fonts. A slot builds a draft, selects a layer and
 * calls an update, then compares the page, the undo count or the changed signal. Two pieces of
 * state run side by side, the selected layer id and the current menu; selecting a layer sets both,
 * but some operations part them. Free layers are addressed by position, so an insertion, move or
 * deletion changes which layer an id means. The font tests also wait for asynchronous loads before
 * they compare or end.
 */
#include "test_locations.h"
#include "test_registry.h"

#include "counting_asset_store.h"
#include "features/cover/application/cover_designer_controller.h"
#include "features/cover/application/cover_font_service.h"
#include "features/cover/domain/cover_default_draft_factory.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/runtime_font_loader.h"
#include "task_runner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillory;
using namespace quillory::cover;

namespace cover_designer_controller_test {

// Two free layers (a text and a rect), a locked star, the description slot
// and three listed slots.
const char* const kFreeLayersPage = R"({
  "design": {"width": 300, "height": 400},
  "currentCover": {
    "background": {"style": {"color": {"hex": "#223344"}}},
    "bgItems": [
      {"text": "甲", "layout": {"transform": {"x": 0, "y": 0}}, "style": {"shape": "text", "fontSize": 20}},
      {"layout": {"transform": {"x": 0.1, "y": 0.1}}, "style": {"shape": "rect", "extra": {"outerRadius": 20}}},
      {"text": "锁", "layout": {"transform": {"x": -0.2}}, "style": {"shape": "text", "locked": true}}
    ],
    "title": {"text": "标题", "layout": {"transform": {"y": -0.3}}, "style": {"fontSize": 40, "locked": true}},
    "description": {"text": "简介", "style": {"fontSize": 12}},
    "author": {"text": "作者", "style": {"fontSize": 16}}
  }
})";

// Parsed anew on each call, so a test can change its draft freely. Free layer 0 is a text, 1 a
// rect and 2 a locked text.
CoverDesignDraft freeLayersDraft() { return CoverLegacyJsonAdapter::fromJsonString(QString::fromUtf8(kFreeLayersPage)); }

// Two free layers only, for the add operations.
CoverDesignDraft twoFreeLayersDraft() {
    CoverDesignDraft draft = freeLayersDraft();
    // Takes off the locked layer, which is the last one, so the text and the rect keep the
    // positions 0 and 1.
    draft.currentCover->bgItems.pop_back();
    return draft;
}

QStringList idsOf(const QList<CoverDesignerLayerEntry>& entries) {
    QStringList ids;
    for (const CoverDesignerLayerEntry& entry : entries) ids << entry.id;
    return ids;
}

// Goes straight to the page by position, so after an insertion or move the same index can mean
// another layer.
const CoverLayerBase& freeLayer(const CoverDesignerController& controller, int index) {
    return layerBase(controller.page()->bgItems.at(std::size_t(index)));
}

// Searches the layer list, so it reaches slots such as the title as well as free layers. An id
// that is not listed gives a null JSON value. The style is returned as a copy and does not depend
// on the list built for the search.
json::Json styleOf(const CoverDesignerController& controller, const QString& id) {
    for (const CoverDesignerLayerEntry& entry : controller.layers()) {
        if (entry.id == id) return layerBase(entry.layer).style;
    }
    return nullptr;
}

// One entry for each outcome the font tests need: a system font, a font with no asset to load, and
// one with a font file.
const QByteArray kControllerFontCatalog = R"([
  {"id": "system-default", "name": "系统默认", "englishName": "System", "family": "none", "isSystem": true},
  {"id": "no-asset", "name": "", "englishName": "Nowhere", "family": "nowhere", "asset": ""},
  {"id": "dejavuserif", "name": "DejaVu 衬线", "englishName": "DejaVu Serif", "family": "dejavuserif",
   "asset": "assets/fonts/DejaVuSerif.ttf"}
])";

}  // namespace cover_designer_controller_test

using namespace cover_designer_controller_test;

class CoverDesignerControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFortyFirstCommitDropsTheOldest() {
        const CoverDesignDraft first = CoverDefaultDraftFactory::create(u"作者"_qs, u"标题"_qs);
        CoverDesignerController controller(first);
        controller.selectLayer(u"title"_qs);
        // Commits the sizes 11 to 51, each different from the one before.
        for (int step = 1; step <= 41; ++step) controller.updateFontSize(10 + step);
        QCOMPARE(controller.undoCount(), 40);
        int undos = 0;
        // Counts the undos that really work, so the result does not rest on undoCount() alone.
        while (controller.canUndo()) {
            controller.undo();
            ++undos;
        }
        QCOMPARE(undos, 40);
        // The state after the first commit is the oldest that is left.
        QVERIFY(styleOf(controller, u"title"_qs)["fontSize"] == json::Json(11));
        // The starting draft was the entry that fell out, so undoing everything no longer leads
        // back to it.
        QVERIFY(!(controller.draft() == CoverLegacyJsonAdapter::clone(first)));
    }

    void undoAndRedoWalkTheHistory() {
        CoverDesignerController controller(CoverDefaultDraftFactory::create(u"作者"_qs, u"标题"_qs));
        QSignalSpy changes(&controller, &CoverDesignerController::changed);
        // With an empty history an undo does nothing at all: no signal and no new revision.
        controller.undo();
        QCOMPARE(changes.count(), 0);
        QCOMPARE(controller.revision(), 0);

        controller.selectLayer(u"title"_qs);
        controller.updateFontSize(30);
        // Kept as a value, so that later edits cannot change what the undo is compared with.
        const CoverDesignDraft afterFirst = controller.draft();
        controller.updateFontSize(31);
        const CoverDesignDraft afterSecond = controller.draft();
        controller.undo();
        QCOMPARE(controller.draft(), afterFirst);
        controller.redo();
        QCOMPARE(controller.draft(), afterSecond);
        controller.undo();
        QVERIFY(controller.canRedo());
        // An edit made after an undo starts a new branch, so the size of 31 can no longer be
        // redone.
        controller.updateFontSize(40);
        QVERIFY(!controller.canRedo());
        // The menu is not part of the history: it is still on the title after the undos and the
        // redo.
        QCOMPARE(controller.currentMenu(), u"title"_qs);
    }

    void aGestureIsOneStep() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:1"_qs);
        // An edit before the gesture gives the history a step of its own, so the test can tell
        // whether the gesture was merged into it.
        controller.updateOpacity(0.5);
        const CoverDesignDraft before = controller.draft();
        const int stepsBefore = controller.undoCount();
        const qint64 revisionBefore = controller.revision();
        QSignalSpy changes(&controller, &CoverDesignerController::changed);
        controller.beginGesture();
        // The rectangle moves by one unit each time, so each of the 60 updates is a real change.
        for (int update = 0; update < 60; ++update) controller.updateSelectedRect(QRectF(100 + update, 200, 60, 40));
        controller.endGesture();
        // Inside a gesture listeners still hear each update and the revision still rises; only the
        // history is merged.
        QCOMPARE(changes.count(), 60);
        QCOMPARE(controller.revision(), revisionBefore + 60);
        QCOMPARE(controller.undoCount(), stepsBefore + 1);
        // One undo passes over all 60 updates and stops at the edit made before the gesture.
        controller.undo();
        QCOMPARE(controller.draft(), before);
        // Separate commits after it are steps of their own again.
        controller.redo();
        controller.updateOpacity(0.4);
        controller.updateOpacity(0.3);
        // One step for the gesture, put back by the redo, and one for each of the two opacity
        // edits.
        QCOMPARE(controller.undoCount(), stepsBefore + 3);
    }

    void theDefaultCoverListsItsThreeLayers() {
        CoverDesignerController controller(CoverDefaultDraftFactory::create(u"作者"_qs, u"标题"_qs));
        const QStringList expected{u"background"_qs, u"title"_qs, u"author"_qs};
        QCOMPARE(idsOf(controller.layers()), expected);
        // Without free layers both lists have the same order; the next test shows where they
        // differ.
        QCOMPARE(idsOf(controller.toolbarLayers()), expected);
        QCOMPARE(controller.layers()[0].label, u"背景"_qs);
        QCOMPARE(controller.layers()[0].kind, CoverDesignerLayerKind::background);
    }

    void freeLayersAndSlotsInTheirOrders() {
        CoverDesignerController controller(freeLayersDraft());
        // The canvas order puts the free layers between the background and the slots, while the
        // toolbar order puts them last. The description is on the page but appears in neither
        // list.
        QCOMPARE(idsOf(controller.layers()),
                 (QStringList{u"background"_qs, u"bgItem:0"_qs, u"bgItem:1"_qs, u"bgItem:2"_qs, u"title"_qs,
                              u"author"_qs}));
        QCOMPARE(idsOf(controller.toolbarLayers()),
                 (QStringList{u"background"_qs, u"title"_qs, u"author"_qs, u"bgItem:0"_qs, u"bgItem:1"_qs,
                              u"bgItem:2"_qs}));
        // Labels count from 1 and ids from 0, and the background takes the first place in the
        // list. Entry 2 is therefore bgItem:1, with the number 2 in its label.
        QCOMPARE(controller.layers()[2].label, u"背景元素 2"_qs);
        QCOMPARE(controller.layers()[1].kind, CoverDesignerLayerKind::text);
        // A rect has the kind node; a free text has a kind of its own.
        QCOMPARE(controller.layers()[2].kind, CoverDesignerLayerKind::node);
    }

    void addTextInsertsAtTheFront() {
        CoverDesignerController controller(twoFreeLayersDraft());
        controller.addText();
        QCOMPARE(controller.page()->bgItems.size(), std::size_t(3));
        const auto& added = std::get<CoverTextItem>(controller.page()->bgItems.front());
        // The number in the text is the count after the insertion, 2 + 1, and not the new layer's
        // position, which is 0.
        QCOMPARE(added.text, u"文本 3"_qs);
        QCOMPARE(controller.currentMenu(), u"bg-text-0"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"bgItem:0"_qs));
        // The layers already there move back by one, so an id noted before addText() now means
        // another layer.
        QCOMPARE(std::get<CoverTextItem>(controller.page()->bgItems[1]).text, u"甲"_qs);
        QVERIFY(added.style["fontSize"] == json::Json(22));
    }

    void addBgItemAppendsAShape() {
        CoverDesignerController controller(twoFreeLayersDraft());
        controller.addBgItem(u"star"_qs);
        QCOMPARE(controller.page()->bgItems.size(), std::size_t(3));
        // Unlike a text, a shape goes to the end, so the ids of the other layers stay valid.
        QVERIFY(qAbs(freeLayer(controller, 2).layout.transform.x - (-0.08)) < 1e-9);
        QCOMPARE(freeLayer(controller, 2).layout.transform.y, -0.36);
        QVERIFY(freeLayer(controller, 2).style["shape"] == json::Json("star"));
        // A free layer's menu name is made of its shape and its position.
        QCOMPARE(controller.currentMenu(), u"bg-star-2"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"bgItem:2"_qs));
        QCOMPARE(controller.undoCount(), 1);
    }

    void menusAndTheSelection() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"title"_qs);
        QCOMPARE(controller.currentMenu(), u"title"_qs);
        // This page has no logo, so the menu changes but the selection stays on the title.
        controller.setCurrentMenu(u"logo"_qs);
        QCOMPARE(controller.currentMenu(), u"logo"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"title"_qs));
        const CoverDesignDraft before = controller.draft();
        controller.updateFontSize(50);
        controller.updateOpacity(0.2);
        // Edits follow the menu and not the selection. The title is still selected here, yet
        // nothing changes and no step is counted, because the menu's layer does not exist.
        QCOMPARE(controller.draft(), before);
        QCOMPARE(controller.undoCount(), 0);
        QVERIFY(controller.getTextStyleValue(u"fontSize"_qs).is_null());
        // A free layer's menu names its shape and index, and selects it back.
        controller.setCurrentMenu(u"bg-rect-1"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"bgItem:1"_qs));
        controller.selectLayer(u"bgItem:0"_qs);
        QCOMPARE(controller.currentMenu(), u"bg-text-0"_qs);
        QVERIFY(controller.getTextStyleValue(u"fontSize"_qs) == json::Json(20));
        controller.clearSelection();
        // Without a selection the menu falls back to the background, so it is not left empty.
        QCOMPARE(controller.currentMenu(), u"background"_qs);
    }

    void rotationSnaps_data() {
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("stored");
        // Angles are first brought into the range of one turn, then drawn to a near quarter turn.
        // 358 is 2 away from 360 and is stored as 360, not as 0.
        QTest::newRow("-2 reduces to 358, near 360") << -2.0 << 360.0;
        QTest::newRow("1.5 near 0") << 1.5 << 0.0;
        // 2.9 degrees away still snaps, while the next row, exactly 3 away, does not. The limit
        // itself is outside the snapping range.
        QTest::newRow("92.9 near 90") << 92.9 << 90.0;
        QTest::newRow("93 stays") << 93.0 << 93.0;
        // 450 - 360 = 90, which is stored as it is.
        QTest::newRow("450 is 90") << 450.0 << 90.0;
    }

    void rotationSnaps() {
        QFETCH(double, degrees);
        QFETCH(double, stored);
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:1"_qs);
        controller.updateSelectedRotation(degrees);
        QCOMPARE(freeLayer(controller, 1).layout.transform.rotation, stored);
    }

    void aTextBoxScalesTheText() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:0"_qs);
        const CoverDesignerLayerEntry entry = *controller.selectedLayer();
        const QSizeF natural = coverDesignerNaturalTextSize(std::get<CoverTextItem>(entry.layer));
        // The width is a divisor in the scale, and with a width of 0 the rectangle below would be
        // empty.
        QVERIFY(natural.width() > 0);
        // Twice the natural width but a height of only 10, so the test can tell which side decides
        // the scale.
        controller.updateSelectedRect(QRectF(50, 100, natural.width() * 2, 10));
        const CoverLayoutTransform& transform = freeLayer(controller, 0).layout.transform;
        QCOMPARE(transform.scaleX, std::optional<double>(2));
        // The height takes the factor of the width, so the text is not distorted and the given
        // height of 10 does not count here.
        QCOMPARE(transform.scaleY, std::optional<double>(2));
        // The size of the text changes through the scale alone; the font size stays as it was set.
        QVERIFY(freeLayer(controller, 0).style["fontSize"] == json::Json(20));
        // The position is that of the rectangle's centre: 50 plus half of twice the natural width,
        // as a fraction of 300, counted from the middle of the page.
        QVERIFY(qAbs(transform.x - ((50 + natural.width()) / 300 - 0.5)) < 1e-9);
        // The given height does count for the centre: 100 + 10 / 2 = 105, and 105 / 400 - 0.5 =
        // -0.2375.
        QVERIFY(qAbs(transform.y - (105.0 / 400 - 0.5)) < 1e-9);
    }

    void aShapeBoxSetsItsSize_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("outerRadius");
        // For the circle the radius is half the shorter side, 80 / 2 = 40. The rect follows
        // another rule: half of its 60 would be 30, but 50 is stored.
        QTest::newRow("circle") << u"circle"_qs << QSizeF(120, 80) << 40.0;
        QTest::newRow("rect") << u"rect"_qs << QSizeF(110, 60) << 50.0;
    }

    void aShapeBoxSetsItsSize() {
        QFETCH(QString, shape);
        QFETCH(QSizeF, size);
        QFETCH(double, outerRadius);
        CoverDesignDraft draft = freeLayersDraft();
        // The same layer serves for both shapes; only the shape name is exchanged before the
        // controller gets the draft.
        layerBase(draft.currentCover->bgItems[1]).style["shape"] = json::toUtf8(shape);
        CoverDesignerController controller(draft);
        controller.selectLayer(u"bgItem:1"_qs);
        controller.updateSelectedRect(QRectF(QPointF(90, 160), size));
        const json::Json& extra = freeLayer(controller, 1).style["extra"];
        QCOMPARE(extra["width"].get<double>(), size.width());
        QCOMPARE(extra["height"].get<double>(), size.height());
        QVERIFY(qAbs(extra["outerRadius"].get<double>() - outerRadius) < 1e-9);
        // The box drawn after the update is the box given.
        QCOMPARE(controller.rectForLayer(*controller.selectedLayer()), QRectF(QPointF(90, 160), size));
    }

    void aLockedFreeLayerStaysButCountsSteps() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:2"_qs);
        QVERIFY(controller.selectedLocked());
        // A copy, so that it can be compared after the edits.
        const CoverLayerBase before = freeLayer(controller, 2);
        const int steps = controller.undoCount();
        controller.updateSelectedRect(QRectF(10, 10, 80, 40));
        controller.updateSelectedRotation(45);
        controller.updateTextColor(u"#ff0000"_qs);
        controller.updateLayerImage(u"/p.png"_qs);
        controller.toggleSelectedVisibility();
        // Each of these five calls adds an undo step although the locked layer stays the same.
        QCOMPARE(controller.undoCount(), steps + 5);
        QCOMPARE(freeLayer(controller, 2), before);
        controller.updateTextContent(u"新"_qs);
        // Changing the text is the exception: on a locked layer it adds no step either.
        QCOMPARE(controller.undoCount(), steps + 5);
        QCOMPARE(std::get<CoverTextItem>(controller.page()->bgItems[2]).text, u"锁"_qs);
        // A locked slot is moved all the same.
        controller.selectLayer(u"title"_qs);
        // The rectangle's centre is at y 10 + 56 / 2 = 38, far above the title's old place at 0.5
        // - 0.3 = 0.2 of the page height, which is y 80.
        controller.updateSelectedRect(QRectF(100, 10, 100, 56));
        QVERIFY(layerBase(*controller.page()->slot(CoverSlot::title)).layout.transform.y != -0.3);
    }

    void editsKeepTheDescriptionAndTheListFollows() {
        CoverDesignerController controller(freeLayersDraft());
        const std::optional<CoverLayerModel> description = controller.page()->slot(CoverSlot::description);
        // Makes sure there is a description to lose; two empty values would compare equal and
        // prove nothing.
        QVERIFY(description);
        controller.selectLayer(u"bgItem:1"_qs);
        controller.updateOpacity(0.4);
        controller.updateSelectedRect(QRectF(10, 10, 50, 50));
        controller.addText();
        // addText() has put a new text at 0, so the rect that was bgItem:1 is now bgItem:2.
        controller.selectLayer(u"bgItem:2"_qs);
        QCOMPARE(controller.currentMenu(), u"bg-rect-2"_qs);
        controller.moveSelectedBgItemUp();
        QVERIFY(freeLayer(controller, 1).style["shape"] == json::Json("rect"));
        // After the move the menu follows the rect to position 1, but the selected id stays at
        // bgItem:2. That id now belongs to the text that changed places with the rect.
        QCOMPARE(controller.currentMenu(), u"bg-rect-1"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"bgItem:2"_qs));
        QVERIFY(freeLayer(controller, 2).style["shape"] == json::Json("text"));
        QCOMPARE(controller.page()->slot(CoverSlot::description), description);

        controller.deleteSelectedBgItem();
        QCOMPARE(controller.selectedLayerId(), std::nullopt);
        QCOMPARE(controller.currentMenu(), u"background"_qs);
        // Three layers, one added and one deleted, so the count is back at three.
        QCOMPARE(controller.page()->bgItems.size(), std::size_t(3));
        QCOMPARE(controller.page()->slot(CoverSlot::description), description);
    }

    void moveUpAtIndexOne() {
        CoverDesignerController controller(twoFreeLayersDraft());
        controller.selectLayer(u"bgItem:1"_qs);
        controller.moveSelectedBgItemUp();
        QVERIFY(freeLayer(controller, 0).style["shape"] == json::Json("rect"));
        QVERIFY(freeLayer(controller, 1).style["shape"] == json::Json("text"));
        // The same holds at the front of the list: the menu goes with the rect to 0, and the
        // selected id still says 1.
        QCOMPARE(controller.currentMenu(), u"bg-rect-0"_qs);
        QCOMPARE(controller.selectedLayerId(), std::optional<QString>(u"bgItem:1"_qs));
    }

    void aRenameStaysWithItsPosition() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:0"_qs);
        // Gives the undo below something to take back, so that it can be seen to leave the name
        // alone.
        controller.updateOpacity(0.5);
        const int steps = controller.undoCount();
        controller.renameLayerEntry(u"bgItem:0"_qs, u"月亮"_qs);
        QCOMPARE(controller.undoCount(), steps);
        QCOMPARE(controller.layers()[1].label, u"月亮"_qs);
        // The same layer is entry 1 in the one list and entry 3 in the other, where the title and
        // the author come before it.
        QCOMPARE(controller.toolbarLayers()[3].label, u"月亮"_qs);
        controller.undo();
        // The name is kept outside the history: renaming adds no step, and an undo does not take
        // it back.
        QCOMPARE(controller.layers()[1].label, u"月亮"_qs);
        controller.selectLayer(u"bgItem:0"_qs);
        controller.deleteSelectedBgItem();
        // The name belongs to the id bgItem:0. Once the text is deleted the rect moves up to that
        // position and takes over its name, and the kind node below confirms that it is the rect.
        QCOMPARE(controller.layers()[1].label, u"月亮"_qs);
        QCOMPARE(controller.layers()[1].kind, CoverDesignerLayerKind::node);
    }

    void styleRounding() {
        CoverDesignerController controller(freeLayersDraft());
        controller.selectLayer(u"bgItem:0"_qs);
        controller.updateFontSize(22.5);
        controller.updateLetterSpacing(-1.5);
        controller.updateLineHeight(1.26);
        controller.updateTextStyleValue(u"effectStrength"_qs, 0.456);
        const json::Json style = freeLayer(controller, 0).style;
        // Halves are rounded away from zero, so 22.5 becomes 23 and -1.5 becomes -2.
        QVERIFY(style["fontSize"] == json::Json(23));
        QVERIFY(style["letterSpacing"] == json::Json(-2));
        // The line height keeps one decimal and the effect strength two: 1.26 becomes 1.3 and
        // 0.456 becomes 0.46.
        QCOMPARE(style["lineHeight"].get<double>(), 1.3);
        QCOMPARE(style["effectStrength"].get<double>(), 0.46);
        controller.updateTextEffectPreset(CoverTextEffectPreset::neon);
        QVERIFY(freeLayer(controller, 0).style["effectPreset"] == json::Json("neon"));
        // Text-only edits leave a shape as it is, though they still count.
        controller.selectLayer(u"bgItem:1"_qs);
        const json::Json shapeStyle = freeLayer(controller, 1).style;
        controller.updateTextEffectPreset(CoverTextEffectPreset::neon);
        QVERIFY(freeLayer(controller, 1).style == shapeStyle);
    }

    void aFontThatFailsChangesNothing() {
        test::CountingAssetStore assets(test::builtAssetFolder());
        // Puts the small catalog in place before anything reads it, so it has to come before
        // initialize().
        assets.replace(QString::fromLatin1(appearance::kFontCatalogAsset), kControllerFontCatalog);
        appearance::AppFontCatalog catalog(assets);
        appearance::RuntimeFontLoader loader(catalog, assets);
        CoverFontService fonts(catalog, loader);
        test::run(fonts.initialize());
        CoverDesignerController controller(freeLayersDraft(), &fonts);
        controller.selectLayer(u"bgItem:0"_qs);
        const CoverDesignDraft before = controller.draft();
        QSignalSpy changes(&controller, &CoverDesignerController::changed);
        // Asked for by the family name, while the direct request below uses the id; both mean the
        // entry without an asset.
        controller.updateFontFamily(u"nowhere"_qs);
        // The controller's request shares this load and has its answer first.
        QCOMPARE(test::run(fonts.getOrLoadFontFamily(u"no-asset"_qs)), std::nullopt);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(controller.draft(), before);
        // The system font removes the family at once.
        controller.updateFontFamily(u"system-default"_qs);
        QCOMPARE(controller.undoCount(), 1);
        // The system font is stored as a missing key and not as a family name.
        QVERIFY(!freeLayer(controller, 0).style.contains("fontFamily"));
        // Lets the event loop run until no read is under way, so that the slot does not end and
        // destroy the store in the middle of one.
        QTRY_COMPARE(assets.readsUnderWay(), 0);
    }

    void aLoadedFontLandsOnTheMenuOfItsMoment() {
        test::CountingAssetStore assets(test::builtAssetFolder());
        assets.replace(QString::fromLatin1(appearance::kFontCatalogAsset), kControllerFontCatalog);
        appearance::AppFontCatalog catalog(assets);
        appearance::RuntimeFontLoader loader(catalog, assets);
        CoverFontService fonts(catalog, loader);
        test::run(fonts.initialize());
        CoverDesignerController controller(freeLayersDraft(), &fonts);
        controller.selectLayer(u"bgItem:0"_qs);
        controller.updateFontFamily(u"dejavuserif"_qs);
        // Nothing is committed before the font is there; meanwhile the author moves on.
        QCOMPARE(controller.undoCount(), 0);
        // The selection changes while the load is still running, so the font was asked for with
        // one layer and arrives with another.
        controller.selectLayer(u"author"_qs);
        const std::optional<QString> family = test::run(fonts.getOrLoadFontFamily(u"dejavuserif"_qs));
        QVERIFY(family);
        // The load may be finished a moment before the controller has committed its result, so
        // this waits for the step.
        QTRY_COMPARE(controller.undoCount(), 1);
        const json::Json& authorStyle = layerBase(*controller.page()->slot(CoverSlot::author)).style;
        // The stored value is the family name that the font service returned, which need not be
        // the id that was asked for.
        QVERIFY(authorStyle.contains("fontFamily") && authorStyle["fontFamily"] == json::toUtf8(*family));
        // The text that was selected at the time of the request is left without a font.
        QVERIFY(!freeLayer(controller, 0).style.contains("fontFamily"));
        QTRY_COMPARE(assets.readsUnderWay(), 0);
    }
};

QUILLORY_TEST_CLASS(CoverDesignerControllerTest)
#include "cover_designer_controller_test.moc"
