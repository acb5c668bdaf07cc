#include "cli/json_text.h"

#include <iterator>
#include <set>
#include <vector>

namespace orvex::cli {

namespace {

// Counts the line breaks the parser has read, so a member's line is known
// when the parser reports its name.
struct LineCounter {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* p = nullptr;
    int* line = nullptr;
    reference operator*() const { return *p; }
    LineCounter& operator++() {
        if (*p == '\n') ++*line;
        ++p;
        return *this;
    }
    LineCounter operator++(int) {
        LineCounter t = *this;
        ++*this;
        return t;
    }
    bool operator==(const LineCounter& o) const { return p == o.p; }
};

std::string escapeToken(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string withoutPrefix(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: ..."
    const auto close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

// Notes every member's line and refuses a member named twice.
class MemberLines : public nlohmann::json_sax<Json> {
public:
    MemberLines(int& line, std::map<std::string, int>& lines) : line_(line), lines_(lines) {}
    std::string error;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        Frame& f = frames_.back();
        const std::string p = memberPointer(f.pointer, k);
        if (!f.keys.insert(k).second) {
            error = "line " + std::to_string(line_) + ": \"" + k + "\" is given twice (first on line " +
                    std::to_string(lines_[p]) + ")";
            return false;
        }
        lines_[p] = line_;
        f.pending = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = withoutPrefix(e.what());
        return false;
    }

private:
    struct Frame {
        bool array = false;
        std::size_t next = 0;
        std::set<std::string> keys;
        std::string pending;
        std::string pointer;
    };
    std::string token() {
        if (frames_.empty()) return {};
        Frame& f = frames_.back();
        return f.array ? std::to_string(f.next++) : f.pending;
    }
    bool value() {
        token();
        return true;
    }
    bool open(bool array) {
        const bool top = frames_.empty();
        const std::string t = token();
        Frame f;
        f.array = array;
        f.pointer = top ? "" : frames_.back().pointer + "/" + escapeToken(t);
        frames_.push_back(std::move(f));
        return true;
    }
    bool close() {
        frames_.pop_back();
        return true;
    }
    int& line_;
    std::map<std::string, int>& lines_;
    std::vector<Frame> frames_;
};

}  // namespace

std::string memberPointer(const std::string& parent, const std::string& name) {
    return parent + "/" + escapeToken(name);
}

int JsonText::lineOf(const std::string& pointer) const {
    for (std::string p = pointer;; p = p.substr(0, p.rfind('/'))) {
        if (const auto it = lines.find(p); it != lines.end()) return it->second;
        if (p.empty() || p.rfind('/') == std::string::npos) return 0;
    }
}

std::string JsonText::at(const std::string& pointer) const {
    const int l = lineOf(pointer);
    return l ? "line " + std::to_string(l) + ": " : "";
}

std::optional<JsonText> readJsonText(const std::string& text, std::string& error) {
    JsonText out;
    int line = 1;
    MemberLines sax(line, out.lines);
    const LineCounter first{text.data(), &line}, last{text.data() + text.size(), &line};
    if (!Json::sax_parse(first, last, &sax)) {
        error = sax.error.empty() ? "not JSON" : sax.error;
        return std::nullopt;
    }
    out.value = Json::parse(text);
    return out;
}

std::string dumpJson(const Json& j, bool asciiOnly) {
    return j.dump(2, ' ', asciiOnly, Json::error_handler_t::replace) + "\n";
}

std::string kindOf(const Json& j) {
    if (j.is_string()) return "a text";
    if (j.is_boolean()) return "true or false";
    if (j.is_number()) return "a number";
    if (j.is_null()) return "null";
    if (j.is_array()) return "a list";
    return "an object";
}

}  // namespace orvex::cli
