// The store's descriptor of a publication package, and the cache's meta
// record of it.

#include "fuzz_promise.h"

#include "core/json.h"
#include "features/online_store/domain/online_store_publication_descriptor.h"
#include "features/online_store/domain/online_store_reading.h"

using namespace quillory;
using online_store::OnlineStorePublicationPackageDescriptor;
using online_store::OnlineStorePublicationReadMeta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<json::Json> answer = json::parseOutside(fuzz::viewOf(data, size));
    if (!answer) return 0;
    OnlineStorePublicationPackageDescriptor descriptor;
    try {
        descriptor = OnlineStorePublicationPackageDescriptor::fromJson(*answer);
    } catch (const online_store::OnlineStoreFormatError&) {
        return 0;
    }
    // A whole number is read as sent; one that does not fit is refused, never wrapped.
    const json::Json* sent = json::presentMember(*answer, "sizeBytes");
    if (sent != nullptr && sent->is_number_unsigned()) {
        fuzz::require(sent->get<quint64>() == quint64(descriptor.sizeBytes) && descriptor.sizeBytes >= 0,
                      "a size is read as sent");
    } else if (sent != nullptr && sent->is_number_integer()) {
        fuzz::require(sent->get<qint64>() == descriptor.sizeBytes, "a size is read as sent");
    }
    if (descriptor.isValid()) {
        fuzz::require(descriptor.sizeBytes > 0, "a valid descriptor has a size");
    }
    if (descriptor.readMeta) {
        // The meta record the cache stores reads back as it was.
        const OnlineStorePublicationReadMeta again = OnlineStorePublicationReadMeta::fromJson(descriptor.readMeta->toJson());
        fuzz::require(again == *descriptor.readMeta, "the read metadata reads back equal");
    }
    return 0;
}
