/*
 * Tests the character picker: which characters it lists and in what order, how clicks become the
 * confirmed ids, and how it opens as a panel. Most tests build the sheet directly through
 * openPicker(), which sends its confirm and close callbacks into a PickerRun; the rest go through
 * showCharacterMultiPickerSheet(). The list loads through the event loop, so rows may be read or
 * clicked only once isLoading() is false.
 */
#include "graph_sheet_fixture.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "product_look.h"
#include "test_registry.h"

#include "features/story/presentation/character_multi_picker_sheet.h"
#include "features/story/presentation/story_character_strings.h"

#include <QAbstractItemModelTester>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillory;
using story::CharacterMultiPickerInputs;
using story::CharacterMultiPickerSheet;
using story::StoryCharacterReferenceScope;
using story::StoryCharacterRoleTier;
using quillory::test::run;
using test::graph_sheets::GraphSheetSpace;

namespace {

// The optional tells "never confirmed" from "confirmed with nothing ticked", and closed is a count
// so that closing twice would show.
struct PickerRun {
    std::optional<QStringList> confirmed;
    int closed = 0;
};

// Sets the repository, work and confirm callback over whatever the caller passed and keeps the
// other fields. The sheet refers to the result, so the PickerRun must outlive it. The sheet is
// returned while it may still be loading.
std::unique_ptr<CharacterMultiPickerSheet> openPicker(GraphSheetSpace& space, PickerRun& result,
                                                      CharacterMultiPickerInputs inputs) {
    inputs.repository = space.repository;
    inputs.workId = space.workId;
    inputs.onConfirm = [&result](QStringList ids) { result.confirmed = ids; };
    auto sheet = std::make_unique<CharacterMultiPickerSheet>(std::move(inputs), [&result] { ++result.closed; });
    sheet->resize(600, 500);
    sheet->show();
    return sheet;
}

// Reads the model and not the view, so rows outside the visible area count too.
QStringList listedNames(CharacterMultiPickerSheet& sheet) {
    QStringList names;
    for (int row = 0; row < sheet.model().rowCount(); ++row) names << sheet.model().profileAt(row).name;
    return names;
}

// An item view takes its mouse events on the viewport, and visualRect() is in viewport
// coordinates. The row has to be inside the visible part of the list for the click to reach it.
void clickRow(CharacterMultiPickerSheet& sheet, int row) {
    const QRect rect = sheet.list()->visualRect(sheet.model().index(row));
    QTest::mouseClick(sheet.list()->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace

class CharacterMultiPickerSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The characters are added out of order, with numbers that run against their tiers. The tier
    // decides: the lead with 3 stands before the secondary lead with 12 and the supporting one
    // with 40. The temporary character is left out in spite of its 90.
    void listsTheScopeInTheRepositoryOrder() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSheetSpace space;
        space.character(QStringLiteral("配角"), StoryCharacterRoleTier::supporting, 40);
        space.character(QStringLiteral("主角"), StoryCharacterRoleTier::lead, 3);
        space.character(QStringLiteral("路人"), StoryCharacterRoleTier::temporary, 90);
        space.character(QStringLiteral("次主"), StoryCharacterRoleTier::secondaryLead, 12);
        PickerRun result;
        auto formal = openPicker(space, result, {});
        QTRY_VERIFY(!formal->isLoading());
        // Attached after the load, it checks the model's consistency from there on and reports a
        // breach as a test failure.
        QAbstractItemModelTester tester(&formal->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(listedNames(*formal), (QStringList{QStringLiteral("主角"), QStringLiteral("次主"), QStringLiteral("配角")}));
        QCOMPARE(formal->model().index(1).data(story::CharacterPickerListModel::SubtitleRole).toString(),
                 QStringLiteral("Secondary Lead · Whole work 12"));
        QCOMPARE(formal->findChild<QLabel*>(QStringLiteral("character-picker-title"))->text(),
                 QStringLiteral("Linked Characters"));
        // The narrower scope also drops the supporting character and changes the title.
        auto core = openPicker(space, result, {.scope = StoryCharacterReferenceScope::core});
        QTRY_VERIFY(!core->isLoading());
        QCOMPARE(listedNames(*core), (QStringList{QStringLiteral("主角"), QStringLiteral("次主")}));
        QCOMPARE(core->findChild<QLabel*>(QStringLiteral("character-picker-title"))->text(),
                 QStringLiteral("Core Characters"));
    }

    // The rows use names, which the test maps to ids. "gone" stands for an id that no character in
    // the work has.
    void selectionRules_data() {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<int>("limit");  // 0: none
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing ticked") << QStringList{} << 0 << QStringList{} << QStringList{};
        // An id that the list cannot show is not lost: it stays selected, ahead of the new tick.
        QTest::newRow("an unlisted initial id stays")
            << QStringList{QStringLiteral("gone")} << 0 << QStringList{QStringLiteral("B")}
            << QStringList{QStringLiteral("gone"), QStringLiteral("B")};
        // With a limit of one the picker acts like a radio group: ticking B replaces A.
        QTest::newRow("a limit of one moves the tick")
            << QStringList{} << 1 << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{QStringLiteral("B")};
        QTest::newRow("unticking the only one leaves none")
            << QStringList{} << 1 << QStringList{QStringLiteral("A"), QStringLiteral("A")} << QStringList{};
        // The initial selection may exceed the limit. The first tick then replaces all of it, the
        // unlisted id included.
        QTest::newRow("the first tick clears several initial ids")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("gone")} << 1
            << QStringList{QStringLiteral("C")} << QStringList{QStringLiteral("C")};
        // A limit above one does not replace: with A, B and C ticked, D is refused and the three
        // stay.
        QTest::newRow("a fourth tick past three is ignored")
            << QStringList{} << 3
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // Unticking B leaves A and C, so D fits and goes to the end: A, C, D.
        QTest::newRow("room again after an untick")
            << QStringList{} << 3
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("B"),
                           QStringLiteral("D")}
            << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")};
        // B, A, B becomes B, A: the later B is dropped and the order of the first occurrences is
        // kept.
        QTest::newRow("duplicates collapse, the first place wins")
            << QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B")} << 0 << QStringList{}
            << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    }
    void selectionRules() {
        QFETCH(QStringList, initial);
        QFETCH(int, limit);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, expected);
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSheetSpace space;
        QHash<QString, QString> ids;
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            ids.insert(name, space.character(name, StoryCharacterRoleTier::lead));
        }
        ids.insert(QStringLiteral("gone"), QStringLiteral("gone-id"));
        auto idOf = [&ids](const QStringList& names) {
            QStringList mapped;
            for (const QString& name : names) mapped << ids.value(name);
            return mapped;
        };
        PickerRun result;
        CharacterMultiPickerInputs inputs{.selectedIds = idOf(initial)};
        // A limit of 0 leaves the field at its default, which the rows use for "no limit".
        if (limit > 0) inputs.maxSelection = limit;
        auto sheet = openPicker(space, result, inputs);
        QTRY_VERIFY(!sheet->isLoading());
        for (const QString& tick : ticks) {
            // The search ends only at a match, so every tick must name a listed character, A to D
            // and not "gone".
            int row = 0;
            while (sheet->model().profileAt(row).characterBlockId != ids.value(tick)) ++row;
            clickRow(*sheet, row);
        }
        // The number in the subtitle covers the whole selection, unlisted ids included: "gone" and
        // B make 2.
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("character-picker-subtitle"))->text(),
                 story_bible::StoryCharacterStrings::of().pickerSubtitle(StoryCharacterReferenceScope::formal,
                                                                          expected.size()));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("character-picker-confirm")), Qt::LeftButton);
        QVERIFY(result.confirmed.has_value());
        // Compares the order as well as the ids, so the confirmed list keeps the order of
        // selection and not that of the rows.
        QCOMPARE(*result.confirmed, idOf(expected));
        QCOMPARE(result.closed, 1);
    }

    // A tick must send one dataChanged whose first and last row are both 2, so the other four rows
    // are not redrawn. A reset or a signal over the full range would fail here.
    void aTickRepaintsItsRowOnly() {
        GraphSheetSpace space;
        for (int i = 0; i < 5; ++i) space.character(QStringLiteral("角色%1").arg(i), StoryCharacterRoleTier::lead, 10 - i);
        PickerRun result;
        auto sheet = openPicker(space, result, {});
        QTRY_VERIFY(!sheet->isLoading());
        QSignalSpy changed(&sheet->model(), &QAbstractItemModel::dataChanged);
        // Called directly, so the signals counted come from the selection alone and not from a
        // mouse event.
        sheet->toggleSelection(sheet->model().profileAt(2).characterBlockId, true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
        QVERIFY(sheet->model().index(2).data(story::CharacterPickerListModel::SelectedRole).toBool());
    }

    // The work does have characters, but with both excluded no row is left; the empty text then
    // takes the place of the list.
    void excludingEveryoneShowsTheEmptyText() {
        const test::ScopedLanguage english(QStringLiteral("en"));
        GraphSheetSpace space;
        const QString a = space.character(QStringLiteral("甲"), StoryCharacterRoleTier::lead);
        const QString b = space.character(QStringLiteral("乙"), StoryCharacterRoleTier::secondaryLead);
        PickerRun result;
        auto sheet = openPicker(space, result, {.excludedIds = {a, b}});
        QTRY_VERIFY(!sheet->isLoading());
        QLabel* empty = sheet->findChild<QLabel*>(QStringLiteral("character-picker-empty"));
        QTRY_VERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("No characters yet for this work."));
        QVERIFY(!sheet->list()->isVisible());
    }

    // Goes through the public entry point and checks the panel it asks for. Confirming without a
    // click must return the initial selection.
    void opensAsTheFormalSheetAndConfirms() {
        GraphSheetSpace space;
        const QString a = space.character(QStringLiteral("甲"), StoryCharacterRoleTier::lead);
        std::optional<QStringList> confirmed;
        QCoro::Task<void> shown = story::showCharacterMultiPickerSheet(
            &space.window, [&confirmed](QStringList ids) { confirmed = ids; }, space.repository, {a}, space.workId);
        auto* sheet = space.openContent<CharacterMultiPickerSheet>();
        QVERIFY(sheet);
        const app::AppPanelOptions& options = space.panel()->options();
        QCOMPARE(options.maxWidth, 640.0);
        QVERIFY(!options.showHeader);
        // Equal lower and upper fractions fix the height, so the panel does not change size with
        // the number of rows.
        QCOMPARE(options.minHeightFraction, options.maxHeightFraction);
        QCOMPARE(options.contentPadding.top(), 0);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("character-picker-confirm")), Qt::LeftButton);
        // The task ends only when the panel has closed, so this also shows that confirming closes
        // it.
        QTRY_VERIFY(shown.isReady());
        QCOMPARE(*confirmed, QStringList{a});
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("zh") << QStringLiteral("zh");
    }
    void screenshots() {
        QFETCH(QString, language);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        GraphSheetSpace space;
        const QString lead = space.character(QStringLiteral("林远"), StoryCharacterRoleTier::lead, 42);
        space.character(QStringLiteral("沈青"), StoryCharacterRoleTier::secondaryLead, 30);
        const QString third = space.character(QStringLiteral("周策"), StoryCharacterRoleTier::supporting, 12);
        space.character(QStringLiteral("顾闻舟"), StoryCharacterRoleTier::supporting, 4);
        // Two of the four characters start selected, so the picture shows both ticked and unticked
        // rows.
        QCoro::Task<void> shown =
            story::showCharacterMultiPickerSheet(&space.window, [](QStringList) {}, space.repository, {lead, third},
                                                 space.workId);
        auto* sheet = space.openContent<CharacterMultiPickerSheet>();
        QVERIFY(sheet);
        QTRY_VERIFY(!sheet->isLoading());
        // No picture is taken while an effect is still set on the panel or its card.
        QTRY_VERIFY(space.panel()->graphicsEffect() == nullptr && space.panel()->card()->graphicsEffect() == nullptr);
        const QString path = test::saveProductScreenshot(space.window, QStringLiteral("story/character-picker-%1").arg(language));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(test::illegibleButtons(space.window), QStringList());
        // Nobody confirms here, so the panel is dismissed to let the waiting task end before the
        // space is destroyed.
        space.panel()->dismiss();
        QTRY_VERIFY(shown.isReady());
    }
};

QUILLORY_TEST_CLASS(CharacterMultiPickerSheetTest)
#include "character_multi_picker_sheet_test.moc"
