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
#include <memory>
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

// The list fields of a document's root record that are decoded while the
// document is parsed: each element becomes its record as soon as it is read
// and is dropped from the tree, so a large document never sits in memory as a
// whole tree beside its records. A failure is kept and thrown when the root
// record's decoder asks for that field, so errors come in the same order as
// when the whole tree is decoded.
class StreamedLists {
public:
    template <typename T> void add(std::string_view key) {
        fields_.push_back(std::make_unique<Field<T>>(key));
    }
    bool empty() const { return fields_.empty(); }

    // Parser side: the field named `key` of the root, or null.
    class FieldBase;
    FieldBase* find(std::string_view key) const;

    // The records of field `key`, when its value in the document was a list;
    // none when it was not (and then the tree holds that value).
    template <typename T> std::optional<std::vector<T>> take(std::string_view key) {
        auto* field = dynamic_cast<Field<T>*>(find(key));
        if (field == nullptr || !field->streamed) {
            return std::nullopt;
        }
        if (field->error) {
            throw DecodeError(*field->error);
        }
        field->streamed = false;
        return std::move(field->records);
    }

    class FieldBase {
    public:
        explicit FieldBase(std::string_view key) : key_(key), path_(&root_, key_) {}
        virtual ~FieldBase() = default;
        FieldBase(const FieldBase&) = delete;
        FieldBase& operator=(const FieldBase&) = delete;

        const std::string& key() const { return key_; }
        // The key's value starts anew (a key given twice keeps its last value).
        void start(bool list) {
            clear();
            streamed = list;
            error.reset();
            count_ = 0;
        }
        void element(const Json& value) {
            const Path child(&path_, count_++);
            if (error) {
                return;
            }
            try {
                append(value, child);
            } catch (const DecodeError& failure) {
                error = failure.what();
                clear();
            }
        }

        bool streamed = false;
        std::optional<std::string> error;

    protected:
        virtual void append(const Json& value, const Path& path) = 0;
        virtual void clear() = 0;

    private:
        std::string key_;
        Path root_;
        Path path_;
        std::size_t count_ = 0;
    };

private:
    template <typename T> class Field final : public FieldBase {
    public:
        using FieldBase::FieldBase;
        std::vector<T> records;

    private:
        void append(const Json& value, const Path& path) override {
            records.push_back(decode<T>(value, path));
        }
        void clear() override { std::vector<T>().swap(records); }
    };

    std::vector<std::unique_ptr<FieldBase>> fields_;
};

// A JSON object being decoded as a record.
class Object {
public:
    Object(const Json& value, const Path& path, StreamedLists* lists = nullptr)
        : value_(value), path_(path), lists_(lists) {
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

    // A required list; taken from the lists decoded while parsing where it was one.
    template <typename T> std::vector<T> requiredList(std::string_view key) const {
        if (lists_ != nullptr) {
            if (auto records = lists_->take<T>(key)) {
                return std::move(*records);
            }
        }
        return required<std::vector<T>>(key);
    }

    // Optional list or map that reads as empty when absent or null.
    template <typename T> T optionalOrEmpty(std::string_view key) const {
        auto value = optional<T>(key);
        return value ? std::move(*value) : T{};
    }

private:
    const Json& value_;
    const Path& path_;
    StreamedLists* lists_;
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
// The root's fields in `lists` are decoded as they are read and left empty in
// the tree.
Json parse(std::string_view text, std::string_view what, StreamedLists* lists = nullptr);

// Parses and decodes a whole document as T; every failure is a DecodeError.
// A record type names the lists worth decoding while parsing with
//   void streamedLists(json::StreamedLists&, json::Tag<T>);
template <typename T> T decodeDocument(std::string_view text, std::string_view what) {
    StreamedLists lists;
    if constexpr (requires { streamedLists(lists, Tag<T>{}); }) {
        streamedLists(lists, Tag<T>{});
    }
    Json document = parse(text, what, &lists);
    Path root;
    try {
        if constexpr (requires { streamedLists(lists, Tag<T>{}); }) {
            Object object(document, root, &lists);
            return decodeRecord(object, Tag<T>{});
        } else {
            return decode<T>(document, root);
        }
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
