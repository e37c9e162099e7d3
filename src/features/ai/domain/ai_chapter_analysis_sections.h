#pragma once
// What the result view of a chapter analysis shows, read leniently from the
// text the AI returned: the object found in it, then titled sections of
// labelled texts, lists, chips and item cards. Malformed data never fails:
// a wrong or missing value only hides its row or section.

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillory::ai {

struct AiAnalysisItemCard {
    // Each shown only when not empty.
    QString title;
    QString subtitle;

    friend bool operator==(const AiAnalysisItemCard&, const AiAnalysisItemCard&) = default;
};

enum class AiAnalysisPartKind {
    // A small label above one value.
    LabeledText,
    // A label above one bullet line per entry.
    LabeledList,
    // A label above a wrapping row of chips.
    ChipRow,
    // Plain lines, no label.
    Lines,
    // One card per item.
    ItemCards,
};

struct AiAnalysisPart {
    AiAnalysisPartKind kind = AiAnalysisPartKind::LabeledText;
    // A localisation key; empty for lines and cards.
    QString labelKey;
    QString text;
    QStringList entries;
    std::vector<AiAnalysisItemCard> cards;

    friend bool operator==(const AiAnalysisPart&, const AiAnalysisPart&) = default;
};

struct AiAnalysisSection {
    // A localisation key.
    QString titleKey;
    std::vector<AiAnalysisPart> parts;

    friend bool operator==(const AiAnalysisSection&, const AiAnalysisSection&) = default;
};

class AiChapterAnalysisSections {
public:
    // The trimmed text, else the part from its first "{" to its last "}",
    // whichever first decodes to an object; nothing when neither does.
    static std::optional<json::Json> parse(const QString& text);

    // Text trimmed; absent or null gives empty, other values their JSON form.
    static QString string(const json::Json* value);
    // Each entry as text; empty ones dropped. Not a list: empty.
    static QStringList stringList(const json::Json* value);
    // The object entries. Not a list: empty.
    static std::vector<const json::Json*> items(const json::Json* value);
    // The object itself, else an empty object.
    static const json::Json& map(const json::Json* value);

    // Translated when in the table, else the value unchanged; empty stays empty.
    static QString tierLabel(const QString& tier);
    static QString functionLabel(const QString& function);
    // Translated when in the table, else nothing.
    static std::optional<QString> signalLabel(const QString& key);

    static std::optional<AiAnalysisSection> chapterSection(const json::Json& object);
    // The collections in their fixed order; each only with at least one item.
    static std::vector<AiAnalysisSection> collectionSections(const json::Json& object);
    static std::optional<AiAnalysisSection> rhythmSection(const json::Json& object);
    // Chapter, collections, rhythm.
    static std::vector<AiAnalysisSection> sections(const json::Json& object);

    // The object written again, indented by two spaces, members in their order.
    static QString rawJson(const json::Json& object);
};

}  // namespace quillory::ai
