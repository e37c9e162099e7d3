/*
 * Implements row_digest as a SQLite aggregate. SQLite calls stepRowDigest for each row, which
 * chains the row's values into one FNV-1a hash, mixes it and folds it into the group's running
 * count, sum and exclusive-or. finishRowDigest prints these three as text. The folding gives the
 * same result in any row order, while the chaining makes the order of values count.
 */
#include "data/database/row_digest_function.h"

#include "data/database/database_error.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace quillory::database {
namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

// Takes the running hash, so calls can be chained. The multiplication is meant to wrap modulo
// 2^64.
std::uint64_t fnvBytes(std::uint64_t hash, const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

// Feeds eight bytes, lowest first, whatever the machine's byte order: 258 becomes 2, 1 and six
// zeros.
std::uint64_t fnvNumber(std::uint64_t hash, std::uint64_t number) {
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(number >> (8 * i));
    return fnvBytes(hash, bytes, sizeof bytes);
}

// Spreads a row's hash over all bits, so that sums of similar rows do not cancel.
std::uint64_t mixed(std::uint64_t hash) {
    // Shifts with exclusive-or and odd multipliers can be undone, so two different hashes stay
    // different here.
    hash ^= hash >> 30;
    hash *= 0xbf58476d1ce4e5b9ULL;
    hash ^= hash >> 27;
    hash *= 0x94d049bb133111ebULL;
    hash ^= hash >> 31;
    return hash;
}

// Lives in memory that SQLite hands out zeroed for each group, with no constructor run, so all
// zeros must be a valid start. Two equal rows cancel out in exclusive, but still show in rows and
// sum.
struct RowDigest {
    std::uint64_t rows = 0;
    std::uint64_t sum = 0;
    std::uint64_t exclusive = 0;
};

// Each value with its type and length, so a NULL, an empty text and a
// zero, or the split between two texts, hash apart.
void stepRowDigest(sqlite3_context* context, int count, sqlite3_value** values) {
    auto* digest = static_cast<RowDigest*>(sqlite3_aggregate_context(context, sizeof(RowDigest)));
    if (digest == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::uint64_t hash = kFnvOffset;
    for (int i = 0; i < count; ++i) {
        const int type = sqlite3_value_type(values[i]);
        hash = fnvNumber(hash, std::uint64_t(type));
        switch (type) {
        case SQLITE_INTEGER:
            hash = fnvNumber(hash, std::uint64_t(sqlite3_value_int64(values[i])));
            break;
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(values[i]);
            std::uint64_t bits = 0;
            static_assert(sizeof bits == sizeof number);
            // Copies the bits; a numeric cast would drop the fraction and make 1.25 and 1.5 hash
            // alike.
            std::memcpy(&bits, &number, sizeof bits);
            hash = fnvNumber(hash, bits);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer is fetched before the size, because reading text may convert it to UTF-8
            // and change its byte count.
            const auto* bytes = type == SQLITE_TEXT ? sqlite3_value_text(values[i])
                                                    : static_cast<const unsigned char*>(sqlite3_value_blob(values[i]));
            const int size = sqlite3_value_bytes(values[i]);
            hash = fnvNumber(hash, std::uint64_t(size));
            // An empty blob comes as a null pointer; its zero length is already in the hash.
            if (bytes != nullptr) hash = fnvBytes(hash, bytes, std::size_t(size));
            break;
        }
        default:
            break;
        }
    }
    const std::uint64_t row = mixed(hash);
    digest->rows += 1;
    digest->sum += row;
    digest->exclusive ^= row;
}

void finishRowDigest(sqlite3_context* context) {
    // Size 0 asks for the existing state without allocating, so null means that no row was
    // stepped.
    const auto* digest = static_cast<RowDigest*>(sqlite3_aggregate_context(context, 0));
    if (digest == nullptr || digest->rows == 0) {
        sqlite3_result_text(context, "0", 1, SQLITE_STATIC);
        return;
    }
    const QByteArray text = QByteArray::number(qulonglong(digest->rows)) + '-' +
                            QByteArray::number(qulonglong(digest->sum), 16) + '-' +
                            QByteArray::number(qulonglong(digest->exclusive), 16);
    // SQLITE_TRANSIENT makes SQLite copy the text, which dies with this function.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void registerRowDigestFunction(sqlite3* db) {
    const int rc = sqlite3_create_function_v2(db, "row_digest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              nullptr, &stepRowDigest, &finishRowDigest, nullptr);
    if (rc != SQLITE_OK) {
        throw DatabaseError(QStringLiteral("sql_error"), QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

}  // namespace quillory::database
