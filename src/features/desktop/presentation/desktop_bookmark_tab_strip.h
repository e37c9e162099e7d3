#pragma once
// The desktop top bar's work tabs, movable like bookmarks, each with its
// save status and close button.

#include "features/cloud_backup/application/cloud_backup_editor_save_status.h"
#include "features/desktop/presentation/desktop_bookmark_bar_style.h"

#include <QHash>
#include <QString>
#include <QTabBar>

#include <functional>
#include <optional>

class QAbstractButton;
class QStyleOptionTab;
class QTimer;

namespace quillory::desktop {

// The work tabs. Everything of a tab but its close button is painted here,
// through the style below, so the picture Qt takes of a dragged tab matches.
class DesktopBookmarkTabStrip final : public QTabBar {
public:
    explicit DesktopBookmarkTabStrip(QWidget* parent);

    // A tab for the work at index; its close button is returned for the caller to connect.
    QAbstractButton* insertWorkTab(int index, const QString& workId);
    void setState(std::optional<QString> activeWorkId,
                  QHash<QString, cloud_backup::CloudBackupEditorSaveStatus> statuses);
    cloud_backup::CloudBackupEditorSaveStatus statusAt(int index) const {
        return statuses_.value(tabData(index).toString(), cloud_backup::CloudBackupEditorSaveStatus::clean);
    }
    void noteMoved() { movedSincePress_ = true; }
    void setOnClicked(std::function<void(const QString& workId)> onClicked) {
        onClicked_ = std::move(onClicked);
    }
    void paintTab(QPainter& painter, const QStyleOptionTab& option, bool floating) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QRect statusRect(const QRect& tab) {
        return {tab.left() + kBookmarkTabPadLeft + kBookmarkBookSide + kBookmarkStatusGap,
                tab.center().y() - kBookmarkStatusSide / 2 + 1, kBookmarkStatusSide, kBookmarkStatusSide};
    }
    void paintStatus(QPainter& painter, const QRect& box, cloud_backup::CloudBackupEditorSaveStatus status) const;
    // The spinner turns only while it is on screen.
    void updateSpinner();

    std::optional<QString> activeWorkId_;
    QHash<QString, cloud_backup::CloudBackupEditorSaveStatus> statuses_;
    std::function<void(const QString&)> onClicked_;
    QTimer* spinner_;
    int spinnerAngle_ = 0;
    QString pressedWork_;
    QPoint pressedAt_;
    bool movedSincePress_ = false;
};

}  // namespace quillory::desktop
