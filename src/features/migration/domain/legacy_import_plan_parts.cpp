/*
 * Gives the plan enums their text forms, writes issues and counters as JSON and checks that the
 * counters add up.
 */
#include "features/migration/domain/legacy_import_plan_parts.h"

namespace quillory::migration {

// Any value other than ready is named "blocked", so a third status would need its own branch; the
// severity and genre functions below work the same way.
QString legacyWorkStatusName(LegacyImportWorkStatus status) {
    return status == LegacyImportWorkStatus::ready ? QStringLiteral("ready") : QStringLiteral("blocked");
}

QString legacyIssueSeverityName(LegacyImportIssueSeverity severity) {
    return severity == LegacyImportIssueSeverity::blocking ? QStringLiteral("blocking") : QStringLiteral("warning");
}

QString legacyGenreStorageValue(LegacyImportTargetGenre genre) {
    return genre == LegacyImportTargetGenre::longNovel ? QStringLiteral("long-novel") : QStringLiteral("ebook");
}

QString legacyChapterKindStorageValue(LegacyImportTargetChapterKind kind) {
    switch (kind) {
    case LegacyImportTargetChapterKind::chapter: return QStringLiteral("chapter");
    case LegacyImportTargetChapterKind::preface: return QStringLiteral("preface");
    case LegacyImportTargetChapterKind::appendix: return QStringLiteral("appendix");
    }
    return {};
}

// The members are added in a fixed order, which matters wherever the text of the document is
// compared or hashed.
Json LegacyImportIssue::toJson() const {
    Json object = Json::object();
    appendMember(object, "code", json::toUtf8(code));
    appendMember(object, "severity", json::toUtf8(legacyIssueSeverityName(severity)));
    appendMember(object, "store", json::toUtf8(store));
    appendMember(object, "legacyId", json::toUtf8(legacyId));
    // An issue tied to no work leaves the member out instead of writing null.
    if (legacyWorkId) {
        appendMember(object, "legacyWorkId", json::toUtf8(*legacyWorkId));
    }
    return object;
}

// Works and topics must each add up on their own. With 3 works, 2 ready and 1 blocked fit; with 10
// topics, 6 mapped, 2 auxiliary, 1 orphan and 1 blocked fit. A topic counted twice or missed
// breaks the second sum unless another error offsets it.
bool LegacyImportConservation::balances() const {
    return readyWorkCount + blockedWorkCount == sourceWorkCount &&
           mappedTopicCount + auxiliaryTopicCount + orphanTopicCount + blockedTopicCount == sourceTopicCount;
}

// Writes the counters as they are, without calling balances.
Json LegacyImportConservation::toJson() const {
    Json object = Json::object();
    appendMember(object, "sourceWorkCount", sourceWorkCount);
    appendMember(object, "readyWorkCount", readyWorkCount);
    appendMember(object, "blockedWorkCount", blockedWorkCount);
    appendMember(object, "sourceTopicCount", sourceTopicCount);
    appendMember(object, "mappedTopicCount", mappedTopicCount);
    appendMember(object, "auxiliaryTopicCount", auxiliaryTopicCount);
    appendMember(object, "orphanTopicCount", orphanTopicCount);
    appendMember(object, "blockedTopicCount", blockedTopicCount);
    return object;
}

}  // namespace quillory::migration
