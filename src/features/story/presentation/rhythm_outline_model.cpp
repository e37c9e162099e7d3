/*
 * Turns an outline and its chapters into a flat list of entries, where an entry's position in the
 * list is also the internal id of its model index. setOutline builds a complete new set of rows
 * beside the old one and compares the two. It then either resets the model or swaps the rows and
 * reports the changed ones. Entries hold bare node pointers into the outline, the kept chapter
 * rows of the beats and the deque of built nodes, so all of these are replaced together. The item
 * model overrides read the entries through entryAt.
 */
#include "features/story/presentation/rhythm_outline_model.h"

#include "l10n/localized_text.h"

#include <algorithm>

namespace quillory::story {
namespace {

// Below a node at this depth or deeper, addChildren lists only children of chapter level.
constexpr int kOutlineMaxDepth = 2;

// The group is told by its fixed node id, so callers need not rely on its level.
bool isGroup(const RhythmTreeOutlineNode& node) { return node.id() == kRhythmUnassignedChaptersId; }

// What a row shows, beside its place.
bool sameRowContent(const RhythmTreeOutlineNode& a, const RhythmTreeOutlineNode& b) {
    // Covers the fields that data() reads, apart from the id, which setOutline has already
    // matched. A node whose other fields changed, such as its graph node, needs no repaint.
    return a.title == b.title && a.level == b.level && a.chapterNumber == b.chapterNumber &&
           a.chapterSummarySource == b.chapterSummarySource && a.chapterRangeLabel() == b.chapterRangeLabel();
}

}  // namespace

RhythmOutlineModel::RhythmOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

RhythmOutlineModel::~RhythmOutlineModel() = default;

void RhythmOutlineModel::setOutline(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters) {
    // The same chapters (the same shared rows and numbering) keep each beat's chapter rows.
    const bool sameChapters = &chapters.body() == &chapters_.body() && chapters.numbering() == chapters_.numbering();
    // Built while the old rows are still in place, because the shape check and the search for
    // changes read both sets.
    Rows rows = buildRows(outline, chapters, sameChapters ? &beatChapters_ : nullptr);
    // The same rows in the same places (an edited title or summary): the view
    // keeps its layout and repaints the rows that changed.
    const bool sameShape =
        rows.entries.size() == entries_.size() &&
        std::equal(rows.entries.begin(), rows.entries.end(), entries_.begin(), [](const Entry& a, const Entry& b) {
            // Parents are entry numbers, so equal parent, row and id at each position mean the
            // same tree in the same order.
            return a.parent == b.parent && a.row == b.row && a.node->id() == b.node->id();
        });
    // Two empty lists have the same shape too; that case also goes through the reset.
    if (!sameShape || entries_.empty()) {
        beginResetModel();
        takeRows(std::move(outline), std::move(chapters), std::move(rows));
        endResetModel();
        return;
    }
    std::vector<int> changed;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // This must run before takeRows, which lets go of the old nodes. Equal pointers, as with
        // chapter rows kept from the last build, skip the comparison of contents.
        if (entries_[i].node != rows.entries[i].node && !sameRowContent(*entries_[i].node, *rows.entries[i].node)) {
            changed.push_back(int(i));
        }
    }
    takeRows(std::move(outline), std::move(chapters), std::move(rows));
    for (const int entry : changed) {
        // The shape is unchanged, so a number noted in the old list addresses the matching entry
        // of the new one.
        const QModelIndex index = createIndex(entries_[std::size_t(entry)].row, 0, quintptr(entry));
        Q_EMIT dataChanged(index, index);
    }
}

// The book becomes entry 0, its descendants follow, and the unassigned group comes last under the
// book. A null outline gives no rows at all.
RhythmOutlineModel::Rows RhythmOutlineModel::buildRows(const std::shared_ptr<const RhythmTreeOutline>& outline,
                                                      const RhythmOutlineChapters& chapters,
                                                      const QHash<QString, BeatChapters>* previous) {
    Rows rows;
    if (!outline) return rows;
    // The ownership lists hold positions in chapters.body(), not chapter ids, so they are valid
    // only with these same chapters.
    const RhythmChapterOwnership ownership = RhythmChapterOwnership::of(*outline, chapters);
    rows.unassignedCount = int(ownership.unassigned.size());
    const int root = addEntry(rows, &outline->root(), -1);
    addChildren(rows, chapters, root, kOutlineMaxDepth, ownership, previous);
    if (!ownership.unassigned.empty()) {
        const RhythmTreeOutlineNode& book = outline->root();
        rows.built.push_back(rhythmUnassignedGroup(book, rows.unassignedCount));
        const int group = addEntry(rows, &rows.built.back(), root);
        // The count stays complete while the rows are capped: with 120 unassigned chapters and the
        // limit of 50, unassignedCount is 120 and the group has 50 children.
        const int shown = std::min(rows.unassignedCount, kRhythmUnassignedChapterLimit);
        for (int i = 0; i < shown; ++i) {
            const database::StoryChapter& chapter = chapters.body()[std::size_t(ownership.unassigned[std::size_t(i)])];
            // Entries point at elements of this deque. Its push_back leaves earlier elements where
            // they are, which a vector would not promise.
            rows.built.push_back(chapters.chapterNode(chapter, book));
            addEntry(rows, &rows.built.back(), group);
        }
    }
    return rows;
}

// Moving the containers keeps their nodes at the same addresses, so the new entries stay valid.
// Halfway through, entries_ may still point into the released outline, so nothing may read the
// model until this returns.
void RhythmOutlineModel::takeRows(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters,
                                  Rows rows) {
    outline_ = std::move(outline);
    chapters_ = std::move(chapters);
    entries_ = std::move(rows.entries);
    built_ = std::move(rows.built);
    beatChapters_ = std::move(rows.beatChapters);
    entryById_ = std::move(rows.entryById);
    unassignedCount_ = rows.unassignedCount;
}

// The parent must already be in the list. A child's row is the number of siblings added before it,
// so the third child gets row 2; -1 marks the book, which has no parent.
int RhythmOutlineModel::addEntry(Rows& rows, const RhythmTreeOutlineNode* node, int parent) {
    const int index = int(rows.entries.size());
    Entry entry;
    entry.node = node;
    entry.parent = parent;
    if (parent >= 0) {
        entry.row = int(rows.entries[std::size_t(parent)].children.size());
        rows.entries[std::size_t(parent)].children.push_back(index);
    }
    rows.entries.push_back(std::move(entry));
    // A chapter in two beats is listed once; the first entry wins the look-up.
    if (!rows.entryById.contains(node->id())) rows.entryById.insert(node->id(), index);
    return index;
}

// Walks depth first. A beat's owned chapters are added to the beat's parent, not to the beat: a
// stage with beat A owning two chapters and then beat B gets A, chapter, chapter, B as rows 0 to
// 3.
void RhythmOutlineModel::addChildren(Rows& rows, const RhythmOutlineChapters& chapters, int entry, int maxDepth,
                                     const RhythmChapterOwnership& ownership,
                                     const QHash<QString, BeatChapters>* previous) {
    // Refers to the node, not to its Entry: addEntry may reallocate rows.entries during the loop,
    // but the node stays in place.
    const RhythmTreeOutlineNode& node = *rows.entries[std::size_t(entry)].node;
    const bool deep = rhythmTreeOutlineDepth(node.level) >= maxDepth;
    for (const RhythmTreeOutlineNode& child : node.children) {
        if (deep && child.level != RhythmTreeOutlineLevel::chapter) continue;
        const int added = addEntry(rows, &child, entry);
        addChildren(rows, chapters, added, maxDepth, ownership, previous);
        if (child.level != RhythmTreeOutlineLevel::beat) continue;
        const auto owned = ownership.byBeat.constFind(child.id());
        if (owned == ownership.byBeat.constEnd()) continue;
        // A chapter row copies its beat's graph node: a beat edited, or owning
        // other chapters, makes its rows again; the others keep theirs.
        std::shared_ptr<const std::vector<RhythmTreeOutlineNode>> made;
        if (previous) {
            const auto kept = previous->constFind(child.id());
            // The graph node is compared as a whole, because the chapter rows carry a copy of it.
            if (kept != previous->constEnd() && kept->owned == *owned && kept->owner == child.graphNode) made = kept->nodes;
        }
        if (!made) {
            auto nodes = std::make_shared<std::vector<RhythmTreeOutlineNode>>();
            nodes->reserve(owned->size());
            for (const int body : *owned) nodes->push_back(chapters.chapterNode(chapters.body()[std::size_t(body)], child));
            made = std::move(nodes);
        }
        // The entries point into the shared vector. Storing its shared_ptr in beatChapters below
        // keeps those nodes alive as long as the rows.
        for (const RhythmTreeOutlineNode& chapter : *made) addEntry(rows, &chapter, entry);
        rows.beatChapters.insert(child.id(), BeatChapters{child.graphNode, *owned, std::move(made)});
    }
}

// An index of another model, such as that of a second outline panel, gives null, and so does an id
// past the end of the list.
const RhythmOutlineModel::Entry* RhythmOutlineModel::entryAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    const quintptr id = index.internalId();
    return id < entries_.size() ? &entries_[id] : nullptr;
}

const RhythmTreeOutlineNode* RhythmOutlineModel::nodeAt(const QModelIndex& index) const {
    const Entry* entry = entryAt(index);
    return entry != nullptr ? entry->node : nullptr;
}

// An id listed twice leads to its first row; an unknown id gives an invalid index.
QModelIndex RhythmOutlineModel::indexOfNode(const QString& nodeId) const {
    const auto found = entryById_.constFind(nodeId);
    if (found == entryById_.constEnd()) return {};
    return createIndex(entries_[std::size_t(*found)].row, 0, quintptr(*found));
}

QModelIndex RhythmOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
        // The book is the single top-level row, present whenever there are entries.
        return row == 0 && !entries_.empty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    }
    const Entry* owner = entryAt(parent);
    if (owner == nullptr || row >= int(owner->children.size())) return {};
    return createIndex(row, 0, quintptr(owner->children[std::size_t(row)]));
}

QModelIndex RhythmOutlineModel::parent(const QModelIndex& child) const {
    const Entry* entry = entryAt(child);
    if (entry == nullptr || entry->parent < 0) return {};
    const Entry& owner = entries_[std::size_t(entry->parent)];
    // The owner's stored row makes this a direct look-up, with no search among its siblings.
    return createIndex(owner.row, 0, quintptr(entry->parent));
}

int RhythmOutlineModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    if (!parent.isValid()) return entries_.empty() ? 0 : 1;
    const Entry* entry = entryAt(parent);
    return entry != nullptr ? int(entry->children.size()) : 0;
}

int RhythmOutlineModel::columnCount(const QModelIndex&) const { return 1; }

QVariant RhythmOutlineModel::data(const QModelIndex& index, int role) const {
    const RhythmTreeOutlineNode* node = nodeAt(index);
    if (node == nullptr) return {};
    const bool chapter = node->level == RhythmTreeOutlineLevel::chapter;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return node->title;
        case NodeIdRole:
            return node->id();
        case LevelRole:
            return int(node->level);
        case ControlKeyRole:
            return (chapter ? QStringLiteral("rhythm-outline-chapter-") : QStringLiteral("rhythm-outline-toggle-")) +
                   node->id();
        case DisplayNumberRole:
            return chapter ? node->chapterNumber : 0;
        case RangeLineRole:
            // The group is excluded by id as well, so it shows no range line even if its level is
            // stage or beat.
            if ((node->level != RhythmTreeOutlineLevel::stage && node->level != RhythmTreeOutlineLevel::beat) ||
                isGroup(*node)) {
                return QString();
            }
            return l10n::textOr(QStringLiteral("rhythmTree.view.chapterRange"),
                                {QStringLiteral("Ch. {range}"), QStringLiteral("第 {range} 章")},
                                {{QStringLiteral("range"), node->chapterRangeLabel()}});
        case GeneratedSummaryRole:
            // A chapter without a recorded source counts as manual and gives false.
            return chapter && node->chapterSummarySource.value_or(QStringLiteral("manual")) != u"manual";
        case IsUnassignedGroupRole:
            return isGroup(*node);
        default:
            return {};
    }
}

QHash<int, QByteArray> RhythmOutlineModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(NodeIdRole, "nodeId");
    names.insert(LevelRole, "level");
    names.insert(ControlKeyRole, "controlKey");
    names.insert(DisplayNumberRole, "displayNumber");
    names.insert(RangeLineRole, "rangeLine");
    names.insert(GeneratedSummaryRole, "generatedSummary");
    names.insert(IsUnassignedGroupRole, "unassignedGroup");
    return names;
}

}  // namespace quillory::story

#include "moc_rhythm_outline_model.cpp"
