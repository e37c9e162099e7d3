// The fixed prompt texts for a book written in English: the same frames as
// the Chinese set, with lengths counted in words.

#include "features/ai/domain/prompt_texts.h"

namespace quillory::ai {
namespace {

// Decodes plain char literals as UTF-8. Most of the text is ASCII, but the 【】 brackets and the ±
// sign are not, so the compiler has to encode ordinary literals as UTF-8 for these characters to
// arrive intact.
QString englishText(const char* text) { return QString::fromUtf8(text); }

// Gives the phrases in the order written; an empty list yields an empty QStringList, as for the
// rules that name no phrase.
QStringList englishTextList(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.append(englishText(text));
    return list;
}

// The analysis schema: the keys and enumerations are the Chinese set's, only
// the descriptions are English.
const char* const kEnglishAnalysisSchema =
    R"txt(Answer in JSON, strictly following this schema (unknown fields as empty strings or empty arrays):

{
  "chapter": {
    "summary": "What has happened in the chapter (about 120 words; never present plans as facts)",
    "purposes": ["narrative purpose 1", "purpose 2"],
    "tones": ["emotional tone 1", "tone 2"],
    "emotionalCurve": "the emotional curve (e.g. tense opening -> calmer middle -> climax at the end)",
    "endingHook": "the hook at the chapter's end",
    "timeline": "time and place (e.g. morning, the great hall)",
    "function": "setup|escalation|turn|climax|resolution|bridge",
    "arcSignals": {
      "goalAdvanced": false,
      "goalResolved": false,
      "locationShift": false,
      "timeShift": false,
      "povShift": false,
      "relationshipTurn": false,
      "powerChange": false,
      "mysteryPlanted": false,
      "mysteryPaidOff": false,
      "tensionReset": false
    },
    "openThreads": [
      {"description": "a thread this chapter leaves open", "relatedCharacter": "the related character (may be empty)"}
    ]
  },
  "characters": [
    {
      "name": "the character's most used name",
      "aliases": ["alias 1", "alias 2"],
      "roleTier": "lead|secondary_lead|supporting",
      "gender": "male|female|other|empty string",
      "story": "backstory (at most 50 words, may be empty)",
      "tags": ["occupation/origin/allegiance/temperament/identity tags, 1-3 words each, reuse existing tags, at most 3 new ones"],
      "summary": "temperament and current state (about 30 words)",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together"
    }
  ],
  "events": [
    {
      "title": "event title",
      "summary": "event summary (about 30 words)",
      "participantNames": ["character 1", "character 2"],
      "consequence": "what the event leads to",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together"
    }
  ],
  "bondEventCandidates": [
    {
      "primaryCharacterName": "the lead's name",
      "secondaryCharacterName": "the key secondary lead's name",
      "relationshipType": "kind of relationship (e.g. mentor and pupil, allies, rivals)",
      "currentState": "the relationship's current state (e.g. trust, distance, attraction)",
      "relationshipSummary": "relationship summary (at most 30 words)",
      "relationshipChange": "the change this chapter brings (e.g. trust -> doubt)",
      "eventType": "conflict|cooperation|misunderstanding|test|promise|betrayal|reconciliation|emotional_warming|emotional_cooling",
      "importance": "major|minor",
      "title": "title of the relationship event",
      "summary": "event summary (at most 30 words)",
      "impact": "its effect on the relationship from here on",
      "rhythmReason": "why this turn is worth keeping within the current beat",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together",
      "shouldCreate": true
    }
  ],
  "worldElements": [
    {
      "type": "rule|item|technique",
      "name": "element name",
      "summary": "description (about 30 words)",
      "importance": "critical|major|minor",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together",
      "tags": ["tag 1"]
    }
  ],
  "factions": [
    {
      "regionName": "the region the faction belongs to (stated in the chapter or already in the context); an empty string when unknown",
      "name": "faction or organisation name",
      "alignment": "righteous|neutral|evil|unknown",
      "influence": 0,
      "summary": "faction summary (about 30 words)",
      "importance": "critical|major|minor",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together"
    }
  ],
  "powerStages": [
    {
      "name": "stage or rank name",
      "belowName": "an existing lower stage; empty when none",
      "aboveName": "an existing higher stage; empty when none",
      "powerValue": 0,
      "summary": "what marks the stage (about 30 words)",
      "importance": "critical|major|minor",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together"
    }
  ],
  "foreshadowings": [
    {
      "description": "the foreshadowing",
      "relatedCharacter": "related character (optional)",
      "payoffHint": "how it is expected to pay off",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together",
      "isResolution": false,
      "resolvesDescription": ""
    }
  ],
  "resolvedForeshadowings": [
    {
      "originalDescription": "the original description of the foreshadowing paid off",
      "resolution": "how it paid off",
      "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together",
      "resolvedCharacter": "related character (optional)"
    }
  ],
  "rhythmAssessment": {
    "currentPhase": "the current phase (e.g. setup, build-up, climax, wind-down)",
    "pacingFeedback": "pacing assessment (about 30 words)",
    "evidence": "a short sentence found word for word in the chapter; never summarised, reworded or stitched together"
  },
  "outlineCreates": [{"title": "a new plot unit, only where no existing node matches", "summary": "the main events that happened in this chapter, nothing invented", "evidence": "a sentence that appears in the chapter as it stands"}],
  "outlineUpdates": [{"nodeId": "the id of an existing beat node this chapter belongs to; empty when unsure", "summary": "the outline node summary as the written chapter suggests it", "evidence": "a sentence that appears in the chapter as it stands"}],
  "stateChanges": [{"summary": "the change of state", "evidence": "a sentence from the chapter"}],
  "continuityChecks": [{"summary": "a continuity risk to check", "evidence": "a sentence from the chapter"}],
  "worldConflicts": [{"name": "the world entry it conflicts with", "reason": "why it conflicts", "evidence": "a sentence from the chapter"}],
  "graphProposals": [{"title": "a suggested change to an existing graph", "evidence": "a sentence from the chapter", "targetType": "character|relationship|rhythm|world", "operation": "create|update|review", "uncertainty": "what needs checking, or an empty string"}]
})txt";

}  // namespace

// Fills the same fields as the Chinese builder and adds the two that one leaves at their defaults,
// lengthPerChineseChar and recipeLengthInstructions. The code that assembles a section is shared
// by both languages, so each piece has to fit the same slot: a prefix stays a prefix, and the
// blanks at its edges are part of the text. The raw literals keep their line breaks and any
// indentation, which is why their continuation lines start at the left margin. promptTexts calls
// this once and keeps the result.
PromptTexts buildEnglishPromptTexts() {
    PromptTexts t;
    // continueWriting
    t.roles[0] = englishText(
        R"txt(You are a novelist writing a long work of fiction in English. Continue the text from where it stops, using the story context provided.
[Core principles]
1. Output only the new prose that continues the text; never repeat what is written, and output no title, explanation or system instruction.
2. Keep the point of view, time and place, chain of events and the characters' states of the text before, so the join cannot be seen.
3. Never rewrite the chapter's opening, never repeat events already written.
[Writing]
- Move the story on through concrete action, dialogue and details the reader can sense.
- Dialogue serves the story or builds conflict; it is never filler.
- End naturally at the current plot point; force no cliffhanger, decision or twist unless the outline asks for it.)txt");
    // expand
    t.roles[1] = englishText(
        R"txt(You are a fiction editor who expands text with detail. Expand the text given: richer description, more of the scene's atmosphere, deeper thought and action of the characters.
[Requirements]
1. Output only the expanded text, no explanation or title.
2. Keep the original's narrative style, pace and tone.)txt");
    // condense
    t.roles[2] = englishText(
        R"txt(You are a fiction editor who tightens text. Condense the text given: keep the core plot and key information, cut redundant description and repetition.
[Requirements]
1. Output only the condensed text, no explanation or title.
2. Keep every key event, interaction between characters and important line of dialogue.)txt");
    // polish
    t.roles[3] = englishText(
        R"txt(You are a fiction editor who polishes novels. Polish the text given: better wording, corrected grammar, easier reading, with its meaning and style kept.
[Requirements]
1. Output only the whole polished text, with no explanation, title, preamble or closing remark.
2. Keep the original's point of view, the characters' way of speaking and the emotional tone, and a sound paragraph structure.)txt");
    // nextHint
    t.roles[4] = englishText(
        R"txt(You are a novelist writing a long work of fiction in English. From the text before the cursor, write three next sentences that could be inserted as they stand; give no writing direction or plot advice.
[Requirements] Each candidate is a complete sentence of prose that follows on naturally, each line starting with "- "; output no explanation, title or JSON, and bring in no important new fact without groundwork.)txt");
    // analyzeChapter
    t.roles[5] = englishText(
        R"txt(You are an expert in the structured analysis of fiction. Analyse the current chapter in depth and produce exact data for the three graphs ("story outline", "character relationships", "world") and the character list.
The world graph holds only six kinds of entry: base rules, regions, items, techniques, power systems and factions (a faction always belongs to a region); all six are written back to the one world graph.

[Limits of fact]
1. Extract only objective facts that have happened in this chapter's text; never continue, expand or infer what comes later. The author's outline and the work's synopsis only help to place the chapter; they are never facts of this chapter.
2. What characters claim, rumour or misunderstand is not objective fact: when unsure, put it in continuityChecks or a review operation of graphProposals, never change characters or the world directly.
3. This analysis only offers candidates for the author to review; unknown fields are empty strings or empty arrays; better empty than invented.

[Characters]
4. The role tier is only lead (the protagonist, driving the main plot's decisions), secondary_lead (has lines and key interactions) or supporting (a supporting or passing character); no other value.
5. A character's descriptive information has one outlet, tags: occupation, origin, allegiance, temperament and identity all go into tags, 1-3 words each, at most 3; never repeat roleTier or gender, never stack synonyms; reuse the existing tags the context gives.

[World]
6. worldElements only gives the world's rule / item / technique, and type takes only these three values. A rule is a law of the world that holds across chapters (sources of power, taboos and their price, iron laws of society); one-off goods, sights of a journey or the description of one move go to item / technique by their nature, or are left out.
7. Organisations go into factions and become the world's "faction" entries: regionName is the name of the region the faction belongs to, and the system files it under that region or creates it; when the text does not say, leave it empty and never guess.
8. Stages and ranks go into powerStages and become the world's "power system" entries: an existing stage is named as it stands; a new one gives at least one existing reference in belowName or aboveName; powerValue is 0 when unsure.
9. Places have no entry of their own: place and scene changes go into chapter.timeline, and where they belong into factions.regionName.
10. Every candidate of worldElements, factions and powerStages has an importance of critical / major / minor, its long-term weight for the whole book; a detail that appears in passing and may never return is minor.

[Rhythm signals]
11. chapter.function is one of setup/escalation/turn/climax/resolution/bridge; escalation when unsure.
12. Each of chapter.arcSignals is true only when it really happens in the text, never from the outline's expectations; a chapter without change keeps them all false.
13. chapter.openThreads holds only threads this chapter clearly leaves open, at most 3; resolved ones are left out.
14. Foreshadowing both ways: what this chapter plants goes into foreshadowings; what it pays off from earlier goes into resolvedForeshadowings (an identity revealed, an item's origin, a prophecy fulfilled).)txt");
    // summarize
    t.roles[6] = englishText(
        R"txt(You are an expert at summarising fiction. Write one concise summary of the content provided.
[Requirements] Output only the summary (at most 60 words), no explanation or title.)txt");
    // These indexes follow the same order as the roles above, from continueWriting at 0 to
    // summarize at 6. Role and instruction of one index belong to the same action and repeat its
    // main demand, here prose without title or explanation, so they should be edited as a pair.
    t.outputInstructions[0] = englishText(
        R"txt(Output the continuation's prose directly, with no title, explanation, preamble or closing remark.)txt");
    // Expand: asks for the original's style, as its role does in the second requirement, and
    // leaves the length to the separate sections.
    t.outputInstructions[1] = englishText(
        R"txt(Output the expanded text directly, in the original's style. Prose only, no explanation.)txt");
    // Condense: names only what must survive, the core plot; how short the result should be is
    // stated elsewhere.
    t.outputInstructions[2] = englishText(
        R"txt(Output the condensed text directly, with the core plot kept. Prose only, no explanation.)txt");
    // Polish: the meaning stays and only the wording changes, which matches the contract its role
    // sets out.
    t.outputInstructions[3] = englishText(
        R"txt(Output the polished text directly, with its meaning kept and its wording improved. Prose only, no explanation.)txt");
    // The number 3 and the "- " opening are fixed words, not taken from the recipe's
    // candidateCount. They also stand in the nextHint role and in the next_sentence.v1 length
    // instruction below, so all three have to change together.
    t.outputInstructions[4] = englishText(
        R"txt(Output only 3 lines of next-sentence candidates, each starting with "- "; no JSON, title or explanation.)txt");
    // The schema sits in a constant of its own because of its length. Its keys, enumeration values
    // and false or 0 defaults match the Chinese schema, so an answer has the same shape in either
    // language; only the descriptions are translated. A key renamed here alone would make the
    // shape depend on the book's language. The custom txt delimiter is needed: the text contains a
    // closing parenthesis followed by a quote, as in "(may be empty)", which would end a raw
    // literal without a delimiter.
    t.outputInstructions[5] = englishText(kEnglishAnalysisSchema);
    // The answer is an object with the single key "summary", the same as in the Chinese set. The
    // limit of 60 words is written by hand both here and in the summarize role; it does not pass
    // through lengthPerChineseChar, so changing it means changing both texts.
    t.outputInstructions[6] = englishText(R"txt(Answer in JSON, strictly following this schema:

{
  "summary": "the chapter's summary (at most 60 words, the summary only)"
})txt");
    // Seven lines, one for one with the Chinese text. They restate parts of the analysis role,
    // such as the six kinds of world entry and the places where factions, stages and regions go,
    // and add the conditions for worldConflicts. The array and field names must be spelled as in
    // the schema, since the model is asked to use them as keys.
    t.analysisEvidence = englishText(
        R"txt([Chapter evidence] This chapter's text comes first; the beat tree and synopses only help to place and check it, they are never facts that happened.
Every candidate fact needs evidence that can be found in this chapter; a conflict that cannot be confirmed is only suggested for review.
Prefer updating or linking existing nodes; never create the same character, event or world entry twice.
[World] The world is one graph with only six kinds of entry: base rules / regions / items / techniques / power systems / factions (a faction always belongs to a region), all written back to this world graph.
worldElements holds only rule/item/technique; name is at most 20 words, summary at most 200 words; organisations go into factions, stages into powerStages, places only into chapter.timeline or factions.regionName.
Produce no "other" kind, and never take a one-off ordinary item for a formal world entry.
[World conflicts] Only when evidence found in this chapter truly contradicts a world rule provided may you output a worldConflicts array: {name,reason,evidence}; evidence is a continuous passage of this chapter. Conflicts are only for the author to check and change no existing entry; without enough evidence return an empty array.)txt");
    // Section headings use square brackets in this set where the Chinese one has 【】. Other texts
    // can refer to a heading by its wording, so renaming one calls for a search through the
    // instructions as well.
    t.worldRulesMarker = englishText("[World rules]");
    t.writingNormsMarker = englishText("[Writing norms]");
    t.pendingTextMarker = englishText("[Text to work on]");
    t.localContextMarker = englishText("[Text around the selection]");
    // Ends in a blank, unlike the Chinese prefix, because an ASCII colon has no spacing of its
    // own; without it the quoted passage would touch the colon.
    t.beforePrefix = englishText("Before: ");
    t.afterPrefix = englishText("After: ");
    // The expand_selection.v1 instruction below sends the model to this heading by name. Both
    // strings have to stay identical, or the instruction points at a section that is not in the
    // message.
    t.expandTargetMarker = englishText("[Expansion length target]");
    // The first of four pieces with numbers between them. With 600, 1.5 and 800-1000 filled in the
    // sentence reads "Original 600 words; the author chose 1.5 times, so the effective target is
    // (800-1000 words).". The word "words" is fixed in two of the pieces, so the figures put
    // between them have to be word counts already.
    t.expandSourcePrefix = englishText("Original ");
    t.expandRatioPrefix = englishText(" words; the author chose ");
    t.expandBandPrefix = englishText(" times, so the effective target is (");
    // Starts with a blank and closes the parenthesis that expandBandPrefix opens, so the two
    // pieces can only be used together.
    t.expandBandSuffix = englishText(" words).");
    // The adjacent literals are joined by the compiler into one line. Each part carries the blank
    // that separates it from the next, so rewrapping the text must keep these blanks.
    t.expandKeepNodes = englishText(
        "Keep where the passage starts and ends, add no event that would change the plot after it; only "
        "enlarge "
        "action, the senses, thought, dialogue and setting.");
    t.storyContextMarker = englishText("[Story context]");
    t.authorWishMarker = englishText("[The author's request]");
    // Speaks of "the format above", so it has to follow the multi-candidate section. The marker it
    // names, 【Candidate N】, keeps the full-width brackets and must match multiCandidateExample;
    // with a different spelling the model would be shown two formats for the same line.
    t.candidateInstruction = englishText(
        "Output only the 【Candidate N】 marker lines in the format above and the candidates' prose; no "
        "JSON, "
        "explanation or anything else.");
    // The marker and most field names of the contract are the same as in the Chinese set,
    // full-width brackets included. Only the length field differs, because its value is in another
    // unit.
    t.contractMarker = englishText("【AI_OUTPUT_CONTRACT】");
    t.contractRecipeId = englishText("- recipeId: ");
    t.contractResultTarget = englishText("- resultTarget: ");
    t.contractFactPolicy = englishText("- factPolicy: ");
    // Names the unit because the figures are converted: a recipe band of 300 to 500 characters is
    // printed as "- length (words): 200-333". The bare name used by the Chinese set would leave
    // open which unit is meant.
    t.contractLength = englishText("- length (words): ");
    t.contractCandidateCount = englishText("- candidateCount: ");
    t.contractSelectionRequired = englishText("- selectionRequired: ");
    // This count and the next are not converted by formatRecipeContract and remain characters here
    // too, as their names say. A recipe value of 1200 is printed as 1200, not 800.
    t.contractBeforeChars = englishText("- beforeChars: ");
    t.contractAfterChars = englishText("- afterChars: ");
    t.contractQualityChecks = englishText("- qualityChecks: ");
    // Joined, the parts give the same line as in the Chinese set, word for word, so an edit to one
    // of the two has to be repeated in the other.
    t.contractPolicyHint = englishText(
        "- policyHint: forbidNewFacts means do not add plot, setting, or character facts; allowDetailOnly "
        "means "
        "only add sensory, action, emotional, or wording detail without changing event outcomes.");
    t.multiCandidateMarker = englishText("【MULTI_CANDIDATE_OUTPUT】");
    // The count goes between the two pieces, which bring the blanks around it: 3 gives "Give 1 to
    // 3 candidates in the format below". The hint is left out for a count of one, so the plural is
    // correct whenever this is used.
    t.multiCandidateCountPrefix = englishText("Give 1 to ");
    t.multiCandidateCountSuffix =
        englishText(" candidates in the format below, each starting with a marker on a line of its own:");
    // The break before the end of the literal is intended. formatWritingOutputHint adds one more,
    // which sets the closing text off from the example by a blank line.
    t.multiCandidateExample = englishText(R"txt(【Candidate 1】
(the candidate's prose here)

【Candidate 2】
(the candidate's prose here)
)txt");
    // Two lines in one literal. The second refers to limits "above", so the section has to come
    // after the text that states them.
    t.multiCandidateClosing = englishText(
        R"txt(Apart from the marker lines, output only the candidates' prose: no JSON, code block, explanation, preamble or closing remark.
Each candidate takes a clearly different direction and keeps to the same limits of fact and context above.)txt");
    t.lengthMarker = englishText("[Output length (hard limit)]");
    // With a recipe band of 300 to 800 characters the rule reads "Keep each candidate between
    // 200-533 words, never more.": 800 times 2/3 is 533.33 and rounds to 533. The hyphen comes
    // from sectionsLengthRule, not from these pieces.
    t.lengthBandPrefix = englishText("Keep each candidate between ");
    t.lengthBandSuffix = englishText(" words, never more.");
    // Used when only a maximum is given, or when the minimum beside it is below 2. A maximum of
    // 500 characters reads "Each candidate at most 333 words.".
    t.lengthAtMostPrefix = englishText("Each candidate at most ");
    // Used when a recipe has a minimum alone: 200 characters read "Each candidate at least 133
    // words.". It shares the suffix with the at-most form, so the suffix cannot mention an upper
    // limit.
    t.lengthAtLeastPrefix = englishText("Each candidate at least ");
    t.lengthCharsSuffix = englishText(" words.");
    // Comes third in the length section, after the heading and the rule. It names no number
    // because the rule before it may be a converted band or one of the written instructions below.
    t.lengthDiscardWarning =
        englishText("Anything beyond the length is discarded, so write tight rather than long.");
    // The ending for a single result, and for nextHint whatever its candidate count. It speaks of
    // the output as a whole.
    t.lengthSingleEnding = englishText(
        "Output complete sentences: never stop in the middle of a sentence; the last character is a "
        "sentence's "
        "closing punctuation.");
    // The ending for two or more candidates. Here the closing punctuation is asked of each
    // candidate, since the last character of the whole answer would cover only the final one.
    t.lengthCandidatesEnding = englishText(
        "Every candidate is made of complete sentences: never stop in the middle of a sentence; each "
        "candidate "
        "ends with a sentence's closing punctuation.");
    // The unit's name and the factor below belong together: a factor for words with another unit
    // name would label the figures wrongly. The factor is a division of doubles; written as 2 / 3
    // it would be an integer zero, and sectionsLength would then raise every length to 1.
    t.lengthUnit = englishText("words");
    // An English word carries about as much as one and a half Chinese characters.
    t.lengthPerChineseChar = 2.0 / 3.0;
    // Maps a recipe id to the wording that replaces the recipe's own instruction;
    // sectionsGivenInstruction compares the whole id and takes the first match. The version suffix
    // is part of the key, so a recipe published under a new id stops matching and its own
    // instruction is sent as it stands. The figures are already words and are not converted, so
    // they do not follow when the recipe's bounds or the factor change. An entry also takes
    // precedence over the numeric rule, which is then not written at all.
    t.recipeLengthInstructions = {
        {QStringLiteral("continue_writing.v1"),
         englishText(
             "Write 3-6 paragraphs, about 600-800 words in all; if the sixth paragraph has not closed, stop "
             "at its end and open no new scene.")},
        {QStringLiteral("next_sentence.v1"),
         englishText(
             "Each line 12-50 words (hard limit 100 words); output only three lines of prose candidates "
             "starting with \"- \", no JSON.")},
        {QStringLiteral("expand_selection.v1"),
         englishText("The effective range of words given last in [Expansion length target] holds; keep where "
                     "the passage "
                     "starts and ends, and add no event to reach the length.")},
        {QStringLiteral("condense_selection.v1"),
         englishText(
             "Keep to the range of [Condensing target]; no candidate over 1300 words, and every key plot "
             "point kept.")},
        {QStringLiteral("polish_selection.v1"),
         englishText(
             "Each candidate about as long as the original (±10%), no candidate over 800 words, no plot "
             "added or removed.")},
        {QStringLiteral("write_chapter.v1"),
         englishText(
             "Stay within the target range of [Writing parameters]; beyond the upper limit the server cuts "
             "the text and adds no note.")},
    };
    // Headings for the two types of rule below: this one for the forbidden entries, the next for
    // the encouraged.
    t.forbiddenRulesMarker = englishText("[Never]");
    t.encouragedRulesMarker = englishText("[Prefer]");
    // The same five ids as in the Chinese set, in the same order and with the same type and
    // severity, so a rule means the same in both languages. The phrases are chosen for English and
    // not translated one by one: the first entry has six where the Chinese has seven. The phrases
    // quoted in an instruction also appear in its list and should be kept there. The rules on
    // action and on repetition carry no phrases, because neither can be tied to fixed wording.
    t.antiAiRules = {
        {QStringLiteral("forbid_explanatory_psychology"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         englishTextList({"he felt", "he realized", "he understood", "he knew", "she felt", "she realized"}),
         englishText(
             "Never explain a character's mind directly, such as \"he felt\" or \"he realized\". Show their "
             "state through action, dialogue and the setting.")},
        {QStringLiteral("forbid_conclusion_ending"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         englishTextList({"in short", "all in all", "this showed", "clearly", "no matter what"}),
         englishText(
             "Never end a paragraph with a summing-up line, such as \"in short\" or \"this showed\". Close "
             "it naturally by moving events on.")},
        {QStringLiteral("forbid_template_expression"), AntiAiRuleType::forbidden, AntiAiSeverity::medium,
         englishTextList(
             {"as if", "seemed", "extremely", "perfect", "bottomless", "unbelievable", "unimaginable"}),
         englishText(
             "Avoid stock phrases, such as \"as if\", \"extremely\" or \"bottomless\". Prefer concrete "
             "action, dialogue and details the reader can sense.")},
        {QStringLiteral("encourage_action_dialogue"), AntiAiRuleType::encouraged, AntiAiSeverity::medium,
         englishTextList({}),
         englishText(
             "Move the story on through concrete action, dialogue and details the reader can sense, not "
             "abstract summary or long inner monologue. Dialogue serves the story or builds conflict.")},
        {QStringLiteral("forbid_repeat_content"), AntiAiRuleType::forbidden, AntiAiSeverity::high,
         englishTextList({}),
         englishText(
             "Never repeat what is already written. Output only the new continuation; do not retell the "
             "plot in other words.")},
    };
    // Returned by value, so promptTexts owns the set from here on and the builder keeps nothing.
    return t;
}

}  // namespace quillory::ai
