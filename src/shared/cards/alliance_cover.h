#pragma once
// The cover of an academy card: its header background (painted by the
// header renderer, so cards and the academy page agree), an optional dark
// overlay with name and description, and the visibility pill.

#include "shared/cards/alliance_card_data.h"
#include "shared/cards/community_header_background_renderer.h"

#include <QWidget>

namespace quillory::cards {

class AllianceCover : public QWidget {
    Q_OBJECT

public:
    AllianceCover(AllianceCardData data, bool overlay, bool centredPill, CommunityHeaderPictureSources sources,
                  QWidget* parent = nullptr);

    // The text of the visibility pill.
    QString pillText() const;
    // Where the pill is drawn.
    QRect pillRect() const;

    CommunityHeaderBackgroundRenderer* background() const { return background_; }
    // The shade, pill and texts over the background.
    void paintOverlay(QPainter& painter) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont pillFont() const;
    QString pillLine() const;

    AllianceCardData data_;
    bool overlay_;
    bool centredPill_;
    CommunityHeaderBackgroundRenderer* background_;
    QWidget* front_;
};

}  // namespace quillory::cards
