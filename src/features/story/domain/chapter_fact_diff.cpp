/*
 * Compares two fact snapshots of one chapter by entity instead of by single fact. Facts are
 * grouped by kind and trimmed name, each group is reduced to one comparable string, and groups
 * whose strings differ are copied into the added, removed or changed list.
 */
#include "features/story/domain/chapter_fact_diff.h"

#include "features/story/domain/story_domain_errors.h"
#include "core/text.h"

#include <QHash>

#include <algorithm>

namespace quillory::story {
namespace {

QString entityKey(const ChapterFact& fact) {
    return wireValue(fact.kind) + u':' + text::trimmed(fact.canonicalName);
}

// Signals are sorted in a copy, so their order alone does not count as a change.
QString meaning(const ChapterFact& fact) {
    QStringList signals = fact.importanceSignals;
    std::sort(signals.begin(), signals.end());
    return text::trimmed(fact.statement) + u':' + wireValue(fact.certainty) + u':' + signals.join(u',');
}

QString joinedMeaning(const std::vector<const ChapterFact*>& group) {
    QStringList meanings;
    meanings.reserve(static_cast<qsizetype>(group.size()));
    for (const ChapterFact* fact : group) {
        meanings << meaning(*fact);
    }
    // Sorting makes fact order irrelevant, but duplicates count: the same fact once and twice
    // gives different strings. The separator is a control character that ordinary prose does not
    // contain.
    std::sort(meanings.begin(), meanings.end());
    return meanings.join(QChar(0x0001));
}

// Holds pointers into the snapshot's facts, so the snapshot must outlive it and stay unmodified.
// The key list records first appearance, because QHash has no stable order.
struct Groups {
    QStringList order;
    QHash<QString, std::vector<const ChapterFact*>> byKey;

    void add(const ChapterFact& fact) {
        const QString key = entityKey(fact);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            order << key;
            it = byKey.insert(key, {});
        }
        it->push_back(&fact);
    }
};

Groups group(const ChapterFactSnapshot& snapshot) {
    Groups groups;
    for (const ChapterFact& fact : snapshot.facts) {
        groups.add(fact);
    }
    return groups;
}

void append(std::vector<ChapterFact>& target, const std::vector<const ChapterFact*>& facts) {
    for (const ChapterFact* fact : facts) {
        target.push_back(*fact);
    }
}

}  // namespace

// Also true for a name found in neither snapshot, as only the differences are searched.
bool ChapterFactDiff::isEntityUnchanged(QStringView name, ChapterFactKind kind) const {
    const QStringView wanted = text::trimmedView(name);
    if (wanted.isEmpty()) {
        return false;
    }
    for (const std::vector<ChapterFact>* list : {&added, &removed, &changed}) {
        for (const ChapterFact& fact : *list) {
            if (fact.kind == kind && text::trimmedView(fact.canonicalName) == wanted) {
                return false;
            }
        }
    }
    return true;
}

ChapterFactDiff diffChapterFacts(const ChapterFactSnapshot& previous, const ChapterFactSnapshot& current) {
    if (previous.chapterId != current.chapterId) {
        throw StoryArgumentError(QStringLiteral("Cannot diff snapshots from different chapters."));
    }
    const Groups before = group(previous);
    const Groups after = group(current);
    // Previous keys come first, then the new ones, which makes the output order repeatable.
    QStringList keys = before.order;
    for (const QString& key : after.order) {
        if (!before.byKey.contains(key)) {
            keys << key;
        }
    }
    // A static empty group, so the references below have something lasting to bind to when a side
    // lacks the key.
    static const std::vector<const ChapterFact*> kNone;
    ChapterFactDiff diff;
    for (const QString& key : keys) {
        const auto oldIt = before.byKey.constFind(key);
        const auto newIt = after.byKey.constFind(key);
        const std::vector<const ChapterFact*>& oldFacts = oldIt == before.byKey.cend() ? kNone : *oldIt;
        const std::vector<const ChapterFact*>& newFacts = newIt == after.byKey.cend() ? kNone : *newIt;
        // A missing group joins to an empty string, while a present one contains at least its
        // colons, so the two never compare equal.
        if (joinedMeaning(oldFacts) == joinedMeaning(newFacts)) {
            continue;
        }
        if (oldFacts.empty()) {
            append(diff.added, newFacts);
        } else if (newFacts.empty()) {
            append(diff.removed, oldFacts);
        } else {
            // The whole current group is stored: if an entity had fact A and now has A and B, both
            // land here. The old wording is not kept.
            append(diff.changed, newFacts);
        }
    }
    return diff;
}

}  // namespace quillory::story
