#pragma once
// Where an academy's owner applies for the public listing once the server
// reports every requirement met, chooses how people join a public academy,
// changes that later or withdraws the academy. The requirements are only
// shown: the server verifies them. One change is sent at a time.

#include "core/json.h"
#include "features/community/presentation/community_page_parts.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;

namespace quillory::community {

class CommunityRepository;

struct CommunityPublicApplicationServices {
    CommunityPageServices page;
    std::shared_ptr<CommunityRepository> repository;
};

class CommunityPublicApplicationPage final : public QWidget {
    Q_OBJECT

public:
    CommunityPublicApplicationPage(CommunityPublicApplicationServices services, QString communityId,
                                   QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    const QString& joinMode() const { return joinMode_; }
    bool isPublic() const;
    bool isEligible() const;
    // "loading", "error" or "content".
    QString shownState() const;

    void reload();
    void setPublic(bool wanted);
    void chooseJoinMode(const QString& mode);

    // A requirement's title by its key, else its label.
    static QString requirementTitle(const json::Json& requirement);

Q_SIGNALS:
    void settled();

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runSetPublic(bool wanted);
    QCoro::Task<void> runJoinMode(QString mode, QString previous);
    void showState();
    void buildContent();
    QWidget* modeSelector();

    CommunityPublicApplicationServices services_;
    QString communityId_;
    std::optional<json::Json> data_;
    bool loading_ = true;
    bool busy_ = false;
    std::optional<QString> error_;
    QString joinMode_ = QStringLiteral("open");

    QStackedWidget* stack_;
    QWidget* busyView_;
    QWidget* errorView_;
    QLabel* errorText_;
    QScrollArea* content_;
};

}  // namespace quillory::community
