/*
 * Turns a list of styled text runs into inline Markdown. write() first marks the characters a
 * reader would lose, then writeLevel() descends through the marker levels, and neighbouring runs
 * with the same style share one pair of markers. At the innermost level the text goes out as
 * formula, code or escaped text. All steps append to out_ and keep atLineStart_ in step with it,
 * since some escapes depend on the position in the output line. write() resets both, so one writer
 * can serve several blocks in turn.
 */
#include "features/editor/domain/markdown_inline_writer.h"

#include "platform/editor/node_types.h"
#include "platform/editor/text_delta.h"

#include <vector>

namespace quillory::editor {

namespace {

// Nesting order of the markers, outermost first; the last level is the leaf.
enum Level { kLink, kUnderline, kStrike, kBoldItalic, kLeaf };

// Runs belong to one group while this value stays equal. For links it is the address, so two
// neighbouring links with different targets stay separate, and null means no link. The bold/italic
// level compares bold only; writeLevel() splits by italic itself.
json::Json levelValue(const Attributes& attributes, int level) {
    switch (level) {
    case kLink:
        return attributes.text(names::href).isEmpty() ? json::Json() : json::Json(attributes.text(names::href).toStdString());
    case kUnderline:
        return attributes.isTrue(names::underline);
    case kStrike:
        return attributes.isTrue(names::strikethrough);
    default:
        return json::Json(attributes.isTrue(names::bold) ? 1 : 0);
    }
}

// These are escaped wherever they occur. Characters that matter only in certain places, such as
// "#", "&", "!" and ".", are decided in writeText().
bool isAsciiPunctuationToEscape(QChar c) {
    switch (c.unicode()) {
    case u'\\': case u'`': case u'*': case u'_': case u'~': case u'[': case u']': case u'<': case u'|':
        return true;
    default:
        return false;
    }
}

// Asked only at the start of an output line, where these would open a heading, quote or list or
// underline the line before. "*" is missing because it is escaped everywhere.
bool isLineStartMarker(QChar c) {
    switch (c.unicode()) {
    // ':' opens a table's delimiter row (":-") under the line before.
    case u'#': case u'>': case u'-': case u'+': case u'=': case u':':
        return true;
    default:
        return false;
    }
}

}  // namespace

// Holds pointers to the runs, not copies, so it is meant for the duration of one write() call.
// starts and asReference count in the same UTF-16 units as plain, which therefore has to equal the
// run texts strung together.
struct MarkdownInlineWriter::Runs {
    std::vector<const TextRun*> runs;
    std::vector<int> starts;  // global offset of each run
    QString plain;
    // Offsets whose character must go out as a numeric character reference.
    std::vector<bool> asReference;
};

MarkdownInlineWriter::MarkdownInlineWriter(Escaping escaping, Context context)
    : MarkdownInlineWriter(escaping, context, Form()) {}

MarkdownInlineWriter::MarkdownInlineWriter(Escaping escaping, Context context, Form form)
    : escaping_(escaping), context_(context), form_(form) {}

QString MarkdownInlineWriter::write(const TextDelta& delta) {
    out_.clear();
    atLineStart_ = true;
    Runs runs;
    int offset = 0;
    for (const TextRun& run : delta.runs()) {
        runs.runs.push_back(&run);
        runs.starts.push_back(offset);
        offset += static_cast<int>(run.text.size());
    }
    runs.plain = delta.plainText();
    runs.asReference.assign(static_cast<std::size_t>(runs.plain.size()), false);
    if (escaping_ == Escaping::commonMark) {
        // A reader drops spaces and tabs at the start and end of a line, ends
        // a paragraph at an empty line and drops a final line break; those
        // characters go out as references.
        const QString& s = runs.plain;
        const qsizetype n = s.size();
        qsizetype lineStart = 0;
        // Runs one step past the end so that the last line, which has no break, is handled too.
        // For "  a \n\nb" the flags fall on offsets 0, 1, 3 and 4, and the output is
        // "&#32;&#32;a&#32;&#10;", a real break and "b".
        for (qsizetype i = 0; i <= n; ++i) {
            if (i < n && s[i] != u'\n') {
                continue;
            }
            qsizetype a = lineStart;
            while (a < i && (s[a] == u' ' || s[a] == u'\t')) {
                runs.asReference[static_cast<std::size_t>(a++)] = true;
            }
            qsizetype b = i;
            // Stopping at a keeps a line of nothing but spaces from being walked twice.
            while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t')) {
                runs.asReference[static_cast<std::size_t>(--b)] = true;
            }
            if (i < n) {
                const bool nextLineEmpty = i + 1 >= n || s[i + 1] == u'\n';
                // A leading break, a final one and one before an empty line would be lost or end
                // the paragraph. Headings and table cells must stay on one output line, so there
                // every break is flagged.
                if (i == 0 || nextLineEmpty || context_ != Context::block) {
                    runs.asReference[static_cast<std::size_t>(i)] = true;
                }
            }
            lineStart = i + 1;
        }
    }
    writeLevel(runs, 0, static_cast<int>(runs.runs.size()), kLink);
    return out_;
}

// Handles the runs in [from, to) and calls itself one level further in for each group. With the
// default form, a bold "a" followed by a bold italic "b" becomes "**a_b_**": one bold pair around
// both, italic inside it.
void MarkdownInlineWriter::writeLevel(const Runs& runs, int from, int to, int level) {
    if (level == kLeaf) {
        for (int r = from; r < to; ++r) {
            const TextRun& run = *runs.runs[static_cast<std::size_t>(r)];
            // A formula run is written from its attribute; the run's own text is not used.
            const QString formula = run.attributes.text(names::formula);
            if (!formula.isEmpty()) {
                put(u'$');
                writeText(formula);
                put(u'$');
                continue;
            }
            const bool code = run.attributes.isTrue(names::inlineCode);
            // References are per character of the block, so walk with offsets.
            const int start = runs.starts[static_cast<std::size_t>(r)];
            if (code) {
                // Code spans cannot hold a line break; it goes out between spans.
                qsizetype pieceStart = 0;
                // The extra step at the end writes the last piece. Only breaks look at asReference
                // here, because a reader does not decode references inside a code span.
                for (qsizetype i = 0; i <= run.text.size(); ++i) {
                    if (i < run.text.size() && run.text[i] != u'\n') {
                        continue;
                    }
                    // Skips empty pieces, for instance between two breaks, which would give a span
                    // without content.
                    if (i > pieceStart) {
                        writeCode(run.text.mid(pieceStart, i - pieceStart));
                    }
                    if (i < run.text.size()) {
                        const bool ref = runs.asReference[static_cast<std::size_t>(start + i)];
                        if (escaping_ == Escaping::commonMark && (ref || context_ != Context::block)) {
                            out_ += context_ == Context::tableCell ? QStringLiteral("<br>") : QStringLiteral("&#10;");
                            atLineStart_ = false;
                        } else {
                            put(u'\n');
                        }
                    }
                    pieceStart = i + 1;
                }
                continue;
            }
            qsizetype segment = 0;
            for (qsizetype i = 0; i <= run.text.size(); ++i) {
                // The size check comes first, so the flag is not read past the end. Text gathered
                // since the last reference is written, then the flagged character itself.
                if (i < run.text.size() &&
                    !(escaping_ == Escaping::commonMark && runs.asReference[static_cast<std::size_t>(start + i)])) {
                    continue;
                }
                writeText(run.text.mid(segment, i - segment));
                segment = i + 1;
                if (i == run.text.size()) {
                    break;
                }
                const QChar c = run.text[i];
                if (c == u'\n' && context_ == Context::tableCell) {
                    out_ += QStringLiteral("<br>");
                } else {
                    // The decimal code is used: a space gives "&#32;" and a tab "&#9;".
                    out_ += QStringLiteral("&#%1;").arg(c.unicode());
                }
                atLineStart_ = false;
            }
        }
        return;
    }
    int r = from;
    while (r < to) {
        const json::Json value = levelValue(runs.runs[static_cast<std::size_t>(r)]->attributes, level);
        int end = r + 1;
        while (end < to && levelValue(runs.runs[static_cast<std::size_t>(end)]->attributes, level) == value) {
            ++end;
        }
        if (level == kLink && !value.is_null()) {
            put(u'[');
            writeLevel(runs, r, end, level + 1);
            out_ += QStringLiteral("](");
            out_ += QString::fromStdString(value.get<std::string>());
            out_ += u')';
            atLineStart_ = false;
        } else if (level == kUnderline && value == json::Json(true)) {
            out_ += QStringLiteral("<u>");
            atLineStart_ = false;
            writeLevel(runs, r, end, level + 1);
            out_ += QStringLiteral("</u>");
        } else if (level == kStrike && value == json::Json(true)) {
            openMarker(QStringLiteral("~~"));
            writeLevel(runs, r, end, level + 1);
            closeMarker(QStringLiteral("~~"));
        } else if (level == kBoldItalic) {
            // Bold groups first, italic groups inside them.
            const bool bold = value == json::Json(1);
            int i = r;
            while (i < end) {
                const bool italic = runs.runs[static_cast<std::size_t>(i)]->attributes.isTrue(names::italic);
                int j = i + 1;
                while (j < end && runs.runs[static_cast<std::size_t>(j)]->attributes.isTrue(names::italic) == italic) {
                    ++j;
                }
                // If the whole bold group is italic too, one "***" pair replaces the nested
                // markers, whatever form_.italic is.
                if (bold && italic && i == r && j == end) {
                    openMarker(QStringLiteral("***"));
                    writeLevel(runs, i, j, kLeaf);
                    closeMarker(QStringLiteral("***"));
                    i = j;
                    break;
                }
                // Bold opens before the first italic group and closes after the last, so it is not
                // interrupted where italic changes.
                if (i == r && bold) {
                    openMarker(QStringLiteral("**"));
                }
                if (italic) {
                    openMarker(QString(form_.italic));
                    writeLevel(runs, i, j, kLeaf);
                    closeMarker(QString(form_.italic));
                } else {
                    writeLevel(runs, i, j, kLeaf);
                }
                if (j == end && bold) {
                    closeMarker(QStringLiteral("**"));
                }
                i = j;
            }
        } else {
            // The style is off for this group, so go one level in without markers.
            writeLevel(runs, r, end, level + 1);
        }
        r = end;
    }
}

void MarkdownInlineWriter::writeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (escaping_ == Escaping::none) {
            put(c);
            continue;
        }
        if (c == u'\n') {
            put(c);
            continue;
        }
        // A reader takes a bare carriage return for a line ending, so it goes out as a reference.
        if (c == u'\r') {
            out_ += QStringLiteral("&#13;");
            atLineStart_ = false;
            continue;
        }
        // In a heading "#" is escaped anywhere, since a closing row of them would be dropped by a
        // reader.
        if (isAsciiPunctuationToEscape(c) || (c == u'#' && context_ == Context::heading) ||
            (atLineStart_ && isLineStartMarker(c))) {
            out_ += u'\\';
        } else if (c == u'&' && i + 1 < text.size() && (text[i + 1].isLetterOrNumber() || text[i + 1] == u'#')) {
            out_ += u'\\';
        } else if ((c == u'&' || c == u'!') && i + 1 == text.size()) {
            // The next character comes from another run (a link's "[" makes an
            // image of "!"); stay on the safe side.
            out_ += u'\\';
        } else if ((c == u'.' || c == u')') && lineStartsWithDigits()) {
            out_ += u'\\';
        }
        put(c);
    }
}

void MarkdownInlineWriter::writeCode(const QString& text) {
    if (escaping_ == Escaping::none) {
        out_ += u'`';
        out_ += text;
        out_ += u'`';
        atLineStart_ = false;
        return;
    }
    int longest = 0;
    int current = 0;
    for (const QChar c : text) {
        current = c == u'`' ? current + 1 : 0;
        longest = std::max(longest, current);
    }
    // The fence must be longer than any row of backticks inside: "a``b" has a row of two and gets
    // three.
    const QString fence(longest + 1, u'`');
    const bool allSpaces = text.count(u' ') == text.size();
    // A reader strips one space from each side when both sides have one, unless the text is all
    // spaces. Padding supplies the space to strip, so " a " survives, and it keeps a backtick at
    // the edge apart from the fence.
    const bool pad = !allSpaces && (text.startsWith(u'`') || text.endsWith(u'`') ||
                                    (text.startsWith(u' ') && text.endsWith(u' ')));
    out_ += fence;
    if (pad) {
        out_ += u' ';
    }
    // A "|" ends a table cell even inside a code span, so it needs the backslash there too.
    out_ += context_ == Context::tableCell ? QString(text).replace(u'|', QStringLiteral("\\|")) : text;
    if (pad) {
        out_ += u' ';
    }
    out_ += fence;
    atLineStart_ = false;
}

// Looks at the output and not at the current run, because the digits may have come from an earlier
// one. At least one digit is needed, and the limit of 128 shuts out digits of other scripts, which
// do not open a list.
bool MarkdownInlineWriter::lineStartsWithDigits() const {
    qsizetype i = out_.size();
    while (i > 0 && out_[i - 1].isDigit() && out_[i - 1].unicode() < 128) {
        --i;
    }
    return i < out_.size() && (i == 0 || out_[i - 1] == u'\n');
}

void MarkdownInlineWriter::openMarker(const QString& marker) {
    // With separated set, a bold "a" goes out as "<u></u>**a**<u></u>".
    if (form_.separated) {
        out_ += QStringLiteral("<u></u>");
    }
    out_ += marker;
    atLineStart_ = false;
}

void MarkdownInlineWriter::closeMarker(const QString& marker) {
    out_ += marker;
    if (form_.separated) {
        out_ += QStringLiteral("<u></u>");
    }
    atLineStart_ = false;
}

// Appending to out_ directly leaves atLineStart_ as it was, which is why the marker methods and
// the references clear it themselves.
void MarkdownInlineWriter::put(QChar c) {
    out_ += c;
    atLineStart_ = c == u'\n';
}

}  // namespace quillory::editor
