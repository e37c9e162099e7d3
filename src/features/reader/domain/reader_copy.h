/*
 * Declares static functions that return ready-to-show strings, so callers need neither an object
 * nor any set-up within this class. Fixed texts take no argument, while the last group takes the
 * values to put into the text. The theme palette header is included for ReaderThemePreset, which
 * themeName takes by value. A new text needs both a declaration in the class and a definition in
 * the source file.
 */
#pragma once
// The reader's texts, one accessor per localisation key, so the reader's
// screens never spell a key themselves. Each answers in the current language.

#include "shared/appearance/reader_theme_palette.h"

#include <QString>

namespace quillory::reader {

// Holds no data and is used through its class name. A function declared here without a definition
// still compiles and fails only at link time, once something calls it.
class ReaderCopy {
public:
    static QString pageSuffix();
    static QString remainingPrefix();
    // Returns a message text; it is not a test for emptiness.
    static QString empty();
    static QString backgroundSaveFailed();
    static QString ttsUnavailable();
    static QString saveAnnotation();
    static QString removeAnnotation();
    static QString annotationHint();
    static QString searchHistory();
    static QString totalReading();
    static QString searchHint();
    static QString ttsTab();
    static QString typesetPanel();
    static QString nextChapter();
    static QString previousChapter();
    static QString brightness();
    static QString backgroundOpacity();
    static QString backgroundPanel();
    static QString fontFamily();
    static QString fontSize();
    static QString theme();
    // Gives the same text as themeName() does for ReaderThemePreset::followApp.
    static QString followAppTheme();
    // Background presets have one accessor each; unlike themes, they have no function here that
    // turns a preset value into its name, so the caller picks the accessor.
    static QString customBackgroundPreset();
    static QString noBackgroundPreset();
    static QString nightSkyBackgroundPreset();
    static QString moonBackgroundPreset();
    static QString leavesBackgroundPreset();
    static QString scrapbookBackgroundPreset();
    static QString parchmentBackgroundPreset();
    static QString sandBackgroundPreset();
    static QString paperBackgroundPreset();
    static QString concreteBackgroundPreset();
    static QString chapterUnavailable();
    static QString annotationDetached();
    static QString publishedPreview();
    static QString openReader();
    static QString bookmarks();
    static QString toc();
    static QString search();
    static QString annotations();
    static QString emptyAnnotations();
    static QString emptyBookmarks();
    static QString removeBookmark();
    static QString position();
    static QString readingProgress();
    static QString alignRight();
    static QString alignJustify();
    static QString alignCenter();
    static QString alignLeft();
    static QString textAlign();
    static QString wordSpacing();
    static QString letterSpacing();
    static QString fontWeight();
    static QString detailSection();
    static QString marginRight();
    static QString marginLeft();
    static QString marginBottom();
    static QString marginTop();
    static QString pageSpacingSection();
    static QString textIndent();
    static QString pageFooter();
    static QString pageHeader();
    static QString immersive();
    static QString readingPanel();
    static QString wordHighlightDesc();
    static QString wordHighlight();
    static QString ttsRateLabel();
    static QString systemDefaultVoice();
    static QString selectVoice();
    static QString ttsTestVoice();
    static QString ttsStopReading();
    static QString ttsStartReading();
    static QString ttsResumeReading();
    static QString ttsPauseReading();
    static QString ttsStatusReady();
    static QString ttsStatusPaused();
    static QString ttsNowReading();
    static QString ttsStatusSpeaking();
    static QString ttsSettings();
    static QString ttsNoVoiceFound();
    static QString ttsVoicePickerFailed();
    static QString ttsEngineUnavailable();
    static QString ttsPluginMissing();
    static QString settings();
    static QString addBookmark();
    static QString communityActions();
    static QString openComments();
    static QString openAuthor();
    static QString followAuthor();
    static QString unfollowAuthor();
    static QString addFavorite();
    static QString removeFavorite();
    static QString openCommunity();
    static QString copySelection();
    static QString cachedOffline();
    static QString remoteStore();

    // From here on the functions put their arguments into the text without checking them: an empty
    // string or a negative number is passed on as it is.
    static QString searchNotFound(const QString& query);
    static QString formatMinutes(int minutes);
    // The minutes are the rest after whole hours, not the total: 135 minutes are passed as 2 and
    // 15.
    static QString formatHours(int hours, int minutes);
    static QString ttsCurrentVoiceValue(const QString& voice);
    static QString revisionLabel(qint64 number);
    // Answers for any value: one outside the known presets gets the follow-app text.
    static QString themeName(ReaderThemePreset preset);
};

}  // namespace quillory::reader
