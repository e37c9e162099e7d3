/*
 * Looks up graph kinds by their text in the catalogue, the view registry and the guide strings,
 * and checks the dismissed flag against an in-memory preference store. The lookups treat unknown
 * kinds differently: the catalogue and the registry return null, while the guide strings fall back
 * to a general hint. A kind known to one need not be known to another, as "power" has a view and a
 * hint but no catalogue entry.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "features/story/data/story_graph_guide_store.h"
#include "features/story/domain/story_design_graph_catalog.h"
#include "features/story/domain/story_design_graph_guide_strings.h"
#include "features/story/domain/story_graph_view_registry.h"
#include "l10n/app_localizations.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

// What the product knows of a design graph kind without opening the graph:
// its catalogue entry, its registered view, its guide hint and the flag of
// its closed guide card.
class StoryGraphViewRegistryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogueLookup_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::newRow("outline") << QStringLiteral("rhythm_tree") << QStringLiteral("Rhythm tree");
        // An empty title marks a row that must find no entry.
        QTest::newRow("rhythm") << QStringLiteral("rhythm") << QString();
        QTest::newRow("faction") << QStringLiteral("faction") << QString();
        QTest::newRow("power") << QStringLiteral("power") << QString();
        QTest::newRow("empty") << QStringLiteral("") << QString();
        QTest::newRow("none") << QString() << QString();
    }
    void catalogueLookup() {
        QFETCH(QString, kind);
        QFETCH(QString, title);
        // The expected titles are English. The object is named so that it lives until the end of
        // the slot; a temporary would be gone before the lookups.
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const StoryDesignGraphDescriptor* found = findStoryDesignGraphDescriptor(kind);
        QCOMPARE(found != nullptr, !title.isEmpty());
        if (found) {
            // The title comes from the localisations passed in, not from the descriptor alone.
            // Only the "rhythm_tree" row gets this far, which is why the subtitle can be a fixed
            // text.
            QCOMPARE(localizedTitle(*found, l10n::AppLocalizations::of()), title);
            QCOMPARE(localizedSubtitle(*found, l10n::AppLocalizations::of()),
                     QStringLiteral("Major and minor beats of the story"));
        }
    }

    void registeredViews_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("registered");
        // Qt Test turns a const char* streamed into a row into a QString, so it fits the QString
        // column.
        for (const char* kind : {"rhythm_tree", "world", "power", "faction"}) QTest::newRow(kind) << kind << true;
        QTest::newRow("bond") << QStringLiteral("bond") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void registeredViews() {
        QFETCH(QString, kind);
        QFETCH(bool, registered);
        // Bond is not among the four contributions, so its row must give null although the kind
        // has a catalogue entry.
        const StoryGraphViewRegistry registry({createRhythmGraphContribution(), createWorldGraphContribution(),
                                               createPowerGraphContribution(), createFactionGraphContribution()});
        const StoryGraphViewContribution* found = registry.contributionFor(kind);
        QCOMPARE(found != nullptr, registered);
        if (found) QCOMPARE(found->kind, kind);
    }

    void aLaterContributionOfAKindReplacesTheEarlier() {
        // The same kind is given twice already at construction, so duplicates must be accepted
        // there as well as in registerContribution.
        StoryGraphViewRegistry registry({createWorldGraphContribution(), createWorldGraphContribution()});
        const StoryGraphViewContribution* first = registry.contributionFor(QStringLiteral("world"));
        QVERIFY(first);
        registry.registerContribution(createWorldGraphContribution());
        // Looks the kind up again instead of using first, since registering may have replaced the
        // entry it pointed to.
        QCOMPARE(registry.contributionFor(QStringLiteral("world"))->kind, QStringLiteral("world"));
        QVERIFY(!registry.contributionFor(QStringLiteral("bond")));
    }

    void guideHints_data() {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("startsWith");
        QTest::newRow("world en") << false << QStringLiteral("world") << QStringLiteral("Start from world rules");
        QTest::newRow("outline zh") << true << QStringLiteral("rhythm_tree") << QStringLiteral("先立书节点");
        QTest::newRow("bond en") << false << QStringLiteral("bond") << QStringLiteral("Select the protagonist");
        QTest::newRow("power zh") << true << QStringLiteral("power") << QStringLiteral("按阶段从低到高");
        QTest::newRow("faction en") << false << QStringLiteral("faction") << QStringLiteral("Set regions first");
        // "timeline" and the null kind below have no hint of their own and get the general one, in
        // the language chosen by the flag.
        QTest::newRow("unknown en") << false << QStringLiteral("timeline") << QStringLiteral("Start with the core nodes");
        QTest::newRow("unknown zh") << true << QString() << QStringLiteral("先建立核心节点");
    }
    void guideHints() {
        QFETCH(bool, chinese);
        QFETCH(QString, kind);
        QFETCH(QString, startsWith);
        // Compares only the beginning, so the rest of a hint can be reworded without touching the
        // rows.
        QVERIFY(StoryDesignGraphGuideStrings{chinese}.hintForKind(kind).startsWith(startsWith));
    }

    void theGuideFlagIsPerKind() {
        // Held by the test as well as by the store, so the raw preference can be read at the end.
        auto preferences = std::make_shared<platform::MemoryPreferenceStore>();
        StoryGraphGuideStore store(preferences);
        // A flag that was never written reads as not dismissed, so a guide shows until it is
        // closed.
        QVERIFY(!store.isDismissed(QStringLiteral("power")));
        store.markDismissed(QStringLiteral("power"));
        QVERIFY(store.isDismissed(QStringLiteral("power")));
        QVERIFY(!store.isDismissed(QStringLiteral("faction")));
        // The key is a fixed prefix followed by the kind. It is what saved preferences are found
        // by, so changing it would make closed guides appear again. readBool returns an optional,
        // which tells a stored value from an absent one.
        QCOMPARE(preferences->readBool(QStringLiteral("story_graph_guide_dismissed_v1_power")), std::optional(true));
    }
};

QUILLORY_TEST_CLASS(StoryGraphViewRegistryTest)
#include "story_graph_view_registry_test.moc"
