// The work frame's cover actions: the source menu, the hosted cover panel
// and the cover settings dialog.

#include "features/desktop/presentation/desktop_work_workspace_frame.h"

#include "features/desktop/presentation/desktop_cover_panel_completion.h"

#include "core/uncaught_failure.h"
#include "features/desktop/application/desktop_work_frame_geometry.h"
#include "features/desktop/presentation/desktop_chapter_tree.h"
#include "features/desktop/presentation/desktop_work_panel_shell.h"
#include "l10n/localized_text.h"
#include "shell/app_panel.h"

#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace quillory::desktop {

namespace {

const QString kWorkFrameCoverFailureTag = QStringLiteral("desktop-workspace-frame");

// The dialog's own return value is awaited and dropped, so callers learn only that it has closed.
// The content builder comes by value and lives in this coroutine's frame until then.
QCoro::Task<void> openWorkFrameDialog(QPointer<QWidget> anchor, app::AppPanelOptions options,
                                     std::function<QWidget*(app::AppPanel&)> content) {
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(anchor.data(), std::move(options), content);
    co_await opening;
}

// Takes the frame by value: the caller's closure may be gone when the dialog closes.
QCoro::Task<void> showFrameCoverSettings(QPointer<DesktopWorkWorkspaceFrame> frame) {
    // Runs when the settings are asked for, which can be long after the workbench was built, so a
    // frame that has gone ends the task without a dialog.
    if (!frame) co_return;
    QCoro::Task<void> showing = frame->showCoverSettingsDialog();
    co_await showing;
}

// Gives the host closure a task of the right type when the frame has gone. The closure itself
// stays an ordinary function, so none of its captures are needed after it returns.
QCoro::Task<std::optional<bool>> workFrameGoneHost() { co_return std::nullopt; }

}  // namespace

// Shows child in a panel shell over the editor and ends when closeCoverPanel() completes it. The
// result is what the child reported, false from the shell's close button, or nullopt when another
// cover panel took its place.
QCoro::Task<std::optional<bool>> DesktopWorkWorkspaceFrame::hostCoverPanel(QString title, QWidget* child,
                                                                           QString panelKey,
                                                                           std::function<bool()> closeGuard) {
    // Must come before the members below are set: it ends the earlier panel's wait, and later it
    // would close the new one instead.
    closeCoverPanel(std::nullopt);
    // This local reference outlives the member, which closeCoverPanel() empties, so the result can
    // be read after the wait without touching the frame.
    const std::shared_ptr<DesktopCoverPanelCompletion> completion = std::make_shared<DesktopCoverPanelCompletion>();
    coverCompletion_ = completion;
    coverPanelKey_ = panelKey;
    coverPanelTitle_ = title;
    // With no guard the button closes at once; with one, a false answer keeps the panel open.
    coverShell_ = new DesktopPanelShell(panelKey, title, [this, closeGuard] {
        if (!closeGuard || closeGuard()) closeCoverPanel(false);
    }, child, stack_);
    relayout();
    co_await completion->done.wait();
    co_return completion->result;
}

// Ends the hosted panel from any side: the child's callback, the close button or a replacement. A
// call with nothing hosted does nothing, so closing twice is harmless.
void DesktopWorkWorkspaceFrame::closeCoverPanel(std::optional<bool> result) {
    if (!coverShell_ && !coverCompletion_) return;
    if (coverShell_) {
        // Its own close button may have got here.
        coverShell_->hide();
        coverShell_->deleteLater();
        coverShell_.clear();
    }
    // The member is emptied and the layers are refreshed before the waiter is told, so code that
    // resumes from complete() finds no hosted panel and may open the next one.
    const std::shared_ptr<DesktopCoverPanelCompletion> completion = std::exchange(coverCompletion_, nullptr);
    refreshLayers();
    if (completion) completion->complete(result);
}

void DesktopWorkWorkspaceFrame::showCoverSourceMenu(std::optional<QPoint> pointer) {
    if (watchedModes_) watchedModes_->onPeripheralAction();
    dismissPanel(false);
    if (coverMenu_) coverMenu_->close();
    QWidget* host = window();
    const DesktopCoverSources& covers = inputs_.panels.covers;
    auto* menu = new QMenu(host);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("desktop-cover-source-menu"));
    menu->setMinimumWidth(200);
    // A source without a function stays in the menu but is disabled.
    const struct {
        const char* key;
        const char* label;
        bool available;
    } entries[] = {
        {"desktop-cover-source-ai", "i18nCoverSourceAi", bool(covers.generateWithAi)},
        {"desktop-cover-source-manual", "i18nCoverSourceManual", bool(covers.workbench)},
        {"desktop-cover-source-upload", "i18nCoverSourceUpload", bool(covers.importImage)},
    };
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(l10n::textOf(QString::fromLatin1(entry.label)));
        action->setObjectName(QString::fromLatin1(entry.key));
        action->setEnabled(entry.available);
        // The last part of the key is the value openCoverSource() compares, so
        // "desktop-cover-source-ai" gives "ai". Renaming a key's ending breaks its entry.
        const QString value = QString::fromLatin1(entry.key).section(u'-', -1);
        connect(action, &QAction::triggered, this, [self, value] {
            if (self) spawnReported(self->openCoverSource(value), kWorkFrameCoverFailureTag);
        });
    }
    coverMenu_ = menu;
    const std::optional<QPoint> pressedAt =
        pointer ? std::optional<QPoint>(host->mapFromGlobal(*pointer)) : std::nullopt;
    const QPoint topRight = desktop::desktopCoverMenuTopRight(host->size(), pressedAt);
    menu->ensurePolished();
    // popup() wants the top left corner while the geometry gives the top right one, so the width
    // is needed before the menu shows. With a right edge at 900 and a width of 200 the menu starts
    // at 700.
    const int menuWidth = std::max(menu->minimumWidth(), menu->sizeHint().width());
    menu->popup(host->mapToGlobal(QPoint(topRight.x() - menuWidth, topRight.y())));
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::openCoverSource(QString value) {
    QPointer<DesktopWorkWorkspaceFrame> self(this);
    // The chapter is saved before any cover work. False also covers a frame that moved to another
    // chapter meanwhile, and then nothing opens.
    QCoro::Task<bool> flushing = flushCurrentWork();
    const bool saved = co_await flushing;
    if (!saved || !self) co_return;
    if (watchedModes_) watchedModes_->onPeripheralAction();
    dismissPanel(false);
    // Copied because setInputs() can replace the frame's inputs while a source is being awaited.
    const DesktopCoverSources covers = inputs_.panels.covers;
    const QString workId = inputs_.workId;
    // What the AI and upload sources use to put their own widget into the frame. The builder
    // receives the callback that closes the panel with its result.
    const DesktopCoverPanelHost host = [self](QString title, std::function<QWidget*(std::function<void(bool)>)> builder,
                                              QString panelKey, std::function<bool()> closeGuard) {
        if (!self) return workFrameGoneHost();
        QWidget* child = builder([self](bool result) {
            if (self) self->closeCoverPanel(result);
        });
        return self->hostCoverPanel(std::move(title), child, std::move(panelKey), std::move(closeGuard));
    };
    // A failure is kept until the tree has been refreshed and is then thrown on, so the refresh
    // happens on both paths.
    std::exception_ptr failure;
    try {
        if (value == u"ai" && covers.generateWithAi) {
            QCoro::Task<void> generating = covers.generateWithAi(this, workId, host);
            co_await generating;
        } else if (value == u"upload" && covers.importImage) {
            QCoro::Task<void> importing = covers.importImage(this, workId, host);
            co_await importing;
        } else if (value == u"manual" && covers.workbench) {
            // Built without a parent; hostCoverPanel() hands it to the panel shell.
            QWidget* workbench = covers.workbench(
                workId,
                [self] { return showFrameCoverSettings(self); },
                nullptr);
            QCoro::Task<std::optional<bool>> hosted = hostCoverPanel(
                l10n::textOf(QStringLiteral("i18nCoverSourceManual")), workbench,
                QStringLiteral("desktop-cover-manual-dialog"));
            co_await hosted;
        } else {
            // An unknown value or a source that is not available changes no cover, so the tree
            // refresh is skipped.
            co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The tree and the identity card show the new cover.
    if (self) {
        // Raised before the inputs are built, and also after a cancelled panel, since the result
        // is not looked at.
        ++treeRevision_;
        tree_->setInputs(treeInputs());
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<void> DesktopWorkWorkspaceFrame::showCoverSettingsDialog() {
    const std::function<QWidget*(QString, QWidget*)> build = inputs_.panels.covers.settings;
    if (!build) co_return;
    const QSize window = this->window()->size();
    // Leaves 32 pixels of the window free within fixed limits: a window of 600 by 500 gives 568 by
    // 468, one of 1200 by 900 gives 640 by 640. Below the lower limits the box can be larger than
    // the window.
    const QSize box(std::clamp(window.width() - 32, 320, 640), std::clamp(window.height() - 32, 360, 640));
    app::AppPanelOptions options;
    options.name = QStringLiteral("desktop-cover-settings-dialog");
    options.maxWidth = box.width();
    const QString workId = inputs_.workId;
    QCoro::Task<void> showing = openWorkFrameDialog(this, std::move(options), [build, workId, box](app::AppPanel&) {
        auto* clip = new QWidget;
        clip->setFixedSize(box);
        auto* layout = new QVBoxLayout(clip);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(build(workId, clip));
        return clip;
    });
    co_await showing;
}

}  // namespace quillory::desktop
