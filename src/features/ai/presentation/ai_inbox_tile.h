#pragma once
// The card of one pending suggestion in the AI inbox, and the readings of a
// suggestion's payload that it shows: the mode's label, a title and a
// snippet. A handler that is not given leaves its button disabled; without
// the region handler the region button is left out.

#include "data/database/tables.h"
#include "features/ai/application/ai_suggestion_review_kind.h"
#include "core/json.h"

#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;

namespace quillory::ai {

namespace inbox {
// The object in the payload text; anything else gives an empty object.
json::Json decodePayload(const QString& payloadJson);
// The localised label of a mode; an unlisted mode is its own label.
QString modeLabel(const QString& mode);
QString titleOf(const json::Json& payload);
// Empty when the payload has no summary, evidence, note or reason text.
QString snippetOf(const json::Json& payload);
// The payload's "mode", or the suggestion's kind without one.
QString modeOf(const database::StorySuggestion& suggestion, const json::Json& payload);
}  // namespace inbox

struct AiInboxTileHandlers {
    std::function<void()> toggleSelection;
    std::function<void()> accept;
    std::function<void()> ignore;
    std::function<void()> editRegion;
};

class AiInboxTile final : public QFrame {
    Q_OBJECT

public:
    AiInboxTile(database::StorySuggestion suggestion, std::optional<AiSuggestionReviewKind> kind, bool selected,
                bool selectionMode, std::optional<QString> error, AiInboxTileHandlers handlers,
                QWidget* parent = nullptr);

    const QString& suggestionId() const { return suggestion_.id; }

private:
    void buildButtons(class QHBoxLayout* row, bool factionWithRegion, bool isFaction);

    database::StorySuggestion suggestion_;
    AiSuggestionReviewKind kind_;
    AiInboxTileHandlers handlers_;
};

}  // namespace quillory::ai
