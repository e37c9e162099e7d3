/*
 * Lets the author tick characters in a list and hands the ticked ids to a callback.
 * showCharacterMultiPickerSheet opens the widget in an app sheet; the widget's constructor builds
 * three stacked pages and starts loadCharacters, and showLoaded fills the model and chooses the
 * page. The sheet owns the CharacterPickerSelection and the model reads that same object, so a tap
 * goes through toggleRow to toggleSelection, which changes the selection first and then tells the
 * model which ids to repaint. confirm passes the ids on before it closes.
 */
#include "features/story/presentation/character_multi_picker_sheet.h"

#include "core/text.h"
#include "core/uncaught_failure.h"
#include "features/story/data/story_character_store.h"
#include "features/story/data/story_repository.h"
#include "features/story/presentation/character_avatar_painting.h"
#include "features/story/presentation/character_avatar_pictures.h"
#include "features/story/presentation/story_character_strings.h"
#include "features/story/presentation/story_character_visuals.h"
#include "shared/appearance/app_color_scheme.h"
#include "shared/appearance/app_theme.h"
#include "shared/cards/card_theme.h"
#include "shared/controls/app_busy_indicator.h"
#include "shared/panels/panel_text.h"
#include "shell/app_sheet.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillory::story {
namespace {

using story_bible::StoryCharacterStrings;

constexpr int kTilePadding = 12;
constexpr double kTileRadius = 18;
constexpr double kAvatarRadius = 14;

// The count comes last, after the whole-work wording, so 12 mentions end the line in a space and
// 12.
QString rowSubtitle(const StoryCharacterStrings& strings, const StoryCharacterProfile& profile) {
    return strings.tierLabel(profile.roleTier) + QStringLiteral(" · ") + strings.wholeWork() + u' ' +
           QString::number(profile.mentionCount);
}

// Space toggles the current row as a tap does.
class PickerListView final : public QListView {
public:
    using QListView::QListView;
    // The sheet sets this to the same toggleRow that a click runs. While it is empty, Space goes
    // to QListView.
    std::function<void(const QModelIndex&)> onActivate;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && currentIndex().isValid() && onActivate) {
            onActivate(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace

// Keeps the first of repeated ids: a, b, a becomes a, b. The limit is not applied here, so three
// initial ids under a limit of two all stay, and toggle refuses new ones until enough are
// unticked.
CharacterPickerSelection::CharacterPickerSelection(const QStringList& initialIds, std::optional<int> maxSelection)
    : maxSelection_(maxSelection) {
    for (const QString& id : initialIds) {
        if (!ids_.contains(id)) ids_.append(id);
    }
}

QStringList CharacterPickerSelection::toggle(const QString& id, bool select) {
    if (!select) {
        // Unticking an id that is not in the list returns nothing, which tells the caller there is
        // no row to repaint.
        return ids_.removeAll(id) > 0 ? QStringList{id} : QStringList{};
    }
    // With a limit of one, the old choice is reported along with the new one because both rows
    // change. If a is ticked and b is chosen, ids_ becomes b and the result is a, b. The contains
    // check keeps an id from being listed twice.
    if (maxSelection_ && *maxSelection_ == 1) {
        QStringList changed = ids_;
        ids_ = QStringList{id};
        if (!changed.contains(id)) changed.append(id);
        return changed;
    }
    if (ids_.contains(id)) return {};
    // At the limit a tick is refused, not swapped in: with a limit of three and three ids, a
    // fourth changes nothing and returns an empty list. No limit means no refusal.
    if (maxSelection_ && ids_.size() >= *maxSelection_) return {};
    ids_.append(id);
    return {id};
}

// Keeps a reference to the selection, not a copy, so a change made by the owner shows on the next
// read. The selection has to stay in place for as long as rows are read.
CharacterPickerListModel::CharacterPickerListModel(const CharacterPickerSelection& selection, QObject* parent)
    : QAbstractListModel(parent), selection_(selection) {
    // Pictures can arrive after a row was first painted; this signal is what gets such a row
    // painted again.
    connect(&story_bible::CharacterAvatarPictures::shared(), &story_bible::CharacterAvatarPictures::pictureReady,
            this, &CharacterPickerListModel::announcePicture);
}

int CharacterPickerListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has children.
    return parent.isValid() ? 0 : static_cast<int>(profiles_.size());
}

QVariant CharacterPickerListModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes of other models and rows out of range, so the at() calls below are
    // reached with a valid row only.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const StoryCharacterProfile& profile = profiles_.at(std::size_t(index.row()));
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return profile.name;
        case CharacterIdRole:
            return profile.characterBlockId;
        case SelectedRole:
            return selection_.contains(profile.characterBlockId);
        // The same answer as SelectedRole, in the form that Qt itself understands.
        case Qt::CheckStateRole:
            return selection_.contains(profile.characterBlockId) ? Qt::Checked : Qt::Unchecked;
        case SubtitleRole:
            return rowSubtitle(StoryCharacterStrings::of(), profile);
        case AvatarPictureRole: {
            const QString& address = addresses_.at(std::size_t(index.row()));
            if (address.isEmpty()) return {};
            // Asks for device pixels and rounds up, so the picture is not smaller than the space
            // it fills: 40 at a ratio of 1.5 gives 60, and at 1.33 gives 54 from 53.2.
            const int side = static_cast<int>(std::ceil(kAvatarSize * qApp->devicePixelRatio()));
            const std::optional<QImage> picture = story_bible::CharacterAvatarPictures::shared().picture(address, side);
            // Without a picture yet the role is an invalid variant, which the delegate reads as a
            // null image. announcePicture makes the view ask again later.
            return picture ? QVariant(*picture) : QVariant();
        }
        default:
            return {};
    }
}

// profiles_ and addresses_ are parallel: the same index means the same character. Both are
// replaced inside one model reset, so a view does not see the new list beside the old addresses.
void CharacterPickerListModel::setProfiles(std::vector<StoryCharacterProfile> profiles) {
    beginResetModel();
    profiles_ = std::move(profiles);
    addresses_.clear();
    addresses_.reserve(profiles_.size());
    for (const StoryCharacterProfile& profile : profiles_) {
        // A profile without an address still adds an empty string, since leaving it out would
        // shift the addresses of the rows after it.
        addresses_.push_back(profile.avatarUri ? text::trimmed(*profile.avatarUri) : QString());
    }
    endResetModel();
}

// Ids without a row simply match nothing. Only the two tick roles are announced, as name, subtitle
// and avatar do not depend on the selection.
void CharacterPickerListModel::announceTicks(const QStringList& ids) {
    for (std::size_t row = 0; row < profiles_.size(); ++row) {
        if (ids.contains(profiles_[row].characterBlockId)) {
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed, {SelectedRole, Qt::CheckStateRole});
        }
    }
}

// Goes through all rows without stopping at the first match, because several characters may share
// one picture address. The comparison uses the trimmed form, the same one that data() asks with.
void CharacterPickerListModel::announcePicture(const QString& address) {
    for (std::size_t row = 0; row < addresses_.size(); ++row) {
        if (addresses_[row] == address) {
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed, {AvatarPictureRole});
        }
    }
}

namespace CharacterListTile {

// QRect::right() is the last pixel inside the rectangle. For a row at 0, 0 that is 600 wide and 66
// high, right is 599 and the centre is at 32, so the box starts at 567, 22 and is 20 on each side.
QRect checkRect(const QRect& row) {
    const int side = 20;
    return {row.right() - kTilePadding - side, row.center().y() - side / 2, side, side};
}

// Draws the card, avatar and two text lines itself, then leaves the check box to the widget style.
// The row passed in is the card alone, without the gap below it.
void paint(QPainter& painter, const QRect& row, const StoryCharacterProfile& profile, const QString& subtitle,
           bool selected, const QImage& picture, const QWidget* widget) {
    const appearance::AppColorScheme& scheme = story_bible::currentCharacterScheme();
    const QColor tier = story_bible::StoryCharacterVisuals::tierColor(scheme, profile.roleTier);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel on each side keeps the one-pixel outline inside the row.
    const QRectF card = QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(selected ? tier : scheme.outlineVariant, 1));
    painter.setBrush(selected ? appearance::withAlpha(tier, 0.08) : scheme.surfaceContainerLowest);
    painter.drawRoundedRect(card, kTileRadius, kTileRadius);

    // Without a widget the application's font, and further down its style, are used instead.
    const QFont base = widget ? widget->font() : QApplication::font();
    const QRectF avatar(row.left() + kTilePadding, row.center().y() - CharacterPickerListModel::kAvatarSize / 2.0,
                        CharacterPickerListModel::kAvatarSize, CharacterPickerListModel::kAvatarSize);
    story_bible::paintCharacterAvatar(painter, avatar, profile, picture, kAvatarRadius, scheme, base);

    const QRect check = checkRect(row);
    const int textLeft = int(avatar.right()) + 12;
    // The text gets what lies between avatar and check box. In a row 600 wide starting at 0, the
    // avatar ends at 52, the text starts at 64 and the box at 567, which leaves 495.
    const int textWidth = check.left() - 8 - textLeft;
    const QFont nameFont = panels::panelFont(base, 16, 700);
    const QFont subtitleFont = panels::panelFont(base, 12, 400);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Both lines are centred as one block with 4 between them: line heights of 22 and 16 make 42,
    // so the block starts 21 above the centre.
    const int textHeight = nameMetrics.height() + 4 + subtitleMetrics.height();
    const int top = row.center().y() - textHeight / 2;
    painter.setFont(nameFont);
    painter.setPen(scheme.onSurface);
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(profile.name, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(scheme.onSurfaceVariant);
    painter.drawText(QRect(textLeft, top + nameMetrics.height() + 4, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle, Qt::ElideRight, textWidth));
    // Restored before the check box is drawn, so that the style does not inherit the font, pen,
    // brush and antialiasing set above.
    painter.restore();

    QStyleOptionButton box;
    box.rect = check;
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, widget);
}

}  // namespace CharacterListTile

CharacterListTileDelegate::CharacterListTileDelegate(const CharacterPickerListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void CharacterListTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // Takes the gap off the bottom of the item, so an item 74 high holds a card of 66 and
    // neighbouring cards stay apart.
    const QRect row = option.rect.adjusted(0, 0, 0, -CharacterListTile::kGap);
    // The profile comes straight from model_ by row while the other values come through the index,
    // so the view must show this very model. A sorting proxy between them would mix two characters
    // in one tile.
    CharacterListTile::paint(*painter, row, model_.profileAt(index.row()),
                             index.data(CharacterPickerListModel::SubtitleRole).toString(),
                             index.data(CharacterPickerListModel::SelectedRole).toBool(),
                             index.data(CharacterPickerListModel::AvatarPictureRole).value<QImage>(), option.widget);
}

// The height is the same for every row, which the view's uniform item sizes depend on. Card and
// gap together make 74, and paint takes the gap off again.
QSize CharacterListTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), CharacterListTile::kHeight + CharacterListTile::kGap};
}

// selection_ is built from inputs_ and not from the parameter, which has been moved from by then.
// This relies on inputs_ being declared before selection_ in the class.
CharacterMultiPickerSheet::CharacterMultiPickerSheet(CharacterMultiPickerInputs inputs, std::function<void()> close,
                                                     QWidget* parent)
    : QWidget(parent),
      inputs_(std::move(inputs)),
      close_(std::move(close)),
      selection_(inputs_.selectedIds, inputs_.maxSelection) {
    setObjectName(QStringLiteral("character-multi-picker"));
    const StoryCharacterStrings strings = StoryCharacterStrings::of();
    const appearance::AppColorScheme& scheme = cards::cardTheme().scheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    const bool core = inputs_.scope == StoryCharacterReferenceScope::core;
    QLabel* title = panels::panelLabel(core ? strings.coreCharacters() : strings.linkedCharacters(), 20, 600,
                                       scheme.onSurface, this);
    title->setObjectName(QStringLiteral("character-picker-title"));
    titles->addWidget(title);
    subtitle_ = panels::panelLabel({}, 12, 400, scheme.onSurfaceVariant, this);
    subtitle_->setObjectName(QStringLiteral("character-picker-subtitle"));
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    auto* confirmButton = new QPushButton(strings.confirm(), this);
    confirmButton->setObjectName(QStringLiteral("character-picker-confirm"));
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    header->addWidget(confirmButton, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);

    // The order in which pages are added matters, because showLoaded chooses them by number: 0 is
    // the busy page, 1 the empty text, 2 the list.
    body_ = new QStackedLayout;
    auto* busy = new QWidget(this);
    auto* busyLayout = new QVBoxLayout(busy);
    busyLayout->addWidget(new controls::AppBusyIndicator(28, busy), 0, Qt::AlignCenter);
    body_->addWidget(busy);
    QLabel* empty = panels::panelLabel(strings.noCharactersYet(), 14, 400, scheme.onSurfaceVariant, this);
    empty->setObjectName(QStringLiteral("character-picker-empty"));
    empty->setAlignment(Qt::AlignCenter);
    body_->addWidget(empty);
    // The local pointer keeps the concrete type, which is needed to set onActivate below; list_
    // knows it only as a QListView.
    auto* list = new PickerListView(this);
    list_ = list;
    list_->setObjectName(QStringLiteral("character-picker-list"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ticks live in selection_, so Qt's own selection is turned off. The view still has a current
    // row, and that is the row Space toggles.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->viewport()->setAutoFillBackground(false);
    model_ = new CharacterPickerListModel(selection_, this);
    list_->setModel(model_);
    list_->setItemDelegate(new CharacterListTileDelegate(*model_, list_));
    list->onActivate = [this](const QModelIndex& index) { toggleRow(index); };
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { toggleRow(index); });
    body_->addWidget(list_);
    column->addLayout(body_, 1);

    // Shows the count of the initial ids at once, without waiting for the characters.
    refreshSubtitle();
    // Started last: a QCoro task runs at once up to its first wait, so showLoaded may need model_
    // and body_ before the constructor returns.
    spawnReported(loadCharacters(), QStringLiteral("character-multi-picker"));
}

// Tells a load that is still waiting that its sheet is gone.
CharacterMultiPickerSheet::~CharacterMultiPickerSheet() { *alive_ = false; }

QCoro::Task<void> CharacterMultiPickerSheet::loadCharacters() {
    // The coroutine holds its own share of the flag. After the wait the sheet may have been
    // destroyed, and then reading alive_ through this would touch freed memory.
    const std::shared_ptr<bool> alive = alive_;
    std::vector<StoryCharacterProfile> profiles;
    try {
        profiles = co_await inputs_.repository->characters().listCharacterProfilesForScope(inputs_.scope,
                                                                                            inputs_.workId);
    } catch (...) {
        // A failed load reads as a work without characters.
    }
    // Has to come before any use of a member.
    if (!*alive) co_return;
    showLoaded(std::move(profiles));
}

// Leaves out excluded characters but does not touch the ticks: an initial id that gets no row
// stays in the selection, is counted in the subtitle and is passed on by confirm.
void CharacterMultiPickerSheet::showLoaded(std::vector<StoryCharacterProfile> profiles) {
    std::vector<StoryCharacterProfile> listed;
    listed.reserve(profiles.size());
    for (StoryCharacterProfile& profile : profiles) {
        if (!inputs_.excludedIds.contains(profile.characterBlockId)) listed.push_back(std::move(profile));
    }
    // Read before the list is moved into the model, as its content cannot be relied on afterwards.
    const bool none = listed.empty();
    model_->setProfiles(std::move(listed));
    loading_ = false;
    body_->setCurrentIndex(none ? 1 : 2);
}

void CharacterMultiPickerSheet::toggleRow(const QModelIndex& index) {
    if (!index.isValid()) return;
    const QString id = index.data(CharacterPickerListModel::CharacterIdRole).toString();
    // The new state is the opposite of what selection_ holds now, so click and Space need no state
    // of their own.
    toggleSelection(id, !selection_.contains(id));
}

void CharacterMultiPickerSheet::toggleSelection(const QString& id, bool select) {
    const QStringList changed = selection_.toggle(id, select);
    // An empty result means a refused tick or one that changed nothing, so neither rows nor
    // subtitle need an update.
    if (changed.isEmpty()) return;
    model_->announceTicks(changed);
    refreshSubtitle();
}

void CharacterMultiPickerSheet::refreshSubtitle() {
    subtitle_->setText(StoryCharacterStrings::of().pickerSubtitle(inputs_.scope, selection_.ids().size()));
}

void CharacterMultiPickerSheet::confirm() {
    // onConfirm may itself close and delete this sheet. The pointer turns null in that case, and
    // close_, a member of the deleted sheet, is not read.
    const QPointer<CharacterMultiPickerSheet> self(this);
    if (inputs_.onConfirm) inputs_.onConfirm(selection_.ids());
    if (self && close_) close_();
}

QCoro::Task<void> showCharacterMultiPickerSheet(QWidget* context, std::function<void(QStringList)> onConfirm,
                                                std::shared_ptr<StoryRepository> repository,
                                                QStringList selectedIds, QString workId) {
    const QPointer<QWidget> owner(context);
    // Without a widget to open over, the task ends at once and onConfirm is not called.
    if (owner.isNull()) co_return;
    const app::AppSurfaceContext surface = app::AppSurfaceContext::of(owner.data());
    const double fraction = app::appSheetContentHeightFraction(surface);
    app::AppSheetConfig config;
    config.title = QString();
    config.showHeader = false;
    config.maxWidth = 640;
    config.showDragHandle = true;
    // The same least and greatest fraction fixes the height, so the sheet does not jump when the
    // busy page gives way to the list.
    config.minHeightFraction = fraction;
    config.maxHeightFraction = fraction;
    config.contentTopPadding = 0;
    config.contentKey = QStringLiteral("character-multi-picker-sheet");
    // excludedIds and maxSelection keep their defaults here, so this way of opening the picker
    // hides nobody and sets no limit.
    CharacterMultiPickerInputs inputs{.repository = std::move(repository),
                                      .workId = std::move(workId),
                                      .selectedIds = std::move(selectedIds),
                                      .scope = StoryCharacterReferenceScope::formal,
                                      .onConfirm = std::move(onConfirm)};
    // The builder shares the inputs and copies them for the sheet it makes. If it were run again,
    // it would still find them whole.
    const auto held = std::make_shared<CharacterMultiPickerInputs>(std::move(inputs));
    const app::AppPanelContent content = [held](app::AppPanel& panel) -> QWidget* {
        app::AppPanel* handle = &panel;
        return new CharacterMultiPickerSheet(*held, [handle] { handle->close(); });
    };
    // The result of the sheet is not used; the choice travels through onConfirm alone.
    QCoro::Task<std::optional<QVariant>> shown = app::AppSheet::show(surface, std::move(config), content);
    co_await shown;
}

}  // namespace quillory::story

#include "moc_character_multi_picker_sheet.cpp"
