#pragma once
// The canonical JSON text of publication packages, whose SHA-256 every reader
// recomputes, so it must come out the same byte for byte: compact; members in
// their order; integers as decimal integers; null as null; in strings only the
// quotation mark and the reverse solidus escaped, plus b t n f r for their
// controls, any other control as u00xx and a lone UTF-16 surrogate as uxxxx
// (lower-case hex); every other character, the solidus and U+007F included,
// written as itself.
//
// For text without lone surrogates this is exactly what json::dumpCompact
// writes. The two part ways on lone surrogates, which chapter text may hold:
// UTF-8 cannot carry them, so a document's strings keep each as its
// three-byte generalised UTF-8 form (ED A0 80 to ED BF BF). text() makes that
// form, write() turns it into the escape, and read() turns the escape back
// (nlohmann's parser refuses it), so a parsed package written again gives the
// text that was hashed.
//
//     json::Json document = json::Json::object();
//     document["title"] = PublicationJson::text(title);
//     const QByteArray canonical = PublicationJson::write(document);
//     const std::optional<json::Json> parsed = PublicationJson::read(canonical);

#include "core/json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>

namespace quillory::submission {

class PublicationJson {
public:
    PublicationJson() = delete;

    // Deeper documents are refused by read(): a package nests four levels.
    static constexpr int kMaxDepth = 64;

    // A text as a document string: UTF-8, a lone surrogate in its three-byte form.
    static std::string text(QStringView text);
    // The reverse of text(): the three-byte forms become lone surrogates again.
    static QString toQString(std::string_view text);

    // Appends the canonical text of the value. Throws StateError
    // "publication_json_text_invalid" for a string that is not UTF-8 (apart
    // from the lone surrogate forms) and for a binary value.
    static void write(const json::Json& value, QByteArray& out);
    static QByteArray write(const json::Json& value);

    // Parses a whole document of strict UTF-8 JSON. Keeps the member order;
    // lone surrogate escapes become their three-byte form, escaped pairs
    // their character. Nothing for text that is not JSON, holds invalid UTF-8,
    // repeats a member name or nests deeper than kMaxDepth.
    static std::optional<json::Json> read(QByteArrayView utf8);
};

}  // namespace quillory::submission
