// A legacy device's snapshot envelope: the first byte chooses the platform
// it is read as, the rest is the envelope's text.

#include "legacy_round_trip.h"

#include "features/migration/domain/legacy_errors.h"
#include "features/migration/domain/legacy_snapshot_extractor.h"

using namespace quillory;
using migration::LegacyBackupSourcePlatform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Split input = fuzz::splitMode(data, size);
    // An even byte reads the text as Android's and an odd one as iOS's, so the same envelope can
    // be tried both ways.
    const LegacyBackupSourcePlatform platform =
        input.mode % 2 == 0 ? LegacyBackupSourcePlatform::android : LegacyBackupSourcePlatform::ios;
    // Declared outside the try block so that the checks below can use the result; it is filled
    // once extract() has returned.
    std::optional<migration::LegacySnapshotExtraction> extraction;
    try {
        // These two exception types are the accepted refusals. Another type would leave the
        // function uncaught and end the run as a failure.
        extraction.emplace(migration::LegacySnapshotExtractor().extract(platform, input.rest));
    } catch (const migration::LegacySnapshotExtractionException&) {
        return 0;
    } catch (const migration::LegacyBackupContractException&) {
        return 0;
    }
    fuzz::require(extraction->source().platform() == platform, "the source is the platform read as");
    fuzz::require(extraction->payload().is_object(), "the payload is an object");
    fuzz::require(extraction->exportedEntryCount() >= 0 && extraction->warningCount() >= 0, "counts are counts");
    fuzz::requireArchiveRoundTrip(*extraction);
    return 0;
}
