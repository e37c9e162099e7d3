#pragma once
// The body of a settings sheet or panel: its children stacked top to bottom
// with the kit's insets, scrolling when asked. It keeps clear of the
// system's left, right and bottom insets, never the top one.

#include <QList>
#include <QMargins>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace quillory::panels {

struct SharedPanelSheetBodyOptions {
    int topInset = 8;
    int sideInset = 20;
    // 28 in the typesetting sheet.
    int extraBottomSpace = 24;
    bool scrollable = false;
    // The insets of the system around the body (none on a desktop window).
    QMargins systemInsets;
};

class SharedPanelSheetBody : public QWidget {
    Q_OBJECT

public:
    SharedPanelSheetBody(QList<QWidget*> children, SharedPanelSheetBodyOptions options = {}, QWidget* parent = nullptr);

    // The padding around the stack: the insets plus the system's, the bottom
    // one counting the system inset both as seen by the body and as kept clear.
    static QMargins paddingFor(const SharedPanelSheetBodyOptions& options);

    const SharedPanelSheetBodyOptions& options() const { return options_; }
    // The widget holding the stack; null unless scrollable.
    QScrollArea* scrollArea() const { return scrollArea_; }
    QVBoxLayout* stack() const { return stack_; }

private:
    SharedPanelSheetBodyOptions options_;
    QScrollArea* scrollArea_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
};

}  // namespace quillory::panels
