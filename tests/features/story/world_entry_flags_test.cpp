/*
 * Pins down how two world flags read JSON values that are not plain booleans. A special category
 * is on only for a real true, while an entry is on unless its value is a real false, so the same
 * odd input leads to opposite results in the two tests.
 */
#include "test_registry.h"

#include "features/story/domain/world_entry_flags.h"
#include "core/json.h"

#include <QTest>

using namespace quillory;
using namespace quillory::story;

class WorldEntryFlagsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void specialCategoriesNeedTheBooleanTrue_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true") << R"({"growthEnabled":true})" << "growthEnabled" << true;
        QTest::newRow("false") << R"({"factionEnabled":false})" << "factionEnabled" << false;
        // Text is not converted: "true" in quotes does not switch the category on.
        QTest::newRow("text true") << R"({"factionEnabled":"true"})" << "factionEnabled" << false;
        QTest::newRow("one") << R"({"growthEnabled":1})" << "growthEnabled" << false;
        QTest::newRow("missing") << R"({})" << "growthEnabled" << false;
        // The value is a real true, yet the result is false, because regionEnabled is not a key
        // the function accepts.
        QTest::newRow("another key") << R"({"regionEnabled":true})" << "regionEnabled" << false;
        // An array is valid JSON but has no keys, so it has to read as off without throwing.
        QTest::newRow("not an object") << R"([true])" << "growthEnabled" << false;
    }
    void specialCategoriesNeedTheBooleanTrue() {
        QFETCH(QString, payload);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QCOMPARE(worldSpecialCategoryEnabled(json::Json::parse(payload.toStdString()), key.toStdString()), enabled);
    }

    void entriesAreEnabledUnlessFalse_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("text false") << R"("false")" << true;
        QTest::newRow("zero") << "0" << true;
    }
    void entriesAreEnabledUnlessFalse() {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        // An empty column stands for a missing value, which the function receives as a null
        // pointer. Empty text could not be parsed as JSON anyway.
        if (value.isEmpty()) {
            QCOMPARE(worldEntryIsEnabled(nullptr), enabled);
            return;
        }
        const json::Json parsed = json::Json::parse(value.toStdString());
        QCOMPARE(worldEntryIsEnabled(&parsed), enabled);
    }
};

QUILLORY_TEST_CLASS(WorldEntryFlagsTest)
#include "world_entry_flags_test.moc"
