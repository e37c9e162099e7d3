#pragma once
// One stored annotation read from its JSON text in a single pass, without
// building a document: a work's thousands of rows are listed at the cost of
// reading their bytes. The rules are those of the stored form
// (reader_state_records.h): none when a required member is missing or of
// another type, when the anchor is no object, or when a member that may be
// text or null holds another type; of repeated members the last counts. A
// missing or null anchor "chapterId" is the annotation's, missing selection
// bounds take "textOffset", and a number that is no integer reads as absent.
//
//     json::Utf8Buffer buffer;
//     json::RecentTexts texts;
//     std::optional<ReaderAnnotationSnapshot> annotation =
//         readStoredReaderAnnotation(row.annotationJson, workId, buffer, texts);

#include "core/json.h"
#include "core/json_events.h"
#include "features/reader/domain/reader_state_records.h"

#include <QByteArrayView>

#include <optional>

namespace quillory::reader {

// None when utf8 is not one JSON object holding a readable annotation.
std::optional<ReaderAnnotationSnapshot> readStoredReaderAnnotation(QByteArrayView utf8, const QString& workId,
                                                                   json::Utf8Origin origin,
                                                                   json::RecentTexts& texts);
// The same over a stored text; buffer holds its UTF-8 from one row to the next.
std::optional<ReaderAnnotationSnapshot> readStoredReaderAnnotation(const QString& stored, const QString& workId,
                                                                   json::Utf8Buffer& buffer,
                                                                   json::RecentTexts& texts);

}  // namespace quillory::reader
