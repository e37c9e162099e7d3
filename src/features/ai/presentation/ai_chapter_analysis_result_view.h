#pragma once
// The finished result of a chapter analysis: the sections read from the
// object the AI returned, then a button that shows the object as indented
// JSON. Text without a readable object is shown as it came, with a note.
// It only displays; it writes nothing.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace quillory::ai {

struct AiAnalysisPart;
struct AiAnalysisSection;

class AiChapterAnalysisResultView final : public QWidget {
    Q_OBJECT

public:
    explicit AiChapterAnalysisResultView(const QString& resultText, QWidget* parent = nullptr);

    bool isParsed() const { return parsed_; }
    // Null when the text held no object.
    QPushButton* rawJsonButton() const { return rawButton_; }
    bool isRawJsonShown() const { return rawShown_; }
    void setRawJsonShown(bool shown);
    // Null until first shown.
    QPlainTextEdit* rawJsonText() const { return rawText_; }
    // The section titles as shown, in order.
    QStringList sectionTitles() const;

private:
    void addSection(const AiAnalysisSection& section);
    void addPart(const AiAnalysisPart& part, QVBoxLayout* column);

    QString rawJson_;
    bool parsed_ = false;
    bool rawShown_ = false;
    QVBoxLayout* column_;
    QPushButton* rawButton_ = nullptr;
    QPlainTextEdit* rawText_ = nullptr;
};

}  // namespace quillory::ai
