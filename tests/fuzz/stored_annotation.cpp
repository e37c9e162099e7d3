// One stored reader annotation, as a restored or imported database hands it
// to the store: read only what the JSON parser accepts, and read back equal
// once written again. The first byte chooses the bytes' way in: as they are,
// or through the stored text and its UTF-8 buffer.

#include "fuzz_promise.h"

#include "core/json.h"
#include "features/reader/domain/stored_reader_annotation.h"

using namespace quillory;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Split input = fuzz::splitMode(data, size);
    const QString workId = QStringLiteral("w1");
    json::RecentTexts texts;
    json::Utf8Buffer buffer;
    std::optional<reader::ReaderAnnotationSnapshot> annotation;
    if (input.mode % 2 == 0) {
        annotation = reader::readStoredReaderAnnotation(input.rest, workId, json::Utf8Origin::outside, texts);
        if (annotation) {
            const std::optional<json::Json> document = json::parse(input.rest);
            fuzz::require(document && document->is_object(), "only a JSON object is read");
        }
    } else {
        const QString stored = QString::fromUtf8(input.rest);
        annotation = reader::readStoredReaderAnnotation(stored, workId, buffer, texts);
        const QByteArray encoded = stored.toUtf8();
        json::RecentTexts fresh;
        const std::optional<reader::ReaderAnnotationSnapshot> direct =
            reader::readStoredReaderAnnotation(QByteArrayView(encoded), workId, json::Utf8Origin::outside, fresh);
        fuzz::require(annotation == direct, "the buffer reads what the text's own UTF-8 reads");
    }
    if (!annotation) return 0;
    fuzz::require(annotation->workId == workId, "the work is the row's");
    const QString written = json::dumpCompactText(reader::readerAnnotationToJson(*annotation));
    const std::optional<reader::ReaderAnnotationSnapshot> again =
        reader::readStoredReaderAnnotation(written, workId, buffer, texts);
    fuzz::require(again == annotation, "what is written reads back equal");
    return 0;
}
