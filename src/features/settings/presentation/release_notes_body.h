#pragma once
// A release note's Markdown as the what's-new view shows it: read-only and
// not selectable, no raw HTML, nothing loaded (images are left out), links
// styled but inert. Without any list line every line break stays one.

#include <QWidget>

#include <memory>

class QTextDocument;

namespace quillory::settings {

class ReleaseNotesBody final : public QWidget {
    Q_OBJECT

public:
    static constexpr double kLineHeightPercent = 145;
    static constexpr int kParagraphGap = 6;
    static constexpr int kListIndent = 18;

    explicit ReleaseNotesBody(const QString& markdown, QWidget* parent = nullptr);
    ~ReleaseNotesBody() override;

    const QTextDocument& document() const { return *document_; }
    // The Markdown handed to the parser: HTML tags removed and, without a list
    // line, each line break inside a paragraph made a hard one.
    static QString preparedMarkdown(const QString& markdown);
    static bool hasListLine(const QString& markdown);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QTextDocument> document_;
};

}  // namespace quillory::settings
