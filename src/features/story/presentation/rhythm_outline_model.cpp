#include "features/story/presentation/rhythm_outline_model.h"

#include "l10n/localized_text.h"

namespace quillory::story {
namespace {

constexpr int kOutlineMaxDepth = 2;

bool isGroup(const RhythmTreeOutlineNode& node) { return node.id() == kRhythmUnassignedChaptersId; }

}  // namespace

RhythmOutlineModel::RhythmOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

RhythmOutlineModel::~RhythmOutlineModel() = default;

void RhythmOutlineModel::setOutline(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters) {
    beginResetModel();
    outline_ = std::move(outline);
    chapters_ = std::move(chapters);
    entries_.clear();
    built_.clear();
    entryById_.clear();
    unassignedCount_ = 0;
    if (outline_) {
        const RhythmChapterOwnership ownership = RhythmChapterOwnership::of(*outline_, chapters_);
        unassignedCount_ = int(ownership.unassigned.size());
        const int root = addEntry(&outline_->root(), -1);
        addChildren(root, kOutlineMaxDepth, ownership);
        if (!ownership.unassigned.empty()) {
            const RhythmTreeOutlineNode& book = outline_->root();
            built_.push_back(rhythmUnassignedGroup(book, unassignedCount_));
            const int group = addEntry(&built_.back(), root);
            const int shown = std::min(unassignedCount_, kRhythmUnassignedChapterLimit);
            for (int i = 0; i < shown; ++i) {
                const database::StoryChapter& chapter = chapters_.body()[std::size_t(ownership.unassigned[std::size_t(i)])];
                built_.push_back(chapters_.chapterNode(chapter, book));
                addEntry(&built_.back(), group);
            }
        }
    }
    endResetModel();
}

int RhythmOutlineModel::addEntry(const RhythmTreeOutlineNode* node, int parent) {
    const int index = int(entries_.size());
    Entry entry;
    entry.node = node;
    entry.parent = parent;
    if (parent >= 0) {
        entry.row = int(entries_[std::size_t(parent)].children.size());
        entries_[std::size_t(parent)].children.push_back(index);
    }
    entries_.push_back(std::move(entry));
    // A chapter in two beats is listed once; the first entry wins the look-up.
    if (!entryById_.contains(node->id())) entryById_.insert(node->id(), index);
    return index;
}

void RhythmOutlineModel::addChildren(int entry, int maxDepth, const RhythmChapterOwnership& ownership) {
    const RhythmTreeOutlineNode& node = *entries_[std::size_t(entry)].node;
    const bool deep = rhythmTreeOutlineDepth(node.level) >= maxDepth;
    for (const RhythmTreeOutlineNode& child : node.children) {
        if (deep && child.level != RhythmTreeOutlineLevel::chapter) continue;
        const int added = addEntry(&child, entry);
        addChildren(added, maxDepth, ownership);
        if (child.level != RhythmTreeOutlineLevel::beat) continue;
        const auto owned = ownership.byBeat.constFind(child.id());
        if (owned == ownership.byBeat.constEnd()) continue;
        for (const int body : *owned) {
            built_.push_back(chapters_.chapterNode(chapters_.body()[std::size_t(body)], child));
            addEntry(&built_.back(), entry);
        }
    }
}

const RhythmOutlineModel::Entry* RhythmOutlineModel::entryAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return nullptr;
    const quintptr id = index.internalId();
    return id < entries_.size() ? &entries_[id] : nullptr;
}

const RhythmTreeOutlineNode* RhythmOutlineModel::nodeAt(const QModelIndex& index) const {
    const Entry* entry = entryAt(index);
    return entry != nullptr ? entry->node : nullptr;
}

QModelIndex RhythmOutlineModel::indexOfNode(const QString& nodeId) const {
    const auto found = entryById_.constFind(nodeId);
    if (found == entryById_.constEnd()) return {};
    return createIndex(entries_[std::size_t(*found)].row, 0, quintptr(*found));
}

QModelIndex RhythmOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    if (!parent.isValid()) {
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
            if ((node->level != RhythmTreeOutlineLevel::stage && node->level != RhythmTreeOutlineLevel::beat) ||
                isGroup(*node)) {
                return QString();
            }
            return l10n::textOr(QStringLiteral("rhythmTree.view.chapterRange"),
                                {QStringLiteral("Ch. {range}"), QStringLiteral("第 {range} 章")},
                                {{QStringLiteral("range"), node->chapterRangeLabel()}});
        case GeneratedSummaryRole:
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
