#pragma once

// The checked decoding layer every Reelbase record goes through.
//
// The record rule: a required key missing, null or of the wrong JSON type is
// an error; optional keys may be absent or null; unknown keys are ignored;
// integers must be integral and fit int64_t; booleans are only true/false.
// Errors name the key path ("shots[2].take: expected an integer, found a
// string") and never echo file content. The path is kept as a chain of stack
// frames and only rendered when something fails, so decoding costs little
// more than walking the parsed tree.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace reelbase::json {

using Json = nlohmann::json;

// A decoding failure; what() is "<path>: <problem>".
class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One step of the path from the document root to the value being decoded.
class Path {
public:
    Path() = default;
    Path(const Path* parent, std::string_view key) : parent_(parent), key_(key) {}
    Path(const Path* parent, std::size_t index, bool mapEntry = false)
        : parent_(parent), index_(index), isIndex_(true), mapEntry_(mapEntry) {}

    std::string str() const;

private:
    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
    bool mapEntry_ = false;
};

[[noreturn]] void fail(const Path& path, std::string_view problem);
[[noreturn]] void failType(const Path& path, std::string_view expected, const Json& found);

// Tag type for record decoders found by argument-dependent lookup:
//   ZuzaIssue decodeRecord(const json::Object&, json::Tag<ZuzaIssue>);
template <typename T> struct Tag {};

class Object;

template <typename T> T decode(const Json& value, const Path& path);

// A JSON object being decoded as a record.
class Object {
public:
    Object(const Json& value, const Path& path) : value_(value), path_(path) {
        if (!value.is_object()) {
            failType(path, "an object", value);
        }
    }

    const Path& path() const { return path_; }
    const Json& raw() const { return value_; }

    // Present and not null.
    bool has(std::string_view key) const {
        auto it = value_.find(key);
        return it != value_.end() && !it->is_null();
    }

    template <typename T> T required(std::string_view key) const {
        auto it = value_.find(key);
        Path child(&path_, key);
        if (it == value_.end()) {
            fail(child, "required key is missing");
        }
        return decode<T>(*it, child);
    }

    template <typename T> std::optional<T> optional(std::string_view key) const {
        auto it = value_.find(key);
        if (it == value_.end() || it->is_null()) {
            return std::nullopt;
        }
        Path child(&path_, key);
        return decode<T>(*it, child);
    }

    // Optional list or map that reads as empty when absent or null.
    template <typename T> T optionalOrEmpty(std::string_view key) const {
        auto value = optional<T>(key);
        return value ? std::move(*value) : T{};
    }

private:
    const Json& value_;
    const Path& path_;
};

template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};
template <typename T> struct IsStringMap : std::false_type {};
template <typename T> struct IsStringMap<std::map<std::string, T>> : std::true_type {};

std::string decodeString(const Json& value, const Path& path);
std::int64_t decodeInt(const Json& value, const Path& path);
double decodeNumber(const Json& value, const Path& path);
bool decodeBool(const Json& value, const Path& path);

template <typename T> T decode(const Json& value, const Path& path) {
    if constexpr (std::is_same_v<T, std::string>) {
        return decodeString(value, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return decodeBool(value, path);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return decodeInt(value, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return decodeNumber(value, path);
    } else if constexpr (IsVector<T>::value) {
        using Element = typename T::value_type;
        if (!value.is_array()) {
            failType(path, "a list", value);
        }
        T result;
        result.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            Path child(&path, index++);
            result.push_back(decode<Element>(element, child));
        }
        return result;
    } else if constexpr (IsStringMap<T>::value) {
        using Mapped = typename T::mapped_type;
        if (!value.is_object()) {
            failType(path, "an object", value);
        }
        T result;
        std::size_t index = 0;
        for (auto it = value.begin(); it != value.end(); ++it) {
            Path child(&path, index++, true);
            result.emplace_hint(result.end(), it.key(), decode<Mapped>(it.value(), child));
        }
        return result;
    } else {
        Object object(value, path);
        return decodeRecord(object, Tag<T>{});
    }
}

// Parses text as JSON. On malformed input throws DecodeError naming `what`
// (for example "film-project.json") and the line and column, never the bytes.
Json parse(std::string_view text, std::string_view what);

// Parses and decodes a whole document as T; every failure is a DecodeError.
template <typename T> T decodeDocument(std::string_view text, std::string_view what) {
    Json document = parse(text, what);
    Path root;
    try {
        return decode<T>(document, root);
    } catch (const DecodeError& error) {
        throw DecodeError(std::string(what) + ": " + error.what());
    }
}

// Encoding helpers: absent optionals are left out, never written as null.
template <typename T> void put(Json& object, const char* key, const T& value) {
    object[key] = value;
}
template <typename T> void put(Json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

// A JSON list of encoded records, in order; each record's toJson is found by
// argument-dependent lookup.
template <typename T> Json toJsonList(const std::vector<T>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(toJson(record));
    }
    return list;
}

} // namespace reelbase::json
