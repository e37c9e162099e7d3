/*
 * Builds a row of title labels with a chevron between neighbours, laid out by a wrapping flow
 * layout. The labels, chevrons and layout all belong to the returned widget, and colours come from
 * the scheme at the time of the call. An empty list gives a widget without labels.
 */
#include "shared/tree_canvas/tree_reader_breadcrumb.h"

#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/flow_layout.h"
#include "shared/panels/panel_text.h"

#include <QLabel>

namespace quillory::tree_canvas {
namespace {

constexpr int kChevronSide = 14;

}  // namespace

QWidget* treeReaderBreadcrumb(const QStringList& titles, const QString& objectName, QWidget* parent) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* crumbs = new QWidget(parent);
    crumbs->setObjectName(objectName);
    auto* flow = new controls::FlowLayout(4, crumbs);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype index = 0; index < titles.size(); ++index) {
        // For three titles only index 2 is last and gets the muted, lighter style; a single title
        // is last at once.
        const bool last = index + 1 == titles.size();
        // Putting the chevron before every title but the first gives one fewer than there are
        // titles.
        if (index > 0) {
            auto* chevron = new QLabel(crumbs);
            chevron->setPixmap(appearance::AppIcon::pixmap(appearance::AppIconRole::chevronRight, kChevronSide,
                                                           scheme.onSurfaceVariant, crumbs->devicePixelRatioF()));
            flow->addWidget(chevron);
        }
        flow->addWidget(panels::panelLabel(titles[index], 12, last ? 400 : 500,
                                           last ? scheme.onSurfaceVariant : scheme.primary, crumbs));
    }
    return crumbs;
}

}  // namespace quillory::tree_canvas
