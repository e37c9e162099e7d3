/*
 * Checks how the stored ai.enabled row decides the AI switch. Each data row opens a database in
 * its own temporary directory, writes the setting if there is one, and reads it back through a new
 * store. Only a JSON false turns the switch off.
 */
#include "test_registry.h"

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using quillory::test::run;

class AiPromptConfigStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theAiSwitchIsOffOnlyForARealFalse_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("missing") << std::optional<QString>() << true;
        QTest::newRow("false") << std::optional<QString>(R"({"enabled":false})") << false;
        QTest::newRow("true") << std::optional<QString>(R"({"enabled":true})") << true;
        QTest::newRow("false as text") << std::optional<QString>(R"({"enabled":"false"})") << true;
        QTest::newRow("no value") << std::optional<QString>(R"({})") << true;
        QTest::newRow("unreadable") << std::optional<QString>(R"({"enabled":)") << true;
    }
    void theAiSwitchIsOffOnlyForARealFalse() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        auto db = std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
        // No value means no row at all, which is a different case from a row holding {}; both read
        // as on.
        if (stored) {
            run(db->upsert(database::AppSettingsEntriesCompanion{
                .key = QStringLiteral("ai.enabled"), .valueJson = *stored, .updatedAt = 1}));
        }
        QCOMPARE(run(ai::AiPromptConfigStore(db).loadAiEnabled()), enabled);
        // Closed before dir goes out of scope and deletes the file under it.
        db->close();
    }
};

QUILLORY_TEST_CLASS(AiPromptConfigStoreTest)
#include "ai_prompt_config_store_test.moc"
