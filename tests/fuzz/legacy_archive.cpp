// A legacy backup archive (".qnlegacy"): a ZIP of the manifest, the payload
// and the inventory, which must all agree.

#include "fuzz_promise.h"

#include "features/migration/data/legacy_backup_archive_codec.h"
#include "features/migration/domain/legacy_errors.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<migration::DecodedLegacyBackup> decoded;
    try {
        decoded.emplace(migration::LegacyBackupArchiveCodec().decode(fuzz::bytesOf(data, size)));
    } catch (const migration::LegacyBackupCodecException&) {
        return 0;
    } catch (const migration::LegacyBackupContractException&) {
        return 0;
    }
    fuzz::require(decoded->payload.is_object(), "the payload is an object");
    decoded->manifest.validate();
    const migration::LegacyBackupManifest again =
        migration::LegacyBackupManifest::fromJson(decoded->manifest.toJson());
    fuzz::require(again == decoded->manifest, "an accepted manifest reads back equal");
    return 0;
}
