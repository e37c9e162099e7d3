#pragma once
// An academy's works in the online store, listed ones then delisted ones:
// pin, daily pick, delist and relist, each sent at once with a fixed
// reason. One operation at a time; it replaces only the work it returned.

#include "shared/controls/decision_queue_page.h"

#include <QHash>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace quillory::app {
class AppNavigator;
}
namespace quillory::images {
class ImageLoader;
}

namespace quillory::online_store {

class OnlineStoreRepository;
class StoreOperationModel;
class StoreOperationSection;
class StoreOperationView;

struct StoreOperationServices {
    std::shared_ptr<OnlineStoreRepository> store;
    // Cover pictures; none keeps the text covers.
    std::shared_ptr<images::ImageLoader> imageLoader;
    // Going back; none goes nowhere.
    std::function<app::AppNavigator*()> navigator;
    // One short notice at the bottom of the window.
    std::function<void(const QString& text)> snack;
    // Pushes a named route with its path parameters; none opens nothing.
    std::function<void(const QString& name, const QHash<QString, QString>& path)> openRoute;
};

// The notice for a failed operation, by the server's error code.
QString storeOperationFailureText(const std::exception_ptr& failure);

class StoreOperationPage final : public controls::DecisionQueuePage {
    Q_OBJECT

public:
    static inline const QString kOperationReason = QStringLiteral("管理台运营操作");
    static inline const QString kDelistReason = QStringLiteral("管理台下架");
    static inline const QString kRelistReason = QStringLiteral("管理台重新上架");

    StoreOperationPage(StoreOperationServices services, QString communityId, QWidget* parent = nullptr);
    ~StoreOperationPage() override;

    bool isBusy() const;
    StoreOperationModel* model() const { return model_; }
    StoreOperationView* listedView() const { return listedView_; }
    StoreOperationView* delistedView() const { return delistedView_; }

    // "daily-pick", "pin", "delist" or "relist" on a work of the list; nothing while another runs.
    void operate(const QString& workId, const QString& action);

protected:
    QCoro::Task<Outcome> readQueue() override;
    void showReadFailure(const std::exception_ptr& failure) override;
    QCoro::Task<Outcome> sendDecision(QString workId, QString action) override;
    QString decisionFailureText(const std::exception_ptr& failure) const override;
    void showDeciding(const QString& workId, bool deciding) override;

private:
    QCoro::Task<void> loadCover(QString address);
    void openWork(const QString& workId);
    // The sections' headers and heights, after their works changed.
    void arrangeSections();

    StoreOperationServices services_;
    QString communityId_;

    StoreOperationModel* model_;
    StoreOperationSection* listed_;
    StoreOperationSection* delisted_;
    QLabel* listedHeader_;
    QLabel* delistedHeader_;
    StoreOperationView* listedView_;
    StoreOperationView* delistedView_;
};

}  // namespace quillory::online_store
