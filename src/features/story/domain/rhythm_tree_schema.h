#pragma once
// The stored form of a work's rhythm tree: a design graph whose nodes are
// backed by story blocks. Every reader and writer of the tree names its
// kinds, types and payload keys through these constants. All chapter ranges
// stored here are inclusive pairs of storage numbers (sort order + 1 over
// every chapter of the work, preface and appendix included).

#include "core/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillory::story {

// Graph row.
inline const QString kRhythmGraphKind = QStringLiteral("rhythm_tree");
inline const QString kRhythmGraphTitle = QStringLiteral("节奏树");
inline const QString kRhythmGraphStatus = QStringLiteral("draft");

// Graph payload.
inline constexpr std::string_view kRhythmGraphSchemaVersionKey = "schemaVersion";
inline constexpr std::string_view kRhythmGraphLayoutVersionKey = "layoutVersion";
inline constexpr std::string_view kRhythmGraphOriginKey = "origin";
inline constexpr int kRhythmGraphSchemaVersion = 1;
inline constexpr int kRhythmGraphLayoutVersion = 1;
inline constexpr std::string_view kRhythmGraphOriginEmpty = "empty";

// Node types of the graph rows and kinds of their backing blocks; the two
// name a level the same way.
inline const QString kRhythmBookKind = QStringLiteral("rhythm_book");
inline const QString kRhythmStageKind = QStringLiteral("rhythm_major");
inline const QString kRhythmBeatKind = QStringLiteral("rhythm_minor");
inline const QString kRhythmAncillaryKind = QStringLiteral("rhythm_ancillary");

// Edge types. Readers take parent links only from the last two.
inline const QString kRhythmBookToStageEdge = QStringLiteral("book_to_major");
inline const QString kRhythmBookToAncillaryEdge = QStringLiteral("book_to_ancillary");
inline const QString kRhythmStageToBeatEdge = QStringLiteral("major_to_minor");
inline const QString kRhythmContainsEdge = QStringLiteral("contains");

// The stored level of a node, as the "level" payload member spells it.
enum class RhythmStoredLevel { book, major, minor, ancillary };

QString rhythmStoredLevelText(RhythmStoredLevel level);
// rhythm_book = book, rhythm_major = major, rhythm_ancillary = ancillary,
// any other kind = minor.
RhythmStoredLevel rhythmStoredLevelOfKind(QStringView kind);
// The block payload's "level" when it names one, else the block kind's.
RhythmStoredLevel rhythmStoredLevelOf(const json::Json& blockPayload, QStringView blockKind);

// Node payload: {"source": "block", "level": <level>}.
inline constexpr std::string_view kRhythmNodeSourceKey = "source";
inline constexpr std::string_view kRhythmNodeSourceBlock = "block";
json::Json rhythmNodePayload(RhythmStoredLevel level);

// Block payload members; all optional when read.
inline constexpr std::string_view kRhythmLevelKey = "level";
inline constexpr std::string_view kRhythmGraphIdKey = "graphId";
// Blank counts as absent.
inline constexpr std::string_view kRhythmParentBlockIdKey = "parentBlockId";
inline constexpr std::string_view kRhythmStartChapterKey = "startChapter";
inline constexpr std::string_view kRhythmEndChapterKey = "endChapter";
inline constexpr std::string_view kRhythmChapterCountKey = "chapterCount";
inline constexpr std::string_view kRhythmOrderKey = "order";
inline constexpr std::string_view kRhythmPlannedWordCountKey = "plannedWordCount";
inline constexpr std::string_view kRhythmPlannedWordsPerChapterKey = "plannedWordsPerChapter";
inline constexpr std::string_view kRhythmPlannedChapterCountKey = "plannedChapterCount";
inline constexpr std::string_view kRhythmTemplateIdKey = "templateId";
inline constexpr std::string_view kRhythmAxisKey = "axis";
inline constexpr std::string_view kRhythmContentKey = "content";
inline constexpr std::string_view kRhythmAncillaryKindKey = "ancillaryKind";
inline constexpr std::string_view kRhythmSummaryOriginKey = "summaryOrigin";
inline constexpr std::string_view kRhythmSummaryFingerprintKey = "summaryFingerprint";
inline constexpr std::string_view kRhythmSummaryLevelKey = "summaryLevel";
inline constexpr std::string_view kRhythmSummaryRunIdKey = "summaryRunId";
inline constexpr std::string_view kRhythmSummaryWordCountKey = "summaryWordCount";
inline constexpr std::string_view kRhythmSummaryUpdatedAtKey = "summaryUpdatedAt";
inline constexpr std::string_view kRhythmConsolidatedFromKey = "consolidatedFrom";
inline constexpr std::string_view kRhythmArcBoundaryScoreKey = "arcBoundaryScore";
// Only node payloads of a book without a block carry a summary.
inline constexpr std::string_view kRhythmNodeSummaryKey = "summary";

// Read defaults. The read model defaults a missing end to 1 and a missing
// order to the node row's sort order; the repository's range readers default
// the end to the start and the order to 0.
inline constexpr int kRhythmDefaultStartChapter = 1;
inline constexpr int kRhythmOutlineDefaultEndChapter = 1;
inline constexpr int kRhythmRepositoryDefaultOrder = 0;
inline constexpr int kRhythmDefaultPlannedWordCount = 0;

// Values of "summaryOrigin".
inline const QString kRhythmSummaryOriginManual = QStringLiteral("manual");
inline const QString kRhythmSummaryOriginTemplate = QStringLiteral("template");
inline const QString kRhythmSummaryOriginAiPlan = QStringLiteral("aiPlan");
inline const QString kRhythmSummaryOriginAiDerived = QStringLiteral("aiDerived");

// Block source types the tree writes.
inline const QString kRhythmSourceTypeTemplate = QStringLiteral("template");
inline const QString kRhythmSourceTypeUser = QStringLiteral("user");
inline const QString kRhythmSourceTypeManual = QStringLiteral("manual");

// Source reference prefixes of a block's "source_ref_json" list.
inline const QString kRhythmSourceRefGraphPrefix = QStringLiteral("graph:");
inline const QString kRhythmSourceRefTemplatePrefix = QStringLiteral("template:");
inline const QString kRhythmSourceRefBlockPrefix = QStringLiteral("block:");

// Ancillary nodes mark a preface or an appendix chapter.
inline const QString kRhythmAncillaryPreface = QStringLiteral("preface");
inline const QString kRhythmAncillaryAppendix = QStringLiteral("appendix");
inline constexpr int kRhythmPrefaceOrder = -1;
inline constexpr int kRhythmAppendixOrder = 1000;
inline const QString kRhythmPrefaceTitle = QStringLiteral("序");
inline const QString kRhythmAppendixTitle = QStringLiteral("附注");
// Ids of derived ancillary nodes: the prefix and the chapter id.
inline const QString kRhythmAncillaryIdPrefix = QStringLiteral("ancillary:");

// Payload text that is blank, not JSON or not an object reads as {}.
json::Json decodeRhythmPayload(const QString& text);
// Strict members: absent or null reads as nothing, a value of another JSON
// type fails with StoryPayloadTypeError naming the key.
std::optional<QString> rhythmPayloadText(const json::Json& payload, std::string_view key);
// Fractions cut toward zero, clamped to the int range.
std::optional<int> rhythmPayloadInt(const json::Json& payload, std::string_view key);

// The book the read model makes up when the graph has none.
inline const QString kRhythmPlaceholderBookNodeId = QStringLiteral("rhythm-placeholder-book-node");

}  // namespace quillory::story
