#pragma once

#include <string>
#include <string_view>

namespace quorvane::cli {

// The one JSON text writer of the command line: strings and numbers, and the
// keys of an object.

// `s` as a JSON string: quotes, backslashes and control characters escaped,
// and each byte that is not part of well-formed UTF-8 replaced by U+FFFD, so
// that every JSON reader accepts the text whatever bytes the input held.
void AppendJsonString(std::string& out, std::string_view s);

// The shortest text that reads back to the same double; null when `v` is not
// finite.
void AppendJsonNumber(std::string& out, double v);

// Writes an object's keys with the separators between its members:
// `{"a": 1, "b": 2}`.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    // Starts a member: its key, then the caller writes the value.
    std::string& Key(std::string_view key) {
        if (!first_) out_ += ", ";
        first_ = false;
        AppendJsonString(out_, key);
        out_ += ": ";
        return out_;
    }
    void String(std::string_view key, std::string_view value) { AppendJsonString(Key(key), value); }
    void Number(std::string_view key, double value) { AppendJsonNumber(Key(key), value); }
    // A string, or null when `value` is empty.
    void StringOrNull(std::string_view key, std::string_view value) {
        if (value.empty()) {
            Key(key) += "null";
        } else {
            String(key, value);
        }
    }
    void Close() { out_ += '}'; }

private:
    std::string& out_;
    bool first_ = true;
};

}  // namespace quorvane::cli
