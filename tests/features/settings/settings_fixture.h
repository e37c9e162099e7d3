/*
 * Gives the settings tests a real database file they can fill, read and reopen, a clock that
 * stands still, and a way to look at one field of a loaded document by name. A test plants raw
 * JSON with put() or lets the code under test write, then checks the table through rows() or
 * compares field() values. The file lies in a temporary folder owned by the same struct, so it
 * survives reopen() and goes away with the struct.
 */
#pragma once
// Shared helpers of the settings tests: a database in a temporary folder,
// a fixed clock and a field-by-name view of a settings document.

#include "data/database/app_database.h"
#include "data/database/tables.h"
#include "features/settings/domain/app_settings_state.h"
#include "core/clock.h"
#include "task_runner.h"

#include <QHash>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace quillory::settings::test {

using quillory::test::run;

class FixedClock final : public Clock {
public:
    qint64 nowMs() const override { return now; }
    // Public and mutable, so a test can move the time by assigning to it.
    qint64 now = 1'700'000'000'123;
};

struct TempSettingsDatabase {
    QTemporaryDir dir;
    // path is built from dir and db from path, so these three members must stay in this order.
    // Destruction runs backwards: the struct lets go of db before the folder is removed.
    QString path = dir.filePath(database::AppDatabase::fileName());
    std::shared_ptr<database::AppDatabase> db = std::make_shared<database::AppDatabase>(path);

    // Closes the database and opens the same file again, as a restart would.
    void reopen() {
        // Close first: the old object lives until the assignment below is done, so the new one
        // would otherwise be made while the old one is still open.
        db->close();
        db = std::make_shared<database::AppDatabase>(path);
    }

    QHash<QString, QString> rows() {
        QHash<QString, QString> values;
        for (const database::AppSettingsEntry& entry : run(db->selectRows<database::AppSettingsEntry>())) {
            values.insert(entry.key, entry.valueJson);
        }
        return values;
    }

    // valueJson is stored as given, with no check that it is JSON, so a test can plant broken
    // values too.
    void put(const QString& key, const QString& valueJson, qint64 at = 1) {
        const database::AppSettingsEntriesCompanion values{
            .key = key, .valueJson = valueJson, .updatedAt = at};
        run(db->insertOrReplace(values));
    }
};

inline QString describe(const std::optional<appearance::AppBackgroundSpec>& background) {
    if (!background) {
        return QStringLiteral("absent");
    }
    // The two-string arg() fills %1 and %2 in one pass; the second call then fills %3 with the
    // number, as in kind|path|0.5.
    return QStringLiteral("%1|%2|%3")
        .arg(appearance::backgroundKindName(background->kind), background->imagePath)
        .arg(background->opacity);
}

// One field of a document by its name; an absent value is a null QVariant.
inline QVariant field(const AppSettingsState& state, const QString& name) {
    const auto optionalText = [](const std::optional<QString>& text) {
        return text ? QVariant(*text) : QVariant();
    };
    const QHash<QString, QVariant> fields = {
        {QStringLiteral("presetId"), state.appearance.presetId},
        {QStringLiteral("fontFamilyId"), optionalText(state.appearance.fontFamilyId)},
        {QStringLiteral("background"), describe(state.appearance.background)},
        {QStringLiteral("highContrast"), state.appearance.highContrast},
        {QStringLiteral("localeSetting"), localeSettingName(state.localeSetting)},
        {QStringLiteral("penName"), state.penName},
        {QStringLiteral("accountDisplayName"), state.accountDisplayName},
        {QStringLiteral("editorFontScale"), state.editorFontScale},
        {QStringLiteral("autosaveEnabled"), state.autosaveEnabled},
        {QStringLiteral("autosaveDelayMillis"), state.autosaveDelayMillis},
        {QStringLiteral("snapshotRetentionCount"), state.snapshotRetentionCount},
        {QStringLiteral("editorKeySoundEnabled"), state.editorKeySoundEnabled},
        {QStringLiteral("editorKeySoundStyle"), keySoundStyleName(state.editorKeySoundStyle)},
        {QStringLiteral("editorKeySoundVolume"), state.editorKeySoundVolume},
        {QStringLiteral("workspaceRootPath"), optionalText(state.workspaceRootPath)},
        {QStringLiteral("preferGridView"), state.preferGridView},
        {QStringLiteral("preferDescendingSort"), state.preferDescendingSort},
        {QStringLiteral("showStatsOverviewCard"), state.showStatsOverviewCard},
        {QStringLiteral("showTrashRetentionNoticeCard"), state.showTrashRetentionNoticeCard},
    };
    // An unknown name gives a marker text instead of a null QVariant, so a misspelt name cannot
    // pass for an absent value.
    return fields.value(name, QStringLiteral("<no field %1>").arg(name));
}

}  // namespace quillory::settings::test
