/*
 * Builds the JSON payload of a character save and keeps tag lists tidy. toPayload() cleans the
 * tags itself through normalizeStoryCharacterTags(), so callers need not do so first. Merging uses
 * the same function before and after joining, which keeps one set of limits for all tags.
 */
#include "features/story/domain/story_character_draft.h"

#include "core/text.h"
#include "features/story/domain/story_character_gender.h"

#include <QSet>

namespace quillory::story {
namespace {

constexpr qsizetype kMaxTagLength = 12;
constexpr qsizetype kMaxTags = 12;
constexpr qsizetype kMaxMergedTags = 3;

// A missing text becomes null, so its key stays in the payload.
json::Json draftPayloadText(const std::optional<QString>& value) {
    return value ? json::Json(json::toUtf8(*value)) : json::Json(nullptr);
}

// Full-width forms lie 0xFEE0 above their ASCII partners: U+FF21 becomes U+0041, "A". The
// ideographic space U+3000 lies outside that range and is handled apart.
QString foldHalfWidth(const QString& tag) {
    QString folded = tag;
    for (QChar& c : folded) {
        const char16_t code = c.unicode();
        if (code == 0x3000) {
            c = QChar(u' ');
        } else if (code >= 0xFF01 && code <= 0xFF5E) {
            c = QChar(static_cast<char16_t>(code - 0xFEE0));
        }
    }
    return folded;
}

// A blank is written only when another character follows a run, which drops leading and trailing
// runs: "  a   b " gives "a b".
QString collapseWhitespace(const QString& text) {
    QString result;
    bool inRun = false;
    for (const QChar c : text) {
        if (text::isWhitespace(c.unicode())) {
            inRun = true;
            continue;
        }
        if (inRun && !result.isEmpty()) {
            result += u' ';
        }
        inRun = false;
        result += c;
    }
    return result;
}

}  // namespace

// The block id, name, chapter id, summary and source type are left out of the payload.
json::Json StoryCharacterDraft::toPayload() const {
    json::Json payload = json::Json::object();
    payload["roleTier"] = json::toUtf8(storyCharacterRoleTierStorageValue(roleTier));
    const std::optional<StoryCharacterGender> known = storyCharacterGenderFromValue(gender);
    // Free text that names no known gender is stored as null.
    payload["gender"] = draftPayloadText(known ? std::optional<QString>(storyCharacterGenderName(*known)) : std::nullopt);
    payload["avatarUri"] = draftPayloadText(avatarUri);
    payload["story"] = draftPayloadText(story);
    json::Json aliasArray = json::Json::array();
    for (const QString& alias : aliases) {
        aliasArray.push_back(json::toUtf8(alias));
    }
    payload["aliases"] = std::move(aliasArray);
    json::Json tagArray = json::Json::array();
    for (const QString& tag : normalizeStoryCharacterTags(tags)) {
        tagArray.push_back(json::toUtf8(tag));
    }
    payload["tags"] = std::move(tagArray);
    payload["mentionCount"] = mentionCount;
    json::Json counts = json::Json::object();
    for (auto it = chapterMentionCounts.cbegin(); it != chapterMentionCounts.cend(); ++it) {
        counts[json::toUtf8(it.key())] = it.value();
    }
    payload["chapterMentionCounts"] = std::move(counts);
    payload["promotedFromTemporary"] = promotedFromTemporary;
    payload["powerStageNodeId"] = draftPayloadText(powerStageNodeId);
    payload["powerStageName"] = draftPayloadText(powerStageName);
    return payload;
}

QStringList normalizeStoryCharacterTags(const QStringList& tags) {
    QStringList result;
    QSet<QString> seen;
    for (const QString& raw : tags) {
        // Folding comes first so that blanks made from U+3000 join the runs to be collapsed.
        QString tag = collapseWhitespace(foldHalfWidth(raw));
        if (tag.isEmpty()) {
            continue;
        }
        if (tag.size() > kMaxTagLength) {
            tag.truncate(kMaxTagLength);
        }
        // Taken after the cut, so tags that differ only past their twelfth unit count as repeats;
        // the first spelling is kept.
        const QString key = tag.toLower();
        if (seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        result << tag;
        if (result.size() == kMaxTags) {
            break;
        }
    }
    return result;
}

QStringList mergeStoryCharacterTags(const QStringList& current, const QStringList& incoming) {
    QStringList merged = normalizeStoryCharacterTags(current);
    QSet<QString> seen;
    for (const QString& tag : merged) {
        seen.insert(tag.toLower());
    }
    qsizetype added = 0;
    for (const QString& tag : normalizeStoryCharacterTags(incoming)) {
        if (added == kMaxMergedTags) {
            break;
        }
        // A tag already present does not use up one of the three places.
        if (!seen.contains(tag.toLower())) {
            seen.insert(tag.toLower());
            merged << tag;
            ++added;
        }
    }
    // Brings the total back to 12. With 11 current tags and three new ones, only the first new one
    // stays; with 12, none does.
    return normalizeStoryCharacterTags(merged);
}

}  // namespace quillory::story
