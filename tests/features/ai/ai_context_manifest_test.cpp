/*
 * Checks the table that tells which parts of a story go into an AI request.
 * AiContextManifestBuilder turns context blocks, a configuration, a selection and a wish into
 * twenty rows in a fixed order; manifestBlock and build prepare its input. The tests read rows by
 * index, so moving a row in the table breaks them. Labels and reasons become text during the
 * build, so the language current at that moment decides what is compared. Tests that install no
 * language see a reason as its key.
 */
#include "scoped_language.h"
#include "test_registry.h"

#include "features/ai/domain/ai_context_manifest.h"
#include "features/ai/domain/context_block.h"
#include "features/ai/domain/continue_prompt_config.h"
#include "features/ai/domain/token_estimate.h"
#include "l10n/app_language.h"

#include <QTest>

using namespace quillory::ai;

// QTest carries data columns through Qt's meta-type system, so the column types are declared to
// it. The macro has to stand in the global namespace, outside the test's own.
Q_DECLARE_METATYPE(ContextBlock)
Q_DECLARE_METATYPE(AiFunctionType)

namespace ai_context_manifest_test {

ContextBlock manifestBlock(const QString& key, const QString& title, const QString& content, int loaded = 1) {
    ContextBlock block = ContextBlock::of(key);
    block.title = title;
    block.content = content;
    block.loaded = loaded;
    block.tokens = estimateTokens(content);
    return block;
}

// Everything on except the two rows that test disabling.
ContinuePromptConfig manifestConfig() {
    ContinuePromptConfig config;
    config.faction.enabled = false;
    // Set although the row is off: a disabled row must still report its smart filter, which the
    // tests check on row 14.
    config.faction.smartFilter = true;
    config.rhythmNeighbors.enabled = false;
    return config;
}

// The defaults stand for continue writing with no selection and an empty wish, so rows 18 and 19
// are excluded unless a test passes something for them.
AiContextManifest build(const std::vector<ContextBlock>& blocks, std::optional<QString> selection = std::nullopt,
                        AiFunctionType type = AiFunctionType::continueWriting, const QString& wish = QString()) {
    return AiContextManifestBuilder::build(blocks, manifestConfig(), selection, type, wish);
}

QStringList labelsOf(const AiContextManifest& manifest) {
    QStringList labels;
    for (const AiContextManifestEntry& entry : manifest.entries) labels.append(entry.label);
    return labels;
}

class AiContextManifestTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The table exists without a single block. The other tests rely on the positions fixed here,
    // such as 4 for the work, 10 for characters, 14 for factions, 18 for the selection and 19 for
    // the wish.
    void withoutBlocksAllTwentyRowsAreExcluded() {
        // The row names are the author's to read, in the app's language.
        {
            const quillory::test::ScopedLanguage english(QStringLiteral("en"));
            // The extra parentheses keep the preprocessor from taking the commas of the list as
            // separators between macro arguments.
            QCOMPARE(labelsOf(build({})), (QStringList{"Current chapter",
                                                       "Chapter text",
                                                       "Linked outline nodes",
                                                       "Open foreshadowing",
                                                       "Work",
                                                       "Earlier summaries",
                                                       "Earlier chapters",
                                                       "End of the previous chapter",
                                                       "Next chapter summary",
                                                       "Graph constraints",
                                                       "Characters",
                                                       "Beats",
                                                       "Neighbouring beats",
                                                       "Feelings and relationships",
                                                       "Factions",
                                                       "Power growth",
                                                       "World rules",
                                                       "Writing norms",
                                                       "Selected text",
                                                       "Your request"}));
        }
        // Chinese names without the Chinese tables, so a reason stays its key.
        quillory::l10n::AppLanguage::setCurrent(quillory::l10n::LocaleTag::parse(QStringLiteral("zh")));
        // The labels are stored in the entries here, so they can be compared after the language is
        // cleared. Clearing comes before the first QCOMPARE because a failed check returns from
        // the method at once and would leave the language set for later tests.
        const AiContextManifest manifest = build({});
        quillory::l10n::AppLanguage::clear();
        QCOMPARE(labelsOf(manifest),
                 (QStringList{"当前章节", "本章全文", "已关联大纲节点", "未回收伏笔", "作品信息", "前章摘要",
                              "前章全文", "前章末尾", "后章概要", "图谱创作约束", "角色", "节奏", "相邻节奏",
                              "情感/关系", "势力", "能力成长", "世界规则", "写作规范", "选中文本",
                              "用户补充要求"}));
        QCOMPARE(manifest.excludedEntries().size(), std::size_t(20));
        QVERIFY(manifest.includedEntries().empty());
        QCOMPARE(manifest.includedTokenEstimate(), 0);
        // Without an installed language a reason is its key.
        QStringList reasons;
        for (const AiContextManifestEntry& entry : manifest.entries) reasons.append(entry.reason);
        // Rows 0 to 4: the chapter anchor has its own reason, the next three share the one for an
        // empty required source, and the work row has the general one for missing content.
        QCOMPARE(reasons.mid(0, 5), (QStringList{"aiManifestReasonChapterAnchorMissing", "aiManifestReasonRequiredEmpty",
                                                 "aiManifestReasonRequiredEmpty", "aiManifestReasonRequiredEmpty",
                                                 "aiManifestReasonNoContent"}));
        QCOMPARE(reasons[12], QStringLiteral("aiManifestReasonDisabled"));
        QCOMPARE(reasons[14], QStringLiteral("aiManifestReasonDisabled"));
        QVERIFY(manifest.entries[14].smartFiltered);
        QCOMPARE(reasons[18], QStringLiteral("aiManifestReasonSelectionUnused"));
        QCOMPARE(reasons[19], QStringLiteral("aiManifestReasonUserInputMissing"));
    }

    // Required rows copy title, tokens and loaded count from their block, and keep the figures
    // even when excluded. Configured rows differ: their tokens drop to 0.
    void sourceRowsTakeTheBlocksFigures() {
        ContextBlock chapter = manifestBlock(contextkey::currentChapter, "第三章", QStringLiteral("林舟推门而入。"), 1);
        ContextBlock emptyTargets = manifestBlock(contextkey::outlineTargets, "大纲", QString(), 2);
        // A figure set by hand shows that the row takes the block's number and does not estimate
        // the text again.
        emptyTargets.tokens = 7;
        const AiContextManifest manifest = build({chapter, emptyTargets});
        const AiContextManifestEntry& anchor = manifest.entries[0];
        QCOMPARE(anchor.label, QStringLiteral("第三章"));
        QVERIFY(anchor.included);
        QCOMPARE(anchor.reason, QStringLiteral("aiManifestReasonChapterAnchor"));
        QCOMPARE(anchor.tokens, chapter.tokens);
        QCOMPARE(anchor.preview, chapter.content);
        const AiContextManifestEntry& targets = manifest.entries[2];
        QVERIFY(!targets.included);
        QCOMPARE(targets.reason, QStringLiteral("aiManifestReasonRequiredEmpty"));
        QCOMPARE(targets.tokens, 7);
        QCOMPARE(targets.recordCount, 2);
        // The 7 tokens of the excluded outline row stay out of the sum.
        QCOMPARE(manifest.includedTokenEstimate(), chapter.tokens);
    }

    void configuredRows_data() {
        QTest::addColumn<ContextBlock>("block");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("included");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("smartFiltered");
        ContextBlock summaries = manifestBlock(contextkey::chapterSummaries, "前章摘要", "摘要", 3);
        QTest::newRow("records") << summaries << 5 << true << "aiManifestReasonEnabledRecords" << 3 << false;
        // Text without loaded records still counts as content: the row is included, with the
        // reason for a note and a record count of 0.
        ContextBlock fallback = manifestBlock(contextkey::chapterSummaries, "前章摘要", "暂无摘要时的说明", 0);
        QTest::newRow("fallback text") << fallback << 5 << true << "aiManifestReasonFallbackNote" << 0 << false;
        ContextBlock filtered = manifestBlock(contextkey::character, "角色", "林舟", 2);
        filtered.smartFiltered = true;
        QTest::newRow("smart filtered") << filtered << 10 << true << "aiManifestReasonSmartFiltered" << 2 << true;
        // The helper does not set this block's smart filter flag, yet the row must report the
        // filter. Its 4 records also stay in the count although the row is excluded.
        ContextBlock empty = manifestBlock(contextkey::character, "角色", QString(), 4);
        QTest::newRow("enabled without content") << empty << 10 << false << "aiManifestReasonNoContent" << 4 << true;
        // Switching a row off outweighs its content: the block has text and 2 records, but the row
        // shows 0 records, no tokens and no preview.
        ContextBlock disabled = manifestBlock(contextkey::faction, "势力", "青云宗", 2);
        QTest::newRow("disabled") << disabled << 14 << false << "aiManifestReasonDisabled" << 0 << true;
    }
    void configuredRows() {
        QFETCH(ContextBlock, block);
        QFETCH(int, row);
        QFETCH(bool, included);
        QFETCH(QString, reason);
        QFETCH(int, records);
        QFETCH(bool, smartFiltered);
        // Copied by value, because the manifest is a temporary that ends with this statement and a
        // reference into its entries would dangle.
        const AiContextManifestEntry entry = build({block}).entries.at(static_cast<std::size_t>(row));
        QCOMPARE(entry.label, block.title);
        QCOMPARE(entry.included, included);
        QCOMPARE(entry.reason, reason);
        QCOMPARE(entry.recordCount, records);
        QCOMPARE(entry.smartFiltered, smartFiltered);
        QCOMPARE(entry.tokens, included ? block.tokens : 0);
        QCOMPARE(entry.preview, included ? block.content : QString());
    }

    // The limit is inclusive: 120 units pass unchanged, while 121 become the first 120 plus three
    // dots, 123 units in all.
    void previewsAreCutAfter120Units() {
        const QString exact = QStringLiteral("字").repeated(120);
        const QString longer = exact + QStringLiteral("多");
        QCOMPARE(build({manifestBlock(contextkey::workInfo, "作品", exact)}).entries[4].preview, exact);
        QCOMPARE(build({manifestBlock(contextkey::workInfo, "作品", longer)}).entries[4].preview,
                 exact + QStringLiteral("..."));
    }

    // With two blocks for one key, the last in the list supplies label, preview and tokens; the
    // texts are not joined.
    void theLaterOfTwoBlocksWins() {
        const AiContextManifest manifest = build({manifestBlock(contextkey::character, "角色甲", "甲的设定", 1),
                                                  manifestBlock(contextkey::character, "角色乙", "乙的设定", 2)});
        const AiContextManifestEntry& entry = manifest.entries[10];
        QCOMPARE(entry.label, QStringLiteral("角色乙"));
        QCOMPARE(entry.preview, QStringLiteral("乙的设定"));
        QCOMPARE(entry.tokens, estimateTokens(u"乙的设定"));
    }

    // A block whose key has no row adds none. Even the key userInput does not fill the request
    // row, which takes its text from the wish argument.
    void blocksOutsideTheTableGetNoRow() {
        const AiContextManifest manifest = build({manifestBlock("userInput", "要求", "块里的要求"),
                                                  manifestBlock("previousChapterTitles", "前章标题", "第一章")});
        QCOMPARE(manifest.entries.size(), std::size_t(20));
        QVERIFY(manifest.includedEntries().empty());
    }

    // A selection of white space counts as none, the full-width space U+3000 included. The
    // function then decides the reason: polish reports the selection as missing, continue writing
    // as unused.
    void selectionAndWishRows_data() {
        QTest::addColumn<AiFunctionType>("type");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("reason");
        QTest::newRow("blank selection, polish") << AiFunctionType::polish << " \u3000 " << "aiManifestReasonSelectionMissing";
        QTest::newRow("blank selection, continue")
            << AiFunctionType::continueWriting << "  " << "aiManifestReasonSelectionUnused";
        QTest::newRow("selection") << AiFunctionType::continueWriting << " 雪落了 " << "aiManifestReasonSelection";
    }
    void selectionAndWishRows() {
        QFETCH(AiFunctionType, type);
        QFETCH(QString, selection);
        QFETCH(QString, reason);
        // Both texts carry outer blanks, which must be gone from the previews; the selection's
        // token estimate is taken from the trimmed text too.
        const AiContextManifest manifest = build({}, selection, type, QStringLiteral(" 写安静些 "));
        const AiContextManifestEntry& selected = manifest.entries[18];
        QCOMPARE(selected.reason, reason);
        const bool included = reason == QStringLiteral("aiManifestReasonSelection");
        QCOMPARE(selected.included, included);
        QCOMPARE(selected.preview, included ? QStringLiteral("雪落了") : QString());
        QCOMPARE(selected.tokens, included ? estimateTokens(u"雪落了") : 0);
        QCOMPARE(selected.recordCount, included ? 1 : 0);
        const AiContextManifestEntry& wish = manifest.entries[19];
        QVERIFY(wish.included);
        QCOMPARE(wish.reason, QStringLiteral("aiManifestReasonUserInput"));
        QCOMPARE(wish.preview, QStringLiteral("写安静些"));
        // No blocks were given, so only these two rows can add to the sum. With a blank selection
        // the wish stands alone.
        QCOMPARE(manifest.includedTokenEstimate(), selected.tokens + wish.tokens);
    }

    void reasonsAreTheTextsOfTheLanguageInUse() {
        // The first test sets Chinese without its texts and gets keys; here the texts are
        // installed, so the disabled faction row gives a readable reason.
        const quillory::test::ScopedLanguage chinese(QStringLiteral("zh"));
        QCOMPARE(build({}).entries[14].reason, QStringLiteral("已关闭"));
    }
};

QUILLORY_TEST_CLASS(AiContextManifestTest)

}  // namespace ai_context_manifest_test

#include "ai_context_manifest_test.moc"
