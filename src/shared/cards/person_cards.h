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

struct SharedUserTileSpec {
    QString title;
    std::optional<QIcon> icon;
    double radius = 18;
    QWidget* trailing = nullptr;
    std::function<void()> onTap;
};
QWidget* createSharedUserTile(const SharedUserTileSpec& spec, QWidget* parent = nullptr);

struct SharedUserGridCellSpec {
    QString name;
    QString avatarUrl;
    QString subtitle;
    double radius = 26;
    std::function<void()> onTap;
    QWidget* action = nullptr;
};
QWidget* createSharedUserGridCell(const SharedUserGridCellSpec& spec, images::ImageLoader* loader,
                                  QWidget* parent = nullptr);

struct SharedAuthorProfileCardSpec {
    QString name;
    QString avatarUrl;
    QString subtitle;
    QString badgeText;
    QIcon badgeIcon;
    std::function<void()> onTap;
};
QWidget* createSharedAuthorProfileCard(const SharedAuthorProfileCardSpec& spec, images::ImageLoader* loader,
                                       QWidget* parent = nullptr);

}  // namespace quillory::cards
