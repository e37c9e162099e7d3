#pragma once
// Small content cards many screens share: a measured value, a titled
// section, a one-time notice and a work in a management list. Each shows
// what its screen passes in and stores nothing.

#include <QIcon>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

struct MetricCardStyle {
    int radius = 14;
    int minimumHeight = 52;
    int verticalPadding = 8;
    int labelGap = 3;
    std::optional<int> labelPixelSize;
    std::optional<int> valuePixelSize;
};
// Dense decides height, padding and font sizes; compact the radius and gap.
MetricCardStyle metricCardStyle(bool compact, bool dense, bool valueFirst);

struct SharedMetricCardParams {
    QString key;
    QString label;
    QString value;
    std::function<void()> onTap;
    bool elevated = false;
    bool valueFirst = false;
    bool compact = false;
    bool dense = false;
};
QWidget* createSharedMetricCard(const SharedMetricCardParams& params, QWidget* parent = nullptr);

// Takes ownership of child.
QWidget* createSharedSectionCard(const QString& title, QWidget* child, QWidget* parent = nullptr);

struct OneTimePageNoticeParams {
    QIcon icon;
    QString title;
    QString description;
    QStringList chips;
    std::function<void()> onClose;
    std::optional<QColor> backgroundColor;
};
QWidget* createOneTimePageNoticeCard(const OneTimePageNoticeParams& params, QWidget* parent = nullptr);

struct SharedManagedWorkTileParams {
    QString title;
    std::optional<QString> authorName;
    std::optional<QString> summary;
    std::optional<QString> coverUrl;
    // Takes ownership; absent: the default work cover of title and address.
    QWidget* cover = nullptr;
    QStringList tags;
    std::function<void()> onTap;
    QWidget* actions = nullptr;
};
QWidget* createSharedManagedWorkTile(const SharedManagedWorkTileParams& params, images::ImageLoader* loader,
                                     QWidget* parent = nullptr);

}  // namespace quillory::cards
