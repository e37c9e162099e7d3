#pragma once
// What the whole application area shows when a text table cannot be loaded:
// the error's text, for the rest of the run.

#include <QWidget>

class QLabel;

namespace quillory::l10n {

class LocalizationErrorView : public QWidget {
    Q_OBJECT

public:
    // Covers the area (a child filling it and following its size).
    LocalizationErrorView(const QString& errorText, QWidget* area);

    QString errorText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* text_;
};

}  // namespace quillory::l10n
