#pragma once
// The small pills of character rows: a meta chip (one text in given
// colours) and the tag chips of a character (at most a maximum, then a chip
// "+n" for the rest; nothing at all without tags). Shared by the widgets and
// the list delegates, which paint the same pills.

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QWidget>

class QFont;
class QPainter;

namespace quillory::appearance {
struct AppColorScheme;
}

namespace quillory::story_bible {

inline constexpr int kCharacterChipHeight = 22;
inline constexpr int kCharacterChipSpacing = 6;

struct CharacterChipSpec {
    QString text;
    QColor foreground;
    QColor background;
};

// The chip font derived from base.
QFont characterChipFont(const QFont& base);
int characterChipWidth(const QString& text, const QFont& base);
void paintCharacterChip(QPainter& painter, const QRect& box, const CharacterChipSpec& chip, const QFont& base);
// Lays the chips out left to right, wrapping at width; the height they take
// (0 without chips). Paints them at origin when painter is given.
int layoutCharacterChips(const QList<CharacterChipSpec>& chips, int width, const QFont& base, QPainter* painter = nullptr,
                         QPoint origin = {});
// The tag chips: at most maximum tags in the secondary-container colours,
// then "+n" muted on the high surface container.
QList<CharacterChipSpec> characterTagChipSpecs(const QStringList& tags, int maximum,
                                               const appearance::AppColorScheme& scheme);

class CharacterMetaChip final : public QWidget {
    Q_OBJECT

public:
    CharacterMetaChip(QString text, QColor foreground, QColor background, QWidget* parent = nullptr);

    const QString& text() const { return spec_.text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CharacterChipSpec spec_;
};

class CharacterTagChips final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultMaximum = 12;

    explicit CharacterTagChips(QStringList tags, int maximum = kDefaultMaximum, QWidget* parent = nullptr);

    // The texts of the chips shown, the "+n" chip included.
    QStringList chipTexts() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<CharacterChipSpec> specs() const;

    QStringList tags_;
    int maximum_;
};

}  // namespace quillory::story_bible
