/*
 * Derives changed copies of a list filter and turns a filter into ordered query parameters. Both
 * methods leave the filter itself untouched.
 */
#include "features/call_for_works/domain/call_filter.h"

namespace quillory::calls {

// An unset change means "keep", not "clear". With minWordCount 1000 in place, a change of only
// maxWordCount to 5000 yields 1000 to 5000.
CallFilter CallFilter::copyWith(const Changes& changes) const {
    CallFilter next = *this;
    // The list itself is not optional, so a given empty list does clear the genres, unlike the
    // other fields.
    if (changes.genres) next.genres = *changes.genres;
    if (changes.source) next.source = changes.source;
    if (changes.compensationKind) next.compensationKind = changes.compensationKind;
    if (changes.contractKind) next.contractKind = changes.contractKind;
    if (changes.minWordCount) next.minWordCount = changes.minWordCount;
    if (changes.maxWordCount) next.maxWordCount = changes.maxWordCount;
    return next;
}

CallQueryParameters CallFilter::toQueryParameters() const {
    CallQueryParameters parameters;
    if (!genres.isEmpty()) parameters.append({QStringLiteral("genres"), json::toUtf8(genres.join(u','))});
    if (compensationKind) parameters.append({QStringLiteral("compensationKind"), json::toUtf8(*compensationKind)});
    if (contractKind) parameters.append({QStringLiteral("contractKind"), json::toUtf8(*contractKind)});
    if (minWordCount) parameters.append({QStringLiteral("minWordCount"), *minWordCount});
    if (maxWordCount) parameters.append({QStringLiteral("maxWordCount"), *maxWordCount});
    // An unset source still adds an entry, with a JSON null as its value, so the parameter list is
    // not empty even for a default filter.
    parameters.append({QStringLiteral("source"), source ? json::Json(json::toUtf8(*source)) : json::Json(nullptr)});
    return parameters;
}

}  // namespace quillory::calls
