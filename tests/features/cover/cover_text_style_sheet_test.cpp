/*
 * Exercises the sheet where a cover text gets its layout, effect, shape and strengths. The sheet
 * keeps no decision of its own: a chip click or slider move goes out through the handlers, and the
 * chip marks change once the host calls rebuild with the stored style. StyleSheetCalls stands in
 * for that host by recording the calls, and the tests call rebuild themselves. Most tests build
 * the sheet directly with a usable height of 800, while the last opens it inside an app sheet and
 * has to run the event loop.
 */
#include "test_registry.h"

#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"

#include "features/cover/presentation/text_effects/cover_text_effect_preview.h"
#include "features/cover/presentation/text_effects/cover_text_style_sheet.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_sheet.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace quillory;
using namespace quillory::cover;

namespace {

// shownSliders walks the keys in this order, so expected lists must follow it too.
const char* const kStyleSheetSliders[] = {"effectStrength", "shapeStrength", "arcDegrees", "waveCycles"};

controls::SharedPanelColors styleSheetColors() {
    const appearance::AppTheme* theme = appearance::AppTheme::current();
    // Without a current theme a fixed set of colours is used, so the sheet can also be built in
    // tests that set up no product look.
    return theme != nullptr ? controls::SharedPanelColors::fromTheme(*theme)
                            : controls::SharedPanelColors{Qt::white, Qt::black, Qt::gray, Qt::blue, Qt::gray};
}

// The style keys whose slider shows.
QStringList shownSliders(const CoverTextStyleSheet& sheet) {
    QStringList shown;
    for (const char* key : kStyleSheetSliders) {
        // isVisibleTo asks whether the slider would show if the sheet did. isVisible would be
        // false for all of them here, because most of these tests never show the sheet.
        if (sheet.slider(QString::fromLatin1(key))->isVisibleTo(&sheet)) shown << QString::fromLatin1(key);
    }
    return shown;
}

// Records what the sheet reports. The handlers capture this object's address, so it must stay in
// place and outlive the sheet, which is why tests declare it first.
struct StyleSheetCalls {
    QStringList chosen;
    QList<QPair<QString, double>> values;

    CoverTextStyleSheetHandlers handlers() {
        // The three choice handlers share one list, which keeps the order of clicks across layout,
        // effect and shape.
        return {[this](CoverTextLayoutPreset preset) { chosen << coverTextPresetText(preset); },
                [this](CoverTextEffectPreset preset) { chosen << coverTextPresetText(preset); },
                [this](CoverTextShapePreset preset) { chosen << coverTextPresetText(preset); },
                [this](const QString& key, double value) { values.append({key, value}); }};
    }
};

}  // namespace

class CoverTextStyleSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theChipsInTheirOrder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        StyleSheetCalls calls;
        CoverTextStyleSheet sheet(QStringLiteral("雪夜"), json::Json::object(), calls.handlers(), 800, styleSheetColors());
        QCOMPARE(sheet.layoutChips().size(), 2);
        QCOMPARE(sheet.effectChips().size(), 12);
        QCOMPARE(sheet.shapeChips().size(), 9);
        // Chip and preset share an index. The click test relies on this when it picks effect 11
        // for label or shape 8 for sCurve.
        for (std::size_t index = 0; index < kCoverTextEffectPresets.size(); ++index) {
            QCOMPARE(sheet.effectChips()[qsizetype(index)]->text(), coverTextEffectPresetLabel(kCoverTextEffectPresets[index]));
        }
        for (std::size_t index = 0; index < kCoverTextShapePresets.size(); ++index) {
            QCOMPARE(sheet.shapeChips()[qsizetype(index)]->text(), coverTextShapePresetLabel(kCoverTextShapePresets[index]));
        }
        // Without presets: horizontal, plain and straight are in use.
        QVERIFY(sheet.layoutChips()[0]->isChecked() && !sheet.layoutChips()[1]->isChecked());
        QVERIFY(sheet.effectChips()[0]->isChecked());
        QVERIFY(sheet.shapeChips()[0]->isChecked());
    }

    void theSlidersOfAShape_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QStringList>("shown");
        // Effect strength shows in each row, shape strength joins for a bent shape, and only arcs
        // and waves add a slider of their own.
        QTest::newRow("no shape") << "{}" << QStringList{"effectStrength"};
        QTest::newRow("arc up") << R"({"shapePreset":"arcUp"})"
                                << QStringList{"effectStrength", "shapeStrength", "arcDegrees"};
        QTest::newRow("arc down") << R"({"shapePreset":"arcDown"})"
                                  << QStringList{"effectStrength", "shapeStrength", "arcDegrees"};
        QTest::newRow("wave") << R"({"shapePreset":"wave"})"
                              << QStringList{"effectStrength", "shapeStrength", "waveCycles"};
        QTest::newRow("circle") << R"({"shapePreset":"circle"})" << QStringList{"effectStrength", "shapeStrength"};
    }
    void theSlidersOfAShape() {
        QFETCH(QString, style);
        QFETCH(QStringList, shown);
        StyleSheetCalls calls;
        // The sheet starts with an empty style, so the sliders a row expects beyond effectStrength
        // can only come from the rebuild.
        CoverTextStyleSheet sheet(QStringLiteral("雪夜"), json::Json::object(), calls.handlers(), 800, styleSheetColors());
        // A rebuild after the host stored the shape shows the shape's sliders.
        sheet.rebuild(QStringLiteral("雪夜"), *json::parse(style));
        QCOMPARE(shownSliders(sheet), shown);
    }

    void theValuesShown_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        // A null value shows the default of 140, as a missing key would.
        QTest::newRow("arc degrees without a value") << R"({"arcDegrees":null})" << "arcDegrees" << "140" << 7;
        // Position 3 stands for 0.30 and 17 for 1.00 in the click test, so a step is 0.05 and
        // position 0 is 0.15. For 0.7 that gives (0.7 - 0.15) / 0.05 = 11.
        QTest::newRow("effect strength 0.7") << R"({"effectStrength":0.7})" << "effectStrength" << "0.70" << 11;
        QTest::newRow("a number as text is no number") << R"({"waveCycles":"2"})" << "waveCycles" << "1.25" << 7;
        QTest::newRow("the default shape strength") << "{}" << "shapeStrength" << "0.55" << 8;
        // The text keeps the stored 400 while the handle rests at 15, so the label does not hide
        // what the style really holds.
        QTest::newRow("outside the range") << R"({"arcDegrees":400})" << "arcDegrees" << "400" << 15;
    }
    void theValuesShown() {
        QFETCH(QString, style);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, position);
        StyleSheetCalls calls;
        CoverTextStyleSheet sheet(QStringLiteral("雪夜"), *json::parse(style), calls.handlers(), 800, styleSheetColors());
        CoverTextValueSlider* slider = sheet.slider(key);
        QCOMPARE(slider->valueLabel()->text(), text);
        QCOMPARE(slider->slider()->value(), position);
        // Both widths are fixed, so the sliders line up however long a label or value is.
        QCOMPARE(slider->label()->width(), CoverTextValueSlider::kLabelWidth);
        QCOMPARE(slider->valueLabel()->width(), CoverTextValueSlider::kValueWidth);
    }

    void theSheetHeight_data() {
        QTest::addColumn<double>("usable");
        QTest::addColumn<int>("height");
        // The share is not constant: 280 of 400 is 70 percent, 500 of 1000 is half, and at 240 the
        // sheet takes all the usable height but no more.
        QTest::newRow("400") << 400.0 << 280;
        QTest::newRow("1000") << 1000.0 << 500;
        QTest::newRow("below the minimum") << 240.0 << 240;
    }
    void theSheetHeight() {
        QFETCH(double, usable);
        QFETCH(int, height);
        QCOMPARE(CoverTextStyleSheet::sheetHeightFor(usable), height);
    }

    void choicesGoToTheHandlers() {
        StyleSheetCalls calls;
        CoverTextStyleSheet sheet(QStringLiteral("雪夜"), *json::parse(QStringLiteral(R"({"effectPreset":"neon"})")), calls.handlers(),
                                  800, styleSheetColors());
        // The sheet gets a size and is shown first, so that the chips are laid out where the
        // simulated clicks land.
        sheet.resize(600, 400);
        sheet.show();
        QVERIFY(sheet.effectChips()[5]->isChecked());
        // The chip in use answers too, and the marks wait for the host's rebuild.
        QTest::mouseClick(sheet.effectChips()[5], Qt::LeftButton);
        QTest::mouseClick(sheet.effectChips()[11], Qt::LeftButton);
        QVERIFY(sheet.effectChips()[5]->isChecked());
        QVERIFY(!sheet.effectChips()[11]->isChecked());
        QTest::mouseClick(sheet.layoutChips()[1], Qt::LeftButton);
        QTest::mouseClick(sheet.shapeChips()[8], Qt::LeftButton);
        // Four clicks give four entries, with neon among them although it was already in use.
        QCOMPARE(calls.chosen, (QStringList{"CoverTextEffectPreset.neon", "CoverTextEffectPreset.label",
                                            "CoverTextLayoutPreset.vertical", "CoverTextShapePreset.sCurve"}));

        CoverTextValueSlider* strength = sheet.slider(QStringLiteral("effectStrength"));
        strength->slider()->setValue(17);
        QCOMPARE(calls.values.size(), 1);
        QCOMPARE(calls.values[0].first, QStringLiteral("effectStrength"));
        // Position 17 is 0.15 + 17 * 0.05, which need not be exactly 1.0 in floating point, hence
        // the tolerance.
        QVERIFY(std::abs(calls.values[0].second - 1.0) < 1e-9);
        // Unlike the chip marks, the value text follows the handle at once, without waiting for a
        // rebuild.
        QCOMPARE(strength->valueLabel()->text(), QStringLiteral("1.00"));

        // The host stored another value: the slider takes it without reporting it back.
        sheet.rebuild(QStringLiteral("雪夜"), *json::parse(QStringLiteral(R"({"effectPreset":"label","effectStrength":0.3})")));
        // The pointer fetched before the rebuild is used again, so rebuild has to update the
        // sliders in place rather than replace them.
        QCOMPARE(strength->slider()->value(), 3);
        QCOMPARE(strength->valueLabel()->text(), QStringLiteral("0.30"));
        // Still one entry. If rebuild reported the value it sets, host and sheet could keep
        // answering each other.
        QCOMPARE(calls.values.size(), 1);
        QVERIFY(sheet.effectChips()[11]->isChecked());
        QVERIFY(sheet.sample()->textStyle()["effectPreset"] == json::Json("label"));
    }

    void theSheetInAnAppSheet() {
        const test::ScopedProductLook look;
        const test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        window.resize(1280, 1000);
        window.show();
        StyleSheetCalls calls;
        // The builder lambda fills both pointers by reference. They start as null so the wait
        // below can tell when the sheet has been made.
        CoverTextStyleSheet* sheet = nullptr;
        app::AppPanel* panel = nullptr;
        app::AppSheetConfig config;
        config.title = QStringLiteral("Text style");
        const app::AppSurfaceContext context = app::AppSurfaceContext::of(&window);
        QCoro::Task<std::optional<QVariant>> shown =
            app::AppSheet::show(context, config, [&](app::AppPanel& opened) {
                panel = &opened;
                sheet = new CoverTextStyleSheet(
                    QStringLiteral("雪夜长歌"),
                    *json::parse(QStringLiteral(R"({"fontSize":40,"fill":"#FFFFFF","effectPreset":"neon","shapePreset":"arcUp"})")),
                    calls.handlers(), context.screenSize().height(), styleSheetColors());
                return sheet;
            });
        QTRY_VERIFY(sheet != nullptr && sheet->isVisible());
        // The window is 1000 high and that height goes in as the usable one, which gives the 500
        // of the height table.
        QCOMPARE(sheet->height(), 500);
        // The content is taller than the sheet and scrolls.
        QVERIFY(sheet->scrollArea() != nullptr);
        // The scroll range is known only after the content has been laid out, so this waits
        // instead of checking once.
        QTRY_VERIFY(sheet->scrollArea()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(sheet->sample()->parentWidget()->height(), CoverTextStyleSheet::kSampleHeight);
        QCOMPARE(shownSliders(*sheet), (QStringList{"effectStrength", "shapeStrength", "arcDegrees"}));
        test::saveProductScreenshot(window, QStringLiteral("cover/text-style-sheet"));
        // Closing the panel lets the task of show() end. Running it to its end here keeps it from
        // outliving the local variables its builder refers to.
        panel->close(QVariant());
        test::run(std::move(shown));
    }
};

QUILLORY_TEST_CLASS(CoverTextStyleSheetTest)
#include "cover_text_style_sheet_test.moc"
