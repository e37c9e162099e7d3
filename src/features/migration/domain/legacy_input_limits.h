#pragma once
// How much of an outside legacy document is read at most. A crafted file
// cannot then exhaust memory; tests inject tiny limits.

#include <QtGlobal>

namespace quillory::migration {

struct LegacyInputLimits {
    qint64 maxArchiveBytes = 256LL * 1024 * 1024;
    int maxArchiveEntries = 64;
    // Counted on the inflated bytes actually produced.
    qint64 maxManifestBytes = 1LL * 1024 * 1024;
    qint64 maxPayloadBytes = 256LL * 1024 * 1024;
    qint64 maxInventoryBytes = 32LL * 1024 * 1024;
    // Snapshot envelopes and cloud documents, as UTF-8.
    qint64 maxDocumentBytes = 256LL * 1024 * 1024;
};

}  // namespace quillory::migration
