#pragma once
// A past query of a search page: a tap on it searches it again, its cross
// forgets it. A rounded outlined pill 32 high; its parts are named after the
// page (`<prefix>-history-chip`, `-history-text`, `-history-remove`).

#include <QWidget>

#include <functional>

namespace quillory::controls {

class SearchHistoryChip final : public QWidget {
public:
    static constexpr int kHeight = 32;

    SearchHistoryChip(const QString& namePrefix, const QString& query, std::function<void()> onTap,
                      std::function<void()> onRemove, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillory::controls
