/*
 * Turns a row's state into the localized strings that the page's list and its conflict question
 * show. The functions keep no state: the caller passes the language code, normally from
 * cloudSpaceLanguage, and it decides only the date order and the pause text, while the words come
 * from the installed localization. Missing times and device names become cloudSpaceUnknown instead
 * of blanks.
 */
#include "features/cloud_backup/presentation/cloud_space_texts.h"

#include "l10n/localization_scope.h"
#include "l10n/localized_text.h"

#include <cstdlib>

namespace quillory::cloud_backup {

QString cloudSpaceLanguage() {
    const l10n::LocalizationScope* scope = l10n::LocalizationScope::installed();
    // A scope whose locale is still empty counts as no scope.
    if (scope == nullptr || scope->currentLocale().isEmpty()) return QStringLiteral("en");
    return scope->currentLocale();
}

QString cloudSpaceTime(const std::optional<QDateTime>& at, const QString& languageCode) {
    if (!at || !at->isValid()) return l10n::textOf(QStringLiteral("cloudSpaceUnknown"));
    const QDateTime local = at->toLocalTime();
    const QDate day = local.date();
    const QString clock = local.time().toString(QStringLiteral("HH:mm"));
    // Padded to four digits, so the year 987 reads 0987; month and day stay unpadded.
    const QString year = QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
    // A prefix test, so zh, zh-CN and zh_Hant all take the year-first order.
    if (languageCode.toLower().startsWith(QStringLiteral("zh"))) {
        return QStringLiteral("%1/%2/%3 %4").arg(year).arg(day.month()).arg(day.day()).arg(clock);
    }
    return QStringLiteral("%1/%2/%3 %4").arg(day.month()).arg(day.day()).arg(year, clock);
}

QString cloudSpaceStatusLine(const CloudSpaceWorkRow& row, const QString& languageCode) {
    if (row.isPaused()) {
        // pauseReason may be dereferenced only on this branch, where the row is paused.
        return l10n::textOf(QStringLiteral("cloudSpacePaused")) + QStringLiteral(" · ") +
               cloudSpacePauseDescription(*row.pauseReason(), languageCode);
    }
    return l10n::textOf(row.isEnabled() ? QStringLiteral("cloudSpaceEnabled") : QStringLiteral("cloudSpaceDisabled"));
}

QString cloudSpaceDetails(const CloudSpaceWorkRow& row, const QString& languageCode) {
    if (!row.cloudRecord) return {};
    const CloudBackupRemoteWork& record = *row.cloudRecord;
    // The order of the values must match the placeholders of the text: size, time, device. A
    // record without a size is shown as 0 bytes.
    return l10n::textOfPositional(
        QStringLiteral("cloudSpaceWorkDetails"),
        {cloudSpaceBytes(record.sizeBytes.value_or(0)), cloudSpaceTime(record.committedAt, languageCode),
         record.sourceDeviceName.value_or(l10n::textOf(QStringLiteral("cloudSpaceUnknown")))});
}

QString cloudSpaceActionLabel(CloudSpaceAction action) {
    switch (action) {
    case CloudSpaceAction::recreate:
        return l10n::textOf(QStringLiteral("cloudSpaceRecreate"));
    case CloudSpaceAction::enable:
        return l10n::textOf(QStringLiteral("cloudSpaceEnable"));
    case CloudSpaceAction::disable:
        return l10n::textOf(QStringLiteral("cloudSpaceDisable"));
    case CloudSpaceAction::backupNow:
        return l10n::textOf(QStringLiteral("cloudSpaceBackupNow"));
    case CloudSpaceAction::restore:
        return l10n::textOf(QStringLiteral("cloudSpaceRestore"));
    case CloudSpaceAction::remove:
        return l10n::textOf(QStringLiteral("cloudSpaceDelete"));
    case CloudSpaceAction::resolve:
        // Resolve shares the return after the switch, which also gives a value outside the enum a
        // label.
        break;
    }
    return l10n::textOf(QStringLiteral("cloudSpaceResolve"));
}

QString cloudSpaceConflictSummary(const CloudSpaceWorkRow& row, const CloudSpaceConflictCounts& counts,
                                  const QString& languageCode) {
    std::optional<QDateTime> localAt;
    // The last edit dates the local copy best; without one the last successful backup stands in,
    // and with neither the time reads as unknown.
    if (row.localState) localAt = row.localState->lastEditedAt ? row.localState->lastEditedAt : row.localState->lastSuccessfulAt;
    const std::optional<QDateTime> cloudAt = row.cloudRecord ? row.cloudRecord->committedAt : std::nullopt;
    std::optional<QString> device = row.cloudRecord ? row.cloudRecord->sourceDeviceName : std::nullopt;
    const QString local = l10n::textOfPositional(
        QStringLiteral("cloudSpaceConflictLocalSummary"),
        {cloudSpaceTime(localAt, languageCode), QString::number(counts.localChapters), QString::number(counts.localWords)});
    const QString cloud = l10n::textOfPositional(
        QStringLiteral("cloudSpaceConflictRemoteSummary"),
        {cloudSpaceTime(cloudAt, languageCode), device.value_or(l10n::textOf(QStringLiteral("cloudSpaceUnknown"))),
         QString::number(counts.cloudChapters), QString::number(counts.cloudWords)});
    const QString difference =
        l10n::textOfPositional(QStringLiteral("cloudSpaceConflictDifference"),
                               {QString::number(counts.oneSideOnly),
                                QString::number(std::llabs(counts.localWords - counts.cloudWords))});
    return local + u'\n' + cloud + u'\n' + difference;
}

}  // namespace quillory::cloud_backup
