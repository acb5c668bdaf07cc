/*
 * Reads CSV text with libcsv, which calls onField for each field and onRecord at the end of each
 * record. Both fill the Reader passed to them as `data`. readCsv then takes the first record as
 * the header and the rest as rows, whose lengths it leaves unchecked.
 */
#include "cli/csv_table.h"

#include <csv.h>

#include <set>

namespace orvex::cli {

namespace {

struct Reader {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> current;
    bool inRecord = false;
};

void onField(void* field, std::size_t len, void* data) {
    auto& r = *static_cast<Reader*>(data);
    // Copied by length, since libcsv reuses its buffer for the next field.
    r.current.emplace_back(static_cast<const char*>(field), len);
    r.inRecord = true;
}

void onRecord(int, void* data) {
    auto& r = *static_cast<Reader*>(data);
    r.records.push_back(std::move(r.current));
    r.current.clear();
    r.inRecord = false;
}

// Spaces belong to the field.
int noSpace(unsigned char) { return 0; }

}  // namespace

std::optional<CsvTable> readCsv(const std::string& text, std::string& error) {
    csv_parser p;
    // Strict mode refuses stray quotes, and the second flag a quoted field still open at the end.
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = "cannot start the CSV reader";
        return std::nullopt;
    }
    csv_set_space_func(&p, noSpace);
    Reader r;
    // A byte-order mark some spreadsheets write is no part of the first name.
    const std::size_t skip = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    const std::size_t used = csv_parse(&p, text.data() + skip, text.size() - skip, onField, onRecord, &r);
    // csv_fini delivers a last record that has no line break. The error must be read before
    // csv_free.
    const bool ok = used == text.size() - skip && csv_fini(&p, onField, onRecord, &r) == 0;
    if (!ok) error = std::string("not CSV: ") + csv_strerror(csv_error(&p)) + " (after row " +
                     std::to_string(r.records.size()) + ")";
    csv_free(&p);
    if (!ok) return std::nullopt;
    if (r.records.empty()) {
        error = "no header row naming the fields";
        return std::nullopt;
    }
    CsvTable t;
    t.header = r.records[0];
    std::set<std::string> names;
    for (const std::string& h : t.header)
        if (h.empty() || !names.insert(h).second) {
            error = h.empty() ? "the header row has an empty name" : "the header row names \"" + h + "\" twice";
            return std::nullopt;
        }
    for (std::size_t i = 1; i < r.records.size(); ++i) t.rows.push_back({int(i + 1), std::move(r.records[i])});
    return t;
}

}  // namespace orvex::cli
