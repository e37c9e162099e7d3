/*
 * Holds the preferences in memory and mirrors them to a JSON file. The constructor fills values_
 * and order_ through load, and later reads touch memory alone. A change copies the old map, edits
 * values_ and hands the copy to persist, which rewrites the file or puts the copy back and throws.
 * toJson and fromJson decide which types can be kept, while order_ sets the sequence of the
 * members. No lock guards this state, so calls must not overlap across threads.
 */
#include "platform/preferences/file_preference_store.h"

#include "core/atomic_file_writer.h"
#include "core/file_operations.h"
#include "core/json.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QtDebug>

#include <cmath>

namespace quillory::platform {
namespace {

using json::Json;

// The value as JSON, or nothing for a type the file cannot keep.
std::optional<Json> toJson(const QVariant& value) {
    // The match is on the exact type; nothing is converted to fit. An Int is widened to 64 bits,
    // so an int 5 comes back as a LongLong after the next load.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Json(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return Json(value.toLongLong());
    case QMetaType::Double: {
        const double number = value.toDouble();
        // JSON cannot express NaN or infinity, so they are refused like an unsupported type.
        if (!std::isfinite(number)) return std::nullopt;
        return Json(number);
    }
    case QMetaType::QString:
        return Json(json::toUtf8(value.toString()));
    case QMetaType::QStringList: {
        Json list = Json::array();
        for (const QString& item : value.toStringList()) list.push_back(json::toUtf8(item));
        return list;
    }
    default:
        return std::nullopt;
    }
}

// Gives nothing for null, objects and arrays with a non-text item. An empty array becomes an empty
// string list.
std::optional<QVariant> fromJson(const Json& value) {
    if (value.is_boolean()) return QVariant(value.get<bool>());
    // The unsigned test is needed because is_number_integer also holds for unsigned numbers. The
    // parser stores 5 as unsigned and -5 as signed, so only the latter is taken here.
    if (value.is_number_integer() && !value.is_number_unsigned()) return QVariant(value.get<qint64>());
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // 9223372036854775807 is the largest number kept; one more would not fit a qint64.
        if (number > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return QVariant(qint64(number));
    }
    if (value.is_number_float()) return QVariant(value.get<double>());
    if (value.is_string()) return QVariant(json::toQString(value.get<std::string>()));
    if (value.is_array()) {
        QStringList list;
        for (const Json& item : value) {
            if (!item.is_string()) return std::nullopt;
            list << json::toQString(item.get<std::string>());
        }
        return QVariant(list);
    }
    return std::nullopt;
}

bool isStrictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: converting its result to a QString is what runs it, so hasError
    // has nothing to report before this line.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

}  // namespace

// operations_ is declared before writer_, so it exists when the writer is built on it and is
// destroyed after it.
FilePreferenceStore::FilePreferenceStore(QString path, std::shared_ptr<files::FileOperations> operations)
    : path_(std::move(path)),
      operations_(operations ? std::move(operations) : std::make_shared<files::PosixFileOperations>()),
      writer_(std::make_unique<files::AtomicFileWriter>(*operations_)) {
    load();
}

// Defined here because the header only forward-declares AtomicFileWriter, and unique_ptr needs the
// complete type to delete it.
FilePreferenceStore::~FilePreferenceStore() = default;

QString FilePreferenceStore::defaultPath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("preferences.json"));
}

void FilePreferenceStore::load() {
    std::optional<QByteArray> bytes;
    QString problem;
    try {
        bytes = writer_->read(path_);
    } catch (const files::FileOperationError& error) {
        problem = error.message();
    }
    if (problem.isEmpty() && !bytes) {
        return;  // first start
    }
    if (problem.isEmpty()) {
        std::optional<Json> document;
        // Bytes that are not valid UTF-8 leave the document empty and so take the same path as
        // broken JSON.
        if (isStrictUtf8(*bytes)) document = json::parse(QByteArrayView(*bytes));
        if (document && document->is_object()) {
            for (const auto& [key, stored] : document->items()) {
                // A member that fromJson cannot represent is skipped, and the next successful
                // write leaves it out of the file.
                if (std::optional<QVariant> value = fromJson(stored)) {
                    const QString name = json::toQString(key);
                    values_.insert(name, *value);
                    order_ << name;
                }
            }
            return;
        }
        problem = QStringLiteral("not a JSON object");
    }
    // The file is moved before any later write could replace it. The time in the name keeps files
    // set aside at different moments apart.
    setAsidePath_ = path_ + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    try {
        operations_->renameFile(path_, setAsidePath_);
    } catch (const files::FileOperationError& error) {
        qWarning().noquote() << "[preferences] cannot move the unusable file aside:" << error.message();
        // Cleared so that the path is reported only when the move took place.
        setAsidePath_.clear();
    }
    qWarning().noquote() << "[preferences] starting empty," << path_ << "was unusable:" << problem;
}

std::optional<QVariant> FilePreferenceStore::value(const QString& key) const {
    const auto found = values_.constFind(key);
    if (found == values_.constEnd()) return std::nullopt;
    return *found;
}

QStringList FilePreferenceStore::keys() const {
    return order_;
}

void FilePreferenceStore::write(const QString& key, const QVariant& value) {
    // Checked before anything changes, because persist dereferences the result of toJson without a
    // test.
    if (!toJson(value)) {
        throw PreferenceWriteError(QStringLiteral("Preference %1: a value of type %2 cannot be stored")
                                       .arg(key, QString::fromUtf8(value.metaType().name())));
    }
    // The copy is cheap: QHash shares its data until the insert below detaches values_.
    QHash<QString, QVariant> previous = values_;
    // A key that is already stored keeps its place in the order.
    if (!values_.contains(key)) order_ << key;
    values_.insert(key, value);
    persist(std::move(previous));
}

void FilePreferenceStore::remove(const QString& key) {
    // Removing an unknown key causes no file write.
    if (!values_.contains(key)) return;
    QHash<QString, QVariant> previous = values_;
    values_.remove(key);
    persist(std::move(previous));
}

void FilePreferenceStore::clear() {
    QHash<QString, QVariant> previous = values_;
    values_.clear();
    persist(std::move(previous));
}

void FilePreferenceStore::persist(QHash<QString, QVariant> previous) {
    // remove and clear edit only values_; their keys leave the order here.
    order_.removeIf([this](const QString& key) { return !values_.contains(key); });
    // Written member by member, as the compact dump of the object would read:
    // the ordered document finds each new key by a linear search, so building
    // it is quadratic in the number of keys (thousands of statistics entries).
    QByteArray document = "{";
    for (const QString& key : std::as_const(order_)) {
        // The text starts as "{" with size 1, so the first member gets no comma and each later one
        // does, as in {"a":1,"b":2}.
        if (document.size() > 1) document += ',';
        document += json::dumpCompact(Json(json::toUtf8(key)));
        document += ':';
        document += json::dumpCompact(*toJson(values_.value(key)));
    }
    document += '}';
    try {
        writer_->write(path_, document);
    } catch (const files::FileOperationError& error) {
        // Memory goes back to the state before the change, so it does not claim a value the file
        // lacks.
        values_ = std::move(previous);
        // A key the failed write added is not listed.
        order_.removeIf([this](const QString& key) { return !values_.contains(key); });
        // A failed remove or clear had already taken its keys out of order_; the restored ones are
        // appended again.
        for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
            if (!order_.contains(it.key())) order_ << it.key();
        }
        throw PreferenceWriteError(QStringLiteral("Preferences not saved: ") + error.message());
    }
}

}  // namespace quillory::platform
