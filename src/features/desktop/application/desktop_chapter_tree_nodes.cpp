/*
 * Turns a work's chapters, and optionally its rhythm tree, into nested rows with titles, numbers
 * and subtitles ready to show. The two builders sort the chapters and number them once, then make
 * every chapter row through one shared helper, so list and outline differ mainly in grouping. The
 * built nodes own their text and children, and can then be narrowed by a search, flattened into
 * rows with depths, or walked for the path down to a chapter; flattening borrows pointers, so the
 * nodes it was given must outlive its rows. The snapshot comparison at the end works on database
 * rows and shares nothing with the tree.
 */
#include "features/desktop/application/desktop_chapter_tree_nodes.h"

#include "core/text.h"
#include "features/story/application/rhythm_tree_outline.h"
#include "features/story/domain/chapter_numbering.h"
#include "l10n/placeholders.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace quillory::desktop {

namespace {

using library::NouvraChapter;
using library::NouvraChapterKind;
using story::RhythmTreeOutlineLevel;
using story::RhythmTreeOutlineNode;

QString desktopTreeText(bool english, const char16_t* englishText, const char16_t* chineseText) {
    return QString::fromUtf16(english ? englishText : chineseText);
}

QString desktopTreeChapterCount(qsizetype count, bool english) {
    return english ? l10n::countedNoun(count, u"chapter", u"chapters")
                   : QString::number(count) + QStringLiteral(" 章");
}

// Both builders pass the chapters in ascending sort order, before any reversal for display. The
// sort order is narrowed to int here, and the kind goes along in its stored form.
story::ChapterNumbering desktopTreeNumbering(const std::vector<const NouvraChapter*>& chapters) {
    QList<story::ChapterNumberingRow> rows;
    rows.reserve(qsizetype(chapters.size()));
    for (const NouvraChapter* chapter : chapters) {
        rows.push_back({chapter->id, int(chapter->sortOrder), library::storageValue(chapter->kind)});
    }
    return story::ChapterNumbering::fromRows(rows);
}

// Sorting and splitting then move pointers, not whole chapters. The pointers lead into the
// caller's vector, which must stay unchanged while they are in use.
std::vector<const NouvraChapter*> desktopTreeChapterPointers(const std::vector<NouvraChapter>& chapters) {
    std::vector<const NouvraChapter*> pointers;
    pointers.reserve(chapters.size());
    for (const NouvraChapter& chapter : chapters) {
        pointers.push_back(&chapter);
    }
    return pointers;
}

// The list and the outline differ only in the Chinese fallback of an appendix.
enum class DesktopTreeChapterView { list, outline };

// Builds the row of one chapter for both views. A chapter numbered 5 with 1200 words gets the
// Chinese subtitle "第 5 章 · 1200 字"; a part without a positive value is left out, so the subtitle
// may be empty.
DesktopTreeNode desktopTreeChapterNode(const NouvraChapter& chapter, const story::ChapterNumbering& numbering,
                                       DesktopTreeChapterView view, bool english) {
    DesktopTreeNode node;
    node.id = chapter.id;
    node.chapterId = chapter.id;
    node.kind = QStringLiteral("chapter");
    node.title = text::trimmed(chapter.title);
    // A title of nothing but whitespace counts as missing and takes a name by kind. The switch has
    // no default, so a new kind needs its own case or its untitled rows stay blank.
    if (node.title.isEmpty()) {
        switch (chapter.kind) {
            case NouvraChapterKind::Chapter:
                node.title = desktopTreeText(english, u"Untitled chapter", u"未命名章节");
                break;
            case NouvraChapterKind::Preface:
                node.title = desktopTreeText(english, u"Preface", u"序");
                break;
            case NouvraChapterKind::Appendix:
                node.title = desktopTreeText(english, u"Appendix",
                                             view == DesktopTreeChapterView::list ? u"附录" : u"附注");
                break;
        }
    }
    node.chapterNumber = numbering.displayNumberOfId(chapter.id);
    node.wordCount = chapter.wordCount;
    QStringList parts;
    // No number and a number of zero are treated alike: neither is shown.
    if (node.chapterNumber.value_or(0) > 0) {
        const QString number = QString::number(*node.chapterNumber);
        // The short English form keeps the detail beside a title in the sidebar's width.
        parts.push_back(english ? QStringLiteral("Ch. ") + number
                                : QStringLiteral("第 ") + number + QStringLiteral(" 章"));
    }
    if (chapter.wordCount > 0) {
        parts.push_back(english ? l10n::countedNoun(chapter.wordCount, u"word", u"words")
                                : QString::number(chapter.wordCount) + QStringLiteral(" 字"));
    }
    node.subtitle = parts.join(QStringLiteral(" · "));
    return node;
}

// Groups carry no chapterId, so the path search can pass through them but never take one for the
// chapter sought.
DesktopTreeNode desktopTreeGroupNode(QString id, QString title, QString subtitle) {
    DesktopTreeNode node;
    node.id = std::move(id);
    node.title = std::move(title);
    node.kind = QStringLiteral("group");
    node.subtitle = std::move(subtitle);
    return node;
}

// Serves stages and beats, which differ only in the kind passed in. A node with an empty range
// label gets no subtitle, instead of a bare "Ch. ".
DesktopTreeNode desktopTreeRhythmNode(const RhythmTreeOutlineNode& rhythm, const QString& kind,
                                      bool english) {
    DesktopTreeNode node;
    node.id = rhythm.id();
    node.title = rhythm.title;
    node.kind = kind;
    const QString label = rhythm.chapterRangeLabel();
    if (!label.isEmpty()) {
        node.subtitle =
            english ? QStringLiteral("Ch. ") + label : QStringLiteral("第 ") + label + QStringLiteral(" 章");
    }
    return node;
}

// Looks at direct children only and keeps their order. The results point into parent.children, so
// they are good only as long as the parent is.
std::vector<const RhythmTreeOutlineNode*> desktopTreeChildrenOf(const RhythmTreeOutlineNode& parent,
                                                                RhythmTreeOutlineLevel level) {
    std::vector<const RhythmTreeOutlineNode*> found;
    for (const RhythmTreeOutlineNode& child : parent.children) {
        if (child.level == level) {
            found.push_back(&child);
        }
    }
    return found;
}

// The query must already be trimmed and lower-cased, as filterDesktopTree does; only the row's own
// text is lowered here.
bool desktopTreeMatches(const DesktopTreeNode& node, const QString& query) {
    if (node.title.toLower().contains(query) || node.subtitle.toLower().contains(query)) return true;
    // The row shows "Ch. 5"; an author still finds it as "chapter 5".
    return node.chapterNumber.value_or(0) > 0 &&
           (QStringLiteral("chapter ") + QString::number(*node.chapterNumber)).contains(query);
}

// Children are filtered before their parent is judged, so a node that does not match still stays
// when something below it does. The reverse does not hold: a matching stage does not bring along
// beats that fail the query.
void desktopTreeFilterInto(const std::vector<DesktopTreeNode>& nodes, const QString& query,
                           std::vector<DesktopTreeNode>& kept) {
    for (const DesktopTreeNode& node : nodes) {
        std::vector<DesktopTreeNode> children;
        desktopTreeFilterInto(node.children, query, children);
        if (children.empty() && !desktopTreeMatches(node, query)) {
            continue;
        }
        // Copied field by field so that the unfiltered children are not copied just to be
        // replaced. A field added to DesktopTreeNode must be added here too, or it gets lost in
        // search results.
        DesktopTreeNode copy;
        copy.id = node.id;
        copy.title = node.title;
        copy.kind = node.kind;
        copy.subtitle = node.subtitle;
        copy.chapterId = node.chapterId;
        copy.chapterNumber = node.chapterNumber;
        copy.wordCount = node.wordCount;
        copy.children = std::move(children);
        kept.push_back(std::move(copy));
    }
}

// Puts each parent directly before its descendants. A search overrides the collapsed set, since a
// hit inside a collapsed node would otherwise stay hidden.
void desktopTreeFlattenInto(const std::vector<DesktopTreeNode>& nodes, const QSet<QString>& collapsed,
                            bool searching, int depth, std::vector<DesktopVisibleTreeRow>& rows) {
    for (const DesktopTreeNode& node : nodes) {
        rows.push_back({&node, depth});
        if (node.isExpandable() && (searching || !collapsed.contains(node.id))) {
            desktopTreeFlattenInto(node.children, collapsed, searching, depth + 1, rows);
        }
    }
}

// On the way down to the chapter, appends the ids of the nodes holding it, deepest first.
bool desktopTreeCollectPath(const DesktopTreeNode& node, const QString& chapterId,
                            std::vector<QString>& path) {
    // The chapter's own id is not added, because only the nodes above it need expanding. For a
    // chapter in a beat of a stage, the path comes out as beat, stage, book.
    if (node.chapterId == chapterId) {
        return true;
    }
    for (const DesktopTreeNode& child : node.children) {
        if (desktopTreeCollectPath(child, chapterId, path)) {
            path.push_back(node.id);
            return true;
        }
    }
    return false;
}

// Each id maps to a list because the input may repeat an id, even with differing contents. The
// index holds pointers into rows and must not outlive them.
template <class Row>
QHash<QString, std::vector<const Row*>> desktopTreeRowsById(const std::vector<Row>& rows) {
    QHash<QString, std::vector<const Row*>> byId;
    byId.reserve(qsizetype(rows.size()));
    for (const Row& row : rows) {
        byId[row.id].push_back(&row);
    }
    return byId;
}

// Every row of wanted has an equal row in the index; rows of one id are few.
template <class Row>
bool desktopTreeHoldsAll(const QHash<QString, std::vector<const Row*>>& index,
                         const std::vector<Row>& wanted) {
    for (const Row& row : wanted) {
        const auto found = index.constFind(row.id);
        if (found == index.constEnd() ||
            std::none_of(found->begin(), found->end(),
                         [&row](const Row* candidate) { return *candidate == row; })) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<DesktopTreeNode> buildDesktopChapterListNodes(const std::vector<NouvraChapter>& chapters,
                                                          bool descending, bool english) {
    std::vector<const NouvraChapter*> ordered = desktopTreeChapterPointers(chapters);
    // The id settles equal sort orders, since std::sort gives no fixed order to ties.
    std::sort(ordered.begin(), ordered.end(), [](const NouvraChapter* a, const NouvraChapter* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->id < b->id;
    });
    // Numbered while still ascending, so that reversing the list below changes the positions of
    // the rows but not their numbers.
    const story::ChapterNumbering numbering = desktopTreeNumbering(ordered);
    if (descending) {
        // Stable, so ties stay in ascending id order even here: a and b at sort order 1 and c at 2
        // become c, a, b. Reversing the vector would give c, b, a.
        std::stable_sort(ordered.begin(), ordered.end(), [](const NouvraChapter* a, const NouvraChapter* b) {
            return a->sortOrder > b->sortOrder;
        });
    }
    std::vector<DesktopTreeNode> nodes;
    nodes.reserve(ordered.size());
    for (const NouvraChapter* chapter : ordered) {
        nodes.push_back(desktopTreeChapterNode(*chapter, numbering, DesktopTreeChapterView::list, english));
    }
    return nodes;
}

std::vector<DesktopTreeNode> buildDesktopOutlineNodes(const std::vector<NouvraChapter>& chapters,
                                                      const DesktopOutlineInputs& outline, bool english) {
    // The work is read in both branches below, so it must be set; only bundle and blocks may be
    // null.
    const database::StoryWork& work = *outline.work;
    // The stream comes by sort order already; sorting keeps the numbering right should it not.
    std::vector<const NouvraChapter*> ordered = desktopTreeChapterPointers(chapters);
    // Ties keep the order in which the chapters came, unlike the list view, which orders them by
    // id.
    std::stable_sort(ordered.begin(), ordered.end(), [](const NouvraChapter* a, const NouvraChapter* b) {
        return a->sortOrder < b->sortOrder;
    });
    // Shared because the rhythm outline takes the same numbering that the chapter rows below use.
    const auto numbering = std::make_shared<const story::ChapterNumbering>(desktopTreeNumbering(ordered));

    // Only body chapters can belong to beats or to the unassigned group. Prefaces and appendices
    // go directly under the book; both vectors keep the ascending order.
    std::vector<const NouvraChapter*> body;
    std::vector<const NouvraChapter*> special;
    for (const NouvraChapter* chapter : ordered) {
        (chapter->kind == NouvraChapterKind::Chapter ? body : special).push_back(chapter);
    }

    const auto chapterNode = [&](const NouvraChapter& chapter) {
        return desktopTreeChapterNode(chapter, *numbering, DesktopTreeChapterView::outline, english);
    };
    const auto appendSpecial = [&](std::vector<DesktopTreeNode>& into, NouvraChapterKind kind) {
        for (const NouvraChapter* chapter : special) {
            if (chapter->kind == kind) {
                into.push_back(chapterNode(*chapter));
            }
        }
    };

    DesktopTreeNode book;
    book.kind = QStringLiteral("book");
    // Counts prefaces and appendices too, so it can exceed the sum of the chapters in the groups.
    book.subtitle = desktopTreeChapterCount(qsizetype(chapters.size()), english);
    appendSpecial(book.children, NouvraChapterKind::Preface);

    // Without a rhythm tree the body chapters go into one group. Its id is the same as that of the
    // unassigned group in the other branch, so an entry in the collapsed set applies to either.
    if (outline.bundle == nullptr) {
        book.id = QStringLiteral("desktop-book-") + work.id;
        book.title = work.title;
        if (!body.empty()) {
            DesktopTreeNode group =
                desktopTreeGroupNode(QStringLiteral("desktop-unassigned-") + work.id,
                                     desktopTreeText(english, u"Chapters", u"章节"),
                                     desktopTreeChapterCount(qsizetype(body.size()), english));
            for (const NouvraChapter* chapter : body) {
                group.children.push_back(chapterNode(*chapter));
            }
            book.children.push_back(std::move(group));
        }
    } else {
        // A named empty vector keeps both arms of the conditional below lvalues; a temporary in
        // its place would make the other arm copy all the blocks.
        static const std::vector<database::StoryBlock> noBlocks;
        const story::RhythmTreeOutline rhythm = story::RhythmTreeOutline::fromData(
            outline.blocks != nullptr ? *outline.blocks : noBlocks, *outline.bundle, work, numbering);
        const RhythmTreeOutlineNode& root = rhythm.root();
        book.id = root.id();
        book.title = text::isBlank(root.title) ? work.title : root.title;

        // Only stages and beats directly under the root, and beats directly under a stage, become
        // rows. A stage claims no chapters by its own range; chapters reach it through its beats.
        const std::vector<const RhythmTreeOutlineNode*> stages =
            desktopTreeChildrenOf(root, RhythmTreeOutlineLevel::stage);
        const std::vector<const RhythmTreeOutlineNode*> rootBeats =
            desktopTreeChildrenOf(root, RhythmTreeOutlineLevel::beat);
        std::vector<std::vector<const RhythmTreeOutlineNode*>> stageBeats;
        stageBeats.reserve(stages.size());
        for (const RhythmTreeOutlineNode* stage : stages) {
            stageBeats.push_back(desktopTreeChildrenOf(*stage, RhythmTreeOutlineLevel::beat));
        }

        // Visiting order decides overlaps: the stages' beats in turn, then the root beats.
        std::vector<bool> assigned(body.size(), false);
        // Keyed by the node's address, not its id, so beats stay apart even if their ids are
        // equal. The addresses hold because the outline is not changed in this branch.
        QHash<const RhythmTreeOutlineNode*, std::vector<const NouvraChapter*>> chaptersOfBeat;
        const auto assign = [&](const RhythmTreeOutlineNode* beat) {
            // Makes an entry even for a beat that ends up with no chapters. The reference stays
            // valid because nothing else is inserted into the hash during this call.
            std::vector<const NouvraChapter*>& held = chaptersOfBeat[beat];
            // Positions are sort order + 1 and body is sorted by sort order.
            auto it = std::lower_bound(
                body.begin(), body.end(), qint64(beat->startChapter) - 1,
                [](const NouvraChapter* c, qint64 sortOrder) { return c->sortOrder < sortOrder; });
            // A beat over 3 to 5 takes sort orders 2, 3 and 4. If a later beat covers 5 to 6, it
            // finds sort order 4 taken and gets only 5. Gaps in the sort orders are skipped, and a
            // range that ends before it starts takes nothing.
            for (; it != body.end() && (*it)->sortOrder + 1 <= beat->endChapter; ++it) {
                const auto index = size_t(it - body.begin());
                if (!assigned[index]) {
                    assigned[index] = true;
                    held.push_back(*it);
                }
            }
        };
        for (const auto& beats : stageBeats) {
            std::for_each(beats.begin(), beats.end(), assign);
        }
        std::for_each(rootBeats.begin(), rootBeats.end(), assign);

        // A beat without chapters still gets its row, just with no children to expand.
        const auto beatNode = [&](const RhythmTreeOutlineNode* beat) {
            DesktopTreeNode node = desktopTreeRhythmNode(*beat, QStringLiteral("beat"), english);
            for (const NouvraChapter* chapter : chaptersOfBeat.value(beat)) {
                node.children.push_back(chapterNode(*chapter));
            }
            return node;
        };
        // stages and stageBeats run in parallel, so one index serves both.
        for (size_t s = 0; s < stages.size(); ++s) {
            DesktopTreeNode stage = desktopTreeRhythmNode(*stages[s], QStringLiteral("stage"), english);
            for (const RhythmTreeOutlineNode* beat : stageBeats[s]) {
                stage.children.push_back(beatNode(beat));
            }
            book.children.push_back(std::move(stage));
        }
        if (!rootBeats.empty()) {
            DesktopTreeNode group = desktopTreeGroupNode(
                QStringLiteral("desktop-root-beats-") + work.id,
                desktopTreeText(english, u"Minor beats without a major beat", u"未归属大节奏的小节奏"),
                english ? l10n::countedNoun(rootBeats.size(), u"item", u"items")
                        : QString::number(rootBeats.size()) + QStringLiteral(" 个"));
            for (const RhythmTreeOutlineNode* beat : rootBeats) {
                group.children.push_back(beatNode(beat));
            }
            book.children.push_back(std::move(group));
        }
        // Whatever no beat has claimed is gathered here, so every body chapter appears exactly
        // once in the outline.
        const auto unassigned = qsizetype(std::count(assigned.begin(), assigned.end(), false));
        if (unassigned > 0) {
            DesktopTreeNode group =
                desktopTreeGroupNode(QStringLiteral("desktop-unassigned-") + work.id,
                                     desktopTreeText(english, u"Unassigned chapters", u"未分配章节"),
                                     desktopTreeChapterCount(unassigned, english));
            for (size_t i = 0; i < body.size(); ++i) {
                if (!assigned[i]) {
                    group.children.push_back(chapterNode(*body[i]));
                }
            }
            book.children.push_back(std::move(group));
        }
    }

    // Comes after both branches so that appendices close the book, as prefaces open it.
    appendSpecial(book.children, NouvraChapterKind::Appendix);
    std::vector<DesktopTreeNode> nodes;
    nodes.push_back(std::move(book));
    return nodes;
}

std::vector<DesktopTreeNode> filterDesktopTree(const std::vector<DesktopTreeNode>& nodes,
                                               const QString& query) {
    const QString needle = text::trimmed(query).toLower();
    // A blank query returns the whole tree as a copy, not an empty result.
    if (needle.isEmpty()) {
        return nodes;
    }
    std::vector<DesktopTreeNode> kept;
    desktopTreeFilterInto(nodes, needle, kept);
    return kept;
}

std::vector<DesktopVisibleTreeRow> flattenDesktopTree(const std::vector<DesktopTreeNode>& nodes,
                                                      const QSet<QString>& collapsed, bool searching) {
    std::vector<DesktopVisibleTreeRow> rows;
    desktopTreeFlattenInto(nodes, collapsed, searching, 0, rows);
    return rows;
}

std::optional<std::vector<QString>> desktopActivePath(const std::vector<DesktopTreeNode>& nodes,
                                                      const QString& chapterId) {
    // The first top-level node that holds the chapter wins. A chapter that is itself top-level
    // gives an empty path, meaning nothing to expand, which differs from nullopt for a chapter not
    // found.
    for (const DesktopTreeNode& node : nodes) {
        std::vector<QString> path;
        if (desktopTreeCollectPath(node, chapterId, path)) {
            std::reverse(path.begin(), path.end());
            return path;
        }
    }
    return std::nullopt;
}

// Row 3 starts at 99 in the chapter list and at 39 + 2 * 33 = 105 in the outline. These heights
// must agree with those of the drawn rows, or scrolling lands beside the target.
int desktopActiveRowOffset(int index, DesktopChapterTreeView view) {
    if (view == DesktopChapterTreeView::chapters) {
        return index * 33;
    }
    return index == 0 ? 0 : 39 + (index - 1) * 33;
}

// Checked in both directions, since one alone would accept a mere subset. Counts are not compared:
// a, a, b matches b, a, while a alone does not match a, b.
template <class Row>
bool desktopGraphSnapshotMatches(const std::vector<Row>& snapshot, const std::vector<Row>& current) {
    return desktopTreeHoldsAll(desktopTreeRowsById(snapshot), current) &&
           desktopTreeHoldsAll(desktopTreeRowsById(current), snapshot);
}

// The template's body is visible only in this source file, so another row type needs an
// instantiation here and its extern declaration in the header, or callers fail to link.
template bool desktopGraphSnapshotMatches(const std::vector<database::StoryGraphNode>&,
                                          const std::vector<database::StoryGraphNode>&);
template bool desktopGraphSnapshotMatches(const std::vector<database::StoryGraphEdge>&,
                                          const std::vector<database::StoryGraphEdge>&);
template bool desktopGraphSnapshotMatches(const std::vector<database::StoryBlock>&,
                                          const std::vector<database::StoryBlock>&);

}  // namespace quillory::desktop
