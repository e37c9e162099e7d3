#pragma once
// The small picker the desktop editor opens after a typed "@" or "#": a
// search field over the candidates, the filtered list under it, and a button
// that inserts the typed text when nothing matches. Keys stay with the field.

#include <QCoroTask>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;

namespace quillory::editor {

inline constexpr QLatin1String kDesktopTypingCandidateSearchName{"desktop-typing-candidate-search"};
inline constexpr QLatin1String kDesktopTypingCandidateResultsName{"desktop-typing-candidate-results"};
inline constexpr QLatin1String kDesktopTypingCandidateCreateName{"desktop-typing-candidate-create"};

class DesktopTypingCandidateDialog : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 430;
    // The results' role for a candidate's category; empty when it has none.
    static constexpr int kCategoryRole = Qt::UserRole + 1;

    // English texts when languageCode is "en" in any case, else Chinese.
    DesktopTypingCandidateDialog(QMap<QString, QString> categories, QString marker, QStringList candidates,
                                 const QString& languageCode, QWidget* parent = nullptr);
    ~DesktopTypingCandidateDialog() override;

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    // The candidates the search keeps, in the order given.
    QStringList filteredOptions() const;
    int highlightedIndex() const { return highlighted_; }

Q_SIGNALS:
    void picked(const QString& text);
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rows;

    void refresh();
    void showHighlight();
    void moveHighlight(int step);
    void selectCurrent();
    void pickRow(const QModelIndex& index);

    QMap<QString, QString> categories_;
    QStringList candidates_;
    bool english_;
    QStringList filtered_;
    int highlighted_ = 0;

    QLineEdit* search_;
    QListView* results_;
    Rows* rows_;
    QWidget* empty_;
    QPushButton* create_;
};

// Opens the dialog over anchor's window and completes with the picked text,
// or nothing when it was closed without a pick (Escape, a click outside, the
// anchor gone).
QCoro::Task<std::optional<QString>> showDesktopTypingCandidateDialog(QMap<QString, QString> categories,
                                                                     QWidget* anchor, QString marker,
                                                                     QStringList candidates, QString languageCode);

}  // namespace quillory::editor
