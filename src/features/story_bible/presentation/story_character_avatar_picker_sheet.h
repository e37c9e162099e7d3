#pragma once
// Chooses an avatar from the server's online catalogue: one tab per
// category over a grid of four square cells a row, 50 avatars a page.

#include "features/user/domain/online_avatar.h"
#include "shell/app_surface.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QListView;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;
class QSvgRenderer;
class QTabBar;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::story_bible {

class CharacterAvatarRepository;

// The loaded avatars of the selected category.
class OnlineAvatarGridModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { UrlRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void clear();
    void append(const QList<user::OnlineAvatarItem>& items);
    qsizetype size() const { return items_.size(); }

private:
    QList<user::OnlineAvatarItem> items_;
};

// Draws a cell: the picture covering it (SVG drawn at the cell's device
// size), a person outline while it loads or when it fails, and a ring round
// the current avatar.
class OnlineAvatarCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    OnlineAvatarCellDelegate(std::shared_ptr<images::ImageLoader> loader, std::optional<QString> currentUri,
                             QWidget* view);
    ~OnlineAvatarCellDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setCellSide(int side) { cellSide_ = side; }

    static bool isSvgAddress(const QString& url);
    // The cell's picture has arrived and is drawn in place of the outline.
    bool hasPicture(const QString& url) const;

private:
    void requestPicture(const QString& url) const;

    std::shared_ptr<images::ImageLoader> loader_;
    std::optional<QString> currentUri_;
    QWidget* view_;
    int cellSide_ = 120;
    std::unique_ptr<QNetworkAccessManager> network_;
    mutable QSet<QString> requested_;
    mutable QHash<QString, std::shared_ptr<QSvgRenderer>> svgs_;
};

class StoryCharacterAvatarPickerView final : public QWidget {
    Q_OBJECT

public:
    StoryCharacterAvatarPickerView(std::shared_ptr<CharacterAvatarRepository> repository,
                                   std::shared_ptr<images::ImageLoader> loader, std::optional<QString> currentUri,
                                   std::optional<QString> gender, QWidget* parent = nullptr);
    ~StoryCharacterAvatarPickerView() override;

    OnlineAvatarGridModel* model() const { return model_; }
    std::optional<qint64> selectedCategoryId() const { return selectedCategoryId_; }
    bool isPageLoading() const { return pageLoading_; }

Q_SIGNALS:
    void chosen(const QString& url);
    // The catalogue answered, or a page load ended.
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCells();
    QCoro::Task<void> loadCategories(std::optional<QString> gender);
    QCoro::Task<void> loadPage(bool first);
    void selectTab(int index);
    void refresh();

    std::shared_ptr<CharacterAvatarRepository> repository_;
    QList<user::OnlineAvatarCategory> categories_;
    std::optional<qint64> selectedCategoryId_;
    qint64 total_ = 0;
    bool categoriesLoading_ = true;
    bool categoriesFailed_ = false;
    bool pageLoading_ = false;
    bool pageFailed_ = false;
    int pageGeneration_ = 0;

    QStackedWidget* states_ = nullptr;
    QLabel* empty_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QListView* grid_ = nullptr;
    OnlineAvatarGridModel* model_ = nullptr;
    OnlineAvatarCellDelegate* delegate_ = nullptr;
    QLabel* pageMessage_ = nullptr;
    QWidget* pageBusy_ = nullptr;
    QPushButton* loadMore_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace StoryCharacterAvatarPickerSheet {
// The chosen avatar's address, or none when dismissed. gender picks the
// first tab ("Cartoon" without one).
QCoro::Task<std::optional<QString>> show(std::shared_ptr<CharacterAvatarRepository> repository,
                                         app::AppSurfaceContext context, std::optional<QString> currentAvatarUri,
                                         std::optional<QString> gender = std::nullopt,
                                         std::shared_ptr<images::ImageLoader> loader = nullptr);
}  // namespace StoryCharacterAvatarPickerSheet

}  // namespace quillory::story_bible
