/*
 * Translates between Qt key codes and the stable ids that stored shortcuts use, and names those
 * ids for display. Printable keys and function keys are converted by arithmetic, and the remaining
 * keys go through one table that is searched in both directions. The table's order matters,
 * because several rows share a Qt key or an id and the first match wins. The functions hold no
 * state, and a key or id that is not covered gives an empty result.
 */
#include "features/desktop/domain/desktop_logical_keys.h"

#include <QChar>

#include <array>

namespace quillory::desktop {
namespace {

// Both offsets lie above the 32-bit range, so the id of a named key can't equal a character's code
// point even when the low parts look alike.
constexpr qint64 kLogicalKeysPlane = 0x100000000;
constexpr qint64 kLogicalModifiersPlane = 0x200000000;

// One row of the table: idOf searches it by qtKey, qtKeyOf and label search it by id.
struct LogicalNamedKey {
    int qtKey;
    qint64 id;
    const char* label;
};

// Where several Qt keys share an id, the first is the one an id gives back.
constexpr std::array kLogicalNamedKeys{
    LogicalNamedKey{Qt::Key_Return, LogicalKeyMap::kEnter, "Enter"},
    LogicalNamedKey{Qt::Key_Enter, LogicalKeyMap::kEnter, "Enter"},
    LogicalNamedKey{Qt::Key_Escape, LogicalKeyMap::kEscape, "Escape"},
    LogicalNamedKey{Qt::Key_Tab, LogicalKeyMap::kTab, "Tab"},
    // Qt reports Shift+Tab as its own key.
    LogicalNamedKey{Qt::Key_Backtab, LogicalKeyMap::kTab, "Tab"},
    LogicalNamedKey{Qt::Key_Backspace, kLogicalKeysPlane + 0x08, "Backspace"},
    LogicalNamedKey{Qt::Key_Delete, kLogicalKeysPlane + 0x7f, "Delete"},
    LogicalNamedKey{Qt::Key_Down, kLogicalKeysPlane + 0x301, "Arrow Down"},
    LogicalNamedKey{Qt::Key_Left, kLogicalKeysPlane + 0x302, "Arrow Left"},
    LogicalNamedKey{Qt::Key_Right, kLogicalKeysPlane + 0x303, "Arrow Right"},
    LogicalNamedKey{Qt::Key_Up, kLogicalKeysPlane + 0x304, "Arrow Up"},
    LogicalNamedKey{Qt::Key_End, kLogicalKeysPlane + 0x305, "End"},
    LogicalNamedKey{Qt::Key_Home, kLogicalKeysPlane + 0x306, "Home"},
    LogicalNamedKey{Qt::Key_PageDown, kLogicalKeysPlane + 0x307, "Page Down"},
    LogicalNamedKey{Qt::Key_PageUp, kLogicalKeysPlane + 0x308, "Page Up"},
    LogicalNamedKey{Qt::Key_Insert, kLogicalKeysPlane + 0x407, "Insert"},
    // Qt has one key for each modifier pair: it is the left one.
    LogicalNamedKey{Qt::Key_Control, kLogicalModifiersPlane + 0x100, "Control Left"},
    LogicalNamedKey{Qt::Key_Control, kLogicalModifiersPlane + 0x101, "Control Right"},
    LogicalNamedKey{Qt::Key_Shift, kLogicalModifiersPlane + 0x102, "Shift Left"},
    LogicalNamedKey{Qt::Key_Shift, kLogicalModifiersPlane + 0x103, "Shift Right"},
    LogicalNamedKey{Qt::Key_Alt, kLogicalModifiersPlane + 0x104, "Alt Left"},
    LogicalNamedKey{Qt::Key_Alt, kLogicalModifiersPlane + 0x105, "Alt Right"},
    LogicalNamedKey{Qt::Key_Meta, kLogicalModifiersPlane + 0x106, "Meta Left"},
    LogicalNamedKey{Qt::Key_Meta, kLogicalModifiersPlane + 0x107, "Meta Right"},
    // X11 names the Windows keys apart from Meta.
    LogicalNamedKey{Qt::Key_Super_L, kLogicalModifiersPlane + 0x106, "Meta Left"},
    LogicalNamedKey{Qt::Key_Super_R, kLogicalModifiersPlane + 0x107, "Meta Right"},
};

// F1 to F24 have consecutive codes in Qt and consecutive ids here, so an offset from F1 converts
// either way without table rows.
constexpr int kLogicalFunctionKeyCount = 24;
constexpr qint64 kLogicalF1 = kLogicalKeysPlane + 0x801;

// The unshifted key of a shifted symbol on a US layout; the symbol itself otherwise.
char32_t logicalUnshifted(char32_t symbol) {
    constexpr std::array<std::pair<char32_t, char32_t>, 21> kShifted{{
        {U'!', U'1'},  {U'@', U'2'}, {U'#', U'3'},  {U'$', U'4'}, {U'%', U'5'}, {U'^', U'6'}, {U'&', U'7'},
        {U'*', U'8'},  {U'(', U'9'}, {U')', U'0'},  {U'_', U'-'}, {U'+', U'='}, {U'{', U'['}, {U'}', U']'},
        {U'|', U'\\'}, {U':', U';'}, {U'"', U'\''}, {U'<', U','}, {U'>', U'.'}, {U'?', U'/'}, {U'~', U'`'},
    }};
    for (const auto& [shifted, plain] : kShifted) {
        if (shifted == symbol) return plain;
    }
    // Letters, digits and symbols that are already unshifted come back as they are.
    return symbol;
}

// The printable keys are the ASCII characters; letters only in lower case.
bool isLogicalPrintableId(qint64 id) { return id >= 0x20 && id <= 0x7e && !(id >= 'A' && id <= 'Z'); }

}  // namespace

std::optional<qint64> LogicalKeyMap::idOf(int qtKey) {
    // Qt's codes in this range are the ASCII characters, with letters in upper case. Key_P is 80
    // and becomes 'p', 112; Key_Exclam is 33 and becomes '1', 49, so a chord has the same id with
    // and without Shift.
    if (qtKey >= 0x20 && qtKey <= 0x7e) {
        return qint64(logicalUnshifted(QChar::toLower(char32_t(qtKey))));
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kLogicalFunctionKeyCount) {
        // F5 is four past F1, so its id is kLogicalF1 + 4.
        return kLogicalF1 + (qtKey - Qt::Key_F1);
    }
    // The first row with this Qt key wins, so Key_Control gives the left Control id and never the
    // right one.
    for (const LogicalNamedKey& key : kLogicalNamedKeys) {
        if (key.qtKey == qtKey) return key.id;
    }
    return std::nullopt;
}

std::optional<int> LogicalKeyMap::qtKeyOf(qint64 id) {
    // Qt names letter keys by their upper-case code, so 112 turns back into 80, Key_P. Digits and
    // punctuation have no upper case and stay the same. The range test comes first, so the
    // narrowing cast only sees ASCII values.
    if (isLogicalPrintableId(id)) return int(QChar::toUpper(char32_t(id)));
    if (id >= kLogicalF1 && id < kLogicalF1 + kLogicalFunctionKeyCount)
        return int(Qt::Key_F1 + (id - kLogicalF1));
    // Here the first row with the id wins: kEnter gives Key_Return rather than Key_Enter, and kTab
    // gives Key_Tab rather than Key_Backtab.
    for (const LogicalNamedKey& key : kLogicalNamedKeys) {
        if (key.id == id) return key.qtKey;
    }
    return std::nullopt;
}

// Key_AltGr counts as a modifier here although the table has no row for it, so idOf gives nothing
// for that key.
bool LogicalKeyMap::isModifierKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Control:
        case Qt::Key_Shift:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
            return true;
        default:
            return false;
    }
}

QString LogicalKeyMap::label(qint64 id) {
    // Enter must be caught before the table, whose label would come out as "ENTER".
    if (id == kEnter) return QStringLiteral("Enter");
    // The printable branch below would give a bare blank, which shows nothing.
    if (id == 0x20) return QStringLiteral("SPACE");
    if (isLogicalPrintableId(id)) return QString(QChar(char16_t(id))).toUpper();
    if (id >= kLogicalF1 && id < kLogicalF1 + kLogicalFunctionKeyCount) {
        return QStringLiteral("F%1").arg(id - kLogicalF1 + 1);
    }
    for (const LogicalNamedKey& key : kLogicalNamedKeys) {
        if (key.id == id) return QString::fromLatin1(key.label).toUpper();
    }
    // An id that names no key has an empty label.
    return {};
}

}  // namespace quillory::desktop
