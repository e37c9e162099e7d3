/*
 * Flattens the legacy topic tree of one work into ordered chapter plans, ideas and a list of
 * auxiliary topics. The constructor indexes children by parent, run walks down from the root, and
 * handle sorts each topic by its type into chapter builders or side lists. The walk carries state
 * from topic to topic, namely the open chapter, the preface, the appendix and the current volume,
 * so the visiting order shapes the result. assemble then orders the builders, numbers them and
 * counts the mapped topics. A mapping object serves one run only.
 */
#include "features/migration/domain/legacy_topic_tree_mapping.h"

#include "core/text.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace quillory::migration {
namespace {

// Turns empty text into no value, so a volume without a title or summary leaves the plan's
// optional fields unset.
std::optional<QString> presentDataText(const Json& data, const char* key) {
    const QString text = legacyDataText(data, key);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString normalisedLineEnds(QString text) {
    // The pairs must go first: replacing single carriage returns before them would turn each
    // "\r\n" into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The first of the three keys with text wins and the others are ignored; the texts are not joined.
QString topicBody(const Json& data) {
    for (const char* key : {"body", "content", "text"}) {
        const QString text = legacyDataText(data, key);
        if (!text.isEmpty()) return text;
    }
    return {};
}

// The pattern is not anchored, so one of these words anywhere in the title makes the topic an
// appendix.
bool isAppendixTitle(const QString& title) {
    static const QRegularExpression pattern(QStringLiteral("尾声|后记|附注|附录|跋"));
    return pattern.match(title).hasMatch();
}

// A chapter in the making. Text gathers in parts while the walk goes on, and assemble joins them
// with blank lines.
struct ChapterBuilder {
    // The source of the chapter's target id, so it has to differ between the chapters of one work.
    QString ownLegacyId;
    LegacyImportTargetChapterKind kind = LegacyImportTargetChapterKind::chapter;
    QString title;
    QString summary;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    std::optional<QString> volumeTitle;
    std::optional<QString> volumeSummary;
    QStringList sourceTopicIds;
    QStringList parts;

    void addRaw(const QString& text) {
        // Empty text is left out, as an empty part would add surplus blank lines when the parts
        // are joined.
        if (!text.isEmpty()) parts.append(normalisedLineEnds(text));
    }
    void addScreen(const QString& body, const QString& screenTitle) {
        if (!screenTitle.isEmpty()) {
            // A Markdown heading ends at the line break, so breaks within the title become spaces
            // to keep it whole.
            parts.append(QStringLiteral("### ") + normalisedLineEnds(screenTitle).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        }
        addRaw(body);
    }
};

class TopicTreeMapping {
public:
    TopicTreeMapping(QList<LegacyImportIssue>& issues, const QString& workId, const LegacyBackupSource& source,
                     const std::vector<LegacyPortableRecord>& topics)
        : issues_(issues), workId_(workId), source_(source) {
        for (const LegacyPortableRecord& topic : topics) {
            const QString parent = legacyDataText(*topic.data, "parentid");
            // A topic without a parent id is indexed nowhere, so the walk meets it only if it is
            // the root itself.
            if (!parent.isEmpty()) children_[parent].push_back(topic);
            const QString type = legacyDataText(*topic.data, "type");
            // Looks at all topics given, before the walk starts, because run must know at the root
            // whether chapter boundaries will follow.
            hasBoundaryTypes_ = hasBoundaryTypes_ || type == QLatin1String("manage") || type == QLatin1String("section");
        }
        // The sort is stable, so siblings that compare equal keep their order from the input.
        for (auto& list : children_) std::stable_sort(list.begin(), list.end(), legacyRecordLess);
    }

    LegacyTopicMappingResult run(const LegacyPortableRecord& root) {
        const Json& rootData = *root.data;
        const QString rootBody = topicBody(rootData);
        if (!rootBody.isEmpty()) {
            // The suffix keeps this chapter's id apart from the root topic's own; the root is
            // still listed as its source.
            ChapterBuilder chapter = builderFor(root.legacyId + QStringLiteral(":body"), LegacyImportTargetChapterKind::chapter,
                                                QStringLiteral("正文"), rootData);
            chapter.summary = legacyDataText(rootData, "summary");
            chapter.sourceTopicIds.append(root.legacyId);
            chapter.addRaw(rootBody);
            current_ = addBuilder(std::move(chapter));
        } else if (!hasBoundaryTypes_) {
            // Without any boundary topic all scenes belong to one chapter, opened here in advance.
            // If boundaries exist, none is opened, and current_ stays -1 until the walk meets a
            // chapter or a scene.
            current_ = addBuilder(builderFor(QStringLiteral("body"), LegacyImportTargetChapterKind::chapter, QStringLiteral("正文"), rootData));
        }
        // Depth first, pre-order, with a stack of our own: a crafted tree
        // may be as deep as it is long.
        std::vector<LegacyPortableRecord> pending{root};
        while (!pending.empty()) {
            // Copied rather than referenced, since pop_back destroys the element on the stack.
            const LegacyPortableRecord topic = pending.back();
            pending.pop_back();
            const std::vector<LegacyPortableRecord>& children = childrenOf(topic.legacyId);
            handle(topic, !children.empty());
            // Pushed in reverse so that the first child is popped first. With children A and B, A
            // and everything below it are handled before B, which the volume and chapter state
            // relies on.
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
        }
        return assemble(root.legacyId);
    }

private:
    const std::vector<LegacyPortableRecord>& childrenOf(const QString& id) const {
        // A shared empty list lets the method return a reference for topics without children too.
        static const std::vector<LegacyPortableRecord> none;
        const auto found = children_.constFind(id);
        return found == children_.cend() ? none : *found;
    }

    ChapterBuilder builderFor(const QString& ownId, LegacyImportTargetChapterKind kind, const QString& title, const Json& data) const {
        ChapterBuilder builder;
        builder.ownLegacyId = ownId;
        builder.kind = kind;
        builder.title = title;
        builder.createdAt = legacyDataTime(data, "created");
        builder.updatedAt = legacyDataTime(data, "updated");
        return builder;
    }

    // Returns an index and not a reference, because the vector may move its elements when it
    // grows. current_, preface_ and appendix_ hold such indices.
    int addBuilder(ChapterBuilder builder) {
        builders_.push_back(std::move(builder));
        return int(builders_.size()) - 1;
    }

    void warn(const char* code, const QString& topicId) {
        issues_.append({QString::fromLatin1(code), LegacyImportIssueSeverity::warning, QStringLiteral("KV_Topics"), topicId, workId_});
    }

    void handle(const LegacyPortableRecord& topic, bool hasChildren) {
        const Json& data = *topic.data;
        const QString type = legacyDataText(data, "type");
        if (type == QLatin1String("root")) {
            return;
        }
        if (type == QLatin1String("primer")) {
            // The first primer creates the preface and gives it title and times; later primers
            // only add their text to it.
            if (preface_ < 0) {
                const QString title = legacyDataText(data, "title");
                preface_ = addBuilder(builderFor(topic.legacyId, LegacyImportTargetChapterKind::preface,
                                                 title.isEmpty() ? QStringLiteral("序") : title, data));
            }
            ChapterBuilder& preface = builders_[preface_];
            preface.sourceTopicIds.append(topic.legacyId);
            preface.addRaw(legacyDataText(data, "summary"));
            preface.addRaw(topicBody(data));
        } else if (type == QLatin1String("manage") && hasChildren) {
            // A manage topic with children is a volume: it makes no chapter itself but labels the
            // chapters that follow until another volume replaces it. One without children falls
            // through to the next branch and becomes a chapter.
            volumeTitle_ = presentDataText(data, "title");
            volumeSummary_ = presentDataText(data, "summary");
            volumeId_ = topic.legacyId;
            volumeIds_.append(topic.legacyId);
        } else if (type == QLatin1String("manage") || type == QLatin1String("section")) {
            appendBoundaryChapter(topic);
        } else if (type == QLatin1String("screen")) {
            const QString title = legacyDataText(data, "title");
            // Happens when boundary topics exist but none has opened a chapter yet and the root
            // has no body. The scene then opens the chapter itself, and later scenes join it.
            if (current_ < 0) {
                current_ = addBuilder(builderFor(topic.legacyId, LegacyImportTargetChapterKind::chapter,
                                                 title.isEmpty() ? QStringLiteral("正文") : title, data));
                warn("screen_without_chapter_boundary", topic.legacyId);
            }
            ChapterBuilder& chapter = builders_[current_];
            chapter.sourceTopicIds.append(topic.legacyId);
            chapter.addScreen(topicBody(data), title);
            // A chapter counts as updated when its latest scene was.
            chapter.updatedAt = std::max(chapter.updatedAt, legacyDataTime(data, "updated"));
        } else if (type == QLatin1String("idea")) {
            LegacyIdeaImportPlan idea;
            // The work id is part of the key, so equal topic ids in two works do not share a key.
            idea.targetBlockId = legacyTargetId(QStringLiteral("idea"), source_, workId_ + QLatin1Char('|') + topic.legacyId);
            idea.sourceTopicId = topic.legacyId;
            const QString title = legacyDataText(data, "title");
            idea.title = title.isEmpty() ? QStringLiteral("灵感") : title;
            idea.summary = legacyDataText(data, "summary");
            idea.content = topicBody(data);
            idea.sortOrder = legacySortValue(data);
            idea.createdAt = legacyDataTime(data, "created");
            idea.updatedAt = legacyDataTime(data, "updated");
            ideas_.append(idea);
        } else {
            // Only the id is recorded, not the text. The children are still visited, because run
            // pushes them whatever the type is.
            auxiliary_.append(topic.legacyId);
            warn("unknown_topic_type_preserved", topic.legacyId);
        }
    }

    void appendBoundaryChapter(const LegacyPortableRecord& topic) {
        const Json& data = *topic.data;
        const QString body = topicBody(data);
        // The summary stands in as chapter text when there is no body; with a body present the
        // summary is not used.
        const QString content = body.isEmpty() ? legacyDataText(data, "summary") : body;
        const QString title = legacyDataText(data, "title");
        const bool appendix = isAppendixTitle(title);
        // One work gets at most one appendix. A "后记" followed by a "附录" ends as a single chapter
        // titled "后记" that holds both texts.
        if (appendix && appendix_ >= 0) {
            ChapterBuilder& merged = builders_[appendix_];
            merged.sourceTopicIds.append(topic.legacyId);
            merged.addRaw(content);
            merged.updatedAt = std::max(merged.updatedAt, legacyDataTime(data, "updated"));
            return;
        }
        ChapterBuilder builder = builderFor(
            topic.legacyId, appendix ? LegacyImportTargetChapterKind::appendix : LegacyImportTargetChapterKind::chapter, title, data);
        builder.sourceTopicIds.append(topic.legacyId);
        if (!appendix) {
            builder.volumeTitle = volumeTitle_;
            builder.volumeSummary = volumeSummary_;
            // Listing the volume as a source marks it as mapped in assemble, which keeps it out of
            // the auxiliary topics.
            if (volumeId_) builder.sourceTopicIds.append(*volumeId_);
        }
        builder.addRaw(content);
        // An appendix does not become the open chapter, so scenes after it still join the last
        // regular chapter.
        const int index = addBuilder(std::move(builder));
        (appendix ? appendix_ : current_) = index;
    }

    LegacyTopicMappingResult assemble(const QString& rootId) {
        // Pointers into builders_ are fine here, since no builder is added once the walk has
        // ended.
        std::vector<const ChapterBuilder*> ordered;
        for (const auto kind : {LegacyImportTargetChapterKind::preface, LegacyImportTargetChapterKind::chapter,
                                LegacyImportTargetChapterKind::appendix}) {
            // One pass per kind puts the preface first and the appendix last; within a kind the
            // order of the walk remains.
            for (const ChapterBuilder& builder : builders_) {
                if (builder.kind == kind) ordered.push_back(&builder);
            }
        }
        const qint64 chapterCount = std::count_if(builders_.cbegin(), builders_.cend(), [](const ChapterBuilder& builder) {
            return builder.kind == LegacyImportTargetChapterKind::chapter;
        });
        LegacyTopicMappingResult result;
        qint64 chapterNumber = 0;
        qint64 appendixIndex = 0;
        // A set, because a volume is listed by each of its chapters but must be counted once. The
        // root counts as mapped even if it has no body.
        QSet<QString> mapped{rootId};
        for (const ChapterBuilder* builder : ordered) {
            LegacyChapterImportPlan plan;
            plan.targetChapterId =
                legacyTargetId(QStringLiteral("chapter"), source_, workId_ + QLatin1Char('|') + builder->ownLegacyId);
            plan.kind = builder->kind;
            plan.title = text::trimmed(builder->title);
            if (builder->kind == LegacyImportTargetChapterKind::chapter) {
                ++chapterNumber;
                // The number counts titled chapters as well: an untitled third chapter becomes "第
                // 3 章".
                if (plan.title.isEmpty()) plan.title = QStringLiteral("第 %1 章").arg(chapterNumber);
                plan.sortOrder = chapterNumber - 1;
            } else if (builder->kind == LegacyImportTargetChapterKind::preface) {
                plan.sortOrder = -1;
            } else {
                // The appendix follows the last chapter: with three chapters the orders are -1 for
                // the preface, 0 to 2 for the chapters and 3 for the appendix.
                plan.sortOrder = chapterCount + appendixIndex++;
            }
            plan.markdown = builder->parts.join(QStringLiteral("\n\n"));
            plan.summary = builder->summary;
            plan.createdAt = builder->createdAt;
            plan.updatedAt = builder->updatedAt;
            plan.legacyVolumeTitle = builder->volumeTitle;
            plan.legacyVolumeSummary = builder->volumeSummary;
            plan.sourceTopicIds = builder->sourceTopicIds;
            for (const QString& id : plan.sourceTopicIds) mapped.insert(id);
            result.chapters.append(plan);
        }
        for (const LegacyIdeaImportPlan& idea : ideas_) mapped.insert(idea.sourceTopicId);
        // A volume that no chapter lists (only scenes or ideas inside, or
        // only another volume) is kept as an auxiliary topic: otherwise its
        // topic would be counted nowhere and the whole backup refused.
        for (const QString& volume : volumeIds_) {
            if (!mapped.contains(volume)) {
                auxiliary_.append(volume);
                warn("volume_without_chapter_preserved", volume);
            }
        }
        result.ideas = ideas_;
        result.auxiliaryTopicIds = auxiliary_;
        std::sort(result.auxiliaryTopicIds.begin(), result.auxiliaryTopicIds.end());
        // Auxiliary topics are not added to this set; they are reported through their own list.
        result.mappedTopicCount = mapped.size();
        return result;
    }

    QList<LegacyImportIssue>& issues_;
    // The issue list, work id and source are held by reference and must outlive the object.
    const QString& workId_;
    const LegacyBackupSource& source_;
    QHash<QString, std::vector<LegacyPortableRecord>> children_;
    bool hasBoundaryTypes_ = false;
    std::vector<ChapterBuilder> builders_;
    // For this index and the two below, -1 means that no such builder exists yet.
    int current_ = -1;
    int preface_ = -1;
    int appendix_ = -1;
    std::optional<QString> volumeTitle_;
    std::optional<QString> volumeSummary_;
    std::optional<QString> volumeId_;
    QStringList volumeIds_;
    QList<LegacyIdeaImportPlan> ideas_;
    QStringList auxiliary_;
};

}  // namespace

QString legacyDataText(const Json& data, const char* key) {
    const auto it = data.is_object() ? data.find(key) : data.end();
    // A missing key, a value that is not a string and an empty string look the same to callers.
    if (it == data.end() || !it->is_string()) return {};
    return json::toQString(it->get_ref<const std::string&>());
}

qint64 legacyDataTime(const Json& data, const char* key) {
    const auto it = data.is_object() ? data.find(key) : data.end();
    // Times stored as a fraction or as text read as 0, like a missing time.
    if (it == data.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) {
        const std::uint64_t value = it->get<std::uint64_t>();
        // A value beyond the signed range would turn negative in the cast, so it becomes 0, and
        // negative times below are raised to 0. The result is never negative.
        return value > std::uint64_t(INT64_MAX) ? 0 : qint64(value);
    }
    return std::max<qint64>(0, it->get<std::int64_t>());
}

LegacyTopicMappingResult mapLegacyTopicTree(QList<LegacyImportIssue>& issues, const QString& workId,
                                            const LegacyPortableRecord& root, const LegacyBackupSource& source,
                                            const std::vector<LegacyPortableRecord>& topics) {
    // The temporary lives until the end of this statement, so the references it holds stay valid
    // throughout the run.
    return TopicTreeMapping(issues, workId, source, topics).run(root);
}

}  // namespace quillory::migration
