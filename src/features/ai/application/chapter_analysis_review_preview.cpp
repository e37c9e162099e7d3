/*
 * Turns one stored suggestion into the preview a reviewer sees, with the layout chosen by the
 * "mode" in its JSON payload. buildChapterAnalysisPreview decodes the payload, awaits the chapter
 * or block row that the mode needs, and passes both to one of the synchronous preview functions,
 * which do not touch the repository. The review_payload readers decide how strict the reading is:
 * text throws on a value of the wrong kind, while decodePayload, coerceMap and joinList turn one
 * into an empty result.
 */
#include "features/ai/application/chapter_analysis_review_preview.h"

#include "core/text.h"
#include "features/ai/domain/ai_domain_errors.h"
#include "features/story/data/story_block_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/domain/ai_story_suggestion_modes.h"

namespace quillory::ai {

using json::Json;

namespace review_payload {

// Malformed JSON and valid JSON that is not an object, such as a list, both end as an empty
// object. Callers can therefore look up members without checking first, and each lookup then finds
// nothing.
Json decodePayload(const QString& text) {
    std::optional<Json> decoded = json::parse(text);
    return decoded && decoded->is_object() ? std::move(*decoded) : Json::object();
}

// Returns a copy, so the result stays valid independently of the map it was read from.
Json coerceMap(const Json* value) { return value != nullptr && value->is_object() ? *value : Json::object(); }

QString text(const Json& map, std::string_view key) {
    const Json* value = json::presentMember(map, key);
    if (value == nullptr) return {};
    // The key becomes the error's text, so a failure names the offending member. Its size is
    // passed along because a string_view need not end in a zero character.
    if (!value->is_string()) throw AiValueTypeError(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return json::toQString(value->get_ref<const std::string&>());
}

QString joinList(const Json* value) {
    if (value == nullptr || !value->is_array()) return {};
    QStringList parts;
    for (const Json& element : *value) {
        // The name before "::" is looked up among namespaces and types only, so this reaches the
        // text namespace and not the function text above. Elements whose text forms are " calm ",
        // "" and "tense" give "calm / tense".
        const QString part = text::trimmed(json::textForm(element));
        if (!part.isEmpty()) parts.append(part);
    }
    return parts.join(QStringLiteral(" / "));
}

QString displayValue(const Json* value) {
    // The null check matters for values taken straight from an object's items, which have not
    // passed through presentMember. Without it a JSON null would go on to textForm.
    if (value == nullptr || value->is_null()) return {};
    if (value->is_array()) return joinList(value);
    return text::trimmed(json::textForm(*value));
}

// Text made only of whitespace counts as empty and gets the placeholder; anything else comes back
// trimmed.
QString displayOrPlaceholder(const QString& text, const ChapterAnalysisReviewStrings& strings) {
    const QString trimmed = text::trimmed(text);
    return trimmed.isEmpty() ? strings.empty() : trimmed;
}

}  // namespace review_payload

namespace {

using review_payload::coerceMap;
using review_payload::text;

const Json* member(const Json& map, std::string_view key) { return json::presentMember(map, key); }

// The first of the two that is not blank.
QString either(const QString& first, const QString& second) { return text::isBlank(first) ? second : first; }

}  // namespace

// One filled side is enough: a new block has a proposed title and no current one, and still gets a
// comparison. Previews that set neither title, such as the chapter one, report false.
bool ChapterAnalysisPreview::hasTitleComparison() const {
    return !text::isBlank(currentTitle) || !text::isBlank(proposedTitle);
}

bool ChapterAnalysisPreview::hasSummaryComparison() const {
    return !text::isBlank(currentSummary) || !text::isBlank(proposedSummary);
}

// All four detail rows are added even when their values are empty. The two lists are lenient, so a
// wrong kind gives an empty row, whereas a wrong kind in "emotionalCurve" or "endingHook" throws.
// Without a chapter the current summary stays empty.
ChapterAnalysisPreview chapterMetaPreview(const Json& payload, const std::optional<database::StoryChapter>& chapter,
                                          const ChapterAnalysisReviewStrings& strings) {
    ChapterAnalysisPreview preview;
    preview.title = strings.pick(u"章节概述更新", u"Chapter Summary Patch");
    preview.tags = {strings.pick(u"章节", u"Chapter")};
    preview.currentSummary = chapter ? chapter->summary : QString();
    preview.proposedSummary = text(payload, "summary");
    preview.details = {
        {strings.pick(u"叙事目的", u"Purposes"), review_payload::joinList(member(payload, "purposes"))},
        {strings.pick(u"情感基调", u"Tones"), review_payload::joinList(member(payload, "tones"))},
        {strings.pick(u"情绪曲线", u"Emotional Curve"), text(payload, "emotionalCurve")},
        {strings.pick(u"章末钩子", u"Ending Hook"), text(payload, "endingHook")},
    };
    return preview;
}

// The update flag changes only the first tag. The current side depends on whether an existing row
// was passed, so the two are independent of each other.
ChapterAnalysisPreview blockPreview(const Json& payload, bool update, const std::optional<database::StoryBlock>& existing,
                                    const ChapterAnalysisReviewStrings& strings) {
    // "block" is not a key of the block kind table, so a payload without a kind gets the general
    // block label. With kind "event" and title " Duel " the English heading becomes "Event: Duel".
    const QString kind = either(text(payload, "blockKind"), QStringLiteral("block"));
    const QString kindLabel = strings.blockKindLabel(kind);
    ChapterAnalysisPreview preview;
    preview.proposedTitle = text(payload, "title");
    preview.proposedSummary = text(payload, "summary");
    preview.title = strings.blockTitle(kindLabel, preview.proposedTitle);
    preview.tags = {update ? strings.pick(u"更新", u"Update") : strings.pick(u"新增", u"Create"), kindLabel};
    if (existing) {
        preview.currentTitle = existing->title;
        preview.currentSummary = existing->summary;
    }
    // Kept in a named local because items() only refers to the object. Looping over
    // coerceMap(...).items() directly could leave the loop reading a destroyed temporary.
    const Json facts = coerceMap(member(payload, "payload"));
    for (const auto& [key, value] : facts.items()) {
        // "sourceType" is left out of the rows shown. Other facts appear unless their display text
        // is empty, so a null, an empty list or a blank string adds no row.
        if (key == "sourceType") continue;
        const QString shown = review_payload::displayValue(&value);
        if (shown.isEmpty()) continue;
        preview.details.push_back({strings.detailLabel(json::toQString(key)), shown});
    }
    const Json evidence = coerceMap(member(payload, "evidence"));
    // The row depends on the evidence object having members, not on the excerpt: evidence without
    // "excerptSummary" still adds a row with an empty value.
    if (!evidence.empty()) preview.details.push_back({strings.sourceEvidence(), text(evidence, "excerptSummary")});
    return preview;
}

// Merges two sources, the payload itself and its nested "bondEventCandidate". A missing or
// non-object candidate reads as empty, so every lookup then falls through to the payload.
ChapterAnalysisPreview relationshipPreview(const Json& payload, const ChapterAnalysisReviewStrings& strings) {
    const Json candidate = coerceMap(member(payload, "bondEventCandidate"));
    const Json evidence = coerceMap(member(payload, "evidence"));
    // The candidate's value, else the payload's; the names the other way round.
    const auto fromCandidate = [&](std::string_view key) { return either(text(candidate, key), text(payload, key)); };
    // Both texts are read before either compares them, so a wrong kind in one object throws even
    // when the other's value would be chosen. If the payload names "Lin" and the candidate "Lin
    // Wei", "Lin" is shown; for importance, reason, impact and event type the candidate would win.
    const auto fromPayload = [&](std::string_view key) { return either(text(payload, key), text(candidate, key)); };
    const QString primary = fromPayload("primaryCharacterName");
    const QString secondary = fromPayload("secondaryCharacterName");
    ChapterAnalysisPreview preview;
    const QString title = text::trimmed(text(payload, "title"));
    // A blank title is replaced by one built from the names: "Lin" and "Mei" give "Lin - Mei Bond
    // Event" in English.
    preview.title = !title.isEmpty() ? title
                                     : primary + QStringLiteral(" - ") + secondary +
                                           strings.pick(u" 关系事件", u" Bond Event");
    preview.tags = {strings.pick(u"关系大事件候选", u"Bond Event Candidate"),
                    strings.eventTypeLabel(fromCandidate("eventType"))};
    preview.proposedSummary = text(payload, "summary");
    QStringList beat;
    // Blank parts are dropped before joining so that no stray separator appears: "Turning Point"
    // and "3-5" give "Turning Point / 3-5", and the range alone gives "3-5".
    for (const QString& part : {text(payload, "rhythmNodeTitle"), text(payload, "rhythmChapterRange")}) {
        if (!text::isBlank(part)) beat.append(part);
    }
    preview.details = {
        {strings.pick(u"主角", u"Primary Character"), primary},
        {strings.pick(u"关键次主角", u"Key Secondary Lead"), secondary},
        {strings.pick(u"小节奏锚点", u"Minor Rhythm Beat"), beat.join(QStringLiteral(" / "))},
        {strings.pick(u"重要性", u"Importance"), fromCandidate("importance")},
        {strings.pick(u"触发依据", u"Beat Trigger"), fromCandidate("rhythmReason")},
        {strings.pick(u"关系影响", u"Relationship Impact"), fromCandidate("impact")},
        {strings.pick(u"正文依据", u"Evidence"), text(evidence, "excerptSummary")},
    };
    return preview;
}

// Fills neither titles nor summaries, so both comparison checks are false and the assessment
// appears only in the two detail rows.
ChapterAnalysisPreview rhythmPreview(const Json& payload, const ChapterAnalysisReviewStrings& strings) {
    ChapterAnalysisPreview preview;
    preview.title = strings.pick(u"节奏评估", u"Rhythm Assessment");
    preview.tags = {strings.pick(u"只读评估", u"Review Note")};
    preview.details = {
        {strings.pick(u"当前阶段", u"Current Phase"), text(payload, "currentPhase")},
        {strings.pick(u"节奏反馈", u"Pacing Feedback"), text(payload, "pacingFeedback")},
    };
    return preview;
}

// The evidence row is added unconditionally, unlike in blockPreview, and is empty when there is no
// excerpt.
ChapterAnalysisPreview reviewNotePreview(const Json& payload, const ChapterAnalysisReviewStrings& strings) {
    ChapterAnalysisPreview preview;
    preview.title = strings.reviewNoteTitle(text(payload, "candidateType"));
    preview.tags = {strings.pick(u"待审候选", u"Review Candidate")};
    preview.proposedSummary = text(payload, "summary");
    const Json evidence = coerceMap(member(payload, "evidence"));
    preview.details = {{strings.sourceEvidence(), text(evidence, "excerptSummary")}};
    return preview;
}

// The fallback for modes that no other branch handles, including an empty mode from a payload that
// could not be decoded. An unfamiliar mode is shown unchanged as the tag, and only "analysis" gets
// a label.
ChapterAnalysisPreview genericPreview(const QString& mode, const Json& payload,
                                      const ChapterAnalysisReviewStrings& strings) {
    ChapterAnalysisPreview preview;
    preview.title = strings.pick(u"分析结果", u"Analysis Result");
    preview.tags = {mode == u"analysis" ? strings.pick(u"原始分析", u"Raw Analysis") : mode};
    preview.proposedSummary = text(payload, "rawText");
    return preview;
}

// The suggestion and strings are taken by value so that they live in the coroutine frame across
// each suspension. The repository is a reference, so the caller must keep it alive until the task
// finishes.
QCoro::Task<ChapterAnalysisPreview> buildChapterAnalysisPreview(story::StoryRepository& repository,
                                                                database::StorySuggestion suggestion,
                                                                ChapterAnalysisReviewStrings strings) {
    const Json payload = review_payload::decodePayload(suggestion.payloadJson);
    const QString mode = text(payload, "mode");
    if (mode == u"chapter_meta") {
        // The suggestion's own chapter wins, and an empty id counts as absent. With chapterId ""
        // and targetId "c7", chapter "c7" is read; with neither, the preview is built without a
        // current summary.
        const std::optional<QString> chapterId =
            suggestion.chapterId && !suggestion.chapterId->isEmpty() ? suggestion.chapterId : suggestion.targetId;
        std::optional<database::StoryChapter> chapter;
        if (chapterId && !chapterId->isEmpty()) {
            QCoro::Task<database::StoryChapter> reading = repository.getChapterOrThrow(*chapterId);
            chapter = co_await reading;
        }
        co_return chapterMetaPreview(payload, chapter, strings);
    }
    // A character proposal is a block proposal of kind "character".
    const bool update = mode == u"block_update" || mode == u"character_block_update";
    if (update || mode == u"block_create" || mode == u"character_block_create") {
        std::optional<database::StoryBlock> existing;
        // Creation modes also look up the target when one is given. A lookup that finds no block
        // leaves the current side empty instead of failing, unlike the chapter read above.
        if (suggestion.targetId && !suggestion.targetId->isEmpty()) {
            QCoro::Task<std::optional<database::StoryBlock>> reading = repository.blocks().getBlock(*suggestion.targetId);
            existing = co_await reading;
        }
        co_return blockPreview(payload, update, existing, strings);
    }
    if (mode == u"relationship_review") co_return relationshipPreview(payload, strings);
    if (mode == u"rhythm_assessment") co_return rhythmPreview(payload, strings);
    if (mode == u"chapter_analysis_review_note") co_return reviewNotePreview(payload, strings);
    co_return genericPreview(mode, payload, strings);
}

// Reads "mode" directly instead of through text, so a mode of the wrong kind is passed on as no
// mode and does not throw as it would when building the preview.
bool isReadOnlyAnalysisSuggestion(const database::StorySuggestion& suggestion) {
    const Json payload = review_payload::decodePayload(suggestion.payloadJson);
    const Json* mode = json::presentMember(payload, "mode");
    return story::AiStorySuggestionModes::isReadOnlyAnalysis(
        mode != nullptr && mode->is_string() ? std::optional(json::toQString(mode->get_ref<const std::string&>()))
                                             : std::nullopt);
}

}  // namespace quillory::ai
