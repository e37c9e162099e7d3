#pragma once
// The publish form's own controls: the deadline field with its clear button,
// the date question on a calendar, and the banner of the user's publisher
// organisation above the form.

#include "features/call_for_works/domain/call_item.h"
#include "features/call_for_works/domain/publisher_organization.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::calls {

// "yyyy-MM-dd" with the year as a plain number.
QString callPublishDateText(const QDate& date);

// A read-only field showing the deadline; a press anywhere asks for a day,
// the trailing button clears a set deadline.
class CallDeadlineField final : public QWidget {
    Q_OBJECT

public:
    explicit CallDeadlineField(QWidget* parent = nullptr);
    void setDeadline(std::optional<QDate> deadline);
    const std::optional<QDate>& deadline() const { return deadline_; }
    QToolButton* trailingButton() const { return trailing_; }

Q_SIGNALS:
    void pickRequested();
    void cleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* text_;
    QToolButton* trailing_;
    std::optional<QDate> deadline_;
};

// The calendar's bounds: from now less 24 hours to now plus 3,650 days.
struct CallDeadlineRange {
    QDate first;
    QDate last;
    static CallDeadlineRange around(const QDateTime& now);
    // The day the calendar opens on: the deadline, or today, kept inside the range.
    QDate startFor(const std::optional<QDate>& deadline, const QDate& today) const;
};

// The date question: a calendar limited to the range; none when cancelled.
QCoro::Task<std::optional<QDate>> askCallDeadline(QWidget* anchor, QDate start, CallDeadlineRange range);

// The organisation's standing above the form; the action opens the organisation page.
class CallOrganizationBanner final : public QWidget {
    Q_OBJECT

public:
    enum class Look { verified, pending, unverified };
    static Look lookOf(PublisherOrganizationStatus status);

    CallOrganizationBanner(PublisherOrganizationStatus status, std::optional<CallPublisherOrganization> snapshot,
                           std::shared_ptr<images::ImageLoader> images, std::function<void()> openOrganization,
                           QWidget* parent = nullptr);
    Look look() const { return look_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace quillory::calls
