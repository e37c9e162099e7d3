#pragma once
// Small person cards over the shared avatar: a list row, a grid cell and a
// profile card with a badge line. Taps go back to the caller.

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

namespace quillory::images {
class ImageLoader;
}

namespace quillory::cards {

struct SharedUserTileParams {
    QString title;
    std::optional<QIcon> icon;
    double radius = 18;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
};
QWidget* createSharedUserTile(const SharedUserTileParams& params, QWidget* parent = nullptr);

struct SharedUserGridCellParams {
    QString name;
    QString avatarUrl;
    QString subtitle;
    double radius = 26;
    std::function<void()> onTap;
    QWidget* action = nullptr;
};
QWidget* createSharedUserGridCell(const SharedUserGridCellParams& params, images::ImageLoader* loader,
                                  QWidget* parent = nullptr);

struct SharedAuthorProfileCardParams {
    QString name;
    QString avatarUrl;
    QString subtitle;
    QString badgeText;
    QIcon badgeIcon;
    std::function<void()> onTap;
};
QWidget* createSharedAuthorProfileCard(const SharedAuthorProfileCardParams& params, images::ImageLoader* loader,
                                       QWidget* parent = nullptr);

}  // namespace quillory::cards
