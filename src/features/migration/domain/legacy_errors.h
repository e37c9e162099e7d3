#pragma once
// The failures of the legacy import. A sentence failure prints as its class
// name, ": " and the sentence; a code failure as its class name and the code
// in parentheses. The flows map them to their own codes.

#include "core/app_error.h"

namespace quillory::migration {

class LegacySentenceError : public AppError {
public:
    LegacySentenceError(QString className, QString code, QString message)
        : AppError(std::move(code), std::move(message)), className_(std::move(className)) {}
    QString textForm() const { return className_ + QStringLiteral(": ") + message(); }

private:
    QString className_;
};

class LegacyCodeError : public AppError {
public:
    LegacyCodeError(QString className, QString code) : AppError(code, code), className_(std::move(className)) {}
    QString textForm() const { return className_ + QLatin1Char('(') + code() + QLatin1Char(')'); }

private:
    QString className_;
};

// The snapshot envelope is unusable.
class LegacySnapshotExtractionException : public LegacySentenceError {
public:
    explicit LegacySnapshotExtractionException(QString message)
        : LegacySentenceError(QStringLiteral("LegacySnapshotExtractionException"),
                              QStringLiteral("legacy_snapshot_extraction"), std::move(message)) {}
};

// A source or a manifest breaks the backup contract.
class LegacyBackupContractException : public LegacySentenceError {
public:
    explicit LegacyBackupContractException(QString message)
        : LegacySentenceError(QStringLiteral("LegacyBackupContractException"), QStringLiteral("legacy_backup_contract"),
                              std::move(message)) {}
};

// A legacy backup archive that cannot be written or is not accepted.
class LegacyBackupCodecException : public LegacySentenceError {
public:
    explicit LegacyBackupCodecException(QString message)
        : LegacySentenceError(QStringLiteral("LegacyBackupCodecException"), QStringLiteral("legacy_backup_codec"),
                              std::move(message)) {}
};

// A legacy cloud document that cannot be decoded.
class LegacyQdocCloudFileException : public LegacyCodeError {
public:
    explicit LegacyQdocCloudFileException(QString code)
        : LegacyCodeError(QStringLiteral("LegacyQdocCloudFileException"), std::move(code)) {}
};

// A platform gateway's reply that breaks its contract, or an export that failed.
class LegacyMigrationExportException : public LegacySentenceError {
public:
    explicit LegacyMigrationExportException(QString message)
        : LegacySentenceError(QStringLiteral("LegacyMigrationExportException"), QStringLiteral("legacy_migration_export"),
                              std::move(message)) {}
};

}  // namespace quillory::migration

namespace quillory::migration {

// A value handed to the import engine that breaks its contract; names the argument.
class LegacyArgumentError : public AppError {
public:
    LegacyArgumentError(QString argumentName, QString message)
        : AppError(QStringLiteral("invalid_argument"), std::move(message)), argumentName_(std::move(argumentName)) {}
    const QString& argumentName() const { return argumentName_; }

private:
    QString argumentName_;
};

}  // namespace quillory::migration
