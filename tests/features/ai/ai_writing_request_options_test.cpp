/*
 * Checks the fixed spec of each editor writing action and the request options built from it.
 * defaultsFor turns an action, a requested length and a scope into options: a length on the
 * action's list is kept, another gives the action's default, and the intent type depends on the
 * action. Analysis actions have no spec, and both entry points must refuse them with the same
 * error. The remaining tests cover copying with changes and the emptiness rule of the local
 * context.
 */
#include "test_registry.h"

#include "features/ai/domain/ai_writing_request_options.h"

#include <QTest>

using namespace quillory::ai;

// Registers the intent with Qt's meta-type system, which test data columns go through; the macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(AiWritingLengthIntent)

namespace {

std::optional<AiPanelInputScope> noScope() { return std::nullopt; }

}  // namespace

class AiWritingRequestOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachWritingActionHasItsConstant() {
        const AiWritingActionSpec& expand = AiWritingActionSpec::forAction(AiFunctionType::expand);
        // Compares addresses: two calls for one action must return the same object, not equal
        // copies.
        QCOMPARE(&expand, &AiWritingActionSpec::forAction(AiFunctionType::expand));
        QCOMPARE(expand.applyMode, AiWritingApplyMode::replaceRange);
        QCOMPARE(expand.lengthChoices, std::vector<double>({1.2, 1.5, 2, 2.5, 3}));
        QCOMPARE(expand.resultCopy, AiWritingResultCopy::expand);
        QCOMPARE(expand.retryPresets,
                 QStringList({"delicate", "action", "psychology", "dialogue", "visual"}));

        const AiWritingActionSpec& condense = AiWritingActionSpec::forAction(AiFunctionType::condense);
        QVERIFY(condense.ratioAsPercent);
        QVERIFY(!condense.offersFocus);
        QCOMPARE(condense.defaultLength, 0.6);

        const AiWritingActionSpec& polish = AiWritingActionSpec::forAction(AiFunctionType::polish);
        // Polish has no length to choose, and its focus is one id out of four rather than a set.
        QCOMPARE(polish.lengthKind, AiWritingLengthKind::unchanged);
        QVERIFY(polish.singleFocus);
        QCOMPARE(polish.singleFocusChoices, QStringList({"natural", "concise", "vivid", "emotional"}));

        const AiWritingActionSpec& continuing =
            AiWritingActionSpec::forAction(AiFunctionType::continueWriting);
        QCOMPARE(continuing.sourceMode, AiWritingSourceMode::caret);
        QCOMPARE(continuing.applyMode, AiWritingApplyMode::insertParagraph);
        QVERIFY(continuing.inputScopes.empty());
        QVERIFY(!continuing.offersRetryPresets);
        QCOMPARE(continuing.singleFocusChoices, QStringList({"auto", "plot", "dialogue", "atmosphere"}));

        const AiWritingActionSpec& hint = AiWritingActionSpec::forAction(AiFunctionType::nextHint);
        QCOMPARE(hint.applyMode, AiWritingApplyMode::insertInline);
        QCOMPARE(hint.resultMode, AiWritingResultMode::lineCandidates);
        QCOMPARE(hint.lengthKind, AiWritingLengthKind::fixedCandidates);
    }

    void theStartingLengthIsAChoiceOrTheDefault_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<std::optional<double>>("length");
        QTest::addColumn<AiWritingLengthIntent>("intent");
        // 1.7 is not among 1.2, 1.5, 2, 2.5 and 3, so the default 1.5 takes its place, just as
        // when no length is given.
        QTest::newRow("expand 1.7 is no choice") << int(AiFunctionType::expand) << std::optional(1.7)
                                                 << AiWritingLengthIntent(AiWritingRatioIntent{1.5});
        QTest::newRow("expand 2") << int(AiFunctionType::expand) << std::optional(2.0)
                                  << AiWritingLengthIntent(AiWritingRatioIntent{2.0});
        QTest::newRow("expand none") << int(AiFunctionType::expand) << std::optional<double>()
                                     << AiWritingLengthIntent(AiWritingRatioIntent{1.5});
        QTest::newRow("condense 0.2") << int(AiFunctionType::condense) << std::optional(0.2)
                                      << AiWritingLengthIntent(AiWritingRatioIntent{0.2});
        // The length arrives as a double but the intent holds a whole number: 800.0 becomes 800,
        // and 600, which is not offered, becomes 500.
        QTest::newRow("continue 800") << int(AiFunctionType::continueWriting) << std::optional(800.0)
                                      << AiWritingLengthIntent(AiWritingApproximateCharsIntent{800});
        QTest::newRow("continue 600") << int(AiFunctionType::continueWriting) << std::optional(600.0)
                                      << AiWritingLengthIntent(AiWritingApproximateCharsIntent{500});
        // Polish and next hint ignore the length given: 2.5 still means an unchanged length, and 5
        // still asks for 3 candidates.
        QTest::newRow("polish any") << int(AiFunctionType::polish) << std::optional(2.5)
                                    << AiWritingLengthIntent(AiWritingUnchangedIntent{});
        QTest::newRow("next hint 5") << int(AiFunctionType::nextHint) << std::optional(5.0)
                                     << AiWritingLengthIntent(AiWritingCandidateCountIntent{3});
    }
    void theStartingLengthIsAChoiceOrTheDefault() {
        QFETCH(int, type);
        QFETCH(std::optional<double>, length);
        QFETCH(AiWritingLengthIntent, intent);
        const auto options =
            AiWritingRequestOptions::defaultsFor(AiFunctionType(type), length, AiPanelInputScope::selection);
        QCOMPARE(options.type, AiFunctionType(type));
        QVERIFY(options.length == intent);
        QCOMPARE(options.scope, std::optional(AiPanelInputScope::selection));
        QVERIFY(options.focusIds.isEmpty());
        QVERIFY(options.customInstruction.isEmpty());
    }

    void analysisActionsHaveNoWritingSpec_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("analyzeChapter") << int(AiFunctionType::analyzeChapter) << "analyzeChapter";
        QTest::newRow("summarize") << int(AiFunctionType::summarize) << "summarize";
    }
    void analysisActionsHaveNoWritingSpec() {
        QFETCH(int, type);
        QFETCH(QString, name);
        // Runs both routes with the same expectations, since defaultsFor has to fail just as the
        // direct spec lookup does.
        for (const bool viaOptions : {false, true}) {
            try {
                if (viaOptions) {
                    AiWritingRequestOptions::defaultsFor(AiFunctionType(type), 1.0, noScope());
                } else {
                    AiWritingActionSpec::forAction(AiFunctionType(type));
                }
                // Reached only if the call returned normally. QFAIL records the failure and leaves
                // the function, so the other route is then not tried.
                QFAIL("no error");
            } catch (const AiArgumentError& error) {
                QCOMPARE(error.argumentName(), QStringLiteral("type"));
                QCOMPARE(error.invalidValue(), name);
                QCOMPARE(error.message(),
                         QStringLiteral("Only editor writing actions have an AiWritingActionSpec."));
            }
        }
    }

    void copyWithReplacesOnlyWhatIsGiven() {
        const auto options = AiWritingRequestOptions::defaultsFor(AiFunctionType::expand, 2.0, noScope());
        const auto scoped =
            options.copyWith({.scope = AiPanelInputScope::paragraph, .focusIds = QStringList{"action"}});
        QCOMPARE(scoped.type, AiFunctionType::expand);
        QCOMPARE(scoped.scope, std::optional(AiPanelInputScope::paragraph));
        QCOMPARE(scoped.focusIds, QStringList{"action"});
        QVERIFY(scoped.length == options.length);
        // The second copy must keep what the first one set: its scope comes from scoped, not from
        // the scopeless options at the start.
        const auto kept = scoped.copyWith({.customInstruction = QStringLiteral("更紧凑")});
        QCOMPARE(kept.scope, std::optional(AiPanelInputScope::paragraph));
        QCOMPARE(kept.customInstruction, QStringLiteral("更紧凑"));
        QVERIFY(kept.copyWith({}) == kept);
    }

    void aLocalContextCountsAnyText() {
        // Text on either side is enough, and a single space counts as text. The outer parentheses
        // below keep the commas inside the braces from splitting the macro argument.
        QVERIFY(!AiSelectionLocalContext{}.isNotEmpty());
        QVERIFY((AiSelectionLocalContext{QStringLiteral(" "), QString()}.isNotEmpty()));
        QVERIFY((AiSelectionLocalContext{QString(), QStringLiteral("后")}.isNotEmpty()));
    }
};

QUILLORY_TEST_CLASS(AiWritingRequestOptionsTest)
#include "ai_writing_request_options_test.moc"
