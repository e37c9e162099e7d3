#pragma once
// The batch editor's review list: generated drafts as detailed rows with a
// divider under every row but the last and a refresh control at each row's
// right. A click on the control, or Enter, Space or R on the current row,
// asks for that position to be re-rolled. The list is as tall as its rows;
// the page around it scrolls.

#include "features/story/data/story_character_profile.h"

#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

namespace quillory::story_bible {

class CharacterProfileListModel;

class CharacterDraftRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kAvatarSize = 48;
    static constexpr int kRefreshSide = 32;

    CharacterDraftRowDelegate(const CharacterProfileListModel& model, QString refreshTip, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the refresh control sits in a row's box.
    static QRect refreshRect(const QRect& row);
    static int trailingWidth() { return kRefreshSide + 4; }

private:
    const CharacterProfileListModel& model_;
    QString refreshTip_;
};

class CharacterDraftListView final : public QListView {
    Q_OBJECT

public:
    CharacterDraftListView(QString refreshTip, QWidget* parent = nullptr);

    void setDrafts(const std::vector<story::StoryCharacterDraft>& drafts);
    void replaceDraft(int row, const story::StoryCharacterDraft& draft);
    CharacterProfileListModel* draftModel() const { return model_; }
    // The refresh control of a row, in viewport coordinates.
    QRect refreshRectOf(int row) const;

Q_SIGNALS:
    void refreshRequested(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();

    CharacterProfileListModel* model_ = nullptr;
};

}  // namespace quillory::story_bible
