/*
 * Checks how stored text turns into role tiers and faction alignments and back again. Role tiers
 * are read loosely, with blanks, letter case and separators folded, while alignments must match
 * exactly. In both cases text that is not recognized falls back to a default value instead of
 * failing.
 */
#include "test_registry.h"

#include "story_metatypes.h"

#include "features/story/domain/faction_alignment.h"
#include "features/story/domain/story_character_role_tier.h"

#include <QTest>

using namespace quillory::story;

// QTest passes column values as Qt metatypes. This macro belongs outside any namespace, so the
// using directive has to come before it.
Q_DECLARE_METATYPE(StoryCharacterRoleTier)
Q_DECLARE_METATYPE(FactionAlignment)

class StoryCharacterRoleTierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsRoleTiers_data() {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::addColumn<StoryCharacterRoleTier>("tier");
        QTest::newRow("lead") << std::optional<QString>(QStringLiteral("lead")) << StoryCharacterRoleTier::lead;
        QTest::newRow("snake case") << std::optional<QString>(QStringLiteral("secondary_lead"))
                                    << StoryCharacterRoleTier::secondaryLead;
        // Outer blanks are trimmed, case is ignored and a hyphen works like the underscore in the
        // row above.
        QTest::newRow("folded") << std::optional<QString>(QStringLiteral(" Secondary-Lead "))
                                << StoryCharacterRoleTier::secondaryLead;
        QTest::newRow("camel case") << std::optional<QString>(QStringLiteral("secondaryLead"))
                                    << StoryCharacterRoleTier::secondaryLead;
        QTest::newRow("temporary") << std::optional<QString>(QStringLiteral("TEMPORARY"))
                                   << StoryCharacterRoleTier::temporary;
        // Empty, unknown and absent values all give supporting, so a caller cannot tell from the
        // result that the stored value was unusable.
        QTest::newRow("empty") << std::optional<QString>(QString()) << StoryCharacterRoleTier::supporting;
        QTest::newRow("unknown") << std::optional<QString>(QStringLiteral("hero")) << StoryCharacterRoleTier::supporting;
        QTest::newRow("absent") << std::optional<QString>() << StoryCharacterRoleTier::supporting;
    }
    void readsRoleTiers() {
        QFETCH(std::optional<QString>, value);
        QFETCH(StoryCharacterRoleTier, tier);
        QCOMPARE(storyCharacterRoleTierFromStorageValue(value), tier);
        // Writing a tier and reading it back must give the same tier. For a row such as hero this
        // tests supporting, the fallback, and not the original text.
        QCOMPARE(storyCharacterRoleTierFromStorageValue(storyCharacterRoleTierStorageValue(tier)), tier);
        // Temporary is the one tier in this table that is not formal.
        QCOMPARE(isFormalRoleTier(tier), tier != StoryCharacterRoleTier::temporary);
    }

    void readsAlignments_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<FactionAlignment>("alignment");
        // Tells a real match from the fallback: the rows neutral and unknown both give neutral,
        // but only the first is exact.
        QTest::addColumn<bool>("exact");
        QTest::newRow("righteous") << QStringLiteral("righteous") << FactionAlignment::righteous << true;
        QTest::newRow("neutral") << QStringLiteral("neutral") << FactionAlignment::neutral << true;
        QTest::newRow("evil") << QStringLiteral("evil") << FactionAlignment::evil << true;
        // Unlike role tiers, alignments are not folded, so the capital letter alone turns Evil
        // into neutral.
        QTest::newRow("other case") << QStringLiteral("Evil") << FactionAlignment::neutral << false;
        QTest::newRow("empty") << QString() << FactionAlignment::neutral << false;
        QTest::newRow("unknown") << QStringLiteral("unknown") << FactionAlignment::neutral << false;
    }
    void readsAlignments() {
        QFETCH(QString, value);
        QFETCH(FactionAlignment, alignment);
        QFETCH(bool, exact);
        QCOMPARE(readFactionAlignment(value), alignment);
        // The optional reader reports unrecognized text as no value, where readFactionAlignment
        // hides it behind neutral.
        QCOMPARE(factionAlignmentFromStorage(value).has_value(), exact);
        // Only exact text can be written back unchanged. Evil reads as neutral, whose stored form
        // differs from the input.
        if (exact) {
            QCOMPARE(factionAlignmentStorageValue(alignment), value);
        }
    }
};

QUILLORY_TEST_CLASS(StoryCharacterRoleTierTest)
#include "story_character_role_tier_test.moc"
