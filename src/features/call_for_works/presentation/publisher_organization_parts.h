#pragma once
// The organisation page's parts: the status card, the draft notice, an image
// field (preview, upload button and hint) and the rows of past review
// requests.

#include "features/call_for_works/domain/publisher_organization.h"
#include "features/call_for_works/presentation/call_record_model.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace quillory::images {
class ImageLoader;
}

namespace quillory::calls {

// The label of a status; unknown has a label of its own.
QString publisherOrganizationStatusLabel(PublisherOrganizationStatus status);
// What a history row shows under its title: the reason, else the review
// time, else the creation time, as the server sent them.
QString publisherOrganizationRequestSubtitle(const PublisherOrganizationRequest& request);

// The current standing: unverified without a record; unknown is titled as unverified.
class PublisherOrganizationStatusCard final : public QWidget {
    Q_OBJECT

public:
    explicit PublisherOrganizationStatusCard(QWidget* parent = nullptr);
    void show(const std::optional<PublisherOrganization>& organization, bool loading);
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QWidget* busy_;
    QLabel* name_;
    QLabel* category_;
    QLabel* note_;
    QLabel* verifiedHint_;
    PublisherOrganizationStatus status_ = PublisherOrganizationStatus::unverified;
};

// The title, a 96 px preview of the address and the upload button with its hint.
class PublisherOrganizationImageField final : public QWidget {
    Q_OBJECT

public:
    PublisherOrganizationImageField(const QString& objectName, const QString& title, const QString& hint,
                                    std::shared_ptr<images::ImageLoader> images, QWidget* parent = nullptr);
    void setAddress(const std::optional<QString>& address);
    void setUploading(bool uploading);
    QPushButton* button() const { return button_; }

Q_SIGNALS:
    void uploadRequested();

private:
    void showPreview();

    std::shared_ptr<images::ImageLoader> images_;
    QLabel* preview_;
    QPushButton* button_;
    std::optional<QString> address_;
    bool failed_ = false;
};

class PublisherOrganizationRequestDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PublisherOrganizationRequestDelegate(const CallRecordModel<PublisherOrganizationRequest>& requests,
                                                  QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const CallRecordModel<PublisherOrganizationRequest>& requests_;
};

}  // namespace quillory::calls
