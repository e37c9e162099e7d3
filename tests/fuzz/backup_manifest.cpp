// The manifest of a portable work backup, read before any of its objects.

#include "fuzz_promise.h"

#include "core/text.h"
#include "features/cloud_backup/domain/portable_backup_errors.h"
#include "features/cloud_backup/domain/portable_work_backup_manifest.h"

#include <nlohmann/json.hpp>

using namespace quillory;
using cloud_backup::PortableWorkBackupManifest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<PortableWorkBackupManifest> manifest;
    try {
        manifest.emplace(PortableWorkBackupManifest::decode(fuzz::viewOf(data, size)));
    } catch (const cloud_backup::PortableBackupFormatError&) {
        return 0;
    } catch (const cloud_backup::PortableBackupTypeError&) {
        return 0;
    }
    fuzz::require(manifest->schemaVersion() == PortableWorkBackupManifest::kSchemaVersion, "one schema version");
    fuzz::require(!text::isBlank(manifest->workId()), "a manifest names its work");
    // Encoding is a pure function of the content: it reads back equal and
    // encodes to the same text.
    const QByteArray encoded = manifest->encode();
    const PortableWorkBackupManifest again = PortableWorkBackupManifest::decode(encoded);
    fuzz::require(again.workId() == manifest->workId(), "the work id reads back");
    fuzz::require(again.objects() == manifest->objects(), "the objects read back");
    fuzz::require(again.workPayload() == manifest->workPayload(), "the work payload reads back");
    fuzz::require(again.encode() == encoded, "a manifest encodes to the same text twice");
    return 0;
}
