#pragma once
// The rhythm workspace's outline panel: a header with the node count and the
// outline tree, one fixed-height row per entry drawn by its delegate. It
// shows what its owner gives it (collapsed entries, the selection) and
// reports the author's taps; the owner decides what they change.

#include "features/story/application/rhythm_outline_chapters.h"
#include "features/story/presentation/rhythm_outline_model.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QTreeView;

namespace quillory::story {

class RhythmOutlineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kToggleWidth = 40;
    static constexpr int kToggleHeight = 36;
    static constexpr int kChapterIndent = 46;

    explicit RhythmOutlineDelegate(QObject* parent = nullptr);

    void setSelectedNodeId(std::optional<QString> id) { selected_ = std::move(id); }
    void setTextScale(double scale) { textScale_ = scale; }
    // Where an entry's toggle is drawn within its row; empty when it has none.
    static QRect toggleRect(const QStyleOptionViewItem& option, const QModelIndex& index);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::optional<QString> selected_;
    double textScale_ = 1.0;
};

class RhythmOutlinePanel final : public QWidget {
    Q_OBJECT

public:
    explicit RhythmOutlinePanel(QWidget* parent = nullptr);

    void setOutline(std::shared_ptr<const RhythmTreeOutline> outline, RhythmOutlineChapters chapters);
    // Every entry is expanded but these; the book always is.
    void setCollapsedNodeIds(const QStringList& collapsed);
    void setSelectedNodeId(const std::optional<QString>& id);
    void setTextScale(double scale);

    RhythmOutlineModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QString nodeCountText() const;
    // Taps by node id, as the view would report them (tests drive these too).
    void tapEntry(const QModelIndex& index, bool onToggle);
    void doubleTapEntry(const QModelIndex& index);

Q_SIGNALS:
    void nodeSelected(const QString& nodeId);
    void nodeOpened(const QString& nodeId);
    void chapterOpened(const QString& chapterId);
    void entryToggled(const QString& nodeId, bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyExpansion(const QModelIndex& parent);

    RhythmOutlineModel* model_ = nullptr;
    RhythmOutlineDelegate* delegate_ = nullptr;
    QTreeView* view_ = nullptr;
    QLabel* count_ = nullptr;
    QStringList collapsed_;
    QPoint pressedAt_;
};

}  // namespace quillory::story
