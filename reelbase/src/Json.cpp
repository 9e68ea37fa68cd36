/*
 * Implements the out-of-line half of the decoding layer: turning a Path chain into a readable key
 * path, the failure helpers, the scalar decoders and the parse entry point. Failures surface as
 * DecodeError, most built by fail (path, then problem) or by failAt (line and column in the text).
 * When the caller registers StreamedLists fields, parse installs a ListStreamer callback that sees
 * every parser event. Elements of the matching root lists go into those fields and are dropped
 * from the tree. The decoders hold no state and only read the Json value they are given.
 */
#include "Json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace reelbase::json {

// Walks up from this step through parent_ links, so the chain is collected leaf first and then
// read backwards. For the steps root, "shots", index 2, "take" the result is "shots[2].take".
std::string Path::str() const {
    std::vector<const Path*> chain;
    for (const Path* step = this; step != nullptr; step = step->parent_) {
        // Skips the parentless, unnamed root, which names nothing; a parentless step that is an
        // index or has a key still shows.
        if (step->parent_ != nullptr || step->isIndex_ || !step->key_.empty()) {
            chain.push_back(step);
        }
    }
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& step = **it;
        if (step.isIndex_) {
            // Map keys come from the file, so an entry is named by its position.
            out += step.mapEntry_ ? "[entry " : "[";
            out += std::to_string(step.index_);
            out += "]";
        } else {
            // Keys after an earlier step get a dot, while indexes attach directly, so a list at
            // the document root renders as "[3]".
            if (!out.empty()) {
                out += '.';
            }
            out += step.key_;
        }
    }
    // Only a bare root reaches here with nothing written.
    return out.empty() ? std::string("(document)") : out;
}

namespace {

// Gives the "found" side of failType messages; signed and unsigned integers read the same to the
// user.
const char* typeName(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unsupported value";
    }
}

} // namespace

// Every failure through here has a what() of the rendered path, a colon and the problem.
void fail(const Path& path, std::string_view problem) {
    std::string message = path.str();
    message += ": ";
    message += problem;
    throw DecodeError(message);
}

// Builds the problem from the value's actual type, e.g. "expected an integer, found a string".
void failType(const Path& path, std::string_view expected, const Json& found) {
    std::string problem = "expected ";
    problem += expected;
    problem += ", found ";
    problem += typeName(found);
    fail(path, problem);
}

std::string decodeString(const Json& value, const Path& path) {
    if (!value.is_string()) {
        failType(path, "a string", value);
    }
    return value.get_ref<const std::string&>();
}

// Accepts any of the parser's three number kinds when the value is an exact integer within
// int64_t; any other type goes to failType.
std::int64_t decodeInt(const Json& value, const Path& path) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        auto unsignedValue = value.get<std::uint64_t>();
        // An unsigned value above the int64_t maximum is refused, e.g. 9223372036854775808,
        // instead of wrapping to a negative number.
        if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            fail(path, "integer does not fit in 64 bits");
        }
        return static_cast<std::int64_t>(unsignedValue);
    }
    case Json::value_t::number_float: {
        // 3.0 or 3e2 are integral and accepted; 1.5 is not truncated. Beyond
        // 2^53 a double no longer holds every integer, so the written value
        // may already have been rounded: refuse it rather than guess.
        double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) {
            fail(path, "expected an integer, found a number with a fraction");
        }
        // Example: 1e16 passes the fraction test but is refused here, since it is beyond 2^53.
        if (std::fabs(number) >= 9007199254740992.0) {
            fail(path, "integer written with a fraction or exponent is too large to be exact");
        }
        return static_cast<std::int64_t>(number);
    }
    default:
        failType(path, "an integer", value);
    }
}

// Integers of either kind are converted to double as well as floats.
double decodeNumber(const Json& value, const Path& path) {
    if (!value.is_number()) {
        failType(path, "a number", value);
    }
    return value.get<double>();
}

bool decodeBool(const Json& value, const Path& path) {
    if (!value.is_boolean()) {
        failType(path, "a boolean", value);
    }
    return value.get<bool>();
}

namespace {

// Turns a byte offset into a 1-based line and column and throws. Columns count bytes, so a
// two-byte character before the error moves the column on by two.
[[noreturn]] void failAt(std::string_view text, std::size_t offset, std::string_view what,
                         std::string_view problem = {}) {
    // An offset past the end is clamped, so an error at the end of the input points just after the
    // last byte.
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string message(what);
    message +=
        ": not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column);
    if (!problem.empty()) {
        message += ": ";
        message += problem;
    }
    throw DecodeError(message);
}

} // namespace

// Searches in registration order; if a key is registered twice, the first field wins.
StreamedLists::FieldBase* StreamedLists::find(std::string_view key) const {
    for (const auto& field : fields_) {
        if (field->key() == key) {
            return field.get();
        }
    }
    return nullptr;
}

namespace {

// Hands each element of a streamed root list to its field and drops it from the tree.
class ListStreamer {
public:
    // Holds only a reference: the fields it fills belong to the StreamedLists passed to parse.
    explicit ListStreamer(StreamedLists& lists) : lists_(lists) {}

    // Depth 1 events are the root's own keys and values, and depth 2 events are the elements of a
    // root list. Returning false makes the parser discard the value; returning true keeps it in
    // the tree.
    bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
        using Event = Json::parse_event_t;
        if (depth == 1) {
            switch (event) {
            case Event::key:
                // Remembers the field for this key, or null when the key is not streamed; the
                // value's first event decides what happens to it.
                pending_ = lists_.find(parsed.get_ref<const std::string&>());
                return true;
            case Event::array_start:
                // A list value of a registered key starts streaming. pending_ is cleared so each
                // occurrence of the key starts its field once.
                streaming_ = std::exchange(pending_, nullptr);
                if (streaming_ != nullptr) {
                    streaming_->start(true);
                }
                return true;
            case Event::array_end:
                // Streaming stops at the end of the list, and the list stays in the tree with no
                // elements.
                streaming_ = nullptr;
                return true;
            case Event::object_start:
            case Event::value:
                // The key's value is not a list: the tree keeps it for the decoder.
                if (pending_ != nullptr) {
                    std::exchange(pending_, nullptr)->start(false);
                }
                return true;
            default:
                return true;
            }
        }
        // Only finished elements count: object_end and array_end close a nested element, and value
        // is a scalar element. Starts of nested elements pass through so the parser builds them
        // first.
        if (depth == 2 && streaming_ != nullptr &&
            (event == Event::object_end || event == Event::array_end || event == Event::value)) {
            streaming_->element(parsed);
            // The decoded element lives on in the field only, so the tree keeps an empty list for
            // this key.
            return false;
        }
        return true;
    }

private:
    StreamedLists& lists_;
    StreamedLists::FieldBase* pending_ = nullptr;
    StreamedLists::FieldBase* streaming_ = nullptr;
};

} // namespace

Json parse(std::string_view text, std::string_view what, StreamedLists* lists) {
    // The parser takes a NUL byte for the end of the input and would accept
    // whatever follows it.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        failAt(text, nul, what, "a NUL byte");
    }
    try {
        // Streaming is set up only when some field is registered; otherwise the plain parser
        // builds the whole tree.
        if (lists == nullptr || lists->empty()) {
            return Json::parse(text.data(), text.data() + text.size());
        }
        // The parser keeps its own copy of the callback; the state stays here.
        ListStreamer streamer(*lists);
        return Json::parse(text.data(), text.data() + text.size(),
                           [&streamer](int depth, Json::parse_event_t event, Json& parsed) {
                               return streamer(depth, event, parsed);
                           });
    } catch (const Json::parse_error& error) {
        // Empty input fails at its first byte; it is reported as an empty file instead of by line
        // and column.
        if (text.empty()) {
            throw DecodeError(std::string(what) + ": the file is empty, expected JSON");
        }
        // nlohmann's own message quotes the bytes it read; report the position only.
        failAt(text, error.byte == 0 ? 0 : error.byte - 1, what);
    } catch (const Json::exception&) {
        // The parser reports a number beyond the double range (1e400) this way.
        throw DecodeError(std::string(what) + ": a number is out of range");
    }
}

} // namespace reelbase::json
