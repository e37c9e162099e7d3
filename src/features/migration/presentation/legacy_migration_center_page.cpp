/*
 * Shows the ways to bring legacy data over as a column of cards, which render() rebuilds from the
 * page's members whenever one of them changes. The constructor draws once, then starts reading the
 * account's link status and the number of pending people imports; the desktop scan waits for a
 * click. These coroutines write their answer only after checking that the page still exists, then
 * render again. The link status is stored with the user it was read for, so a session change
 * cannot show one account's status to another. Buttons other than the scan only call the
 * navigation callbacks.
 */
#include "features/migration/presentation/legacy_migration_center_page.h"

#include "core/spawn_logged.h"
#include "core/uncaught_failure.h"
#include "features/migration/application/legacy_migration_eligibility.h"
#include "features/migration/presentation/legacy_migration_page_frame.h"
#include "features/user/application/user_session_controller.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_icon.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/shared_panel_section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quillory::migration {
namespace {

const QString kPrefix = QStringLiteral("legacy-migration-center");

// Stacks the parts in a new widget without a parent. The layout hands the parts to that widget,
// and the caller must place the result in a layout or card of its own.
QWidget* centerPageColumn(const QList<QWidget*>& parts, int spacing = 12) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* part : parts) column->addWidget(part);
    return body;
}

}  // namespace

// The return path is encoded whole, slashes included, so it stays a single query value:
// /login?from=%2Fsettings%2Fmigration%2Flegacy-center.
QString LegacyMigrationCenterPage::signInLocation() {
    return QStringLiteral("/login?from=") +
           QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/settings/migration/legacy-center")));
}

LegacyMigrationCenterPage::LegacyMigrationCenterPage(LegacyMigrationCenterInputs inputs,
                                                     LegacyMigrationCenterNavigation navigation,
                                                     QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), navigation_(std::move(navigation)) {
    // Must come before the first render(), which adds its content to this slot.
    cardSlot_ = buildLegacyPageFrame(*this, kPrefix, l10n::textOf(QStringLiteral("migrationCenterTitle")),
                                     [this] {
                                         if (navigation_.pop) navigation_.pop();
                                     })
                    .cardSlot;

    if (inputs_.session) {
        sessionListener_ = connect(inputs_.session.get(), &user::UserSessionController::changed, this,
                                   [this] { onSessionChanged(); });
    }
    // Gives the page its cards before any answer is in. When a user is signed in, loadStatus()
    // renders again at once with the busy indicator. Signals emitted during construction come too
    // early for the caller to connect to rendered().
    render();
    startLoadStatus();
    spawnLogged(loadPendingPeople(), QStringLiteral("[LegacyMigrationCenterPage] pending people failed: "));
}

// Ends the session connection while the members still exist. QObject's own destructor would do so
// only after they are gone, and onSessionChanged() reads them.
LegacyMigrationCenterPage::~LegacyMigrationCenterPage() { disconnect(sessionListener_); }

// Gives nullopt when there is no session or nobody is signed in. A signed-in session without an
// identity gives an empty id instead, which still counts as signed in wherever has_value() is
// asked.
std::optional<QString> LegacyMigrationCenterPage::sessionUser() const {
    if (!inputs_.session || !inputs_.session->isAuthenticated()) return std::nullopt;
    const user::UserSessionState& state = inputs_.session->state();
    return state.identity ? state.identity->id : QString();
}

bool LegacyMigrationCenterPage::isLinked() const {
    // A status read for another account says nothing about this one.
    const std::optional<QString> user = sessionUser();
    // With a linked status stored for user a, a switch to user b gives false until b's own status
    // has arrived. The first test also keeps a signed-out page from matching an unset
    // linkStatusUser_.
    return user && linkStatus_ && linkStatusUser_ == user && linkStatus_->linked;
}

void LegacyMigrationCenterPage::onSessionChanged() {
    // While a request runs, its end decides whether another follows.
    if (!statusLoading_) startLoadStatus();
    // Needed even after startLoadStatus(): signed out, loadStatus() returns before it renders, and
    // the account card would stay as it was.
    render();
}

void LegacyMigrationCenterPage::startLoadStatus() {
    spawnLogged(loadStatus(), QStringLiteral("[LegacyMigrationCenterPage] status failed: "));
}

void LegacyMigrationCenterPage::startScan() {
    spawnLogged(scanDesktopCandidates(), QStringLiteral("[LegacyMigrationCenterPage] scan failed: "));
}

// Reads the link status for the user signed in at the start, one request at a time. The outcome is
// collected in locals and copied to the page only once the page and the user are known to be the
// same.
QCoro::Task<void> LegacyMigrationCenterPage::loadStatus() {
    const std::optional<QString> asked = sessionUser();
    // The user is taken before the request and compared after it; statusLoading_ turns a second
    // call away while one is running.
    if (!asked || !inputs_.statusRepository || statusLoading_) co_return;
    // After the await, this may point to a deleted page; the guarded pointer then reads null.
    const QPointer<LegacyMigrationCenterPage> self(this);
    statusLoading_ = true;
    statusErrorCode_.reset();
    render();
    // Held by the frame: the page may close before the answer comes.
    const std::shared_ptr<LegacyMigrationStatusRepository> repository = inputs_.statusRepository;
    // At most one of these three is set: the status, the repository's error code, or some other
    // exception. The try block touches no member after the await, as the page may be gone by then.
    std::optional<LegacyMigrationLinkStatus> status;
    std::optional<QString> code;
    std::exception_ptr other;
    try {
        QCoro::Task<LegacyMigrationLinkStatus> reading = repository->readLinkStatus();
        status = co_await std::move(reading);
    } catch (const LegacyMigrationStatusRepositoryException& error) {
        code = error.code();
    } catch (...) {
        other = std::current_exception();
    }
    if (!self) co_return;
    // Cleared before the user check, because the startLoadStatus() below would otherwise be turned
    // away by the flag.
    statusLoading_ = false;
    if (sessionUser() != asked) {
        // Signed out or another account meanwhile: the answer is not theirs.
        render();
        // Asked for a, now signed in as b: a's answer is dropped and b's is requested. When nobody
        // is signed in this returns at once, which is why the render comes first.
        startLoadStatus();
        co_return;
    }
    if (status) {
        // Status and user are stored together, as isLinked() trusts one only with the other. After
        // a failed read the earlier pair stays, but an error code hides it in render().
        linkStatus_ = std::move(status);
        linkStatusUser_ = asked;
    }
    statusErrorCode_ = code;
    render();
    // Reported last, when the loading state is already off the screen. No code is set in this
    // case, so the account card follows whatever the stored status and session say.
    if (other) reportUncaughtFailure(other, QStringLiteral("legacy-migration-center"));
}

// Nothing is caught here: a failure leaves through the task to spawnLogged, and the count keeps
// its earlier value.
QCoro::Task<void> LegacyMigrationCenterPage::loadPendingPeople() {
    if (!inputs_.pendingPeopleImports) co_return;
    const QPointer<LegacyMigrationCenterPage> self(this);
    // The callable is a member and goes away with the page, so a coroutine it returns must keep
    // what it needs in its own frame.
    QCoro::Task<qint64> counting = inputs_.pendingPeopleImports();
    const qint64 pending = co_await std::move(counting);
    // An unchanged count skips the rebuild of the whole column.
    if (!self || pending == pendingPeopleImports_) co_return;
    pendingPeopleImports_ = pending;
    render();
}

// Runs one scan at a time. Results of an earlier scan stay on the card during the new one and also
// after a failure, where they stand below the error line.
QCoro::Task<void> LegacyMigrationCenterPage::scanDesktopCandidates() {
    if (!inputs_.desktopDiscovery || scanning_) co_return;
    const QPointer<LegacyMigrationCenterPage> self(this);
    scanning_ = true;
    scanError_.reset();
    render();
    // Stays unset when discovery throws, which is not the same as an empty list: unset shows the
    // error text, an empty list shows the "none" line.
    std::optional<QList<LegacyDesktopDiscoveryResult>> found;
    try {
        QCoro::Task<QList<LegacyDesktopDiscoveryResult>> scanning = inputs_.desktopDiscovery();
        found = co_await std::move(scanning);
    } catch (...) {
    }
    if (!self) co_return;
    scanning_ = false;
    if (found) {
        desktopResults_ = std::move(found);
    } else {
        scanError_ = l10n::textOf(QStringLiteral("migrationCenterDesktopInspectFailed"));
    }
    render();
}

QWidget* LegacyMigrationCenterPage::card(const QString& name, const QString& title, QWidget* content) const {
    auto* section = new panels::SharedPanelSectionCard(
        {.colors = controls::SharedPanelColors::fromTheme(cards::cardTheme()),
         .title = title,
         .body = content});
    // The name "archive" gives legacy-migration-center-archive-card, while actionCard() names its
    // button legacy-migration-center-archive. The suffix keeps the two apart.
    section->setObjectName(kPrefix + u'-' + name + QStringLiteral("-card"));
    return section;
}

// Builds a card with a description and one button. An empty action leaves the button visible but
// disabled, so a way that exists but cannot be used now is still shown.
QWidget* LegacyMigrationCenterPage::actionCard(const QString& name, const QString& title,
                                               const QString& description, appearance::AppIconRole icon,
                                               const QString& actionLabel,
                                               std::function<void()> action) const {
    auto* button = new QPushButton(appearance::AppIcon::icon(icon, cards::cardTheme().scheme().onPrimary, 18),
                                   actionLabel);
    button->setObjectName(kPrefix + u'-' + name);
    button->setMinimumHeight(44);
    // Has to precede the connect, which moves the action away and leaves nothing reliable to test.
    button->setEnabled(static_cast<bool>(action));
    if (action) connect(button, &QPushButton::clicked, this, std::move(action));
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(button);
    // The stretch takes up the spare width, so the button keeps its natural size at the start of
    // the row.
    rowLayout->addStretch(1);
    return card(name, title, centerPageColumn({legacyMigrationLabel(description, "bodyMedium"), row}));
}

QWidget* LegacyMigrationCenterPage::bindingCard() const {
    return actionCard(QStringLiteral("bind"), l10n::textOf(QStringLiteral("migrationCenterBindTitle")),
                      l10n::textOf(QStringLiteral("migrationCenterBindDescription")),
                      appearance::AppIconRole::link,
                      l10n::textOf(QStringLiteral("migrationCenterBindAction")), [this] {
                          // The callback is tested at the click, not when the card is built:
                          // without pushNamed the button stays enabled and does nothing.
                          if (navigation_.pushNamed) navigation_.pushNamed(QStringLiteral("user-security"));
                      });
}

QWidget* LegacyMigrationCenterPage::unauthedCard() const {
    return actionCard(QStringLiteral("sign-in"),
                      l10n::textOf(QStringLiteral("migrationCenterLegacySignInTitle")),
                      l10n::textOf(QStringLiteral("migrationCenterLegacySignInDescription")),
                      appearance::AppIconRole::login,
                      l10n::textOf(QStringLiteral("migrationCenterLegacySignInAction")), [this] {
                          // Uses a location, not a route name, because the address carries the way
                          // back in its query.
                          if (navigation_.pushLocation) navigation_.pushLocation(signInLocation());
                      });
}

QWidget* LegacyMigrationCenterPage::linkedRecoveryCard() const {
    // Without a stored status or a legacy user id, the title is filled with an empty id.
    const QString id = linkStatus_ ? linkStatus_->legacyUserId.value_or(QString()) : QString();
    auto* linked =
        card(QStringLiteral("linked"),
             l10n::textOf(QStringLiteral("migrationCenterLinkedTitle"), {{QStringLiteral("id"), id}}),
             legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCenterLinkedDescription")), "bodyMedium"));
    // Left empty when recovery is not available, which makes actionCard() disable the button.
    std::function<void()> recover;
    if (inputs_.cloudBackupRecoveryAvailable) {
        recover = [this] {
            if (navigation_.pushNamed) navigation_.pushNamed(QStringLiteral("legacy-cloud-backup-recovery"));
        };
    }
    auto* cloud =
        actionCard(QStringLiteral("cloud"), l10n::textOf(QStringLiteral("migrationCenterCloudTitle")),
                   l10n::textOf(QStringLiteral("migrationCenterCloudDescription")),
                   appearance::AppIconRole::cloudDownload,
                   l10n::textOf(QStringLiteral("migrationCenterCloudAction")), std::move(recover));
    // The spacing of 16 equals the one render() puts between cards, so these two look like
    // separate entries of the page although they are added as one.
    return centerPageColumn({linked, cloud}, 16);
}

QWidget* LegacyMigrationCenterPage::desktopDiscoveryCard() {
    QList<QWidget*> parts{legacyMigrationLabel(
        l10n::textOf(QStringLiteral("migrationCenterDesktopDescription")), "bodyMedium")};
    auto* scan = new QPushButton(appearance::AppIcon::icon(appearance::AppIconRole::openFolder,
                                                           cards::cardTheme().scheme().primary, 18),
                                 scanning_ ? l10n::textOf(QStringLiteral("migrationCenterDesktopScanning"))
                                           : l10n::textOf(QStringLiteral("migrationCenterDesktopAction")));
    scan->setObjectName(QStringLiteral("legacy-desktop-scan"));
    scan->setProperty("appButton", QStringLiteral("outlined"));
    scan->setMinimumHeight(44);
    // Matches the check in scanDesktopCandidates(); the render at the end of the scan builds an
    // enabled button again.
    scan->setEnabled(!scanning_);
    connect(scan, &QPushButton::clicked, this, [this] { startScan(); });
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(scan);
    rowLayout->addStretch(1);
    parts.append(row);
    if (scanError_) {
        auto* error = legacyMigrationLabel(*scanError_, "bodyMedium", QStringLiteral("legacy-desktop-scan-error"));
        // HexArgb keeps the alpha of the theme's error color in the style sheet.
        error->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                 .arg(cards::cardTheme().scheme().error.name(QColor::HexArgb)));
        parts.append(error);
    }
    // Unset means no scan has succeeded yet, and the card then says nothing about results.
    if (desktopResults_) {
        if (desktopResults_->isEmpty()) {
            parts.append(legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCenterDesktopNone")),
                                              "bodyMedium", QStringLiteral("legacy-desktop-scan-none")));
        }
        int index = 0;
        for (const LegacyDesktopDiscoveryResult& result : *desktopResults_) {
            // The label is English in both languages.
            const QString found = result.storageSignals().isEmpty()
                                      ? QStringLiteral("Unverified profile")
                                      : result.storageSignals().join(QStringLiteral(", "));
            // One line for the path and one for the signals joined by commas. The object names
            // count from 0: legacy-desktop-scan-result-0, then -1.
            auto* line = legacyMigrationLabel(result.path() + u'\n' + found, "bodyMedium",
                                         QStringLiteral("legacy-desktop-scan-result-%1").arg(index++));
            // Lets the user select and copy the path, by mouse or from the keyboard.
            line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            parts.append(line);
        }
    }
    return card(QStringLiteral("desktop"), l10n::textOf(QStringLiteral("migrationCenterDesktopTitle")),
                centerPageColumn(parts));
}

// Throws the old column away and builds a new one from the current members, so no card has to be
// updated in place. Whoever changes a member shown here must call it afterwards; pointers to
// widgets of the old column must not be kept across it.
void LegacyMigrationCenterPage::render() {
    if (content_) {
        // Out of the page at once, deleted later: the button that led here may still be in its click.
        content_->hide();
        // Losing the parent also takes the old column out of cardSlot_, so the slot never lays out
        // two columns together.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    const LegacyMigrationEligibility eligibility =
        resolveLegacyMigrationEligibility({.isAuthenticated = sessionUser().has_value(),
                                           .isLinked = isLinked(),
                                           .supportsLocalMigration = inputs_.localMigrationAvailable});
    QList<QWidget*> cards{card(
        QStringLiteral("protection"), l10n::textOf(QStringLiteral("migrationCenterProtectionTitle")),
        legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCenterProtectionDescription")), "bodyMedium"))};
    if (eligibility.showsLocalMigration) {
        cards.append(actionCard(QStringLiteral("local"),
                                l10n::textOf(QStringLiteral("migrationCenterLocalTitle")),
                                l10n::textOf(QStringLiteral("migrationCenterLocalDescription")),
                                appearance::AppIconRole::smartphone,
                                l10n::textOf(QStringLiteral("migrationCenterLocalAction")), [this] {
                                    if (navigation_.pushNamed)
                                        navigation_.pushNamed(QStringLiteral("legacy-migration"));
                                }));
    }
    // The archive way wins when both are available. With neither there is no card, since its
    // button would have no page to open.
    if (pendingPeopleImports_ > 0 && (inputs_.archiveImportAvailable || inputs_.cloudFileImportAvailable)) {
        // Works imported without their characters: the same file again adds them, once.
        const QString route = inputs_.archiveImportAvailable ? QStringLiteral("legacy-archive-file-migration")
                                                             : QStringLiteral("legacy-cloud-file-migration");
        cards.append(actionCard(QStringLiteral("people-pending"),
                                l10n::textOf(QStringLiteral("migrationCenterPeoplePendingTitle")),
                                l10n::textOf(QStringLiteral("migrationCenterPeoplePendingDescription"),
                                             {{QStringLiteral("count"), QString::number(pendingPeopleImports_)}}),
                                appearance::AppIconRole::groups,
                                l10n::textOf(QStringLiteral("migrationCenterPeoplePendingAction")), [this, route] {
                                    if (navigation_.pushNamed) navigation_.pushNamed(route);
                                }));
    }
    // Without a discovery function the card is left out altogether, not shown with a disabled
    // button.
    if (inputs_.desktopDiscovery) cards.append(desktopDiscoveryCard());
    if (inputs_.archiveImportAvailable) {
        cards.append(
            actionCard(QStringLiteral("archive"), l10n::textOf(QStringLiteral("migrationCenterArchiveTitle")),
                       l10n::textOf(QStringLiteral("migrationCenterArchiveDescription")),
                       appearance::AppIconRole::archive,
                       l10n::textOf(QStringLiteral("migrationCenterArchiveAction")), [this] {
                           if (navigation_.pushNamed) {
                               navigation_.pushNamed(QStringLiteral("legacy-archive-file-migration"));
                           }
                       }));
    }
    if (inputs_.cloudFileImportAvailable) {
        cards.append(actionCard(QStringLiteral("cloud-file"),
                                l10n::textOf(QStringLiteral("migrationCloudFileTitle")),
                                l10n::textOf(QStringLiteral("migrationCloudFileDescription")),
                                appearance::AppIconRole::openFolder,
                                l10n::textOf(QStringLiteral("migrationCloudFileSelect")), [this] {
                                    if (navigation_.pushNamed) {
                                        navigation_.pushNamed(QStringLiteral("legacy-cloud-file-migration"));
                                    }
                                }));
    }
    const QString accountTitle = l10n::textOf(QStringLiteral("migrationCenterAccountTitle"));
    // The order decides which single account card appears: a running request hides an earlier
    // result, and an error code comes before anything the eligibility says. When no branch
    // applies, the page has no account card.
    if (statusLoading_) {
        auto* busy = new controls::AppBusyIndicator(32);
        busy->setObjectName(kPrefix + QStringLiteral("-status-progress"));
        QWidget* column = centerPageColumn({busy});
        // The cast holds because centerPageColumn() gives its widget a QVBoxLayout; another layout
        // there would break this line.
        static_cast<QVBoxLayout*>(column->layout())->setAlignment(busy, Qt::AlignCenter);
        cards.append(card(QStringLiteral("account-loading"), accountTitle, column));
    } else if (statusErrorCode_) {
        cards.append(card(QStringLiteral("account-unavailable"), accountTitle,
                          legacyMigrationLabel(l10n::textOf(QStringLiteral("migrationCenterStatusUnavailable"),
                                                       {{QStringLiteral("code"), *statusErrorCode_}}),
                                          "bodyMedium", kPrefix + QStringLiteral("-status-unavailable"))));
    } else if (eligibility.showsLinkedRecovery) {
        cards.append(linkedRecoveryCard());
    } else if (eligibility.requiresSignIn) {
        cards.append(unauthedCard());
    } else if (eligibility.showsAccountBinding) {
        cards.append(bindingCard());
    }
    QWidget* content = centerPageColumn(cards, 16);
    cardSlot_->addWidget(content);
    // Shown now, not on the next turn of the loop as a layout would.
    content->show();
    content_ = content;
    // Comes last, so a listener finds the new cards already in place and visible.
    Q_EMIT rendered();
}

}  // namespace quillory::migration

#include "moc_legacy_migration_center_page.cpp"
