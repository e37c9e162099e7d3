/*
 * Checks how the view settings and the outline state of a rhythm tree are read from and written to
 * a key-value preference store. The data-driven tests put raw values under the keys and look at
 * what loading makes of them; the others save first and inspect the stored keys. Most of it is
 * about tolerance: an unknown name costs one setting, a wrong type costs all of them, and a
 * refused write is swallowed.
 */
#include "test_registry.h"

#include "features/story/data/rhythm_tree_view_preferences_store.h"
#include "platform/preferences/preference_store.h"

#include <QTest>

using namespace quillory;
using story::RhythmTreeEdgeStyle;
using story::RhythmTreeOrientation;
using story::RhythmTreeOutlineState;
using story::RhythmTreeViewPreferences;
using story::RhythmTreeViewPreferencesStore;

namespace {

// A store whose writes are all refused.
class RefusingPreferenceStore final : public platform::PreferenceStore {
public:
    // Having no value for any key, this store makes a load return the defaults.
    std::optional<QVariant> value(const QString&) const override { return std::nullopt; }
    QStringList keys() const override { return {}; }
    // Throws the error type a preference store reports for a failed write; removing and clearing
    // still succeed.
    void write(const QString&, const QVariant&) override {
        throw platform::PreferenceWriteError(QStringLiteral("disk full"));
    }
    void remove(const QString&) override {}
    void clear() override {}
};

}  // namespace

class RhythmTreeViewPreferencesStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row stores one value under one key and lists the settings expected after loading. Enum
    // values travel as int, and the 0 in rows without an orientation is a filler that is not
    // compared.
    void readsStoredValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("hasOrientation");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("edgeStyle");
        QTest::addColumn<bool>("showSummary");
        // Curve is the edge style expected whenever none, or an unreadable one, is stored.
        const int curve = int(RhythmTreeEdgeStyle::Curve);
        QTest::newRow("an orientation by its name") << RhythmTreeViewPreferencesStore::kOrientationKey
                                                    << QVariant(QStringLiteral("topBottom")) << true
                                                    << int(RhythmTreeOrientation::TopBottom) << curve << false;
        // Names are matched with their exact letter case, so "TopBottom" counts as no orientation
        // at all.
        QTest::newRow("an orientation in other letter case")
            << RhythmTreeViewPreferencesStore::kOrientationKey << QVariant(QStringLiteral("TopBottom")) << false << 0
            << curve << false;
        // "Elbow" is not a stored name, so the style falls back to the default while the other
        // settings are kept.
        QTest::newRow("the label instead of the name") << RhythmTreeViewPreferencesStore::kEdgeStyleKey
                                                       << QVariant(QStringLiteral("Elbow")) << false << 0 << curve
                                                       << false;
        QTest::newRow("an edge style by its name")
            << RhythmTreeViewPreferencesStore::kEdgeStyleKey << QVariant(QStringLiteral("orthogonal")) << false << 0
            << int(RhythmTreeEdgeStyle::Orthogonal) << false;
        QTest::newRow("summaries on") << RhythmTreeViewPreferencesStore::kShowSummaryKey << QVariant(true) << false
                                      << 0 << curve << true;
        // The text "true" is not converted to a bool. This is the one row whose value has the
        // wrong type, and it makes the whole load fall back to defaults.
        QTest::newRow("summaries held as text") << RhythmTreeViewPreferencesStore::kShowSummaryKey
                                                << QVariant(QStringLiteral("true")) << false << 0 << curve << false;
    }
    void readsStoredValues() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(bool, hasOrientation);
        QFETCH(int, orientation);
        QFETCH(int, edgeStyle);
        QFETCH(bool, showSummary);
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        // A value of the wrong type anywhere drops the others too.
        memory->writeBool(RhythmTreeViewPreferencesStore::kSingleExpandStageKey, false);
        // Written after the false for the single-expand setting, so every row has a second stored
        // value whose fate can be checked.
        memory->write(key, stored);
        const RhythmTreeViewPreferences loaded = RhythmTreeViewPreferencesStore(memory).load();
        QCOMPARE(loaded.orientation.has_value(), hasOrientation);
        // Reading an empty optional is undefined, hence the guard.
        if (hasOrientation) QCOMPARE(int(*loaded.orientation), orientation);
        QCOMPARE(int(loaded.edgeStyle), edgeStyle);
        QCOMPARE(loaded.showSummary, showSummary);
        // The single-expand setting was stored as false and is true by default. Loading therefore
        // gives false when the stored values were used and true when everything fell back, which
        // is exactly the value of fellBack. An unknown orientation or edge style is text as well,
        // but text is the right type there, so the key has to be tested too.
        const bool fellBack = stored.typeId() == QMetaType::QString && key == RhythmTreeViewPreferencesStore::kShowSummaryKey;
        QCOMPARE(loaded.singleExpandStage, fellBack);
    }

    // Starts with a retired key and an orientation already stored, so that both have something to
    // lose when the new settings are saved.
    void savingDropsTheRetiredKey() {
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        memory->writeInt(RhythmTreeViewPreferencesStore::kRetiredMaxLevelKey, 3);
        memory->writeString(RhythmTreeViewPreferencesStore::kOrientationKey, QStringLiteral("leftRight"));
        const RhythmTreeViewPreferencesStore store(memory);
        // The copy starts from the defaults, which hold no orientation, and passes none, so the
        // chosen settings have none either.
        const RhythmTreeViewPreferences chosen =
            RhythmTreeViewPreferences{}.copyWith(std::nullopt, RhythmTreeEdgeStyle::Dashed, true, false);
        store.save(chosen);
        QVERIFY(!memory->value(RhythmTreeViewPreferencesStore::kRetiredMaxLevelKey).has_value());
        // No orientation: its key goes.
        QVERIFY(!memory->value(RhythmTreeViewPreferencesStore::kOrientationKey).has_value());
        // The style is stored under its lower-case name, the form that loading expects.
        QCOMPARE(memory->readString(RhythmTreeViewPreferencesStore::kEdgeStyleKey), QStringLiteral("dashed"));
        // The settings differ from the defaults, so a save that dropped them would not pass this
        // comparison.
        QCOMPARE(store.load(), chosen);
        // A set orientation survives a copy that leaves it out.
        const RhythmTreeViewPreferences turned = chosen.copyWith(RhythmTreeOrientation::LeftRight).copyWith();
        QCOMPARE(turned.orientation, std::optional(RhythmTreeOrientation::LeftRight));
    }

    // Both kinds of save meet the throwing store. The test passes only if the exception does not
    // leave either call.
    void aRefusedWriteIsDropped() {
        const RhythmTreeViewPreferencesStore store(std::make_shared<RefusingPreferenceStore>());
        store.save(RhythmTreeViewPreferences{});
        store.saveOutlineState(QStringLiteral("g"), {});
        QCOMPARE(store.load(), RhythmTreeViewPreferences{});
    }

    // Rows marked unreadable must load as no state at all; their remaining columns are fillers. In
    // readable rows a missing or null showPanel means true, and an empty selected column stands
    // for no selection.
    void readsOutlineStates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QStringList>("collapsed");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("showPanel");
        QTest::newRow("whole") << "{\"collapsed\":[\"a\",\"b\"],\"selected\":\"b\",\"showPanel\":false}" << true
                               << QStringList{"a", "b"} << "b" << false;
        // Elements that are not text are skipped one by one: from "a", 3, null and "c" the list
        // keeps "a" and "c".
        QTest::newRow("mixed collapsed elements") << "{\"collapsed\":[\"a\",3,null,\"c\"]}" << true
                                                  << QStringList{"a", "c"} << QString() << true;
        QTest::newRow("null showPanel") << "{\"collapsed\":[],\"selected\":null,\"showPanel\":null}" << true
                                        << QStringList{} << QString() << true;
        // Unlike a stray list element, a wrong type under selected or showPanel discards the whole
        // state, including the valid collapsed list.
        QTest::newRow("a number under selected") << "{\"collapsed\":[\"a\"],\"selected\":7}" << false << QStringList{}
                                                 << QString() << true;
        QTest::newRow("text under showPanel") << "{\"showPanel\":\"yes\"}" << false << QStringList{} << QString()
                                              << true;
        QTest::newRow("an array at the top") << "[\"a\"]" << false << QStringList{} << QString() << true;
        QTest::newRow("broken") << "{\"collapsed\":" << false << QStringList{} << QString() << true;
        QTest::newRow("blank") << "   " << false << QStringList{} << QString() << true;
    }
    void readsOutlineStates() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QFETCH(QStringList, collapsed);
        QFETCH(QString, selected);
        QFETCH(bool, showPanel);
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        memory->writeString(RhythmTreeViewPreferencesStore::outlineStateKey(QStringLiteral("g1")), text);
        const RhythmTreeViewPreferencesStore store(memory);
        const std::optional<RhythmTreeOutlineState> state = store.loadOutlineState(QStringLiteral("g1"));
        QCOMPARE(state.has_value(), readable);
        // One graph's state never answers for another.
        QVERIFY(!store.loadOutlineState(QStringLiteral("g2")).has_value());
        // The comparisons below dereference the optional, which is empty in the unreadable rows.
        if (!readable) return;
        QCOMPARE(state->collapsed, collapsed);
        // No selection is compared as an empty string, because the column cannot hold an absent
        // value.
        QCOMPARE(state->selected.value_or(QString()), selected);
        QCOMPARE(state->showPanel, showPanel);
    }

    void writesOutlineStatesInOrder() {
        auto memory = std::make_shared<platform::MemoryPreferenceStore>();
        const RhythmTreeViewPreferencesStore store(memory);
        // The key is spelled out because states already stored are found only under this exact
        // text.
        QCOMPARE(RhythmTreeViewPreferencesStore::outlineStateKey(QStringLiteral("g1")),
                 QStringLiteral("rhythmTree.outlineState.g1"));
        // "z" comes before "a" to show that the collapsed ids keep their order and are not sorted.
        // The JSON keys have a fixed order too, and an absent selection is written as null.
        store.saveOutlineState(QStringLiteral("g1"), RhythmTreeOutlineState{{"z", "a"}, std::nullopt, false});
        QCOMPARE(memory->readString(QStringLiteral("rhythmTree.outlineState.g1")),
                 QStringLiteral("{\"collapsed\":[\"z\",\"a\"],\"selected\":null,\"showPanel\":false}"));
        // Saving again under the same graph replaces the earlier state completely: "z" and "a" are
        // gone.
        store.saveOutlineState(QStringLiteral("g1"), RhythmTreeOutlineState{{}, QStringLiteral("s1"), true});
        // The outer parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE(store.loadOutlineState(QStringLiteral("g1")),
                 (std::optional<RhythmTreeOutlineState>{{{}, QStringLiteral("s1"), true}}));
    }
};

QUILLORY_TEST_CLASS(RhythmTreeViewPreferencesStoreTest)
#include "rhythm_tree_view_preferences_store_test.moc"
