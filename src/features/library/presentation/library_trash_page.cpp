/*
 * Builds a page from a bar with a clear action and a view-mode button, an optional notice and a
 * scrolling list of trashed works. The constructor fills the page frame, and buildBody supplies
 * its content and sets the notice and list pointers. Clearing runs as a spawned coroutine that
 * asks first and then calls the repository. The notice follows the settings: its close button only
 * starts a settings update, and the change signal that reports the flag as off removes the card.
 */
#include "features/library/presentation/library_trash_page.h"

#include "core/uncaught_failure.h"
#include "features/library/presentation/library_bar_button.h"
#include "features/library/presentation/library_work_list_body.h"
#include "features/settings/presentation/library_work_list_confirm.h"
#include "features/settings/application/app_settings_notifier.h"
#include "features/story/data/story_workspace_repository.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/cards/content_cards.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillory::library {
namespace {

// Passed along with both tasks this page spawns, clearing the trash and updating the notice
// setting.
const QString kTrashPageFailureTag = QStringLiteral("library-trash-page");

QIcon trashPageSweepIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::sweep, colour, 24);
}

QIcon trashPageAutoDeleteIcon(const QColor& colour) {
    return appearance::AppIcon::icon(appearance::AppIconRole::autoDelete, colour, 24);
}

// The parameters are held by value in the coroutine, so the repository stays alive across both
// waits even if the page goes. The page pointer is used only to open the confirmation and is not
// touched afterwards. A missing repository ends the task after the question, with nothing cleared.
QCoro::Task<void> trashPageClearTrash(QPointer<QWidget> page,
                                      std::shared_ptr<story::StoryWorkspaceRepository> repository) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QCoro::Task<bool> asking = confirmLibraryDeletion(page.data(), QStringLiteral("library-confirm-clear-trash"),
                                                      texts.trashClearAll(), texts.trashClearConfirmBody());
    const bool confirmed = co_await asking;
    if (!confirmed || !repository) co_return;
    // The list empties through its stream; a failure stops where it happened.
    QCoro::Task<void> clearing = repository->clearTrash();
    co_await clearing;
}

}  // namespace

LibraryTrashPage::LibraryTrashPage(LibraryListPageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("library-trash-page"));
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    const QColor onSurface = cards::cardTheme().scheme().onSurface;

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("library-trash-actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(libraryBarButton(QStringLiteral("library-trash-clear"), texts.trashClearAll(),
                                        trashPageSweepIcon(onSurface), [this] {
                                            // The click handler cannot wait, so the task is
                                            // spawned; passing this turns it into a QPointer that
                                            // becomes null when the page is destroyed.
                                            spawnReported(trashPageClearTrash(this, services_.covers.repository),
                                                          kTrashPageFailureTag);
                                        }));
    row->addWidget(new LibraryViewModeButton(services_.settings, actions));

    LibraryPageFrameSettings frame = libraryListFrameSettings(LibraryPageKind::trash, services_);
    // The body brings its own scroll area, so the frame must not add a second one around it.
    frame.scrolls = false;
    frame.body = buildBody();
    frame.trailingAction = actions;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new LibraryPageFrame(std::move(frame), this));
}

QWidget* LibraryTrashPage::buildBody() {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("library-trash-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(0);

    // Decided once, while the page is built. With the flag off, or without settings, notice_ stays
    // null and nothing listens for changes, so turning the flag on later adds no card to an open
    // page.
    if (services_.settings && services_.settings->value().showTrashRetentionNoticeCard) {
        notice_ = new QWidget(body);
        notice_->setObjectName(QStringLiteral("library-trash-notice"));
        auto* holder = new QVBoxLayout(notice_);
        holder->setContentsMargins(0, 0, 0, 16);
        cards::OneTimePageNoticeParams params;
        params.icon = trashPageAutoDeleteIcon(cards::cardTheme().scheme().primary);
        params.title = texts.trashRetentionNoticeTitle();
        params.description = texts.trashRetentionNoticeBody();
        params.chips = {texts.trashRetentionNoticeScope()};
        // Captures the settings pointer rather than the page, so the handler does not depend on
        // the page's own members.
        params.onClose = [settings = services_.settings] {
            spawnReported(settings->updateShowTrashRetentionNoticeCard(), kTrashPageFailureTag);
        };
        holder->addWidget(cards::createOneTimePageNoticeCard(params, notice_));
        column->addWidget(notice_);
        // With the page as the receiver, Qt drops the connection when the page is destroyed.
        connect(services_.settings.get(), &settings::AppSettingsNotifier::changed, this,
                [this](const settings::AppSettingsState& state) {
                    if (!state.showTrashRetentionNoticeCard) hideNotice();
                });
    }

    // Only the list scrolls; the notice stays above it.
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("library-trash-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    list_ = libraryListBody(services_, LibraryWorkListMode::trash);
    list_->setAutoFillBackground(false);
    // The scroll area takes ownership here; list_ is only a borrowed pointer for list().
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);
    return body;
}

// The signal can report the flag as off more than once, so a null pointer makes later calls do
// nothing. Hiding takes the card out of the layout at once, while deletion waits for the event
// loop because the card's own close handler may still be running.
void LibraryTrashPage::hideNotice() {
    if (notice_ == nullptr) return;
    notice_->hide();
    notice_->deleteLater();
    notice_ = nullptr;
}

}  // namespace quillory::library

#include "moc_library_trash_page.cpp"
