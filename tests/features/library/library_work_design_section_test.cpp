/*
 * Drives the design section of a work's page against a real workspace and checks its cards, counts
 * and entry rows. DesignSpace creates one work, adds graphs and nodes to it, and builds a
 * LibraryWorkDesignSection whose open callback appends graph ids to a shared list. Data is written
 * through the repository, and the tests poll the section's children by object name until the
 * section has caught up. Whatever is expected to be absent is checked only after something that
 * must be present has appeared, since an absence seen too early proves nothing.
 */
#include "test_registry.h"

#include "scoped_language.h"

#include "../story/workspace/workspace_fixture.h"

#include "features/library/presentation/library_design_entry_row.h"
#include "features/library/presentation/library_work_badge.h"
#include "features/library/presentation/library_work_design_section.h"
#include "features/story/data/foreshadowing_store.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_design_graph_seeds.h"
#include "features/story/data/story_graph_drafts.h"
#include "features/story/data/story_graph_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/story_character_role_tier.h"
#include "l10n/localized_text.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using namespace quillory::library;
using quillory::story::test::WorkspaceSpace;
using quillory::test::run;

namespace design_section_test {

// Has to outlive the sections it makes, because their open callback writes to opened through this.
// The tests ensure it by declaring the DesignSpace first.
struct DesignSpace {
    // Declared before workspace, which is opened from it during initialisation.
    WorkspaceSpace space;
    std::shared_ptr<story::StoryWorkspaceRepository> workspace{space.open()};
    QStringList opened;
    QString workId;

    // Every graph, character and chapter in these tests hangs on the work created here, so workId
    // is set before a helper can use it.
    explicit DesignSpace(NouvraGenre genre = NouvraGenre::LongNovel) {
        NouvraWorkDraft draft;
        draft.title = QStringLiteral("The Lamp-Keeper");
        draft.genre = genre;
        workId = run(workspace->createWork(draft)).id;
    }
    story::StoryRepository& stories() { return *workspace->storyRepository(); }

    // The flag people selects the part with characters and relationships; without it the tests
    // look at the outline, world and foreshadowing cards.
    std::unique_ptr<LibraryWorkDesignSection> section(bool people = false, bool readOnly = false) {
        LibraryWorkDesignInputs inputs;
        inputs.repository = workspace;
        inputs.workId = workId;
        // The genre is taken from the saved work rather than from the constructor's argument, so
        // the surface matches what the repository holds.
        inputs.designSurface = capabilities(nouvraGenreFromStorage(run(workspace->getWork(workId))->genre)).designSurface;
        inputs.people = people;
        inputs.readOnly = readOnly;
        inputs.onOpenGraph = [this](const QString& graphId) { opened << graphId; };
        auto made = std::make_unique<LibraryWorkDesignSection>(std::move(inputs));
        made->resize(820, 900);
        made->show();
        return made;
    }

    // Only id is filled in on the returned graph; its other fields keep their defaults, so callers
    // may use nothing but the id.
    database::StoryGraph graphOfKind(const QString& kind) {
        database::StoryGraph graph;
        graph.id = run(stories().graphs().createManualGraph(kind, kind, workId)).id;
        return graph;
    }
    void addNode(const QString& graphId, const QString& type, const QString& label, json::Json payload = json::Json::object()) {
        story::StoryGraphNodeDraft node;
        // The block must be created before the node, since the node stores its id. Other node
        // types leave blockId unset.
        if (type == u"world_rule") {
            // A world rule's block carries its text.
            story::StoryBlockDraft block;
            block.workId = workId;
            block.kind = type;
            block.title = label;
            // A copy, because the same payload is moved into the node further down.
            block.payload = payload;
            node.blockId = run(stories().blocks().createBlock(block)).id;
        }
        node.graphId = graphId;
        node.nodeType = type;
        node.title = label;
        node.payload = std::move(payload);
        run(stories().graphs().createGraphNode(node));
    }
};

// Gives an empty text while the label does not exist, so QTRY_COMPARE can poll it from the start
// instead of failing on a null pointer.
QString designLabelText(const QWidget& root, const QString& name) {
    auto* label = root.findChild<QLabel*>(name);
    return label != nullptr ? label->text() : QString();
}

}  // namespace design_section_test

using namespace design_section_test;

class LibraryWorkDesignSectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and each data row, so every case
    // starts with English texts and the labels can be compared word for word.
    void init() { texts_.emplace(QStringLiteral("en")); }
    void cleanup() { texts_.reset(); }

    void aMissingOutlineIsCreatedOnceAndOpened() {
        DesignSpace design;
        auto section = design.section();
        QTRY_VERIFY(section->findChild<QWidget*>(QStringLiteral("work-outline-card")) != nullptr);
        // The work has no graph yet, so this click has to create the outline before opening it.
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("work-outline-more")), Qt::LeftButton);
        QTRY_COMPARE(design.opened.size(), 1);
        const std::vector<database::StoryGraph> graphs = run(design.stories().graphs().listGraphs(design.workId));
        QCOMPARE(graphs.size(), std::size_t(1));
        QCOMPARE(graphs.front().kind, QStringLiteral("rhythm_tree"));
        QCOMPARE(design.opened.front(), graphs.front().id);
        // The stage count shows that the section has taken in the new graph. Only then does the
        // second click test opening an existing outline rather than a second creation.
        QTRY_VERIFY(section->findChild<QLabel*>(QStringLiteral("work-outline-stage-count")) != nullptr);
        // The button is looked up again, so no pointer from before the card changed is used.
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("work-outline-more")), Qt::LeftButton);
        QTRY_COMPARE(design.opened.size(), 2);
        QCOMPARE(design.opened.at(1), graphs.front().id);
        // Two clicks, two openings, still one graph.
        QCOMPARE(run(design.stories().graphs().listGraphs(design.workId)).size(), std::size_t(1));
    }

    void theWorldCardCreatesTheSeededWorldGraph() {
        DesignSpace design;
        auto section = design.section();
        QPushButton* create = nullptr;
        // QTRY_VERIFY evaluates its expression repeatedly, so the assignment inside it leaves the
        // button in create as soon as it exists.
        QTRY_VERIFY((create = section->findChild<QPushButton*>(QStringLiteral("work-world-create-entry"))) != nullptr);
        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_COMPARE(design.opened.size(), 1);
        const std::vector<database::StoryGraph> graphs = run(design.stories().graphs().listGraphs(design.workId));
        QCOMPARE(graphs.size(), std::size_t(1));
        QCOMPARE(graphs.front().kind, QStringLiteral("world"));
        QCOMPARE(design.opened.front(), graphs.front().id);
        // Seeded with the rule templates, and the card now shows them.
        const qsizetype seeded = qsizetype(run(design.stories().graphs().getGraphBundle(graphs.front().id)).nodes.size());
        QVERIFY(seeded > 0);
        // Only the start is compared, as the noun changes with the number: one entry reads "1
        // world entry". The blank after the number keeps 1 from matching 12.
        QTRY_VERIFY(designLabelText(*section, QStringLiteral("work-world-count"))
                        .startsWith(QString::number(seeded) + QStringLiteral(" world ")));
        // Once a world graph exists the card must no longer offer to create one.
        QVERIFY(section->findChild<QPushButton*>(QStringLiteral("work-world-create-entry")) == nullptr);
    }

    void aGraphMadeElsewhereIsTaken() {
        DesignSpace design;
        auto section = design.section();
        // Creates the graph directly through the seeds, after the section was built without one.
        story::StoryDesignGraphSeeds seeds(design.workspace->database(), design.stories());
        const database::StoryGraph made = run(seeds.createEmptyBondGraph(design.workId));
        // Asked to create a bond graph, the section must hand back the existing one. The same id
        // and a list of one graph show that no second was made.
        const std::optional<database::StoryGraph> taken = run(section->createDesignGraphForEntry(story::StoryDesignGraphKind::bond));
        QCOMPARE(taken->id, made.id);
        QCOMPARE(run(design.stories().graphs().listGraphs(design.workId)).size(), std::size_t(1));
    }

    void theCardsFollowTheGenre_data() {
        QTest::addColumn<QString>("genre");
        QTest::addColumn<bool>("world");
        QTest::newRow("long novel") << "long-novel" << true;
        QTest::newRow("ebook") << "ebook" << false;
    }

    void theCardsFollowTheGenre() {
        QFETCH(QString, genre);
        QFETCH(bool, world);
        DesignSpace design(nouvraGenreFromStorage(genre));
        auto section = design.section();
        // Both genres have this card, so its arrival shows that the section is built. Without the
        // wait a missing world card could simply be a late one.
        QTRY_VERIFY(section->findChild<QWidget*>(QStringLiteral("work-foreshadowing-card")) != nullptr);
        QCOMPARE(section->findChild<QWidget*>(QStringLiteral("work-world-card")) != nullptr, world);
    }

    void aWorldGraphCountsItsEntries() {
        DesignSpace design;
        const database::StoryGraph world = design.graphOfKind(QStringLiteral("world"));
        design.addNode(world.id, QStringLiteral("world_rule"), QStringLiteral("Tides obey the bell"),
                       json::Json{{"content", "The sea rises when the bell is rung."}});
        auto section = design.section();
        // One node gives the singular form of the label.
        QTRY_COMPARE(designLabelText(*section, QStringLiteral("work-world-count")), QStringLiteral("1 world entry"));
    }

    void theForeshadowingSummary_data() {
        QTest::addColumn<int>("planted");
        QTest::addColumn<int>("paidOff");
        QTest::addColumn<int>("abandoned");
        QTest::addColumn<int>("titles");
        // Five foreshadowings are unresolved but only three titles are listed. In the next row
        // none is unresolved, so no title appears and the label work-foreshadowing-all takes their
        // place.
        QTest::newRow("mixed") << 5 << 2 << 1 << 3;
        QTest::newRow("all paid off") << 0 << 3 << 0 << 0;
    }

    void theForeshadowingSummary() {
        QFETCH(int, planted);
        QFETCH(int, paidOff);
        QFETCH(int, abandoned);
        QFETCH(int, titles);
        DesignSpace design;
        const library::NouvraChapter chapter = run(design.workspace->addChapter(QStringLiteral("One"), design.workId));
        // Creates count foreshadowings, all planted in the same chapter at different offsets, and
        // moves them to the wanted status.
        const auto add = [&](int count, story::ForeshadowingStatus status, const QString& prefix) {
            for (int index = 0; index < count; ++index) {
                story::ForeshadowingDraft draft;
                draft.workId = design.workId;
                draft.description = prefix + QString::number(index);
                draft.plant.chapterId = chapter.id;
                draft.plant.startOffset = index;
                const database::StoryBlock block = run(design.stories().foreshadowings().createForeshadowingBlock(draft));
                // A new foreshadowing is already planted, so nothing has to be saved for that
                // status.
                if (status == story::ForeshadowingStatus::Planted) continue;
                // Creation returns a block, while a status is saved through an entry, so the entry
                // with the block's id is searched for in the work's list.
                std::vector<story::ForeshadowingEntry> entries =
                    run(design.stories().foreshadowings().listForeshadowingEntries(design.workId));
                for (const story::ForeshadowingEntry& entry : entries) {
                    if (entry.id == block.id) run(design.stories().foreshadowings().saveForeshadowingEntry(entry.copyWith(status)));
                }
            }
        };
        add(planted, story::ForeshadowingStatus::Planted, QStringLiteral("Planted "));
        add(paidOff, story::ForeshadowingStatus::PaidOff, QStringLiteral("Paid "));
        add(abandoned, story::ForeshadowingStatus::Abandoned, QStringLiteral("Dropped "));
        auto section = design.section();
        // The expected line is built from the same text key, so a change of wording does not break
        // the test, but a wrong or swapped number does. For the mixed row the numbers are 5, 2 and
        // 1.
        const QString stats = l10n::textOf(QStringLiteral("foreshadowingStatsLine"),
                                           {{QStringLiteral("unresolved"), QString::number(planted)},
                                            {QStringLiteral("paidOff"), QString::number(paidOff)},
                                            {QStringLiteral("abandoned"), QString::number(abandoned)}});
        QTRY_COMPARE(designLabelText(*section, QStringLiteral("work-foreshadowing-stats")), stats);
        // The stats are polled first; the titles can then be counted at once.
        QCOMPARE(section->findChildren<QWidget*>(QStringLiteral("work-foreshadowing-title")).size(), titles);
        QCOMPARE(section->findChild<QLabel*>(QStringLiteral("work-foreshadowing-all")) != nullptr, titles == 0);
    }

    void keyCharactersByTier() {
        DesignSpace design;
        for (int index = 0; index < 6; ++index) {
            story::StoryCharacterDraft lead;
            lead.name = QStringLiteral("Lead %1").arg(index);
            lead.roleTier = story::StoryCharacterRoleTier::lead;
            run(design.stories().characters().saveCharacter(lead, design.workId));
        }
        // No role tier is set, so this character keeps the draft's default and must not be counted
        // as a lead.
        story::StoryCharacterDraft side;
        side.name = QStringLiteral("Ferryman");
        run(design.stories().characters().saveCharacter(side, design.workId));
        auto section = design.section(true);
        LibraryWorkBadge* badge = nullptr;
        QTRY_VERIFY((badge = section->findChild<LibraryWorkBadge*>(QStringLiteral("work-tier-badge-lead"))) != nullptr);
        QCOMPARE(badge->label(), QStringLiteral("Lead · 6"));
        const QString secondary = story::storyCharacterRoleTierStorageValue(story::StoryCharacterRoleTier::secondaryLead);
        // A tier without characters gets no card.
        QVERIFY(section->findChild<QWidget*>(QStringLiteral("work-tier-card-") + secondary) == nullptr);
        // The total covers everyone: six leads and the ferryman make 7, although the badge says 6.
        QCOMPARE(designLabelText(*section, QStringLiteral("work-characters-more-meta")), QStringLiteral("7"));
        // With leads to show, the plain entry to the character library stays away; the next test
        // has the opposite case.
        QVERIFY(section->findChild<QWidget*>(QStringLiteral("work-character-library-entry")) == nullptr);
    }

    void onlySupportingCharactersShowTheEntry() {
        DesignSpace design;
        story::StoryCharacterDraft side;
        side.name = QStringLiteral("Ferryman");
        run(design.stories().characters().saveCharacter(side, design.workId));
        auto section = design.section(true);
        // One character of the default tier fills no key tier, so the entry appears instead, with
        // a total of 1.
        QTRY_VERIFY(section->findChild<QWidget*>(QStringLiteral("work-character-library-entry")) != nullptr);
        QCOMPARE(designLabelText(*section, QStringLiteral("work-characters-more-meta")), QStringLiteral("1"));
    }

    void theRelationshipPart_data() {
        QTest::addColumn<bool>("bond");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("no graph") << false << false;
        QTest::newRow("no graph, read-only") << false << true;
        QTest::newRow("graph without relations") << true << false;
    }

    void theRelationshipPart() {
        QFETCH(bool, bond);
        QFETCH(bool, readOnly);
        DesignSpace design;
        // A single character and no relation: the graph exists, yet it has nothing to list.
        if (bond) {
            const database::StoryGraph graph = design.graphOfKind(QStringLiteral("bond"));
            design.addNode(graph.id, QStringLiteral("bond_character"), QStringLiteral("Mira"));
        }
        auto section = design.section(true, readOnly);
        if (bond) {
            QTRY_COMPARE(designLabelText(*section, QStringLiteral("work-relationship-more-meta")), QStringLiteral("0 events"));
            QCOMPARE(designLabelText(*section, QStringLiteral("work-relationship-empty")),
                     l10n::textOf(QStringLiteral("bondMvp.emptyRelationship")));
            // The entry row checked below belongs to a work without a bond graph.
            return;
        }
        LibraryDesignEntryRow* entry = nullptr;
        QTRY_VERIFY((entry = section->findChild<LibraryDesignEntryRow*>(QStringLiteral("design-graph-entry-bond"))) != nullptr);
        // Read-only keeps the row in place but does not offer the creation.
        QCOMPARE(entry->isOffered(), !readOnly);
    }

    void theOutlinePreviewLoadsOnlyForANewSignature() {
        DesignSpace design;
        story::StoryDesignGraphSeeds seeds(design.workspace->database(), design.stories());
        // Made before the section, so the first preview load already finds an outline and the
        // count starts at exactly one.
        const database::StoryGraph rhythm = run(seeds.createEmptyRhythmGraph(design.workId));
        auto section = design.section();
        QTRY_VERIFY(section->findChild<QLabel*>(QStringLiteral("work-outline-stage-count")) != nullptr);
        QCOMPARE(section->rhythmPreviewLoads(), 1);
        // Another graph's nodes re-run the streams without changing the outline.
        const database::StoryGraph world = design.graphOfKind(QStringLiteral("world"));
        design.addNode(world.id, QStringLiteral("world_rule"), QStringLiteral("Tides"),
                       json::Json{{"content", "The sea rises when the bell is rung."}});
        // Nothing visible would change, so there is nothing to poll for. The fixed wait gives the
        // streams time to run and a needless load time to be counted.
        QTest::qWait(150);
        QCOMPARE(section->rhythmPreviewLoads(), 1);
        // A new stage changes the signature (its node, then its block).
        design.addNode(rhythm.id, QStringLiteral("rhythm_major"), QStringLiteral("Act One"));
        // At least two, not exactly two: the node and its block arrive one after the other, and
        // each may cause a load.
        QTRY_VERIFY(section->rhythmPreviewLoads() >= 2);
        // Lets a load caused by the block finish, so that settled is a stable number to compare
        // with.
        QTest::qWait(150);
        const int settled = section->rhythmPreviewLoads();
        design.addNode(world.id, QStringLiteral("world_rule"), QStringLiteral("Salt"),
                       json::Json{{"content", "Salt keeps the dead from walking."}});
        QTest::qWait(150);
        // The same check as before the stage was added, now with a non-empty outline: a change in
        // the world graph must not load the preview again.
        QCOMPARE(section->rhythmPreviewLoads(), settled);
    }

private:
    // Optional, because the language scope must begin and end with each test while this object
    // lives through all of them.
    std::optional<test::ScopedLanguage> texts_;
};

QUILLORY_TEST_CLASS(LibraryWorkDesignSectionTest)
#include "library_work_design_section_test.moc"
