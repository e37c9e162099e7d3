/*
 * Supplies the review's wording in one of two languages, fixed by a flag when the object is built.
 * The short labels are defined inline through pick, while the methods that take a key or a value
 * are defined separately and use pick as well.
 */
#pragma once
// The texts of the chapter analysis review: built-in Chinese and English
// pairs, not localisation keys. Chinese when the app language is "zh".

#include <QString>

namespace quillory::ai {

// Holds only the flag, so copying it is cheap and a coroutine can keep its own copy.
class ChapterAnalysisReviewStrings {
public:
    explicit ChapterAnalysisReviewStrings(bool chinese) : chinese_(chinese) {}
    // From the app language's code.
    static ChapterAnalysisReviewStrings current();

    bool isChinese() const { return chinese_; }
    // Both texts must end in a zero character, because fromUtf16 is given no length.
    QString pick(const char16_t* chinese, const char16_t* english) const {
        return QString::fromUtf16(chinese_ ? chinese : english);
    }

    QString dialogTitle(int count) const;
    QString hint() const;
    // The placeholder wording for a blank value, not a test for emptiness.
    QString empty() const { return pick(u"暂无", u"Empty"); }
    QString done() const { return pick(u"完成", u"Done"); }
    QString accept() const { return pick(u"接受", u"Accept"); }
    QString apply() const { return pick(u"应用", u"Apply"); }
    QString reject() const { return pick(u"拒绝", u"Reject"); }
    QString titleHeading() const { return pick(u"标题", u"Title"); }
    QString summaryHeading() const { return pick(u"摘要", u"Summary"); }
    QString currentColumn() const { return pick(u"当前", u"Current"); }
    // Matches statusLabel's fallback in English but not in Chinese, so the two are not
    // interchangeable.
    QString proposedColumn() const { return pick(u"建议", u"Proposed"); }
    QString detailsHeading() const { return pick(u"补充信息", u"Details"); }
    QString sourceEvidence() const { return pick(u"正文证据", u"Source Evidence"); }

    QString statusLabel(const QString& status) const;
    QString reviewNoteTitle(const QString& candidateType) const;
    QString blockKindLabel(const QString& blockKind) const;
    QString blockTitle(const QString& kindLabel, const QString& title) const;
    QString detailLabel(const QString& key) const;
    QString eventTypeLabel(const QString& eventType) const;
    QString actionError(const QString& failure) const;
    QString loadError(const QString& failure) const;

private:
    bool chinese_;
};

}  // namespace quillory::ai
