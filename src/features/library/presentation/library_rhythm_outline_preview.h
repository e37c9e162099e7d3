#pragma once
// The outline preview of a work's rhythm graph: its stages on the left, ten
// at first and ten more per press of "load more", the beats of the selected
// stage on the right. Opening a node is left to the caller.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace quillory::library {

class DesignPreviewItemTile;
class DesignPreviewPanes;

struct RhythmOutlinePreviewBeat {
    QString nodeId;
    QString title;
    QString chapterRangeLabel;
};

struct RhythmOutlinePreviewStage {
    QString nodeId;
    QString title;
    QString chapterRangeLabel;
    QList<RhythmOutlinePreviewBeat> beats;
};

class RhythmOutlinePreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 232;
    static constexpr int kStagePageSize = 10;

    RhythmOutlinePreview(QList<RhythmOutlinePreviewStage> stages, QString emptyMessage,
                         std::function<void(const QString& nodeId)> onPreviewNode, QWidget* parent = nullptr);

    // New inputs; the number of stages shown stays, a selection past them returns to the first.
    void setStages(QList<RhythmOutlinePreviewStage> stages);

    int visibleStageCount() const { return static_cast<int>(visibleStages().size()); }
    int selectedStageIndex() const;
    bool hasMoreStages() const { return stages_.size() > visibleLimit_; }

private:
    QList<RhythmOutlinePreviewStage> visibleStages() const { return stages_.first(qMin(stages_.size(), visibleLimit_)); }
    void rebuild();
    void loadMoreStages();
    void selectStage(int index);
    DesignPreviewItemTile* buildStageRow(int index, const RhythmOutlinePreviewStage& stage);
    void buildBeatColumn(const RhythmOutlinePreviewStage& stage);
    void preview(const QString& nodeId) const;

    QList<RhythmOutlinePreviewStage> stages_;
    QString emptyMessage_;
    std::function<void(const QString&)> onPreviewNode_;
    int selectedStageIndex_ = 0;
    qsizetype visibleLimit_ = kStagePageSize;
    QWidget* content_ = nullptr;
    DesignPreviewPanes* panes_ = nullptr;
    QList<DesignPreviewItemTile*> stageTiles_;
    QPushButton* loadMore_ = nullptr;
};

}  // namespace quillory::library
