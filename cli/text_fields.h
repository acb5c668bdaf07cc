#pragma once
// A batch job's text with its fields filled in: {name} from the row of the
// CSV file, {n} the job's serial number ({n:04} four digits, zero-padded),
// {{ and }} the braces themselves.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

// The names of the fields the text uses, {n} not included; nothing, with
// the reason in `error`, when a brace is left open or a width is bad.
std::optional<std::vector<std::string>> textFields(const std::string& text, std::string& error);

// The text filled in; nothing, with the reason in `error`, when it names a
// field the row lacks.
std::optional<std::string> fillText(const std::string& text, const std::map<std::string, std::string>& row,
                                    long serial, std::string& error);

}  // namespace orvex::cli
