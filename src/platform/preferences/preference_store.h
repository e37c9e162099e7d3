#pragma once
// Small key-value UI preferences (window geometry, onboarding flags, the
// chosen language). Reads come from an in-memory copy and never fail; a write
// that cannot be kept throws PreferenceWriteError.

#include "core/app_error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillory::platform {

class PreferenceWriteError : public AppError {
public:
    explicit PreferenceWriteError(QString message)
        : AppError(QStringLiteral("preference_write_failed"), std::move(message)) {}
};

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The stored value (bool, qint64, double, QString or QStringList), or none.
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    // Every stored key; callers that need an order sort it themselves.
    virtual QStringList keys() const = 0;
    virtual void write(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual void clear() = 0;

    // Typed reads: a value of another type reads as none (an integer is
    // also a double, as JSON numbers are).
    std::optional<bool> readBool(const QString& key) const;
    std::optional<qint64> readInt(const QString& key) const;
    std::optional<double> readDouble(const QString& key) const;
    std::optional<QString> readString(const QString& key) const;
    std::optional<QStringList> readStringList(const QString& key) const;

    void writeBool(const QString& key, bool value) { write(key, QVariant(value)); }
    void writeInt(const QString& key, qint64 value) { write(key, QVariant(value)); }
    void writeDouble(const QString& key, double value) { write(key, QVariant(value)); }
    void writeString(const QString& key, const QString& value) { write(key, QVariant(value)); }
    void writeStringList(const QString& key, const QStringList& value) { write(key, QVariant(value)); }
};

// Preferences that live only as long as the process (tests, and a profile
// whose preference file cannot be used).
class MemoryPreferenceStore final : public PreferenceStore {
public:
    std::optional<QVariant> value(const QString& key) const override;
    QStringList keys() const override;
    void write(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    void clear() override;

private:
    QHash<QString, QVariant> values_;
};

}  // namespace quillory::platform
