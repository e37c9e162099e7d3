/*
 * Checks how an appearance state becomes a theme: the preset table and its colours, the contrast
 * rule behind the on-colours, the chrome surface, the palette and style sheet, and the choices
 * that produce a new state. A test usually builds a state with stateFor, turns it into an AppTheme
 * or into tokens, and compares the result with fixed values. A slot with a _data twin runs once
 * for each row of that twin, and its QFETCH names and types must match the columns there. One test
 * puts themes on the running application, which outlives it, so it sets style sheet, palette and
 * font back at its end.
 */
#include "test_registry.h"

#include "shared/appearance/app_appearance_choices.h"
#include "shared/appearance/app_chrome_metrics.h"
#include "shared/appearance/app_theme.h"
#include "shared/appearance/app_theme_contrast.h"
#include "shared/appearance/app_theme_presets.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QTest>

using namespace quillory::appearance;

namespace {

// Expected picture paths are built on this constant, so a moved folder needs no edits here, but a
// renamed picture does.
const QString kFolder = QString::fromLatin1(kBackgroundAssetFolder);

// Leaves the background absent, which differs from AppBackgroundSpec::none(): absent lets the
// preset bring its own picture, so a warm_paper state resolves to the paper texture, while none()
// shows no picture.
AppAppearanceState stateFor(const QString& presetId) {
    return {.presetId = presetId, .fontFamilyId = std::nullopt, .background = std::nullopt, .highContrast = false};
}

// Counts the changes of style, palette and font a widget is told of.
class ThemeChangeCounter : public QObject {
public:
    // Set back to 0 by the test after the first apply, so that a repeated apply is counted on its
    // own.
    int changes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::StyleChange || type == QEvent::PaletteChange || type == QEvent::FontChange) ++changes;
        // Returning false passes the event on, so the button still takes on the new style while it
        // is being watched.
        return false;
    }
};

}  // namespace

// Qt Test finds the tests through the private slots. Because this Q_OBJECT class is defined in a
// .cpp file, its generated .moc has to be included after it, or the meta-object code would be
// missing at link time.
class AppThemeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsTheEightPresetsInOrder() {
        QStringList ids;
        for (const AppThemePreset& preset : AppThemePresets::all()) {
            ids << preset.id;
        }
        // A QStringList comparison covers order as well as content, so a preset that is added,
        // dropped or moved fails here.
        QCOMPARE(ids, (QStringList{u"classic_light"_qs, u"warm_paper"_qs, u"fresh_morning"_qs, u"green_field"_qs,
                                   u"cherry_rain"_qs, u"sky_note"_qs, u"night_voyage"_qs, u"high_contrast"_qs}));
        // The sum tells how many schemes are dark, not which ones.
        int dark = 0;
        for (const AppThemePreset& preset : AppThemePresets::all()) {
            dark += preset.scheme.isDark() ? 1 : 0;
            // Card and divider must equal surface and outlineVariant of the same preset's scheme;
            // giving either token a colour of its own fails here.
            QCOMPARE(preset.tokens.card, preset.scheme.surface);
            QCOMPARE(preset.tokens.divider, preset.scheme.outlineVariant);
        }
        QCOMPARE(dark, 1);
        QCOMPARE(AppThemePresets::byId(u"night_voyage").labelKey, u"themeNightVoyage"_qs);
    }

    void unknownIdsFallBackToWarmPaper_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("legacy night") << u"night"_qs;
        // The lookup does not fold case: this id gives warm_paper although sky_note exists.
        QTest::newRow("other case") << u"Sky_Note"_qs;
    }

    void unknownIdsFallBackToWarmPaper() {
        QFETCH(QString, id);
        QCOMPARE(AppThemePresets::byId(id).id, u"warm_paper"_qs);
    }

    // Colours are written #AARRGGBB, alpha first. Qt Test stores a plain string literal in a row
    // as QString, which is why the literals fit these columns.
    void colourTablesHoldTheirValues_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("expected");
        QTest::newRow("classic canvas") << "classic_light" << "canvas" << "#FFF5F7FB";
        // Alpha 0xF2 is 242 of 255, about 0.95, so the glass surface lets a little of what lies
        // behind it through.
        QTest::newRow("green glass") << "green_field" << "glassSurface" << "#F2E1E5C8";
        QTest::newRow("cherry border") << "cherry_rain" << "border" << "#FFD7B8BE";
        QTest::newRow("sky info") << "sky_note" << "info" << "#FF3B73B9";
        QTest::newRow("contrast raised") << "high_contrast" << "raisedSurface" << "#FFFFFFFF";
        QTest::newRow("warm primary") << "warm_paper" << "primary" << "#FFB45F3A";
        QTest::newRow("cherry on surface") << "cherry_rain" << "onSurface" << "#FF4E1609";
        QTest::newRow("fresh tertiary") << "fresh_morning" << "tertiary" << "#FF4E74A6";
        QTest::newRow("light on primary") << "sky_note" << "onPrimary" << "#FFFFFFFF";
        // Black at 107 of 255, about 0.42. The night scrim further down is denser, 168 of 255 or
        // about 0.66.
        QTest::newRow("light scrim") << "classic_light" << "scrim" << "#6B000000";
        // The same red, green and blue as the warm primary above, with alpha 0x2E: 46 of 255,
        // about 0.18.
        QTest::newRow("light tint") << "warm_paper" << "surfaceTint" << "#2EB45F3A";
        QTest::newRow("light lowest") << "green_field" << "surfaceContainerLowest" << "#FFE9EDCF";
        // Canvas #FFF8F1E5 at 0.72 over surface #FFFFF9ED.
        QTest::newRow("light highest") << "warm_paper" << "surfaceContainerHighest" << "#FFFAF3E7";
        QTest::newRow("light low") << "classic_light" << "surfaceContainerLow" << "#FFFCFDFE";
        QTest::newRow("night primary") << "night_voyage" << "primary" << "#FF8ED1C6";
        // This colour is also the ground of the next row's blend. Per channel: 30 * 0.72 + 20 *
        // 0.28 = 27.2, which rounds to 27 or 0x1B.
        QTest::newRow("night lowest") << "night_voyage" << "surfaceContainerLowest" << "#FF141414";
        // #FF1E1E1E at 0.72 over #FF141414.
        QTest::newRow("night low") << "night_voyage" << "surfaceContainerLow" << "#FF1B1B1B";
        // #FFEDE9DF at 0.10 over #FF1E1E1E.
        QTest::newRow("night highest") << "night_voyage" << "surfaceContainerHighest" << "#FF333231";
        QTest::newRow("night scrim") << "night_voyage" << "scrim" << "#A8000000";
        // The night background is a value apart from the lowest container, 0x12 against 0x14, so
        // neither can stand in for the other.
        QTest::newRow("night background") << "night_voyage" << "background" << "#FF121212";
        QTest::newRow("night warning") << "night_voyage" << "warning" << "#FFE7C16A";
    }

    void colourTablesHoldTheirValues() {
        QFETCH(QString, preset);
        QFETCH(QString, role);
        QFETCH(QString, expected);
        const AppThemePreset& p = AppThemePresets::byId(preset);
        // Maps the role names of the rows to scheme and token members. A row with a new role needs
        // an entry here too.
        const QHash<QString, QColor> colours = {
            {u"canvas"_qs, p.tokens.canvas},
            {u"glassSurface"_qs, p.tokens.glassSurface},
            {u"border"_qs, p.tokens.border},
            {u"info"_qs, p.tokens.info},
            {u"warning"_qs, p.tokens.warning},
            {u"raisedSurface"_qs, p.tokens.raisedSurface},
            {u"primary"_qs, p.scheme.primary},
            {u"onSurface"_qs, p.scheme.onSurface},
            {u"tertiary"_qs, p.scheme.tertiary},
            {u"onPrimary"_qs, p.scheme.onPrimary},
            {u"scrim"_qs, p.tokens.scrim},
            {u"surfaceTint"_qs, p.scheme.surfaceTint},
            {u"surfaceContainerLowest"_qs, p.scheme.surfaceContainerLowest},
            {u"surfaceContainerLow"_qs, p.scheme.surfaceContainerLow},
            {u"surfaceContainerHighest"_qs, p.scheme.surfaceContainerHighest},
            {u"background"_qs, p.scheme.background},
        };
        // QHash::value would answer an unknown role with an invalid default colour; this check
        // stops first and names the role.
        QVERIFY2(colours.contains(role), qPrintable(role));
        QCOMPARE(colorName(colours.value(role)), expected);
    }

    // An empty path marks a preset without a picture; the test derives the expected hasImage()
    // from it.
    void presetsBringTheirDefaultBackgrounds_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("opacity");
        QTest::newRow("warm paper") << "warm_paper" << kFolder + u"paper-texture.webp"_qs << 0.1;
        QTest::newRow("night voyage") << "night_voyage" << kFolder + u"night-sky.webp"_qs << 0.18;
        // The preset id doubles as row name, so a failure report names the preset.
        for (const char* other :
             {"classic_light", "fresh_morning", "green_field", "cherry_rain", "sky_note", "high_contrast"}) {
            QTest::newRow(other) << other << QString() << 0.0;
        }
    }

    void presetsBringTheirDefaultBackgrounds() {
        QFETCH(QString, preset);
        QFETCH(QString, path);
        QFETCH(double, opacity);
        const AppThemeTokens tokens = AppThemePresets::byId(preset).resolveTokens(stateFor(preset));
        QCOMPARE(tokens.background.hasImage(), !path.isEmpty());
        QCOMPARE(tokens.background.imagePath, path);
        QCOMPARE(tokens.background.opacity, opacity);

        // The state's own background wins, the explicit none included.
        AppAppearanceState chosen = stateFor(preset);
        chosen.background = AppBackgroundSpec::none();
        QCOMPARE(AppThemePresets::byId(preset).resolveTokens(chosen).background, AppBackgroundSpec::none());
    }

    void contrastPicksBlackOrWhite_data() {
        QTest::addColumn<QRgb>("fill");
        QTest::addColumn<QRgb>("expected");
        // Black wins by 4.69 to 4.48, although 119 lies below the middle of 0 to 255. A rule that
        // split at half brightness would pick white here.
        QTest::newRow("mid grey") << QRgb(0xFF777777) << QRgb(0xFF000000);
        // The luminance is about 0.163, so white gives 1.05 / 0.213 = 4.94 and black 0.213 / 0.05
        // = 4.25.
        QTest::newRow("green") << QRgb(0xFF2F7D68) << QRgb(0xFFFFFFFF);
        QTest::newRow("white") << QRgb(0xFFFFFFFF) << QRgb(0xFF000000);
        QTest::newRow("black") << QRgb(0xFF000000) << QRgb(0xFFFFFFFF);
        QTest::newRow("night success") << QRgb(0xFF8ED1A0) << QRgb(0xFF000000);
    }

    void contrastPicksBlackOrWhite() {
        QFETCH(QRgb, fill);
        QFETCH(QRgb, expected);
        QCOMPARE(AppThemeContrast::preferredOnColor(QColor::fromRgba(fill)).rgba(), expected);
    }

    void contrastRatiosFollowWcag() {
        const QColor grey = QColor::fromRgba(0xFF777777);
        // The ratio is (lighter luminance + 0.05) / (darker luminance + 0.05). This grey has a
        // luminance of about 0.184, so black gives 0.234 / 0.05 = 4.69. Scaling by 100 and
        // rounding compares two decimals and no more.
        QCOMPARE(qRound(AppThemeContrast::ratio(Qt::black, grey) * 100), 469);
        // Here the lighter colour comes first, above it came second; both ratios exceed 1, so the
        // order of the arguments must not matter.
        QCOMPARE(qRound(AppThemeContrast::ratio(Qt::white, grey) * 100), 448);
        QCOMPARE(AppThemeContrast::ratio(Qt::black, Qt::white), 21.0);
        // The on-colours of the tokens come from the rule, not from a table.
        const AppThemeTokens& tokens = AppThemePresets::byId(u"classic_light").tokens;
        QCOMPARE(tokens.onSuccess, QColor(Qt::white));
        QCOMPARE(AppThemePresets::byId(u"night_voyage").tokens.onWarning, QColor(Qt::black));
    }

    // Alpha 0x99 is 153 of 255, or 0.6; the night value 0xB8 is 184, about 0.72. The colour under
    // the alpha varies as well: green_field uses the red, green and blue of its glass surface,
    // warm_paper those of its canvas.
    void chromeSurfaceDependsOnPreset_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("green field") << "green_field" << "#99E1E5C8";
        QTest::newRow("warm paper") << "warm_paper" << "#99F8F1E5";
        QTest::newRow("night voyage") << "night_voyage" << "#B81E1E1E";
        // An unknown id falls back to the warm_paper preset, yet the chrome takes that preset's
        // surface FFF9ED and not its canvas F8F1E5. The two rows therefore differ although they
        // share a preset.
        QTest::newRow("unknown id") << "neon" << "#99FFF9ED";
    }

    void chromeSurfaceDependsOnPreset() {
        QFETCH(QString, preset);
        QFETCH(QString, expected);
        const AppTheme theme = AppTheme::fromAppearance(stateFor(preset));
        QCOMPARE(colorName(theme.chromeSurface()), expected);
    }

    void themeCarriesMetricsFontAndBarBrightness() {
        AppAppearanceState state = stateFor(u"night_voyage"_qs);
        // An old id with blanks around it: the theme has to trim and translate it before it names
        // a family.
        state.fontFamilyId = u" siyuansongti "_qs;
        const AppTheme night = AppTheme::fromAppearance(state);
        QCOMPARE(night.metrics(), (AppChromeMetrics{52, 48}));
        QCOMPARE(night.fontFamily(), std::optional(u"lxgwwenkai"_qs));
        // The two brightness values are opposites: the icons are light because the bar behind them
        // is dark.
        QCOMPARE(night.systemBarIconBrightness(), AppBrightness::Light);
        QCOMPARE(night.statusBarBrightness(), AppBrightness::Dark);
        QCOMPARE(night.textStyles().bodySmall.color, night.scheme().onSurfaceVariant);
        QCOMPARE(night.textStyles().headlineMedium.pixelSize, 30);

        state.presetId = u"warm_paper"_qs;
        // A stored id that names no family: the theme reports an absent one instead of passing the
        // id on as a font name.
        state.fontFamilyId = u"system-default"_qs;
        const AppTheme warm = AppTheme::fromAppearance(state);
        QCOMPARE(warm.fontFamily(), std::nullopt);
        QCOMPARE(warm.systemBarIconBrightness(), AppBrightness::Dark);
        QCOMPARE(AppChromeMetrics::forPlatform(AppPlatformKind::IOS), (AppChromeMetrics{44, 48}));
        QCOMPARE(AppChromeMetrics::forPlatform(AppPlatformKind::Linux), (AppChromeMetrics{52, 48}));
    }

    void paletteAndStyleSheetComeFromTheScheme() {
        const AppTheme theme = AppTheme::fromAppearance(stateFor(u"sky_note"_qs));
        const QPalette palette = theme.palette();
        QCOMPARE(palette.color(QPalette::Window), theme.tokens().canvas);
        QCOMPARE(palette.color(QPalette::Base), theme.scheme().surface);
        QCOMPARE(palette.color(QPalette::Highlight), theme.scheme().primary);
        QCOMPARE(palette.color(QPalette::Text), theme.scheme().onSurface);
        // The checks below search for literal text, so spacing, property order and the alpha
        // written as 255 are part of what they hold fixed.
        const QString sheet = theme.styleSheet();
        // The primary #3B73B9 fills buttons; the card border is outlineVariant #BDCCE3.
        QVERIFY(sheet.contains(u"QPushButton { background: rgba(59, 115, 185, 255)"));
        QVERIFY(sheet.contains(u"QFrame[appRole=\"card\"] { background: rgba(247, 250, 255, 255); "
                               u"border: 1px solid rgba(189, 204, 227, 255); border-radius: 20px; }"));
        QVERIFY(sheet.contains(u"min-height: 52px"));
    }

    // Applying a theme restyles widgets throughout the application, so a repeated apply of an
    // equal theme must cause no change event. The themes are built anew each time, which means
    // equality has to be judged by content and not by object.
    void applyingTheSameThemeAgainTouchesNoWidget() {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        // The cast gives null when the tests run under a plain QGuiApplication, which has no
        // widget style to set.
        QVERIFY(application != nullptr);
        // Font and palette are saved before the first apply, since afterwards the application
        // holds those of the theme.
        const QFont font = QApplication::font();
        const QPalette palette = QApplication::palette();
        QWidget window;
        auto* button = new QPushButton(u"Save"_qs, &window);
        window.show();
        ThemeChangeCounter counter;
        // Installed after show(), so that change events from the first showing are not counted.
        button->installEventFilter(&counter);
        AppTheme::fromAppearance(stateFor(u"sky_note"_qs)).applyTo(*application);
        QCoreApplication::processEvents();
        // Proves that the counter sees a real change; without this, the 0 further down would mean
        // nothing.
        QVERIFY(counter.changes > 0);
        counter.changes = 0;
        AppTheme::fromAppearance(stateFor(u"sky_note"_qs)).applyTo(*application);
        QCoreApplication::processEvents();
        QCOMPARE(counter.changes, 0);
        // A different theme must still get through after the skipped one, which rules out a check
        // that merely applies once.
        AppTheme::fromAppearance(stateFor(u"cherry_rain"_qs)).applyTo(*application);
        QCoreApplication::processEvents();
        QVERIFY(counter.changes > 0);
        QCOMPARE(application->styleSheet(), AppTheme::fromAppearance(stateFor(u"cherry_rain"_qs)).styleSheet());
        // Undoes the theme by hand, so that later tests in the same process do not start with the
        // cherry_rain look.
        application->setStyleSheet(QString());
        QApplication::setPalette(palette);
        QApplication::setFont(font);
    }

    // The flag travels in the state but alters neither palette, style sheet nor tokens. The high
    // contrast colours belong to the preset with the id high_contrast.
    void highContrastFlagAloneChangesNothing() {
        AppAppearanceState state = stateFor(u"cherry_rain"_qs);
        const AppTheme plain = AppTheme::fromAppearance(state);
        state.highContrast = true;
        const AppTheme flagged = AppTheme::fromAppearance(state);
        QCOMPARE(flagged.palette(), plain.palette());
        QCOMPARE(flagged.styleSheet(), plain.styleSheet());
        QCOMPARE(flagged.tokens(), plain.tokens());
    }

    void copyWithClearFlagsWin() {
        const AppAppearanceState state = {.presetId = u"sky_note"_qs,
                                          .fontFamilyId = u"lxgwwenkai"_qs,
                                          .background = AppBackgroundSpec::none(),
                                          .highContrast = true};
        // Value and clear flag are given together on purpose: the flag wins. It is needed because
        // an absent value in the change set cannot also mean removal, as fields left out, here
        // presetId and highContrast, keep their old value.
        const AppAppearanceState cleared = state.copyWith(
            {.fontFamilyId = u"dejavuserif"_qs, .clearFontFamilyId = true,
             .background = AppBackgroundSpec{AppBackgroundKind::Asset, u"a.webp"_qs, 0.3}, .clearBackground = true});
        QCOMPARE(cleared.fontFamilyId, std::nullopt);
        QCOMPARE(cleared.background, std::nullopt);
        QCOMPARE(cleared.highContrast, true);
        QCOMPARE(cleared.presetId, u"sky_note"_qs);
    }

    void tokensInterpolate() {
        const AppThemeTokens& a = AppThemePresets::byId(u"classic_light").tokens;
        const AppThemeTokens& b = AppThemePresets::byId(u"night_voyage").tokens;
        QCOMPARE(a.lerp(b, 0.0).canvas, a.canvas);
        QCOMPARE(a.lerp(b, 1.0).canvas, b.canvas);
        // A background cannot be blended like a colour, so it switches as a whole: 0.49 still
        // gives the first one, 0.5 already the second.
        QCOMPARE(a.lerp(b, 0.49).background, a.background);
        QCOMPARE(a.lerp(b, 0.5).background, b.background);
        const QColor middle = a.lerp(b, 0.5).canvas;
        // The reds are 245 and 20, so the exact middle is 132.5. Integer division gives 132, and
        // the tolerance of 1 accepts rounding in either direction.
        QVERIFY(qAbs(middle.red() - (0xF5 + 0x14) / 2) <= 1);
    }

    void choicesKeepPicturesVisibleAndNoneExplicit_data() {
        QTest::addColumn<std::optional<AppBackgroundSpec>>("current");
        QTest::addColumn<std::optional<QString>>("picked");
        QTest::addColumn<AppBackgroundSpec>("expected");
        // An opacity of 0.25 differs from the 0.16 a first picture gets, so the rows can tell a
        // kept opacity from a fresh one.
        const AppBackgroundSpec moon{AppBackgroundKind::Asset, kFolder + u"moon-sky.webp"_qs, 0.25};
        const QString sand = kFolder + u"sand-texture.webp"_qs;
        const AppBackgroundSpec sandAt16{AppBackgroundKind::Asset, sand, 0.16};
        QTest::newRow("picture over picture keeps opacity")
            << std::optional(moon) << std::optional(sand) << AppBackgroundSpec{AppBackgroundKind::Asset, sand, 0.25};
        // The state under test is warm_paper, whose own texture has opacity 0.1, but the picked
        // picture gets 0.16: the preset's background is not consulted. The empty optional is
        // spelled with its type because std::nullopt would not fit the column.
        QTest::newRow("picture without background") << std::optional<AppBackgroundSpec>() << std::optional(sand)
                                                    << sandAt16;
        QTest::newRow("picture after none") << std::optional(AppBackgroundSpec::none()) << std::optional(sand)
                                            << sandAt16;
        // The result is none() and not an absent background; absent would bring the preset's paper
        // texture back.
        QTest::newRow("none is explicit") << std::optional(moon) << std::optional<QString>() << AppBackgroundSpec::none();
        QTest::newRow("blank is none") << std::optional(moon) << std::optional(u"  "_qs) << AppBackgroundSpec::none();
    }

    void choicesKeepPicturesVisibleAndNoneExplicit() {
        QFETCH(std::optional<AppBackgroundSpec>, current);
        QFETCH(std::optional<QString>, picked);
        QFETCH(AppBackgroundSpec, expected);
        AppAppearanceState state = stateFor(u"warm_paper"_qs);
        state.background = current;
        QCOMPARE(AppAppearanceChoices::chooseBackground(state, picked).background, std::optional(expected));
    }

    void opacityChoiceNeedsAPicture() {
        AppAppearanceState state = stateFor(u"warm_paper"_qs);
        // warm_paper shows a texture of its own, but the state has no background, so there is
        // nothing to carry the opacity and the state comes back unchanged.
        QCOMPARE(AppAppearanceChoices::chooseOpacity(state, 0.3), state);
        // With a picture in the state itself the same opacity choice takes effect.
        state = AppAppearanceChoices::chooseBackground(state, kFolder + u"paper-texture.webp"_qs);
        QCOMPARE(AppAppearanceChoices::chooseOpacity(state, 0.3).background->opacity, 0.3);
        QCOMPARE(AppAppearanceChoices::choosePreset(state, u"sky_note"_qs).presetId, u"sky_note"_qs);
    }
};

QUILLORY_TEST_CLASS(AppThemeTest)
#include "app_theme_test.moc"
