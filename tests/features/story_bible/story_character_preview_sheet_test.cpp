/*
 * Builds a character preview sheet from in-memory profiles and looks up its parts by object name,
 * so a case turns on which named widgets exist and what text they carry. The cases share one small
 * base profile and set only the fields they are about. A section without content has to be missing
 * from the widget tree: findChild also finds hidden widgets, so hiding one would not be enough.
 */
#include "test_registry.h"

#include "product_look.h"

#include "features/story/presentation/character_chips.h"
#include "features/story_bible/presentation/story_character_preview_sheet.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story_bible;
using story::StoryCharacterProfile;

namespace {

// Sets ids, a name and the lead tier and leaves the rest at its defaults. The bare profile case
// relies on that: a gender, summary, story or tag added here would bring up a section it expects
// to be absent.
StoryCharacterProfile previewProfile() {
    StoryCharacterProfile profile;
    profile.characterBlockId = QStringLiteral("c1");
    profile.workId = QStringLiteral("w1");
    profile.name = QStringLiteral("Lin Qing");
    profile.roleTier = story::StoryCharacterRoleTier::lead;
    return profile;
}

// The flag picks the label language: false gives labels such as "Backstory", while true gives
// Chinese ones, as the last case checks.
const StoryCharacterStrings kEnglish{false};

}  // namespace

class StoryCharacterPreviewSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    // An empty chip column means that no gender chip is expected at all.
    void genderSection_data() {
        QTest::addColumn<std::optional<QString>>("gender");
        QTest::addColumn<QString>("chip");
        QTest::newRow("female") << std::optional<QString>(QStringLiteral("female")) << QStringLiteral("Gender Female");
        QTest::newRow("male") << std::optional<QString>(QStringLiteral("male")) << QStringLiteral("Gender Male");
        // A stored text that names no gender counts as absent; it is not shown raw.
        QTest::newRow("unparsable") << std::optional<QString>(QStringLiteral("robot?")) << QString();
        QTest::newRow("absent") << std::optional<QString>() << QString();
    }
    void genderSection() {
        QFETCH(std::optional<QString>, gender);
        QFETCH(QString, chip);
        StoryCharacterProfile profile = previewProfile();
        profile.gender = gender;
        StoryCharacterPreviewSheet sheet(profile, kEnglish);
        auto* shown = sheet.findChild<CharacterMetaChip*>(QStringLiteral("story-character-preview-gender"));
        if (chip.isEmpty()) {
            QVERIFY(!shown);
            // The section is looked up as well as the chip, since a heading with nothing under it
            // would pass the first check.
            QVERIFY(!sheet.findChild<QWidget*>(QStringLiteral("story-character-preview-gender-section")));
        } else {
            QVERIFY(shown);
            QCOMPARE(shown->text(), chip);
        }
    }

    void textSectionsAreTrimmedAndBlankOnesLeftOut() {
        StoryCharacterProfile profile = previewProfile();
        // Whitespace only, including the full-width space U+3000, which Qt's trimming also
        // removes.
        profile.summary = QStringLiteral(" \u3000 \n");
        profile.story = QStringLiteral("\n  Raised by the river.  \n");
        StoryCharacterPreviewSheet sheet(profile, kEnglish);
        QVERIFY(!sheet.findChild<QWidget*>(QStringLiteral("story-character-preview-summary-section")));
        auto* backstory = sheet.findChild<QLabel*>(QStringLiteral("story-character-preview-backstory"));
        QVERIFY(backstory);
        QCOMPARE(backstory->text(), QStringLiteral("Raised by the river."));
        auto* title = sheet.findChild<QLabel*>(QStringLiteral("story-character-preview-backstory-section-title"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("Backstory"));
    }

    void twelveTagsShowTwelveChipsAndNoMore() {
        StoryCharacterProfile profile = previewProfile();
        for (int i = 1; i <= 12; ++i) profile.tags << QStringLiteral("t%1").arg(i);
        StoryCharacterPreviewSheet sheet(profile, kEnglish);
        auto* tags = sheet.findChild<CharacterTagChips*>(QStringLiteral("story-character-preview-tags"));
        QVERIFY(tags);
        const QStringList texts = tags->chipTexts();
        QCOMPARE(texts.size(), 12);
        // The size alone is not enough: a row cut to eleven tags plus a "+1" chip would also have
        // twelve texts.
        for (const QString& text : texts) QVERIFY(!text.startsWith(QLatin1Char('+')));
    }

    void bareProfileShowsOnlyTheHeader() {
        StoryCharacterProfile profile = previewProfile();
        // Padded on both sides, so the chip text below also proves that the stage name is trimmed
        // before the label is put in front.
        profile.powerStageName = QStringLiteral("  Core Forming ");
        StoryCharacterPreviewSheet sheet(profile, StoryCharacterStrings{true});
        QVERIFY(sheet.findChild<QWidget*>(QStringLiteral("story-character-preview-header")));
        auto* tier = sheet.findChild<CharacterMetaChip*>(QStringLiteral("story-character-preview-tier"));
        QVERIFY(tier);
        QCOMPARE(tier->text(), QStringLiteral("主角"));
        auto* stage = sheet.findChild<CharacterMetaChip*>(QStringLiteral("story-character-preview-power-stage"));
        QVERIFY(stage);
        QCOMPARE(stage->text(), QStringLiteral("当前境界 Core Forming"));
        // Expands to names such as "story-character-preview-gender-section". Tier and power stage
        // are found without any of these sections.
        for (const char* key : {"gender", "summary", "backstory", "tags"}) {
            QVERIFY(!sheet.findChild<QWidget*>(QStringLiteral("story-character-preview-%1-section").arg(key)));
        }
    }
};

QUILLORY_TEST_CLASS(StoryCharacterPreviewSheetTest)

#include "story_character_preview_sheet_test.moc"
