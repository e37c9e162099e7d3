#pragma once
// A small work and published revision whose texts hold what the canonical
// text must get right: the quotation mark, the reverse solidus, a tab, U+0001,
// U+007F, the solidus, CJK, an emoji and a lone surrogate.

#include "features/story/domain/nouvra_work.h"
#include "features/story/domain/published_revision.h"

#include <QString>

namespace publication_fixture {

inline QString loneSurrogateBody() { return QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral("x"); }

inline quillory::library::NouvraWork work() {
    quillory::library::NouvraWork work;
    work.id = QStringLiteral("w-1");
    work.title = QStringLiteral("  山海 \"Tales\"  ");
    work.author = QStringLiteral("  Lin  ");
    work.genre = QStringLiteral("medium-short");
    work.summary = QStringLiteral(" A \\ summary\t ");
    work.coverUri = QStringLiteral("  https://cdn.example/c.png ");
    return work;
}

inline quillory::story::StoryPublishedUnitRecord unit(QString id, std::optional<QString> chapterId,
                                                      QString kind, QString title, qint64 sortOrder,
                                                      QString body, qint64 storedWordCount) {
    quillory::story::StoryPublishedUnitRecord unit;
    unit.id = std::move(id);
    unit.revisionId = QStringLiteral("r-1");
    unit.chapterId = std::move(chapterId);
    unit.kind = std::move(kind);
    unit.title = std::move(title);
    unit.sortOrder = sortOrder;
    unit.contentMarkdown = std::move(body);
    unit.wordCount = storedWordCount;
    return unit;
}

// Stored sort orders 0, 5 and 9; the second unit has no chapter id and the
// lone surrogate; every stored word count is wrong on purpose.
inline quillory::story::StoryPublishedRevisionBundle bundle(QString secondBody = loneSurrogateBody()) {
    quillory::story::StoryPublishedRevisionBundle bundle;
    bundle.revision.id = QStringLiteral("r-1");
    bundle.revision.workId = QStringLiteral("w-1");
    bundle.revision.revisionNumber = 3;
    bundle.revision.title = QStringLiteral(" 第三版 ");
    bundle.units.push_back(unit(QStringLiteral("u1"), QStringLiteral("c1"), QStringLiteral("chapter"),
                                QStringLiteral("第一章 \"Q\" \\ a/b"), 0,
                                QStringLiteral("Tab\there\u0001 del\u007F 雨😀"), 999));
    bundle.units.push_back(unit(QStringLiteral("u2"), std::nullopt, QStringLiteral("appendix"),
                                QStringLiteral("附录\t"), 5, std::move(secondBody), 998));
    bundle.units.push_back(unit(QStringLiteral("u3"), QStringLiteral("c3"), QStringLiteral("preface"),
                                QStringLiteral("Preface"), 9, QStringLiteral("a b\nc"), 997));
    return bundle;
}

}  // namespace publication_fixture
