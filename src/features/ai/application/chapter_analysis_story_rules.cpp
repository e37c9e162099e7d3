// The rules of the sections "chapter", "characters" and "events".
#include "core/text.h"
#include "features/ai/application/chapter_analysis_mapping.h"
#include "features/ai/application/chapter_analysis_rules.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/chapter_analysis_reader.h"
#include "features/story/data/chapter_card_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/open_thread_list.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace quillory::ai {
namespace {

using json::Json;

// Goes with the chapter and event proposals; character proposals go out under kCharacterKind
// instead.
const QString kAnalysisKind = QStringLiteral("ai_analyzeChapter");
const QString kCharacterKind = QStringLiteral("character_extract");

// "roleTier", or "roleType" when it is absent.
const char* characterRoleField(const ChapterAnalysisItem& item) {
    return item.isAbsent("roleTier") ? "roleType" : "roleTier";
}

// Folds the free-form role into three tiers: "lead" and "major" give "lead", "secondary_lead"
// stays, and everything else, an empty text included, gives "supporting". The comparison is exact,
// so a new spelling lands in "supporting" until it is listed here.
QString normalizeCharacterRoleTier(const ChapterAnalysisItem& item) {
    const QString tier = item.text(characterRoleField(item));
    if (tier == u"lead" || tier == u"major") {
        return QStringLiteral("lead");
    }
    if (tier == u"secondary_lead") {
        return QStringLiteral("secondary_lead");
    }
    return QStringLiteral("supporting");
}

// A text that is not empty once trimmed; nothing for any other value.
std::optional<QString> singleLabel(const Json* value) {
    if (value == nullptr || !value->is_string()) {
        return std::nullopt;
    }
    QString label = text::trimmed(json::toQString(value->get<std::string>()));
    if (label.isEmpty()) {
        return std::nullopt;
    }
    return label;
}

// Puts the job and the home in front of the listed tags, in that order. With job "smith", a blank
// home and tags ["brave", 3] the result is "smith", "brave" and the text form of 3. Duplicates are
// kept.
Json characterTagCandidates(const ChapterAnalysisItem& item) {
    Json tags = Json::array();
    for (const char* field : {"job", "home"}) {
        if (const std::optional<QString> label = singleLabel(item.member(field))) {
            tags.push_back(json::toUtf8(*label));
        }
    }
    // A "tags" value that is not a list is ignored, not an error. Its entries are taken in text
    // form whatever their type, without the blank check that job and home go through.
    if (const Json* listed = item.member("tags"); listed != nullptr && listed->is_array()) {
        for (const Json& tag : *listed) {
            tags.push_back(json::toUtf8(json::textForm(tag)));
        }
    }
    return tags;
}

// The two fields are independent: a target can be set while ambiguous is true, when one block has
// the title and another lists it as an alias. The target points into the indexed blocks and is
// valid only as long as they are.
struct CharacterIdentity {
    const database::StoryBlock* target = nullptr;
    bool ambiguous = false;
};

// The character blocks by trimmed title and by the aliases they list, read
// once for all of a section's characters: parsing every block's payload for
// each character cost a book's worth of parses per analysis.
class CharacterIdentityIndex {
public:
    // Keeps pointers to the given blocks, not copies, so the vector must outlive the index and
    // must not be changed while the index is in use.
    explicit CharacterIdentityIndex(const std::vector<database::StoryBlock>& blocks) {
        for (const database::StoryBlock& block : blocks) {
            const QString title = text::trimmed(block.title);
            // The first sight of a title creates an entry with count 0, so the increment below
            // leaves 1 for a unique title.
            Titled& titled = byTitle_[title];
            ++titled.count;
            titled.last = &block;
            addAliases(block, title);
        }
    }

    // The one block of that title, if exactly one; ambiguous when several
    // have it or another block lists it as an alias.
    CharacterIdentity identify(const QString& name) const {
        // Names are compared exactly with trimmed titles, so the caller passes a trimmed name. Two
        // blocks titled "Lin" give no target and ambiguous. One "Lin" plus a "Wu" with alias "Lin"
        // gives the target and ambiguous. Only the "Wu" block gives no target, yet still
        // ambiguous.
        const auto titled = byTitle_.constFind(name);
        const int sameName = titled == byTitle_.constEnd() ? 0 : titled->count;
        return {.target = sameName == 1 ? titled->last : nullptr,
                .ambiguous = sameName > 1 || aliasesOfOthers_.contains(name)};
    }

private:
    // The pointer is the latest block of the title, so it identifies a block only while count is
    // 1; identify() ignores it otherwise.
    struct Titled {
        int count = 0;
        const database::StoryBlock* last = nullptr;
    };

    // An alias equal to the block's own title names that block, not another.
    void addAliases(const database::StoryBlock& block, const QString& title) {
        // A payload that can't be parsed or is no object merely adds no aliases; the block's title
        // has been counted by then and still takes part in the lookup.
        const std::optional<Json> payload = json::parse(block.payloadJson);
        if (!payload || !payload->is_object()) {
            return;
        }
        const auto aliases = payload->find("aliases");
        if (aliases == payload->end() || !aliases->is_array()) {
            return;
        }
        for (const Json& alias : *aliases) {
            if (!alias.is_string()) {
                continue;
            }
            QString name = text::trimmed(json::toQString(alias.get<std::string>()));
            // The set doesn't record which block an alias came from. That is enough because a
            // block's own title is left out here, so a hit means that some block with a different
            // title claims the name.
            if (name != title) {
                aliasesOfOthers_.insert(std::move(name));
            }
        }
    }

    QHash<QString, Titled> byTitle_;
    QSet<QString> aliasesOfOthers_;
};

}  // namespace

// Has three outcomes. The analysis may fill a missing summary directly, which ends the rule.
// Otherwise the chapter card is saved if there is a source hash, and a proposal follows if there
// is a summary. The card and the proposal can both happen in one run.
QCoro::Task<void> applyChapterSectionRule(ChapterAnalysisMapping& mapping) {
    const Json* chapter = chapterAnalysisObject(mapping.document, "chapter");
    if (chapter == nullptr) {
        co_return;
    }
    const ChapterAnalysisItem item("chapter", *chapter);
    const QString summary = item.text("summary");
    const QString function = item.text("function");
    const Json* arcMember = item.member("arcSignals");
    // Arc signals of a wrong type are replaced by an empty object, while a wrong type of open
    // threads below throws.
    const Json arcSignals = arcMember != nullptr && arcMember->is_object() ? *arcMember : Json::object();
    QStringList openThreads;
    if (const Json* threads = item.member("openThreads")) {
        // Checked before the first repository call, so a malformed list ends this rule with
        // nothing written by it.
        if (!threads->is_array()) {
            throw ChapterAnalysisFormatError(QStringLiteral("chapter"), QStringLiteral("openThreads"),
                                             QStringLiteral("a list"));
        }
        for (const Json& thread : *threads) {
            // Entries that yield no thread text are dropped one by one; they don't fail the
            // section.
            if (std::optional<QString> threadText = story::openThreadText(thread)) {
                openThreads << *threadText;
            }
        }
    }
    bool filled = false;
    // Without a summary there is nothing to fill, so filled stays false and the rule goes on to
    // the card.
    if (!summary.isEmpty()) {
        filled = co_await mapping.repository.fillMissingChapterSummaryFromAnalysis(
            mapping.guard, function, openThreads, arcSignals, mapping.sourceHash, summary, mapping.tx);
    }
    // A direct fill leaves nothing to propose, and the card save below is skipped as well.
    if (filled) {
        co_return;
    }
    // The card is stored with the hash of the analysed text, so without a hash none is saved. An
    // empty summary doesn't prevent it: function, signals and threads are kept on their own.
    if (!mapping.sourceHash.isEmpty()) {
        story::ChapterCardSave card{.workId = mapping.workId,
                                    .chapterId = mapping.chapterId,
                                    .contentHash = mapping.sourceHash,
                                    .functionKind = function,
                                    .signals = arcSignals,
                                    .openThreads = openThreads};
        // Uses the transaction of the mapping, the same one the fill attempt above was given.
        co_await mapping.repository.cards().saveChapterCard(std::move(card), &mapping.tx);
    }
    if (summary.isEmpty()) {
        co_return;
    }
    Json payload = Json::object();
    payload["mode"] = "chapter_meta";
    // The fields are copied from the item again, not from the cleaned locals above, so the
    // proposal doesn't carry the filtered thread list or the replaced arc signals. The second
    // argument is the fallback.
    payload["summary"] = item.copy("summary", "");
    payload["purposes"] = item.copy("purposes", Json::array());
    payload["tones"] = item.copy("tones", Json::array());
    payload["emotionalCurve"] = item.copy("emotionalCurve", "");
    payload["endingHook"] = item.copy("endingHook", "");
    payload["function"] = item.copy("function", "");
    payload["arcSignals"] = item.copy("arcSignals", Json::object());
    payload["openThreads"] = item.copy("openThreads", Json::array());
    Json prompt = mapping.promptMap("chapter_meta");
    const QString targetType = QStringLiteral("chapter");
    co_await mapping.propose(kAnalysisKind, targetType, mapping.chapterId, std::move(prompt),
                             std::move(payload));
}

// Turns each usable character into one proposal: an update when exactly one block has its name,
// otherwise a new block. Nothing is written to the character blocks here.
QCoro::Task<void> applyCharactersSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> characters = chapterAnalysisList(mapping.document, "characters");
    // Built at the first character that passes the checks, so a section without a usable one never
    // asks for the blocks.
    std::optional<CharacterIdentityIndex> identities;
    for (const ChapterAnalysisItem& item : characters) {
        const QString name = item.text("name");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        // A character needs a name and evidence that can be found; one without either is skipped
        // and the rest of the list goes on.
        if (name.isEmpty() || !evidence) {
            continue;
        }
        if (!identities) {
            // The index points into the blocks handed out here, so they must stay in place across
            // every propose() in this loop. The index isn't extended by those proposals: two
            // listed characters with the same new name are both looked up as unknown.
            identities.emplace(*co_await mapping.characterBlocks());
        }
        const CharacterIdentity identity = identities->identify(name);
        // With several blocks of the name there is no target, so the proposal creates a block
        // instead of picking one of them.
        const bool merge = identity.target != nullptr;
        const char* roleField = characterRoleField(item);

        Json prompt = mapping.promptMap("character");
        prompt["merge"] = merge;
        Json profile = Json::object();
        // The profile gets the folded tier, while analysisRoleTier below keeps the wording of the
        // analysis: "major" is stored as "lead" here and as "major" there.
        profile["roleTier"] = json::toUtf8(normalizeCharacterRoleTier(item));
        profile["aliases"] = item.copy("aliases", Json::array());
        profile["gender"] = item.copy("gender", "");
        profile["story"] = item.copy("story", "");
        profile["tags"] = characterTagCandidates(item);
        Json payload = Json::object();
        payload["mode"] = merge ? "character_block_update" : "character_block_create";
        payload["blockKind"] = "character";
        payload["analysisRoleTier"] = json::toUtf8(item.textForm(roleField));
        payload["analysisImportance"] = json::toUtf8(item.textForm("importance"));
        // Ambiguity doesn't hold the proposal back; it travels with it as a flag, for updates and
        // creations alike.
        payload["identityAmbiguous"] = identity.ambiguous;
        payload["title"] = json::toUtf8(name);
        // An update carries the revision of the block it was matched against, which ties the
        // proposal to that state of the block. A creation has no such key.
        if (merge) {
            payload["expectedTargetRevision"] = identity.target->revision;
        }
        // Only an absent summary falls back to the personality summary; one that is present but
        // empty is kept as it is.
        payload["summary"] =
            item.isAbsent("summary") ? item.copy("personalitySummary", "") : item.copy("summary", "");
        payload["evidence"] = evidence->toJson();
        payload["payload"] = std::move(profile);
        std::optional<QString> targetId;
        if (merge) {
            targetId = identity.target->id;
        }
        const QString targetType = QStringLiteral("character");
        co_await mapping.propose(kCharacterKind, targetType, std::move(targetId), std::move(prompt),
                                 std::move(payload));
    }
}

// Proposes a new event block for each item with a title, a summary and found evidence. Existing
// blocks aren't consulted here, so there is neither a merge nor a target revision.
QCoro::Task<void> applyEventsSectionRule(ChapterAnalysisMapping& mapping) {
    const std::vector<ChapterAnalysisItem> events = chapterAnalysisList(mapping.document, "events");
    for (const ChapterAnalysisItem& item : events) {
        const QString summary = item.text("summary");
        const QString title = item.text("title");
        const std::optional<story::StoryEvidenceRef> evidence = mapping.findEvidence(item.text("evidence"));
        if (title.isEmpty() || summary.isEmpty() || !evidence) {
            continue;
        }
        // Participants and consequence go into the inner "payload" object, apart from the title
        // and summary that sit at the top level of the proposal.
        Json details = Json::object();
        details["participantNames"] = item.copy("participantNames", Json::array());
        details["consequence"] = item.copy("consequence", "");
        Json payload = Json::object();
        payload["mode"] = "block_create";
        payload["blockKind"] = "event";
        payload["title"] = item.copy("title", "");
        payload["summary"] = item.copy("summary", "");
        payload["evidence"] = evidence->toJson();
        payload["payload"] = std::move(details);
        Json prompt = mapping.promptMap("event");
        const QString targetType = QStringLiteral("block");
        const std::optional<QString> noTarget;
        co_await mapping.propose(kAnalysisKind, targetType, noTarget, std::move(prompt), std::move(payload));
    }
}

}  // namespace quillory::ai
