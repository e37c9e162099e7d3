/*
 * Checks form texts against length limits and a simple address pattern. Lengths count grapheme
 * clusters, what a reader sees as one character, after the white space at both ends is trimmed.
 * The named rules differ only in their bounds, while the address check works on the characters
 * themselves.
 */
#include "shared/forms/form_input_rules.h"

#include "core/text.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace quillory::forms {

namespace {

// Both bounds are inclusive. Text of nothing but white space counts as 0, so it passes only where
// the minimum is 0, as for a bio.
bool lengthWithin(QStringView text, int minimum, int maximum) {
    const int length = FormInputRules::visibleLength(text);
    return length >= minimum && length <= maximum;
}

// One or more characters that are neither white space nor '@'; white space as
// the product's rules define it.
bool isAddressRun(QStringView run) {
    if (run.isEmpty()) {
        return false;
    }
    // Whole code points are tested, so a character stored as a surrogate pair is judged as one.
    for (const char32_t c : run.toUcs4()) {
        if (c == U'@' || text::isWhitespace(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Gives the UTF-16 offset at which the first limit characters end, never inside a cluster. Unlike
// visibleLength it does not trim, so leading spaces count.
qsizetype FormInputRules::visibleHead(QStringView text, int limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), static_cast<int>(text.size()));
    int count = 0;
    qsizetype end = 0;
    while (finder.toNextBoundary() != -1) {
        // The offset returned is that of the boundary before: for "abc" and a limit of 2, the
        // third boundary returns 2.
        if (++count > limit) return end;
        end = finder.position();
    }
    return text.size();
}

int FormInputRules::visibleLength(QStringView text) {
    const QStringView visible = text::trimmedView(text);
    if (visible.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, visible.data(), static_cast<int>(visible.size()));
    int count = 0;
    // The start of the text is not reported as a boundary, so "ab" stops at 1 and 2 and counts 2.
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

bool FormInputRules::isPenName(QStringView text) { return lengthWithin(text, 1, 30); }
bool FormInputRules::isBio(QStringView text) { return lengthWithin(text, 0, 200); }
bool FormInputRules::isCommunityName(QStringView text) { return lengthWithin(text, 2, 8); }
bool FormInputRules::isCommunityDescription(QStringView text) { return lengthWithin(text, 12, 48); }
bool FormInputRules::isPrivateMessage(QStringView text) { return lengthWithin(text, 1, 1000); }
bool FormInputRules::isComment(QStringView text) { return lengthWithin(text, 1, 500); }
bool FormInputRules::isForumTitle(QStringView text) { return lengthWithin(text, 2, 50); }
bool FormInputRules::isForumContent(QStringView text) { return lengthWithin(text, 1, 10000); }
bool FormInputRules::isFeedbackTitle(QStringView text) { return lengthWithin(text, 1, 200); }
bool FormInputRules::isFeedbackDetails(QStringView text) { return lengthWithin(text, 1, 4000); }
bool FormInputRules::isFeedbackContent(QStringView text) { return lengthWithin(text, 1, 5000); }

bool FormInputRules::isEmail(QStringView text) {
    const QStringView address = text::trimmedView(text);
    // This limit is in UTF-16 units, not in visible characters.
    if (address.size() > 254) {
        return false;
    }
    const qsizetype at = address.indexOf(u'@');
    if (at < 0 || !isAddressRun(address.first(at))) {
        return false;
    }
    const QStringView domain = address.sliced(at + 1);
    // Splitting at the first '@' leaves a second one in the domain, where this test rejects it,
    // along with an empty domain.
    if (!isAddressRun(domain)) {
        return false;
    }
    // Some full stop with at least one character on each side.
    return domain.size() >= 3 && domain.sliced(1, domain.size() - 2).contains(u'.');
}

}  // namespace quillory::forms
