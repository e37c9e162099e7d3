#pragma once
// Reads JSON text as a stream of events without building a document: for
// taking a few parts out of a stored document of megabytes. It accepts and
// rejects exactly what json::parse does and reports values as that parser's
// own event reader would (a number that is not negative as unsigned, a
// negative one as signed, a fraction or an integer out of range as double),
// several times faster: a text without escapes is handed over in place and
// nothing is copied for what the handler leaves alone.
//
//     class Counter : public json::JsonEvents { ... };
//     Counter counter;
//     const bool whole = json::readEvents(QByteArrayView(utf8), counter);

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace quillory::json {

// Each call returns false to stop reading. A text is valid UTF-8 and holds
// until the next call.
class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    // Whether key() asked to pass the member's value over; asking clears it.
    bool takePassOver() { return std::exchange(passOver_, false); }
    virtual bool null() = 0;
    virtual bool boolean(bool value) = 0;
    virtual bool signedInteger(qint64 value) = 0;
    virtual bool unsignedInteger(quint64 value) = 0;
    virtual bool fraction(double value) = 0;
    virtual bool text(std::string_view utf8) = 0;
    virtual bool key(std::string_view utf8) = 0;
    virtual bool startObject() = 0;
    virtual bool endObject() = 0;
    virtual bool startArray() = 0;
    virtual bool endArray() = 0;

protected:
    // Called from key(): the member's value is still checked as JSON but
    // gives no event, which is much cheaper than events left alone.
    void passOverValue() { passOver_ = true; }

private:
    bool passOver_ = false;
};

// Where the bytes come from. Text Utf8Buffer encoded from UTF-16 without
// surrogates is valid UTF-8 by construction, so its sequences need no
// second check: what is accepted and every event stay the same.
enum class Utf8Origin { outside, encoder };

// True when the text is one JSON value json::parse accepts and no event
// stopped the reading. The events before a failure may have been given.
bool readEvents(QByteArrayView utf8, JsonEvents& events, Utf8Origin origin = Utf8Origin::outside);

// The QString of a text an event gave.
inline QString eventText(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

// The QString of a text an event gave, shared with an equal short text that
// came shortly before: ids, keys, hashes and signals repeat entry after
// entry, and every QString of its own costs an allocation.
class RecentTexts {
public:
    QString of(std::string_view utf8);

private:
    static constexpr std::size_t kSlots = 32;
    static constexpr std::size_t kLongest = 48;
    // A text's slot is picked by its length and a few of its bytes; a
    // newer text in the same slot takes it over.
    struct Slot {
        std::size_t size = 0;
        std::array<char, kLongest> bytes;
        QString text;
    };
    std::array<Slot, kSlots> slots_;
};

}  // namespace quillory::json
