/*
 * Decides how long a node's summary should be, cuts one that is too long, and hashes the material
 * behind it so that a change can be noticed. computeSummaryFingerprint covers a node's children
 * together with the level and target length; chapterSummaryDependencyFingerprint covers one
 * chapter, through its facts when they are fresh. The two error functions rethrow a stored
 * exception to learn its type. No state passes between calls, but the fingerprint texts must stay
 * stable, since any change in their layout makes unchanged material look changed.
 */
#include "features/ai/domain/summary_ladder.h"

#include "core/app_error.h"
#include "core/fnv_hash.h"
#include "core/text.h"
#include "features/ai/domain/ai_gateway_exceptions.h"
#include "features/story/domain/chapter_fact_snapshot.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>

namespace quillory::ai {

namespace {

// Printable six-character separators; stored fingerprints depend on them.
const QString kFactFieldSeparator = QStringLiteral("\\u001f");
const QString kFactLineSeparator = QStringLiteral("\\u001e");

// A line break counts as a sentence end, beside the Chinese and Latin marks.
bool isSentenceEnd(QChar c) {
    static const QString ends = QStringLiteral("。！？；\n.!?");
    return ends.contains(c);
}

// Made in one piece: a chapter's fingerprint reads every fact's line.
QString factLine(const story::ChapterFact& fact) {
    // Read through a const list: sorting or even touching a shared list
    // copies it, which an ordered one never needs.
    const QStringList& given = fact.importanceSignals;
    QString signalText;
    // Signals enter the line in sorted order, so b, a and a, b give the same text and the same
    // fingerprint.
    if (!std::is_sorted(given.cbegin(), given.cend())) {
        QStringList sorted = given;
        sorted.sort();
        signalText = sorted.join(u',');
    } else {
        signalText = given.size() == 1 ? given.constFirst() : given.join(u',');
    }
    return story::wireValue(fact.kind) % kFactFieldSeparator % fact.canonicalName.trimmed() % kFactFieldSeparator %
           fact.statement.trimmed() % kFactFieldSeparator % story::wireValue(fact.certainty) % kFactFieldSeparator %
           signalText;
}

}  // namespace

// The references stay valid for the whole run. Each budget is 1.2 times its target, as 400 and
// 480, which leaves a summary some room to overrun before it is cut.
const SummaryLevelSpec& summaryLevelSpecs(SummaryLadderLevel level) {
    static const SummaryLevelSpec beat{400, 480};
    static const SummaryLevelSpec stage{800, 960};
    static const SummaryLevelSpec book{1200, 1440};
    switch (level) {
    case SummaryLadderLevel::beat:
        return beat;
    case SummaryLadderLevel::stage:
        return stage;
    case SummaryLadderLevel::book:
        return book;
    }
    return beat;
}

int roundHalfAway(double value) { return static_cast<int>(std::round(value)); }

int effectiveSummaryTarget(const std::vector<SummaryChildInput>& children, const SummaryLevelSpec& spec) {
    qsizetype material = 0;
    for (const SummaryChildInput& child : children) {
        material += child.summary.trimmed().size();
    }
    if (material >= spec.targetChars) {
        return spec.targetChars;
    }
    // With a target of 400, 300 characters ask for 240, while 100 would give 80 and are raised to
    // 150, as are no children at all. The result jumps at the limit: 399 characters ask for 319,
    // 400 for the full 400.
    return std::max(150, roundHalfAway(0.8 * static_cast<double>(material)));
}

TrimmedSummary trimSummaryToBudget(const QString& text, int budget) {
    const QString clean = text.trimmed();
    if (clean.size() <= budget) {
        return {clean, false};
    }
    qsizetype afterSentence = 0;
    for (qsizetype i = 0; i < budget; ++i) {
        if (isSentenceEnd(clean.at(i))) {
            afterSentence = i + 1;
        }
    }
    // With a budget of 480 the sentence cut must keep more than 160 characters: 161 is taken, 160
    // falls back to the hard cut at 480.
    qsizetype cut = afterSentence > budget / 3 ? afterSentence : budget;
    // Reading at(cut) is in range because the text is longer than the budget here and cut never
    // exceeds it.
    if (cut > 0 && clean.at(cut - 1).isHighSurrogate() && clean.at(cut).isLowSurrogate()) {
        --cut;
    }
    return {clean.left(cut).trimmed(), true};
}

QString computeSummaryFingerprint(const std::vector<SummaryChildInput>& children, SummaryLadderLevel level,
                                  int target) {
    // A stage with target 800 starts as "summary_ladder.v1|stage|800". Children follow in the
    // given order, so reordering them changes the hash, while blanks around a summary do not.
    QString material = u"summary_ladder.v1|"_qs % levelName(level) % u'|' % QString::number(target);
    // Each child's part is added in one piece: a beat may have many chapters.
    for (const SummaryChildInput& child : children) {
        material += u'|' % child.id % u':' % child.summaryFingerprint % u':' % QStringView(child.summary).trimmed() %
                    u':' % child.functionKind % u':' % child.arcOpenThreads.join(u'、') % u':' %
                    child.facts.join(u'、');
    }
    return fnv::contentHash(material);
}

QString chapterSummaryDependencyFingerprint(const story::ChapterFactSnapshot* snapshot, int revision,
                                            const QString& contentHash) {
    if (snapshot != nullptr && !snapshot->facts.empty() && snapshot->isFreshFor(contentHash)) {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(snapshot->facts.size()));
        for (const story::ChapterFact& fact : snapshot->facts) {
            lines.append(factLine(fact));
        }
        // Sorted so that the order of facts in the snapshot has no effect on the hash.
        lines.sort();
        return u"facts-v1:"_qs + fnv::contentHash(lines.join(kFactLineSeparator));
    }
    // Content hash "ab" at revision 3 gives "ab#3", so a new revision counts as a change even when
    // the text is the same.
    return contentHash + u'#' + QString::number(revision);
}

bool shouldVisitSummaryRange(const QSet<int>& chapterScope, int start, int end) {
    // Both ends belong to the range: a scope holding 5 meets 1 to 5. An empty scope meets no
    // range.
    return std::any_of(chapterScope.begin(), chapterScope.end(), [&](int n) { return start <= n && n <= end; });
}

bool isSummaryRunFatalError(const std::exception_ptr& error) {
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const AiAuthRequiredException&) {
        return true;
    } catch (const AiInsufficientPointsException&) {
        return true;
    } catch (const AiGatewayException& gateway) {
        return gateway.code() == u"insufficient_credits" || gateway.code() == u"unauthorized";
    } catch (...) {
        return false;
    }
}

QString summaryFailureMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AiGatewayException& gateway) {
        return gateway.code();
    } catch (...) {
        static const QString stateMark = QStringLiteral("Bad state: ");
        // Trimmed before the prefix test, so leading blanks cannot hide the mark: " Bad state: no
        // node" becomes "no node".
        QString message = text::trimmed(failureText(std::current_exception()));
        if (message.startsWith(stateMark)) message = message.mid(stateMark.size());
        return message;
    }
}

}  // namespace quillory::ai
