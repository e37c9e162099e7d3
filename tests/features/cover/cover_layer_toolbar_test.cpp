/*
 * Drives the cover toolbar with simulated mouse events and checks what they do to the controller
 * it was built on. ToolbarWindow bundles a controller, a host window and the toolbar: a test sets
 * the selection on the controller, clicks a button or a menu entry, then reads back the draft, the
 * current menu or a button's text. Menus and dialogs both come from the host window's sheet(), so
 * a menu has to close before a dialog is looked up. The last two tests check the padding and label
 * helpers without a window.
 */
#include "test_registry.h"

#include "cover_menu_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/cover/presentation/work/cover_layer_toolbar.h"
#include "features/cover/presentation/work/cover_workbench_blocks.h"
#include "l10n/localized_text.h"

#include <QLineEdit>
#include <QPushButton>

using namespace quillory;
using namespace quillory::cover;
using namespace cover_menu_fixture;

namespace cover_layer_toolbar_test {

// menuDraft with a banner: fixed slots, the banner, then the free layers.
CoverDesignDraft draftWithBanner() {
    // The banner is added through a throwaway controller, and the edited draft is returned by
    // value, so nothing refers to that controller afterwards.
    CoverDesignerController controller(menuDraft());
    controller.ensureBanner();
    return controller.draft();
}

struct ToolbarWindow {
    explicit ToolbarWindow(const CoverDesignDraft& draft = menuDraft()) : controller(draft) {
        toolbar = new CoverBottomToolbar(controller);
        shown.place(toolbar);
    }

    // Opens the context menu of the layer's button and presses the entry.
    void pressInMenu(const QString& layerId, const QString& entry) {
        // The press alone has to open the sheet, since no release is sent.
        QTest::mousePress(toolbar->button(layerId), Qt::RightButton);
        app::AppPanelLayer* sheet = shown.sheet();
        // A failed check returns from this helper only; the calling test goes on to its own
        // checks.
        QVERIFY(sheet != nullptr);
        auto* button = sheet->findChild<QPushButton*>(u"cover-layer-menu-"_qs + entry);
        QVERIFY2(button != nullptr, qPrintable(entry));
        QTest::mouseClick(button, Qt::LeftButton);
        // The menu's choice runs once the sheet has gone.
        const QPointer<app::AppPanelLayer> closing(sheet);
        // Closing may hide the sheet or delete it. The QPointer turns null on deletion, so the
        // wait accepts either outcome without touching a dead widget.
        QTRY_VERIFY(closing.isNull() || !closing->isVisible());
        QCoreApplication::processEvents();
    }

    // Returns the entry names in the order findChildren yields them, with the common prefix cut
    // off: "cover-layer-menu-move-up" becomes "move-up". The list is empty when no sheet opens as
    // well as when the sheet has no entries. QVERIFY can't be used here because it returns without
    // a value.
    QStringList menuEntries(const QString& layerId) {
        QTest::mousePress(toolbar->button(layerId), Qt::RightButton);
        app::AppPanelLayer* sheet = shown.sheet();
        QStringList names;
        if (sheet == nullptr) return names;
        for (const QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (button->objectName().startsWith(u"cover-layer-menu-")) {
                names << button->objectName().mid(QStringLiteral("cover-layer-menu-").size());
            }
        }
        // Only the names are wanted, so the sheet is closed without choosing an entry.
        sheet->dismiss();
        return names;
    }

    // Declared before shown, so it is destroyed after it and outlasts the window in which the
    // toolbar using it was placed.
    CoverDesignerController controller;
    MenuWindow shown;
    CoverBottomToolbar* toolbar = nullptr;
};

QStringList toolbarOrder(const CoverDesignerController& controller) {
    QStringList ids;
    for (const CoverDesignerLayerEntry& entry : controller.toolbarLayers()) ids << entry.id;
    return ids;
}

}  // namespace cover_layer_toolbar_test

using namespace cover_layer_toolbar_test;

// Tests that need a window build their own, so a selection or an edit made for one data row can't
// reach the next.
class CoverLayerToolbarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theButtonsFollowTheControllersOrder_data() {
        QTest::addColumn<bool>("banner");
        QTest::newRow("no banner") << false;
        QTest::newRow("a banner") << true;
    }
    void theButtonsFollowTheControllersOrder() {
        QFETCH(bool, banner);
        ToolbarWindow w(banner ? draftWithBanner() : menuDraft());
        QCOMPARE(w.toolbar->layerIds(), toolbarOrder(w.controller));
        // Checks both directions: the button must exist with a banner and must be missing without
        // one.
        QCOMPARE(w.toolbar->button(u"banner"_qs) != nullptr, banner);
        if (banner) {
            // Right after the fixed text slots.
            QCOMPARE(w.toolbar->layerIds().indexOf(u"banner"_qs), w.toolbar->layerIds().indexOf(u"author"_qs) + 1);
        }
        QVERIFY(w.shown.window.findChild<CoverToolbarButton*>(u"cover-toolbar-add"_qs) != nullptr);
    }

    void aTapSelectsTheLayersMenu() {
        ToolbarWindow w;
        QTest::mouseClick(w.toolbar->button(u"bgItem:1"_qs), Qt::LeftButton);
        // The menu id joins the layer's shape and its zero-based index, so the rectangle at
        // bgItem:1 gives "bg-rect-1".
        QCOMPARE(w.controller.currentMenu(), QStringLiteral("bg-rect-1"));
        QTRY_VERIFY(w.toolbar->button(u"bgItem:1"_qs)->isHighlighted());
        QVERIFY(!w.toolbar->button(u"title"_qs)->isHighlighted());
    }

    void withoutAFreeLayerSelectedMovesAndDeleteDoNothing_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("up") << "move-up";
        QTest::newRow("down") << "move-down";
        QTest::newRow("delete") << "delete";
    }
    void withoutAFreeLayerSelectedMovesAndDeleteDoNothing() {
        QFETCH(QString, entry);
        ToolbarWindow w;
        // Title is a fixed slot. The menu is opened on a free layer, yet its entries act on the
        // selection, so moving or deleting must leave the whole draft equal to the copy taken
        // before.
        w.controller.selectLayer(u"title"_qs);
        const CoverDesignDraft before = w.controller.draft();
        w.pressInMenu(u"bgItem:1"_qs, entry);
        QCOMPARE(w.controller.draft(), before);
    }

    void aLongPressOnAnotherLayerActsOnTheSelectedOne() {
        ToolbarWindow w;
        w.controller.selectLayer(u"bgItem:0"_qs);
        // Copied, because the delete changes the controller's own list.
        const std::vector<CoverLayerModel> before = w.controller.page()->bgItems;
        w.pressInMenu(u"bgItem:2"_qs, u"delete"_qs);
        QTRY_COMPARE(int(w.controller.page()->bgItems.size()), 2);
        const std::vector<CoverLayerModel>& after = w.controller.page()->bgItems;
        // Of layers 0, 1 and 2 the selected 0 must go, which moves the old layer 1 to the front.
        // Had the pressed layer 2 been deleted, the old layer 0 would still be there.
        QCOMPARE(after.front(), before.at(1));
    }

    void fixedAndLockedLayersOfferLess_data() {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<bool>("lockedSelection");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("background") << "background" << false << QStringList{"clear-image"};
        QTest::newRow("a free layer") << "bgItem:1" << false << QStringList{"rename", "move-up", "move-down", "delete"};
        QTest::newRow("locked: the background") << "background" << true << QStringList{"clear-image"};
        // The lock that counts is the selected layer's, not the pressed one's: bgItem:0 is
        // selected and locked, and the menu of bgItem:1 comes out empty.
        QTest::newRow("locked: a free layer") << "bgItem:1" << true << QStringList{};
    }
    void fixedAndLockedLayersOfferLess() {
        QFETCH(QString, layer);
        QFETCH(bool, lockedSelection);
        QFETCH(QStringList, entries);
        ToolbarWindow w(menuDraft(QStringLiteral(R"({"shape":"text","locked":true})")));
        if (lockedSelection) w.controller.selectLayer(u"bgItem:0"_qs);
        QCOMPARE(w.menuEntries(layer), entries);
    }

    void renamingAFreeLayer_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << "" << "";
        // "default" is a marker for the test body, not a label. Text that starts with the Chinese
        // default name counts as unnamed, so the button shows the numbered default in the current
        // language.
        QTest::newRow("the default's prefix") << "背景元素x" << "default";
        QTest::newRow("a name") << "月亮" << "月亮";
    }
    void renamingAFreeLayer() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // Set before the window is built, so the labels and the expected texts use the same
        // language.
        const test::ScopedLanguage english(u"en"_qs);
        ToolbarWindow w;
        w.pressInMenu(u"bgItem:1"_qs, u"rename"_qs);
        // pressInMenu has waited for the menu to close, so this sheet is the rename dialog.
        app::AppPanelLayer* dialog = w.shown.sheet();
        QVERIFY(dialog != nullptr);
        auto* field = dialog->findChild<QLineEdit*>(u"cover-rename-field"_qs);
        // The field starts with the default label, whose number is the index plus one: bgItem:1
        // shows 2.
        QCOMPARE(field->text(), l10n::textOf(u"coverLayerBgElement"_qs) + u" 2"_qs);
        field->setText(typed);
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"cover-rename-confirm"_qs), Qt::LeftButton);
        const QString expected = shown == u"default" ? l10n::textOf(u"coverLayerBgElement"_qs) + u" 2"_qs : shown;
        QTRY_COMPARE(w.toolbar->button(u"bgItem:1"_qs)->text(), expected);
    }

    void theAddSheetAddsAShape() {
        const test::ScopedProductLook look;
        ToolbarWindow w;
        QTest::mouseClick(w.shown.window.findChild<CoverToolbarButton*>(u"cover-toolbar-add"_qs), Qt::LeftButton);
        app::AppPanelLayer* sheet = w.shown.sheet();
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->findChildren<CoverAddItemTile*>().size(), 12);
        w.shown.keepScreenshot(u"add-sheet"_qs);
        QTest::mouseClick(sheet->findChild<CoverAddItemTile*>(u"cover-add-shape-star"_qs), Qt::LeftButton);
        // The draft starts with three free layers, so the star is the fourth. The new layer also
        // becomes the current menu; only the prefix is compared, which leaves its index open.
        QCOMPARE(int(w.controller.page()->bgItems.size()), 4);
        QVERIFY(w.controller.currentMenu().startsWith(u"bg-star-"));
    }

    void theBodyPaddingFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        // 899 and 900 sit on either side of the step from 16 to 24; the top and bottom padding
        // stays at 12.
        QTest::newRow("899") << 899 << 16;
        QTest::newRow("900") << 900 << 24;
        QTest::newRow("1400") << 1400 << 24;
    }
    void theBodyPaddingFollowsTheWidth() {
        QFETCH(int, width);
        QFETCH(int, side);
        QCOMPARE(coverPageBodyPadding(width), QMargins(side, 12, side, 12));
    }

    void layerLabelsAndMenus_data() {
        // The label column holds a text key, optionally followed by a space and a number.
        // "coverLayerBgElement 2" is split and becomes the localized text plus " 2", while the
        // menu id for the same layer keeps the zero-based 1.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("menu");
        QTest::newRow("title") << "title" << "coverLayerTitle" << "title";
        QTest::newRow("a free shape") << "bgItem:1" << "coverLayerBgElement 2" << "bg-rect-1";
        QTest::newRow("a free text") << "bgItem:0" << "coverLayerBgElement 1" << "bg-text-0";
    }
    void layerLabelsAndMenus() {
        QFETCH(QString, id);
        QFETCH(QString, label);
        QFETCH(QString, menu);
        CoverDesignerController controller(menuDraft());
        for (const CoverDesignerLayerEntry& entry : controller.layers()) {
            if (entry.id != id) continue;
            const QStringList parts = label.split(u' ');
            QCOMPARE(coverLayerLabel(entry),
                     l10n::textOf(parts.first()) + (parts.size() > 1 ? u' ' + parts.at(1) : QString()));
            QCOMPARE(coverLayerMenu(entry), menu);
            return;
        }
        // Reached only when no entry has the id; without it a misspelt row would pass without
        // comparing anything.
        QFAIL("no such layer");
    }
};

QUILLORY_TEST_CLASS(CoverLayerToolbarTest)
#include "cover_layer_toolbar_test.moc"
