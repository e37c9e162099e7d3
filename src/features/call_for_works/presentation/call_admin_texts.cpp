/*
 * Turns the fields of queue items and source runs into display strings, with the labels and
 * sentences taken from the localisation object. Queue values pass through callAdminInfoLine, so a
 * label and its value are joined the same way throughout. The short date is cut from the long one
 * and therefore depends on its layout. No state is kept between calls: each function that needs
 * localised texts fetches them anew.
 */
#include "features/call_for_works/presentation/call_admin_texts.h"

#include "core/text.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace quillory::calls {

QString callAdminInfoLine(const QString& label, const QString& value) { return label + QChar(0xFF1A) + value; }

QString callConfidencePercent(double fraction) {
    // Rounding comes before the cast because a cast drops the fraction: 0.29 * 100.0 is
    // 28.999999999999996 and would read "28%". Nothing is clamped, so 1.2 gives "120%".
    return QString::number(static_cast<qint64>(std::round(fraction * 100.0))) + u'%';
}

QStringList callQueueInfoLines(const CallQueueItem& item) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    QStringList lines;
    if (item.sourceName) lines.append(callAdminInfoLine(texts.callAdminQueueSourceLabel(), *item.sourceName));
    if (item.publisherName) lines.append(callAdminInfoLine(texts.callAdminQueuePublisherLabel(), *item.publisherName));
    if (item.sourceUrl) lines.append(callAdminInfoLine(texts.callAdminQueueSourceUrlLabel(), *item.sourceUrl));
    if (!item.genres.isEmpty()) {
        lines.append(callAdminInfoLine(texts.callDetailGenresLabel(), item.genres.join(QChar(0x3001))));
    }
    // Presence is tested, not the number, so a bound of 0 still counts. The pair has to be tested
    // first, or a call with both bounds would show just its minimum; with neither bound the line
    // is left out.
    if (item.minWordCount && item.maxWordCount) {
        lines.append(callAdminInfoLine(texts.callDetailWordCountLabel(),
                                       texts.callDetailWordCountRange(QString::number(*item.minWordCount),
                                                                      QString::number(*item.maxWordCount))));
    } else if (item.minWordCount) {
        lines.append(callAdminInfoLine(texts.callDetailWordCountLabel(),
                                       texts.callDetailWordCountMinOnly(QString::number(*item.minWordCount))));
    } else if (item.maxWordCount) {
        lines.append(callAdminInfoLine(texts.callDetailWordCountLabel(),
                                       texts.callDetailWordCountMaxOnly(QString::number(*item.maxWordCount))));
    }
    if (item.compensationKind) lines.append(callAdminInfoLine(texts.callDetailCompensationLabel(), *item.compensationKind));
    if (item.contractKind) lines.append(callAdminInfoLine(texts.callDetailContractLabel(), *item.contractKind));
    if (item.deadline) {
        const QDate day = item.deadline->date();
        lines.append(callAdminInfoLine(texts.callDetailDeadlineLabel(),
                                       QStringLiteral("%1-%2-%3")
                                           .arg(day.year(), 4, 10, QLatin1Char('0'))
                                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                                           .arg(day.day(), 2, 10, QLatin1Char('0'))));
    }
    if (item.aiConfidence) {
        lines.append(callAdminInfoLine(texts.callAdminQueueConfidenceLabel(), callConfidencePercent(*item.aiConfidence)));
    }
    if (item.aiAuthorityNote) lines.append(callAdminInfoLine(texts.callAdminQueueAuthorityNoteLabel(), *item.aiAuthorityNote));
    return lines;
}

QString callQueueRiskText(const CallQueueItem& item) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    // With no flags the first line ends at the colon and the warning still follows, so the caller
    // decides whether this text is shown at all.
    return callAdminInfoLine(texts.callAdminQueueRiskFlagsLabel(), item.aiRiskFlags.join(QChar(0x3001))) + u'\n' +
           texts.callAdminQueueRiskWarning();
}

QString callAdminDateTime(const QDateTime& value) {
    const QDate day = value.date();
    const QTime time = value.time();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Drops the four-digit year and its hyphen: "2026-09-05 08:30" becomes "09-05 08:30". A change to
// the front of the long layout has to change this offset too.
QString callAdminShortDateTime(const QDateTime& value) { return callAdminDateTime(value).mid(5); }

QString callRunStatusTitle(const QString& status) {
    const l10n::AppLocalizations texts = l10n::AppLocalizations::of();
    if (status == u"success") return texts.callAdminRunStatusSuccess();
    if (status == u"partial") return texts.callAdminRunStatusPartial();
    return texts.callAdminRunStatusFailed();
}

QString callRunSubtitle(const CallSourceRunAdmin& run) {
    // The match is exact, while callRunStatusTitle calls any unknown status failed. A run with
    // such a status has the failed title but shows its counts, as does a failed run without a
    // message.
    if (run.status == u"failed" && run.errorMessage) return *run.errorMessage;
    return l10n::AppLocalizations::of().callAdminRunSummary(QString::number(run.candidatesReturned),
                                                            QString::number(run.itemsCreated),
                                                            QString::number(run.itemsSkipped));
}

qint64 callPollIntervalOf(const QString& text) {
    bool ok = false;
    // Base 10 is fixed, so "030" is 30. Empty text, "1.5" or a number too large for 64 bits takes
    // the default, whereas "0" and "-5" parse and are returned unchanged.
    const qint64 minutes = text::trimmed(text).toLongLong(&ok, 10);
    return ok ? minutes : 360;
}

}  // namespace quillory::calls
