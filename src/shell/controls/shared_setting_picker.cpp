/*
 * Shows named options in a sheet and answers the one clicked. The options, their namer and the
 * current value travel in a content factory, which builds the list once a panel exists for it. A
 * click closes that panel with the option's QVariant, which comes back as the result of the
 * awaited sheet.
 */
#include "shell/controls/shared_setting_picker.h"

#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shell/app_sheet.h"

#include <QListWidget>

namespace quillory::controls {

namespace {

QWidget* optionList(app::AppPanel& panel, const SharedSettingNamer& name, const QVariantList& options,
                    const std::optional<QVariant>& current) {
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("sharedSettingPickerList"));
    list->setFrameShape(QFrame::NoFrame);
    // A click acts at once and the check mark alone shows the current option, so the list needs
    // neither selection nor focus.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; border: none; }"
                                       "QListWidget::item { padding: 6px 4px; }"));
    list->setUniformItemSizes(true);
    const QIcon check =
        appearance::AppIcon::icon(appearance::AppIconRole::check, cards::cardTheme().scheme().primary, 20);
    // A transparent icon fills the place of the check mark on the other rows, so that all names
    // start at the same edge. Its 40 pixels are scaled down to the icon size of 20 set below.
    QPixmap blank(40, 40);
    blank.fill(Qt::transparent);
    const QIcon none(blank);
    for (const QVariant& option : options) {
        // Passing the list as parent appends the item and gives the list its ownership.
        auto* item = new QListWidgetItem(name(option), list);
        // The whole option is stored, not its name, so two options with the same name still give
        // different answers.
        item->setData(Qt::UserRole, option);
        // Without a current value no row is marked; equal duplicates of it would all be marked.
        const bool selected = current.has_value() && *current == option;
        item->setIcon(selected ? check : none);
        item->setData(kSharedSettingPickerCurrentRole, selected);
    }
    list->setIconSize(QSize(20, 20));
    // The panel is captured by reference and must outlive the list's clicks.
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [&panel](QListWidgetItem* item) { panel.close(item->data(Qt::UserRole)); });
    return list;
}

}  // namespace

QCoro::Task<std::optional<QVariant>> showSharedSettingPicker(QWidget* view, SharedSettingNamer name,
                                                             QVariantList options, std::optional<QVariant> current,
                                                             QString title) {
    app::AppSheetConfig config;
    config.title = std::move(title);
    config.showDragHandle = true;
    config.maxHeightFraction = kSharedSettingPickerMaxHeightFraction;
    config.contentKey = QStringLiteral("sharedSettingPicker");
    app::AppPanelContent content = [name = std::move(name), options = std::move(options),
                                    current = std::move(current)](app::AppPanel& panel) {
        return optionList(panel, name, options, current);
    };
    const app::AppSurfaceContext context = app::AppSurfaceContext::of(view);
    std::optional<QVariant> chosen = co_await app::AppSheet::show(context, std::move(config), std::move(content));
    co_return chosen;
}

}  // namespace quillory::controls
