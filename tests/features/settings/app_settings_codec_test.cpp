/*
 * Checks how settings travel between a typed state and the rows of key and JSON text they are
 * stored as. The decode table reads one field at a time out of hand-written rows and compares it
 * as a QVariant, so one slot covers defaults, wrong types, unknown names and the legacy theme key.
 * The encode tests run the other way and feed the encoded pairs back through decode, so both
 * directions have to agree. The remaining slots cover code around the state: choosing a
 * background, copying with partial changes, and picking the author name. Each slot builds its rows
 * or state in memory and shares nothing with the next.
 */
#include "test_registry.h"

#include "features/settings/domain/app_settings_codec.h"
#include "features/story/domain/local_author_name.h"
#include "shared/appearance/app_appearance_choices.h"
#include "settings_fixture.h"

#include <QTest>

using namespace quillory::settings;
using namespace quillory::settings::test;
namespace appearance = quillory::appearance;

namespace {

// A background is expected as text in the shape kind, asset path and opacity, split by bars, so it
// fits the same QVariant column as the plain fields. This one is what decoding an empty table
// gives: a bundled asset at opacity 0.09.
const QString kDefaultBackground = QStringLiteral(
    "asset|assets/cover/legacy/images/cover/novel-backgrounds/readest/concrete-texture.webp|0.09");
// The same shape without a picture: the path part is empty, but both bars stay.
const QString kNoImage = QStringLiteral("none||0");

// Builds a table with one stored setting. The value is raw JSON text, so a stored string carries
// its own escaped quotes; without them a word such as night_voyage is not JSON at all.
AppSettingsRows row(const char* key, const char* valueJson) {
    return {{QString::fromUtf8(key), QString::fromUtf8(valueJson)}};
}

// Several stored settings at once, for the cases where one key changes how another is read. Values
// are raw JSON text, as in row().
AppSettingsRows rows(std::initializer_list<std::pair<const char*, const char*>> entries) {
    AppSettingsRows result;
    for (const auto& [key, valueJson] : entries) {
        result.insert(QString::fromUtf8(key), QString::fromUtf8(valueJson));
    }
    return result;
}

}  // namespace

class AppSettingsCodecTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case gives the stored table, the name of one field as field() knows it, and the value
    // expected after decoding. The column names and types have to match the QFETCH calls in the
    // slot below, because Qt Test aborts on a mismatch.
    void decodesEachKeyLeniently_data() {
        QTest::addColumn<AppSettingsRows>("stored");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("expected");

        const AppSettingsRows empty;
        // Defaults of an empty table.
        QTest::newRow("default preset") << empty << "presetId" << QVariant(u"warm_paper"_qs);
        QTest::newRow("default font") << empty << "fontFamilyId" << QVariant(u"lxgwwenkai"_qs);
        QTest::newRow("default background") << empty << "background" << QVariant(kDefaultBackground);
        QTest::newRow("default high contrast") << empty << "highContrast" << QVariant(false);
        QTest::newRow("default locale") << empty << "localeSetting" << QVariant(u"system"_qs);
        QTest::newRow("default pen name") << empty << "penName" << QVariant(QString());
        QTest::newRow("default display name") << empty << "accountDisplayName" << QVariant(QString());
        QTest::newRow("default font scale") << empty << "editorFontScale" << QVariant(1.0);
        QTest::newRow("default autosave") << empty << "autosaveEnabled" << QVariant(true);
        QTest::newRow("default delay") << empty << "autosaveDelayMillis" << QVariant(qint64(800));
        QTest::newRow("default retention") << empty << "snapshotRetentionCount" << QVariant(qint64(5));
        QTest::newRow("default key sound") << empty << "editorKeySoundEnabled" << QVariant(false);
        QTest::newRow("default sound style") << empty << "editorKeySoundStyle" << QVariant(u"typewriter"_qs);
        QTest::newRow("default volume") << empty << "editorKeySoundVolume" << QVariant(0.35);
        // An invalid QVariant means the optional is absent. That is not the same as the empty
        // string expected for the pen name.
        QTest::newRow("default root path") << empty << "workspaceRootPath" << QVariant();
        QTest::newRow("default grid") << empty << "preferGridView" << QVariant(false);
        QTest::newRow("default descending") << empty << "preferDescendingSort" << QVariant(false);
        QTest::newRow("default stats card") << empty << "showStatsOverviewCard" << QVariant(true);
        QTest::newRow("default trash card") << empty << "showTrashRetentionNoticeCard" << QVariant(true);

        // Stored values that are read as they are.
        QTest::newRow("delay below any range") << row("settings.editor.autosave_delay_ms", "50")
                                               << "autosaveDelayMillis" << QVariant(qint64(50));
        QTest::newRow("font scale kept")
            << row("settings.editor.font_scale", "1.25") << "editorFontScale" << QVariant(1.25);
        // A whole number is accepted where a fraction is possible, so 1 reads as 1.0. The reverse
        // does not hold: see the delay written as 900.0 below.
        QTest::newRow("integer as float")
            << row("settings.editor.key_sound_volume", "1") << "editorKeySoundVolume" << QVariant(1.0);
        QTest::newRow("empty pen name")
            << row("settings.profile.pen_name", "\"\"") << "penName" << QVariant(QString());
        // Spaces inside the quotes survive decoding. Trimming is left to LocalAuthorName::resolve,
        // tested at the end of this class.
        QTest::newRow("unicode display name") << row("settings.profile.account_display_name", "\"  林 \"")
                                              << "accountDisplayName" << QVariant(u"  林 "_qs);
        QTest::newRow("root path") << row("settings.workspace.root_path", "\"/home/a b\"")
                                   << "workspaceRootPath" << QVariant(u"/home/a b"_qs);
        QTest::newRow("locale en") << row("settings.appearance.locale", "\"en\"") << "localeSetting"
                                   << QVariant(u"en"_qs);
        QTest::newRow("style wood") << row("settings.editor.key_sound_style", "\"wood\"")
                                    << "editorKeySoundStyle" << QVariant(u"wood"_qs);
        QTest::newRow("hidden card") << row("settings.stats.show_overview_card", "false")
                                     << "showStatsOverviewCard" << QVariant(false);

        // Out of range: only the volume is clamped.
        QTest::newRow("volume above one")
            << row("settings.editor.key_sound_volume", "1.7") << "editorKeySoundVolume" << QVariant(1.0);
        // A number beyond the range still counts as a volume, so the nearer bound is used and not
        // the default 0.35: 1.7 becomes 1.0 and -0.2 becomes 0.0.
        QTest::newRow("volume below zero")
            << row("settings.editor.key_sound_volume", "-0.2") << "editorKeySoundVolume" << QVariant(0.0);
        // This is 2^64 - 1, more than a qint64 can hold (at most 9223372036854775807). The result
        // is the default 800, neither the largest value nor the -1 that wrapping would give.
        QTest::newRow("huge integer") << row("settings.editor.autosave_delay_ms", "18446744073709551615")
                                      << "autosaveDelayMillis" << QVariant(qint64(800));

        // Wrong type or not JSON: the default.
        QTest::newRow("delay as digits text") << row("settings.editor.autosave_delay_ms", "\"900\"")
                                              << "autosaveDelayMillis" << QVariant(qint64(800));
        QTest::newRow("delay with fraction") << row("settings.editor.autosave_delay_ms", "800.5")
                                             << "autosaveDelayMillis" << QVariant(qint64(800));
        // The way the number is written decides, not its value: 900.0 is whole, but its fraction
        // part makes the delay fall back to 800 instead of reading as 900.
        QTest::newRow("delay as 900.0") << row("settings.editor.autosave_delay_ms", "900.0")
                                        << "autosaveDelayMillis" << QVariant(qint64(800));
        // Both boolean cases use a value whose loose reading is the opposite of the default: 0
        // would switch off what is on, and the text "true" would switch on what is off. Getting
        // the default back shows the value was rejected, not converted.
        QTest::newRow("bool as number")
            << row("settings.editor.autosave_enabled", "0") << "autosaveEnabled" << QVariant(true);
        QTest::newRow("bool as text")
            << row("settings.library.prefer_grid_view", "\"true\"") << "preferGridView" << QVariant(false);
        QTest::newRow("volume as text")
            << row("settings.editor.key_sound_volume", "\"0.5\"") << "editorKeySoundVolume" << QVariant(0.35);
        QTest::newRow("pen name as number")
            << row("settings.profile.pen_name", "12") << "penName" << QVariant(QString());
        // The settings page stores null when the folder is cleared, so null has to mean the same
        // as a missing key here: no folder. The font family below treats the two differently.
        QTest::newRow("root path null")
            << row("settings.workspace.root_path", "null") << "workspaceRootPath" << QVariant();
        QTest::newRow("unknown style") << row("settings.editor.key_sound_style", "\"piano\"")
                                       << "editorKeySoundStyle" << QVariant(u"typewriter"_qs);
        QTest::newRow("unknown locale")
            << row("settings.appearance.locale", "\"fr\"") << "localeSetting" << QVariant(u"system"_qs);
        // Style names are compared with their case: wood is accepted above, Wood counts as
        // unknown.
        QTest::newRow("style name in other case") << row("settings.editor.key_sound_style", "\"Wood\"")
                                                  << "editorKeySoundStyle" << QVariant(u"typewriter"_qs);
        // night_voyage is a preset the decoder can return, but without quotes the text does not
        // parse, so the name is not picked up.
        QTest::newRow("not JSON") << row("settings.appearance.theme_preset", "night_voyage") << "presetId"
                                  << QVariant(u"warm_paper"_qs);
        // A value that cannot be parsed, cut off like this one or empty like the next, gives its
        // field the default and does not stop the decode.
        QTest::newRow("truncated JSON") << row("settings.editor.snapshot_retention_count", "{")
                                        << "snapshotRetentionCount" << QVariant(qint64(5));
        QTest::newRow("empty text") << row("settings.editor.snapshot_retention_count", "")
                                    << "snapshotRetentionCount" << QVariant(qint64(5));

        // The theme preset and the legacy theme key.
        QTest::newRow("stored preset") << row("settings.appearance.theme_preset", "\"sky_note\"")
                                       << "presetId" << QVariant(u"sky_note"_qs);
        // Well-formed text that names no preset ends at the default, just as broken JSON does.
        QTest::newRow("unknown preset") << row("settings.appearance.theme_preset", "\"neon\"") << "presetId"
                                        << QVariant(u"warm_paper"_qs);
        QTest::newRow("legacy dark") << row("settings.appearance.theme_mode", "\"dark\"") << "presetId"
                                     << QVariant(u"night_voyage"_qs);
        QTest::newRow("legacy light") << row("settings.appearance.theme_mode", "\"light\"") << "presetId"
                                      << QVariant(u"classic_light"_qs);
        // The legacy value system has no preset of its own and lands on the same one as an empty
        // table.
        QTest::newRow("legacy system") << row("settings.appearance.theme_mode", "\"system\"") << "presetId"
                                       << QVariant(u"warm_paper"_qs);
        // With both keys present the newer one wins: green_field comes out, not the night_voyage
        // that the legacy dark would give.
        QTest::newRow("legacy ignored beside preset")
            << rows({{"settings.appearance.theme_mode", "\"dark\""},
                     {"settings.appearance.theme_preset", "\"green_field\""}})
            << "presetId" << QVariant(u"green_field"_qs);
        // The number 7 is valid JSON but not text, so the preset key is passed over and the legacy
        // key is asked next: dark gives night_voyage.
        QTest::newRow("unreadable preset falls to legacy")
            << rows({{"settings.appearance.theme_mode", "\"dark\""},
                     {"settings.appearance.theme_preset", "7"}})
            << "presetId" << QVariant(u"night_voyage"_qs);

        // Font family: a present key decides, even as null.
        QTest::newRow("font null") << row("settings.appearance.font_family", "null") << "fontFamilyId"
                                   << QVariant();
        // The text does not parse, yet the key exists, so the result is no font at all and not the
        // default lxgwwenkai of an empty table. No font is a real choice: the page stores it when
        // the system font is picked.
        QTest::newRow("font unreadable")
            << row("settings.appearance.font_family", "x") << "fontFamilyId" << QVariant();
        // The decoder hands this id on as text. It does not turn it into an absent font.
        QTest::newRow("font stored") << row("settings.appearance.font_family", "\"system-default\"")
                                     << "fontFamilyId" << QVariant(u"system-default"_qs);

        // Background: any one of the three keys turns off the default.
        QTest::newRow("asset without path") << rows({{"settings.appearance.background_kind", "\"asset\""},
                                                     {"settings.appearance.background_asset", "null"}})
                                            << "background" << QVariant(kNoImage);
        // A stored picture without an opacity gets 0.16. The 0.09 belongs to the built-in
        // background and is not reused for other pictures.
        QTest::newRow("asset without opacity")
            << rows({{"settings.appearance.background_kind", "\"asset\""},
                     {"settings.appearance.background_asset", "\"bg/moon.webp\""}})
            << "background" << QVariant(u"asset|bg/moon.webp|0.16"_qs);
        // Unlike the sound volume, the opacity is passed through as stored, so 1.5 stays 1.5.
        QTest::newRow("asset opacity not clamped")
            << rows({{"settings.appearance.background_kind", "\"asset\""},
                     {"settings.appearance.background_asset", "\"bg/moon.webp\""},
                     {"settings.appearance.background_opacity", "1.5"}})
            << "background" << QVariant(u"asset|bg/moon.webp|1.5"_qs);
        // The kind decides before the path: with none, a path left in the table is ignored.
        QTest::newRow("kind none with path")
            << rows({{"settings.appearance.background_kind", "\"none\""},
                     {"settings.appearance.background_asset", "\"bg/moon.webp\""}})
            << "background" << QVariant(kNoImage);
        // An opacity alone already counts as a stored background, so the default picture is
        // dropped. With no kind beside it the result is no picture, and the stored 0.2 is gone as
        // well.
        QTest::newRow("only opacity")
            << row("settings.appearance.background_opacity", "0.2") << "background" << QVariant(kNoImage);
        // An unknown kind is read like none, so the path next to it has no effect.
        QTest::newRow("unknown kind") << rows({{"settings.appearance.background_kind", "\"video\""},
                                               {"settings.appearance.background_asset", "\"bg/moon.webp\""}})
                                      << "background" << QVariant(kNoImage);
    }

    // Decodes the whole table and then picks out one field by name. As field() returns a QVariant,
    // texts, numbers, booleans and absent values share this one comparison.
    void decodesEachKeyLeniently() {
        QFETCH(AppSettingsRows, stored);
        QFETCH(QString, name);
        QFETCH(QVariant, expected);
        QCOMPARE(field(AppSettingsCodec::decode(stored), name), expected);
    }

    // The defaults exist in two places, in the decoder and in a default-constructed state.
    // Comparing whole objects shows when one of them changes without the other.
    void emptyRowsDecodeToTheBuiltInDocument() { QCOMPARE(AppSettingsCodec::decode({}), AppSettingsState()); }

    // The state is filled with values that are easily damaged on the way: an absent font, a path
    // outside ASCII, spaces around the pen name, a whole-number scale and a very short delay.
    // Fields not set here keep their defaults and are encoded too.
    void encodesAllKeysAsTheyAreAndRoundTrips() {
        AppSettingsState state;
        state.appearance = {.presetId = u"cherry_rain"_qs,
                            .fontFamilyId = std::nullopt,
                            .background = appearance::AppBackgroundSpec{appearance::AppBackgroundKind::Asset,
                                                                        u"/pics/写作.png"_qs, 0.25},
                            .highContrast = true};
        state.localeSetting = AppLocaleSetting::Zh;
        state.penName = u" 山 "_qs;
        state.editorFontScale = 1.0;
        state.autosaveDelayMillis = 50;
        state.editorKeySoundStyle = EditorKeySoundStyle::Retro;
        state.editorKeySoundVolume = 0.5;
        state.workspaceRootPath = u"/w"_qs;
        state.showTrashRetentionNoticeCard = false;

        const auto encoded = AppSettingsCodec::encode(state);
        // The decode table above names 19 fields. The background takes three keys (kind, asset and
        // opacity), which makes 21. A new setting has to raise both counts.
        QCOMPARE(encoded.size(), std::size_t(21));
        AppSettingsRows stored;
        for (const auto& [key, value] : encoded) {
            QVERIFY2(key.startsWith(u"settings."), qPrintable(key));
            stored.insert(key, value);
        }
        // Inserting a key twice would replace the first value, so the same count after filling the
        // table means that no key was encoded twice.
        QCOMPARE(stored.size(), 21);
        // An absent font has to be written as null. If the key were left out, decoding would bring
        // back the default font and undo the choice.
        QCOMPARE(stored.value(u"settings.appearance.font_family"_qs), u"null"_qs);
        // A whole scale keeps its fraction digit in the stored text.
        QCOMPARE(stored.value(u"settings.editor.font_scale"_qs), u"1.0"_qs);
        QCOMPARE(stored.value(u"settings.editor.autosave_delay_ms"_qs), u"50"_qs);
        QCOMPARE(stored.value(u"settings.profile.pen_name"_qs), u"\" 山 \""_qs);
        QCOMPARE(stored.value(u"settings.appearance.background_asset"_qs), u"\"/pics/写作.png\""_qs);
        QCOMPARE(AppSettingsCodec::decode(stored), state);
    }

    // The last three columns hold stored JSON text, so null without quotes is the JSON null, while
    // none is a quoted string.
    void encodesMissingBackgroundsAsNone_data() {
        QTest::addColumn<std::optional<appearance::AppBackgroundSpec>>("background");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("asset");
        QTest::addColumn<QString>("opacity");
        QTest::newRow("absent") << std::optional<appearance::AppBackgroundSpec>() << "\"none\""
                                << "null"
                                << "null";
        // Both cases store the kind none and no asset, but they differ in opacity: an absent
        // background has none to write, the explicit spec writes its 0.0.
        QTest::newRow("no image") << std::optional(appearance::AppBackgroundSpec::none()) << "\"none\""
                                  << "null"
                                  << "0.0";
    }

    void encodesMissingBackgroundsAsNone() {
        QFETCH(std::optional<appearance::AppBackgroundSpec>, background);
        QFETCH(QString, kind);
        QFETCH(QString, asset);
        QFETCH(QString, opacity);
        AppSettingsState state;
        // The round trip is not exact for the absent case: std::nullopt goes in and
        // AppBackgroundSpec::none() comes out, because the three keys exist once they are written.
        state.appearance.background = background;
        AppSettingsRows stored;
        for (const auto& [key, value] : AppSettingsCodec::encode(state)) {
            stored.insert(key, value);
        }
        QCOMPARE(stored.value(u"settings.appearance.background_kind"_qs), kind);
        QCOMPARE(stored.value(u"settings.appearance.background_asset"_qs), asset);
        QCOMPARE(stored.value(u"settings.appearance.background_opacity"_qs), opacity);
        // Once stored, the explicit choice stays: no default background comes back.
        QCOMPARE(AppSettingsCodec::decode(stored).appearance.background,
                 appearance::AppBackgroundSpec::none());
    }

    // What a user picks in the appearance sheet is what the next start shows.
    void appearanceChoicesSurviveARestart_data() {
        // The columns are the background in use before, the path picked in the sheet (absent when
        // the user wants no picture), and the text form expected after reloading.
        QTest::addColumn<std::optional<appearance::AppBackgroundSpec>>("before");
        QTest::addColumn<std::optional<QString>>("picked");
        QTest::addColumn<QString>("restored");
        const QString paper = u"assets/cover/legacy/images/cover/novel-backgrounds/readest/paper-texture.webp"_qs;
        // The opacity 0.3 differs from both 0.16 and 0.09, so the result tells whether it was kept
        // or replaced.
        const appearance::AppBackgroundSpec moon{appearance::AppBackgroundKind::Asset, u"/pics/moon.png"_qs, 0.3};
        QTest::newRow("none chosen stays none") << std::optional(moon) << std::optional<QString>() << kNoImage;
        // The spec without a picture has opacity 0, which would leave a newly picked picture
        // invisible. Picking one therefore sets 0.16.
        QTest::newRow("picture after none shows at 0.16")
            << std::optional(appearance::AppBackgroundSpec::none()) << std::optional(paper) << u"asset|"_qs + paper + u"|0.16"_qs;
        QTest::newRow("picture without background shows at 0.16")
            << std::optional<appearance::AppBackgroundSpec>() << std::optional(paper) << u"asset|"_qs + paper + u"|0.16"_qs;
        QTest::newRow("picture keeps the opacity") << std::optional(moon) << std::optional(paper)
                                                   << u"asset|"_qs + paper + u"|0.3"_qs;
    }

    // The restart is played by encoding the state into rows and decoding a new state from nothing
    // but those rows.
    void appearanceChoicesSurviveARestart() {
        QFETCH(std::optional<appearance::AppBackgroundSpec>, before);
        QFETCH(std::optional<QString>, picked);
        QFETCH(QString, restored);
        AppSettingsState state;
        state.appearance.background = before;
        state.appearance = appearance::AppAppearanceChoices::chooseBackground(state.appearance, picked);
        AppSettingsRows stored;
        for (const auto& [key, value] : AppSettingsCodec::encode(state)) {
            stored.insert(key, value);
        }
        const AppSettingsState reloaded = AppSettingsCodec::decode(stored);
        QCOMPARE(field(reloaded, u"background"_qs), QVariant(restored));
        // This covers the rest of the appearance, and the none case too: had choosing no picture
        // left the background absent, the reload would give none() and the two would differ.
        QCOMPARE(reloaded.appearance, state.appearance);
    }

    // In AppSettingsChanges an absent member means "leave it alone", so it cannot also mean "set
    // to absent". A separate flag clears the workspace folder.
    void copyWithReplacesOnlyWhatIsGiven() {
        AppSettingsState state;
        state.editorFontScale = 1.4;
        state.workspaceRootPath = u"/old"_qs;
        AppSettingsChanges changes;
        changes.penName = u"p"_qs;
        changes.workspaceRootPath = u"/new"_qs;
        // A new folder and the clear flag are given together on purpose. The flag wins: the result
        // has no folder, neither /new nor /old.
        changes.clearWorkspaceRootPath = true;
        const AppSettingsState next = state.copyWith(changes);
        QCOMPARE(next.penName, u"p"_qs);
        QVERIFY(!next.workspaceRootPath);
        QCOMPARE(next.editorFontScale, 1.4);
        // Comparing with a hand-made copy of the whole state catches a field that copyWith loses
        // or alters beyond the ones looked at above.
        AppSettingsState expected = state;
        expected.penName = u"p"_qs;
        expected.workspaceRootPath.reset();
        QCOMPARE(next, expected);
    }

    // The display name comes first, then the pen name, then a word in the language of the locale.
    // Names are trimmed, and one with nothing left counts as absent.
    void resolvesTheAuthorName_data() {
        QTest::addColumn<std::optional<QString>>("displayName");
        QTest::addColumn<std::optional<QString>>("penName");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("expected");
        const QLocale english(QLocale::English);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        const std::optional<QString> none;
        QTest::newRow("display name trimmed")
            << std::optional(u"  Ann \u3000"_qs) << std::optional(u"Pen"_qs) << english << u"Ann"_qs;
        QTest::newRow("blank display name")
            << std::optional(u" \u00a0"_qs) << std::optional(u" Pen "_qs) << english << u"Pen"_qs;
        QTest::newRow("absent display name") << none << std::optional(u"Pen"_qs) << english << u"Pen"_qs;
        QTest::newRow("both blank english")
            << std::optional(u""_qs) << std::optional(u"  "_qs) << english << u"anonymous"_qs;
        QTest::newRow("both absent chinese") << none << none << chinese << u"匿名"_qs;
    }

    // The locale is an argument, so the fallback word does not depend on the language of the
    // machine that runs the test.
    void resolvesTheAuthorName() {
        QFETCH(std::optional<QString>, displayName);
        QFETCH(std::optional<QString>, penName);
        QFETCH(QLocale, locale);
        QFETCH(QString, expected);
        QCOMPARE(LocalAuthorName::resolve(displayName, penName, locale), expected);
    }
};

QUILLORY_TEST_CLASS(AppSettingsCodecTest)
#include "app_settings_codec_test.moc"
