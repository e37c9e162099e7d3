/*
 * Opens the power stage inspector on a real database, edits it as a user would and compares what
 * the save leaves in the node, its block and the character profiles. The sheet's callbacks only
 * raise counters or collect messages, so a test can tell a finished save from a refused one. Most
 * steps wait for the save button or the character count first, because the sheet reads and applies
 * characters asynchronously. The last test shows the sheet in a panel and takes a screenshot for
 * each language.
 */
#include "graph_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "product_look.h"
#include "test_registry.h"

#include "core/uncaught_failure.h"
#include "features/story/data/power_graph_store.h"
#include "features/story/presentation/linked_characters_field.h"
#include "features/story/presentation/power_stage_inspector_sheet.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using story::PowerStageInspectorSheet;
using story::StoryCharacterRoleTier;
using quillory::test::run;
using test::graph_sheets::GraphSheetSpace;
using test::graph_sheets::Json;

namespace {

// A power graph with two stages.
struct PowerSpace : GraphSheetSpace {
    // The base constructor has already created the work that the graph belongs to.
    PowerSpace() {
        graphId = graph(QStringLiteral("power"), QStringLiteral("战力"));
        first = rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("炼气"), Json{{"powerValue", 10}}, 1).id;
        second = rawNode(graphId, QStringLiteral("power_stage"), QStringLiteral("筑基"), Json{{"powerValue", 30}}, 2).id;
    }
    void assign(const QString& stage, const QStringList& characters) {
        // The stage's name is read from its stored node, so the name and id passed on belong
        // together.
        run(repository->powers().assignCharactersToPowerStage(node(stage).label, stage, characters, workId));
    }
    // The node is copied in as it is stored now, so changes made to it before this call are seen
    // and later ones are not. The window is the sheet's parent, but the caller owns the sheet:
    // declare it after the space, so that it goes first, while the counters and the window still
    // exist.
    std::unique_ptr<PowerStageInspectorSheet> inspector(const QString& stage) {
        auto sheet = std::make_unique<PowerStageInspectorSheet>(
            story::PowerStageInspectorInputs{.repository = repository,
                                             .node = node(stage),
                                             .workId = workId,
                                             .onSaved = [this] { ++saved; },
                                             .showMessage = recordMessages()},
            [this] { ++closed; }, &window);
        sheet->resize(560, 600);
        sheet->show();
        return sheet;
    }
    QString graphId;
    QString first;
    QString second;
    // Counted apart from closed, so a test can see that a save reports once and closes once.
    int saved = 0;
    int closed = 0;
};

QStringList names(const Json& payload) {
    QStringList listed;
    for (const Json& name : payload.at("characterNames")) listed << json::toQString(name.get<std::string>());
    return listed;
}

}  // namespace

class PowerStageInspectorSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values end up between 1 and 100. Text that is no whole number gives 1, so "4.5" is not cut
    // to 4, while a number too long for 64 bits counts as large and gives 100.
    void powerText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::newRow("leading zeros") << QStringLiteral("007") << qint64(7);
        QTest::newRow("blanks around") << QStringLiteral(" 42 ") << qint64(42);
        QTest::newRow("a fraction") << QStringLiteral("4.5") << qint64(1);
        QTest::newRow("empty") << QString() << qint64(1);
        QTest::newRow("zero") << QStringLiteral("0") << qint64(1);
        QTest::newRow("negative") << QStringLiteral("-5") << qint64(1);
        QTest::newRow("a sign") << QStringLiteral("+64") << qint64(64);
        QTest::newRow("above") << QStringLiteral("999") << qint64(100);
        QTest::newRow("words") << QStringLiteral("abc") << qint64(1);
        QTest::newRow("past 64 bits") << QStringLiteral("99999999999999999999") << qint64(100);
    }
    void powerText() {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QCOMPARE(story::powerStageValueFromText(text), value);
    }

    void aMissingPowerShowsZeroAndSavesOne() {
        PowerSpace space;
        // The payload now has no powerValue, and its other key shows whether a save keeps what it
        // does not edit.
        space.storeNodePayload(space.first, QStringLiteral(R"({"sourceType":"user"})"));
        auto sheet = space.inspector(space.first);
        // The field shows 0 for the missing value, but 0 lies below the smallest power, so saving
        // the untouched field stores 1.
        QCOMPARE(sheet->powerField()->text(), QStringLiteral("0"));
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        test::run(sheet->save());
        const Json payload = space.nodePayload(space.first);
        QCOMPARE(payload.at("powerValue").get<qint64>(), 1);
        QCOMPARE(payload.at("sourceType").get<std::string>(), std::string("user"));
        // The power is kept twice, in the node and in its block, and a save has to write both.
        QCOMPARE(space.blockPayload(space.first).at("powerValue").get<qint64>(), 1);
        QCOMPARE(space.saved, 1);
        QCOMPARE(space.closed, 1);
    }

    void savesTheTypedValueNameAndKeepsTheSummary() {
        PowerSpace space;
        // Read before the sheet opens, to compare with the block after the save.
        const QString summary = space.blockOf(space.first).summary;
        auto sheet = space.inspector(space.first);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        sheet->powerField()->setText(QStringLiteral("007"));
        // The blanks around the name are trimmed, and the result goes to both the node's label and
        // the block's title.
        sheet->findChild<QLineEdit*>(QStringLiteral("power-stage-name"))->setText(QStringLiteral(" 金丹 "));
        test::run(sheet->save());
        QCOMPARE(space.nodePayload(space.first).at("powerValue").get<qint64>(), 7);
        QCOMPARE(space.node(space.first).label, QStringLiteral("金丹"));
        QCOMPARE(space.blockOf(space.first).title, QStringLiteral("金丹"));
        QCOMPARE(space.blockOf(space.first).summary, summary);
    }

    void aCharacterMovedFromAnotherStage() {
        PowerSpace space;
        const QString a = space.character(QStringLiteral("甲"));
        const QString b = space.character(QStringLiteral("乙"));
        // The first stage starts with two characters; moving one must leave 1 there and give 1 to
        // the second stage.
        space.assign(space.first, {a, b});
        QCOMPARE(space.nodePayload(space.first).at("characterCount").get<qint64>(), 2);
        auto sheet = space.inspector(space.second);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        QVERIFY(sheet->selectedCharacters().empty());
        sheet->applyPickedCharacters({b});
        // Picked characters are not applied at once, so the test waits for the list and then for
        // the button before it saves.
        QTRY_COMPARE(sheet->selectedCharacters().size(), std::size_t(1));
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        test::run(sheet->save());
        // The profile holds the stage's id and its name, and both have to follow the move.
        QCOMPARE(space.profile(b).powerStageNodeId, std::optional<QString>(space.second));
        QCOMPARE(space.profile(b).powerStageName, std::optional<QString>(QStringLiteral("筑基")));
        // The stage that lost the character is updated too, though the sheet was opened on the
        // other one.
        QCOMPARE(space.nodePayload(space.first).at("characterCount").get<qint64>(), 1);
        QCOMPARE(names(space.nodePayload(space.first)), QStringList{QStringLiteral("甲")});
        QCOMPARE(space.nodePayload(space.second).at("characterCount").get<qint64>(), 1);
        QCOMPARE(names(space.nodePayload(space.second)), QStringList{QStringLiteral("乙")});
    }

    void removingEveryoneClearsTheirStages() {
        PowerSpace space;
        const QString a = space.character(QStringLiteral("甲"));
        const QString b = space.character(QStringLiteral("乙"));
        space.assign(space.first, {a, b});
        auto sheet = space.inspector(space.first);
        // Two shown characters mean that the first read is done, so the removals act on a full
        // list.
        QTRY_COMPARE(sheet->charactersField()->shownCount(), 2);
        sheet->removeCharacter(a);
        sheet->removeCharacter(b);
        QCOMPARE(sheet->charactersField()->shownCount(), 0);
        test::run(sheet->save());
        QCOMPARE(space.nodePayload(space.first).at("characterCount").get<qint64>(), 0);
        QVERIFY(names(space.nodePayload(space.first)).isEmpty());
        // A missing value and an empty string both count as having no stage.
        QVERIFY(space.profile(a).powerStageNodeId.value_or(QString()).isEmpty());
        QVERIFY(space.profile(b).powerStageNodeId.value_or(QString()).isEmpty());
    }

    void temporaryCharactersAreNeverListed() {
        PowerSpace space;
        const QString formal = space.character(QStringLiteral("甲"));
        const QString passerby = space.character(QStringLiteral("路人"));
        // The order matters: both characters are supporting when they are assigned, and only then
        // is one lowered to temporary by SQL.
        space.assign(space.first, {formal, passerby});
        test::run(space.db->execute(QStringLiteral("UPDATE story_blocks SET payload_json = json_set(payload_json, "
                                                   "'$.roleTier', 'temporary') WHERE id = ?"),
                                    database::sqlArgs(passerby)));
        // The link to the stage is still stored, so what keeps this character off the list is its
        // tier and not a lost assignment.
        QCOMPARE(space.profile(passerby).powerStageNodeId, std::optional<QString>(space.first));
        auto sheet = space.inspector(space.first);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        QCOMPARE(sheet->selectedCharacters().size(), std::size_t(1));
        QCOMPARE(sheet->selectedCharacters().front().name, QStringLiteral("甲"));
    }

    // A save is all or nothing: when writing the character fails, the stage's new power must not
    // stay behind in the node or the block.
    void aFailedAssignmentWritesNothing() {
        PowerSpace space;
        const QString a = space.character(QStringLiteral("甲"));
        auto sheet = space.inspector(space.first);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        sheet->applyPickedCharacters({a});
        QTRY_COMPARE(sheet->selectedCharacters().size(), std::size_t(1));
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        // Taken after the character is picked and before the trigger exists, so any difference
        // later comes from the failed save.
        const QString nodeBefore = space.node(space.first).payloadJson;
        const QString blockBefore = space.blockOf(space.first).payloadJson;
        // Refuses updates of character rows only; the stage's own block has another kind and does
        // not set it off.
        test::run(space.db->execute(QStringLiteral(
            "CREATE TRIGGER refuse_characters BEFORE UPDATE ON story_blocks WHEN NEW.kind = 'character' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        sheet->powerField()->setText(QStringLiteral("55"));
        bool failed = false;
        try {
            // The failure comes out of save itself, and the test only notes it so that the checks
            // below can run.
            test::run(sheet->save());
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(space.node(space.first).payloadJson, nodeBefore);
        QCOMPARE(space.blockOf(space.first).payloadJson, blockBefore);
        // The sheet stays usable, so the user can try again.
        QVERIFY(sheet->saveButton()->isEnabled());
        // Both counters only go up from 0, so a sum of 0 means that neither callback ran.
        QCOMPARE(space.saved + space.closed, 0);
    }

    void aBlankNameShowsTheRequiredMessage() {
        // Comes before the space, so the language holds until the sheet and space are gone.
        const test::ScopedLanguage english(QStringLiteral("en"));
        PowerSpace space;
        auto sheet = space.inspector(space.first);
        QTRY_VERIFY(sheet->saveButton()->isEnabled());
        // One blank, not an empty text: the name has to be trimmed before it is judged.
        sheet->findChild<QLineEdit*>(QStringLiteral("power-stage-name"))->setText(QStringLiteral(" "));
        test::run(sheet->save());
        QCOMPARE(space.messages, QStringList{l10n::textOf(QStringLiteral("powerStageInspectorNameRequired"))});
        QCOMPARE(space.saved, 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        // The look and language are set before the space builds its window and stay until it is
        // destroyed.
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        PowerSpace space;
        space.assign(space.second, {space.character(QStringLiteral("林远"), StoryCharacterRoleTier::lead),
                                    space.character(QStringLiteral("沈青"), StoryCharacterRoleTier::secondaryLead)});
        app::AppSheetConfig config;
        config.showHeader = false;
        config.showDragHandle = false;
        // The task is kept in a variable because it ends only when the panel is dismissed below.
        QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(
            app::AppSurfaceContext::of(&space.window), config, [&space](app::AppPanel& panel) -> QWidget* {
                // The close callback outlives this builder call, so it copies the panel's address.
                app::AppPanel* handle = &panel;
                return new PowerStageInspectorSheet(
                    {.repository = space.repository, .node = space.node(space.second), .workId = space.workId},
                    [handle] { handle->close(); });
            });
        app::AppPanelLayer* panel = nullptr;
        QTRY_VERIFY((panel = space.panel()) != nullptr);
        // While the panel or its card carries a graphics effect it is not yet in its final look,
        // so the screenshot waits for both to drop it.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        auto* sheet = panel->findChild<PowerStageInspectorSheet*>();
        // The characters arrive later than the sheet, and without this wait the picture could show
        // an empty list.
        QTRY_COMPARE(sheet->charactersField()->shownCount(), 2);
        const QString path = test::saveProductScreenshot(space.window, QStringLiteral("story/power-stage-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(space.window), QStringList());
        panel->dismiss();
        // Dismissing must end the show task, and doing so here leaves no open panel to the
        // destructor.
        QTRY_VERIFY(shown.isReady());
    }
};

QUILLORY_TEST_CLASS(PowerStageInspectorSheetTest)
#include "power_stage_inspector_sheet_test.moc"
