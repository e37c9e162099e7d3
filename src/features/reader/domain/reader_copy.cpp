/*
 * Looks up the reader's interface texts by localisation key and returns them as strings. The
 * accessors without parameters are generated by one macro from a list of names and keys; those
 * that carry values are written out and hand l10n::textOf pairs of placeholder name and text;
 * themeName chooses its key from the preset. Nothing is cached here, so each call asks
 * l10n::textOf again, while a string that a caller has kept does not follow a later change of
 * language. The functions share no state of their own and need no order of calls.
 */
#include "features/reader/domain/reader_copy.h"

#include "l10n/localized_text.h"

namespace quillory::reader {

// Expands to a whole member definition, so a name in the list that ReaderCopy does not declare
// fails to compile. The key has to be a string literal, since QStringLiteral builds its data at
// compile time and cannot take a variable. For example, toc with "writerToc" becomes
// ReaderCopy::toc(), which returns the text of "writerToc". The macro is undefined after the list,
// so it cannot be used below it.
#define QUILLORY_READER_COPY_TEXT(accessor, key) \
    QString ReaderCopy::accessor() { return l10n::textOf(QStringLiteral(key)); }

// A key cannot be worked out from its accessor's name. Besides "reader" keys the list uses
// "writer" ones, "editorLetterSpacing" and "settingsTitle", and the wording can differ too:
// marginTop reads "writerTopMargin" and emptyBookmarks reads "writerNoBookmarks". Keep the key
// when renaming an accessor, and check it by eye when adding one, because a mistyped key still
// compiles. The order of the lines has no effect.
QUILLORY_READER_COPY_TEXT(pageSuffix, "readerPageSuffix")
QUILLORY_READER_COPY_TEXT(remainingPrefix, "readerRemainingPrefix")
QUILLORY_READER_COPY_TEXT(empty, "readerEmpty")
QUILLORY_READER_COPY_TEXT(backgroundSaveFailed, "readerBackgroundSaveFailed")
QUILLORY_READER_COPY_TEXT(ttsUnavailable, "readerTtsUnavailable")
QUILLORY_READER_COPY_TEXT(saveAnnotation, "readerSaveAnnotation")
QUILLORY_READER_COPY_TEXT(removeAnnotation, "readerRemoveAnnotation")
QUILLORY_READER_COPY_TEXT(annotationHint, "readerAnnotationHint")
QUILLORY_READER_COPY_TEXT(searchHistory, "readerSearchHistory")
QUILLORY_READER_COPY_TEXT(totalReading, "readerTotalReading")
QUILLORY_READER_COPY_TEXT(searchHint, "writerSearchHint")
QUILLORY_READER_COPY_TEXT(ttsTab, "readerTtsTab")
QUILLORY_READER_COPY_TEXT(typesetPanel, "writerTypeset")
QUILLORY_READER_COPY_TEXT(nextChapter, "readerNextChapter")
QUILLORY_READER_COPY_TEXT(previousChapter, "readerPreviousChapter")
QUILLORY_READER_COPY_TEXT(brightness, "writerBrightness")
QUILLORY_READER_COPY_TEXT(backgroundOpacity, "writerBackgroundOpacity")
QUILLORY_READER_COPY_TEXT(backgroundPanel, "writerBackground")
QUILLORY_READER_COPY_TEXT(fontFamily, "writerFont")
QUILLORY_READER_COPY_TEXT(fontSize, "writerFontSize")
QUILLORY_READER_COPY_TEXT(theme, "writerTheme")
QUILLORY_READER_COPY_TEXT(followAppTheme, "writerThemeFollowApp")
QUILLORY_READER_COPY_TEXT(customBackgroundPreset, "readerCustomBackgroundPreset")
QUILLORY_READER_COPY_TEXT(noBackgroundPreset, "writerBackgroundNone")
QUILLORY_READER_COPY_TEXT(nightSkyBackgroundPreset, "writerBackgroundNightSky")
QUILLORY_READER_COPY_TEXT(moonBackgroundPreset, "writerBackgroundMoon")
QUILLORY_READER_COPY_TEXT(leavesBackgroundPreset, "writerBackgroundLeaves")
QUILLORY_READER_COPY_TEXT(scrapbookBackgroundPreset, "readerScrapbookBackgroundPreset")
QUILLORY_READER_COPY_TEXT(parchmentBackgroundPreset, "writerBackgroundParchment")
QUILLORY_READER_COPY_TEXT(sandBackgroundPreset, "writerBackgroundSand")
QUILLORY_READER_COPY_TEXT(paperBackgroundPreset, "writerBackgroundPaper")
QUILLORY_READER_COPY_TEXT(concreteBackgroundPreset, "writerBackgroundConcrete")
QUILLORY_READER_COPY_TEXT(chapterUnavailable, "readerChapterUnavailable")
QUILLORY_READER_COPY_TEXT(annotationDetached, "readerAnnotationDetached")
QUILLORY_READER_COPY_TEXT(publishedPreview, "readerPublishedPreview")
QUILLORY_READER_COPY_TEXT(openReader, "readerOpenReader")
QUILLORY_READER_COPY_TEXT(bookmarks, "writerBookmarks")
QUILLORY_READER_COPY_TEXT(toc, "writerToc")
QUILLORY_READER_COPY_TEXT(search, "writerSearch")
QUILLORY_READER_COPY_TEXT(annotations, "writerAnnotations")
QUILLORY_READER_COPY_TEXT(emptyAnnotations, "writerNoAnnotations")
QUILLORY_READER_COPY_TEXT(emptyBookmarks, "writerNoBookmarks")
QUILLORY_READER_COPY_TEXT(removeBookmark, "readerRemoveBookmark")
QUILLORY_READER_COPY_TEXT(position, "readerPosition")
QUILLORY_READER_COPY_TEXT(readingProgress, "readerReadingProgress")
QUILLORY_READER_COPY_TEXT(alignRight, "writerAlignRight")
QUILLORY_READER_COPY_TEXT(alignJustify, "writerAlignJustify")
QUILLORY_READER_COPY_TEXT(alignCenter, "writerAlignCenter")
QUILLORY_READER_COPY_TEXT(alignLeft, "writerAlignLeft")
QUILLORY_READER_COPY_TEXT(textAlign, "readerTextAlign")
QUILLORY_READER_COPY_TEXT(wordSpacing, "writerWordSpacing")
QUILLORY_READER_COPY_TEXT(letterSpacing, "editorLetterSpacing")
QUILLORY_READER_COPY_TEXT(fontWeight, "writerFontWeight")
QUILLORY_READER_COPY_TEXT(detailSection, "writerDetail")
QUILLORY_READER_COPY_TEXT(marginRight, "readerMarginRight")
QUILLORY_READER_COPY_TEXT(marginLeft, "readerMarginLeft")
QUILLORY_READER_COPY_TEXT(marginBottom, "readerMarginBottom")
QUILLORY_READER_COPY_TEXT(marginTop, "writerTopMargin")
QUILLORY_READER_COPY_TEXT(pageSpacingSection, "readerPageSpacingSection")
QUILLORY_READER_COPY_TEXT(textIndent, "writerFirstLineIndent")
QUILLORY_READER_COPY_TEXT(pageFooter, "readerPageFooter")
QUILLORY_READER_COPY_TEXT(pageHeader, "readerPageHeader")
QUILLORY_READER_COPY_TEXT(immersive, "readerImmersive")
QUILLORY_READER_COPY_TEXT(readingPanel, "readerReadingPanel")
QUILLORY_READER_COPY_TEXT(wordHighlightDesc, "readerWordHighlightDesc")
QUILLORY_READER_COPY_TEXT(wordHighlight, "readerWordHighlight")
QUILLORY_READER_COPY_TEXT(ttsRateLabel, "readerTtsRateLabel")
QUILLORY_READER_COPY_TEXT(systemDefaultVoice, "readerSystemDefaultVoice")
QUILLORY_READER_COPY_TEXT(selectVoice, "readerSelectVoice")
QUILLORY_READER_COPY_TEXT(ttsTestVoice, "readerTtsTestVoice")
QUILLORY_READER_COPY_TEXT(ttsStopReading, "readerTtsStopReading")
QUILLORY_READER_COPY_TEXT(ttsStartReading, "readerTtsStartReading")
QUILLORY_READER_COPY_TEXT(ttsResumeReading, "readerTtsResumeReading")
QUILLORY_READER_COPY_TEXT(ttsPauseReading, "readerTtsPauseReading")
QUILLORY_READER_COPY_TEXT(ttsStatusReady, "readerTtsStatusReady")
QUILLORY_READER_COPY_TEXT(ttsStatusPaused, "readerTtsStatusPaused")
QUILLORY_READER_COPY_TEXT(ttsNowReading, "readerTtsNowReading")
QUILLORY_READER_COPY_TEXT(ttsStatusSpeaking, "readerTtsStatusSpeaking")
QUILLORY_READER_COPY_TEXT(ttsSettings, "readerTtsSettings")
QUILLORY_READER_COPY_TEXT(ttsNoVoiceFound, "readerTtsNoVoiceFound")
QUILLORY_READER_COPY_TEXT(ttsVoicePickerFailed, "readerTtsVoicePickerFailed")
QUILLORY_READER_COPY_TEXT(ttsEngineUnavailable, "readerTtsEngineUnavailable")
QUILLORY_READER_COPY_TEXT(ttsPluginMissing, "readerTtsPluginMissing")
QUILLORY_READER_COPY_TEXT(settings, "settingsTitle")
QUILLORY_READER_COPY_TEXT(addBookmark, "readerAddBookmark")
QUILLORY_READER_COPY_TEXT(communityActions, "readerCommunityActions")
QUILLORY_READER_COPY_TEXT(openComments, "readerOpenComments")
QUILLORY_READER_COPY_TEXT(openAuthor, "readerOpenAuthor")
QUILLORY_READER_COPY_TEXT(followAuthor, "readerFollowAuthor")
QUILLORY_READER_COPY_TEXT(unfollowAuthor, "readerUnfollowAuthor")
QUILLORY_READER_COPY_TEXT(addFavorite, "readerAddFavorite")
QUILLORY_READER_COPY_TEXT(removeFavorite, "readerRemoveFavorite")
QUILLORY_READER_COPY_TEXT(openCommunity, "readerOpenCommunity")
QUILLORY_READER_COPY_TEXT(copySelection, "readerCopySelection")
QUILLORY_READER_COPY_TEXT(cachedOffline, "readerCachedOffline")
QUILLORY_READER_COPY_TEXT(remoteStore, "readerRemoteStore")

#undef QUILLORY_READER_COPY_TEXT

QString ReaderCopy::searchNotFound(const QString& query) {
    // The name "query" ties the value to its place in the localised text, so renaming it here
    // alone would part the two without a compile error. The query goes in as given, neither
    // trimmed nor shortened.
    return l10n::textOf(QStringLiteral("readerSearchNotFound"), {{QStringLiteral("query"), query}});
}

// QString::number writes plain digits without group separators, so 1500 goes in as "1500". Nothing
// is split into hours here: 90 stays 90 minutes.
QString ReaderCopy::formatMinutes(int minutes) {
    return l10n::textOf(QStringLiteral("readerFormatMinutes"), {{QStringLiteral("minutes"), QString::number(minutes)}});
}

// Both values go in as they come, with no carry from minutes to hours: 1 and 75 are passed on as
// "1" and "75".
QString ReaderCopy::formatHours(int hours, int minutes) {
    return l10n::textOf(QStringLiteral("readerFormatHours"), {{QStringLiteral("hours"), QString::number(hours)},
                                                              {QStringLiteral("minutes"), QString::number(minutes)}});
}

// An empty voice name is not replaced by systemDefaultVoice(); that choice lies with the caller.
QString ReaderCopy::ttsCurrentVoiceValue(const QString& voice) {
    return l10n::textOf(QStringLiteral("readerTtsCurrentVoiceValue"), {{QStringLiteral("voice"), voice}});
}

// The number stays 64 bits wide until it becomes digits, so a revision above the range of int is
// not cut short.
QString ReaderCopy::revisionLabel(qint64 number) {
    return l10n::textOf(QStringLiteral("readerRevisionLabel"), {{QStringLiteral("number"), QString::number(number)}});
}

// The switch has no default, so compilers that check switches over enums can point out a new
// preset that lacks a case. Without such a check the new preset would quietly show the follow-app
// text.
QString ReaderCopy::themeName(ReaderThemePreset preset) {
    switch (preset) {
    // Uses the same key as followAppTheme(), so the two show one text; change them together.
    case ReaderThemePreset::followApp: return l10n::textOf(QStringLiteral("writerThemeFollowApp"));
    // From here to highContrast the keys begin with "theme"; the presets from fresh on use
    // "writerTheme" keys. Similar names are separate presets with separate texts: skyNote reads
    // "themeSkyNote", sky reads "writerThemeSky".
    case ReaderThemePreset::classicLight: return l10n::textOf(QStringLiteral("themeClassicLight"));
    case ReaderThemePreset::warmPaper: return l10n::textOf(QStringLiteral("themeWarmPaper"));
    case ReaderThemePreset::freshMorning: return l10n::textOf(QStringLiteral("themeFreshMorning"));
    case ReaderThemePreset::greenField: return l10n::textOf(QStringLiteral("themeGreenField"));
    case ReaderThemePreset::cherryRain: return l10n::textOf(QStringLiteral("themeCherryRain"));
    case ReaderThemePreset::skyNote: return l10n::textOf(QStringLiteral("themeSkyNote"));
    case ReaderThemePreset::nightVoyage: return l10n::textOf(QStringLiteral("themeNightVoyage"));
    case ReaderThemePreset::highContrast: return l10n::textOf(QStringLiteral("themeHighContrast"));
    case ReaderThemePreset::fresh: return l10n::textOf(QStringLiteral("writerThemeFresh"));
    case ReaderThemePreset::warm: return l10n::textOf(QStringLiteral("writerThemeWarm"));
    case ReaderThemePreset::dark: return l10n::textOf(QStringLiteral("writerThemeDark"));
    case ReaderThemePreset::gray: return l10n::textOf(QStringLiteral("writerThemeGray"));
    case ReaderThemePreset::sepia: return l10n::textOf(QStringLiteral("writerThemeSepia"));
    case ReaderThemePreset::grass: return l10n::textOf(QStringLiteral("writerThemeGrass"));
    case ReaderThemePreset::cherry: return l10n::textOf(QStringLiteral("writerThemeCherry"));
    case ReaderThemePreset::sky: return l10n::textOf(QStringLiteral("writerThemeSky"));
    case ReaderThemePreset::solarized: return l10n::textOf(QStringLiteral("writerThemeSolarized"));
    case ReaderThemePreset::gruvbox: return l10n::textOf(QStringLiteral("writerThemeGruvbox"));
    case ReaderThemePreset::contrast: return l10n::textOf(QStringLiteral("writerThemeContrast"));
    }
    // Reached only for a value that matches no case, such as an unknown number cast to the enum.
    // Without this return the function would end without a value, which is undefined behaviour.
    return l10n::textOf(QStringLiteral("writerThemeFollowApp"));
}

}  // namespace quillory::reader
