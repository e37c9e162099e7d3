/*
 * Exercises the settings that AiPromptConfigStore keeps as JSON rows in one key-value table:
 * defaults, badly shaped values, saves, a refused value and statement counts. Each test builds its
 * own StoreSpace, so no rows carry over from one test to the next. Rows reach the table either
 * through put, which bypasses the store, or through the store's save calls, and rows() shows what
 * is really there. The backend URL is the exception: it comes from a globally installed resolver,
 * which its test has to reset.
 */
#include "test_registry.h"

#include "core/api_base_url_resolver.h"
#include "core/clock.h"
#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/ai/data/ai_prompt_config_store.h"
#include "features/ai/domain/ai_assist_context_recipe.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/ai_writing_preferences.h"
#include "features/ai/domain/chapter_title_generation_preferences.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "task_runner.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillory;
using namespace quillory::ai;
using quillory::test::run;

namespace ai_store_values_test {

// Time moves only when a test changes now, so updatedAt can be compared exactly instead of within
// a margin.
class SteppedClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    qint64 now = 1'700'000'000'000;
};

// A real database file with the store over it.
struct StoreSpace {
    // Member order matters. db opens its file inside dir, and store is built from db and clock, so
    // each is declared after what it needs. Destruction runs the other way, and the directory goes
    // last.
    QTemporaryDir dir;
    std::shared_ptr<database::AppDatabase> db =
        std::make_shared<database::AppDatabase>(dir.filePath(database::AppDatabase::fileName()));
    SteppedClock clock;
    AiPromptConfigStore store{db, clock};

    // The body runs before the members are destroyed, so the database is closed while its
    // directory still exists.
    ~StoreSpace() { db->close(); }

    // Writes the text as it is, without going through the store, so a test can plant malformed
    // JSON.
    void put(const QString& key, const QString& valueJson) {
        run(db->upsert(
            database::AppSettingsEntriesCompanion{.key = key, .valueJson = valueJson, .updatedAt = 1}));
    }
    // Sorting by key is what lets tests address a row by position: ai.enabled comes first, then
    // the ai.preferences keys in alphabetical order.
    std::vector<database::AppSettingsEntry> rows() {
        return run(db->selectRows<database::AppSettingsEntry>(QStringLiteral("ORDER BY key")));
    }
};

}  // namespace ai_store_values_test

using ai_store_values_test::StoreSpace;

class AiPromptConfigStoreValuesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void anEmptyTableGivesEveryDefault() {
        StoreSpace space;
        QVERIFY(run(space.store.loadAiEnabled()));
        QCOMPARE(run(space.store.loadQualityTier()), QStringLiteral("standard"));
        QVERIFY(!run(space.store.loadAiResultReviewEnabled()));
        QVERIFY(run(space.store.loadChapterTitlePreferences()) == ChapterTitleGenerationPreferences());
        QVERIFY(run(space.store.loadWritingPreferences()) == AiWritingPreferences());
        // Key order is part of the check. The recipes include generateCover but not
        // summarizeChapter, and the seven temperatures below are a separate, smaller set.
        QCOMPARE(run(space.store.loadAssistRecipes()).keys(),
                 QStringList({"continueWriting", "nextHint", "expand", "condense", "polish", "analyzeChapter",
                              "writeChapter", "generateChapterTitle", "generateCover"}));
        QVERIFY(run(space.store.loadAssistRecipes()) == AiPromptConfigStore::defaultAssistRecipes());
        QCOMPARE(run(space.store.loadTemperatures()).size(), 7);
        // Loading a default must not store it; a load that wrote its fallback would leave a row
        // here.
        QVERIFY(space.rows().empty());
    }

    // Bad shapes are paired with a good, non-default value for the same key, so a load that
    // returned the default regardless would fail too. For the tier, ADVANCED and unquoted text
    // both give standard, while a proper "advanced" gives advanced.
    void storedValuesOfTheWrongShapeReadAsDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("switch as text") << "ai.enabled"
                                        << R"({"enabled":"false"})"
                                        << "enabled true";
        QTest::newRow("switch off") << "ai.enabled"
                                    << R"({"enabled":false})"
                                    << "enabled false";
        QTest::newRow("tier in capitals") << "ai.preferences.quality_tier"
                                          << R"({"qualityTier":"ADVANCED"})"
                                          << "tier standard";
        QTest::newRow("tier") << "ai.preferences.quality_tier"
                              << R"({"qualityTier":"advanced"})"
                              << "tier advanced";
        QTest::newRow("tier unreadable") << "ai.preferences.quality_tier"
                                         << "advanced"
                                         << "tier standard";
        // This setting is off by default, so a text "true" must not switch it on.
        QTest::newRow("review as text") << "ai.preferences.result_review"
                                        << R"({"enabled":"true"})"
                                        << "review false";
        QTest::newRow("review on") << "ai.preferences.result_review"
                                   << R"({"enabled":true})"
                                   << "review true";
        // The text "4" is not converted to a number, so the default minimum of 2 stands.
        QTest::newRow("title length as text") << "ai.preferences.chapter_title"
                                              << R"({"minLength":"4"})"
                                              << "title 2";
        QTest::newRow("title not an object") << "ai.preferences.chapter_title"
                                             << "[4]"
                                             << "title 2";
        QTest::newRow("title") << "ai.preferences.chapter_title"
                               << R"({"minLength":4})"
                               << "title 4";
        QTest::newRow("writing not an object") << "ai.preferences.writing_actions.v1"
                                               << "[800]"
                                               << "chars 500";
        QTest::newRow("writing") << "ai.preferences.writing_actions.v1"
                                 << R"({"continueChars":800})"
                                 << "chars 800";
    }
    void storedValuesOfTheWrongShapeReadAsDefaults() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, read);
        StoreSpace space;
        space.put(key, stored);
        QString got;
        // The key picks the load to call, and the result becomes a short text so that one column
        // can hold a boolean, a tier or a number. A key not named here is read as writing
        // preferences.
        if (key == u"ai.enabled") {
            got = QStringLiteral("enabled ") + (run(space.store.loadAiEnabled()) ? "true" : "false");
        } else if (key == u"ai.preferences.quality_tier") {
            got = QStringLiteral("tier ") + run(space.store.loadQualityTier());
        } else if (key == u"ai.preferences.result_review") {
            got =
                QStringLiteral("review ") + (run(space.store.loadAiResultReviewEnabled()) ? "true" : "false");
        } else if (key == u"ai.preferences.chapter_title") {
            got = QStringLiteral("title %1").arg(run(space.store.loadChapterTitlePreferences()).minLength);
        } else {
            got = QStringLiteral("chars %1").arg(run(space.store.loadWritingPreferences()).continueChars);
        }
        QCOMPARE(got, read);
        // Reading never repairs what is stored.
        QCOMPARE(space.rows().front().valueJson, stored);
    }

    void savesWriteTheirJson() {
        StoreSpace space;
        run(space.store.saveAiEnabled(false));
        run(space.store.saveQualityTier(QStringLiteral("advanced")));
        run(space.store.saveAiResultReviewEnabled(true));
        // Only two fields are set here, yet the saved JSON must carry all ten.
        ChapterTitleGenerationPreferences title;
        title.bodyStrategy = ChapterTitleBodyStrategy::fulltext;
        title.previousTitleCount = 5;
        run(space.store.saveChapterTitlePreferences(title));
        run(space.store.saveWritingPreferences(AiWritingPreferences().copyWith({.expandRatio = 2.0})));
        const std::vector<database::AppSettingsEntry> rows = space.rows();
        // Five saves under five keys give five rows. Sorted, they are ai.enabled, chapter_title,
        // quality_tier, result_review and writing_actions.v1, so the positions below differ from
        // the order of the saves above.
        QCOMPARE(rows.size(), size_t(5));
        QCOMPARE(rows[0].key, QStringLiteral("ai.enabled"));
        QCOMPARE(rows[0].valueJson, QStringLiteral(R"({"enabled":false})"));
        QCOMPARE(rows[1].valueJson,
                 QStringLiteral(
                     R"({"minLength":2,"maxLength":12,"keepOriginalKeywords":false,"spoilerLevel":"medium",)"
                     R"("bodyStrategy":"fulltext","includeThemeSummary":true,"includePreviousTitles":true,)"
                     R"("previousTitleCount":5,"minWords":1,"maxWords":8})"));
        QCOMPARE(rows[2].valueJson, QStringLiteral(R"({"qualityTier":"advanced"})"));
        QCOMPARE(rows[3].valueJson, QStringLiteral(R"({"enabled":true})"));
        QCOMPARE(rows[4].key, QStringLiteral("ai.preferences.writing_actions.v1"));
        // A whole ratio keeps its decimal part: 2.0 is written as 2.0, not 2. The text is compared
        // exactly, so field order counts as well.
        QCOMPARE(rows[4].valueJson,
                 QStringLiteral(R"({"expandRatio":2.0,"condenseRatio":0.6,"polishMode":"natural",)"
                                R"("continueChars":500,"continueFocus":"auto","nextHintCount":3})"));
        QVERIFY(!run(space.store.loadAiEnabled()));
        QCOMPARE(run(space.store.loadQualityTier()), QStringLiteral("advanced"));
        QVERIFY(run(space.store.loadAiResultReviewEnabled()));
        QVERIFY(run(space.store.loadChapterTitlePreferences()) == title);
        QCOMPARE(run(space.store.loadWritingPreferences()).expandRatio, 2.0);
    }

    void anUnknownTierIsRefusedAndNothingWritten() {
        StoreSpace space;
        run(space.store.saveQualityTier(QStringLiteral("advanced")));
        const qint64 before = space.db->statementCount();
        try {
            run(space.store.saveQualityTier(QStringLiteral("premium")));
            // Reached when the save does not throw; QFAIL then ends the test.
            QFAIL("no error");
        } catch (const AiArgumentError& error) {
            QCOMPARE(error.argumentName(), QStringLiteral("qualityTier"));
            QCOMPARE(error.invalidValue(), QStringLiteral("premium"));
        }
        // The tier is refused before a statement runs. This has to be compared ahead of the load
        // below, which adds a statement of its own.
        QCOMPARE(space.db->statementCount(), before);
        QCOMPARE(run(space.store.loadQualityTier()), QStringLiteral("advanced"));
    }

    void aSecondSaveUpdatesTheRowAndItsTime() {
        StoreSpace space;
        run(space.store.saveAiEnabled(true));
        QCOMPARE(space.rows().front().updatedAt, space.clock.now);
        // The second save must replace both value and time in the same row: updatedAt goes from
        // 1700000000000 to 1700000005000.
        space.clock.now += 5000;
        run(space.store.saveAiEnabled(false));
        const std::vector<database::AppSettingsEntry> rows = space.rows();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.front().valueJson, QStringLiteral(R"({"enabled":false})"));
        QCOMPARE(rows.front().updatedAt, space.clock.now);
    }

    void eachLoadAndSaveIsOneStatement() {
        StoreSpace space;
        // One load before counting, so that any statements run by the first access to the database
        // stay out of the difference.
        run(space.store.loadAiEnabled());
        const qint64 start = space.db->statementCount();
        run(space.store.saveWritingPreferences(AiWritingPreferences()));
        QCOMPARE(space.db->statementCount() - start, 1);
        // No cache: the next load reads the table again.
        run(space.store.loadWritingPreferences());
        run(space.store.loadPromptConfigForAction(QStringLiteral("expand")));
        run(space.store.loadTemperatures());
        // One save and three loads give 4. If the writing preferences were served from memory
        // after their save, the difference would be 3.
        QCOMPARE(space.db->statementCount() - start, 4);
    }

    void theBackendUrlComesFromTheResolver() {
        StoreSpace space;
        // Without a resolver the URL is empty, not an error.
        installApiBaseUrlResolver({});
        QCOMPARE(run(space.store.loadBackendUrl()), QString());
        installApiBaseUrlResolver([] { return QStringLiteral("  https://api.quillory.test/v2 \n"); });
        const QString url = run(space.store.loadBackendUrl());
        // Reset before the check, because a failing QCOMPARE returns at once and would leave this
        // resolver installed for later tests.
        installApiBaseUrlResolver({});
        QCOMPARE(url, QStringLiteral("https://api.quillory.test/v2"));
        // The URL is not a stored setting, so loading it leaves the table empty.
        QVERIFY(space.rows().empty());
    }
};

QUILLORY_TEST_CLASS(AiPromptConfigStoreValuesTest)
#include "ai_prompt_config_store_values_test.moc"
