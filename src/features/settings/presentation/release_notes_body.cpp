#include "features/settings/presentation/release_notes_body.h"

#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace quillory::settings {
namespace {

// A document that never fetches anything: release notes come from the server.
class ReleaseNotesDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

const QRegularExpression& releaseNoteListPattern() {
    static const QRegularExpression pattern(QStringLiteral("^[ \\t]*[-*+][ \\t]"),
                                            QRegularExpression::MultilineOption);
    return pattern;
}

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
            listFormat.setIndent(1);
            list->setFormat(listFormat);
        }
    }
    cursor.endEditBlock();
}

}  // namespace

ReleaseNotesBody::ReleaseNotesBody(const QString& markdown, QWidget* parent)
    : QWidget(parent), document_(std::make_unique<ReleaseNotesDocument>()) {
    setObjectName(QStringLiteral("release-notes-body"));
    document_->setDocumentMargin(0);
    document_->setDefaultFont(font());
    document_->setMarkdown(preparedMarkdown(markdown),
                           QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                           QTextDocument::MarkdownNoHTML));
    removeReleaseNoteImages(*document_);
    styleReleaseNote(*document_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ReleaseNotesBody::~ReleaseNotesBody() = default;

bool ReleaseNotesBody::hasListLine(const QString& markdown) { return releaseNoteListPattern().match(markdown).hasMatch(); }

QString ReleaseNotesBody::preparedMarkdown(const QString& markdown) {
    // Server HTML is neither rendered nor shown as markup: its tags go.
    static const QRegularExpression htmlTag(QStringLiteral("<[A-Za-z/!?][^<>]*>"));
    QString text = markdown;
    text.remove(htmlTag);
    if (hasListLine(text)) return text;
    QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty() && !lines[i + 1].trimmed().isEmpty()) lines[i] += QStringLiteral("  ");
    }
    return lines.join(u'\n');
}

void ReleaseNotesBody::layOutAt(int width) const {
    if (document_->textWidth() != width) document_->setTextWidth(width);
}

int ReleaseNotesBody::heightForWidth(int width) const {
    const auto known = heightByWidth_.constFind(width);
    if (known != heightByWidth_.cend()) return *known;
    layOutAt(width);
    const int height = int(std::ceil(document_->size().height()));
    heightByWidth_.insert(width, height);
    return height;
}

QSize ReleaseNotesBody::sizeHint() const {
    const int width = this->width() > 0 ? this->width() : 480;
    return {width, heightForWidth(width)};
}

void ReleaseNotesBody::paintEvent(QPaintEvent*) {
    // Laid out at its own width only when drawn: notes scrolled away cost
    // nothing, and the layout placed it by heightForWidth already.
    layOutAt(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, cards::cardTheme().scheme().onSurface);
    document_->documentLayout()->draw(&painter, context);
}

}  // namespace quillory::settings

#include "moc_release_notes_body.cpp"
