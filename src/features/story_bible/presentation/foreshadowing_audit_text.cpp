/*
 * Turns one audit finding into a localized sentence: the finding's kind picks the message key and
 * decides which of its fields fill the named placeholders.
 */
#include "features/story_bible/presentation/foreshadowing_audit_text.h"

#include "l10n/localized_text.h"

namespace quillory::story_bible {

QString describeForeshadowingFinding(const story::ForeshadowingAuditItem& finding) {
    using Kind = story::ForeshadowingAuditKind;
    const QString title = QStringLiteral("title");
    const QString count = QStringLiteral("count");
    const QString text = QStringLiteral("text");
    switch (finding.kind) {
    case Kind::Overdue:
        // QString::number writes plain digits without grouping, so a count of 1200 appears as
        // "1200" in every language.
        return l10n::textOf(QStringLiteral("foreshadowingAuditOverdue"),
                            {{title, finding.title}, {count, QString::number(finding.count)}});
    case Kind::ChapterDeleted:
        return l10n::textOf(QStringLiteral("foreshadowingAuditChapterDeleted"), {{title, finding.title}});
    case Kind::ModelUnresolvedMissing:
        // The one kind that names neither a title nor a thread, so its sentence rests on text
        // alone.
        return l10n::textOf(QStringLiteral("foreshadowingAuditModelUnresolved"), {{text, finding.text}});
    case Kind::ModelResolvedButPlanted:
        return l10n::textOf(QStringLiteral("foreshadowingAuditModelResolved"),
                            {{title, finding.title}, {text, finding.text}});
    case Kind::DuplicateThread:
        return l10n::textOf(QStringLiteral("foreshadowingAuditDuplicateThread"),
                            {{QStringLiteral("thread"), finding.thread}, {count, QString::number(finding.count)}});
    }
    // Reached when kind holds none of the listed values; the caller then gets an empty sentence.
    return {};
}

}  // namespace quillory::story_bible
