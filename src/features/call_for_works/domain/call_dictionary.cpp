/*
 * Builds the option lists for calls from one JSON object: three plain text lists and a list of
 * word-count ranges. A missing or malformed list becomes empty while the others are still read,
 * and isEmpty tells whether anything at all arrived.
 */
#include "features/call_for_works/domain/call_dictionary.h"

#include "features/call_for_works/domain/call_json_readers.h"
#include "features/social_core/domain/social_json_readers.h"

namespace quillory::calls {

// An absent bound stays unset, which leaves the range open on that side: only minWordCount 10000
// means 10000 and up. The order of the bounds is not checked.
CallWordCountBucket CallWordCountBucket::fromJson(const json::Json& object) {
    return CallWordCountBucket{readCallTextOrEmpty(object, "label"), readCallInt(object, "minWordCount"),
                               readCallInt(object, "maxWordCount")};
}

// The braces fill the members in declaration order, so reordering the struct's three string lists
// would silently swap their contents.
CallDictionary CallDictionary::fromJson(const json::Json& object) {
    CallDictionary dictionary{readCallStringList(object, "genres"), readCallStringList(object, "compensationKinds"),
                              readCallStringList(object, "contractKinds"), {}};
    const json::Json* buckets = social::socialMember(object, "wordCountBuckets");
    if (buckets != nullptr && buckets->is_array()) {
        for (const json::Json& element : *buckets) {
            // Elements that are not objects are skipped one by one, so a bad entry does not cost
            // the good ones.
            if (element.is_object()) dictionary.wordCountBuckets.append(CallWordCountBucket::fromJson(element));
        }
    }
    return dictionary;
}

bool CallDictionary::isEmpty() const {
    return genres.isEmpty() && compensationKinds.isEmpty() && contractKinds.isEmpty() && wordCountBuckets.isEmpty();
}

}  // namespace quillory::calls
