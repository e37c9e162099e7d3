/*
 * Converts chapter kinds to their storage and log strings and back. The reverse lookup compares
 * with storageValue, so both directions share one spelling.
 */
#include "features/story/domain/nouvra_chapter_kind.h"

namespace quillory::library {

QString storageValue(NouvraChapterKind kind) {
    switch (kind) {
    case NouvraChapterKind::Chapter:
        return QStringLiteral("chapter");
    case NouvraChapterKind::Preface:
        return QStringLiteral("preface");
    case NouvraChapterKind::Appendix:
        return QStringLiteral("appendix");
    }
    Q_UNREACHABLE();
}

NouvraChapterKind nouvraChapterKindFromStorage(QStringView text) {
    // A kind left out of kNouvraChapterKinds could be written but would read back as Chapter.
    for (const NouvraChapterKind kind : kNouvraChapterKinds) {
        if (text == storageValue(kind)) {
            return kind;
        }
    }
    return NouvraChapterKind::Chapter;
}

QString textForm(NouvraChapterKind kind) { return QStringLiteral("NouvraChapterKind.") + storageValue(kind); }

}  // namespace quillory::library
