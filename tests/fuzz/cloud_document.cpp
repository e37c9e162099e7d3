// A legacy cloud document: one work with its topics, actors and lines.

#include "legacy_round_trip.h"

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_qdoc_cloud_file_decoder.h"

using namespace quillory;

// Either the decoder refuses the bytes with its own exception and a code, or the result must keep
// every promise below, including surviving the archive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<migration::LegacySnapshotExtraction> extraction;
    try {
        // Only decoding is inside the try, so the same exception thrown during the round trip
        // escapes and is reported instead of passing as a refusal.
        extraction.emplace(migration::LegacyQdocCloudFileDecoder().decode(fuzz::viewOf(data, size)));
    } catch (const migration::LegacyQdocCloudFileException& error) {
        fuzz::require(!error.code().isEmpty(), "a refusal has its code");
        return 0;
    }
    fuzz::require(extraction->source().platform() == migration::LegacyBackupSourcePlatform::cloudFile,
                  "the source is the cloud file");
    fuzz::require(extraction->payload().is_object(), "the payload is an object");
    fuzz::requireArchiveRoundTrip(*extraction);
    return 0;
}
