/*
 * Fills in the world entry form through its named widgets and checks what it hands back. Initial
 * title, content, payload JSON and region go in, the widgets show them within their limits, and a
 * submit that passes the checks yields a result with a trimmed title, a rebuilt payload and, for
 * factions, a region. Most cases use the bare form in a rig that records its callbacks; the last
 * ones open it in a panel and wait for the task that carries the result. Row tables hold the
 * limits and fallbacks for each field.
 */
#include "features/story_bible/presentation/world_entry_category_label.h"
#include "features/story_bible/presentation/world_entry_form_sheet.h"
#include "open_panel.h"
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "task_runner.h"
#include "test_registry.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace quillory;
using story::FactionAlignment;
using story::WorldEntryCategory;
using story_bible::WorldEntryFormInputs;
using story_bible::WorldEntryFormResult;
using story_bible::WorldEntryFormSheet;

// Lets the enums travel through the QVariant columns of the row tables. The macro specialises a Qt
// template and so has to stand at global scope, which is why the names are written out in full.
Q_DECLARE_METATYPE(quillory::story::WorldEntryCategory)
Q_DECLARE_METATYPE(quillory::story::FactionAlignment)

namespace world_form_test {

// For literals that are valid JSON only: the parse result is dereferenced without a check.
json::Json payloadOf(const char* text) { return *json::parse(QByteArrayView(text)); }

// The form outside any sheet, recording what it returns.
struct FormRig {
    explicit FormRig(WorldEntryFormInputs inputs)
        : form(std::move(inputs), [this](const WorldEntryFormResult& result) { results.push_back(result); },
               [this] { ++cancels; }) {}

    // Gives null when the form has no child of that name and type. The region case uses this to
    // tell that no region box was built.
    template <typename T>
    T* field(const char* name) const {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
    // The rig never shows the form, so isVisible() would be false for every field. isHidden()
    // reads the widget's own state and does not need a visible window, but it also does not notice
    // a hidden parent.
    bool shows(const char* name) const {
        QWidget* widget = field<QWidget>(name);
        return widget != nullptr && !widget->isHidden();
    }
    void type(const QString& title, const QString& content) {
        field<QLineEdit>("world-entry-form-title")->setText(title);
        field<QPlainTextEdit>("world-entry-form-content")->setPlainText(content);
    }
    // A real click on the button, so a submit passes the form's own checks first and may leave the
    // results empty.
    void submit() { QTest::mouseClick(field<QPushButton>("world-entry-form-submit"), Qt::LeftButton); }

    // A list and not a single value, so cases can tell a refused submit (0 entries) from an
    // accepted one (1) and from one reported twice.
    std::vector<WorldEntryFormResult> results;
    int cancels = 0;
    // Declared last on purpose: the callbacks given to the form write to the two members above,
    // which must exist before it is built and outlive it.
    WorldEntryFormSheet form;
};

// Title and content are filled with texts that pass the checks, so a case about another field can
// submit straight away. Without further arguments the payload is an empty object, and there is no
// region and no region to choose from.
WorldEntryFormInputs inputsOf(WorldEntryCategory category, json::Json payload = json::Json::object(),
                              QString regionId = {}, std::vector<story_bible::WorldEntryRegionOption> options = {}) {
    WorldEntryFormInputs inputs;
    inputs.category = category;
    inputs.initialLabel = QStringLiteral("青云宗");
    inputs.initialContent = QStringLiteral("剑修门派");
    inputs.initialPayload = std::move(payload);
    inputs.initialRegionId = std::move(regionId);
    inputs.regionOptions = std::move(options);
    return inputs;
}

class WorldEntryFormSheetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::applyProductLook(); }

    // The limits are 20 units for the title and 200 for the content, and both limits themselves
    // still pass. An empty message means the submit is accepted.
    void titleAndContentAreChecked_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("titleCounter");
        // Each of these Chinese characters counts as one unit.
        QTest::newRow("20 units pass") << QString(20, QChar(0x5251)) << QStringLiteral("内容") << QString()
                                       << QStringLiteral("20 / 20");
        QTest::newRow("21 units fail") << QString(21, QChar(0x5251)) << QStringLiteral("内容")
                                       << QStringLiteral("标题不能超过 20 字") << QStringLiteral("21 / 20");
        // Nine characters, yet the counter says 2: a run of Latin letters counts as one word, not
        // letter by letter.
        QTest::newRow("two words count 2") << QStringLiteral("two words") << QStringLiteral("x") << QString()
                                           << QStringLiteral("2 / 20");
        // The content here is blanks and a line break, so length alone does not make it count as
        // filled.
        QTest::newRow("blanks fail") << QStringLiteral("   ") << QStringLiteral(" \n ")
                                     << QStringLiteral("标题和内容不能为空") << QStringLiteral("0 / 20");
        QTest::newRow("201 content units fail") << QStringLiteral("名") << QString(201, QChar(0x5251))
                                                << QStringLiteral("内容不能超过 200 字") << QStringLiteral("1 / 20");
    }
    void titleAndContentAreChecked() {
        QFETCH(QString, title);
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(QString, titleCounter);
        FormRig rig(inputsOf(WorldEntryCategory::rule));
        rig.type(title, content);
        // The counter follows the text before any submit. It may read "21 / 20", because the field
        // takes text that is too long and leaves the refusal to the submit.
        QCOMPARE(rig.field<QLabel>("world-entry-form-title-counter")->text(), titleCounter);
        rig.submit();
        QCOMPARE(rig.form.message(), message);
        QCOMPARE(rig.results.size(), message.isEmpty() ? std::size_t(1) : std::size_t(0));
        if (message.isEmpty()) {
            // Trimming happens in the result; a refused submit leaves the field as it was typed.
            QCOMPARE(rig.results.front().title, title.trimmed());
        } else {
            // The sheet stays with what was typed.
            QCOMPARE(rig.field<QLineEdit>("world-entry-form-title")->text(), title);
        }
    }

    // The ladder runs from 1 to 9999, applied both when a stored value opens and when a typed one
    // is saved. Each row goes from the stored JSON to the text shown, then to the text typed and
    // the number saved.
    void powerValueSavesWithinTheLadder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opens");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saved");
        // The typed text is empty here, so the field is cleared before the submit and the 1 saved
        // is the fallback, not the 1 it opened with.
        QTest::newRow("missing opens 1") << QStringLiteral("{}") << QStringLiteral("1") << QString() << 1;
        QTest::newRow("0 saves 1") << QStringLiteral("{\"powerValue\":30}") << QStringLiteral("30")
                                   << QStringLiteral("0") << 1;
        // The five digits have to reach the form whole: cut to four they would save 1234, not
        // 9999.
        QTest::newRow("12345 saves 9999") << QStringLiteral("{}") << QStringLiteral("1") << QStringLiteral("12345")
                                          << 9999;
        // Clearing the field does not bring the stored 70 back; it saves the lower end of the
        // ladder.
        QTest::newRow("empty saves 1") << QStringLiteral("{\"powerValue\":70}") << QStringLiteral("70")
                                       << QStringLiteral("") << 1;
        // Cut, not rounded: 12.9 opens as 12. Influence below does round.
        QTest::newRow("a fraction is cut") << QStringLiteral("{\"powerValue\":12.9}") << QStringLiteral("12")
                                           << QStringLiteral("12") << 12;
        // A number written as text is not converted. The field opens at 1 as if the key were
        // missing.
        QTest::newRow("text is no number") << QStringLiteral("{\"powerValue\":\"80\"}") << QStringLiteral("1")
                                           << QStringLiteral("5") << 5;
        QTest::newRow("above the ladder opens clamped") << QStringLiteral("{\"powerValue\":50000}")
                                                        << QStringLiteral("9999") << QStringLiteral("9999") << 9999;
    }
    void powerValueSavesWithinTheLadder() {
        QFETCH(QString, stored);
        QFETCH(QString, opens);
        QFETCH(QString, typed);
        QFETCH(int, saved);
        FormRig rig(inputsOf(WorldEntryCategory::growth, *json::parse(stored)));
        auto* power = rig.field<QLineEdit>("world-entry-form-power-value");
        QCOMPARE(power->text(), opens);
        power->setText(typed);
        rig.submit();
        QCOMPARE(rig.results.size(), std::size_t(1));
        // Compares the whole payload as text, so any further key in a growth entry would fail the
        // case too.
        QCOMPARE(json::dumpCompactText(rig.results.front().extraPayload), QStringLiteral("{\"powerValue\":%1}").arg(saved));
        QVERIFY(!rig.results.front().regionId.has_value());
    }

    void powerFieldRefusesNonDigits() {
        FormRig rig(inputsOf(WorldEntryCategory::growth));
        auto* power = rig.field<QLineEdit>("world-entry-form-power-value");
        power->clear();
        // Sent as key presses, because this is about what the field accepts from the keyboard. Of
        // "4a-2" the letter and the minus are dropped and 42 remains, so a negative value cannot
        // be typed.
        QTest::keyClicks(power, QStringLiteral("4a-2"));
        QCOMPARE(power->text(), QStringLiteral("42"));
    }

    // Influence runs from 1 to 100. A number outside is moved to the nearer end, while a missing
    // value or one that is not a number opens in the middle at 50.
    void influenceOpensWithinItsRange_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("opens");
        QTest::newRow("missing opens 50") << QStringLiteral("{}") << 50;
        QTest::newRow("0 opens 1") << QStringLiteral("{\"influence\":0}") << 1;
        QTest::newRow("150 opens 100") << QStringLiteral("{\"influence\":150}") << 100;
        QTest::newRow("a text counts as absent") << QStringLiteral("{\"influence\":\"80\"}") << 50;
        // Rounded to the nearest whole number, 72.6 to 73, unlike the power value, which is cut.
        QTest::newRow("a fraction rounds") << QStringLiteral("{\"influence\":72.6}") << 73;
    }
    void influenceOpensWithinItsRange() {
        QFETCH(QString, stored);
        QFETCH(int, opens);
        FormRig rig(inputsOf(WorldEntryCategory::faction, *json::parse(stored)));
        QCOMPARE(rig.field<QSlider>("world-entry-form-influence")->value(), opens);
        QCOMPARE(rig.field<QLabel>("world-entry-form-influence-label")->text(),
                 QStringLiteral("Influence %1/100").arg(opens));
        rig.submit();
        // Nothing was touched before the submit, so opening and saving is enough to replace a
        // stored value out of range: 150 comes back as 100.
        QCOMPARE(rig.results.front().extraPayload["influence"].get<int>(), opens);
    }

    // Whatever is not a known alignment word, be it another word, a missing key or a number, opens
    // as neutral.
    void alignmentOpensFromThePayload_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<FactionAlignment>("opens");
        QTest::newRow("righteous") << QStringLiteral("{\"alignment\":\"righteous\"}") << FactionAlignment::righteous;
        QTest::newRow("evil") << QStringLiteral("{\"alignment\":\"evil\"}") << FactionAlignment::evil;
        QTest::newRow("another word") << QStringLiteral("{\"alignment\":\"chaotic\"}") << FactionAlignment::neutral;
        QTest::newRow("none") << QStringLiteral("{}") << FactionAlignment::neutral;
        QTest::newRow("not text") << QStringLiteral("{\"alignment\":3}") << FactionAlignment::neutral;
    }
    void alignmentOpensFromThePayload() {
        QFETCH(QString, stored);
        QFETCH(FactionAlignment, opens);
        FormRig rig(inputsOf(WorldEntryCategory::faction, *json::parse(stored)));
        QCOMPARE(rig.form.alignment(), opens);
        // The form's own value and the box are checked apart, since they could drift. Each box
        // item carries the stored word as its data, and its visible text is not compared.
        QCOMPARE(rig.field<QComboBox>("world-entry-form-alignment")->currentData().toString(),
                 story::factionAlignmentStorageValue(opens));
        // The opened value is written back, so an entry stored as "chaotic" is saved as "neutral"
        // even if nobody touched the box.
        rig.submit();
        QCOMPARE(json::toQString(rig.results.front().extraPayload["alignment"].get<std::string>()),
                 story::factionAlignmentStorageValue(opens));
    }

    // Without options there is no box, and the region the form was given comes back unchanged.
    // With options the choice decides, and choosing the first item clears the region. The index -1
    // marks rows where nothing is chosen.
    void organisationResults_data() {
        QTest::addColumn<QString>("initialRegion");
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<int>("chosenIndex");
        QTest::addColumn<QString>("regionId");
        QTest::newRow("no options keep the initial region") << QStringLiteral("r-1") << false << -1
                                                            << QStringLiteral("r-1");
        QTest::newRow("no options and none given") << QString() << false << -1 << QString();
        // Item 0 is "Unassigned" and the options follow in order, so index 2 is the second option,
        // "r-2".
        QTest::newRow("a chosen region") << QString() << true << 2 << QStringLiteral("r-2");
        QTest::newRow("unassigned chosen") << QStringLiteral("r-1") << true << 0 << QString();
    }
    void organisationResults() {
        QFETCH(QString, initialRegion);
        QFETCH(bool, withOptions);
        QFETCH(int, chosenIndex);
        QFETCH(QString, regionId);
        std::vector<story_bible::WorldEntryRegionOption> options;
        if (withOptions) options = {{QStringLiteral("r-1"), QStringLiteral("北境")}, {QStringLiteral("r-2"), QStringLiteral("南疆")}};
        FormRig rig(inputsOf(WorldEntryCategory::faction, payloadOf(R"({"title":"  北境第一剑宗 "})"), initialRegion,
                             options));
        auto* region = rig.field<QComboBox>("world-entry-form-region");
        QCOMPARE(region != nullptr, withOptions);
        if (region != nullptr) {
            QCOMPARE(region->itemText(0), QStringLiteral("Unassigned"));
            // The box opens on the initial region, or on "Unassigned" when that is empty.
            QCOMPARE(region->currentData().toString(), initialRegion);
            region->setCurrentIndex(chosenIndex);
            // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
            // the signal is sent by hand to stand in for that choice.
            Q_EMIT region->activated(chosenIndex);
        }
        rig.submit();
        QCOMPARE(rig.results.size(), std::size_t(1));
        // For a faction the optional is filled even when no region is set; it then holds an empty
        // text. That differs from the other categories, where the optional itself is empty, so
        // "cleared" and "does not apply" stay distinct.
        QCOMPARE(rig.results.front().regionId, std::optional<QString>(regionId));
        // Only the title was given: its blanks are trimmed, and alignment and influence are added
        // with their defaults. As text is compared, the order of the keys counts as well.
        QCOMPARE(json::dumpCompactText(rig.results.front().extraPayload),
                 QStringLiteral(R"({"title":"北境第一剑宗","alignment":"neutral","influence":50})"));
    }

    // The form is handed "r-1" here, but a region entry does not belong to a region, so the id is
    // dropped and no payload key is added.
    void otherCategoriesReturnNoRegion() {
        FormRig rig(inputsOf(WorldEntryCategory::region, json::Json::object(), QStringLiteral("r-1")));
        rig.submit();
        QCOMPARE(rig.results.size(), std::size_t(1));
        QVERIFY(!rig.results.front().regionId.has_value());
        QCOMPARE(json::dumpCompactText(rig.results.front().extraPayload), QStringLiteral("{}"));
    }

    // Changes every field away from what the form was given, presses restore once, and expects
    // both the widgets and the form's own values to be back.
    void restoreBringsBackEveryField() {
        // The power value belongs to growth entries, yet its field exists in the faction form too,
        // just hidden, so restoring has to reach it as well.
        FormRig rig(inputsOf(WorldEntryCategory::faction,
                             payloadOf(R"({"title":"剑宗","alignment":"evil","influence":30,"powerValue":7})"),
                             QStringLiteral("r-1"), {{QStringLiteral("r-1"), QStringLiteral("北境")}}));
        rig.type(QStringLiteral("新名"), QStringLiteral("新内容"));
        rig.field<QLineEdit>("world-entry-form-faction-title")->setText(QStringLiteral("改"));
        rig.field<QLineEdit>("world-entry-form-power-value")->setText(QStringLiteral("99"));
        auto* alignment = rig.field<QComboBox>("world-entry-form-alignment");
        alignment->setCurrentIndex(0);
        Q_EMIT alignment->activated(0);
        // No signal by hand is needed here: a slider emits valueChanged when setValue changes it.
        rig.field<QSlider>("world-entry-form-influence")->setValue(90);
        auto* region = rig.field<QComboBox>("world-entry-form-region");
        region->setCurrentIndex(0);
        Q_EMIT region->activated(0);
        // Makes sure that the changes reached the form. Otherwise a form that never took them up
        // would pass the checks after the restore.
        QCOMPARE(rig.form.influence(), 90.0);
        QCOMPARE(rig.form.regionId(), QString());

        QTest::mouseClick(rig.field<QPushButton>("world-entry-form-restore"), Qt::LeftButton);
        QCOMPARE(rig.field<QLineEdit>("world-entry-form-title")->text(), QStringLiteral("青云宗"));
        QCOMPARE(rig.field<QPlainTextEdit>("world-entry-form-content")->toPlainText(), QStringLiteral("剑修门派"));
        QCOMPARE(rig.field<QLineEdit>("world-entry-form-faction-title")->text(), QStringLiteral("剑宗"));
        QCOMPARE(rig.field<QLineEdit>("world-entry-form-power-value")->text(), QStringLiteral("7"));
        QCOMPARE(rig.form.alignment(), FactionAlignment::evil);
        QCOMPARE(alignment->currentData().toString(), QStringLiteral("evil"));
        QCOMPARE(rig.form.influence(), 30.0);
        QCOMPARE(rig.field<QSlider>("world-entry-form-influence")->value(), 30);
        QCOMPARE(rig.form.regionId(), QStringLiteral("r-1"));
        // "r-1" is the only option and sits behind "Unassigned", hence 1.
        QCOMPARE(region->currentIndex(), 1);
        // Restoring stays inside the form: it neither submits nor cancels.
        QVERIFY(rig.results.empty());
        QCOMPARE(rig.cancels, 0);
    }

    // The power field belongs to growth alone and the faction fields to faction alone; the other
    // four categories show just title and content with their own hints.
    void eachCategoryShowsItsOwnFields_data() {
        QTest::addColumn<WorldEntryCategory>("category");
        QTest::addColumn<QString>("nameHint");
        QTest::addColumn<QString>("contentHint");
        QTest::addColumn<bool>("power");
        QTest::addColumn<bool>("faction");
        QTest::newRow("rule") << WorldEntryCategory::rule << QStringLiteral("e.g. How qi shapes the world")
                              << QStringLiteral("How this rule affects the world and its people") << false << false;
        QTest::newRow("region") << WorldEntryCategory::region << QStringLiteral("e.g. Ravenhold of the North")
                                << QStringLiteral("Terrain, factions and key locations") << false << false;
        QTest::newRow("item") << WorldEntryCategory::item << QStringLiteral("e.g. Nine-turn elixir")
                              << QStringLiteral("Origin, use and cost") << false << false;
        QTest::newRow("technique") << WorldEntryCategory::technique << QStringLiteral("e.g. Taixu Sword Canon")
                                   << QStringLiteral("Requirements, power and flaws") << false << false;
        QTest::newRow("growth") << WorldEntryCategory::growth << QStringLiteral("e.g. Qi refining")
                                << QStringLiteral("What this stage can do and how to break through") << true << false;
        QTest::newRow("faction") << WorldEntryCategory::faction << QStringLiteral("e.g. Azure Cloud Sect")
                                 << QStringLiteral("Creed, key people and conflicts") << false << true;
    }
    void eachCategoryShowsItsOwnFields() {
        QFETCH(WorldEntryCategory, category);
        QFETCH(QString, nameHint);
        QFETCH(QString, contentHint);
        QFETCH(bool, power);
        QFETCH(bool, faction);
        // Declared before the rig, so the form is built while English is set and is gone before
        // the language is put back.
        const test::ScopedLanguage english(QStringLiteral("en"));
        FormRig rig(inputsOf(category));
        QCOMPARE(rig.field<QLineEdit>("world-entry-form-title")->placeholderText(), nameHint);
        QCOMPARE(rig.field<QPlainTextEdit>("world-entry-form-content")->placeholderText(), contentHint);
        QCOMPARE(rig.shows("world-entry-form-power-value"), power);
        QCOMPARE(rig.shows("world-entry-form-power-helper"), power);
        QCOMPARE(rig.shows("world-entry-form-faction-title"), faction);
        QCOMPARE(rig.shows("world-entry-form-alignment"), faction);
        QCOMPARE(rig.shows("world-entry-form-influence"), faction);
        // Checked for every category, as the faction title field is always built and merely hidden
        // where it does not apply.
        QCOMPARE(rig.field<QLineEdit>("world-entry-form-faction-title")->maxLength(), 40);
    }

    // The title for a new entry is the word for "new" joined to the category label, as in "New
    // Regions", so the label and the title have to change language together.
    void categoryLabelsAndTitles_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("createTitle");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Regions") << QStringLiteral("New Regions");
        QTest::newRow("zh") << QStringLiteral("zh") << QStringLiteral("地域") << QStringLiteral("新增地域");
    }
    void categoryLabelsAndTitles() {
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(QString, createTitle);
        const test::ScopedLanguage scoped(language);
        QCOMPARE(story_bible::worldEntryCategoryLabel(WorldEntryCategory::region), label);
        QCOMPARE(story_bible::worldEntryFormSheetTitle(WorldEntryCategory::region, true), createTitle);
        // For an existing entry the exact wording is left open; the title only has to contain the
        // label.
        QVERIFY(story_bible::worldEntryFormSheetTitle(WorldEntryCategory::region, false).contains(label));
    }

    // Opens the sheet three times in one window. Cancel and dismissal both end the task with an
    // empty optional, so a caller need not tell them apart; only a submit gives a value.
    void theSheetReturnsNothingOnCancelOrDismissal() {
        QWidget window;
        window.resize(1100, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The call returns while the sheet is still open. The task becomes ready once the sheet
        // closes, so a case has to act on the panel first and only then take the value out.
        QCoro::Task<std::optional<WorldEntryFormResult>> cancelled =
            story_bible::showWorldEntryFormSheet(&window, inputsOf(WorldEntryCategory::item));
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        QCOMPARE(panel->options().contentKey, QStringLiteral("world-entry-form-sheet"));
        QCOMPARE(panel->options().maxWidth, 560.0);
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("world-entry-form-cancel")), Qt::LeftButton);
        QTRY_VERIFY(cancelled.isReady());
        QVERIFY(!test::run(std::move(cancelled)).has_value());

        QCoro::Task<std::optional<WorldEntryFormResult>> dismissed =
            story_bible::showWorldEntryFormSheet(&window, inputsOf(WorldEntryCategory::item));
        // Each poll looks the panel up again, because the pointer from the previous round belongs
        // to a sheet that has been closed.
        QTRY_VERIFY((panel = test::openPanel(window)) != nullptr);
        panel->dismiss();
        QTRY_VERIFY(dismissed.isReady());
        QVERIFY(!test::run(std::move(dismissed)).has_value());

        QCoro::Task<std::optional<WorldEntryFormResult>> saved =
            story_bible::showWorldEntryFormSheet(&window, inputsOf(WorldEntryCategory::item), false);
        QTRY_VERIFY((panel = test::openPanel(window)) != nullptr);
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("world-entry-form-submit")), Qt::LeftButton);
        QTRY_VERIFY(saved.isReady());
        const std::optional<WorldEntryFormResult> result = test::run(std::move(saved));
        // Must come before the next line, which reads through the optional.
        QVERIFY(result.has_value());
        // Nothing was typed, so the initial title comes back as it went in.
        QCOMPARE(result->title, QStringLiteral("青云宗"));
    }

    void screenshots_data() {
        QTest::addColumn<WorldEntryCategory>("category");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("growth en") << WorldEntryCategory::growth << QStringLiteral("en") << QStringLiteral("growth-en");
        QTest::newRow("faction en") << WorldEntryCategory::faction << QStringLiteral("en")
                                    << QStringLiteral("faction-en");
        QTest::newRow("faction zh") << WorldEntryCategory::faction << QStringLiteral("zh")
                                    << QStringLiteral("faction-zh");
    }
    // Opens the sheet with filled fields, saves a picture of the whole window and checks that its
    // buttons can be read.
    void screenshots() {
        QFETCH(WorldEntryCategory, category);
        QFETCH(QString, language);
        QFETCH(QString, name);
        const test::ScopedProductLook look;
        const test::ScopedLanguage scoped(language);
        QWidget window;
        window.resize(1100, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One payload serves both categories: growth shows the power value, faction the other
        // three.
        WorldEntryFormInputs inputs = inputsOf(category, payloadOf(R"({"powerValue":300,"influence":72,"alignment":"righteous","title":"北境第一剑宗"})"),
                                               QStringLiteral("r-1"), {{QStringLiteral("r-1"), QStringLiteral("北境")}});
        QCoro::Task<std::optional<WorldEntryFormResult>> shown =
            story_bible::showWorldEntryFormSheet(&window, std::move(inputs), category == WorldEntryCategory::growth);
        app::AppPanelLayer* panel = test::waitForOpenPanel(window);
        QVERIFY(panel != nullptr);
        // Waits until neither the panel nor its card carries a graphics effect, so the picture
        // does not catch them while an effect still alters how they are drawn.
        QTRY_VERIFY(panel->graphicsEffect() == nullptr && panel->card()->graphicsEffect() == nullptr);
        const QString path = test::saveProductScreenshot(window, QStringLiteral("story_bible/world-entry-form-%1").arg(name));
        QVERIFY(QFileInfo::exists(path));
        // Compared with an empty list instead of testing a flag, so a failure prints what differs.
        QCOMPARE(test::illegibleButtons(window), QStringList());
        panel->dismiss();
        // Lets the task finish while the window it was given still exists.
        QTRY_VERIFY(shown.isReady());
    }
};

// Stands inside the namespace, where the bare class name can be found.
QUILLORY_TEST_CLASS(WorldEntryFormSheetTest)

}  // namespace world_form_test
#include "world_entry_form_sheet_test.moc"
