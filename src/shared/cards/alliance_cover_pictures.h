#pragma once
// The covers a painted academy list draws: each card's header background,
// its picture read once for every card that shows it and kept, the
// fallback drawn while it is read. Drawn in place of one cover widget a card.
//
//     auto* covers = new AllianceCoverPictures({loader, assets}, this);
//     connect(covers, &AllianceCoverPictures::pictureSettled, model, &AllianceCardListModel::academiesChanged);

#include "shared/cards/alliance_cover.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

namespace quillory::cards {

class AllianceCoverPictures final : public QObject {
    Q_OBJECT

public:
    explicit AllianceCoverPictures(CommunityHeaderPictureSources sources, QObject* parent = nullptr);

    // Draws the academy's cover into box; a picture not read yet starts reading.
    void paint(QPainter& painter, const QRect& box, const AllianceCardData& data, AllianceCoverLook look,
               const QFont& font);
    // No picture is being read.
    bool isSettled() const { return waiting_.isEmpty(); }

Q_SIGNALS:
    // A picture was read, or could not be: the academies drawn while it was are to be drawn again.
    void pictureSettled(const QSet<QString>& academyIds);

private:
    QCoro::Task<> read(QString key, CommunityHeaderPicture picture);
    const QImage* pictureOf(const CommunityHeaderPicture& picture, const QString& academyId);

    CommunityHeaderPictureSources sources_;
    // Bounded: a long list keeps the pictures near what it shows; one let go is read again.
    QCache<QString, QImage> pictures_;
    // The academies drawn while their picture is read, by its key.
    QHash<QString, QSet<QString>> waiting_;
};

}  // namespace quillory::cards
