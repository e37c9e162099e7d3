#include "core/json_members.h"

#include "core/json_events.h"

#include <algorithm>

namespace quillory::json {
namespace {

// The event reader behind parseMembers: builds the kept members as the
// parser would (a repeated key keeps its first place and its last value)
// and has the reader pass everything else over.
class MemberFilter : public JsonEvents {
public:
    MemberFilter(std::initializer_list<std::string_view> keys, std::vector<std::string>* names)
        : keys_(keys), names_(names) {}

    bool null() override { return add([] { return Json(nullptr); }); }
    bool boolean(bool value) override { return add([value] { return Json(value); }); }
    bool signedInteger(qint64 value) override { return add([value] { return Json(Json::number_integer_t(value)); }); }
    bool unsignedInteger(quint64 value) override {
        return add([value] { return Json(Json::number_unsigned_t(value)); });
    }
    bool fraction(double value) override { return add([value] { return Json(value); }); }
    bool text(std::string_view utf8) override { return add([utf8] { return Json(std::string(utf8)); }); }
    bool startObject() override { return open(Json::value_t::object); }
    bool startArray() override { return open(Json::value_t::array); }
    bool endObject() override { return close(); }
    bool endArray() override { return close(); }
    bool key(std::string_view name) override {
        if (depth_ == 1) {
            if (names_ != nullptr) names_->emplace_back(name);
            if (std::find(keys_.begin(), keys_.end(), name) == keys_.end()) {
                passOverValue();
                return true;
            }
        }
        key_.assign(name);
        return true;
    }

    std::optional<Json> take() { return isObject_ ? std::optional(std::move(result_)) : std::nullopt; }

private:
    // The value's place in the innermost kept container.
    Json* place(Json value) {
        Json& parent = open_.empty() ? result_ : *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    // Every value given is kept: the others are passed over.
    template <typename Make>
    bool add(Make make) {
        if (depth_ == 0) return false;
        place(make());
        return true;
    }
    bool open(Json::value_t type) {
        if (depth_ == 0) {
            isObject_ = type == Json::value_t::object;
            if (!isObject_) return false;
        } else {
            open_.push_back(place(Json(type)));
        }
        ++depth_;
        return true;
    }
    bool close() {
        if (depth_ > 1) open_.pop_back();
        --depth_;
        return true;
    }

    std::initializer_list<std::string_view> keys_;
    std::vector<std::string>* names_;
    Json result_ = Json::object();
    // The kept containers not yet closed, outermost first; each is the last
    // value of the one before, so adding to it never moves the others.
    std::vector<Json*> open_;
    std::string key_;
    std::size_t depth_ = 0;
    bool isObject_ = false;
};

}  // namespace

std::optional<Json> parseMembers(QByteArrayView utf8, std::initializer_list<std::string_view> keys,
                                 std::vector<std::string>* memberNames, Utf8Origin origin) {
    MemberFilter filter(keys, memberNames);
    if (!readEvents(utf8, filter, origin)) {
        if (memberNames != nullptr) memberNames->clear();
        return std::nullopt;
    }
    return filter.take();
}

std::optional<Json> parseMembers(const QString& text, std::initializer_list<std::string_view> keys,
                                 std::vector<std::string>* memberNames) {
    return parseMembers(QByteArrayView(text.toUtf8()), keys, memberNames);
}

}  // namespace quillory::json
