#pragma once
// Preferences kept in one JSON file, written whole and atomically on every
// change so a crash leaves the old or the new file. JSON keeps the value
// types apart (true, 5, 5.0, "5", ["5"]), which an INI file would not.
//
// A file that cannot be read or parsed is moved aside as
// "<path>.corrupt-<ms>" and the store starts empty, so start-up goes on.

#include "platform/preferences/preference_store.h"

#include <memory>

namespace quillory::files {
class FileOperations;
class AtomicFileWriter;
}  // namespace quillory::files

namespace quillory::platform {

class FilePreferenceStore final : public PreferenceStore {
public:
    // Reads the file now; operations defaults to the real file system.
    explicit FilePreferenceStore(QString path, std::shared_ptr<files::FileOperations> operations = {});
    ~FilePreferenceStore() override;

    // "preferences.json" in the application's config folder.
    static QString defaultPath();

    const QString& path() const { return path_; }
    // Where an unusable file was moved at load; empty when none was.
    const QString& setAsidePath() const { return setAsidePath_; }

    std::optional<QVariant> value(const QString& key) const override;
    // In the order the keys were first written.
    QStringList keys() const override;
    void write(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void clear() override;

private:
    void load();
    // Writes the values; on failure restores previous and throws PreferenceWriteError.
    void persist(QHash<QString, QVariant> previous);

    QString path_;
    std::shared_ptr<files::FileOperations> operations_;
    std::unique_ptr<files::AtomicFileWriter> writer_;
    QHash<QString, QVariant> values_;
    // Keys in the order they were first written, so the file reads stably.
    QStringList order_;
    QString setAsidePath_;
};

}  // namespace quillory::platform
