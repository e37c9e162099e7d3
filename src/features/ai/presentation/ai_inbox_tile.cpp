/*
 * Draws one pending suggestion as a card and decides which buttons it offers. The suggestion's
 * payload text is parsed to a JSON object, and the mode, title, snippet and region are read from
 * it with fallbacks, so a text that does not parse still gives a card. The constructor lays the
 * rows out from top to bottom and then calls buildButtons(), which relies on kind_, handlers_ and
 * suggestion_ being set. The card changes no data itself: its clicks run the handlers its owner
 * passed in.
 */
#include "features/ai/presentation/ai_inbox_tile.h"

#include "core/text.h"
#include "features/ai/presentation/ai_page_controls.h"
#include "features/story/domain/ai_story_suggestion_modes.h"
#include "l10n/localized_text.h"
#include "shared/appearance/app_theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace quillory::ai {

using json::Json;

namespace inbox {
namespace {

// A key that is absent and a key that holds a number, a null or an object read alike, as an empty
// text. The type is tested first because get<std::string>() throws on any other type.
QString textIn(const Json& payload, const char* key) {
    const auto found = payload.find(key);
    if (found == payload.end() || !found->is_string()) return {};
    return json::toQString(found->get<std::string>());
}

// The first of the keys that holds a text with more than white space, trimmed.
QString firstText(const Json& payload, std::initializer_list<const char*> keys) {
    // Earlier keys win, but a blank one does not count: with a title of two spaces and a name of
    // "Harbour" the loop passes the title and returns "Harbour".
    for (const char* key : keys) {
        const QString value = text::trimmed(textIn(payload, key));
        if (!value.isEmpty()) return value;
    }
    return {};
}

}  // namespace

// The null callback and the false make parse() return a discarded value on bad text instead of
// throwing. A discarded value is no object, nor is an array or a number, so callers can look keys
// up in the result without testing it.
Json decodePayload(const QString& payloadJson) {
    const Json parsed = Json::parse(json::toUtf8(payloadJson), nullptr, false);
    return parsed.is_object() ? parsed : Json::object();
}

QString modeLabel(const QString& mode) {
    // The size is part of the type: a fifteenth row does not compile until the 14 is raised, and a
    // size above the number of rows leaves null pairs at the end.
    static const std::array<std::pair<const char*, const char*>, 14> kLabels = {{
        {"chapter_meta", "inboxModeChapterSummary"},
        {"work_meta", "inboxModeWorkMeta"},
        {"block_create", "inboxModeNewFact"},
        {"block_update", "inboxModeUpdateFact"},
        {"character_block_create", "inboxModeNewCharacter"},
        {"character_block_update", "inboxModeUpdateCharacter"},
        {"relationship_review", "inboxModeRelationship"},
        {"faction_create", "inboxModeFaction"},
        {"power_stage_create", "inboxModePower"},
        {"rhythm_assessment", "inboxModeRhythmAssessment"},
        {"book_rhythm", "inboxModeBookRhythm"},
        {"book_quality", "inboxModeBookQuality"},
        {"chapter_analysis_review_note", "inboxModeAnalysisNote"},
        {"rhythm_beat_merge", "inboxModeOutlineMerge"},
    }};
    for (const auto& [listed, key] : kLabels) {
        if (mode == QLatin1String(listed)) return l10n::textOf(QString::fromLatin1(key));
    }
    return mode;
}

// Falls back in three steps: the naming keys, then blockKind as it stands, then the localised
// untitled text. A payload whose one key is a blockKind of "place" is titled "place".
QString titleOf(const Json& payload) {
    const QString title = firstText(payload, {"title", "name", "targetTitle"});
    if (!title.isEmpty()) return title;
    const QString blockKind = textIn(payload, "blockKind");
    if (!blockKind.isEmpty()) return blockKind;
    return l10n::textOf(QStringLiteral("inboxUntitled"));
}

// The order of the keys is the preference: evidence stands in for a missing or blank summary, then
// note, then reason.
QString snippetOf(const Json& payload) { return firstText(payload, {"summary", "evidence", "note", "reason"}); }

// A mode that is present but not a string counts as missing, so the suggestion's kind is used for
// it too.
QString modeOf(const database::StorySuggestion& suggestion, const Json& payload) {
    const auto found = payload.find("mode");
    return found != payload.end() && found->is_string() ? json::toQString(found->get<std::string>()) : suggestion.kind;
}

}  // namespace inbox

namespace {

QLabel* tileLabel(const QString& text, const char* style, int maxLines, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The texts come from a payload, so markup in them is shown letter by letter instead of being
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setProperty("appText", QString::fromLatin1(style));
    // Lines beyond the limit are cut; the label's height holds that many.
    const int lineHeight = label->fontMetrics().lineSpacing();
    // With a line spacing of 20 and three lines the limit is 20 * 3 + 2 = 62 pixels; a shorter
    // text takes less.
    label->setMaximumHeight(lineHeight * maxLines + 2);
    return label;
}

// A style rule: the app's text styles would override a palette colour.
void setTextColour(QWidget* widget, const QColor& colour) {
    widget->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
}

// The fixed colour serves while no theme is current.
QColor errorColour() {
    if (const appearance::AppTheme* theme = appearance::AppTheme::current()) return theme->scheme().error;
    return QColor(0xB3, 0x26, 0x1E);
}

}  // namespace

// A kind given by the caller wins over the classification. That classification reads suggestion_,
// not the parameter, which has been moved from by then. Members are initialised in the order the
// class declares them, so suggestion_ has to stay declared before kind_.
AiInboxTile::AiInboxTile(database::StorySuggestion suggestion, std::optional<AiSuggestionReviewKind> kind,
                         bool selected, bool selectionMode, std::optional<QString> error,
                         AiInboxTileHandlers handlers, QWidget* parent)
    : QFrame(parent),
      suggestion_(std::move(suggestion)),
      kind_(kind.value_or(classifySuggestionForReview(suggestion_))),
      handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("ai-inbox-tile"));
    setProperty("suggestionId", suggestion_.id);
    setFrameShape(QFrame::StyledPanel);
    const Json payload = inbox::decodePayload(suggestion_.payloadJson);
    const QString mode = inbox::modeOf(suggestion_, payload);
    // The region concerns this mode alone. For any other mode it stays empty, and isFaction keeps
    // the region line and the region button away.
    const bool isFaction = mode == u"faction_create";
    const QString region = text::trimmed(isFaction ? json::toQString(payload.value("regionName", std::string())) : QString());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    if (selectionMode) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("ai-inbox-tile-check"));
        // Set before the signal is connected, so that drawing a ticked tile does not run the
        // toggle handler.
        check->setChecked(selected);
        connect(check, &QCheckBox::toggled, this, [this] {
            if (handlers_.toggleSelection) handlers_.toggleSelection();
        });
        titleRow->addWidget(check, 0, Qt::AlignTop);
    }
    QLabel* title = tileLabel(inbox::modeLabel(mode) + QStringLiteral(" · ") + inbox::titleOf(payload), "titleSmall", 2, this);
    title->setObjectName(QStringLiteral("ai-inbox-tile-title"));
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);

    const QString snippet = inbox::snippetOf(payload);
    if (!snippet.isEmpty()) {
        QLabel* body = tileLabel(snippet, "bodyMedium", 3, this);
        body->setObjectName(QStringLiteral("ai-inbox-tile-snippet"));
        layout->addWidget(body);
    }
    if (isFaction) {
        QLabel* regionLine = tileLabel(region.isEmpty() ? l10n::textOf(QStringLiteral("inboxRegionMissing"))
                                                        : l10n::textOf(QStringLiteral("inboxRegionValue"),
                                                                       {{QStringLiteral("region"), region}}),
                                       "bodySmall", 2, this);
        regionLine->setObjectName(QStringLiteral("ai-inbox-tile-region"));
        // A missing region takes the error colour because buildButtons() withholds the accept
        // button from a faction until it has one.
        setTextColour(regionLine, region.isEmpty() ? errorColour() : mutedColour(palette()));
        layout->addWidget(regionLine);
    }
    if (error) {
        QLabel* errorLine = tileLabel(*error, "bodySmall", 4, this);
        errorLine->setObjectName(QStringLiteral("ai-inbox-tile-error"));
        setTextColour(errorLine, errorColour());
        layout->addWidget(errorLine);
    }
    // While selecting, an adoptable tile shows its tick without buttons; tiles of the other kinds
    // keep theirs.
    if (!selectionMode || kind_ != AiSuggestionReviewKind::adoptable) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        buildButtons(row, isFaction && !region.isEmpty(), isFaction);
        layout->addLayout(row);
    }
}

// Ignore comes first on each row. An adoptable suggestion adds accept, except a faction without a
// region, which gets the region button alone. A read-only note or analysis adds mark-read, and
// what is left gets a reference-only label in place of a button.
void AiInboxTile::buildButtons(QHBoxLayout* row, bool factionWithRegion, bool isFaction) {
    const auto button = [this, row](const char* key, const char* name, const std::function<void()>& handler,
                                    bool emphasised) {
        auto* pushed = new QPushButton(l10n::textOf(QString::fromLatin1(key)), this);
        pushed->setObjectName(QString::fromLatin1(name));
        if (!emphasised) pushed->setProperty("appButton", QStringLiteral("outlined"));
        pushed->setEnabled(static_cast<bool>(handler));
        // The connection holds its own copy of the handler, so a later change to handlers_ would
        // not reach a button already made.
        connect(pushed, &QPushButton::clicked, this, [handler] {
            if (handler) handler();
        });
        row->addWidget(pushed);
    };
    button("inboxIgnore", "ai-inbox-tile-ignore", handlers_.ignore, false);
    const bool adoptable = kind_ == AiSuggestionReviewKind::adoptable;
    if (adoptable && isFaction && handlers_.editRegion) {
        button(factionWithRegion ? "inboxChangeRegion" : "inboxSupplyRegion", "ai-inbox-tile-region-button",
               handlers_.editRegion, false);
    }
    // Read again from the stored suggestion, since the constructor keeps neither the parsed
    // payload nor the mode.
    const QString mode = inbox::modeOf(suggestion_, inbox::decodePayload(suggestion_.payloadJson));
    if (adoptable && (!isFaction || factionWithRegion)) {
        button("inboxAcceptApply", "ai-inbox-tile-accept", handlers_.accept, true);
    } else if (kind_ == AiSuggestionReviewKind::readOnlyNote || story::AiStorySuggestionModes::isReadOnlyAnalysis(mode)) {
        // Marking as read runs the accept handler too; there is no handler of its own for it.
        button("inboxMarkRead", "ai-inbox-tile-mark-read", handlers_.accept, false);
    } else if (!adoptable) {
        QLabel* reference = tileLabel(l10n::textOf(QStringLiteral("inboxReferenceOnly")), "labelMedium", 1, this);
        reference->setObjectName(QStringLiteral("ai-inbox-tile-reference-only"));
        setTextColour(reference, mutedColour(palette()));
        row->addWidget(reference);
    }
}

}  // namespace quillory::ai

#include "moc_ai_inbox_tile.cpp"
