#pragma once
// The desktop workspace's writing modes: immersion (the shell hides its
// chrome around the editor), focus mode, typewriter mode and the switch that
// lets sustained typing enter immersion by itself. The chapter editor reports
// typing, caret and focus here; the shell's bars and panels read the modes
// and call the commands. The open chapter also lends the workspace its tools
// here: the chapter info panel and the more-actions menu of the right rail.
// One controller per workspace shell, offered to the pages below it through
// DesktopWritingModeScope.
//
//     auto* modes = new DesktopWritingModeController({.preferences = source}, shell);
//     DesktopWritingModeScope::provide(shell, modes);
//     spawnReported(modes->load(), QStringLiteral("desktop-writing-modes"));

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace quillory {
class Clock;
class SingleShotTimer;
}  // namespace quillory

namespace quillory::platform {
class PreferenceStore;
}  // namespace quillory::platform

namespace quillory::desktop {

class DesktopWritingModeController : public QObject {
    Q_OBJECT

public:
    // Resolves to the preference store once it is open; may throw.
    using PreferenceSource = std::function<QCoro::Task<std::shared_ptr<platform::PreferenceStore>>()>;

    struct Services {
        // Empty: the modes are neither loaded nor stored.
        PreferenceSource preferences;
        // Null: the system clock and Qt timers.
        const Clock* clock = nullptr;
        SingleShotTimer* timer = nullptr;
    };

    static inline const QString kFocusModeKey = QStringLiteral("desktop.writing.focusMode");
    static inline const QString kTypewriterModeKey = QStringLiteral("desktop.writing.typewriterMode");
    static inline const QString kAutoImmersiveKey = QStringLiteral("desktop.writing.autoImmersive");

    // Automatic immersion: this long a session with at least this many
    // characters, the latest no older than the longest pause.
    static constexpr std::chrono::milliseconds kSustainedTyping{6000};
    static constexpr std::chrono::milliseconds kLongestPause{3000};
    static constexpr int kMinimumCharacters = 5;
    // One input event of more characters is a paste, not typing.
    static constexpr int kLargestTypedChunk = 24;
    // Without input for this long the session ends.
    static constexpr std::chrono::milliseconds kIdleLimit{3100};

    explicit DesktopWritingModeController(QObject* parent = nullptr);
    explicit DesktopWritingModeController(Services services, QObject* parent = nullptr);
    ~DesktopWritingModeController() override;

    // A source that is open already.
    static PreferenceSource readyPreferences(std::shared_ptr<platform::PreferenceStore> store);

    // Same as DesktopWritingModeScope's, for pages that know the controller.
    static void provide(QObject* scope, DesktopWritingModeController* controller);
    static DesktopWritingModeController* maybeOf(const QObject* object);

    // Reads the stored modes and notifies once; a mode the author changed
    // meanwhile keeps the author's value. A store that fails leaves the defaults.
    QCoro::Task<void> load();

    bool immersive() const { return immersive_; }
    // The current immersion came from sustained typing, not from the author.
    bool immersiveAutomatic() const { return immersiveAutomatic_; }
    bool focusMode() const { return focusMode_; }
    bool typewriterMode() const { return typewriterMode_; }
    bool autoImmersiveEnabled() const { return autoImmersive_; }
    bool editorFocused() const { return editorFocused_; }
    bool selectionCollapsed() const { return selectionCollapsed_; }
    // Characters typed in the current session.
    int typedCharacters() const { return typedCharacters_; }
    bool isDisposed() const { return disposed_; }

    // Each notifies only when the value changes, then stores it.
    void setFocusMode(bool on);
    void setTypewriterMode(bool on);
    void setAutoImmersiveEnabled(bool enabled);

    void toggleImmersive();
    // The author's own immersion; nothing when already immersive.
    void enterImmersive();
    // Always ends the typing session; notifies only when it was immersive.
    void exitImmersive();
    void resetTypingSession();
    // The author acted outside the text: immersion ends and typing counts
    // again only after the editor reports its focus.
    void onPeripheralAction();

    void onSelectionChanged(bool collapsed);
    void onEditorFocusChanged(bool focused);
    // The editor typed characters in one input event.
    void recordTypingActivity(int characters);

    // What the open chapter page lends the workspace.
    struct ChapterTools {
        // Builds the chapter info panel under parent; null for none.
        std::function<QWidget*(QWidget* parent)> buildInfoPanel;
        std::function<void()> openAnnotations;
        // The point, in screen coordinates, where the author pressed the
        // rail's control; none when no point is known.
        std::function<void(std::optional<QRect> anchor)> requestMoreActions;
        std::function<void()> openSearch;
        std::function<void()> openSummary;
        std::function<void()> openBrightness;
        std::function<void()> openTypeset;
    };
    // The tools the workspace opens from its rail.
    enum class ChapterTool { annotations, search, summary, brightness, typeset };
    // Replaces any earlier registration; the tools are kept for the owner.
    void registerChapterTools(ChapterTools tools, QObject* owner);
    // Forgets the tools when owner registered them; otherwise nothing.
    void unregisterChapterTools(const QObject* owner);
    QObject* chapterToolsOwner() const { return toolsOwner_; }
    QWidget* buildChapterInfoPanel(QWidget* parent) const;
    void requestChapterMoreActions(std::optional<QRect> anchor) const;
    // Whether the registered page lends the tool, and opening it; nothing without one.
    bool offersChapterTool(ChapterTool tool) const;
    void openChapterTool(ChapterTool tool) const;

    // Released with the shell: the timers stop, the tools go and nothing
    // notifies any more.
    void dispose();

Q_SIGNALS:
    // A visible mode changed; the typing bookkeeping never notifies.
    void changed();
    // A page registered or took back its chapter tools.
    void chapterToolsChanged();

private:
    void enterImmersion(bool automatic);
    // The immersion timer's action.
    void tryAutomaticImmersion();
    void cancelTypingTimers();
    void notify();
    void store(const QString& key, bool value);

    Services services_;
    bool immersive_ = false;
    bool immersiveAutomatic_ = false;
    bool focusMode_ = false;
    bool typewriterMode_ = false;
    bool autoImmersive_ = true;
    bool editorFocused_ = false;
    bool selectionCollapsed_ = true;
    bool disposed_ = false;
    // The author changed the mode before load() finished.
    bool focusModeSet_ = false;
    bool typewriterModeSet_ = false;
    bool autoImmersiveSet_ = false;

    std::optional<qint64> sessionStartMs_;
    std::optional<qint64> lastInputMs_;
    int typedCharacters_ = 0;
    // Each running timer's context: deleting it cancels the timer.
    std::unique_ptr<QObject> immersionTimer_;
    std::unique_ptr<QObject> idleTimer_;

    const std::function<void()>& chapterTool(ChapterTool tool) const;

    QPointer<QObject> toolsOwner_;
    ChapterTools tools_;
};

// Where the pages below a shell widget find its writing modes. A page that
// is parented after it was built asks again when it is shown.
class DesktopWritingModeScope {
public:
    // Offers controller to every widget below scope; none takes it back.
    static void provide(QObject* scope, DesktopWritingModeController* controller);
    // The controller of the nearest enclosing scope; null outside any.
    static DesktopWritingModeController* maybeOf(const QObject* object);
};

}  // namespace quillory::desktop
