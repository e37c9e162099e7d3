/*
 * Checks the default cover built from an author and a title: the size of the title, the name shown
 * for an empty author and the exact JSON of the whole draft. The horizontal title sizes depend on
 * measured glyph widths, so initTestCase registers the application font before the other tests
 * run. Sizes are taken from the calculation itself and from a created draft, and the two must
 * agree.
 */
#include "test_registry.h"

#include "features/cover/domain/cover_default_draft_factory.h"
#include "l10n/locale_tag.h"
#include "shared/appearance/fonts/app_font_catalog.h"
#include "shared/appearance/fonts/font_registration.h"
#include "shared/assets/app_asset_store.h"
#include "task_runner.h"
#include "test_locations.h"

#include <QFontInfo>
#include <QTest>

using quillory::cover::CoverDefaultDraftFactory;
using quillory::cover::CoverDesignDraft;
using quillory::cover::CoverLegacyJsonAdapter;
using quillory::cover::CoverSlot;
using quillory::cover::CoverTextItem;

namespace cover_default_draft_test {

// The draft needs a current cover whose slot holds a text layer; std::get throws for another kind
// of layer. The reference points into draft and must not outlive it.
const CoverTextItem& textLayer(const CoverDesignDraft& draft, CoverSlot slot) {
    return std::get<CoverTextItem>(*draft.currentCover->slot(slot));
}

}  // namespace cover_default_draft_test

class CoverDefaultDraftTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The horizontal figures are measured in the application's own font.
    void initTestCase() {
        const quillory::assets::FolderAppAssetStore assets(quillory::test::builtAssetFolder());
        quillory::appearance::AppFontCatalog catalog(assets);
        const QStringList families = quillory::test::run(quillory::appearance::registerApplicationFont(catalog, assets));
        QVERIFY(!families.isEmpty());
        // QFontInfo reports the family really in use, so this shows that the name leads to the
        // registered font and not to a substitute whose widths would shift the figures below.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("lxgwwenkai"))).family(), families.first());
    }

    void fitsTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariant>("preferred");  // invalid: none
        QTest::addColumn<QString>("preset");
        QTest::addColumn<double>("expected");
        const QString horizontal = QStringLiteral("horizontal");
        QTest::newRow("empty title") << QString() << QVariant() << horizontal << 60.0;
        // 80 is above the 60 that limits a title with text, yet it stays, because there is nothing
        // to fit.
        QTest::newRow("empty title keeps its preferred size unclamped")
            << QString() << QVariant(80.0) << horizontal << 80.0;
        QTest::newRow("one character") << QStringLiteral("山") << QVariant() << horizontal << 60.0;
        // 90 is cut to 60, the upper end of the range.
        QTest::newRow("preferred size above the range") << QStringLiteral("山") << QVariant(90.0) << horizontal << 60.0;
        QTest::newRow("preferred size inside the range") << QStringLiteral("山") << QVariant(36.0) << horizontal << 36.0;
        // Eight full-width glyphs on 240 units: one em each, so just above 30.
        QTest::newRow("eight wide characters") << QStringLiteral("霞鹜文楷封面标题") << QVariant() << horizontal << 30.0;
        // Forty glyphs of one em on 240 units would need 240 / 40 = 6, so the lower end of the
        // range, 18, applies.
        QTest::newRow("too long even at 18") << QString(40, u'长') << QVariant() << horizontal << 18.0;
        // Here the height of 400 is what limits the size: ten characters at 29 with the factor 1.1
        // come to 319 units.
        QTest::newRow("vertical, ten characters")
            << QStringLiteral("一二三四五六七八九十") << QVariant() << QStringLiteral("vertical") << 29.0;
        // Code points, not UTF-16 units: ten characters outside the basic plane.
        QTest::newRow("vertical, ten supplementary characters")
            << QString::fromUcs4(U"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉") << QVariant() << QStringLiteral("vertical") << 29.0;
    }
    void fitsTitles() {
        QFETCH(QString, title);
        QFETCH(QVariant, preferred);
        QFETCH(QString, preset);
        QFETCH(double, expected);
        // An invalid QVariant in the table becomes an empty optional, which differs from a
        // preferred size of 0.
        const std::optional<double> preferredSize =
            preferred.isValid() ? std::optional(preferred.toDouble()) : std::nullopt;
        QCOMPARE(CoverDefaultDraftFactory::calcTitleFontSizeForBounds(title, preferredSize, 400, 300, preset, 1.1),
                 expected);
        // The short form and create() are given neither a preset nor a preferred size, so only
        // rows that use the defaults can be compared with them.
        if (preset == QStringLiteral("horizontal") && !preferred.isValid()) {
            QCOMPARE(CoverDefaultDraftFactory::calcTitleFontSize(title, 300), expected);
            const CoverDesignDraft draft = CoverDefaultDraftFactory::create(u"A"_qs, title);
            const quillory::json::Json& size =
                cover_default_draft_test::textLayer(draft, CoverSlot::title).style.at("fontSize");
            // The size has to be a real number even when it is whole, so that it is written as
            // 60.0 and not as 60.
            QVERIFY(size.is_number_float());
            QCOMPARE(size.get<double>(), expected);
        }
    }

    void keepsAnEmptyAuthorAndShowsTheFallback_data() {
        QTest::addColumn<QVariant>("fallback");  // invalid: none
        QTest::addColumn<QString>("shown");
        QTest::newRow("given fallback") << QVariant(u"无名氏"_qs) << u"无名氏"_qs;
        // With no fallback given, the word follows the language of the machine, so the expected
        // value is worked out here for the row to hold on any system.
        const bool chinese = quillory::l10n::systemLocaleTag().canonicalLanguage() == u"zh"_qs;
        QTest::newRow("platform language") << QVariant() << (chinese ? u"匿名"_qs : u"anonymous"_qs);
    }
    void keepsAnEmptyAuthorAndShowsTheFallback() {
        QFETCH(QVariant, fallback);
        QFETCH(QString, shown);
        const std::optional<QString> fallbackName =
            fallback.isValid() ? std::optional(fallback.toString()) : std::nullopt;
        const CoverDesignDraft draft = CoverDefaultDraftFactory::create(QString(), u"Rain"_qs, fallbackName);
        // The author is present but empty: the fallback goes into the text layer alone and does
        // not become the stored author.
        QCOMPARE(draft.author, std::optional(QString()));
        QCOMPARE(cover_default_draft_test::textLayer(draft, CoverSlot::author).text, shown);
        QCOMPARE(cover_default_draft_test::textLayer(draft, CoverSlot::title).text, u"Rain"_qs);
    }

    void writesTheDefaultDocument() {
        const CoverDesignDraft draft = CoverDefaultDraftFactory::create(u"作者"_qs, u"山"_qs);
        // %1 takes the vertical offset, the one layout value in which the three layers differ:
        // -0.22 for the title, 0.34 for the author and 0.0 for the background.
        const char* layout = R"("layout":{"align":"none","show":true,"transform":{"x":0.0,"y":%1,"scale":1.0,"rotation":0.0}})";
        const QString expected =
            uR"({"title":"山","author":"作者","description":"","design":{"width":300.0,"height":400.0,"rate":0.75,"type":"project"},)"
            uR"("currentCover":{"title":{)"_qs +
            QString::fromLatin1(layout).arg(u"-0.22"_qs) +
            uR"(,"style":{"locked":true,"fontSize":60.0,"bold":true,"textAlign":"justify"},"text":"山"},"author":{)"_qs +
            QString::fromLatin1(layout).arg(u"0.34"_qs) + uR"(,"style":{"locked":true,"fontSize":20},"text":"作者"},"background":{)"_qs +
            QString::fromLatin1(layout).arg(u"0.0"_qs) +
            u",\"style\":{\"color\":{\"hex\":\"#f8f1e7\",\"text\":\"background-color:#f8f1e7\",\"type\":\"css\"}}}}}"_qs;
        // Comparing text rather than parsed values also fixes the order of the keys and the form
        // of the numbers, such as 60.0 for the title size beside 20 for the author size.
        QCOMPARE(CoverLegacyJsonAdapter::toJsonString(draft), expected);
        // Both lists are empty, and the expected text accordingly has no key for either.
        QVERIFY(draft.pages.empty());
        QVERIFY(draft.locales.empty());
        QCOMPARE(CoverLegacyJsonAdapter::clone(draft), draft);
    }
};

QUILLORY_TEST_CLASS(CoverDefaultDraftTest)
#include "cover_default_draft_test.moc"
