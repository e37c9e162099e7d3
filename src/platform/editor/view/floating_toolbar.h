#pragma once
// The floating selection toolbar: item buttons in groups with a separator
// between groups, on a rounded panel with a soft shadow, placed above the
// selection (below it when there is no room above). The host tells it where
// the selection is; the toolbar hides itself when the selection is no longer
// a range, and rebuilds its buttons when the document or selection changes so
// that active items follow the text.

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillory::editor {

class EditorState;
class FloatingToolbar;
struct SelectionChange;

struct FloatingToolbarStyle {
    QColor background;
    QColor iconColor;
    // The icon colour of active items.
    QColor activeColor;
};

// What an item's button builder gets.
struct FloatingToolbarButtonContext {
    EditorState& state;
    FloatingToolbar& toolbar;
    // The item's index, for opening its menu.
    int index;
    // The active colour for an active item, else the icon colour.
    QColor iconColor;
    bool active;
};

struct FloatingToolbarItem {
    QString id;
    // Items of one group stand together.
    int group = 0;
    std::function<bool(const EditorState&)> isActive;
    // A new button; the toolbar takes ownership.
    std::function<QWidget*(const FloatingToolbarButtonContext&)> buildButton;
};

class FloatingToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kHorizontalPadding = 6;
    static constexpr int kRadius = 8;
    // Space between the selection and the panel.
    static constexpr int kSelectionGap = 8;

    // The state must outlive the toolbar; parent is the widget it floats in.
    FloatingToolbar(EditorState& state, std::vector<FloatingToolbarItem> items, FloatingToolbarStyle style,
                    QWidget* parent);
    ~FloatingToolbar() override;

    // Shows the panel above a selection rectangle given in the parent's
    // coordinates, or below it when the space above is too small.
    void showAt(const QRect& selectionRect);
    // The panel (without its shadow) in the parent's coordinates.
    QRect panelGeometry() const;

    // Item menus: at most one is open. Opening keeps the editor's focus.
    void openMenu(int index);
    // Forgets the open item (rebuilding the buttons when there was one),
    // then clears the menu-shown flag.
    void closeMenu();
    int openMenuIndex() const { return openMenuIndex_; }
    bool isMenuShown() const { return menuShown_; }

    // Builds the buttons again from the items and the current state.
    void rebuild();
    // New items (the host's facts changed); an open item menu closes.
    void setItems(std::vector<FloatingToolbarItem> items);
    const std::vector<FloatingToolbarItem>& items() const { return items_; }

Q_SIGNALS:
    void menuShownChanged(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onSelectionChanged(const SelectionChange& change);
    void setMenuShown(bool shown);

    EditorState& state_;
    std::vector<FloatingToolbarItem> items_;
    FloatingToolbarStyle style_;
    std::vector<QWidget*> content_;
    std::vector<QWidget*> separators_;
    int openMenuIndex_ = -1;
    bool menuShown_ = false;
};

}  // namespace quillory::editor
