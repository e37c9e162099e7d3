/*
 * Turns character profiles, rhythm nodes and relationship graph nodes that the caller has already
 * read into the text of three context blocks. chooseChapterCharacters settles who is listed and in
 * what order, and characterBlock then writes the first `count` of that list, so the order decides
 * who is cut. projectionRhythmNodes likewise prepares the nodes that rhythmBlock writes. bondBlock
 * works alone: it gathers events by character, sorts the characters, then writes them while
 * holding back what belongs to later chapters. No state is kept between calls.
 */
#include "features/ai/application/context_character_blocks.h"

#include "features/ai/domain/ai_domain_errors.h"
#include "features/ai/domain/context_payload.h"
#include "features/ai/domain/token_estimate.h"
#include "core/json.h"
#include "core/text.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace quillory::ai {
namespace {

constexpr int kCharacterStoryChars = 100;
constexpr int kRhythmSummaryChars = 400;
constexpr int kBondSummaryChars = 180;
// Counted in UTF-16 units before the ellipsis, so a cut event line is 161 long.
constexpr int kBondEventLineChars = 160;
constexpr int kBondEventsPerCharacter = 3;

// Names and aliases are compared whole and case-sensitively, so marking part of a name does not
// match it.
bool characterIsMarked(const story::StoryCharacterProfile& profile, const QStringList& marked) {
    if (marked.contains(profile.name)) return true;
    return std::any_of(profile.aliases.begin(), profile.aliases.end(),
                       [&marked](const QString& alias) { return marked.contains(alias); });
}

// The frame words and list punctuation follow the book's language.
QString chbPick(WritingOutputLanguage language, const char16_t* chinese, const char16_t* english) {
    // Any language other than english gets the Chinese words. Both literals must be
    // null-terminated, since no length is passed.
    return QString::fromUtf16(language == WritingOutputLanguage::english ? english : chinese);
}

// Ends without a line break, which the caller adds. An empty list would still produce the frame
// words, so characterBlock checks for names first.
QString unregisteredNote(const QStringList& names, WritingOutputLanguage language) {
    return chbPick(language, u"（作者用 @ 标注但未登记为角色：",
                   u"(Marked with @ by the author but not registered as characters: ") +
           names.join(chbPick(language, u"、", u", ")) +
           chbPick(language, u"；不要为其编造身份、关系或设定，必要时用称谓）",
                   u"; invent no identity, relationship or setting for them, and use a form of address where "
                   u"needed.)");
}

// Optional parts bring their own separators, so a missing stage, tag list or story leaves no empty
// brackets or stray colon. In English a full line reads "- tier · Name (stage) [tag, tag]: story".
QString characterLine(const story::StoryCharacterProfile& profile, WritingOutputLanguage language) {
    QString line = QStringLiteral("- ") + story::storyCharacterRoleTierStorageValue(profile.roleTier) +
                   chbPick(language, u"·", u" · ") + profile.name;
    if (profile.powerStageName && !profile.powerStageName->isEmpty()) {
        line += chbPick(language, u"（", u" (") + *profile.powerStageName + chbPick(language, u"）", u")");
    }
    if (!profile.tags.isEmpty()) {
        line += chbPick(language, u"［", u" [") + profile.tags.join(chbPick(language, u"、", u", ")) +
                chbPick(language, u"］", u"]");
    }
    if (profile.story && !profile.story->isEmpty()) {
        line += chbPick(language, u"：", u": ") + truncateToChars(*profile.story, kCharacterStoryChars);
    }
    return line + u'\n';
}

// 0 for beats, 1 for stages, 2 for the book node, -1 for anything else.
int rhythmNodeRank(const QString& nodeType) {
    // The rank is also the index into the three buckets of projectionRhythmNodes, so a new rank
    // needs a larger array there and a label in rhythmTypeLabel.
    if (nodeType == u"rhythm_minor") return 0;
    if (nodeType == u"rhythm_major") return 1;
    if (nodeType == u"rhythm_book") return 2;
    return -1;
}

// The default case also takes unknown types. Nodes from projectionRhythmNodes never reach it that
// way, because unknown types are dropped there.
QString rhythmTypeLabel(const QString& nodeType, WritingOutputLanguage language) {
    switch (rhythmNodeRank(nodeType)) {
        case 0:
            return chbPick(language, u"小节奏", u"minor beat");
        case 1:
            return chbPick(language, u"大节奏", u"major beat");
        default:
            return chbPick(language, u"全书", u"whole book");
    }
}

QString rhythmSummaryTail(const QString& summary, WritingOutputLanguage language) {
    return summary.isEmpty()
               ? QString()
               : chbPick(language, u"：", u": ") + truncateToChars(summary, kRhythmSummaryChars);
}

// A missing or non-string value reads as an empty string, so a node without a usable id is still
// accepted and merely finds no summary under its own id.
QString projectionText(const json::Json& node, std::string_view key) {
    const json::Json* value = json::presentMember(node, key);
    return value != nullptr && value->is_string() ? json::toQString(value->get_ref<const std::string&>()) : QString();
}

// What bondBlock learns about one character from the events it keeps. latestSource is the greatest
// sort order among their source chapters, and -1 means none of them names a chapter. present means
// at least one event comes from the current chapter.
struct BondCharacterTrack {
    QStringList events;
    qint64 latestSource = -1;
    bool present = false;
};

// Joins label, change and description with a full-width colon in either language and skips the
// last two when empty. A label "Quarrel" with only a description "at the gate" gives "Quarrel：at
// the gate".
QString bondEventLine(const database::StoryGraphNode& node, const json::Json& payload) {
    QStringList parts{node.label};
    const QString change = payloadText(payload, "relationshipChange");
    if (!change.isEmpty()) parts << change;
    const QString description = payloadText(payload, "description");
    if (!description.isEmpty()) parts << description;
    QString line = parts.join(QStringLiteral("："));
    if (line.size() > kBondEventLineChars) line = line.left(kBondEventLineChars) + QStringLiteral("…");
    return line;
}

}  // namespace

// Takes `filtered` by value because the list is extended and reordered in place.
ChapterCharacters chooseChapterCharacters(std::vector<story::StoryCharacterProfile> filtered,
                                          const std::vector<story::StoryCharacterProfile>& profiles,
                                          const QStringList& markedNames) {
    ChapterCharacters chosen{std::move(filtered), {}};
    // With no marks there is nothing to add, move or report, so the filtered order stays as it
    // was.
    if (markedNames.isEmpty()) return chosen;
    QSet<QString> listed;
    // Characters are told apart by block id, not by name, so two people with the same name can
    // both be listed.
    for (const story::StoryCharacterProfile& profile : chosen.characters) listed.insert(profile.characterBlockId);
    for (const story::StoryCharacterProfile& profile : profiles) {
        if (!listed.contains(profile.characterBlockId) && characterIsMarked(profile, markedNames)) {
            chosen.characters.push_back(profile);
        }
    }
    // Marked characters must come first because characterBlock keeps only the front of the list.
    // The partition is stable, so neither group loses its list order.
    std::stable_partition(chosen.characters.begin(), chosen.characters.end(),
                          [&markedNames](const story::StoryCharacterProfile& profile) {
                              return characterIsMarked(profile, markedNames);
                          });
    // Searching the chosen list is enough: the loop above has already added each profile that a
    // mark matches, so a name not found here matches no profile at all.
    for (const QString& name : markedNames) {
        const bool registered = std::any_of(chosen.characters.begin(), chosen.characters.end(),
                                            [&name](const story::StoryCharacterProfile& profile) {
                                                return profile.name == name || profile.aliases.contains(name);
                                            });
        if (!registered) chosen.unregistered << name;
    }
    // Sorting makes the note independent of the order in which the names were marked.
    std::sort(chosen.unregistered.begin(), chosen.unregistered.end());
    return chosen;
}

// An empty character list gives a placeholder with an item count of 0, but the unregistered names
// are still reported, since marks may exist even when no profile matches them.
ContextBlock characterBlock(const ChapterCharacters& chosen, int count, WritingOutputLanguage language) {
    if (chosen.characters.empty()) {
        QString content =
            chbPick(language, u"（本章暂无已知出场角色）", u"(No known characters appear in this chapter.)");
        if (!chosen.unregistered.isEmpty())
            content += u'\n' + unregisteredNote(chosen.unregistered, language) + u'\n';
        return ContextBlock::of(contextkey::character).withEstimatedContent(std::move(content), 0);
    }
    // A negative count is treated as 0. With 12 characters and a count of 8, eight lines are
    // written and the note below reports 4 left out; with a count of 0 only the heading and the
    // notes remain.
    const qsizetype taken = std::min<qsizetype>(std::max(count, 0), qsizetype(chosen.characters.size()));
    QString content = chbPick(language, u"当前章出场角色：\n", u"Characters in this chapter:\n");
    for (qsizetype i = 0; i < taken; ++i)
        content += characterLine(chosen.characters[std::size_t(i)], language);
    if (taken < qsizetype(chosen.characters.size())) {
        content += chbPick(language, u"（另有 ", u"(") +
                   QString::number(qsizetype(chosen.characters.size()) - taken) +
                   chbPick(language, u" 个相关角色超出上限，未注入）\n",
                           u" more related characters are over the limit and left out.)\n");
    }
    if (!chosen.unregistered.isEmpty()) content += unregisteredNote(chosen.unregistered, language) + u'\n';
    return ContextBlock::of(contextkey::character, count).withEstimatedContent(std::move(content), int(taken));
}

// Sorts nodes into one bucket per rank and joins the buckets. Nodes read as book, beat A, stage,
// beat B come out as beat A, beat B, stage, book.
std::vector<RhythmOutlineNode> projectionRhythmNodes(const json::Json& projection) {
    const json::Json* graphNodes = json::presentMember(projection, "graphNodes");
    if (graphNodes == nullptr) return {};
    if (!graphNodes->is_array()) throw AiValueTypeError(QStringLiteral("graphNodes"));
    std::array<std::vector<RhythmOutlineNode>, 3> ranked;
    for (const json::Json& node : *graphNodes) {
        // One malformed entry fails the whole call, even after valid nodes were collected, so the
        // caller never gets a partial outline.
        if (!node.is_object()) throw AiValueTypeError(QStringLiteral("graphNodes"));
        RhythmOutlineNode outline{projectionText(node, "id"), projectionText(node, "nodeType"), {}};
        const int rank = rhythmNodeRank(outline.nodeType);
        // The projection may hold nodes of other kinds; they are passed over without an error.
        if (rank < 0) continue;
        const json::Json* label = json::presentMember(node, "label");
        // A missing or non-string label falls back to the node type, so the line still names
        // something. A label that is an empty string is kept as it is.
        outline.label = label != nullptr && label->is_string() ? json::toQString(label->get_ref<const std::string&>())
                                                               : outline.nodeType;
        ranked[std::size_t(rank)].push_back(std::move(outline));
    }
    std::vector<RhythmOutlineNode> nodes = std::move(ranked[0]);
    nodes.insert(nodes.end(), ranked[1].begin(), ranked[1].end());
    nodes.insert(nodes.end(), ranked[2].begin(), ranked[2].end());
    return nodes;
}

// `count` is only recorded on the block and does not shorten the text here; the nodes and
// neighbours passed in are all written.
ContextBlock rhythmBlock(const std::vector<RhythmOutlineNode>& nodes,
                         const QHash<QString, QString>& summaries,
                         const std::vector<RhythmNeighbourEntry>& neighbours, int count,
                         WritingOutputLanguage language) {
    QString text;
    if (!nodes.empty()) {
        text +=
            chbPick(language, u"当前大纲（用于创作方向；未发生的计划不得当作正文事实）：\n",
                    u"Current outline (for direction; plans not yet written are never facts of the text):\n");
        for (const RhythmOutlineNode& node : nodes) {
            // A node id without an entry in `summaries` yields an empty string, and
            // rhythmSummaryTail then adds nothing after the label.
            text += QStringLiteral("- [") + rhythmTypeLabel(node.nodeType, language) + QStringLiteral("] ") +
                    node.label + rhythmSummaryTail(summaries.value(node.id), language) + u'\n';
        }
    }
    if (!neighbours.empty()) {
        // The blank line separates the two sections and is left out when there is no outline
        // above.
        if (!text.isEmpty()) text += u'\n';
        text += chbPick(language, u"相邻节奏段：\n", u"Neighbouring beats:\n");
        for (const RhythmNeighbourEntry& entry : neighbours) {
            text += QStringLiteral("- [") + entry.heading + QStringLiteral("] ") + entry.label +
                    rhythmSummaryTail(entry.summary, language) + u'\n';
        }
    }
    const ContextBlock block = ContextBlock::of(contextkey::rhythm, count);
    // Trimming drops the last line break and leaves an empty string when both inputs were empty,
    // which selects the placeholder.
    QString content = text::trimmed(text);
    if (content.isEmpty())
        return block.withContent(chbPick(language, u"（暂无节奏规划）", u"(No beats planned yet.)"), 0, 0);
    return block.withEstimatedContent(std::move(content), int(nodes.size() + neighbours.size()));
}

// bondBlock does not fall back to this text: without character nodes it writes its heading alone.
// The caller has to choose between the two.
ContextBlock bondUnavailableBlock(int count, WritingOutputLanguage language) {
    return ContextBlock::of(contextkey::bondEvent, count)
        .withContent(chbPick(language, u"（暂无可用人物关系）", u"(No relationships to use yet.)"), 0, 0);
}

ContextBlock bondBlock(const std::vector<database::StoryGraphNode>& bundleNodes,
                       const database::StoryChapter& current,
                       const std::vector<database::StoryChapter>& chapters, int count,
                       WritingOutputLanguage language) {
    QHash<QString, qint64> chapterOrder;
    for (const database::StoryChapter& chapter : chapters) chapterOrder.insert(chapter.id, chapter.sortOrder);
    // A chapter missing from the list counts as later, so material that cannot be placed in time
    // is held back. With the current sort order at 4, sources at 3 or 4 pass and one at 5 does
    // not. The current chapter must itself be in `chapters`, or its own events are dropped too.
    const auto laterOrUnknown = [&](const QString& chapterId) {
        const auto found = chapterOrder.constFind(chapterId);
        return found == chapterOrder.constEnd() || *found > current.sortOrder;
    };

    QHash<QString, BondCharacterTrack> tracks;
    // These point into bundleNodes, so sorting moves no nodes; the vector must stay unchanged
    // during the call.
    std::vector<const database::StoryGraphNode*> characters;
    for (const database::StoryGraphNode& node : bundleNodes) {
        if (node.nodeType == u"bond_character") characters.push_back(&node);
        if (node.nodeType != u"bond_event") continue;
        const json::Json payload = decodePayloadMap(node.payloadJson);
        const QString characterId = payloadText(payload, "characterGraphNodeId");
        // An event that names no character cannot be placed under anyone and is dropped.
        if (characterId.isEmpty()) continue;
        const QString source = payloadText(payload, "sourceChapterId");
        // Events without a source chapter are kept, because nothing shows that they happen later.
        if (!source.isEmpty() && laterOrUnknown(source)) continue;
        BondCharacterTrack& track = tracks[characterId];
        track.events << bondEventLine(node, payload);
        // Such an event is written but says nothing about recency, so it must not affect the sort
        // keys below.
        if (source.isEmpty()) continue;
        track.latestSource = std::max(track.latestSource, chapterOrder.value(source));
        if (source == current.id) track.present = true;
    }
    // Stands in for characters without kept events, so trackOf can return a reference without
    // inserting into the hash.
    static const BondCharacterTrack untracked;
    const auto trackOf = [&tracks](const QString& nodeId) -> const BondCharacterTrack& {
        const auto found = tracks.constFind(nodeId);
        return found == tracks.constEnd() ? untracked : *found;
    };
    // Sorted by presence in the current chapter, then by the latest source chapter, then by sort
    // order, with full ties left in bundle order. If B has an event in this chapter, A last had
    // one at sort order 2 and C has none, the result is B, A, C.
    std::stable_sort(characters.begin(), characters.end(),
                     [&trackOf](const database::StoryGraphNode* a, const database::StoryGraphNode* b) {
                         const BondCharacterTrack& ta = trackOf(a->id);
                         const BondCharacterTrack& tb = trackOf(b->id);
                         if (ta.present != tb.present) return ta.present;
                         if (ta.latestSource != tb.latestSource) return ta.latestSource > tb.latestSource;
                         return a->sortOrder < b->sortOrder;
                     });

    const qsizetype written = std::min<qsizetype>(std::max(count, 0), qsizetype(characters.size()));
    QString content =
        chbPick(language, u"正式人物关系（最新设定，早期章节写作需注意时间先后）：\n",
                u"Relationships (the latest state; mind the order of time when writing earlier chapters):\n");
    for (qsizetype i = 0; i < written; ++i) {
        const database::StoryGraphNode& node = *characters[std::size_t(i)];
        const json::Json payload = decodePayloadMap(node.payloadJson);
        const QString stateSource = payloadText(payload, "stateSourceChapterId");
        // Type, state and summary share one source chapter, so they are held back together when it
        // is later or unknown. The character's label and the events already filtered above are
        // still written.
        const bool withheld = !stateSource.isEmpty() && laterOrUnknown(stateSource);
        content += QStringLiteral("- ") + node.label;
        if (!withheld) {
            const QString type = payloadText(payload, "relationshipType");
            if (!type.isEmpty()) content += chbPick(language, u"｜类型：", u" | kind: ") + type;
            const QString state = payloadText(payload, "currentState");
            if (!state.isEmpty()) content += chbPick(language, u"｜当前：", u" | now: ") + state;
        }
        content += u'\n';
        const QString summary = withheld ? QString() : payloadText(payload, "relationshipSummary");
        if (!summary.isEmpty()) {
            // The summary is cut without an ellipsis, unlike event lines.
            content +=
                chbPick(language, u"  关系概要：", u"  Summary: ") + summary.left(kBondSummaryChars) + u'\n';
        }
        const QStringList& events = trackOf(node.id).events;
        // "Last" means last in bundle order; events are not sorted by chapter. Five events give
        // indexes 2, 3 and 4, while two events start at 0 and are both written.
        for (qsizetype e = std::max<qsizetype>(0, events.size() - kBondEventsPerCharacter); e < events.size(); ++e) {
            content += chbPick(language, u"  关键事件：", u"  Key event: ") + events[e] + u'\n';
        }
    }
    if (written < qsizetype(characters.size())) {
        content += chbPick(language, u"（另有 ", u"(") +
                   QString::number(qsizetype(characters.size()) - written) +
                   chbPick(language, u" 条关系线超出上限，未注入）\n",
                           u" more relationships are over the limit and left out.)\n");
    }
    return ContextBlock::of(contextkey::bondEvent, count).withEstimatedContent(std::move(content), int(written));
}

}  // namespace quillory::ai
