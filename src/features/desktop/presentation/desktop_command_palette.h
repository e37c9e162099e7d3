#pragma once
// The desktop workspace's keyboard-first launcher: a dialog at the top of the
// window with a search field over the entries (commands, works, chapters).
// It only chooses; the caller runs what belongs to the chosen entry.

#include "features/desktop/application/desktop_palette_entry.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QModelIndex;
class QPropertyAnimation;

namespace quillory::desktop {

// Opens the palette over context's window and completes with the chosen
// entry, or nothing when it closed without a choice (close button, Escape, a
// press outside, context or its window gone).
QCoro::Task<std::optional<DesktopPaletteEntry>> showDesktopCommandPalette(QWidget* context,
                                                                          std::vector<DesktopPaletteEntry> entries,
                                                                          QString hint, QString title);

// The palette's content: the header, the search field and the filtered
// results. The field keeps the focus and the keys; the list only shows.
class DesktopPaletteBody : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 64;
    // "desktop-command-<id>" of each row, for finding rows.
    static constexpr int kRowKeyRole = Qt::UserRole + 1;

    DesktopPaletteBody(std::vector<DesktopPaletteEntry> entries, const QString& hint, const QString& title,
                       QWidget* parent = nullptr);
    ~DesktopPaletteBody() override;

    // Held within the filtered list; 0 when it is empty.
    int selectedIndex() const;
    std::vector<DesktopPaletteEntry> filteredEntries() const;
    QListView* results() const;
    QLineEdit* search() const { return search_; }

Q_SIGNALS:
    void chosen(const quillory::desktop::DesktopPaletteEntry& entry);
    // The close button or Escape.
    void dismissRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;
    class ResultList;

    void applyQuery();
    void moveSelection(int delta);
    void chooseSelected();
    void chooseRow(const QModelIndex& index);
    void scrollResultsTo(int offset);

    std::vector<DesktopPaletteEntry> entries_;
    int selected_ = 0;

    QLineEdit* search_;
    ResultList* results_;
    Rows* rows_;
    QLabel* empty_;
    QPropertyAnimation* scroll_;
};

}  // namespace quillory::desktop
