#pragma once
// JSON the command line reads (settings files, batch plans) and writes: a
// file is refused whole, with the line of what is wrong, so nothing of a
// half-understood file is ever sent to a machine.
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::cli {

using Json = nlohmann::ordered_json;

struct JsonText {
    Json value;
    // The line of every object member, by its JSON pointer ("/jobs/2/text").
    std::map<std::string, int> lines;
    // The line of the member at `pointer`, else of its nearest parent that
    // has one; 0 when none.
    int lineOf(const std::string& pointer) const;
    // "line N: " for the member, or nothing when its line is unknown.
    std::string at(const std::string& pointer) const;
};

// Nothing, with the reason and its line in `error`, when the text is not
// JSON or an object names a member twice.
std::optional<JsonText> readJsonText(const std::string& text, std::string& error);

// The pointer of a member below `parent`.
std::string memberPointer(const std::string& parent, const std::string& name);

// Two-space indented text and a line break. Bytes that are not UTF-8
// become U+FFFD; with `asciiOnly` every other character is a \u escape.
std::string dumpJson(const Json& j, bool asciiOnly = false);

// What a JSON value is, in words, for messages ("a text", "a number").
std::string kindOf(const Json& j);

}  // namespace orvex::cli
