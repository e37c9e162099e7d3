#pragma once
// The desktop window's own top bar, drawn because the window has no system
// title bar: the home tab and the open work tabs like bookmarks, the current
// work's actions, the utility entries and the window buttons. Its empty area
// moves the window. The shell supplies the state and performs every action.
//
//     auto* bar = new DesktopBookmarkBar(std::move(inputs), shell);
//     bar->setInputs(next);  // on every change of the tabs, the location or a save status

#include "features/desktop/application/desktop_work_tab.h"
#include "features/cloud_backup/application/cloud_backup_editor_save_status.h"

#include <QHash>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QTabBar;

namespace quillory::desktop {

class DesktopBookmarkTabStrip;
class DesktopBarActionButton;
class DesktopCaptionButton;
class DesktopHomeTabButton;

enum class DesktopUtilityPanel { user, settings, academy };

struct DesktopBookmarkBarInputs {
    QList<DesktopWorkTab> tabs;  // bar order
    std::optional<QString> activeWorkId;
    QHash<QString, cloud_backup::CloudBackupEditorSaveStatus> saveStatus;  // missing: clean
    bool homeActive = false;
    bool workActive = false;  // the location names a work
    bool hasChapter = false;  // the location names a chapter
    bool windowMaximized = false;
    std::function<void()> onHome;
    std::function<void(const QString& workId)> onSelectWork;
    std::function<void(const QString& workId)> onCloseWork;
    // List convention: newIndex counts the moved tab in its old place.
    std::function<void(int oldIndex, int newIndex)> onReorder;
    std::function<void(DesktopUtilityPanel)> onUtilityPanel;  // empty: the three buttons do nothing yet
    std::function<void(QWidget* anchor)> onReaderPreview;     // empty: Read does nothing
    std::function<void()> onPublish;                          // empty: Publish disabled
    std::function<void()> onHandOff;                          // empty: Hand-off disabled
    std::function<void()> onMinimize, onToggleMaximize, onCloseWindow;
};

class DesktopBookmarkBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 50;

    explicit DesktopBookmarkBar(DesktopBookmarkBarInputs inputs, QWidget* parent = nullptr);

    // Refreshes from new inputs. The tab bar stays the same object, and a
    // drag in progress survives a refresh that keeps the order it shows.
    void setInputs(DesktopBookmarkBarInputs inputs);
    const DesktopBookmarkBarInputs& inputs() const { return inputs_; }

    // The movable tab bar; tab i's data is its work id.
    QTabBar* workTabs() const;
    QAbstractButton* homeTab() const;
    // "read", "publish", "handoff", "academy", "user", "settings", "minimize",
    // "maximize", "close"; null when not shown.
    QAbstractButton* actionButton(const QString& name) const;
    QString shownTitle(int tabIndex) const;
    cloud_backup::CloudBackupEditorSaveStatus shownStatus(int tabIndex) const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DesktopBarActionButton* addActionButton(const QString& name, QWidget* parent);
    void syncTabs();
    void refreshActions();
    void onTabMoved(int from, int to);
    // A press on the bar itself rather than on one of its controls.
    bool onBackground(const QPoint& position) const;

    DesktopBookmarkBarInputs inputs_;
    DesktopHomeTabButton* home_ = nullptr;
    DesktopBookmarkTabStrip* tabs_ = nullptr;
    QWidget* workActions_ = nullptr;
    QList<DesktopBarActionButton*> actions_;
    DesktopCaptionButton* maximize_ = nullptr;
    QList<DesktopCaptionButton*> captions_;
};

// Floats over the page while immersive mode is on and leaves it when pressed.
class DesktopImmersiveExitButton : public QPushButton {
    Q_OBJECT

public:
    explicit DesktopImmersiveExitButton(std::function<void()> onPressed, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onPressed_;
};

}  // namespace quillory::desktop
