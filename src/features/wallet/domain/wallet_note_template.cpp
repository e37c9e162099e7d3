/*
 * Picks the localised note for a ledger entry by searching a fixed table for its trimmed code,
 * then collects the parameters that code requires. A separate check decides whether the server's
 * own note may be shown. Neither keeps any state beyond the constant table.
 */
#include "features/wallet/domain/wallet_note_template.h"

#include "core/text.h"

#include <QStringList>

#include <array>

namespace quillory::wallet {

namespace {

struct NoteCode {
    const char* code;
    const char* key;
    std::initializer_list<const char*> required;
};

const std::array<NoteCode, 9>& noteCodes() {
    // Static also for the required lists: an initializer_list only refers to its array, which
    // lives as long as the table initialised with it.
    static const std::array<NoteCode, 9> codes{{
        {"activation_reward", "walletNoteActivationReward", {}},
        {"invite_reward", "walletNoteInviteReward", {}},
        {"invite_reward_effective", "walletNoteInviteRewardEffective", {}},
        {"invite_code_reward", "walletNoteInviteCodeReward", {}},
        {"checkin_reward", "walletNoteCheckinReward", {"day", "streak"}},
        {"feedback_reward", "walletNoteFeedbackReward", {}},
        {"admin_award", "walletNoteAdminAward", {}},
        {"coupon_reward", "walletNoteCouponReward", {"code"}},
        {"ai_consume", "walletNoteAiConsume", {"capability"}},
    }};
    return codes;
}

}  // namespace

std::optional<WalletNoteTemplate> walletNoteTemplate(const std::optional<QString>& noteCode,
                                                     const std::optional<json::Json>& noteParams) {
    if (!noteCode) return std::nullopt;
    const QString code = text::trimmed(*noteCode);
    if (code.isEmpty()) return std::nullopt;
    for (const NoteCode& entry : noteCodes()) {
        if (code != QLatin1String(entry.code)) continue;
        WalletNoteTemplate found{QString::fromLatin1(entry.key), {}};
        if (entry.required.size() == 0) return found;
        if (!noteParams || !noteParams->is_object()) return std::nullopt;
        for (const char* name : entry.required) {
            const auto value = noteParams->find(name);
            const QString given = value == noteParams->end() ? QString() : text::trimmed(json::textForm(*value));
            // One gap drops the whole note: checkin_reward with a day but no streak gives nothing,
            // rather than a text with a hole in it.
            if (given.isEmpty()) return std::nullopt;
            found.params.insert(QString::fromLatin1(name), given);
        }
        return found;
    }
    return std::nullopt;
}

// The prefix match takes in regional forms such as "zh-Hant" or "ZH_cn"; a blank note is never
// shown.
bool showServerWalletNote(const std::optional<QString>& note, const QString& languageCode) {
    return note && !text::trimmed(*note).isEmpty() &&
           text::trimmed(languageCode).toLower().startsWith(QLatin1String("zh"));
}

}  // namespace quillory::wallet
