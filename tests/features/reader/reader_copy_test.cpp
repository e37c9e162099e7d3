/*
 * Checks the reader's interface texts in English and Chinese. A table pairs each text key with the
 * ReaderCopy function that returns its text, and one data-driven test walks the table once per
 * language. Theme names and texts with filled-in values are checked in the same pass, outside the
 * table. ScopedLanguage sets the language for as long as it lives, so a text has to be fetched
 * while the scope is open.
 */
#include "test_registry.h"

#include "features/reader/domain/reader_copy.h"
#include "scoped_language.h"

#include <QTest>

using namespace quillory::reader;

namespace readercopytest {

// One row of the table: the key serves both as the value the text must differ from and as the
// message when a check fails.
struct CopyText {
    const char* key;
    // A plain function pointer, so only functions without arguments fit here. Texts that take a
    // value are checked apart in everyTextIsWritten.
    QString (*text)();
};

// The walk covers only what is listed, so a new text needs its own row to be checked. A function
// that is renamed or removed stops the build here. Prefixes differ because the keys are not all
// the reader's own: some begin with writer, editor or settings.
const CopyText kTexts[] = {
    {"readerPageSuffix", &ReaderCopy::pageSuffix},
    {"readerRemainingPrefix", &ReaderCopy::remainingPrefix},
    {"readerEmpty", &ReaderCopy::empty},
    {"readerBackgroundSaveFailed", &ReaderCopy::backgroundSaveFailed},
    {"readerTtsUnavailable", &ReaderCopy::ttsUnavailable},
    {"readerSaveAnnotation", &ReaderCopy::saveAnnotation},
    {"readerRemoveAnnotation", &ReaderCopy::removeAnnotation},
    {"readerAnnotationHint", &ReaderCopy::annotationHint},
    {"readerSearchHistory", &ReaderCopy::searchHistory},
    {"readerTotalReading", &ReaderCopy::totalReading},
    {"writerSearchHint", &ReaderCopy::searchHint},
    {"readerTtsTab", &ReaderCopy::ttsTab},
    {"writerTypeset", &ReaderCopy::typesetPanel},
    {"readerNextChapter", &ReaderCopy::nextChapter},
    {"readerPreviousChapter", &ReaderCopy::previousChapter},
    {"writerBrightness", &ReaderCopy::brightness},
    {"writerBackgroundOpacity", &ReaderCopy::backgroundOpacity},
    {"writerBackground", &ReaderCopy::backgroundPanel},
    {"writerFont", &ReaderCopy::fontFamily},
    {"writerFontSize", &ReaderCopy::fontSize},
    {"writerTheme", &ReaderCopy::theme},
    {"writerThemeFollowApp", &ReaderCopy::followAppTheme},
    {"readerCustomBackgroundPreset", &ReaderCopy::customBackgroundPreset},
    {"writerBackgroundNone", &ReaderCopy::noBackgroundPreset},
    {"writerBackgroundNightSky", &ReaderCopy::nightSkyBackgroundPreset},
    {"writerBackgroundMoon", &ReaderCopy::moonBackgroundPreset},
    {"writerBackgroundLeaves", &ReaderCopy::leavesBackgroundPreset},
    {"readerScrapbookBackgroundPreset", &ReaderCopy::scrapbookBackgroundPreset},
    {"writerBackgroundParchment", &ReaderCopy::parchmentBackgroundPreset},
    {"writerBackgroundSand", &ReaderCopy::sandBackgroundPreset},
    {"writerBackgroundPaper", &ReaderCopy::paperBackgroundPreset},
    {"writerBackgroundConcrete", &ReaderCopy::concreteBackgroundPreset},
    {"readerChapterUnavailable", &ReaderCopy::chapterUnavailable},
    {"readerPublishedPreview", &ReaderCopy::publishedPreview},
    {"readerOpenReader", &ReaderCopy::openReader},
    {"writerBookmarks", &ReaderCopy::bookmarks},
    {"writerToc", &ReaderCopy::toc},
    {"writerSearch", &ReaderCopy::search},
    {"writerAnnotations", &ReaderCopy::annotations},
    {"writerNoAnnotations", &ReaderCopy::emptyAnnotations},
    {"writerNoBookmarks", &ReaderCopy::emptyBookmarks},
    {"readerRemoveBookmark", &ReaderCopy::removeBookmark},
    {"readerPosition", &ReaderCopy::position},
    {"readerReadingProgress", &ReaderCopy::readingProgress},
    {"writerAlignRight", &ReaderCopy::alignRight},
    {"writerAlignJustify", &ReaderCopy::alignJustify},
    {"writerAlignCenter", &ReaderCopy::alignCenter},
    {"writerAlignLeft", &ReaderCopy::alignLeft},
    {"readerTextAlign", &ReaderCopy::textAlign},
    {"writerWordSpacing", &ReaderCopy::wordSpacing},
    {"editorLetterSpacing", &ReaderCopy::letterSpacing},
    {"writerFontWeight", &ReaderCopy::fontWeight},
    {"writerDetail", &ReaderCopy::detailSection},
    {"readerMarginRight", &ReaderCopy::marginRight},
    {"readerMarginLeft", &ReaderCopy::marginLeft},
    {"readerMarginBottom", &ReaderCopy::marginBottom},
    {"writerTopMargin", &ReaderCopy::marginTop},
    {"readerPageSpacingSection", &ReaderCopy::pageSpacingSection},
    {"writerFirstLineIndent", &ReaderCopy::textIndent},
    {"readerPageFooter", &ReaderCopy::pageFooter},
    {"readerPageHeader", &ReaderCopy::pageHeader},
    {"readerImmersive", &ReaderCopy::immersive},
    {"readerReadingPanel", &ReaderCopy::readingPanel},
    {"readerWordHighlightDesc", &ReaderCopy::wordHighlightDesc},
    {"readerWordHighlight", &ReaderCopy::wordHighlight},
    {"readerTtsRateLabel", &ReaderCopy::ttsRateLabel},
    {"readerSystemDefaultVoice", &ReaderCopy::systemDefaultVoice},
    {"readerSelectVoice", &ReaderCopy::selectVoice},
    {"readerTtsTestVoice", &ReaderCopy::ttsTestVoice},
    {"readerTtsStopReading", &ReaderCopy::ttsStopReading},
    {"readerTtsStartReading", &ReaderCopy::ttsStartReading},
    {"readerTtsResumeReading", &ReaderCopy::ttsResumeReading},
    {"readerTtsPauseReading", &ReaderCopy::ttsPauseReading},
    {"readerTtsStatusReady", &ReaderCopy::ttsStatusReady},
    {"readerTtsStatusPaused", &ReaderCopy::ttsStatusPaused},
    {"readerTtsNowReading", &ReaderCopy::ttsNowReading},
    {"readerTtsStatusSpeaking", &ReaderCopy::ttsStatusSpeaking},
    {"readerTtsSettings", &ReaderCopy::ttsSettings},
    {"readerTtsNoVoiceFound", &ReaderCopy::ttsNoVoiceFound},
    {"readerTtsVoicePickerFailed", &ReaderCopy::ttsVoicePickerFailed},
    {"readerTtsEngineUnavailable", &ReaderCopy::ttsEngineUnavailable},
    {"readerTtsPluginMissing", &ReaderCopy::ttsPluginMissing},
    {"settingsTitle", &ReaderCopy::settings},
    {"readerAddBookmark", &ReaderCopy::addBookmark},
    {"readerCommunityActions", &ReaderCopy::communityActions},
    {"readerOpenComments", &ReaderCopy::openComments},
    {"readerOpenAuthor", &ReaderCopy::openAuthor},
    {"readerFollowAuthor", &ReaderCopy::followAuthor},
    {"readerUnfollowAuthor", &ReaderCopy::unfollowAuthor},
    {"readerAddFavorite", &ReaderCopy::addFavorite},
    {"readerRemoveFavorite", &ReaderCopy::removeFavorite},
    {"readerOpenCommunity", &ReaderCopy::openCommunity},
    {"readerCopySelection", &ReaderCopy::copySelection},
    {"readerCachedOffline", &ReaderCopy::cachedOffline},
    {"readerRemoteStore", &ReaderCopy::remoteStore},
};

}  // namespace readercopytest

class ReaderCopyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two rows, so the test body below runs once in each language.
    void everyTextIsWritten_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"en"_qs;
        QTest::newRow("Chinese") << u"zh"_qs;
    }
    void everyTextIsWritten() {
        QFETCH(QString, language);
        // Must be created before the first text is fetched, and it lasts to the end of the test,
        // so the theme names and filled texts use the same language.
        const quillory::test::ScopedLanguage scope(language);
        for (const readercopytest::CopyText& entry : readercopytest::kTexts) {
            const QString text = entry.text();
            // A text equal to its key would mean that the key itself reached the reader. The key
            // is passed as the message, which names the failing row.
            QVERIFY2(!text.isEmpty() && text != QLatin1String(entry.key), entry.key);
        }
        // Walks the enum by its integer values. This relies on followApp being the first preset,
        // contrast the last and no gap between them; a preset added after contrast would not be
        // visited.
        for (int preset = int(ReaderThemePreset::followApp);
             preset <= int(ReaderThemePreset::contrast); ++preset) {
            const QString name = ReaderCopy::themeName(ReaderThemePreset(preset));
            // There is no key at hand to compare with, so a name that begins like a key is
            // rejected instead.
            QVERIFY2(!name.isEmpty() && !name.startsWith(u"theme") && !name.startsWith(u"writerTheme"),
                     qPrintable(name));
        }
        // Texts with a value put into them. This list and the one below are matched by index, so
        // an entry added to one needs its partner at the same place in the other.
        const QStringList filled{ReaderCopy::searchNotFound(u"雨夜"_qs), ReaderCopy::formatMinutes(42),
                                 ReaderCopy::formatHours(3, 7), ReaderCopy::ttsCurrentVoiceValue(u"Ava"_qs),
                                 ReaderCopy::revisionLabel(12)};
        const QStringList values{u"雨夜"_qs, u"42"_qs, u"3"_qs, u"Ava"_qs, u"12"_qs};
        for (qsizetype i = 0; i < filled.size(); ++i) {
            // The value has to appear, and an opening brace must not, since it would mean that a
            // placeholder was left unfilled. For example, the text for 42 minutes must contain 42.
            QVERIFY2(filled[i].contains(values[i]) && !filled[i].contains(u'{'), qPrintable(filled[i]));
        }
        // The loop looks for one value per text and has found only the 3 hours; the 7 minutes are
        // checked here.
        QVERIFY(ReaderCopy::formatHours(3, 7).contains(u'7'));
    }

    // The same call must give a different text as soon as the language changes, so a text kept
    // from an earlier language would fail.
    void namesFollowTheLanguage() {
        {
            // The inner block ends the Chinese scope before the English one begins, so the two
            // never overlap.
            const quillory::test::ScopedLanguage scope(u"zh"_qs);
            QCOMPARE(ReaderCopy::revisionLabel(2), u"第 2 版"_qs);
        }
        const quillory::test::ScopedLanguage scope(u"en"_qs);
        QCOMPARE(ReaderCopy::revisionLabel(2), u"Revision 2"_qs);
    }
};

QUILLORY_TEST_CLASS(ReaderCopyTest)
#include "reader_copy_test.moc"
