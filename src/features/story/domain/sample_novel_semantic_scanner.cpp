/*
 * Marks cast names in chapter text line by line and counts the marks. A resolver built once from
 * the cast holds a longest-first list of texts to search for and a map from name or alias to
 * canonical name. The start of a line decides whether it is a heading, a tag line or prose; in
 * prose the speaker is marked first, then the candidates are replaced one after another. Counting
 * reads the rewritten line, so it covers new marks as well as those already in the input.
 */
#include "features/story/domain/sample_novel_semantic_scanner.h"

#include "core/text.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace quillory::story {
namespace {

// ECMAScript classes written out: \w is ASCII, \s is ECMAScript white space.
const QString kNameChars = QStringLiteral("[\\x{4E00}-\\x{9FFF}A-Za-z0-9_]");
const QString kSpace = QString::fromUtf16(text::kWhitespaceClass);

// A name run at the line start or after white space, directly before one of
// the speech verbs 说道 笑道 问道 应道 低声道 沉声道 开口道 开口说 笑着说 厉声喝道
// 轻声道 低喝道 大声提醒 森然开口.
const QRegularExpression& speakerPattern() {
    // The verb is only looked ahead at, so it stays outside the match. The name run is greedy and
    // can take in verb characters too, then gives them back until a verb follows: 张三说道 yields 张三,
    // but 张三低声说道 yields 张三低声, because 说道 is reached before 低声道 could fit.
    static const QRegularExpression pattern(
        QStringLiteral("(^|") + kSpace + QStringLiteral(")(?<name>") + kNameChars +
        QStringLiteral("+)(?=(?:\\x{8BF4}\\x{9053}|\\x{7B11}\\x{9053}|\\x{95EE}\\x{9053}|\\x{5E94}\\x{9053}|"
                       "\\x{4F4E}\\x{58F0}\\x{9053}|\\x{6C89}\\x{58F0}\\x{9053}|\\x{5F00}\\x{53E3}\\x{9053}|"
                       "\\x{5F00}\\x{53E3}\\x{8BF4}|\\x{7B11}\\x{7740}\\x{8BF4}|\\x{5389}\\x{58F0}\\x{559D}\\x{9053}|"
                       "\\x{8F7B}\\x{58F0}\\x{9053}|\\x{4F4E}\\x{559D}\\x{9053}|\\x{5927}\\x{58F0}\\x{63D0}\\x{9192}|"
                       "\\x{68EE}\\x{7136}\\x{5F00}\\x{53E3}))"));
    return pattern;
}

// A counted mention: "@" and a name run followed by white space.
const QRegularExpression& mentionPattern() {
    // The white space is part of the pattern, so an "@" name that ends the line, or has
    // punctuation right after it, does not match.
    static const QRegularExpression pattern(QStringLiteral("@(") + kNameChars + QStringLiteral("+)") + kSpace);
    return pattern;
}

const QRegularExpression& whitespaceRunPattern() {
    static const QRegularExpression pattern(kSpace + QStringLiteral("+"));
    return pattern;
}

// Chinese characters give false, so a Chinese name in running text passes the boundary test, while
// "Ann" inside "Anna" does not.
bool isAsciiWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isSpace(QChar c) { return text::isWhitespace(c.unicode()); }

bool isOpeningQuote(QChar c) {
    const char16_t u = c.unicode();
    return u == u'“' || u == u'‘' || u == u'"' || u == u'\'';
}

// Punctuation after a name spoken to someone inside dialogue.
bool isDirectAddressTail(QChar c) {
    static const QString tails = QStringLiteral("，。！？；：,.!?;:”’\"'");
    return tails.contains(c);
}

// Unlike the normalizer's text cleaning this does not trim, so blank lines and the indentation of
// prose survive.
QString unifyLineEnds(const QString& textIn) {
    QString text = textIn;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

// The result is a view into the caller's text, which must outlive it. A line of white space alone
// gives an empty view.
QStringView withoutLeadingSpace(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && isSpace(line[i])) {
        ++i;
    }
    return line.mid(i);
}

}  // namespace

// The comparison is exact, without trimming or alias lookup. The pointer leads into mentions and
// holds only while that vector is not changed; a name without mentions gives null.
const CharacterMentionAggregate* ModelEssaySemanticScanResult::mentionsOf(const QString& canonicalName) const {
    for (const auto& [name, aggregate] : mentions) {
        if (name == canonicalName) {
            return &aggregate;
        }
    }
    return nullptr;
}

ModelEssayCharacterResolver::ModelEssayCharacterResolver(const QList<ModelEssayCharacter>& characters,
                                                         bool canonicalOnly) {
    QSet<QString> seenKeys;
    for (const ModelEssayCharacter& character : characters) {
        const QString name = text::trimmed(character.name);
        // A character with a blank name is left out whole, aliases included, as there is no
        // canonical name to write.
        if (name.isEmpty()) {
            continue;
        }
        QStringList texts{name};
        if (!canonicalOnly) {
            for (const QString& alias : character.aliases) {
                const QString trimmedAlias = text::trimmed(alias);
                if (!trimmedAlias.isEmpty() && !texts.contains(trimmedAlias)) {
                    texts.append(trimmedAlias);
                }
            }
        }
        for (const QString& candidateText : texts) {
            // The key joins text and name: an alias shared by two characters gets an entry for
            // each, while a repeated character adds nothing new.
            const QString key = candidateText + QStringLiteral("::") + name;
            if (!seenKeys.contains(key)) {
                seenKeys.insert(key);
                candidates_.append({candidateText, name});
            }
        }
        canonicalByName_.insert(name, name);
        // The map takes the aliases even with canonicalOnly set. Only the search list is narrowed,
        // so resolve() still knows an alias used by a speaker or after "@".
        for (const QString& alias : character.aliases) {
            const QString trimmedAlias = text::trimmed(alias);
            if (!trimmedAlias.isEmpty()) {
                canonicalByName_.insert(trimmedAlias, name);
            }
        }
    }
    // Equal lengths keep the order of the cast.
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const Candidate& a, const Candidate& b) { return a.text.size() > b.text.size(); });
}

std::optional<QString> ModelEssayCharacterResolver::resolve(QStringView textIn) const {
    const auto it = canonicalByName_.constFind(text::trimmed(textIn));
    if (it == canonicalByName_.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

// Keeps a short name from being marked inside a longer one, and protects marks already made: in
// "@张三丰" the candidate 三丰 has 张 before it, not "@", and it is this test that rejects it.
bool ModelEssayCharacterResolver::isEmbeddedInLongerCandidate(QStringView line, qsizetype start, qsizetype end,
                                                              qsizetype candidateLength) const {
    for (const Candidate& candidate : candidates_) {
        const qsizetype length = candidate.text.size();
        if (length <= candidateLength) {
            break;  // sorted longest first
        }
        // Tries each place where the longer text would cover the whole occurrence. For an
        // occurrence at [5, 7) and a candidate of length 3 these are 4 and 5; the bounds keep the
        // window inside the line.
        for (qsizetype at = std::max<qsizetype>(0, end - length); at <= start; ++at) {
            if (at + length <= line.size() && line.mid(at, length) == candidate.text) {
                return true;
            }
        }
    }
    return false;
}

ModelEssaySemanticScanner::ModelEssaySemanticScanner(const QList<ModelEssayCharacter>& characters, bool canonicalOnly)
    : resolver_(characters, canonicalOnly) {}

ModelEssaySemanticScanResult ModelEssaySemanticScanner::scanChapters(const QList<ModelEssayChapter>& chapters) const {
    ModelEssaySemanticScanResult result;
    // Holds positions in result.mentions rather than pointers, since the vector may move its
    // entries as it grows.
    QHash<QString, qsizetype> mentionSlot;
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const ModelEssayChapter& chapter = chapters[index];
        QStringList lines = unifyLineEnds(chapter.markdown).split(QChar(u'\n'));
        for (QString& line : lines) {
            // The line is replaced before it is counted, so the counts fit the text that is
            // returned.
            line = normalizeLine(line);
            for (const QString& name : extractCharacterMentions(line)) {
                auto slot = mentionSlot.constFind(name);
                if (slot == mentionSlot.constEnd()) {
                    // The size before emplace_back is the index the new entry will get, so the
                    // order of these two statements matters.
                    slot = mentionSlot.insert(name, static_cast<qsizetype>(result.mentions.size()));
                    result.mentions.emplace_back(name, CharacterMentionAggregate{});
                }
                CharacterMentionAggregate& aggregate = result.mentions[static_cast<std::size_t>(slot.value())].second;
                ++aggregate.total;
                // A chapter's entry starts at 0 on its first hit. Both counters rise together, so
                // the chapter counts add up to the total.
                ++aggregate.byChapterIndex[static_cast<int>(index)];
            }
        }
        result.chapters.append({chapter.title, lines.join(QChar(u'\n'))});
    }
    return result;
}

QString ModelEssaySemanticScanner::normalizeLine(const QString& line) const {
    const QStringView body = withoutLeadingSpace(line);
    if (body.startsWith(u"# ")) {
        return line;  // a heading
    }
    if (body.startsWith(u'#')) {
        const QStringList tags = extractSceneTags(line);
        // A line of nothing but "#" signs and commas holds no tag and stays as written instead of
        // turning empty.
        if (tags.isEmpty()) {
            return line;
        }
        QStringList written;
        for (const QString& tag : tags) {
            written.append(QChar(u'#') + tag);
        }
        return written.join(QChar(u' '));
    }
    // The speaker step goes first, and the mention step then skips its mark because of the "@". As
    // the speaker goes through resolve(), an alias can be marked here even when the search list
    // holds canonical names only.
    return normalizeRoleMentions(normalizeDialogueSpeaker(line));
}

QStringList ModelEssaySemanticScanner::extractSceneTags(QStringView line) {
    QString body = text::trimmed(line);
    // Repeats the tests of normalizeLine because this method can also be called on its own.
    if (!body.startsWith(u'#') || body.startsWith(u"# ")) {
        return {};
    }
    body.remove(0, 1);
    // Commas of both widths become spaces, so one split handles all separators. "#战斗，#夜 雨" gives
    // 战斗, 夜 and 雨, which normalizeLine writes as "#战斗 #夜 #雨".
    body.replace(QChar(u'，'), QChar(u' '));
    body.replace(QChar(u','), QChar(u' '));
    QStringList tags;
    for (const QString& piece : body.split(whitespaceRunPattern())) {
        QString tag = text::trimmed(piece);
        qsizetype hashes = 0;
        while (hashes < tag.size() && tag[hashes] == u'#') {
            ++hashes;
        }
        tag.remove(0, hashes);
        if (!tag.isEmpty()) {
            tags.append(tag);
        }
    }
    return tags;
}

// Gives one entry per occurrence, so a name mentioned twice in a line counts twice. An alias after
// "@" is returned as its canonical name, and a name outside the cast is dropped.
QStringList ModelEssaySemanticScanner::extractCharacterMentions(const QString& line) const {
    QStringList names;
    QRegularExpressionMatchIterator it = mentionPattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (const std::optional<QString> name = resolver_.resolve(match.capturedView(1))) {
            names.append(*name);
        }
    }
    return names;
}

QString ModelEssaySemanticScanner::normalizeDialogueSpeaker(const QString& line) const {
    // Only the first match in the line is tried. If its name is not in the cast, the line stays as
    // it is, even with another speaker further on.
    const QRegularExpressionMatch match = speakerPattern().match(line);
    if (!match.hasMatch()) {
        return line;
    }
    const QString name = text::trimmed(match.capturedView(u"name"));
    const std::optional<QString> canonical = name.isEmpty() ? std::nullopt : resolver_.resolve(name);
    if (!canonical) {
        return line;
    }
    // These are the bounds of the name group, not of the whole match, so the white space before
    // the name is kept.
    const qsizetype start = match.capturedStart(u"name");
    const qsizetype end = match.capturedEnd(u"name");
    QString mention = QChar(u'@') + *canonical;
    // The space ends the name for mentionPattern, which would otherwise read on into the verb:
    // 张三说道 becomes "@张三 说道".
    if (end < line.size() && !isSpace(line[end])) {
        mention += QChar(u' ');
    }
    return line.left(start) + mention + line.mid(end);
}

QString ModelEssaySemanticScanner::normalizeRoleMentions(const QString& line) const {
    QString current = line;
    // Each candidate searches the output of the one before. Longest first means a full name is
    // marked before its shorter parts are looked for.
    for (const ModelEssayCharacterResolver::Candidate& candidate : resolver_.candidates()) {
        current = replaceSafeRoleMentions(current, candidate);
    }
    return current;
}

// Copies the line into out piece by piece, with cursor at the end of what has been copied. All
// positions refer to the unchanged input line, so inserted characters never shift them.
QString ModelEssaySemanticScanner::replaceSafeRoleMentions(
    const QString& line, const ModelEssayCharacterResolver::Candidate& candidate) const {
    const qsizetype length = candidate.text.size();
    QString out;
    qsizetype cursor = 0;
    bool replaced = false;
    for (qsizetype s = line.indexOf(candidate.text); s >= 0; s = line.indexOf(candidate.text, s + length)) {
        const qsizetype e = s + length;
        // p: the character before the occurrence, q: the one after; either may be missing.
        const bool hasP = s > 0;
        const bool hasQ = e < line.size();
        const QChar p = hasP ? line[s - 1] : QChar();
        const QChar q = hasQ ? line[e] : QChar();
        // Leaves an occurrence alone when it is already marked, lies in a longer candidate,
        // touches an ASCII word character, or is spoken to right after an opening quote. So
        // “张三，快走” stays, while “张三快走” becomes “ @张三 快走”. The cursor does not move here, so the
        // skipped text is copied with the next piece.
        if ((hasP && p == u'@') || resolver_.isEmbeddedInLongerCandidate(line, s, e, length) ||
            (hasP && isAsciiWordChar(p)) || (hasQ && isAsciiWordChar(q)) ||
            (hasP && isOpeningQuote(p) && (!hasQ || isDirectAddressTail(q)))) {
            continue;
        }
        out += QStringView(line).mid(cursor, s - cursor);
        // Spaces go in only where a neighbour exists and is not white space: 见张三来 becomes "见 @张三
        // 来", and a name at the line start gets none before it.
        if (hasP && !isSpace(p)) {
            out += QChar(u' ');
        }
        out += QChar(u'@') + candidate.canonicalName;
        if (hasQ && !isSpace(q)) {
            out += QChar(u' ');
        }
        cursor = e;
        replaced = true;
    }
    if (!replaced) {
        return line;
    }
    out += QStringView(line).mid(cursor);
    return out;
}

}  // namespace quillory::story
