/*
 * Drives the bond, rhythm and world previews with hand-made graph nodes and stages, then reads
 * back what they show through object names, labels and their own accessors. The free functions
 * build the input, PreviewWindow gives a preview a real window and layout so that clicks land, and
 * tap and detailText do the acting and reading. No database is involved: new data reaches a
 * preview through its constructor or its set method. The last test puts all three in one window
 * and saves a picture of it.
 */
#include "test_registry.h"

#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"

#include "features/library/presentation/library_bond_relationship_preview.h"
#include "features/library/presentation/library_design_preview_detail.h"
#include "features/library/presentation/library_design_preview_panes.h"
#include "features/library/presentation/library_rhythm_outline_preview.h"
#include "features/library/presentation/library_world_outline_preview.h"
#include "features/story/domain/story_record_origin.h"
#include "shared/cards/elided_label.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::library;

namespace design_previews_test {

// The payload is stored as JSON text. An empty one becomes "{}", so a node made without a payload
// still holds a valid object.
database::StoryGraphNode graphNode(const QString& id, const QString& label, const QString& payload = {},
                                   qint64 sortOrder = 0, const QString& nodeType = QStringLiteral("character")) {
    database::StoryGraphNode node;
    node.id = id;
    node.graphId = QStringLiteral("graph");
    node.nodeType = nodeType;
    node.label = label;
    node.payloadJson = payload.isEmpty() ? QStringLiteral("{}") : payload;
    node.sortOrder = sortOrder;
    return node;
}

// Ids count from 1, so lanes(3) gives lane1 to lane3 labelled "Character 1" to "Character 3". The
// tests write these ids by hand when they attach events.
std::vector<database::StoryGraphNode> lanes(int count) {
    std::vector<database::StoryGraphNode> result;
    for (int index = 1; index <= count; ++index) {
        result.push_back(graphNode(QStringLiteral("lane%1").arg(index), QStringLiteral("Character %1").arg(index)));
    }
    return result;
}

// An event belongs to a lane through characterGraphNodeId in its payload. The extra text is pasted
// in right after that value, so it must be empty or start with a comma: ,"location":"Old mill"
// gives {"characterGraphNodeId":"lane1","location":"Old mill"}. Quotes inside the arguments are
// not escaped.
database::StoryGraphNode bondEvent(const QString& id, const QString& laneId, qint64 sortOrder,
                                   const QString& extra = {}) {
    const QString payload = QStringLiteral("{\"characterGraphNodeId\":\"%1\"%2}").arg(laneId, extra);
    return graphNode(id, QStringLiteral("Event ") + id, payload, sortOrder, QStringLiteral("bond_event"));
}

// Handed to the bond preview as the function that finds a lane's character. It derives the profile
// from the lane itself, so the name shown equals the node's label.
story::StoryCharacterProfile laneProfile(const database::StoryGraphNode& lane) {
    story::StoryCharacterProfile profile;
    profile.characterBlockId = lane.id;
    profile.name = lane.label;
    return profile;
}

// Ids count from 0 and titles from 1: index 2 is stage2, "Act 3", "Ch. 3". The beats start out
// empty and a test fills them where it needs some.
QList<RhythmOutlinePreviewStage> stages(int count) {
    QList<RhythmOutlinePreviewStage> result;
    for (int index = 0; index < count; ++index) {
        result << RhythmOutlinePreviewStage{QStringLiteral("stage%1").arg(index), QStringLiteral("Act %1").arg(index + 1),
                                            QStringLiteral("Ch. %1").arg(index + 1), {}};
    }
    return result;
}

// The language is the first member, so it is set before any widget exists and restored after the
// window is gone. The window owns the layout and, through it, the previews.
struct PreviewWindow {
    test::ScopedLanguage english{QStringLiteral("en")};
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);

    PreviewWindow() { column->setSpacing(16); }

    // Adding the preview to the layout hands it to the window, so tests create previews with new
    // and don't delete them. The stretch below takes the spare height, which lets a preview keep
    // the height that the tests compare. The type is kept so that callers reach the preview's own
    // methods.
    template <typename Preview>
    Preview* show(Preview* preview) {
        column->addWidget(preview);
        column->addStretch(1);
        window.resize(720, 620);
        window.show();
        return preview;
    }
    // Null means either that no panel opened or that the open one holds no widget of that name.
    // Callers check for it before reading the sheet.
    QWidget* openSheet(const QString& contentName) const {
        app::AppPanelLayer* layer = test::waitForOpenPanel(window);
        return layer == nullptr ? nullptr : layer->findChild<QWidget*>(contentName);
    }
};

// The target is looked up by name at every call, so it may have been rebuilt since the last tap. A
// failed check returns from this helper and marks the test failed, but the calling test runs on.
void tap(QWidget* root, const QString& name) {
    auto* target = root->findChild<QWidget*>(name);
    QVERIFY2(target != nullptr, qPrintable(name));
    QTest::mouseClick(target, Qt::LeftButton);
}

// The previews use two kinds of label, so both are tried under the same name. A name found as
// neither gives an empty string, which fails any comparison with a non-empty text.
QString detailText(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    if (label != nullptr) return label->text();
    auto* elided = root->findChild<cards::ElidedLabel*>(name);
    return elided != nullptr ? elided->text() : QString();
}

}  // namespace design_previews_test

using namespace design_previews_test;

class LibraryDesignPreviewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bondListsAtMostFiveLanes_data() {
        QTest::addColumn<int>("laneCount");
        QTest::addColumn<int>("listed");
        QTest::newRow("seven lanes list five") << 7 << 5;
        QTest::newRow("three lanes") << 3 << 3;
        QTest::newRow("no lane shows the empty message") << 0 << 0;
    }
    void bondListsAtMostFiveLanes() {
        QFETCH(int, laneCount);
        QFETCH(int, listed);
        PreviewWindow view;
        std::vector<database::StoryGraphNode> events;
        // One event per lane under the same number, so e6 belongs to lane6 and must stay hidden
        // along with it.
        for (int index = 1; index <= laneCount; ++index) {
            events.push_back(bondEvent(QStringLiteral("e%1").arg(index), QStringLiteral("lane%1").arg(index), 0));
        }
        auto* preview = view.show(new BondRelationshipPreview(lanes(laneCount), events, laneProfile,
                                                              QStringLiteral("No characters yet")));
        QCOMPARE(preview->visibleLaneIds().size(), listed);
        QCOMPARE(preview->findChildren<DesignPreviewItemTile*>().size(), listed);
        const auto* empty = preview->findChild<QLabel*>(QStringLiteral("bond-preview-empty"));
        // This holds both ways: the message must be there with no lanes and must be absent as soon
        // as one is listed.
        QCOMPARE(empty != nullptr, listed == 0);
        if (listed == 0) {
            QCOMPARE(empty->text(), QStringLiteral("No characters yet"));
            // Without lanes there is nothing to tap, so the steps below don't apply.
            return;
        }
        QCOMPARE(preview->height(), BondRelationshipPreview::kHeight);
        // The events of lanes past the fifth are never shown.
        for (int index = 1; index <= laneCount; ++index) {
            const QString lane = QStringLiteral("lane%1").arg(index);
            QCOMPARE(preview->findChild<QWidget*>(QStringLiteral("bond-preview-lane-") + lane) != nullptr, index <= 5);
            // A lane past the fifth has no tile, and tap would fail on it.
            if (index > 5) continue;
            tap(preview, QStringLiteral("bond-preview-lane-") + lane);
            QCOMPARE(preview->selectedLaneId(), lane);
            // The detail side lists the events of the selected lane, hence the tap on that lane
            // before this lookup.
            QVERIFY(preview->findChild<QWidget*>(QStringLiteral("bond-preview-event-e%1").arg(index)) != nullptr);
        }
        // Runs in the row with seven lanes alone, where it looks for e6 and e7. The smaller rows
        // skip the loop.
        for (int index = 6; index <= laneCount; ++index) {
            QVERIFY(preview->findChild<QWidget*>(QStringLiteral("bond-preview-event-e%1").arg(index)) == nullptr);
        }
    }

    void aSelectedLaneThatDisappearsFallsBackToTheFirst() {
        PreviewWindow view;
        // The events come in the wrong order on purpose: "late" is first in the list but has sort
        // order 2, while "early" has 1. The description of "early" has blanks around it to show
        // that they are trimmed.
        const std::vector<database::StoryGraphNode> events{
            bondEvent(QStringLiteral("late"), QStringLiteral("lane3"), 2),
            bondEvent(QStringLiteral("early"), QStringLiteral("lane3"), 1, QStringLiteral(",\"description\":\" Met at dawn \"")),
            bondEvent(QStringLiteral("other"), QStringLiteral("lane1"), 0)};
        std::vector<database::StoryGraphNode> three = lanes(3);
        // The state consists of a blank, so the tile's subtitle must skip it and join the other
        // two parts as "rival · old debt", with no empty piece between them.
        three[2].payloadJson = QStringLiteral("{\"relationshipType\":\"rival\",\"currentState\":\" \",\"relationshipSummary\":\"old debt\"}");
        auto* preview = view.show(new BondRelationshipPreview(three, events, laneProfile, {}));
        // With no choice made yet, the first lane is selected.
        QCOMPARE(preview->selectedLaneId(), QStringLiteral("lane1"));

        tap(preview, QStringLiteral("bond-preview-lane-lane3"));
        QCOMPARE(preview->selectedLaneId(), QStringLiteral("lane3"));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-title")), QStringLiteral("Character 3"));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-count")), QStringLiteral("2 events"));
        // Each lane's tile has a subtitle label of the same name, so the search starts at this
        // tile and not at the preview.
        auto* lane = preview->findChild<QWidget*>(QStringLiteral("bond-preview-lane-lane3"));
        QCOMPARE(detailText(lane, QStringLiteral("design-preview-item-subtitle")), QStringLiteral("rival · old debt"));
        const QList<DesignPreviewDetailRow*> rows = preview->findChildren<DesignPreviewDetailRow*>();
        QCOMPARE(rows.size(), 2);
        // Sort order decides, not the place in the list, so "early" comes first.
        QCOMPARE(rows[0]->objectName(), QStringLiteral("bond-preview-event-early"));
        QCOMPARE(rows[0]->subtitle(), QStringLiteral("Met at dawn"));
        // An event without a description shows its label instead, here "Event late".
        QCOMPARE(rows[1]->subtitle(), QStringLiteral("Event late"));

        // Two lanes remain, so the selected lane3 is gone. Its two events are still passed in but
        // have no lane to show under, and the count falls to the single event of lane1.
        preview->setGraph(lanes(2), events);
        QCOMPARE(preview->selectedLaneId(), QStringLiteral("lane1"));
        // The tile's own mark must follow the selection, not just the id that the preview reports.
        QVERIFY(preview->findChild<DesignPreviewItemTile*>(QStringLiteral("bond-preview-lane-lane1"))->isSelected());
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-count")),
                 QStringLiteral("1 event"));

        // The selected lane stays and loses its events, which is a different empty message from
        // the one for a preview without lanes.
        preview->setGraph(lanes(2), {});
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-empty")),
                 QStringLiteral("No events for this relationship"));
    }

    // Each payload is the extra text of bondEvent, so it starts with a comma. Chips and sections
    // are compared in the order shown.
    void theEventSheetShowsWhatTheEventHas_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("only a location") << ",\"location\":\" Harbour \"" << QStringList{} << QStringList{"Location"};
        // An explicit origin outranks the suggestion id, so "manual" gives no AI chip although the
        // id is present.
        QTest::newRow("manual with a source suggestion has no AI chip")
            << ",\"origin\":\"manual\",\"sourceSuggestionId\":\"s1\"" << QStringList{} << QStringList{};
        QTest::newRow("a source suggestion without origin is AI")
            << ",\"sourceSuggestionId\":\"s1\",\"rhythmPoint\":\"Turn\",\"rhythmChapterLabel\":\"Ch. 3\""
            << QStringList{"Turn", "Chapter: Ch. 3", "AI generated"} << QStringList{};
        // The location is the number 7 and not a text, so its section is dropped and two of the
        // three remain.
        QTest::newRow("every section, values that are not texts left out")
            << ",\"origin\":\"ai\",\"description\":\"Swore an oath\",\"location\":7,\"relationshipChange\":\"Allies\""
            << QStringList{"AI generated"} << QStringList{"Event description", "Relationship change"};
    }
    void theEventSheetShowsWhatTheEventHas() {
        QFETCH(QString, payload);
        QFETCH(QStringList, chips);
        QFETCH(QStringList, sections);
        PreviewWindow view;
        // The single lane is selected from the start, so its event can be tapped without choosing
        // a lane first.
        auto* preview = view.show(new BondRelationshipPreview(
            lanes(1), {bondEvent(QStringLiteral("e1"), QStringLiteral("lane1"), 0, payload)}, laneProfile, {}));
        tap(preview, QStringLiteral("bond-preview-event-e1"));
        QWidget* sheet = view.openSheet(QStringLiteral("bond-preview-event-sheet"));
        QVERIFY(sheet != nullptr);
        QCOMPARE(detailText(sheet, QStringLiteral("bond-preview-event-title")), QStringLiteral("Event e1"));
        QStringList shownChips;
        // Children are found in tree order, so this compares the order of the chips as well as
        // their texts.
        for (const BondDetailChip* chip : sheet->findChildren<BondDetailChip*>()) shownChips << chip->text();
        QCOMPARE(shownChips, chips);
        QStringList shownSections;
        for (const BondDetailSection* section : sheet->findChildren<BondDetailSection*>()) {
            shownSections << section->label();
            QVERIFY(!section->body().isEmpty());
        }
        QCOMPARE(shownSections, sections);
        const auto* empty = sheet->findChild<QLabel*>(QStringLiteral("bond-preview-event-empty"));
        // The message depends on the sections alone. The row with a rhythm point has three chips
        // and still expects "No event details", because it has no section.
        QCOMPARE(empty != nullptr, sections.isEmpty());
        if (empty != nullptr) QCOMPARE(empty->text(), QStringLiteral("No event details"));
    }

    void storyRecordsMadeByTheAi_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("ai");
        QTest::newRow("origin ai") << R"({"origin":"ai"})" << true;
        // This row and the next both carry a suggestion id and differ in the origin: "manual"
        // gives false, no origin gives true.
        QTest::newRow("origin manual wins over a suggestion") << R"({"origin":"manual","sourceSuggestionId":"s"})" << false;
        QTest::newRow("no origin, a suggestion") << R"({"sourceSuggestionId":"s"})" << true;
        QTest::newRow("no origin, a blank suggestion") << R"({"origin":"import","sourceSuggestionId":"  "})" << false;
        QTest::newRow("nothing") << "{}" << false;
    }
    void storyRecordsMadeByTheAi() {
        QFETCH(QString, payload);
        QFETCH(bool, ai);
        // The parse result is dereferenced at once, so each payload in the table has to be valid
        // JSON.
        QCOMPARE(story::storyRecordIsAi(*json::parse(payload)), ai);
    }

    // A press adds ten rows but no more than there are stages: 12 stages go from 10 to 12, and 25
    // go from 10 over 20 to 25.
    void rhythmShowsTenStagesAndTenMorePerPress_data() {
        QTest::addColumn<int>("stageCount");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("rows");
        QTest::newRow("twelve stages show ten") << 12 << 0 << 10;
        QTest::newRow("twelve stages after a press") << 12 << 1 << 12;
        QTest::newRow("twenty-five after two presses") << 25 << 2 << 25;
        QTest::newRow("three stages") << 3 << 0 << 3;
    }
    void rhythmShowsTenStagesAndTenMorePerPress() {
        QFETCH(int, stageCount);
        QFETCH(int, presses);
        QFETCH(int, rows);
        PreviewWindow view;
        auto* preview = view.show(new RhythmOutlinePreview(stages(stageCount), {}, {}));
        for (int press = 0; press < presses; ++press) tap(preview, QStringLiteral("rhythm-preview-load-more"));
        QCOMPARE(preview->visibleStageCount(), rows);
        QCOMPARE(preview->findChildren<DesignPreviewItemTile*>().size(), rows);
        // Row names count from 0, so with 12 rows the last one is rhythm-preview-stage-11.
        QVERIFY(preview->findChild<QWidget*>(QStringLiteral("rhythm-preview-stage-%1").arg(rows - 1)) != nullptr);
        auto* loadMore = preview->findChild<QPushButton*>(QStringLiteral("rhythm-preview-load-more"));
        // The button is there as long as stages are left: 10 of 12 keeps it, 25 of 25 removes it.
        QCOMPARE(loadMore != nullptr, rows < stageCount);
        if (loadMore != nullptr) {
            QCOMPARE(loadMore->text(), QStringLiteral("Load more"));
            QVERIFY(loadMore->height() >= 32);
        }
    }

    void aStageWithoutBeatsShowsNoBeats() {
        PreviewWindow view;
        QList<RhythmOutlinePreviewStage> outline = stages(3);
        // Only the first stage gets beats. It is also the one selected at the start, so its two
        // beats are counted before any tap.
        outline[0].beats = {{QStringLiteral("beat-a"), QStringLiteral("Arrival"), QStringLiteral("Ch. 1")},
                            {QStringLiteral("beat-b"), QStringLiteral("Storm"), QStringLiteral("Ch. 2")}};
        QStringList previewed;
        auto* preview = view.show(new RhythmOutlinePreview(
            outline, {}, [&previewed](const QString& nodeId) { previewed << nodeId; }));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-count")), QStringLiteral("2 beats"));
        tap(preview, QStringLiteral("rhythm-preview-beat-1"));
        tap(preview, QStringLiteral("rhythm-preview-stage-preview-2"));
        // The object names carry positions counted from 0, while the callback gets node ids: beat
        // position 1 reports "beat-b" and stage position 2 reports "stage2".
        QCOMPARE(previewed, (QStringList{QStringLiteral("beat-b"), QStringLiteral("stage2")}));
        QCOMPARE(preview->findChild<QToolButton*>(QStringLiteral("rhythm-preview-stage-preview-0"))->toolTip(),
                 QStringLiteral("View details"));

        tap(preview, QStringLiteral("rhythm-preview-stage-2"));
        QCOMPARE(preview->selectedStageIndex(), 2);
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-title")), QStringLiteral("Act 3"));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-count")), QStringLiteral("0 beats"));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-empty")),
                 QStringLiteral("This act has no beats yet"));

        // Fewer stages than the selected position: back to the first.
        preview->setStages(stages(2));
        QCOMPARE(preview->selectedStageIndex(), 0);
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-title")), QStringLiteral("Act 1"));
    }

    // A category counts only when it matches a known name exactly, case included. Anything else,
    // even "Region", is filed under "rule".
    void worldRulesAreFiledByTheirCategory_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("filedUnder");
        QTest::addColumn<QString>("label");
        QTest::newRow("an unknown category reads as rule") << "weather" << "rule" << "Rules";
        QTest::newRow("a name in other case reads as rule") << "Region" << "rule" << "Rules";
        QTest::newRow("no category reads as rule") << "" << "rule" << "Rules";
        QTest::newRow("region") << "region" << "region" << "Regions";
        QTest::newRow("faction") << "faction" << "faction" << "Factions";
    }
    void worldRulesAreFiledByTheirCategory() {
        QFETCH(QString, category);
        QFETCH(QString, filedUnder);
        QFETCH(QString, label);
        PreviewWindow view;
        // The payload covers two cases at once. With no category it carries a summary with blanks
        // around it, so the content shown is the trimmed text; with a category it has no summary,
        // so the "No content yet" text is expected.
        const QString payload = category.isEmpty() ? QStringLiteral("{\"summary\":\" Tides obey the moon \"}")
                                                   : QStringLiteral("{\"category\":\"%1\"}").arg(category);
        // The world_root node is in the list to show that it isn't counted: the category counts
        // below add up to one.
        const std::vector<database::StoryGraphNode> nodes{
            graphNode(QStringLiteral("w1"), QStringLiteral("Tides"), payload, 0, QStringLiteral("world_rule")),
            graphNode(QStringLiteral("root"), QStringLiteral("World"), {}, 0, QStringLiteral("world_root"))};
        auto* preview = view.show(new WorldOutlinePreview(nodes, {}));
        QCOMPARE(preview->height(), 268);
        // Six tiles, one per category, including the categories that hold nothing.
        QCOMPARE(preview->findChildren<DesignPreviewItemTile*>().size(), 6);
        for (const QString name : {"rule", "region", "item", "technique", "growth", "faction"}) {
            auto* row = preview->findChild<QWidget*>(QStringLiteral("world-preview-category-") + name);
            QVERIFY(row != nullptr);
            // The category that holds w1 shows 1 and the other five show 0. The count label has
            // the same name in every row, so it is read from within the row.
            QCOMPARE(detailText(row, QStringLiteral("world-preview-category-count")), QString::number(name == filedUnder ? 1 : 0));
        }
        tap(preview, QStringLiteral("world-preview-category-") + filedUnder);
        // The count always reads "Rules: 1", for regions and factions too; the title is what
        // carries the category's own name.
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-count")), QStringLiteral("Rules: 1"));
        auto* rule = preview->findChild<DesignPreviewDetailRow*>(QStringLiteral("world-preview-rule-w1"));
        QVERIFY(rule != nullptr);
        const QString content = category.isEmpty() ? QStringLiteral("Tides obey the moon") : QString();
        QCOMPARE(rule->subtitle(), content.isEmpty() ? QStringLiteral("No content yet") : content);

        tap(preview, QStringLiteral("world-preview-rule-w1"));
        QWidget* sheet = view.openSheet(QStringLiteral("world-preview-rule-sheet"));
        QVERIFY(sheet != nullptr);
        // The panel is known by its content key and the widget inside it by its object name, and
        // the two differ.
        QCOMPARE(test::openPanel(view.window)->options().contentKey, QStringLiteral("world-preview-sheet-surface"));
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-title")), label);
        QCOMPARE(sheet->findChild<BondDetailChip*>()->text(), label);
        QVERIFY(detailText(sheet, QStringLiteral("world-preview-rule-content"))
                    .contains(content.isEmpty() ? QStringLiteral("No content yet") : content));

        // An empty category stays selected when new nodes arrive.
        tap(preview, QStringLiteral("world-preview-category-item"));
        // No row of the table files anything under "item", so the selected category is empty both
        // before and after the nodes are set.
        preview->setNodes(nodes);
        QCOMPARE(preview->selectedCategory(), story::WorldEntryCategory::item);
        QCOMPARE(detailText(preview, QStringLiteral("design-preview-detail-empty")),
                 QStringLiteral("No rules in this category"));
    }

    // The one node is a world_region, which isn't a rule. The preview then shows the given message
    // and doesn't build its two panes at all.
    void aWorldWithoutRulesShowsTheEmptyMessage() {
        PreviewWindow view;
        auto* preview = view.show(new WorldOutlinePreview(
            {graphNode(QStringLiteral("r"), QStringLiteral("Realm"), {}, 0, QStringLiteral("world_region"))},
            QStringLiteral("No world entries yet")));
        QVERIFY(preview->findChild<DesignPreviewPanes*>() == nullptr);
        QCOMPARE(detailText(preview, QStringLiteral("world-preview-empty")), QStringLiteral("No world entries yet"));
    }

    void theThreePreviewsAsTheProductShowsThem() {
        // The look is set before the first widget is made, so the previews are built with the
        // product's fonts and colours.
        const test::ScopedProductLook look;
        PreviewWindow view;
        // Six lanes and twelve stages are one and two more than the previews show at first, so the
        // picture includes both limits.
        std::vector<database::StoryGraphNode> cast = lanes(6);
        cast[0].payloadJson = QStringLiteral("{\"relationshipType\":\"mentor\",\"currentState\":\"trusting\"}");
        auto* bond = new BondRelationshipPreview(
            cast,
            {bondEvent(QStringLiteral("e1"), QStringLiteral("lane1"), 0, QStringLiteral(",\"description\":\"First lesson on the ridge\"")),
             bondEvent(QStringLiteral("e2"), QStringLiteral("lane1"), 1, QStringLiteral(",\"location\":\"Old mill\""))},
            laneProfile, {});
        QList<RhythmOutlinePreviewStage> outline = stages(12);
        outline[0].beats = {{QStringLiteral("b1"), QStringLiteral("The letter arrives"), QStringLiteral("Ch. 1–2")},
                            {QStringLiteral("b2"), QStringLiteral("Leaving home"), QStringLiteral("Ch. 3")}};
        auto* rhythm = new RhythmOutlinePreview(outline, {}, {});
        auto* world = new WorldOutlinePreview(
            {graphNode(QStringLiteral("w1"), QStringLiteral("Tides"), QStringLiteral("{\"content\":\"Tides obey the moon\"}"), 0,
                       QStringLiteral("world_rule")),
             graphNode(QStringLiteral("w2"), QStringLiteral("Salt roads"), QStringLiteral("{\"category\":\"region\"}"), 1,
                       QStringLiteral("world_rule"))},
            {});
        view.column->addWidget(bond);
        view.column->addWidget(rhythm);
        // The world preview goes through show because that also adds the stretch and shows the
        // window. The other two are added before it, which keeps them above the stretch.
        view.show(world);
        // show has set a height of 620, meant for a single preview; three stacked ones get 820.
        view.window.resize(720, 820);
        // The picture is taken once the window is exposed, since layout and painting aren't
        // settled before that.
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        // An empty result counts as a picture that wasn't saved and fails the test.
        QVERIFY(!test::saveProductScreenshot(view.window, QStringLiteral("library/design_previews")).isEmpty());
    }
};

QUILLORY_TEST_CLASS(LibraryDesignPreviewsTest)

#include "library_design_previews_test.moc"
