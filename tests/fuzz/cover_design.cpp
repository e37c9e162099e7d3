// A cover design document as a work stores it and a backup carries it.

#include "fuzz_promise.h"

#include "features/cover/domain/cover_design_draft.h"

using namespace quillory;
using cover::CoverLegacyJsonAdapter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::viewOf(data, size));
    cover::CoverDesignDraft draft;
    try {
        draft = CoverLegacyJsonAdapter::fromJsonString(text);
    } catch (const cover::CoverDesignFormatError&) {
        return 0;
    }
    // What is written reads back as the same document, and writing it again
    // gives the same text.
    const QString written = CoverLegacyJsonAdapter::toJsonString(draft);
    const cover::CoverDesignDraft again = CoverLegacyJsonAdapter::fromJsonString(written);
    fuzz::require(again == draft, "a written design reads back equal");
    fuzz::require(CoverLegacyJsonAdapter::toJsonString(again) == written, "a design writes the same text twice");
    return 0;
}
