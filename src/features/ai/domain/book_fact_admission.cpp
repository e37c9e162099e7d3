/*
 * Decides, from text labels and flags alone, whether an analysed fact may enter lasting story data
 * or has to stop short of it. One entry point runs a fixed ladder of tests in which the first
 * match wins and supplies a reason code; the other answers yes or no for a proposed world rule
 * held as JSON. Both share the word lists and the wording pattern in the unnamed namespace, so an
 * edit there shifts both answers. Apart from the pattern, built on first use, no state is kept
 * between calls.
 */
#include "features/ai/domain/book_fact_admission.h"

#include "core/text.h"
#include "features/ai/domain/ai_domain_errors.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

namespace quillory::ai {
namespace {

// Entries in these lists must be lower case without outer blanks: only the incoming value is
// folded, so a capitalised entry could never match.
constexpr std::array<std::u16string_view, 3> kMainRoleTiers = {u"lead", u"major", u"secondary_lead"};
constexpr std::array<std::u16string_view, 10> kStrongImportanceWords = {
    u"critical", u"core", u"central", u"main", u"major", u"high", u"核心", u"主要", u"关键", u"重要"};
constexpr std::array<std::u16string_view, 4> kLawLikeWorldCategories = {u"rule", u"law", u"规则", u"法则"};

// Trimmed and lower-cased, as every word list is compared.
template <std::size_t N>
bool admissionListHolds(const std::array<std::u16string_view, N>& words, const QString& value) {
    const QString folded = text::trimmed(value).toLower();
    return std::any_of(words.begin(), words.end(), [&](std::u16string_view word) {
        return QStringView(folded) == QStringView(word.data(), static_cast<qsizetype>(word.size()));
    });
}

// Anywhere in the text, inside longer words too.
const QRegularExpression& durableWording() {
    static const QRegularExpression pattern(
        QStringLiteral("必须|不得|禁止|永远|任何|所有|不能|只能|always|never|must|cannot"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool isDurableWorldConstraint(const QString& worldCategory, const QString& factText) {
    return admissionListHolds(kLawLikeWorldCategories, worldCategory) && durableWording().match(factText).hasMatch();
}

// Gives empty text when presentMember finds nothing, which then matches no word list; a value that
// isn't a string throws with the key as its message.
QString admissionPayloadText(const json::Json& payload, std::string_view key) {
    const json::Json* value = json::presentMember(payload, key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        throw AiValueTypeError(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    }
    return json::toQString(value->get<std::string>());
}

}  // namespace

BookFactAdmissionDecision decideBookFactAdmission(const QString& entityKind, bool hasExistingTarget,
                                                  bool evidenceVerified, const QString& importance,
                                                  const QString& mode, bool targetAuthorOwned,
                                                  const QString& factText, const BookFactAdmissionNamed& named) {
    using Kind = BookFactAdmissionKind;
    // Comes first so that unverified evidence can neither update a target nor create one, however
    // important the fact looks.
    if (!evidenceVerified) {
        return {Kind::reviewConflict, QStringLiteral("unverified_evidence")};
    }
    if (hasExistingTarget) {
        return targetAuthorOwned ? BookFactAdmissionDecision{Kind::reviewConflict, QStringLiteral("author_owned_target")}
                                 : BookFactAdmissionDecision{Kind::existingUpdate,
                                                             QStringLiteral("existing_canonical_entity")};
    }
    // The tier is folded but kind and mode must match exactly: "Lead" counts, "Character" does
    // not.
    if ((mode == u"character_block_create" || entityKind == u"character") &&
        admissionListHolds(kMainRoleTiers, named.analysisRoleTier)) {
        return {Kind::promoteNew, QStringLiteral("core_character_first_appearance")};
    }
    if (admissionListHolds(kStrongImportanceWords, importance) &&
        (entityKind == u"character" || entityKind == u"world_rule" || mode == u"faction_create" ||
         mode == u"power_stage_create")) {
        return {Kind::promoteNew, QStringLiteral("strong_narrative_importance")};
    }
    // Reached without strong importance. Category " Law " with "Magic must be paid for" is
    // promoted; the same text under "custom" stays with its chapter.
    if (entityKind == u"world_rule" && isDurableWorldConstraint(named.worldCategory, factText)) {
        return {Kind::promoteNew, QStringLiteral("durable_world_constraint")};
    }
    return {Kind::chapterOnly, QStringLiteral("no_long_term_importance_evidence")};
}

bool worldRuleSuggestionNeedsReview(const json::Json& payload) {
    // Each field is read only when the one before let the test go on, so a
    // suggestion of another kind is never judged by its other fields.
    if (text::trimmed(admissionPayloadText(payload, "blockKind")) != u"world_rule") {
        return false;
    }
    const QString mode = text::trimmed(admissionPayloadText(payload, "mode"));
    if (mode != u"block_create" && mode != u"block_update") {
        return false;
    }
    const QString category = admissionPayloadText(payload, "worldCategory");
    // Narrower than kLawLikeWorldCategories: "law" ends here with false. The importance is read
    // only once the category has passed.
    if (text::trimmed(category).toLower() != u"rule" ||
        admissionListHolds(kStrongImportanceWords, admissionPayloadText(payload, "analysisImportance"))) {
        return false;
    }
    // The category is known to be "rule" by now, so the summary's wording alone decides: "Spells
    // cannot be undone" gives false, "Spells smell of smoke" gives true.
    return !isDurableWorldConstraint(category, admissionPayloadText(payload, "summary"));
}

}  // namespace quillory::ai
