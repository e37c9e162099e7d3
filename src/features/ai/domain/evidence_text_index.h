#pragma once
// Finds a quote of an AI analysis in a chapter text. AI quotes drop or change
// quotation marks, Markdown markers, the width of punctuation and line
// breaks, so both sides are normalised first; a quote that is not found whole
// is found by its longest beginning of at least six normalised units. Spans
// are UTF-16 offsets into the source text as stored.
//
//     const EvidenceTextIndex index(chapterMarkdown);
//     if (const std::optional<EvidenceSpan> span = index.find(quote)) {
//         const QString passage = chapterMarkdown.mid(span->start, span->end - span->start);
//     }

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace quillory::ai {

struct EvidenceSpan {
    // Inclusive start and exclusive end in the source text.
    qsizetype start = 0;
    qsizetype end = 0;
    // False for a match of a beginning of the quote only.
    bool exact = true;

    friend bool operator==(const EvidenceSpan&, const EvidenceSpan&) = default;
};

class EvidenceTextIndex {
public:
    // The shortest beginning of a quote that the fallback search tries.
    static constexpr qsizetype kMinimumPrefixLength = 6;

    explicit EvidenceTextIndex(QString source);

    // The first occurrence of the quote, else of its longest beginning;
    // nothing for a quote that is empty once normalised.
    std::optional<EvidenceSpan> find(QStringView quote) const;

    const QString& source() const { return source_; }
    const QString& normalizedText() const { return normalized_; }

    // Drops quotation marks and the Markdown markers @ # * `, folds runs of
    // white space into one space (none at the start), maps fullwidth
    // punctuation and letters to ASCII and "。" / "、" to "." / ",".
    static QString normalize(QStringView text);

private:
    EvidenceSpan spanFor(qsizetype matchStart, qsizetype matchEnd, bool exact) const;

    QString source_;
    QString normalized_;
    // Per normalised unit, the offset of the source unit it came from.
    std::vector<qsizetype> offsets_;
};

}  // namespace quillory::ai
