#pragma once
// The narrow tool rail at the right edge of a work's workspace: one button per
// side panel, the cover source button and the chapter's annotations, search
// and more-actions buttons.
// It holds no state of its own; the frame sets what it shows and hears every
// press.

#include "shared/appearance/app_icon.h"

#include <QAbstractButton>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <variant>

namespace quillory::l10n {
class AppLocalizations;
}

namespace quillory::desktop {

// The side panels of a work's workspace, in declaration order.
enum class DesktopWorkPanel {
    chapterAnalysis,
    bookAnalysis,
    aiWorkbench,
    characters,
    relations,
    outline,
    world,
    foreshadowing,
    editorSettings,
    generalSettings,
};

struct DesktopWorkPanelInfo {
    const char* name;  // the value's name, e.g. "chapterAnalysis"
    QString (l10n::AppLocalizations::*title)() const;
    appearance::AppIconRole icon;
    bool wide;  // holds a graph and gets the wider area
};

const DesktopWorkPanelInfo& desktopWorkPanelInfo(DesktopWorkPanel panel);
// The title in the app's language.
QString desktopWorkPanelTitle(DesktopWorkPanel panel);
// "desktop-work-panel-" and the value's name: the key of the panel's content.
QString desktopWorkPanelKey(DesktopWorkPanel panel);

// The rail buttons that open no panel: the cover source, the chapter's
// annotations and search (lent by the open chapter page) and its more actions.
enum class DesktopRailCommand { cover, annotations, search, more };
using DesktopRailEntry = std::variant<DesktopWorkPanel, DesktopRailCommand>;

// A 36 by 36 icon button with its label as tooltip, tinted while selected.
class DesktopRailButton final : public QAbstractButton {
    Q_OBJECT

public:
    DesktopRailButton(DesktopRailEntry entry, const QString& label, appearance::AppIconRole icon,
                      QWidget* parent = nullptr);

    DesktopRailEntry entry() const { return entry_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setLabel(const QString& label);
    // Called with the global position of every pointer press, before the press action.
    void setOnPointerDown(std::function<void(QPoint)> onPointerDown) { onPointerDown_ = std::move(onPointerDown); }
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DesktopRailEntry entry_;
    appearance::AppIconRole icon_;
    bool selected_ = false;
    std::function<void(QPoint)> onPointerDown_;
};

struct DesktopWorkRightRailInputs {
    // Its key, given by the chapter page that answers it.
    QString moreKey;
    bool hasChapter = false;
    std::optional<DesktopWorkPanel> activePanel;
    std::function<void(DesktopRailEntry)> onPressed;
    // The cover and more buttons report where the pointer went down.
    std::function<void(DesktopRailCommand, QPoint)> onPointerDown;
};

class DesktopWorkRightRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 52;

    explicit DesktopWorkRightRail(DesktopWorkRightRailInputs inputs, QWidget* parent = nullptr);

    // Without a chapter, chapter analysis, the chapter's tools and the more button are disabled.
    void setHasChapter(bool hasChapter);
    void setActivePanel(std::optional<DesktopWorkPanel> panel);

    // Top to bottom.
    const QList<DesktopRailButton*>& buttons() const { return buttons_; }
    DesktopRailButton* buttonFor(DesktopRailEntry entry) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void addButton(DesktopRailButton* button);
    void addPanelButton(DesktopWorkPanel panel);
    void refreshStates();

    DesktopWorkRightRailInputs inputs_;
    QList<DesktopRailButton*> buttons_;
};

}  // namespace quillory::desktop
