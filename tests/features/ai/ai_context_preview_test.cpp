/*
 * Checks how the context of an AI request is shown, first as data and then as a widget. Free
 * functions turn a block or a manifest entry into a row, a list of them into body items, and the
 * whole into a summary line. AiContextPreview displays these results, either embedded or as a card
 * whose header folds it. The helpers build input and flatten body items to short strings, so a
 * whole body is compared in one step. Where no language is installed, texts appear as their keys,
 * and several expectations depend on that.
 */
#include "product_look.h"
#include "scoped_language.h"
#include "scoped_product_look.h"
#include "test_registry.h"

#include "features/ai/presentation/ai_context_preview.h"
#include "l10n/localized_text.h"
#include "shared/cards/elided_label.h"

#include <QFileInfo>
#include <QTest>
#include <QVBoxLayout>

using namespace quillory;
using namespace quillory::ai;

namespace ai_context_preview_test {

// The title doubles as the key. Counts default to 0, so a count text appears only where a test
// asks for it.
ContextBlock previewBlock(const QString& title, const QString& content, bool enabled = true, int loaded = 0,
                          int tokens = 0, bool smart = false) {
    ContextBlock block;
    block.key = title;
    block.title = title;
    block.content = content;
    block.enabled = enabled;
    block.loaded = loaded;
    block.tokens = tokens;
    block.smartFiltered = smart;
    return block;
}

AiContextManifestEntry previewEntry(const QString& label, bool included, int tokens = 0, int records = 0,
                                    const QString& preview = {}, bool smart = false) {
    // Designated initialisers must follow the order in which the struct declares its members. The
    // reason follows from the included flag, so a test can predict it.
    return {.label = label,
            .included = included,
            .reason = included ? QStringLiteral("enabled") : QStringLiteral("switched off"),
            .tokens = tokens,
            .recordCount = records,
            .preview = preview,
            .smartFiltered = smart};
}

// Shows order and kind in one list: a heading becomes "heading:" plus its text, a gap becomes
// "gap", and a row its mark joined to its title, as in "✓A".
QStringList kinds(const std::vector<AiContextBodyItem>& items) {
    QStringList names;
    for (const AiContextBodyItem& item : items) {
        switch (item.kind) {
        case AiContextBodyItem::Kind::Heading: names << QStringLiteral("heading:") + item.heading; break;
        case AiContextBodyItem::Kind::Gap: names << QStringLiteral("gap"); break;
        case AiContextBodyItem::Kind::Row: names << item.row.mark() + item.row.title; break;
        }
    }
    return names;
}

}  // namespace ai_context_preview_test

using namespace ai_context_preview_test;

class AiContextPreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blockRows_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("details");
        // The character takes one UTF-16 unit, so this text stays whole, while one more unit is
        // replaced by three dots.
        const QString fifty(50, u'字');
        QTest::newRow("exactly 50") << fifty << true << 0 << false << "✓" << "" << "" << QStringList{fifty};
        QTest::newRow("51") << fifty + u'尾' << true << 0 << false << "✓" << "" << "" << QStringList{fifty + "..."};
        QTest::newRow("empty content") << "" << true << 0 << false << "✓" << "" << "" << QStringList{};
        // Being disabled changes the mark alone: the smart filter label, the loaded count and the
        // content are still shown.
        QTest::newRow("disabled, smart, loaded") << "x" << false << 3 << true << "○" << "aiContextSmartFilterLabel"
                                                 << "aiContextLoadedCount" << QStringList{"x"};
        // 49 units and the pair whole would be 51: the cut keeps 49, not half a glyph.
        const QString surrogate = QString(49, u'a') + QString::fromUcs4(U"😀") + QStringLiteral("tail");
        QTest::newRow("surrogate at the cut") << surrogate << true << 0 << false << "✓" << "" << ""
                                              << QStringList{QString(49, u'a') + "..."};
    }
    void blockRows() {
        QFETCH(QString, content);
        QFETCH(bool, enabled);
        QFETCH(int, loaded);
        QFETCH(bool, smart);
        QFETCH(QString, mark);
        QFETCH(QString, accent);
        QFETCH(QString, note);
        QFETCH(QStringList, details);
        // The 4 tokens passed here must not show: a block row's title stays the bare name, unlike
        // a manifest row's.
        const AiContextRow row = aiContextBlockRow(previewBlock("A", content, enabled, loaded, 4, smart));
        QCOMPARE(row.mark(), mark);
        QCOMPARE(row.title, QStringLiteral("A"));
        QCOMPARE(row.accent, accent);
        QCOMPARE(row.note, note);
        QCOMPARE(row.details, details);
    }

    void manifestRows_data() {
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("bare label") << 0 << 0 << "" << false << "角色" << "" << QStringList{"enabled"};
        // Both counts are joined straight to the label, records before tokens, and the preview
        // follows the reason with its outer blanks removed. Zero counts, as in the record above,
        // add nothing.
        QTest::newRow("counts, smart, trimmed preview")
            << 120 << 4 << "  林舟  " << true << "角色aiContextLoadedCountaiContextTokenEstimate"
            << "aiContextSmartFilterSuffix" << QStringList{"enabled", "林舟"};
        // A preview of blanks is empty after trimming, so it gives no second detail line.
        QTest::newRow("blank preview") << 0 << 0 << "   " << false << "角色" << "" << QStringList{"enabled"};
    }
    void manifestRows() {
        QFETCH(int, tokens);
        QFETCH(int, records);
        QFETCH(QString, preview);
        QFETCH(bool, smart);
        QFETCH(QString, title);
        QFETCH(QString, accent);
        QFETCH(QStringList, details);
        const AiContextRow row = aiContextManifestRow(previewEntry("角色", true, tokens, records, preview, smart));
        QCOMPARE(row.title, title);
        QCOMPARE(row.accent, accent);
        QCOMPARE(row.details, details);
        // A manifest row has its record count in the title, so the note that block rows use for it
        // stays empty.
        QVERIFY(row.note.isEmpty());
    }

    void countsAndSummaries() {
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        const AiContextRow row = aiContextManifestRow(previewEntry("Cast", true, 120, 4));
        QCOMPARE(row.title, QStringLiteral("Cast") + l10n::textOf("aiContextLoadedCount", {{"count", "4"}}) +
                                l10n::textOf("aiContextTokenEstimate", {{"tokens", "120"}}));
        // Only enabled blocks count, though every block is listed.
        const std::vector<ContextBlock> blocks{previewBlock("A", "a", true, 1, 10), previewBlock("B", "b", false, 1, 99),
                                               previewBlock("C", "c", true, 1, 5)};
        // A and C make 2 blocks and 10 + 5 = 15 tokens; the 99 of the disabled B are left out.
        QCOMPARE(aiContextSummary(blocks, std::nullopt),
                 l10n::textOf("aiContextPreviewSummary", {{"count", "2"}, {"tokens", "15"}}));
        QCOMPARE(kinds(aiContextBlockBody(blocks)), QStringList({"✓A", "○B", "✓C"}));
        const AiContextManifest manifest{{previewEntry("a", true, 7), previewEntry("b", false), previewEntry("c", true, 3)}};
        // A manifest takes over from the blocks when both are passed: 2 included, 1 excluded and 7
        // + 3 = 10 tokens, where the blocks alone gave 15.
        QCOMPARE(aiContextSummary(blocks, manifest),
                 l10n::textOf("aiContextManifestSummary", {{"included", "2"}, {"excluded", "1"}, {"tokens", "10"}}));
    }

    void manifestSections_data() {
        // "+name" an included entry, "-name" an excluded one.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("items");
        // The excluded entry comes first in the input, yet the included section leads the body. A
        // gap stands only between two sections, so the next record has none, and an empty manifest
        // yields no headings at all.
        QTest::newRow("both") << QStringList{"-a", "+b"}
                              << QStringList{"heading:aiContextIncludedTitle", "✓b", "gap", "heading:aiContextExcludedTitle",
                                             "○a"};
        QTest::newRow("excluded only, no gap") << QStringList{"-a"} << QStringList{"heading:aiContextExcludedTitle", "○a"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void manifestSections() {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, items);
        AiContextManifest manifest;
        for (const QString& entry : entries) manifest.entries.push_back(previewEntry(entry.mid(1), entry.startsWith(u'+')));
        const std::vector<AiContextBodyItem> body = aiContextManifestBody(manifest);
        QCOMPARE(kinds(body), items);
        for (const AiContextBodyItem& item : body) {
            // No language is installed, so the heading is still its key and the word Excluded in
            // it identifies the section.
            if (item.kind == AiContextBodyItem::Kind::Heading) QCOMPARE(item.subdued, item.heading.contains("Excluded"));
        }
    }

    void formsAndExpansion_data() {
        QTest::addColumn<bool>("withManifest");
        QTest::addColumn<bool>("embedded");
        QTest::newRow("blocks embedded") << false << true;
        QTest::newRow("block card") << false << false;
        QTest::newRow("manifest embedded") << true << true;
        QTest::newRow("manifest card") << true << false;
    }
    void formsAndExpansion() {
        QFETCH(bool, withManifest);
        QFETCH(bool, embedded);
        const std::vector<ContextBlock> blocks{previewBlock("A", "a"), previewBlock("B", "b", false)};
        std::optional<AiContextManifest> manifest;
        // One entry gives a heading and a row, and two blocks give two rows. Both forms therefore
        // have 2 items, while the row widgets counted further down differ: 1 against 2.
        if (withManifest) manifest = AiContextManifest{{previewEntry("a", true, 5)}};
        AiContextPreview preview(blocks, manifest, embedded);
        preview.resize(400, 300);
        // isVisible is true for a child widget only once its window is shown, so the checks on the
        // body need this.
        preview.show();
        QCOMPARE(preview.isEmbedded(), embedded);
        QCOMPARE(preview.hasManifest(), withManifest);
        QCOMPARE(int(preview.items().size()), 2);
        if (embedded) {
            // The embedded form has no header to click. Its body is there from the start, and the
            // folding checks below do not apply.
            QVERIFY(preview.header() == nullptr);
            QVERIFY(preview.body()->isVisible());
            return;
        }
        QCOMPARE(preview.header()->titleLabel()->text(),
                 withManifest ? QStringLiteral("aiContextManifestTitle") : QStringLiteral("aiContextPreviewTitle"));
        QCOMPARE(preview.header()->summaryLabel()->text(), aiContextSummary(blocks, manifest));
        // Collapsed at first; the header opens and closes it.
        QVERIFY(!preview.isExpanded());
        // The body does not exist before the first expansion. Folding it again hides it without
        // removing it, which is why the last check can still call isVisible on it.
        QVERIFY(preview.body() == nullptr);
        QTest::mouseClick(preview.header(), Qt::LeftButton);
        QVERIFY(preview.isExpanded());
        QVERIFY(preview.body()->isVisible());
        QCOMPARE(preview.body()->findChildren<QWidget*>(QStringLiteral("aiContextRow")).size(),
                 withManifest ? 1 : 2);
        QTest::mouseClick(preview.header(), Qt::LeftButton);
        QVERIFY(!preview.isExpanded());
        QVERIFY(!preview.body()->isVisible());
    }

    // The header's counts read whole in both languages at the panel's width,
    // on a second line where they run long; the title keeps its own width.
    void theHeaderShowsItsWholeSummary_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("width");
        QTest::newRow("en, panel") << u"en"_qs << 568;
        QTest::newRow("zh, panel") << u"zh"_qs << 568;
        QTest::newRow("en, narrow") << u"en"_qs << 380;
    }
    void theHeaderShowsItsWholeSummary() {
        QFETCH(QString, language);
        QFETCH(int, width);
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage texts(language);
        std::vector<AiContextManifestEntry> entries;
        // Entries 0 to 6 are included, which gives 7 included, 13 excluded and 7 * 180 = 1260
        // tokens in the summary.
        for (int i = 0; i < 20; ++i) entries.push_back(previewEntry(QString::number(i), i < 7, 180));
        const AiContextManifest manifest{entries};
        AiContextPreview preview({}, manifest, false);
        preview.resize(width, 200);
        preview.show();
        // Line breaks depend on the width the label really gets, so the lines are read only after
        // the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const QString summary = aiContextSummary({}, manifest);
        const QStringList lines = preview.header()->summaryLabel()->visibleLines();
        // U+2026 is the ellipsis that marks cut text. On failure the lines are printed with bars
        // between them, which shows where they broke.
        QVERIFY2(!lines.join(QString()).contains(QChar(0x2026)), qPrintable(lines.join(u" | "_qs)));
        // A line break can swallow the space it falls on, so spaces are dropped on both sides. The
        // summary is copied first because remove changes a string in place and summary is const.
        QCOMPARE(lines.join(QString()).remove(u' '), QString(summary).remove(u' '));
        const QStringList title = preview.header()->titleLabel()->visibleLines();
        // One visible line equal to the full text means that the title was neither wrapped nor
        // cut.
        QCOMPARE(title, QStringList{preview.header()->titleLabel()->text()});
    }

    // Draws the block form and the manifest form, both expanded, in one window. No pixels are
    // compared: the test passes when the window is exposed and the picture file exists.
    void screenshots() {
        const quillory::test::ScopedProductLook look;
        const quillory::test::ScopedLanguage english(QStringLiteral("en"));
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(14);
        const std::vector<ContextBlock> blocks{
            previewBlock("作品信息", "《港口之灯》· 都市 · 第 12 章", true, 1, 40),
            previewBlock("角色", "林舟：港口灯塔的守夜人，沉默寡言，记得每一艘船的名字。苏晚：从北方回来的记者。", true, 2,
                         180, true),
            previewBlock("世界观设定", "", false)};
        // addWidget makes the window the parent, which deletes its children when it goes out of
        // scope.
        auto* blockPreview = new AiContextPreview(blocks, std::nullopt, false);
        blockPreview->setExpanded(true);
        column->addWidget(blockPreview);
        const AiContextManifest manifest{{previewEntry("Current chapter", true, 820, 1, "夜色沉下来的时候，码头上的灯一盏一盏亮起。"),
                                          previewEntry("Characters", true, 180, 2, "林舟、苏晚", true),
                                          previewEntry("World rules", false), previewEntry("Selection", false)}};
        auto* manifestPreview = new AiContextPreview(blocks, manifest, false);
        manifestPreview->setExpanded(true);
        column->addWidget(manifestPreview);
        // The stretch takes the spare height, so the two cards stay together at the top.
        column->addStretch(1);
        window.resize(520, 640);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QFileInfo::exists(quillory::test::saveProductScreenshot(window, QStringLiteral("ai/context_preview"))));
    }
};

QUILLORY_TEST_CLASS(AiContextPreviewTest)
#include "ai_context_preview_test.moc"
