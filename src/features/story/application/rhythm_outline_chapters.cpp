/*
 * Splits the chapters once, at construction, into shared lists and a numbering, then answers
 * ownership and display questions from them. The ownership pass flattens the outline into beats
 * and places each body chapter by its storage number, which is sortOrder plus one. Chapter nodes
 * and the unassigned group are synthetic: they borrow the graph node of their owner or the book
 * and get their identity from syntheticId. The collapse helpers take and return plain id lists, so
 * the caller holds that state.
 */
#include "features/story/application/rhythm_outline_chapters.h"

#include "l10n/localized_text.h"

#include <algorithm>
#include <cmath>

namespace quillory::story {
namespace {

// Beats in depth-first order, a node before its children.
void collectBeats(const RhythmTreeOutlineNode& node, std::vector<const RhythmTreeOutlineNode*>& beats) {
    // The pointers refer into the outline's own tree, so the list must not outlive it.
    if (node.level == RhythmTreeOutlineLevel::beat) beats.push_back(&node);
    for (const RhythmTreeOutlineNode& child : node.children) collectBeats(child, beats);
}

void collectStages(const RhythmTreeOutlineNode& node, bool withChildrenOnly, QStringList& ids) {
    if (node.level == RhythmTreeOutlineLevel::stage && (!withChildrenOnly || node.hasChildren())) ids.append(node.id());
    for (const RhythmTreeOutlineNode& child : node.children) collectStages(child, withChildrenOnly, ids);
}

}  // namespace

RhythmOutlineChapters::RhythmOutlineChapters(std::vector<database::StoryChapter> chapters) {
    QList<ChapterNumberingRow> rows;
    rows.reserve(qsizetype(chapters.size()));
    std::vector<database::StoryChapter> body;
    // Rows of every kind go into the numbering, while body takes copies of the body chapters only.
    // The loop must finish before chapters is moved into all_ below.
    for (const database::StoryChapter& chapter : chapters) {
        rows.append({chapter.id, int(chapter.sortOrder), chapter.kind});
        if (chapter.kind == QStringView(ChapterNumbering::kBodyChapterKind)) body.push_back(chapter);
    }
    all_ = std::make_shared<const std::vector<database::StoryChapter>>(std::move(chapters));
    body_ = std::make_shared<const std::vector<database::StoryChapter>>(std::move(body));
    numbering_ = std::make_shared<const ChapterNumbering>(ChapterNumbering::fromRows(rows));
}

// An id that belongs to a chapter of another kind gives null too. The pointer refers into the
// shared body list and lasts as long as some copy holds that list.
const database::StoryChapter* RhythmOutlineChapters::bodyChapter(const QString& id) const {
    const auto found = std::find_if(body_->begin(), body_->end(), [&id](const auto& chapter) { return chapter.id == id; });
    return found != body_->end() ? &*found : nullptr;
}

RhythmTreeOutlineNode RhythmOutlineChapters::chapterNode(const database::StoryChapter& chapter,
                                                         const RhythmTreeOutlineNode& owner) const {
    // A chapter covers just itself: sortOrder 4 gives storage number 5 and the range 5 to 5.
    const int storage = int(chapter.sortOrder) + 1;
    RhythmTreeOutlineNode node;
    node.graphNode = owner.graphNode;
    node.level = RhythmTreeOutlineLevel::chapter;
    node.parentId = owner.id();
    node.syntheticId = chapter.id;
    node.chapterId = chapter.id;
    node.startChapter = storage;
    node.endChapter = storage;
    node.order = int(chapter.sortOrder);
    const int shown = numbering_->displayNumberOfStorage(storage);
    // A display number of zero or less is not shown; the storage number takes its place.
    node.chapterNumber = shown > 0 ? shown : storage;
    node.summary = chapter.summary;
    node.chapterSummarySource = chapter.summarySource;
    node.numbering = numbering_;
    // Not by language: the same in every one.
    node.title = chapter.title.trimmed().isEmpty()
                     ? QStringLiteral("第 %1 章").arg(node.chapterNumber)
                     : chapter.title;
    return node;
}

RhythmChapterOwnership RhythmChapterOwnership::of(const RhythmTreeOutline& outline,
                                                  const RhythmOutlineChapters& chapters) {
    RhythmChapterOwnership ownership;
    std::vector<const RhythmTreeOutlineNode*> beats;
    collectBeats(outline.root(), beats);
    const std::vector<database::StoryChapter>& body = chapters.body();
    for (int index = 0; index < int(body.size()); ++index) {
        const int storage = int(body[std::size_t(index)].sortOrder) + 1;
        // The first match takes the chapter, so overlapping ranges never list it twice: with beats
        // 1-5 and 4-8 in that order, storage number 4 goes to the first beat.
        const auto owner = std::find_if(beats.begin(), beats.end(), [storage](const RhythmTreeOutlineNode* beat) {
            return beat->startChapter <= storage && storage <= beat->endChapter;
        });
        if (owner != beats.end()) {
            ownership.byBeat[(*owner)->id()].push_back(index);
        } else {
            ownership.unassigned.push_back(index);
        }
    }
    // Body chapters keep the order they were given in, so sort order has to be restored here.
    // Chapters with equal sortOrder stay in body order.
    std::stable_sort(ownership.unassigned.begin(), ownership.unassigned.end(), [&body](int a, int b) {
        return body[std::size_t(a)].sortOrder < body[std::size_t(b)].sortOrder;
    });
    return ownership;
}

QString rhythmUnassignedChaptersTitle(int count) {
    // The limit itself still gets the plain title: 50 chapters read as unassigned, 51 as the first
    // 50 of 51.
    if (count <= kRhythmUnassignedChapterLimit) {
        return l10n::textOr(QStringLiteral("rhythmTree.outline.unassignedChapters"),
                            {QStringLiteral("Unassigned chapters"), QStringLiteral("未分配章节")});
    }
    return l10n::textOr(QStringLiteral("rhythmTree.outline.unassignedChaptersTruncated"),
                        {QStringLiteral("Unassigned chapters (first {shown} of {total})"),
                         QStringLiteral("未分配章节（前 {shown} / 共 {total}）")},
                        {{QStringLiteral("shown"), QString::number(kRhythmUnassignedChapterLimit)},
                         {QStringLiteral("total"), QString::number(count)}});
}

RhythmTreeOutlineNode rhythmUnassignedGroup(const RhythmTreeOutlineNode& book, int count) {
    RhythmTreeOutlineNode group;
    group.graphNode = book.graphNode;
    // The stage level is what makes rhythmExpandedNodeIds apply its single-expand rule to this
    // group.
    group.level = RhythmTreeOutlineLevel::stage;
    group.syntheticId = kRhythmUnassignedChaptersId;
    group.parentId = book.id();
    group.title = rhythmUnassignedChaptersTitle(count);
    // Storage numbers start at 1 for sortOrder 0, so a range of 0 to 0 covers none of those
    // chapters.
    group.startChapter = 0;
    group.endChapter = 0;
    group.order = 9999;
    group.numbering = book.numbering;
    return group;
}

QStringList rhythmDefaultCollapsedNodeIds(const RhythmTreeOutlineNode& root) {
    QStringList ids;
    collectStages(root, true, ids);
    return ids;
}

QStringList rhythmExpandedNodeIds(QStringList collapsed, const RhythmTreeOutlineNode& node, bool singleExpandStage,
                                  const RhythmTreeOutline& outline) {
    const QString id = node.id();
    // The list was taken by value, so the caller's own list stays as it was until it stores the
    // result.
    collapsed.removeAll(id);
    if (!singleExpandStage || node.level != RhythmTreeOutlineLevel::stage) return collapsed;
    QStringList stages;
    // Childless stages are collected as well, unlike in the default collapse. The unassigned group
    // is not part of the outline, so expanding it finds no stage with its own id to spare.
    collectStages(outline.root(), false, stages);
    for (const QString& stage : stages) {
        if (stage != id && !collapsed.contains(stage)) collapsed.append(stage);
    }
    return collapsed;
}

int rhythmOutlineRowExtent(RhythmTreeOutlineLevel level, double textScale) {
    int base = 48;
    switch (level) {
        case RhythmTreeOutlineLevel::book: base = 60; break;
        case RhythmTreeOutlineLevel::stage: base = 56; break;
        case RhythmTreeOutlineLevel::beat: base = 48; break;
        case RhythmTreeOutlineLevel::chapter: base = 34; break;
        case RhythmTreeOutlineLevel::ancillary: base = 44; break;
    }
    // Only the scale above 1.0 adds height, up to three whole steps. A beat at 1.5 gets 48 + 16 =
    // 64, at 4.0 or more 48 + 96 = 144, and below 1.0 it stays at 48.
    return base + int(std::lround(32 * std::clamp(textScale - 1.0, 0.0, 3.0)));
}

}  // namespace quillory::story
