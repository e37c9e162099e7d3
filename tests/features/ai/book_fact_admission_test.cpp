/*
 * Checks by table which facts and suggestions may enter a book's lasting records and which stay in
 * the chapter or wait for the author. One table feeds decideBookFactAdmission, whose rules are
 * tried in order, so many rows satisfy a later rule on purpose to show that an earlier one wins.
 * The other covers worldRuleSuggestionNeedsReview, which reads similar signals out of a JSON
 * payload and raises an error for a field of the wrong type.
 */
#include "test_registry.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/book_fact_admission.h"

#include <QTest>

namespace quillory::ai::test {

using json::Json;

class BookFactAdmissionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theFirstRuleThatAppliesDecides_data() {
        QTest::addColumn<QString>("entityKind");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("importance");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("authorOwned");
        QTest::addColumn<QString>("factText");
        QTest::addColumn<QString>("roleTier");
        QTest::addColumn<QString>("worldCategory");
        // Qt Test checks each value's type against its column, so the rows cast the enum to int
        // and the comparison casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        using K = BookFactAdmissionKind;
        // Unverified, author-owned and existing all hold at once; the missing evidence has to give
        // the reason.
        QTest::newRow("evidence judged before author ownership")
            << u"character"_qs << true << false << u"core"_qs << QString() << true << QString() << u"lead"_qs
            << QString() << int(K::reviewConflict) << u"unverified_evidence"_qs;
        // The target exists as well, but ownership is judged first, so this is a conflict and not
        // an update.
        QTest::newRow("author-owned target") << u"world_rule"_qs << true << true << QString() << QString() << true
                                             << QString() << QString() << QString() << int(K::reviewConflict)
                                             << u"author_owned_target"_qs;
        // Importance major and tier lead would speak for promotion if the character were new.
        // Existing is judged before that.
        QTest::newRow("existing target") << u"character"_qs << true << true << u"major"_qs << QString() << false
                                         << QString() << u"lead"_qs << QString() << int(K::existingUpdate)
                                         << u"existing_canonical_entity"_qs;
        // The role tier is trimmed and compared without regard to case, so " Major " counts as
        // major. Importance is empty, which leaves the tier alone to decide.
        QTest::newRow(" Major  with a capital initial")
            << u"character"_qs << false << true << QString() << QString() << false << QString() << u" Major "_qs
            << QString() << int(K::promoteNew) << u"core_character_first_appearance"_qs;
        // The entity kind is "block"; it is the mode that makes this a character.
        QTest::newRow("a created character of another kind")
            << u"block"_qs << false << true << QString() << u"character_block_create"_qs << false << QString()
            << u"secondary_lead"_qs << QString() << int(K::promoteNew) << u"core_character_first_appearance"_qs;
        // The tier supporting isn't enough by itself. The importance, 重要 ("important") after
        // trimming, promotes it, and with a different reason than a leading tier would give.
        QTest::newRow("a supporting character called important")
            << u"character"_qs << false << true << u" 重要"_qs << QString() << false << QString()
            << u"supporting"_qs << QString() << int(K::promoteNew) << u"strong_narrative_importance"_qs;
        QTest::newRow("a faction called critical")
            << u"world_rule"_qs << false << true << u"CRITICAL"_qs << u"faction_create"_qs << false << QString()
            << QString() << QString() << int(K::promoteNew) << u"strong_narrative_importance"_qs;
        QTest::newRow("a power stage of another kind called high")
            << u"growth"_qs << false << true << u"high"_qs << u"power_stage_create"_qs << false << QString()
            << QString() << QString() << int(K::promoteNew) << u"strong_narrative_importance"_qs;
        // Critical importance, tier lead, category rule and 必须 ("must") in the text are all
        // present, yet none counts for an event created as a plain block.
        QTest::newRow("an event called critical")
            << u"event"_qs << false << true << u"critical"_qs << u"block_create"_qs << false << u"必须出城"_qs
            << u"lead"_qs << u"rule"_qs << int(K::chapterOnly) << u"no_long_term_importance_evidence"_qs;
        // Two things are needed together: a category that means rule (规则, trimmed) and binding
        // words in the text (不得, "must not"). Minor importance doesn't stand in the way.
        QTest::newRow("规则 with 不得") << u"world_rule"_qs << false << true << u"minor"_qs << u"block_create"_qs
                                        << false << u"城中不得佩剑"_qs << QString() << u" 规则"_qs
                                        << int(K::promoteNew) << u"durable_world_constraint"_qs;
        // Same text as the row above; only the category differs, and that alone drops the fact to
        // chapterOnly.
        QTest::newRow("不得 against item") << u"world_rule"_qs << false << true << u"minor"_qs << u"block_create"_qs
                                           << false << u"城中不得佩剑"_qs << QString() << u"item"_qs
                                           << int(K::chapterOnly) << u"no_long_term_importance_evidence"_qs;
        QTest::newRow("Never with a capital initial")
            << u"world_rule"_qs << false << true << QString() << QString() << false << u"Never after dusk."_qs
            << QString() << u"Law"_qs << int(K::promoteNew) << u"durable_world_constraint"_qs;
        // Binding words are looked for as substrings, so the "must" in "mustard" is enough to
        // promote.
        QTest::newRow("must inside a word")
            << u"world_rule"_qs << false << true << QString() << QString() << false << u"a mustard field"_qs
            << QString() << u"rule"_qs << int(K::promoteNew) << u"durable_world_constraint"_qs;
        // The category fits, but "the city gate closes at night" contains no binding word.
        QTest::newRow("a plain rule") << u"world_rule"_qs << false << true << u"minor"_qs << QString() << false
                                      << u"城门夜里关闭"_qs << QString() << u"rule"_qs << int(K::chapterOnly)
                                      << u"no_long_term_importance_evidence"_qs;
    }
    void theFirstRuleThatAppliesDecides() {
        QFETCH(QString, entityKind);
        QFETCH(bool, existing);
        QFETCH(bool, verified);
        QFETCH(QString, importance);
        QFETCH(QString, mode);
        QFETCH(bool, authorOwned);
        QFETCH(QString, factText);
        QFETCH(QString, roleTier);
        QFETCH(QString, worldCategory);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const BookFactAdmissionDecision decision =
            decideBookFactAdmission(entityKind, existing, verified, importance, mode, authorOwned, factText,
                                    {.analysisRoleTier = roleTier, .worldCategory = worldCategory});
        // Kind and reason are compared together, because several rules share a kind and only the
        // reason tells which one decided.
        QCOMPARE(decision, (BookFactAdmissionDecision{BookFactAdmissionKind(kind), reason}));
    }

    void aWorldRuleWaitsForTheAuthorUnlessImportantOrLasting_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<bool>("needsReview");
        // %1 is the importance and %2 the summary. "Rule " has a capital and a trailing space, so
        // the first row needs review only if the category is normalised before it is compared.
        const QString rule =
            uR"({"mode":"block_update","blockKind":"world_rule","worldCategory":"Rule ","analysisImportance":"%1","summary":"%2"})"_qs;
        QTest::newRow("a minor rule") << rule.arg(u"minor"_qs, u"城门夜里关闭"_qs) << true;
        // Same summary as the row above; 核心 ("core") as importance is enough to skip the review.
        QTest::newRow("called 核心") << rule.arg(u"核心"_qs, u"城门夜里关闭"_qs) << false;
        // Here the wording does it: 不能 ("cannot") marks a lasting rule although the importance is
        // minor.
        QTest::newRow("worded as a law") << rule.arg(u"minor"_qs, u"任何人不能夜里出城"_qs) << false;
        QTest::newRow("an event block")
            << uR"({"mode":"block_update","blockKind":"event","worldCategory":"rule","summary":"城门夜里关闭"})"_qs
            << false;
        // Importance and summary are left out; absent fields must not raise an error.
        QTest::newRow("an item") << uR"({"mode":"block_create","blockKind":"world_rule","worldCategory":"item"})"_qs
                                 << false;
        // The summary is a number, yet nothing is raised: the faction mode settles the answer
        // before the summary's type matters.
        QTest::newRow("a faction") << uR"({"mode":"faction_create","blockKind":"world_rule","summary":3})"_qs
                                   << false;
    }
    void aWorldRuleWaitsForTheAuthorUnlessImportantOrLasting() {
        QFETCH(QString, payload);
        QFETCH(bool, needsReview);
        QCOMPARE(worldRuleSuggestionNeedsReview(*json::parse(payload)), needsReview);
    }

    // Here the mode, kind and category all fit and no importance is given, so the answer depends
    // on the summary. Being an array, it must raise the error instead of passing for empty text.
    void aFieldThatIsNotTextIsRaised() {
        const Json payload = *json::parse(
            uR"({"mode":"block_create","blockKind":"world_rule","worldCategory":"rule","summary":["x"]})"_qs);
        try {
            worldRuleSuggestionNeedsReview(payload);
            QFAIL("no error");
        } catch (const AiValueTypeError& error) {
            // The error has to name the field at fault, not merely be of the right type.
            QCOMPARE(error.key(), u"summary"_qs);
        }
    }
};

QUILLORY_TEST_CLASS(BookFactAdmissionTest)

}  // namespace quillory::ai::test

#include "book_fact_admission_test.moc"
