#include "features/reader/domain/reader_markdown.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace quillory::reader {

namespace {

// Patterns are compiled once; the scanners below stand in for the patterns
// whose backtracking would turn quadratic on long runs.

const QString& markdownWs() {
    static const QString ws = QString::fromUtf16(text::kWhitespaceClass);
    return ws;
}

bool markdownIsWs(QChar c) { return text::isWhitespace(c.unicode()); }

bool markdownIsNameChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
           (u >= u'0' && u <= u'9') || u == u'_';
}

QRegularExpression markdownPattern(const QString& pattern) {
    QRegularExpression expression(pattern);
    expression.optimize();
    return expression;
}

// "^[a-z_][a-z0-9_]{0,40}\s*[:=]\s*.+$": machine key/value lines.
const QRegularExpression& markdownKeyValueLine() {
    static const QRegularExpression pattern = markdownPattern(
        QStringLiteral("^[a-z_][a-z0-9_]{0,40}") + markdownWs() + QStringLiteral("*[:=]") + markdownWs() + QStringLiteral("*.+$"));
    return pattern;
}

// The first index at or after `from` of `needle`, found through its first
// character: the character search is vectorised, the string search is not.
qsizetype markdownIndexOf(QStringView text, QStringView needle, qsizetype from) {
    const QChar first = needle.front();
    for (qsizetype at = text.indexOf(first, from); at >= 0; at = text.indexOf(first, at + 1)) {
        if (text.sliced(at).startsWith(needle)) return at;
    }
    return -1;
}

// The first index at or after `from` of `c`, remembered across calls whose
// `from` never decreases, so a run of openers shares one search.
class MarkdownForwardFinder {
public:
    MarkdownForwardFinder(QStringView text, QChar c) : text_(text), c_(c) {}
    qsizetype from(qsizetype at) {
        if (searched_ && (found_ < 0 || found_ >= at)) return found_;
        searched_ = true;
        found_ = text_.indexOf(c_, at);
        return found_;
    }

private:
    QStringView text_;
    QChar c_;
    bool searched_ = false;
    qsizetype found_ = -1;
};

// The passes below read a view and give a new text only when they change
// something: on a megabyte line every needless copy is a megabyte of fresh
// memory touched.
using MarkdownRewrite = std::optional<QString>;

// A pass's new text becomes the one the next pass reads; only the latest is kept.
void markdownKeep(MarkdownRewrite changed, QString& owned, QStringView& current) {
    if (!changed) return;
    owned = std::move(*changed);
    current = owned;
}

// "!\[([^\]]*)\]\(([^)]+)\)" (image) or "\[([^\]]+)\]\(([^)]+)\)" (link),
// each replaced by its bracketed text (trimmed when asked).
MarkdownRewrite markdownReplaceBracketLinks(QStringView text, bool image, bool trimLabel) {
    const qsizetype n = text.size();
    MarkdownForwardFinder closeBracket(text, u']');
    MarkdownForwardFinder closeParen(text, u')');
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = text.indexOf(image ? u'!' : u'[', pos);
        if (start < 0) break;
        const qsizetype open = image ? start + 1 : start;
        if (open >= n || text[open] != u'[') {
            pos = start + 1;
            continue;
        }
        const qsizetype close = closeBracket.from(open + 1);
        if (close < 0) break;
        const bool labelOk = image || close > open + 1;
        if (!labelOk || close + 1 >= n || text[close + 1] != u'(') {
            pos = start + 1;
            continue;
        }
        const qsizetype end = closeParen.from(close + 2);
        if (end < 0) break;
        if (end == close + 2) {
            pos = start + 1;
            continue;
        }
        if (out.isEmpty()) out.reserve(n);
        out += text.sliced(copied, start - copied);
        const QStringView label = text.sliced(open + 1, close - open - 1);
        out += trimLabel ? text::trimmedView(label) : label;
        copied = pos = end + 1;
    }
    if (copied == 0) return std::nullopt;
    out += text.sliced(copied);
    return out;
}

// "<mark>([^<c>]+)<mark>", c the mark's character, replaced by its body left
// to right as a global replace does. A failed opening's body holds no `c`, so
// the next opening lies at or past its end and the scan stays linear.
MarkdownRewrite markdownUnwrapMarked(QStringView text, QStringView mark) {
    const QChar c = mark.front();
    const qsizetype width = mark.size();
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = markdownIndexOf(text, mark, pos);
        if (open < 0) break;
        const qsizetype bodyStart = open + width;
        const qsizetype close = text.indexOf(c, bodyStart);
        if (close < 0) break;
        if (close == bodyStart || !text.sliced(close).startsWith(mark)) {
            pos = open + 1;
            continue;
        }
        if (out.isEmpty()) out.reserve(text.size());
        out += text.sliced(copied, open - copied);
        out += text.sliced(bodyStart, close - bodyStart);
        copied = pos = close + width;
    }
    if (copied == 0) return std::nullopt;
    out += text.sliced(copied);
    return out;
}

// Images, then links, then bold, italic and inline code, each pass over the
// last one's result.
void markdownStripInline(bool trimImageLabels, QString& owned, QStringView& current) {
    markdownKeep(markdownReplaceBracketLinks(current, true, trimImageLabels), owned, current);
    markdownKeep(markdownReplaceBracketLinks(current, false, false), owned, current);
    markdownKeep(markdownUnwrapMarked(current, u"**"), owned, current);
    markdownKeep(markdownUnwrapMarked(current, u"*"), owned, current);
    markdownKeep(markdownUnwrapMarked(current, u"`"), owned, current);
}

// Trims in place, copying nothing when there is nothing to trim.
void markdownTrimInPlace(QString& text) {
    const QStringView kept = text::trimmedView(text);
    if (kept.size() == text.size()) return;
    const qsizetype lead = kept.data() - text.constData();
    text.truncate(lead + kept.size());
    text.remove(0, lead);
}

bool looksLikeReaderMetadataBlock(const QString& text) {
    qsizetype lines = 0;
    qsizetype metadata = 0;
    for (const QStringView raw : QStringView(text).split(u'\n')) {
        const QString line = text::trimmed(raw);
        if (line.isEmpty()) continue;
        ++lines;
        if (line == u"::text" || line.compare(u"placeholder", Qt::CaseInsensitive) == 0 ||
            markdownKeyValueLine().match(line).hasMatch()) {
            ++metadata;
        }
    }
    return lines > 0 && metadata >= std::max<qsizetype>(2, lines - 1);
}

bool shouldDropFencedBlock(const QString& body, const QString& info) {
    const QString trimmedBody = text::trimmed(body);
    if (trimmedBody.isEmpty()) return true;
    static const QStringList metadataInfos = {QStringLiteral("text"), QStringLiteral("metadata"),
                                              QStringLiteral("yaml"), QStringLiteral("yml"),
                                              QStringLiteral("json")};
    if (metadataInfos.contains(info) && looksLikeReaderMetadataBlock(trimmedBody)) return true;
    return trimmedBody.toLower().contains(u"placeholder") && looksLikeReaderMetadataBlock(body);
}

// Three backticks, an info string without line breaks or backticks, a line
// break, the shortest body, a line break and three backticks. Once no closing
// fence follows an opening, none follows a later one: the scan stops there.
QString replaceFencedBlocks(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (true) {
        const qsizetype open = markdownIndexOf(text, u"```", pos);
        if (open < 0) break;
        qsizetype infoEnd = open + 3;
        while (infoEnd < n && text[infoEnd] != u'\n' && text[infoEnd] != u'`') ++infoEnd;
        if (infoEnd >= n) break;
        if (text[infoEnd] == u'`') {
            pos = open + 1;
            continue;
        }
        const qsizetype bodyStart = infoEnd + 1;
        const qsizetype close = markdownIndexOf(text, u"\n```", bodyStart);
        if (close < 0) break;
        const QString info = text::trimmed(QStringView(text).sliced(open + 3, infoEnd - open - 3)).toLower();
        const QString body = text.mid(bodyStart, close - bodyStart);
        if (out.isEmpty()) out.reserve(n);
        out += QStringView(text).sliced(copied, open - copied);
        if (!shouldDropFencedBlock(body, info)) out += text::trimmed(body);
        copied = pos = close + 4;
    }
    if (copied == 0) return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// A heading marker "^\s{0,3}#{1,6}\s+", then a quote marker "^\s{0,3}>\s?".
// Markers never reach across a line end, so a heading never joins the line
// before it.
QStringView stripLineMarkers(QStringView line) {
    const auto leadingWs = [](QStringView s) {
        qsizetype i = 0;
        while (i < s.size() && markdownIsWs(s[i])) ++i;
        return i;
    };
    qsizetype lead = leadingWs(line);
    if (lead <= 3) {
        qsizetype hashes = 0;
        while (lead + hashes < line.size() && line[lead + hashes] == u'#') ++hashes;
        if (hashes >= 1 && hashes <= 6) {
            const qsizetype gap = leadingWs(line.sliced(lead + hashes));
            if (gap > 0) line = line.sliced(lead + hashes + gap);
        }
    }
    lead = leadingWs(line);
    if (lead <= 3 && lead < line.size() && line[lead] == u'>') {
        qsizetype cut = lead + 1;
        if (cut < line.size() && markdownIsWs(line[cut])) ++cut;
        line = line.sliced(cut);
    }
    return line;
}

// "^#\S+([,\uFF0C ]+#\S+)*[,\uFF0C ]*$": '#' tags separated by commas, full-width
// commas or spaces. Checked chunk by chunk between spaces: the first chunk is
// '#' and more; each later one is commas, then nothing or '#' and more.
bool looksLikeSceneParagraph(QStringView line) {
    if (line.size() < 2 || line[0] != u'#') return false;
    bool first = true;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i] == u' ') ++i;
        if (i >= n) break;
        qsizetype end = i;
        while (end < n && line[end] != u' ') {
            if (markdownIsWs(line[end])) return false;
            ++end;
        }
        qsizetype at = i;
        if (!first) {
            while (at < end && (line[at] == u',' || line[at] == u'\uFF0C')) ++at;
        }
        if (at < end && (line[at] != u'#' || end - at < 2)) return false;
        first = false;
        i = end;
    }
    return true;
}

QString normalizeSceneParagraph(const QString& line) {
    static const QRegularExpression tag = markdownPattern(
        QStringLiteral("#(") + QString::fromUtf16(text::kNonWhitespaceClass).chopped(1) + QStringLiteral(",\\x{FF0C}]+)"));
    QStringList tags;
    for (const QRegularExpressionMatch& match : tag.globalMatch(line)) {
        const QString name = text::trimmed(match.capturedView(1));
        if (!name.isEmpty()) tags << name;
    }
    return tags.join(u'\uFF0C');
}

// Whether the line is only '@' and '#' references with separators between
// them, collecting the names; one pass stands for the two removals.
bool looksLikeStoryReferenceOnlyLine(QStringView line, QStringList* names) {
    bool any = false;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        const QChar c = line[i];
        if ((c == u'@' || c == u'#') && i + 1 < n && markdownIsNameChar(line[i + 1])) {
            qsizetype end = i + 1;
            while (end < n && markdownIsNameChar(line[end])) ++end;
            if (names) names->append(line.sliced(i + 1, end - i - 1).toString());
            any = true;
            i = end;
        } else if (markdownIsWs(c) || c == u',' || c == u'\uFF0C' || c == u'\u3001') {
            ++i;
        } else {
            return false;
        }
    }
    return any;
}

QString normalizeReferenceOnlyLine(QStringView line) {
    QStringList names;
    looksLikeStoryReferenceOnlyLine(line, &names);
    names.removeAll(QString());
    return names.join(u'\u3001');
}

bool looksLikeLatinWordMention(const QString& name) {
    static const QRegularExpression latin =
        markdownPattern(QStringLiteral("^[A-Za-z0-9]+(?:[._-][A-Za-z0-9]+)*$"));
    return latin.match(name).hasMatch();
}

QString readerMentionSpacingReplacement(bool leadingSpace, QStringView rawName) {
    const QString name = text::trimmed(rawName);
    if (name.isEmpty()) return {};
    if (!looksLikeLatinWordMention(name)) return name;
    return leadingSpace ? u' ' + name + u' ' : name + u' ';
}

// "\s+@([name]+)\s+": a mention with white space on both sides. Nothing
// when the line has none.
MarkdownRewrite replaceSpacedMentions(QStringView line) {
    const qsizetype n = line.size();
    QString out;
    qsizetype copied = 0;
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype at = line.indexOf(u'@', pos);
        if (at < 0) break;
        qsizetype start = at;
        while (start > pos && markdownIsWs(line[start - 1])) --start;
        qsizetype nameEnd = at + 1;
        while (nameEnd < n && markdownIsNameChar(line[nameEnd])) ++nameEnd;
        qsizetype end = nameEnd;
        while (end < n && markdownIsWs(line[end])) ++end;
        if (start == at || nameEnd == at + 1 || end == nameEnd) {
            pos = at + 1;
            continue;
        }
        if (out.isEmpty()) out.reserve(n);
        out += line.sliced(copied, start - copied);
        out += readerMentionSpacingReplacement(true, line.sliced(at + 1, nameEnd - at - 1));
        copied = pos = end;
    }
    if (copied == 0) return std::nullopt;
    out += line.sliced(copied);
    return out;
}

// One pass for "@([name]+)" -> "\1", then "#([name]+)" -> "\1", then
// " {2,}" -> " ", then the trim. An '@' goes before a name character, so a
// '#' goes before one or before such an '@'; no removed mark stands before a
// space, so the runs of spaces and the trim are those of the text as it was.
QString normalizeInlineStoryReferences(QStringView line) {
    const MarkdownRewrite spaced = replaceSpacedMentions(line);
    const QStringView text = text::trimmedView(spaced ? QStringView(*spaced) : line);
    const qsizetype n = text.size();
    const auto nameAt = [&](qsizetype i) { return i < n && markdownIsNameChar(text[i]); };
    QString out(n, Qt::Uninitialized);
    QChar* kept = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'@' && nameAt(i + 1)) continue;
        if (c == u'#' && (nameAt(i + 1) || (i + 1 < n && text[i + 1] == u'@' && nameAt(i + 2)))) continue;
        if (c == u' ' && i > 0 && text[i - 1] == u' ') continue;
        *kept++ = c;
    }
    out.truncate(kept - out.constData());
    return out;
}

// Drops each of the given parentheses with the white space around it.
QString removeParenthesesWithSpace(const QString& line, QChar ascii, QChar fullWidth) {
    QString out;
    out.reserve(line.size());
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = line[i];
        if (c == ascii || c == fullWidth) {
            while (!out.isEmpty() && markdownIsWs(out.back())) out.chop(1);
            ++i;
            while (i < n && markdownIsWs(line[i])) ++i;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString normalizeDialogueParagraph(const QString& line) {
    static const QRegularExpression speaker = markdownPattern(
        QStringLiteral("^@([\\x{4E00}-\\x{9FFF}A-Za-z0-9_]+)") + markdownWs() + u'+');
    QString result = line;
    const QRegularExpressionMatch match = speaker.match(result);
    if (match.hasMatch()) {
        result.replace(0, match.capturedLength(0), readerMentionSpacingReplacement(false, match.capturedView(1)));
    }
    result = removeParenthesesWithSpace(result, u'(', u'\uFF08');
    result = removeParenthesesWithSpace(result, u')', u'\uFF09');
    return normalizeInlineStoryReferences(result);
}

QString normalizeReaderVisibleLine(QStringView raw) {
    const QStringView line = text::trimmedView(raw);
    if (line.isEmpty()) return {};
    if (looksLikeSceneParagraph(line)) return normalizeSceneParagraph(line.toString());
    if (looksLikeStoryReferenceOnlyLine(line, nullptr)) return normalizeReferenceOnlyLine(line);
    if (line.startsWith(u'@')) return normalizeDialogueParagraph(line.toString());
    return normalizeInlineStoryReferences(line);
}

bool shouldKeepVisibleLine(const QString& normalized) {
    const QStringView line = text::trimmedView(normalized);
    if (line.isEmpty()) return true;
    if (line.compare(u"placeholder", Qt::CaseInsensitive) == 0) return false;
    if (line == u"::text") return false;
    return !markdownKeyValueLine().match(line).hasMatch();
}

QString stripCommonInlineMarkdown(QStringView text) {
    QString owned;
    QStringView current = text;
    markdownStripInline(true, owned, current);
    current = text::trimmedView(current);
    if (current.size() == owned.size()) return owned;
    return current.toString();
}

// "\r\n" and then a lone "\r" become "\n", in one pass.
QString unifyLineEnds(const QString& text) {
    if (!text.contains(u'\r')) return text;
    const qsizetype n = text.size();
    QString out(n, Qt::Uninitialized);
    QChar* end = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\r') {
            *end++ = text[i];
        } else if (i + 1 == n || text[i + 1] != u'\n') {
            *end++ = u'\n';
        }
    }
    out.truncate(end - out.constData());
    return out;
}

// Every line without its heading and quote markers; the text itself when no
// line has one.
QString stripAllLineMarkers(const QString& text) {
    QString out;
    qsizetype copied = 0;
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    while (lineStart <= n) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0) lineEnd = n;
        const QStringView line = QStringView(text).sliced(lineStart, lineEnd - lineStart);
        const QStringView kept = stripLineMarkers(line);
        if (kept.size() != line.size()) {
            if (out.isEmpty()) out.reserve(n);
            out += QStringView(text).sliced(copied, lineStart - copied);
            out += kept;
            copied = lineEnd;
        }
        lineStart = lineEnd + 1;
    }
    if (copied == 0) return text;
    out += QStringView(text).sliced(copied);
    return out;
}

}  // namespace

QString normalizeReaderMarkdown(const QString& markdown) {
    const QString unified = stripAllLineMarkers(replaceFencedBlocks(unifyLineEnds(markdown)));
    QString owned;
    QStringView inlineFree = unified;
    markdownStripInline(false, owned, inlineFree);

    // Kept lines joined by line breaks, each run of three or more breaks as
    // two ("\n{3,}" -> "\n\n"), the ends trimmed: the lines come trimmed, so
    // only the breaks before the first and after the last text go.
    QString visible;
    qsizetype breaks = 0;
    bool firstKept = true;
    for (const QStringView line : inlineFree.split(u'\n')) {
        QString normalized = normalizeReaderVisibleLine(line);
        if (!shouldKeepVisibleLine(normalized)) continue;
        if (!firstKept) ++breaks;
        firstKept = false;
        if (normalized.isEmpty()) continue;
        if (visible.isEmpty()) {
            visible = std::move(normalized);
        } else {
            visible += QStringView(u"\n\n").first(std::min<qsizetype>(breaks, 2));
            visible += normalized;
        }
        breaks = 0;
    }
    markdownTrimInPlace(visible);
    return visible;
}

QList<ReaderDocumentBlock> parseReaderDocumentBlocks(const QString& markdown) {
    const QString& ws = markdownWs();
    static const QRegularExpression image =
        markdownPattern(QStringLiteral("^!\\[([^\\]]*)\\]\\(([^)]+)\\)$"));
    static const QRegularExpression divider = markdownPattern(
        QStringLiteral("^(\\*") + ws + QStringLiteral("*\\*") + ws + QStringLiteral("*\\*|-{3,}|_{3,})$"));
    static const QRegularExpression heading = markdownPattern(QStringLiteral("^(#{1,6})") + ws + QStringLiteral("+(.*)$"));
    static const QRegularExpression quote = markdownPattern(QStringLiteral("^>") + ws + QStringLiteral("?(.*)$"));
    static const QRegularExpression ordered = markdownPattern(QStringLiteral("^([0-9]+)\\.") + ws + QStringLiteral("+(.*)$"));
    static const QRegularExpression unordered = markdownPattern(QStringLiteral("^[-*+]") + ws + QStringLiteral("+(.*)$"));

    QList<ReaderDocumentBlock> blocks;
    QList<QStringView> pending;
    const auto closePending = [&] {
        if (pending.isEmpty()) return;
        // The lines come trimmed and never empty: their join needs no trim.
        QString joined;
        if (pending.size() > 1) {
            for (const QStringView line : std::as_const(pending)) {
                if (!joined.isEmpty()) joined += u' ';
                joined += line;
            }
        }
        const QStringView paragraph = pending.size() == 1 ? pending.front() : QStringView(joined);
        blocks.append({ReaderDocumentBlockType::paragraph, stripCommonInlineMarkdown(paragraph), 0, {}, {}});
        pending.clear();
    };
    const auto strip = [](QStringView text) { return stripCommonInlineMarkdown(text); };

    const QString unified = unifyLineEnds(markdown);
    for (const QStringView raw : QStringView(unified).split(u'\n')) {
        const QStringView line = text::trimmedView(raw);
        if (line.isEmpty()) {
            closePending();
            continue;
        }
        QRegularExpressionMatch match;
        if ((match = image.match(line)).hasMatch()) {
            closePending();
            blocks.append({ReaderDocumentBlockType::image, text::trimmed(match.capturedView(1)), 0, {},
                           text::trimmed(match.capturedView(2))});
        } else if (divider.match(line).hasMatch()) {
            closePending();
            blocks.append({ReaderDocumentBlockType::divider, {}, 0, {}, {}});
        } else if ((match = heading.match(line)).hasMatch()) {
            closePending();
            blocks.append({ReaderDocumentBlockType::heading, strip(text::trimmedView(match.capturedView(2))),
                           int(match.capturedLength(1)), {}, {}});
        } else if ((match = quote.match(line)).hasMatch()) {
            closePending();
            blocks.append({ReaderDocumentBlockType::blockquote, strip(match.capturedView(1)), 0, {}, {}});
        } else if ((match = ordered.match(line)).hasMatch()) {
            closePending();
            bool ok = false;
            const qint64 number = match.capturedView(1).toLongLong(&ok);
            blocks.append({ReaderDocumentBlockType::orderedListItem, strip(match.capturedView(2)), 0,
                           ok ? std::optional<qint64>(number) : std::nullopt, {}});
        } else if ((match = unordered.match(line)).hasMatch()) {
            closePending();
            blocks.append({ReaderDocumentBlockType::unorderedListItem, strip(match.capturedView(1)), 0, {}, {}});
        } else {
            pending.append(line);
        }
    }
    closePending();
    return blocks;
}

}  // namespace quillory::reader
