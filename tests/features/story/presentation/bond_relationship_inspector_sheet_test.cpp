/*
 * Exercises the sheet that edits a lane's relationship type, current state and summary, from
 * filling the form to storing it. LaneSpace writes a lane through the repository and reads its
 * payload back to fill the sheet, so the form is checked against stored data. Closing is observed
 * in two ways: sheets built directly report through a callback into a list, while the show
 * function hands its answer back through a task. Failure messages collect in the space. Expected
 * labels depend on the language, which is set before each test and reset after it.
 */
#include "graph_sheet_fixture.h"
#include "scoped_language.h"
#include "test_registry.h"

#include "features/story/presentation/bond_relationship_inspector_sheet.h"
#include "features/story/presentation/graph_sheet_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace quillory;
using story::BondRelationshipInspectorInputs;
using story::BondRelationshipInspectorSheet;
using story::StoryCharacterRoleTier;
using quillory::test::run;
using test::graph_sheets::GraphSheetSpace;
using test::graph_sheets::Json;

namespace bond_relationship_inspector_test {

// A bond graph with one lane whose state came from a chapter.
struct LaneSpace : GraphSheetSpace {
    // The order is fixed by the ids: the graph needs the work, the lane needs the graph and the
    // character, and the last update needs both the lane and the chapter.
    LaneSpace() {
        character(QStringLiteral("林照"), StoryCharacterRoleTier::lead);
        const QString sister = character(QStringLiteral("师姐"), StoryCharacterRoleTier::secondaryLead);
        graphId = run(repository->bonds().createEmptyBondGraph(workId)).id;
        laneId = run(repository->bonds().addBondCharacterColumn(sister, graphId, workId)).id;
        chapterId = chapter(QStringLiteral("第一章"));
        run(repository->bonds().updateBondCharacter(laneId, QStringLiteral("师门"), QStringLiteral("信任"),
                                                    QStringLiteral("同门多年"), chapterId));
    }
    // Builds the sheet from the payload as stored, with an absent text becoming an empty field.
    // The callback captures this space, so the sheet must not outlive it; the tests declare the
    // sheet after the space, which destroys it first.
    std::unique_ptr<BondRelationshipInspectorSheet> inspector() {
        const Json payload = nodePayload(laneId);
        BondRelationshipInspectorInputs inputs{.repository = repository,
                                               .nodeId = laneId,
                                               .relationshipType = story::sheetPayloadText(payload, "relationshipType").value_or(QString()),
                                               .currentState = story::sheetPayloadText(payload, "currentState").value_or(QString()),
                                               .relationshipSummary =
                                                   story::sheetPayloadText(payload, "relationshipSummary").value_or(QString()),
                                               .showMessage = recordMessages()};
        auto sheet = std::make_unique<BondRelationshipInspectorSheet>(
            std::move(inputs), [this](bool saved) { closes << saved; }, &window);
        sheet->resize(560, 520);
        sheet->show();
        return sheet;
    }
    // Reads the payload afresh on each call. The "-" stands for a key without text, which keeps a
    // missing value distinct from a stored empty one.
    QString stored(const char* key) { return story::sheetPayloadText(nodePayload(laneId), key).value_or(QStringLiteral("-")); }
    QString graphId;
    QString laneId;
    QString chapterId;
    // One entry per close request, holding its saved flag. An empty list means the sheet never
    // asked to close.
    QList<bool> closes;
};

}  // namespace bond_relationship_inspector_test

using namespace bond_relationship_inspector_test;

// Each test builds its own LaneSpace, so a lane edited or deleted in one cannot affect the next.
class BondRelationshipInspectorSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every data row too, so each row starts with English set
    // anew.
    void init() { language_.emplace(QStringLiteral("en")); }
    void cleanup() { language_.reset(); }

    void opensWithTheLanesTexts() {
        LaneSpace space;
        auto sheet = space.inspector();
        QCOMPARE(sheet->typeField()->text(), QStringLiteral("师门"));
        QCOMPARE(sheet->stateField()->text(), QStringLiteral("信任"));
        QCOMPARE(sheet->summaryField()->toPlainText(), QStringLiteral("同门多年"));
        QCOMPARE(sheet->cancelButton()->text(), QStringLiteral("Cancel"));
        QCOMPARE(sheet->saveButton()->text(), l10n::textOf(QStringLiteral("bondMvp.save")));
        QVERIFY(!sheet->showsTypeError() && !sheet->showsStateError());
    }

    // The blanks differ on purpose: spaces, a tab, an empty text and the ideographic space U+3000,
    // so a check for ASCII spaces alone would not pass.
    void blankRequiredFieldsAreMarked_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("typeMarked");
        QTest::addColumn<bool>("stateMarked");
        QTest::newRow("blank state only") << "师门" << "  " << false << true;
        QTest::newRow("empty type only") << "" << "信任" << true << false;
        QTest::newRow("both blank") << " \t" << "\u3000" << true << true;
    }
    void blankRequiredFieldsAreMarked() {
        QFETCH(QString, type);
        QFETCH(QString, state);
        QFETCH(bool, typeMarked);
        QFETCH(bool, stateMarked);
        LaneSpace space;
        auto sheet = space.inspector();
        sheet->typeField()->setText(type);
        sheet->stateField()->setText(state);
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        QCOMPARE(sheet->showsTypeError(), typeMarked);
        QCOMPARE(sheet->showsStateError(), stateMarked);
        // Every row marks at least one field, so one of the two labels is there to be found. With
        // both marked, the type's label is the one read.
        const QString markName = typeMarked ? QStringLiteral("bond-inspector-type-error")
                                            : QStringLiteral("bond-inspector-state-error");
        QCOMPARE(sheet->findChild<QLabel*>(markName)->text(), l10n::textOf(QStringLiteral("bondMvp.requiredField")));
        // Nothing was written and the sheet stays open.
        QCOMPARE(space.stored("currentState"), QStringLiteral("信任"));
        QVERIFY(space.closes.isEmpty());
        QVERIFY(!sheet->isSaving());
        // Typing in a marked field clears its mark only.
        QLineEdit* typed = stateMarked ? sheet->stateField() : sheet->typeField();
        QTest::keyClick(typed, Qt::Key_A);
        QCOMPARE(stateMarked ? sheet->showsStateError() : sheet->showsTypeError(), false);
        if (typeMarked && stateMarked) QVERIFY(sheet->showsTypeError());
    }

    void savesTheTrimmedTextsWithoutTheChapter() {
        LaneSpace space;
        // Confirms the chapter is there before the save; otherwise its absence afterwards would
        // prove nothing.
        QCOMPARE(space.stored("stateSourceChapterId"), space.chapterId);
        auto sheet = space.inspector();
        sheet->typeField()->setText(QStringLiteral("  宿敌 "));
        sheet->stateField()->setText(QStringLiteral("\u3000决裂"));
        sheet->summaryField()->setPlainText(QStringLiteral("  \n "));
        // Waits for the save task to finish, so the checks below see the completed write.
        run(sheet->save());
        QCOMPARE(space.closes, QList<bool>{true});
        QCOMPARE(space.stored("relationshipType"), QStringLiteral("宿敌"));
        QCOMPARE(space.stored("currentState"), QStringLiteral("决裂"));
        // A blank summary is kept as empty text, and the chapter is gone from node and block.
        QCOMPARE(space.stored("relationshipSummary"), QString());
        QCOMPARE(space.stored("stateSourceChapterId"), QStringLiteral("-"));
        QVERIFY(!space.blockPayload(space.laneId).contains("stateSourceChapterId"));
        // The block carries a summary of its own, which has to be emptied together with the
        // node's.
        QCOMPARE(space.blockOf(space.laneId).summary, QString());
        QVERIFY(space.messages.isEmpty());
    }

    void aMissingLaneKeepsTheSheetOpen() {
        LaneSpace space;
        auto sheet = space.inspector();
        // The lane goes away after the sheet has opened, so the sheet still holds an id that the
        // repository can no longer update.
        run(space.repository->bonds().deleteBondCharacterColumn(space.laneId));
        run(sheet->save());
        QVERIFY(space.closes.isEmpty());
        QCOMPARE(space.messages.size(), 1);
        // Gets the translated wording without its error part: "@" fills the placeholder and
        // section keeps what precedes the first "@". A wording like "Failed: @" would give
        // "Failed: ".
        const QString failed = l10n::textOf(QStringLiteral("bondMvp.saveFailed"), {{QStringLiteral("error"), QStringLiteral("@")}});
        QVERIFY2(space.messages.front().startsWith(failed.section(u'@', 0, 0)), qPrintable(space.messages.front()));
        QVERIFY(space.messages.front().contains(QStringLiteral("Bond character lane is missing.")));
        // The form is usable again.
        QVERIFY(!sheet->isSaving());
        QVERIFY(sheet->saveButton()->isEnabled() && sheet->typeField()->isEnabled());
        QCOMPARE(sheet->saveButton()->text(), l10n::textOf(QStringLiteral("bondMvp.save")));
    }

    // The answer has three values: true for a save, false for Cancel, and no value when the panel
    // is dismissed without either button.
    void theSheetAnswersHowItClosed_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");  // "none", "false" or "true"
        QTest::newRow("saved") << "save" << "true";
        QTest::newRow("cancelled") << "cancel" << "false";
        QTest::newRow("dismissed") << "dismiss" << "none";
    }
    void theSheetAnswersHowItClosed() {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        LaneSpace space;
        // The task is kept and awaited only at the end, because it cannot finish until the sheet
        // closes. The texts go in as state, summary, type; all are strings, so a swapped pair
        // would still compile.
        QCoro::Task<std::optional<bool>> shown = story::showBondRelationshipInspectorSheet(
            &space.window, QStringLiteral("信任"), QStringLiteral("同门多年"), QStringLiteral("师门"), space.laneId,
            space.repository, space.recordMessages());
        auto* sheet = space.openContent<BondRelationshipInspectorSheet>();
        QVERIFY(sheet != nullptr);
        app::AppPanelLayer* layer = space.panel();
        QCOMPARE(layer->options().title, l10n::textOf(QStringLiteral("bondMvp.editRelationship")));
        QCOMPARE(layer->options().contentKey, QStringLiteral("bond-inspector-sheet"));
        QCOMPARE(layer->options().maxWidth, 640.0);
        QVERIFY(layer->options().showHeader);
        const double fraction = app::appSheetContentHeightFraction(app::AppSurfaceContext::of(&space.window));
        // Minimum and maximum share one fraction, which pins the sheet's height instead of letting
        // it follow the content.
        QCOMPARE(layer->options().minHeightFraction, std::optional<double>(fraction));
        QCOMPARE(layer->options().maxHeightFraction, std::optional<double>(fraction));
        if (how == u"save") QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        if (how == u"cancel") QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
        if (how == u"dismiss") layer->dismiss();
        const std::optional<bool> result = run(std::move(shown));
        // The outer choice asks whether there is an answer at all, the inner one which it is, so a
        // dismissal is not mistaken for false.
        QCOMPARE(result ? (*result ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("none"), answer);
    }

private:
    // Optional so that init can construct the language scope and cleanup can end it around each
    // test.
    std::optional<test::ScopedLanguage> language_;
};

QUILLORY_TEST_CLASS(BondRelationshipInspectorSheetTest)
#include "bond_relationship_inspector_sheet_test.moc"
