#include "cli/text_fields.h"

#include <cstdio>

namespace orvex::cli {

namespace {

struct Piece {
    std::string literal;
    std::string field;  // empty: literal only
    int width = 0;
    bool zeros = false;
};

std::optional<std::vector<Piece>> pieces(const std::string& t, std::string& error) {
    std::vector<Piece> out(1);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if ((c == '{' || c == '}') && i + 1 < t.size() && t[i + 1] == c) {
            out.back().literal += c;
            ++i;
        } else if (c == '}') {
            error = "a '}' without its '{' (write }} for the brace itself)";
            return std::nullopt;
        } else if (c == '{') {
            const std::size_t close = t.find('}', i);
            if (close == std::string::npos) {
                error = "a '{' without its '}' (write {{ for the brace itself)";
                return std::nullopt;
            }
            std::string name = t.substr(i + 1, close - i - 1);
            Piece p;
            if (const auto colon = name.find(':'); colon != std::string::npos) {
                const std::string w = name.substr(colon + 1);
                name = name.substr(0, colon);
                if (name != "n" || w.empty() || w.size() > 2 || w.find_first_not_of("0123456789") != std::string::npos) {
                    error = "{" + t.substr(i + 1, close - i - 1) + "}: only {n} takes a width, as in {n:04}";
                    return std::nullopt;
                }
                p.zeros = w[0] == '0';
                p.width = std::stoi(w);
            }
            if (name.empty()) {
                error = "an empty field {}";
                return std::nullopt;
            }
            p.field = name;
            out.push_back(p);
            out.emplace_back();
            i = close;
        } else {
            out.back().literal += c;
        }
    }
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> textFields(const std::string& text, std::string& error) {
    const auto ps = pieces(text, error);
    if (!ps) return std::nullopt;
    std::vector<std::string> names;
    for (const Piece& p : *ps)
        if (!p.field.empty() && p.field != "n") names.push_back(p.field);
    return names;
}

std::optional<std::string> fillText(const std::string& text, const std::map<std::string, std::string>& row,
                                    long serial, std::string& error) {
    const auto ps = pieces(text, error);
    if (!ps) return std::nullopt;
    std::string out;
    for (const Piece& p : *ps) {
        out += p.literal;
        if (p.field.empty()) continue;
        if (p.field == "n") {
            char buf[32];
            std::snprintf(buf, sizeof buf, p.zeros ? "%0*ld" : "%*ld", p.width, serial);
            out += buf;
            continue;
        }
        const auto it = row.find(p.field);
        if (it == row.end()) {
            error = "the CSV file has no field \"" + p.field + "\"";
            return std::nullopt;
        }
        out += it->second;
    }
    return out;
}

}  // namespace orvex::cli
