#pragma once
// The checks of a work's foreshadowing entries against its chapters and
// against what an analysis model found resolved and unresolved.

#include "features/story/domain/foreshadowing_entry.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillory::story {

inline constexpr qint64 kForeshadowingOverdueChapters = 30;
inline constexpr double kAuditMatchMinimumScore = 0.5;

enum class ForeshadowingAuditKind {
    Overdue,
    ChapterDeleted,
    ModelUnresolvedMissing,
    ModelResolvedButPlanted,
    DuplicateThread,
};

QString textForm(ForeshadowingAuditKind kind);

struct ForeshadowingAuditItem {
    ForeshadowingAuditKind kind = ForeshadowingAuditKind::Overdue;
    QString title;
    qint64 count = 0;
    QString thread;
    QString text;

    friend bool operator==(const ForeshadowingAuditItem&, const ForeshadowingAuditItem&) = default;
};

// chapterNumbers maps a chapter id to its sort order plus one. Findings come
// by kind: overdue, chapter deleted, resolved but planted, duplicate thread,
// and unresolved texts no entry covers last.
std::vector<ForeshadowingAuditItem> auditForeshadowings(const QHash<QString, qint64>& chapterNumbers,
                                                        const std::vector<ForeshadowingEntry>& entries,
                                                        const QStringList& modelResolved,
                                                        const QStringList& modelUnresolved);

}  // namespace quillory::story
