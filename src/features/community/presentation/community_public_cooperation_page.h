#pragma once
// What a shared cooperation link opens: an academy's public introduction,
// its owner and works, the benefits, the settlement steps with the
// revenue-share policy, ready-made texts and a poster card, and join
// buttons that lead to the academy's page with the invitation code.
// Nothing here needs sign-in. The page view is reported once per opening,
// after the first load that succeeds; a join waits for its click report.
// Report failures are never shown.

#include "features/community/domain/community_cooperation_data.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;

namespace quillory::app {
class AppClipboardService;
}

namespace quillory::images {
class ImageLoader;
}

namespace quillory::community {

class CommunityCooperationRepository;

struct CommunityPublicCooperationServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityCooperationRepository> cooperation;
    std::shared_ptr<app::AppClipboardService> clipboard;
    // The cover's loader; none shows the plain box.
    std::shared_ptr<images::ImageLoader> images;
};

// The hero's cover: the picture cropped to fill a 16:7 box, or the plain
// surface while it loads or when it cannot.
class CommunityCooperationCover final : public QWidget {
    Q_OBJECT

public:
    CommunityCooperationCover(const QString& address, images::ImageLoader* loader, QWidget* parent = nullptr);

    bool showsPicture() const { return !picture_.isNull(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<void> load(images::ImageLoader* loader, QString address);

    QImage picture_;
};

class CommunityPublicCooperationPage final : public QWidget {
    Q_OBJECT

public:
    CommunityPublicCooperationPage(CommunityPublicCooperationServices services, QString inviteCode,
                                   QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isJoining() const { return joining_ > 0; }
    // "loading", "unavailable" or "content".
    QString shownState() const;

    void reload();
    void join();

    // The revenue-share sentence, Chinese only for the language code "zh".
    static QString policySentence(const CommunityCooperationData& data);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runJoin();
    void record(const QString& eventType);
    void showState();
    void buildContent();

    CommunityPublicCooperationServices services_;
    QString inviteCode_;
    std::optional<CommunityCooperationData> data_;
    bool loading_ = true;
    bool running_ = false;
    bool pageViewRecorded_ = false;
    int joining_ = 0;
    std::optional<QString> error_;

    QStackedWidget* stack_;
    QWidget* busy_;
    QWidget* unavailable_;
    QLabel* unavailableText_;
    QScrollArea* content_;
};

}  // namespace quillory::community
