#pragma once
// Leaving a chapter never saves merely by leaving: every path that takes the
// author away from the open chapter of a work first asks here whether it may
// go. The editors are made to save what they hold and awaited for at most
// 12 seconds; when saving fails or hangs, an alert offers the one safe way
// out (copy the unsaved text as Markdown, then continue) or staying put.
// Callers continue only on true, and refuse a second request while one runs.
//
//     const bool mayLeave = co_await flushEditorOrRecover(this, barrier, services);
//     if (!mayLeave) co_return;

#include <QCoroTask>
#include <QLatin1String>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QPushButton;

namespace quillory {
class SingleShotTimer;
}  // namespace quillory

namespace quillory::app {
class AppClipboardService;
class AppPanel;
class AppToastService;
}  // namespace quillory::app

namespace quillory::chapter_page {

// The longest the author waits for the editors before being offered a way out.
inline constexpr std::chrono::milliseconds kEditorSaveWaitLimit{12000};

inline constexpr QLatin1String kEditorSaveRecoveryDialogName{"desktop-save-recovery-dialog"};
inline constexpr QLatin1String kEditorSaveRecoveryStayName{"desktop-save-recovery-stay"};
inline constexpr QLatin1String kEditorSaveRecoveryCopyName{"desktop-save-recovery-copy-leave"};

// What has to be saved before the author may leave, as the open editors of a
// work report it. No waitForSaved: there is nothing to save.
struct EditorSaveBarrier {
    // True: every editor is saved; leaving needs no wait. Absent: not known, so wait.
    std::function<bool()> isClean;
    // Starts the editors' flush and completes when they have saved; throws
    // when a save fails or is refused (a restore of the work in progress).
    std::function<QCoro::Task<void>()> waitForSaved;
    // The unsaved text as Markdown, read only after the wait failed.
    std::function<std::optional<QString>()> draftMarkdown;
};

struct EditorSaveRecoveryServices {
    // Absent: a copy cannot succeed, so the author stays.
    std::shared_ptr<app::AppClipboardService> clipboard;
    // Absent: no snack bars; the answers stay the same.
    std::shared_ptr<const app::AppToastService> toast;
    // The 12-second limit; null: Qt timers.
    SingleShotTimer* timer = nullptr;
    // Absent: the current app language.
    std::optional<QString> languageCode;
};

// The texts of the alert and its snack bars: English for "en" (any case),
// Chinese for every other language code, the empty one included.
struct EditorSaveRecoveryTexts {
    QString title;
    QString message;
    QString keepEditing;
    QString copyAndContinue;
    QString draftCopied;
    QString copyFailed;

    static EditorSaveRecoveryTexts forLanguage(const QString& languageCode);
};

// The alert's body below its title: the message, "keep editing" (closes with
// false, as does Escape) and "copy draft and continue" (closes with true;
// disabled without a draft).
class EditorSaveRecoveryContent final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCopyIconSide = 17;

    EditorSaveRecoveryContent(const EditorSaveRecoveryTexts& texts, bool hasDraft, app::AppPanel& panel,
                              QWidget* parent = nullptr);

    QPushButton* keepEditingButton() const { return stay_; }
    QPushButton* copyButton() const { return copy_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    app::AppPanel* panel_;
    QPushButton* stay_ = nullptr;
    QPushButton* copy_ = nullptr;
};

// Whether the calling screen still counts as mounted: the widget is alive and
// shown (it and every ancestor up to its window). A closed or hidden screen
// has nobody to ask, so the answer there is to stay.
bool isEditorSaveContextMounted(const QPointer<QWidget>& context);

// A draft worth copying: present and not blank after trimming.
bool hasEditorSaveDraft(const std::optional<QString>& draft);

// The modal alert over context's window, which a press outside does not
// close. True only for "copy draft and continue"; false for "keep editing",
// Escape, or when the screen or its window goes while it is open.
QCoro::Task<bool> showEditorSaveRecoveryDialog(QPointer<QWidget> context, EditorSaveRecoveryTexts texts,
                                               bool hasDraft);

// True when leaving is safe: nothing to save, the save completed within the
// limit, or the author copied the draft. False keeps the caller where it is:
// the author chose to keep editing, there was nothing to copy, the copy
// failed, or the screen went away meanwhile. The limit ends the waiting only;
// the flush goes on and may still finish later.
QCoro::Task<bool> flushEditorOrRecover(QPointer<QWidget> context, EditorSaveBarrier barrier,
                                       EditorSaveRecoveryServices services);

}  // namespace quillory::chapter_page
