/*
 * Sets up a list view that takes no focus or selection and draws no background, with a thin scroll
 * bar coloured from the given palette.
 */
#include "shared/controls/floating_result_list.h"

#include "shared/appearance/style_sheet_color.h"

#include <QListView>

namespace quillory::controls {

void setUpFloatingResultList(QListView& list, const QPalette& colours) {
    list.setSelectionMode(QAbstractItemView::NoSelection);
    list.setFocusPolicy(Qt::NoFocus);
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without tracking, mouse moves would arrive only while a button is held down.
    list.setMouseTracking(true);
    list.viewport()->setAutoFillBackground(false);
    // The 10px bar less the 4px margin leaves a 6px handle, which the 3px radius rounds fully. The
    // colour is fixed at the call, so another palette needs another call.
    list.setStyleSheet(
        QStringLiteral("QListView { background: transparent; }"
                       "QScrollBar:vertical { width: 10px; background: transparent; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; "
                       "margin-left: 4px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(appearance::styleSheetColor(colours.color(QPalette::Mid))));
}

}  // namespace quillory::controls
