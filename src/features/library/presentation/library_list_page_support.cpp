/*
 * Builds the shared parts of the list pages from one bundle of services: navigation, frame
 * settings, the list body and the layout switch. The callbacks made here carry their own copy of
 * that bundle. The list body and the switch do not know each other; both read preferGridView and
 * follow the notifier's change signal, so a press on the switch reaches the list through the
 * stored setting.
 */
#include "features/library/presentation/library_list_page_support.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_page_metrics.h"
#include "features/library/presentation/library_selection.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/settings/application/app_settings_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/shared_app_bar_back_button.h"
#include "shell/app_navigator.h"

namespace quillory::library {
namespace {

const QString kListPageFailureTag = QStringLiteral("library-list-page");

void listPagePush(const LibraryListPageServices& services, const QString& routeName,
                  const QHash<QString, QString>& pathParameters = {}) {
    // Calling an empty std::function throws, so a page without a route pusher ignores the press
    // instead.
    if (services.pushRoute) services.pushRoute(routeName, pathParameters);
}

}  // namespace

void libraryListGoBack(const LibraryListPageServices& services) {
    // The navigator is asked for at each press and not stored. A missing function and a null
    // result both end the call here.
    app::AppNavigator* navigator = services.navigator ? services.navigator() : nullptr;
    if (navigator == nullptr) return;
    if (navigator->canPop()) {
        navigator->pop();
        return;
    }
    goToLibrarySelection(*navigator, LibrarySelection::forPage(LibraryPageKind::home));
}

void libraryListOpenWork(const LibraryListPageServices& services, const QString& workId) {
    listPagePush(services, QStringLiteral("library-work"), {{QStringLiteral("workId"), workId}});
}

LibraryPageFrameSettings libraryListFrameSettings(LibraryPageKind kind, const LibraryListPageServices& services) {
    LibraryPageFrameSettings frame;
    frame.pageKind = kind;
    // The services are captured by value, because the frame and its actions may outlive the
    // reference passed in. The copies share ownership of the settings notifier.
    frame.backAction = [services] { libraryListGoBack(services); };
    frame.navigator = services.navigator;
    frame.userAction = [services] { listPagePush(services, QStringLiteral("user-profile")); };
    frame.settingsAction = [services] { listPagePush(services, QStringLiteral("settings")); };
    return frame;
}

// The body is created without a parent, so the caller has to place it in a widget or delete it.
LibraryWorkListBody* libraryListBody(const LibraryListPageServices& services, LibraryWorkListMode mode,
                                     std::optional<NouvraGenre> genre) {
    LibraryWorkListBodyInputs inputs;
    inputs.genre = genre;
    inputs.mode = mode;
    inputs.services = services.covers;
    inputs.onOpenWork = [services](const QString& workId) { libraryListOpenWork(services, workId); };
    // Sets the starting layout; the connection below reports later changes and not the present
    // value.
    inputs.gridView = services.settings && services.settings->value().preferGridView;
    auto* body = new LibraryWorkListBody(std::move(inputs));
    if (services.settings) {
        // With the body as context object the connection ends when the body is deleted, so the
        // lambda never uses a dead pointer.
        QObject::connect(services.settings.get(), &settings::AppSettingsNotifier::changed, body,
                         [body](const settings::AppSettingsState& state) { body->setGridView(state.preferGridView); });
    }
    return body;
}

LibraryViewModeButton::LibraryViewModeButton(std::shared_ptr<settings::AppSettingsNotifier> settings,
                                             QWidget* parent)
    : QToolButton(parent), settings_(std::move(settings)) {
    setObjectName(QStringLiteral("library-view-mode"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(controls::SharedAppBarBackButton::kStandardSide, controls::SharedAppBarBackButton::kStandardSide);
    setIconSize(QSize(kViewModeIconSide, kViewModeIconSide));
    // The member is used from here on, as the parameter has been moved from.
    showLayout(settings_ && settings_->value().preferGridView);
    if (settings_) {
        connect(settings_.get(), &settings::AppSettingsNotifier::changed, this,
                [this](const settings::AppSettingsState& state) { showLayout(state.preferGridView); });
    }
    connect(this, &QToolButton::clicked, this, [this] {
        if (!settings_) return;
        // The new value is the opposite of the stored one, not of gridOn_. The button does not
        // redraw itself here; showLayout() runs when the notifier reports the change.
        spawnReported(settings_->updatePreferGridView(!settings_->value().preferGridView), kListPageFailureTag);
    });
}

// gridOn_ records the layout in use, while text and icon name the other one: with the grid on,
// gridOn() is true and the button offers the list. The texts are fetched on each call, in the
// language of that moment.
void LibraryViewModeButton::showLayout(bool gridOn) {
    gridOn_ = gridOn;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QString tooltip = gridOn ? texts.toggleListView() : texts.toggleGridView();
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    // Shows the layout a press switches to.
    setIcon(appearance::AppIcon::icon(
        gridOn ? appearance::AppIconRole::listView : appearance::AppIconRole::gridView,
        cards::cardTheme().scheme().onSurfaceVariant, kViewModeIconSide));
}

}  // namespace quillory::library

#include "moc_library_list_page_support.cpp"
