#pragma once
// A JSON object of plain values (texts, numbers, true/false), read and
// written for the settings verbs. Nested values are refused with a message.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvex::cli {

struct JsonValue {
    enum class Kind { Text, Number, Bool, Null } kind = Kind::Null;
    std::string text;   // Text; for Number the digits as written
    double number = 0;  // Number
    bool flag = false;  // Bool
};

struct FlatJson {
    std::vector<std::pair<std::string, JsonValue>> members;  // in file order
};

// Nothing, with the reason and its line in `error`, when the text is not one
// flat JSON object or names a key twice.
std::optional<FlatJson> parseFlatJson(const std::string& text, std::string& error);

// A JSON string literal of `s` (UTF-8 passes through).
std::string jsonQuote(const std::string& s);

}  // namespace orvex::cli
