#pragma once
// A CSV file of values for a batch (RFC 4180: quoted fields may hold commas,
// quotes and line breaks), its first row naming the fields.
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

struct CsvTable {
    std::vector<std::string> header;
    struct Row {
        int number = 0;  // counting the header as row 1, as a spreadsheet shows it
        std::vector<std::string> values;
    };
    std::vector<Row> rows;
};

// Nothing, with the reason in `error`, when the text is not CSV or has no
// header row. Empty lines are no rows.
std::optional<CsvTable> readCsv(const std::string& text, std::string& error);

}  // namespace orvex::cli
