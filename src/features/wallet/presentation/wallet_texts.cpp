/*
 * Turns wallet values into display text through l10n::textOf, holding no state beyond one fixed
 * table of source keys. The balance and capability functions choose a localisation key from the
 * value's fields and fall back to another wording when no case fits. The ledger functions build
 * the title, subtitle and signed amount of one entry. Title and subtitle both ask walletSourceKey
 * whether a source is listed, so a new row in its table changes both.
 */
#include "features/wallet/presentation/wallet_texts.h"

#include "core/text.h"
#include "features/wallet/domain/format_credits.h"
#include "features/wallet/domain/wallet_note_template.h"
#include "l10n/localized_text.h"
#include "shared/controls/ledger_timestamp.h"

#include <QHash>

namespace quillory::wallet {

// The overdraft test comes first, so a balance of -5 with overdraftUsed set reads as overdraft and
// not as low. Without overdraft, exactly 0 is still low and 1 is healthy.
QString walletStatusKey(const WalletBalance& balance) {
    if (balance.overdraftUsed) return QStringLiteral("walletStatusOverdraft");
    if (balance.balance <= 0) return QStringLiteral("walletStatusLow");
    return QStringLiteral("walletStatusHealthy");
}

QString walletDisplayCurrencyName(const QString& currencyName) {
    // The trimmed, lower-cased copy serves the comparison only: "Credits" matches "credits" and
    // gives the localised name, while any other name is returned with its spaces and case
    // untouched.
    const QString plain = text::trimmed(currencyName).toLower();
    if (plain.isEmpty() || plain == u"积分" || plain == u"羽点" || plain == u"credits" || plain == u"points") {
        return l10n::textOf(QStringLiteral("walletCurrencyName"));
    }
    return currencyName;
}

QString creditCapabilityTitle(const CreditCapability& capability) {
    if (capability.labelKey && !capability.labelKey->isEmpty()) {
        const QString translated = l10n::textOf(*capability.labelKey);
        // A result equal to the key counts as no translation, so the capability's own label is
        // shown instead of a key.
        if (translated != *capability.labelKey) return translated;
    }
    return capability.label;
}

QString creditCapabilityDescription(const CreditCapability& capability) {
    // Tested before the mode, so a disabled capability shows no price or limit.
    if (!capability.enabled) return l10n::textOf(QStringLiteral("walletCreditRulePaused"));
    if (capability.mode == u"per_success") {
        return l10n::textOf(QStringLiteral("walletCreditRulePerSuccess"),
                            {{QStringLiteral("points"), QString::number(capability.unitPrice)}});
    }
    // The presence of maxReserveUnits picks the sentence, not its value: a cap of 0 would still
    // name a limit.
    if (capability.mode == u"metered_cost") {
        // Without a cap the sentence is one of its own: "up to no limit" reads wrong in either language.
        QString description =
            capability.maxReserveUnits
                ? l10n::textOf(QStringLiteral("walletCreditRuleMetered"),
                               {{QStringLiteral("limit"), QString::number(*capability.maxReserveUnits)}})
                : l10n::textOf(QStringLiteral("walletCreditRuleMeteredNoLimit"));
        if (capability.id == u"quillory.ai.image") {
            description += u' ' + l10n::textOf(QStringLiteral("walletCreditRuleImagePerSheet"));
        }
        return description;
    }
    // Every mode other than the two above ends here, so an unfamiliar one still gets a sentence.
    return l10n::textOf(QStringLiteral("walletCreditRuleServerManaged"));
}

QList<CreditCapability> shownCreditCapabilities(const QList<CreditCapability>& capabilities) {
    QList<CreditCapability> shown;
    for (const CreditCapability& capability : capabilities) {
        if (capability.id != u"quillory.parser.chapter") shown.append(capability);
    }
    return shown;
}

QString walletSourceKey(const QString& source) {
    static const QHash<QString, QString> keys{
        {QStringLiteral("admin_award"), QStringLiteral("walletSourceAdminAward")},
        {QStringLiteral("invite_reward"), QStringLiteral("walletSourceInviteReward")},
        {QStringLiteral("activation_reward"), QStringLiteral("walletSourceActivation")},
        {QStringLiteral("ai_consume"), QStringLiteral("walletSourceAiConsume")},
        {QStringLiteral("ai_reserve"), QStringLiteral("walletSourceAiReserve")},
        {QStringLiteral("ai_release"), QStringLiteral("walletSourceAiRelease")},
        {QStringLiteral("ai_expire"), QStringLiteral("walletSourceAiExpire")},
        {QStringLiteral("checkin_reward"), QStringLiteral("walletSourceCheckinReward")},
        {QStringLiteral("refund"), QStringLiteral("walletSourceRefund")},
    };
    // An unlisted source yields an empty string, which the callers test with isEmpty().
    return keys.value(source);
}

QString walletLedgerTitle(const WalletLedgerItem& item) {
    const QString key = walletSourceKey(item.source);
    // An unlisted source is titled with the walletUnknownSource text; its own wording can appear
    // only in the subtitle.
    const QString word = l10n::textOf(key.isEmpty() ? QStringLiteral("walletUnknownSource") : key);
    const QString direction =
        l10n::textOf(item.isCredit() ? QStringLiteral("walletDirectionCredit") : QStringLiteral("walletDirectionDebit"));
    return word + u' ' + direction;
}

QString walletLedgerSubtitle(const WalletLedgerItem& item, const QString& languageCode) {
    QString note;
    // The first match wins: a template for the note code, then the entry's own note if
    // showServerWalletNote accepts it, then words for an unlisted source. A listed source with
    // neither leaves the note empty.
    if (const std::optional<WalletNoteTemplate> found = walletNoteTemplate(item.noteCode, item.noteParams)) {
        l10n::TextArgs args;
        for (auto param = found->params.cbegin(); param != found->params.cend(); ++param) {
            args.append({param.key(), param.value()});
        }
        note = l10n::textOf(found->key, args);
    } else if (showServerWalletNote(item.note, languageCode)) {
        // The dereference relies on showServerWalletNote accepting only a note that is present.
        note = text::trimmed(*item.note);
    } else if (walletSourceKey(item.source).isEmpty()) {
        // A source the product does not know yet reads as words, never as the raw key.
        note = l10n::textOfDataKey(item.source);
    }
    const QString time = l10n::textOf(QStringLiteral("walletLedgerCreatedAt")) + QStringLiteral(": ") +
                         controls::formatLedgerTimestamp(item.createdAt);
    // Without a note the time stands alone, with no blank line above it.
    return note.isEmpty() ? time : note + u'\n' + time;
}

QString walletLedgerAmount(const WalletLedgerItem& item) {
    // The sign comes from the entry's direction, not from the sign of the amount.
    return (item.isCredit() ? QStringLiteral("+") : QStringLiteral("-")) + formatCredits(item.amount);
}

}  // namespace quillory::wallet
