/*
 * Checks which menu widget the cover designer's property panel shows as the controller's selected
 * layer or current menu changes. The tests build a controller on the fixture's draft, pass its
 * address and the panel colours through CoverMenuServices, drive the controller and read the
 * outcome from content(). The services hold a bare pointer, so the controller is declared first
 * and is destroyed after whatever the test puts on the stack later.
 */
#include "test_registry.h"

#include "cover_menu_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/cover/presentation/designer/cover_property_panel.h"
#include "features/cover/presentation/designer/menus/cover_layer_menus.h"
#include "features/cover/presentation/designer/menus/cover_text_menu_sheets.h"
#include "l10n/localized_text.h"

#include <QLabel>
#include <QToolButton>

using namespace quillory;
using namespace quillory::cover;
using namespace cover_menu_fixture;

class CoverPropertyPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Both free layers expect the same object name, so these rows can't tell a text menu from a
    // shape menu; the chip count in the last test covers that difference.
    void theMenuOfTheCurrentLayer_data() {
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing selected") << "" << "cover-background-menu";
        QTest::newRow("a text slot") << "title" << "cover-text-menu";
        QTest::newRow("a free text") << "bgItem:0" << "cover-bg-item-menu";
        QTest::newRow("a free shape") << "bgItem:1" << "cover-bg-item-menu";
    }
    void theMenuOfTheCurrentLayer() {
        QFETCH(QString, layer);
        QFETCH(QString, shown);
        CoverDesignerController controller(menuDraft());
        CoverMenuServices services;
        services.controller = &controller;
        services.colors = panelColors();
        CoverPropertyPanel panel(services);
        // The empty row makes no selection at all, so it checks what the panel shows straight
        // after construction.
        if (!layer.isEmpty()) controller.selectLayer(layer);
        QCOMPARE(panel.content()->objectName(), shown);
    }

    void aMenuWithoutABlockShowsItsName() {
        const test::ScopedLanguage english(u"en"_qs);
        CoverDesignerController controller(menuDraft());
        CoverMenuServices services;
        services.controller = &controller;
        services.colors = panelColors();
        CoverPropertyPanel panel(services);
        controller.setCurrentMenu(u"extraPicture"_qs);
        // The cast yields null unless the content is a plain label, so a real menu block for this
        // name would fail here.
        auto* line = qobject_cast<QLabel*>(panel.content());
        QVERIFY(line);
        QCOMPARE(line->text(),
                 l10n::textOf(u"coverWorkPropertyPlaceholder"_qs, {{u"menu"_qs, u"extraPicture"_qs}}));
    }

    void aPressInsideTheMenuThatChangesTheLayerKeepsTheMenu() {
        const test::ScopedProductLook look;
        CoverDesignerController controller(menuDraft());
        CoverMenuServices services;
        services.controller = &controller;
        services.colors = panelColors();
        MenuWindow shown;
        auto* panel = new CoverPropertyPanel(services);
        shown.place(panel);
        controller.selectLayer(u"bgItem:1"_qs);
        QWidget* menu = panel->content();
        QTest::mouseClick(menu->findChild<QToolButton*>(u"cover-menu-visibility"_qs), Qt::LeftButton);
        QVERIFY(controller.selectedHidden());
        // A rebuilt menu would be another widget. Equal pointers show that the menu outlived the
        // click on its own button, although the press changed the layer.
        QCOMPARE(panel->content(), menu);
        // Another kind of free layer gets its own chips.
        controller.selectLayer(u"bgItem:0"_qs);
        QVERIFY(panel->content() != menu);
        QCOMPARE(panel->content()->findChildren<CoverMenuChip*>().size(), 4);
    }
};

QUILLORY_TEST_CLASS(CoverPropertyPanelTest)
#include "cover_property_panel_test.moc"
