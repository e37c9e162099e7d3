#pragma once
// The pill of a verified publisher's organisation: its logo (or the
// verified icon when there is none or it fails to load) and its badge label,
// or "verified". Compact on post cards, regular on the detail page.

#include "features/call_for_works/domain/call_item.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace quillory::images {
class ImageLoader;
}

class QPainter;

namespace quillory::calls {

struct CallBadgeMetrics {
    int logoSide;
    int maxLabelWidth;
    int paddingX;
    int paddingY;
    static CallBadgeMetrics of(bool compact);
};

// The label a badge shows.
QString callBadgeLabel(const CallPublisherOrganization& organization);
// The logo address a badge asks for: a web address, trimmed; none otherwise.
std::optional<QString> callBadgeLogoAddress(const CallPublisherOrganization& organization);
QSize callBadgeSize(const CallPublisherOrganization& organization, bool compact, const QFont& font);
// Paints the pill at topLeft; logo null draws the verified icon.
void paintCallBadge(QPainter& painter, const QPoint& topLeft, const CallPublisherOrganization& organization,
                    bool compact, const QFont& font, const QImage& logo);

class CallPublisherBadge final : public QWidget {
    Q_OBJECT

public:
    // No organisation: the badge draws nothing and takes no space.
    CallPublisherBadge(std::optional<CallPublisherOrganization> organization, bool compact,
                       std::shared_ptr<images::ImageLoader> images, QWidget* parent = nullptr);

    bool showsLogo() const { return !logo_.isNull(); }
    QString label() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The logo load ended, with a picture or with the icon kept.
    void logoSettled();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<CallPublisherOrganization> organization_;
    bool compact_;
    std::shared_ptr<images::ImageLoader> images_;
    QImage logo_;
};

}  // namespace quillory::calls
