#pragma once
// The frame of a page whose cards wait for a decision: the queue's read
// (loading, failed, empty, list; a read overtaken by a later one is
// dropped) and decisions that disable their card while they run, show
// their failure and enable the card again, then apply their answer or read
// the whole queue again. A page gives its bar, state views and list, and
// how it reads, decides and shows a card's running decision.
//
//     ForumModerationPage(...) : DecisionQueuePage({.name = "forum-moderation", .pullToRefresh = true, ...}) {
//         setParts({bar, failedView, emptyView, view_, order_}); reload(); }

#include <QCoroTask>
#include <QSet>
#include <QWidget>

#include <exception>
#include <functional>

class QAbstractItemModel;
class QAbstractScrollArea;
class QStackedWidget;

namespace quillory::controls {

struct DecisionQueueOptions {
    // "<name>-page" is the page's object name; "<name>-load" and "<name>-decision" tag its tasks.
    QString name;
    // What shownState() says while the failed view shows.
    QString failedState = QStringLiteral("failed");
    // The bar stays above the busy indicator; otherwise the indicator shows alone.
    bool barWhileLoading = false;
    // Pulling the list down reads the queue again.
    bool pullToRefresh = false;
    // A running decision disables every card, not only its own.
    bool oneDecisionAtATime = false;
    // A decision that went through reads the queue again; otherwise its answer is all that changes.
    bool rereadAfterDecision = false;
    // One short notice at the bottom of the window; none shows nothing.
    std::function<void(const QString& text)> snack;
};

struct DecisionQueueParts {
    QWidget* bar = nullptr;
    QWidget* failedView = nullptr;
    QWidget* emptyView = nullptr;
    QAbstractScrollArea* list = nullptr;
    // Without rows the empty view shows.
    QAbstractItemModel* cards = nullptr;
};

class DecisionQueuePage : public QWidget {
    Q_OBJECT

public:
    ~DecisionQueuePage() override;

    bool isLoading() const { return loading_; }
    // "loading", the failed state's name, "empty" or "list".
    QString shownState() const;
    // The card's decision runs (any card's, when one runs at a time).
    bool isDeciding(const QString& card) const;

    void reload();
    // Sends the decision on the card; nothing while the card is disabled.
    void decide(const QString& card, const QString& decision);

Q_SIGNALS:
    // A read or a decision ended; after a decision that reads again, once that read has.
    void settled();

protected:
    // What a read or a decision brought, applied only while it still counts.
    using Outcome = std::function<void()>;

    explicit DecisionQueuePage(DecisionQueueOptions options, QWidget* parent = nullptr);
    // Once, in the page's constructor, before its first reload().
    void setParts(const DecisionQueueParts& parts);

    // Copies what it needs before its first await: the page may close meanwhile.
    virtual QCoro::Task<Outcome> readQueue() = 0;
    // The page empties its cards, or keeps them behind the failed view.
    virtual void showReadFailure(const std::exception_ptr& failure) = 0;
    // Copies what it needs before its first await; a throw leaves the card as it was.
    virtual QCoro::Task<Outcome> sendDecision(QString card, QString decision) = 0;
    virtual QString decisionFailureText(const std::exception_ptr& failure) const = 0;
    // The card's buttons follow whether its decision runs.
    virtual void showDeciding(const QString& card, bool deciding) = 0;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> runDecision(QString card, QString decision);
    void showState();

    DecisionQueueOptions options_;
    bool loading_ = true;
    bool failed_ = false;
    int loads_ = 0;
    QSet<QString> deciding_;

    QStackedWidget* outer_ = nullptr;
    QWidget* content_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* busyView_ = nullptr;
    DecisionQueueParts parts_;
};

}  // namespace quillory::controls
