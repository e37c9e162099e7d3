/*
 * Ends an academy after the user has typed its name to confirm. The flow first awaits a yes, from
 * a caller-supplied question or from the dialog built here, then asks the repository to dissolve
 * the academy and reports the outcome through the optional snack callback. The dialog's confirm
 * button and its text check share one rule for the expected text, so what the user must type is
 * decided in a single place.
 */
#include "features/community/presentation/community_dissolution.h"

#include "core/text.h"
#include "features/community/data/community_repository.h"
#include "features/social_core/domain/social_api_exception.h"
#include "features/social_core/domain/social_error_presenter.h"
#include "l10n/app_localizations.h"
#include "shared/appearance/app_theme.h"
#include "shell/app_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillory::community {
namespace {

QCoro::Task<bool> askTypedName(QWidget* anchor, CommunityListItem academy) {
    const QPointer<QWidget> owner(anchor);
    // Without an anchor there is nothing to ask over, and that counts as a no.
    if (owner.isNull()) co_return false;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    app::AppPanelOptions options;
    options.form = app::AppPanelForm::Dialog;
    options.name = QStringLiteral("appPopover");
    options.contentKey = QStringLiteral("community-dissolve-dialog");
    options.showAlertTitle = true;
    options.title = texts.communityDissolveConfirmTitle();
    options.maxWidth = 440;
    options.contentPadding = QMargins(24, 16, 24, 20);
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) options.palette = theme->palette();
    // Captures the academy by value, so the name check keeps its own record for as long as the
    // panel's content lives.
    const std::function<QWidget*(app::AppPanel&)> content = [academy](app::AppPanel& panel) -> QWidget* {
        const l10n::AppLocalizations strings = l10n::AppLocalizations::of();
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("community-dissolve-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* explanation = new QLabel(strings.communityDissolveConfirmBody());
        explanation->setWordWrap(true);
        explanation->setProperty("appText", QStringLiteral("bodyMedium"));
        column->addWidget(explanation);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("community-dissolve-name"));
        field->setPlaceholderText(strings.communityDissolveConfirmHint());
        column->addWidget(field);
        QPushButton* confirm =
            app::addAppPanelAnswerRow(column, panel,
                                      {.cancelText = strings.cancel(),
                                       .cancelName = QStringLiteral("community-dissolve-cancel"),
                                       .confirmText = strings.communityDissolveConfirmAction(),
                                       .confirmName = QStringLiteral("community-dissolve-confirm")});
        // Starts disabled because textChanged fires only on an edit; an untouched field would
        // never switch the button off.
        confirm->setEnabled(false);
        // The button is also the connection's context object, so the captured pointer is not used
        // after the button is destroyed.
        QObject::connect(field, &QLineEdit::textChanged, confirm, [academy, confirm](const QString& typed) {
            confirm->setEnabled(communityDissolveAccepts(academy, typed));
        });
        field->setFocus();
        return body;
    };
    QCoro::Task<std::optional<QVariant>> opening = app::AppPanel::open(owner.data(), std::move(options), content);
    const std::optional<QVariant> answer = co_await opening;
    // Only a boolean true confirms; no answer, or a value of another type, is a no.
    co_return answer && answer->typeId() == QMetaType::Bool && answer->toBool();
}

}  // namespace

// The id stands in for a blank name, so there is still something to type: name "  Ink Hall " gives
// "Ink Hall", while name "   " with id "a7" gives "a7".
QString communityDissolveExpectedText(const CommunityListItem& academy) {
    const QString name = text::trimmed(academy.name);
    return name.isEmpty() ? text::trimmed(academy.id) : name;
}

// Surrounding blanks are ignored on both sides but case counts: for "Ink Hall", " Ink Hall "
// passes and "ink hall" does not.
bool communityDissolveAccepts(const CommunityListItem& academy, const QString& typed) {
    const QString expected = communityDissolveExpectedText(academy);
    const QString entered = text::trimmed(typed);
    // Never on a blank field: an empty name would otherwise enable an irreversible deletion.
    return !entered.isEmpty() && entered == expected;
}

QCoro::Task<bool> confirmAndDissolveCommunity(QWidget* anchor, CommunityListItem academy, CommunityDissolution flow) {
    // Taken first: the messages still show after the page has gone.
    const std::function<void(const QString&)> snack = flow.snack;
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // A supplied flow.confirm replaces the typed-name dialog entirely, and its answer alone
    // decides.
    QCoro::Task<bool> asking = flow.confirm ? flow.confirm(anchor, academy) : askTypedName(anchor, academy);
    const bool confirmed = co_await asking;
    // Cancelling ends here without a message and before the repository is touched.
    if (!confirmed) co_return false;
    // This local share keeps the repository alive while the call is awaited.
    const std::shared_ptr<CommunityRepository> repository = flow.repository;
    QString refusal;
    try {
        QCoro::Task<void> dissolving = repository->dissolveCommunity(academy.id);
        co_await dissolving;
    } catch (const social::SocialApiException& failure) {
        refusal = social::SocialErrorPresenter::present(failure).line();
    }
    if (!refusal.isEmpty()) {
        if (snack) snack(refusal);
        co_return false;
    }
    if (snack) snack(texts.communityDissolveSuccess());
    co_return true;
}

}  // namespace quillory::community
