#pragma once
// The four sheets of a text layer's menu: font, size and spacing, colour
// and effects. The text slots' menu and the free-layer menu share them;
// each edit is one controller operation on the layer its current menu
// designates.

#include "core/json.h"
#include "features/cover/presentation/designer/menus/cover_menu_controls.h"

#include <QPointer>
#include <QWidget>

namespace quillory::panels {
class PanelSegmentedControl;
}

namespace quillory::cover {

class CoverMenuRow;

// The size sheet's body, 390 high: font size, line height, letter spacing
// and opacity rows, then the alignment segments and the bold, italic and
// uppercase toggles, which follow the layer while the sheet is open.
class CoverTextSizeSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 390;
    static const QStringList kAlignments;

    CoverTextSizeSheet(CoverDesignerController& controller, const controls::SharedPanelColors& colors,
                       QWidget* parent = nullptr);

    // By style key: "fontSize", "lineHeight", "letterSpacing", "opacity".
    CoverTextValueSlider* slider(const QString& key) const;
    panels::PanelSegmentedControl* alignment() const { return alignment_; }
    // By style key: "bold", "italic", "upper".
    CoverBiuToggle* toggle(const QString& key) const;

private:
    void showLayer();

    CoverDesignerController& controller_;
    QList<QPair<QString, CoverTextValueSlider*>> sliders_;
    panels::PanelSegmentedControl* alignment_ = nullptr;
    QList<QPair<QString, CoverBiuToggle*>> toggles_;
};

// The 23 style keys the effects sheet is given, read from the layer the
// current menu designates.
json::Json coverTextStyleStudioStyle(const CoverDesignerController& controller);

// The sheets; anchor is the menu that opens them.
void showCoverFontSheet(QWidget* anchor, const CoverMenuServices& services);
void showCoverSizeSheet(QWidget* anchor, const CoverMenuServices& services);
void showCoverTextColorPicker(QWidget* anchor, const CoverMenuServices& services);
void showCoverTextStyleStudioSheet(QWidget* anchor, const CoverMenuServices& services);
// The effects sheet's body over the controller, rebuilt on its every change.
QWidget* buildCoverTextStyleStudioSheet(QPointer<CoverDesignerController> owner, double usableHeight,
                                        const controls::SharedPanelColors& colors);

// Font, size, colour and effects chips, opening those sheets.
void addCoverTextMenuChips(CoverMenuRow& row, const CoverMenuServices& services);

// The menu of the four text slots.
class CoverTextMenu final : public CoverMenuRow {
    Q_OBJECT

public:
    explicit CoverTextMenu(CoverMenuServices services, QWidget* parent = nullptr);

private:
    CoverMenuServices services_;
};

}  // namespace quillory::cover
