#pragma once
// The chapter editor body: one chapter open in the block editor. It shows a
// progress indicator while the chapter loads, the load failure as a message,
// and then the editor shell over the body's state, styled from the reader
// style. It reports what the state reports, the editor's focus and the
// opacity of the page's bars while the text scrolls, and on the desktop it
// feeds the writing-mode controller and follows the caret in typewriter mode.
//
// The shell is rebuilt only when the chapter or a shaping reader setting
// changes (its identity), so ordinary page updates keep the focus, the
// input-method composition and the scroll position.

#include "features/ai/presentation/ai_panel_launcher.h"
#include "features/chapter_page/application/chapter_editor_content_state.h"
#include "features/reader/domain/reader_style_state.h"
#include "features/settings/domain/app_settings_state.h"
#include "platform/editor/selection.h"
#include "platform/editor/shortcuts.h"
#include "platform/editor/view/editor_style.h"
#include "platform/editor/view/floating_toolbar.h"
#include "platform/editor/view/mobile_toolbar_item.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QStackedLayout;
class QTimer;

namespace quillory::app {
class AppClipboardService;
class AppFilePicker;
class AppToastService;
}  // namespace quillory::app

namespace quillory::images {
class ImageLoader;
}

namespace quillory::platform {
class OnlinePhotoSearchClient;
}

namespace quillory::desktop {
class DesktopWritingModeController;
}

namespace quillory::editor {
class BlockComponent;
class NovelTextBlockComponent;
class ReaderAnnotationDecorationCache;
class EditorFocusRequest;
class EditorShell;
class SlashCommandMenu;
class DocumentImageBlockComponentBuilder;
class DocumentImageHoverController;
struct NovelAiMenuContext;
struct DocumentImageActionServices;
struct SlashCommandEntry;
}  // namespace quillory::editor

namespace quillory::chapter_page {

class ChapterDesktopTypingTriggers;
struct ChapterSelectionFacts;
struct ChapterSelectionHandlers;

// What a genre's profile gives the editor.
struct ChapterEditorProfileConfig {
    editor::EditorProfile profile = editor::EditorProfile::novel;
    // Node types without a component use the view's standard text blocks.
    std::map<QString, std::shared_ptr<editor::BlockComponent>> blockComponents;
    std::vector<editor::CharacterShortcut> characterShortcuts;
    std::vector<editor::FloatingToolbarItem> desktopToolbarItems;
    // For a touch presentation; the desktop shell shows none.
    std::vector<editor::MobileToolbarItem> mobileToolbarItems;
};

// What the page hands the body; a new value may come at any time (setBody).
struct LibraryChapterEditorBody {
    std::shared_ptr<story::StoryWorkspaceRepository> repository;
    QString chapterId;
    std::shared_ptr<app::AppClipboardService> clipboard;
    bool autosaveEnabled = true;
    int autosaveDelayMillis = 800;
    bool keySoundEnabled = false;
    settings::EditorKeySoundStyle keySoundStyle = settings::EditorKeySoundStyle::Typewriter;
    double keySoundVolume = 0.35;
    reader::ReaderStyleState readerStyle;
    bool autoChapterNumbering = false;
    library::ChapterNumberStyle chapterNumberStyle = library::ChapterNumberStyle::ChapterArabic;
    ChapterEditorProfileConfig editorConfig;
    bool readOnly = false;
    bool desktopMode = true;
    bool restoreWritingPosition = false;
    bool aiEnabled = false;
    // Opens the AI writing panel for the editor's AI actions.
    ai::AiPanelLauncher aiPanel;
    // Desktop only.
    QPointer<desktop::DesktopWritingModeController> writingModeController;
    std::shared_ptr<WritingSessionStore> sessions;
    QString languageCode = QStringLiteral("zh");
    ChapterEditorTimers timers;
    // How the page stores an annotation made from a selection.
    ChapterEditorAnnotationHooks annotationHooks;
    // The open chapter's annotations and foreshadowing marks, drawn on its paragraphs.
    std::vector<reader::ReaderAnnotationSnapshot> readerAnnotations;
    // A tap on an annotated passage.
    std::function<void(const reader::ReaderAnnotationSnapshot&)> openAnnotation;
    // The body changed the annotations or foreshadowing threads: the page reloads them.
    std::function<void()> onAnnotationsChanged;
    // Document chapters: the pictures' loader and what the image actions use.
    std::shared_ptr<images::ImageLoader> imageLoader;
    std::shared_ptr<app::AppFilePicker> filePicker;
    std::shared_ptr<const app::AppToastService> toast;
    // The photo search the image menu offers besides files and web addresses; none: files only.
    std::shared_ptr<platform::OnlinePhotoSearchClient> photoSearch;
};

// The caret's distance from the typewriter line (48 % down the editor) that
// makes the view scroll, and how the scroll runs.
inline constexpr double kTypewriterLineFraction = 0.48;
inline constexpr double kTypewriterTolerance = 22;
inline constexpr int kTypewriterFollowDelayMs = 45;
inline constexpr int kTypewriterScrollMs = 180;
// The desktop image menu's sheet.
inline constexpr int kImageMenuWidth = 520;
// Focus mode: blocks away from the caret fade to this opacity.
inline constexpr double kFocusDimOpacity = 0.22;
inline constexpr int kFocusDimFadeMs = 140;
// Below this width the editor takes its compact style.
inline constexpr int kCompactEditorWidth = 760;
// The height of the page's bars that the scroll fades in.
inline constexpr double kEditorBarHeight = 56;

// The offset that brings the caret's line to the typewriter line; none when
// it is within the tolerance.
std::optional<double> typewriterScrollTarget(double caretCentreY, double editorTop, double editorHeight,
                                             double offset);
// The bars' new opacity for a scroll offset; none while the change is below
// a step of 0.05 and does not reach 0 or 1.
std::optional<double> nextEditorBarOpacity(double current, double offset, double barHeight);

class ChapterEditorContent : public QWidget, public ChapterEditorSurface {
    Q_OBJECT

public:
    explicit ChapterEditorContent(LibraryChapterEditorBody body, QWidget* parent = nullptr);
    ~ChapterEditorContent() override;

    // Starts the load; connect to the reports first, as a fast database may
    // answer before the call returns.
    void attach();
    void setBody(LibraryChapterEditorBody body);
    const LibraryChapterEditorBody& body() const { return body_; }

    ChapterEditorContentState& state() const { return *state_; }
    // Null until the chapter is loaded.
    editor::EditorShell* shell() const { return shell_; }
    ChapterDesktopTypingTriggers& typingTriggers() const { return *typingTriggers_; }
    // What the AI menu of this chapter runs with.
    editor::NovelAiMenuContext aiMenuContext();
    QString shellIdentity() const;
    bool isEditorFocused() const { return editorFocused_; }
    double barOpacity() const { return barOpacity_; }
    bool isCompact() const { return compact_; }

    // ChapterEditorSurface
    editor::ScrollService* scrollService() const override;
    void afterNextFrame(std::function<void()> callback) override;
    bool isActiveEditorSurface() const override;
    bool isMounted() const override { return !closing_; }
    bool animateNodeIntoView(const editor::Path& path, double fraction,
                             std::chrono::milliseconds duration) override;

    // Text in and out and the title; each completes when its panel is done
    // and what the answer started has ended.
    // Once the editor exists and not in read-only mode: the import dialog,
    // then the content replaced behind a safety snapshot; without the
    // snapshot nothing changes.
    QCoro::Task<void> importContent();
    // Once the editor exists, also in read-only mode.
    QCoro::Task<void> exportPlainText();
    QCoro::Task<void> exportMarkdown();
    // Not in read-only mode: the rename sheet, then the repository's rename.
    QCoro::Task<void> renameChapter();

Q_SIGNALS:
    void titleChanged(const QString& title);
    void wordCountChanged(qint64 count);
    void saveStateChanged(bool saving, bool dirty, bool failed);
    void chapterNumberLabelChanged(const QString& label);
    void mentionCountsChanged(const QList<QPair<QString, int>>& characters,
                              const QList<QPair<QString, int>>& sceneTags);
    void focusChanged(bool focused);
    void barOpacityChanged(double opacity);
    void snackBarRequested(const QString& text);
    // An error toast the page shows.
    void errorRequested(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static ChapterEditorConfig stateConfig(const LibraryChapterEditorBody& body);
    void showLoading();
    void showLoadFailed(const QString& error);
    void buildShell();
    // Desktop novel editing that may change the text.
    bool typingTriggersWanted() const;
    ChapterSelectionFacts selectionFacts() const;
    ChapterSelectionHandlers selectionHandlers();
    // The shortcuts, toolbar items and menus that follow the body's facts.
    void installSelectionTools();
    std::vector<editor::CharacterShortcut> shellCharacterShortcuts();
    // Desktop document editing: the image button and the slash menu's image entry.
    bool documentImagesWanted() const;
    editor::DocumentImageActionServices imageActionServices() const;
    std::function<void(editor::EditorState&)> imageInserter();
    QCoro::Task<void> openImageMenu(QPointer<editor::EditorState> state);
    std::vector<editor::SlashCommandEntry> slashEntries();
    void openSelectionAiMenu();
    QCoro::Task<void> showSelectionAiSheet();
    void bindForeshadowingPayoff();
    std::map<QString, std::shared_ptr<editor::BlockComponent>> blockComponentsFor(editor::EditorState& state);
    void syncNovelBlocks();
    void dropShell();
    void restyleShell();
    editor::EditorStyle currentStyle() const;
    void handleShellFocusChanged(bool focused);
    void setEditorFocus(bool focused, bool rescan);
    void onEditorSelectionChanged();
    void connectWritingModeController();
    bool focusDimmingWanted() const;
    void syncFocusDimming();
    bool isFocusActiveBlock(const editor::Path& path) const;
    std::vector<int> focusActiveTopLevelBlocks() const;
    void redecorateTopLevelBlocks(const std::vector<int>& indices);
    void scheduleTypewriterFollow();
    void alignCaretToTypewriterLine();
    void onScrolled(double offset);
    QString currentChapterTitle() const;
    std::function<void(const QString&)> snackBarRelay();
    QCoro::Task<void> showExport(QString title, QString text);

    LibraryChapterEditorBody body_;
    std::unique_ptr<ChapterEditorContentState> state_;
    std::unique_ptr<ChapterDesktopTypingTriggers> typingTriggers_;
    editor::EditorFocusRequest* focusRequest_;
    QStackedLayout* layout_;
    QWidget* loadingView_;
    QLabel* failedView_;
    QWidget* shellHost_;
    editor::EditorShell* shell_ = nullptr;
    // The shell's slash menu (the image entry, the AI actions), while installed.
    QPointer<editor::SlashCommandMenu> slashMenu_;
    // A document chapter's pictures and the action strip over the hovered one.
    std::shared_ptr<editor::DocumentImageBlockComponentBuilder> imageBlocks_;
    QPointer<editor::DocumentImageHoverController> imageHover_;
    QString builtIdentity_;
    // The novel profile's paragraph blocks of the shell, with their shared annotation table.
    std::vector<std::shared_ptr<editor::NovelTextBlockComponent>> novelBlocks_;
    std::shared_ptr<editor::ReaderAnnotationDecorationCache> annotationCache_;
    // The title the state last reported for the open chapter.
    QString reportedTitle_;
    QTimer* typewriterTimer_;
    QMetaObject::Connection writingModeConnection_;
    // Focus dimming: installed on the shell, and the top-level blocks lit last time.
    bool dimming_ = false;
    std::vector<int> litBlocks_;
    std::optional<editor::Path> lastCaretPath_;
    bool compact_ = false;
    bool editorFocused_ = false;
    bool typewriterAligning_ = false;
    bool closing_ = false;
    double barOpacity_ = 0;
};

}  // namespace quillory::chapter_page
