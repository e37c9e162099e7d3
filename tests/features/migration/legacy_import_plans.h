/*
 * Builds import plans in memory, without reading a legacy payload, so that a test knows their ids,
 * texts and counts in advance. threeWorkPlan joins one blocked and two ready works and hands them
 * to planOf, which derives the conservation counters from each work's status and sourceTopicCount.
 * A builder must therefore set sourceTopicCount after filling its chapters and ideas. The second
 * flag changes content and fingerprint but keeps the work ids, so both plans describe the same
 * works.
 */
#pragma once
// Work import plans for the materializer's tests and its crash runner: a
// blocked work, a work with a preface, three volumes and an appendix, and a
// work with ideas; and a second version of it that edits a text and drops a
// chapter, for replacements.

#include "features/migration/domain/legacy_import_preflight_planner.h"

#include <QString>

namespace quillory::test::legacy_plans {

using namespace quillory::migration;

// As long as the fingerprint of a built plan, 64 characters, and different for the two versions.
inline const QString kFirstFingerprint = QString(64, u'a');
inline const QString kSecondFingerprint = QString(64, u'b');
inline constexpr qint64 kCreatedAt = 1'700'000'000'000;
inline constexpr qint64 kUpdatedAt = 1'700'000'500'000;
inline constexpr qint64 kImportedAt = 1'750'000'000'000;

// Gives each chapter one source topic, so a work can take its topic count from its chapter list. A
// volume sets title and summary together: 卷一 gets the summary "卷一 summary", while nullopt leaves
// both unset.
inline LegacyChapterImportPlan chapterPlan(const QString& id, LegacyImportTargetChapterKind kind, const QString& title,
                                           qint64 sortOrder, const QString& markdown,
                                           std::optional<QString> volume = std::nullopt) {
    LegacyChapterImportPlan chapter;
    chapter.targetChapterId = id;
    chapter.sourceTopicIds = {QStringLiteral("topic-") + id};
    chapter.kind = kind;
    chapter.title = title;
    chapter.summary = QStringLiteral("summary of ") + id;
    chapter.markdown = markdown;
    chapter.sortOrder = sortOrder;
    // Chapters of one work get different times this way: order 3 is created at 1'700'000'000'003.
    chapter.createdAt = kCreatedAt + sortOrder;
    chapter.updatedAt = kUpdatedAt + sortOrder;
    chapter.legacyVolumeTitle = volume;
    if (volume) chapter.legacyVolumeSummary = *volume + QStringLiteral(" summary");
    return chapter;
}

inline LegacyWorkImportPlan workPlan(const QString& legacyId, const QString& targetId, LegacyImportWorkStatus status) {
    LegacyWorkImportPlan work;
    work.legacyWorkId = legacyId;
    work.targetWorkId = targetId;
    work.status = status;
    work.genre = LegacyImportTargetGenre::longNovel;
    work.title = QStringLiteral("Title ") + legacyId;
    work.author = QStringLiteral("Author ") + legacyId;
    work.summary = QStringLiteral("Summary ") + legacyId;
    // The values are positional and must follow the order of the struct's fields. The tag and the
    // cover address enter the plan with their outer spaces.
    work.preservedMetadata = {QStringLiteral("short ") + legacyId, QStringLiteral("note"), QStringLiteral("  tag one  "),
                              QStringLiteral("template"), QStringLiteral("ongoing"), QStringLiteral("novel"),
                              QStringLiteral(" https://img.example.com/cover.png ")};
    work.createdAt = kCreatedAt;
    work.updatedAt = kUpdatedAt;
    return work;
}

// Preface, seven chapters in the volumes A (3), B (2) and C (2), appendix.
inline LegacyWorkImportPlan volumesWork(bool second) {
    using Kind = LegacyImportTargetChapterKind;
    LegacyWorkImportPlan work = workPlan(QStringLiteral("book-volumes"), QStringLiteral("work-volumes"),
                                         LegacyImportWorkStatus::ready);
    // The title is only spaces and is stored as it is. Order 0 puts the preface before the
    // chapters, which start at 1.
    work.chapters.append(chapterPlan(QStringLiteral("v-preface"), Kind::preface, QStringLiteral("  "), 0,
                                     QStringLiteral("序言的文字 preface")));
    const QStringList volumes = {QStringLiteral("卷一"), QStringLiteral("卷一"), QStringLiteral("卷一"),
                                 QStringLiteral("卷二"), QStringLiteral("卷二"), QStringLiteral("卷三"),
                                 QStringLiteral("卷三")};
    for (int index = 0; index < volumes.size(); ++index) {
        QString text = QStringLiteral("第%1章的正文，some words here.").arg(index + 1);
        // Only v-2 changes. Its id, title and times stay the same, so the text is the one
        // difference between the two versions of this work.
        if (second && index == 1) text += QStringLiteral(" Revised in the second version.");
        work.chapters.append(chapterPlan(QStringLiteral("v-%1").arg(index + 1), Kind::chapter,
                                         QStringLiteral("第%1章").arg(index + 1), index + 1, text, volumes[index]));
    }
    work.chapters.append(chapterPlan(QStringLiteral("v-appendix"), Kind::appendix, QStringLiteral("Notes"), 8,
                                     QStringLiteral("appendix text")));
    // Nine topics: the preface, seven chapters and the appendix.
    work.sourceTopicCount = work.chapters.size();
    return work;
}

inline LegacyWorkImportPlan ideasWork(bool second) {
    using Kind = LegacyImportTargetChapterKind;
    LegacyWorkImportPlan work = workPlan(QStringLiteral("book-ideas"), QStringLiteral("work-ideas"),
                                         LegacyImportWorkStatus::ready);
    // Replaces the padded values of workPlan with a tag of nothing but spaces and a cover address
    // that is neither http nor https.
    work.preservedMetadata.tag = QStringLiteral("   ");
    work.preservedMetadata.coverReference = QStringLiteral("ftp://example.com/cover.png");
    work.chapters.append(chapterPlan(QStringLiteral("i-1"), Kind::chapter, QStringLiteral("One"), 0,
                                     QStringLiteral("first chapter")));
    if (!second) {
        work.chapters.append(chapterPlan(QStringLiteral("i-2"), Kind::chapter, QStringLiteral("Two"), 1,
                                         QStringLiteral("second chapter")));
    }
    for (int index = 0; index < 2; ++index) {
        LegacyIdeaImportPlan idea;
        idea.targetBlockId = QStringLiteral("idea-%1").arg(index + 1);
        idea.sourceTopicId = QStringLiteral("idea-topic-%1").arg(index + 1);
        idea.title = QStringLiteral("Idea %1").arg(index + 1);
        idea.summary = QStringLiteral("idea summary");
        idea.content = QStringLiteral("idea content %1").arg(index + 1);
        idea.sortOrder = index;
        idea.createdAt = kCreatedAt;
        idea.updatedAt = kUpdatedAt;
        work.ideas.append(idea);
    }
    // Ideas come from topics too: 2 + 2 = 4 in the first version, 1 + 2 = 3 in the second.
    work.sourceTopicCount = work.chapters.size() + work.ideas.size();
    return work;
}

// The plan's constructor throws when the counters do not balance, so they are summed from the
// works. Auxiliary and orphan counters keep their defaults; a work with auxiliary topics would
// need them counted here.
inline LegacyImportPlan planOf(QList<LegacyWorkImportPlan> works, const QString& fingerprint) {
    LegacyImportConservation conservation;
    for (const LegacyWorkImportPlan& work : works) {
        ++conservation.sourceWorkCount;
        if (work.status == LegacyImportWorkStatus::ready) {
            ++conservation.readyWorkCount;
            conservation.mappedTopicCount += work.sourceTopicCount;
        } else {
            ++conservation.blockedWorkCount;
            conservation.blockedTopicCount += work.sourceTopicCount;
        }
        conservation.sourceTopicCount += work.sourceTopicCount;
    }
    return LegacyImportPlan(std::move(works), {}, conservation, fingerprint);
}

// The first version has 1 + 9 + 4 = 14 source topics, 13 mapped and 1 blocked; the second has 13,
// 12 and 1.
inline LegacyImportPlan threeWorkPlan(bool second = false) {
    LegacyWorkImportPlan blocked =
        workPlan(QStringLiteral("book-blocked"), QStringLiteral("work-blocked"), LegacyImportWorkStatus::blocked);
    // The blocked work still carries a chapter with text, so a writer that ignores the status
    // leaves something to find.
    blocked.chapters.append(chapterPlan(QStringLiteral("b-1"), LegacyImportTargetChapterKind::chapter,
                                        QStringLiteral("Blocked"), 0, QStringLiteral("never written")));
    blocked.sourceTopicCount = 1;
    return planOf({blocked, volumesWork(second), ideasWork(second)}, second ? kSecondFingerprint : kFirstFingerprint);
}

}  // namespace quillory::test::legacy_plans
