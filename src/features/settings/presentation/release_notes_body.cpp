/*
 * Turns a release note's Markdown into painted text whose height depends on its width. The source
 * is cleaned once in the constructor and parsed into a text document on first need; images are cut
 * and styles applied right after parsing. Layouts ask heightForWidth(), which answers from a
 * per-width cache and fills it from a character-count estimate or from a real layout, depending on
 * exact_. realize() switches from the first to the second, drops the cached estimates and asks for
 * a new placement. Painting calls it too, so a drawn note is an exact one.
 */
#include "features/settings/presentation/release_notes_body.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quillory::settings {
namespace {

// A document that never fetches anything: release notes come from the server.
class ReleaseNotesDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // The base class would look up images and style sheets, local files included; an invalid
    // variant ends each request here without any access.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

const QRegularExpression& releaseNoteListPattern() {
    // Multiline mode lets ^ match after every line break, so one bullet anywhere in the text is
    // enough. Numbered items such as "1. Fix" do not match.
    static const QRegularExpression pattern(QStringLiteral("^[ \\t]*[-*+][ \\t]"),
                                            QRegularExpression::MultilineOption);
    return pattern;
}

// Removal changes the block's fragments, so the ranges are collected first and cut afterwards.
// Cutting runs from the last to the first: with images at 3 and 7, removing 7 leaves position 3
// valid.
void removeReleaseNoteImages(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<std::pair<int, int>> images;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.isValid() && piece.charFormat().isImageFormat()) images.append({piece.position(), piece.length()});
        }
        for (auto it = images.crbegin(); it != images.crend(); ++it) {
            QTextCursor cursor(&document);
            cursor.setPosition(it->first);
            cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
}

void styleReleaseNote(QTextDocument& document) {
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    QColor underline = scheme.primary;
    underline.setAlphaF(0.5);
    document.setIndentWidth(ReleaseNotesBody::kListIndent);
    QTextCursor cursor(&document);
    // One edit block groups all format changes, so the document handles them as a single change
    // and not one per block and link.
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(ReleaseNotesBody::kLineHeightPercent, QTextBlockFormat::ProportionalHeight);
        format.setBottomMargin(ReleaseNotesBody::kParagraphGap);
        format.setTopMargin(0);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!piece.isValid() || !piece.charFormat().isAnchor()) continue;
            QTextCharFormat link = piece.charFormat();
            link.setForeground(scheme.primary);
            link.setFontUnderline(true);
            link.setUnderlineColor(underline);
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(link);
        }
        if (QTextList* list = block.textList()) {
            QTextListFormat listFormat = list->format();
            // Nested lists get the same single indent as outer ones, which is also what
            // measureLines() assumes for each marker it finds.
            listFormat.setIndent(1);
            list->setFormat(listFormat);
        }
    }
    cursor.endEditBlock();
}

}  // namespace

ReleaseNotesBody::ReleaseNotesBody(const QString& markdown, QWidget* parent)
    : ReleaseNotesBody(markdown, Sizing::Exact, parent) {}

ReleaseNotesBody::ReleaseNotesBody(const QString& markdown, Sizing sizing, QWidget* parent)
    : QWidget(parent), markdown_(preparedMarkdown(markdown)), documentFont_(font()), exact_(sizing == Sizing::Exact) {
    setObjectName(QStringLiteral("release-notes-body"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // An exact note pays for its parsing here, an estimated one at its first exact height, paint
    // or document() call.
    if (exact_) parsedDocument();
}

ReleaseNotesBody::~ReleaseNotesBody() = default;

bool ReleaseNotesBody::hasListLine(const QString& markdown) { return releaseNoteListPattern().match(markdown).hasMatch(); }

QString ReleaseNotesBody::preparedMarkdown(const QString& markdown) {
    // Server HTML is neither rendered nor shown as markup: its tags go.
    static const QRegularExpression htmlTag(QStringLiteral("<[A-Za-z/!?][^<>]*>"));
    QString text = markdown;
    // The pattern needs a letter, "/", "!" or "?" right after "<", so "<b>x</b> a < 3" becomes "x
    // a < 3".
    text.remove(htmlTag);
    if (hasListLine(text)) return text;
    QStringList lines = text.split(u'\n');
    // Markdown joins neighbouring lines into one paragraph; two trailing spaces keep the break. Of
    // the lines "One", "Two", "" and "Three" just "One" gets them: "Two" is followed by a blank
    // line and "Three" is the last.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty() && !lines[i + 1].trimmed().isEmpty()) lines[i] += QStringLiteral("  ");
    }
    return lines.join(u'\n');
}

const QTextDocument& ReleaseNotesBody::document() const { return parsedDocument(); }

// Const callers reach this too, so document_ is mutable and built once. Styling comes after
// setMarkdown, because parsing replaces the content and its formats.
QTextDocument& ReleaseNotesBody::parsedDocument() const {
    if (document_) return *document_;
    document_ = std::make_unique<ReleaseNotesDocument>();
    document_->setDocumentMargin(0);
    document_->setDefaultFont(documentFont_);
    document_->setMarkdown(markdown_, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                                      QTextDocument::MarkdownNoHTML));
    removeReleaseNoteImages(*document_);
    styleReleaseNote(*document_);
    return *document_;
}

void ReleaseNotesBody::layOutAt(int width) const {
    QTextDocument& document = parsedDocument();
    // Setting a width lays the whole note out again, so an unchanged width is skipped. A fresh
    // document's width is -1 and differs from every real one.
    if (document.textWidth() != width) document.setTextWidth(width);
}

void ReleaseNotesBody::realize() {
    if (exact_) return;
    exact_ = true;
    // Heights cached so far are estimates and would otherwise be returned again for the same
    // widths.
    heightByWidth_.clear();
    updateGeometry();
}

namespace {

// A Markdown line's characters without emphasis marks and link targets.
qsizetype visibleMarkdownLength(QStringView line) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'*' || c == u'_' || c == u'`' || c == u'[') continue;
        if (c == u']' && i + 1 < line.size() && line[i + 1] == u'(') {
            const qsizetype close = line.indexOf(u')', i + 2);
            if (close >= 0) {
                // The loop's own increment then steps past the closing bracket: "**Fix** [log](u)"
                // counts as "Fix log", 7 characters.
                i = close;
                continue;
            }
        }
        ++length;
    }
    return length;
}

// The length of a line's leading "#"s followed by a space, else 0.
qsizetype headingLevel(QStringView line) {
    // Counting up to seven tells a run that is too long from a valid one: "### New" gives 3,
    // "####### New" and "#tag" give 0.
    qsizetype level = 0;
    while (level < line.size() && level < 7 && line[level] == u'#') ++level;
    return level > 0 && level <= 6 && level < line.size() && (line[level] == u' ' || line[level] == u'\t') ? level : 0;
}

// The length of a leading "- ", "* ", "+ " or "1. " list marker, else 0.
qsizetype listMarkerLength(QStringView line) {
    if (line.size() > 1 && (line[0] == u'-' || line[0] == u'*' || line[0] == u'+') &&
        (line[1] == u' ' || line[1] == u'\t')) {
        return 2;
    }
    // "12. Fix" has two digits and gives 4; a bare "12." has no text after the marker and gives 0.
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit()) ++digits;
    if (digits > 0 && digits + 1 < line.size() && (line[digits] == u'.' || line[digits] == u')') &&
        (line[digits + 1] == u' ' || line[digits + 1] == u'\t')) {
        return digits + 2;
    }
    return 0;
}

}  // namespace

void ReleaseNotesBody::measureLines() const {
    // Each Markdown line's visible characters at the average advance of its
    // font, wrapped at the width beside its indent: no parse, no layout.
    const double lineFactor = kLineHeightPercent / 100;
    const QFontMetricsF bodyMetrics(documentFont_);
    QFont headingFont = documentFont_;
    headingFont.setWeight(QFont::Bold);
    bool inBlock = false;
    for (const QStringView rawLine : QStringView(markdown_).split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty()) {
            inBlock = false;
            continue;
        }
        bool opensBlock = !inBlock;
        inBlock = true;
        double indent = 0;
        QStringView text = line;
        const QFontMetricsF* metrics = &bodyMetrics;
        std::optional<QFontMetricsF> headingMetrics;
        if (const qsizetype level = headingLevel(line); level > 0) {
            // Headings are bold and a step larger per level above the fourth.
            QFont font = headingFont;
            // Level 2 gives 1.2 squared, 1.44 times the body size; levels 4 to 6 stay at body
            // size.
            font.setPointSizeF(font.pointSizeF() * std::pow(1.2, std::max<qsizetype>(0, 4 - level)));
            metrics = &headingMetrics.emplace(font);
            text = line.mid(level + 1);
            opensBlock = true;
            // A heading ends its block at once, so the line after it opens a new one with a gap
            // even without a blank line between.
            inBlock = false;
        } else if (const qsizetype marker = listMarkerLength(line); marker > 0) {
            text = line.mid(marker);
            indent = kListIndent;
            opensBlock = true;
        }
        lineMeasures_.append({visibleMarkdownLength(text) * metrics->averageCharWidth(), indent,
                              metrics->height() * lineFactor,
                              opensBlock && !lineMeasures_.isEmpty() ? double(kParagraphGap) : 0});
    }
}

int ReleaseNotesBody::estimatedHeight(int width) const {
    if (lineMeasures_.isEmpty()) measureLines();
    // gapBefore covers the gaps between blocks; this one stands for the bottom margin that
    // styleReleaseNote() also gives the last block. A note without text has height 0.
    double height = lineMeasures_.isEmpty() ? 0 : kParagraphGap;
    for (const LineMeasure& line : std::as_const(lineMeasures_)) {
        // An advance of 900 at width 418 with indent 18 gives 900 / 400 = 2.25, so 3 lines. The
        // inner maximum keeps a width at or below the indent from dividing by zero or a negative
        // number.
        const double lines = std::max(1.0, std::ceil(line.textAdvance / std::max(1.0, width - line.indent)));
        height += line.gapBefore + lines * line.lineHeight;
    }
    return int(std::ceil(height));
}

int ReleaseNotesBody::heightForWidth(int width) const {
    const auto known = heightByWidth_.constFind(width);
    if (known != heightByWidth_.cend()) return *known;
    if (!exact_) {
        const int height = estimatedHeight(width);
        heightByWidth_.insert(width, height);
        return height;
    }
    // Leaves the document laid out at the asked width, which need not be the widget's own;
    // paintEvent() therefore sets its width again.
    layOutAt(width);
    const int height = int(std::ceil(parsedDocument().size().height()));
    heightByWidth_.insert(width, height);
    return height;
}

QSize ReleaseNotesBody::sizeHint() const {
    // Not yet placed, its width is Qt's default one, where no note is shown:
    // the hint then costs no layout.
    const int width = testAttribute(Qt::WA_Resized) && this->width() > 0 ? this->width() : 480;
    // This estimate stays out of heightByWidth_, so an exact note's cache holds laid-out heights
    // alone.
    if (!testAttribute(Qt::WA_Resized) && !heightByWidth_.contains(width)) return {width, estimatedHeight(width)};
    return {width, heightForWidth(width)};
}

void ReleaseNotesBody::paintEvent(QPaintEvent*) {
    // Laid out at its own width only when drawn: notes scrolled away cost
    // nothing, and the layout placed it by heightForWidth already.
    realize();
    layOutAt(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, cards::cardTheme().scheme().onSurface);
    parsedDocument().documentLayout()->draw(&painter, context);
}

}  // namespace quillory::settings

#include "moc_release_notes_body.cpp"
