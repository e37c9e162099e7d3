/*
 * Checks the small functions that give the library pages their wording, type tags, margins and
 * fallback genre looks. Most of the tests are tables: a data function lists inputs with the
 * expected result, and the test of the same name feeds a row to the function and compares. Where a
 * test needs a given interface language, a ScopedLanguage holds it for the length of that test.
 * The host width test builds a small tree of widgets, which is never shown.
 */
#include "shared/appearance/app_icon.h"
#include "test_registry.h"

#include "scoped_language.h"

#include "features/library/presentation/library_labels.h"
#include "features/story_bible/presentation/library_localized_text.h"
#include "features/library/presentation/library_page_metrics.h"
#include "l10n/localization_scope.h"
#include "l10n/quillory_asset_loader.h"
#include "platform/preferences/preference_store.h"
#include "test_locations.h"

#include <QTest>

using namespace quillory;
using namespace quillory::library;
using community::CommunityCategoryGroup;
using community::CommunityCategoryOption;

namespace {

// The label is the code in capitals, so a function that returned labels in place of codes would be
// noticed.
CommunityCategoryOption libraryOption(const char* code, CommunityCategoryGroup group) {
    return {QString::fromLatin1(code), QString::fromLatin1(code).toUpper(), std::nullopt, group};
}

QStringList libraryCodes(const std::vector<CommunityCategoryOption>& options) {
    QStringList codes;
    for (const CommunityCategoryOption& option : options) codes << option.value;
    return codes;
}

}  // namespace

class LibraryLabelsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The key is looked up first; when it is missing, or there are no localisations, the language
    // code picks between the two fallback texts. Just zh itself picks the Chinese one: zh-CN and
    // fr read English. The inserted value is not scanned again, so a count of {count} stays as it
    // is.
    void localizedTextFallsBackByLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("withTexts");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing key, English") << "en" << true << "libraryNoSuchKey" << "3" << "3 works";
        QTest::newRow("missing key, Chinese") << "zh" << true << "libraryNoSuchKey" << "3" << "3 部作品";
        QTest::newRow("a region is not Chinese") << "zh-CN" << true << "libraryNoSuchKey" << "3" << "3 works";
        QTest::newRow("French reads English") << "fr" << true << "libraryNoSuchKey" << "3" << "3 works";
        QTest::newRow("a value stays literal") << "en" << true << "libraryNoSuchKey" << "{count}" << "{count} works";
        QTest::newRow("without a localisation") << "en" << false << "navArchive" << "3" << "3 works";
        // The language code does not choose the catalogue: the loaded texts are English, so the
        // known key gives Archive even with zh.
        QTest::newRow("known key") << "zh" << true << "navArchive" << "3" << "Archive";
    }
    void localizedTextFallsBackByLanguage() {
        QFETCH(QString, language);
        QFETCH(bool, withTexts);
        QFETCH(QString, key);
        QFETCH(QString, count);
        QFETCH(QString, expected);
        const test::ScopedLanguage texts(QStringLiteral("en"));
        LibraryTextContext context = LibraryTextContext::current();
        context.languageCode = language;
        if (!withTexts) context.localizations.reset();
        QCOMPARE(libraryLocalizedText(context, key, QStringLiteral("{count} works"), QStringLiteral("{count} 部作品"),
                                      {{QStringLiteral("count"), count}}),
                 expected);
    }

    // The options keep their order, less the short_story code and the options of other groups. The
    // default is fantasy wherever it stands in the list, otherwise the first option left: history
    // and romance give history. An empty list gives no default at all.
    void typeTagOptionsAndDefault_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("novelOptions");
        QTest::addColumn<QString>("defaultTag");
        QTest::newRow("none") << QStringList{} << QStringList{} << QString();
        QTest::newRow("fantasy offered") << QStringList{"history", "fantasy", "short_story", "ebook:guide"}
                                         << QStringList{"history", "fantasy"} << "fantasy";
        QTest::newRow("no fantasy") << QStringList{"history", "short_story", "romance"}
                                    << QStringList{"history", "romance"} << "history";
    }
    void typeTagOptionsAndDefault() {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, novelOptions);
        QFETCH(QString, defaultTag);
        std::vector<CommunityCategoryOption> options;
        for (const QString& code : codes) {
            // A prefix in the test data marks an e-book option; mid(6) cuts it off, so ebook:guide
            // becomes guide in the ebook group.
            const bool ebook = code.startsWith(u"ebook:");
            options.push_back(libraryOption(qPrintable(ebook ? code.mid(6) : code),
                                            ebook ? CommunityCategoryGroup::ebook : CommunityCategoryGroup::novel));
        }
        QCOMPARE(libraryCodes(libraryTypeOptionsFor(CommunityCategoryGroup::novel, options)), novelOptions);
        QVERIFY(!libraryCodes(libraryTypeOptionsFor(CommunityCategoryGroup::novel, options)).contains("short_story"));
        const std::optional<QString> chosen = libraryDefaultTypeTag(options);
        QCOMPARE(chosen.value_or(QString()), defaultTag);
        // value_or turns a missing tag into an empty string, so this line tells no tag apart from
        // an empty one.
        QCOMPARE(chosen.has_value(), !codes.isEmpty());
    }

    void aTypeTagWithoutCategoryReadsAsItself() {
        QCOMPARE(libraryTypeTagLabel(l10n::AppLocalizations::of(), QStringLiteral("wuxia")), QStringLiteral("wuxia"));
    }

    // English uses the singular for 1 alone, so 0 takes the plural; Chinese has one form.
    void chapterCountLabelTakesItsPluralForm_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 English") << "en" << 0 << "0 chapters";
        QTest::newRow("1 English") << "en" << 1 << "1 chapter";
        QTest::newRow("2 English") << "en" << 2 << "2 chapters";
        QTest::newRow("1 Chinese") << "zh" << 1 << "1 章";
    }
    void chapterCountLabelTakesItsPluralForm() {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const test::ScopedLanguage texts(language);
        QCOMPARE(l10n::AppLocalizations::of().chapterCountLabel(count), expected);
    }

    // Margins are left, top, right, bottom. The sides go from 16 to 24 at a width of 900, and the
    // overlap is added to the bottom: 24 + 56 gives 80.
    void pageBodyPadding_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("overlap");
        QTest::addColumn<QMargins>("expected");
        QTest::newRow("narrow") << 899 << 0.0 << QMargins(16, 12, 16, 24);
        QTest::newRow("wide") << 900 << 0.0 << QMargins(24, 12, 24, 24);
        QTest::newRow("under the shell's bottom bar") << 1200 << 56.0 << QMargins(24, 12, 24, 80);
    }
    void pageBodyPadding() {
        QFETCH(int, width);
        QFETCH(double, overlap);
        QFETCH(QMargins, expected);
        QCOMPARE(libraryPageBodyPadding(width, overlap), expected);
    }

    // With no host marked, the width of the window counts. Once the panel is marked, the nearest
    // marked ancestor wins, and its 420 lies below 900, so the page gets the narrow side margin of
    // 16.
    void aPageMeasuresItsNearestHost() {
        QWidget window;
        window.resize(1400, 800);
        auto* panel = new QWidget(&window);
        panel->resize(420, 800);
        auto* inside = new QWidget(panel);
        QCOMPARE(libraryHostWidth(inside), 1400);
        markLibraryHost(panel);
        QCOMPARE(libraryHostWidth(inside), 420);
        QCOMPARE(libraryPageBodyPadding(inside).left(), 16);
    }

    // Genre and glyph travel as int and are cast in the test. QColor::name() writes lower-case
    // hex, so the expected colours have to be lower case too.
    void genreFallbackLooks_data() {
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("glyph");
        QTest::newRow("long novel") << int(NouvraGenre::LongNovel) << "#4c64b8"
                                    << int(appearance::AppIconRole::openBook);
        QTest::newRow("medium-short")
            << int(NouvraGenre::MediumShort) << "#8b5cf6" << int(appearance::AppIconRole::articlePage);
        QTest::newRow("e-book") << int(NouvraGenre::Ebook) << "#dd7a33"
                                << int(appearance::AppIconRole::bookStack);
        QTest::newRow("article") << int(NouvraGenre::Article) << "#2f9c7a"
                                 << int(appearance::AppIconRole::notesPage);
    }
    void genreFallbackLooks() {
        QFETCH(int, genre);
        QFETCH(QString, colour);
        QFETCH(int, glyph);
        QCOMPARE(genreFallbackColour(NouvraGenre(genre)).name(), colour);
        QCOMPARE(int(genreFallbackGlyph(NouvraGenre(genre))), glyph);
    }
};

QUILLORY_TEST_CLASS(LibraryLabelsTest)
#include "library_labels_test.moc"
