#pragma once
// What an AI request will carry: the assembled context blocks, or, with a
// context manifest, which sources are in and which are left out and why.
// Alone it is a collapsible card (collapsed at first); embedded, a host with
// its own expandable header shows only its rows.

#include "features/ai/domain/ai_context_manifest.h"
#include "features/ai/domain/context_block.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace quillory::cards {
class ElidedLabel;
}

namespace quillory::ai {

// One row as it reads: a mark, a semibold first text, a text in the accent
// colour, a small subdued note on the same line, and small subdued lines below.
struct AiContextRow {
    bool included = false;
    QString title;
    QString accent;
    QString note;
    QStringList details;

    // "✓" when included (a block: enabled), else "○".
    QString mark() const;
    friend bool operator==(const AiContextRow&, const AiContextRow&) = default;
};

// The first 50 UTF-16 units and "..." when longer, never cutting a surrogate
// pair (then 49 units); shorter content whole.
QString aiContextExcerpt(const QString& content);
AiContextRow aiContextBlockRow(const ContextBlock& block);
AiContextRow aiContextManifestRow(const AiContextManifestEntry& entry);

// The summary line of a preview: without a manifest, the enabled blocks and
// their tokens; with one, the included and excluded counts and the included tokens.
QString aiContextSummary(const std::vector<ContextBlock>& blocks, const std::optional<AiContextManifest>& manifest);

struct AiContextBodyItem {
    enum class Kind { Heading, Gap, Row };
    Kind kind = Kind::Row;
    // Headings: the translated title; subdued for the excluded one.
    QString heading;
    bool subdued = false;
    AiContextRow row;

    friend bool operator==(const AiContextBodyItem&, const AiContextBodyItem&) = default;
};

// Every block in list order.
std::vector<AiContextBodyItem> aiContextBlockBody(const std::vector<ContextBlock>& blocks);
// The included section, then a gap when both show, then the excluded one.
std::vector<AiContextBodyItem> aiContextManifestBody(const AiContextManifest& manifest);

class AiContextPreviewHeader final : public QAbstractButton {
    Q_OBJECT

public:
    AiContextPreviewHeader(const QString& title, const QString& summary, QWidget* parent = nullptr);

    cards::ElidedLabel* titleLabel() const { return title_; }
    cards::ElidedLabel* summaryLabel() const { return summary_; }
    void setExpanded(bool expanded);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    cards::ElidedLabel* title_;
    cards::ElidedLabel* summary_;
    QLabel* chevron_;
};

class AiContextPreview final : public QWidget {
    Q_OBJECT

public:
    AiContextPreview(std::vector<ContextBlock> blocks, std::optional<AiContextManifest> manifest, bool embedded,
                     QWidget* parent = nullptr);

    bool isEmbedded() const { return header_ == nullptr; }
    bool hasManifest() const { return manifest_.has_value(); }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // Null when embedded.
    AiContextPreviewHeader* header() const { return header_; }
    // Null until first shown (a collapsed card builds its rows when opened).
    QWidget* body() const { return body_; }
    // The items the body shows.
    const std::vector<AiContextBodyItem>& items() const { return items_; }

private:
    void buildBody();

    std::vector<ContextBlock> blocks_;
    std::optional<AiContextManifest> manifest_;
    std::vector<AiContextBodyItem> items_;
    AiContextPreviewHeader* header_ = nullptr;
    QWidget* body_ = nullptr;
    bool expanded_ = false;
};

}  // namespace quillory::ai
