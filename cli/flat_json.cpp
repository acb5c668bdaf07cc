/*
 * Reads a flat JSON object with a hand-written reader whose single index, i_, only moves forward
 * over the text. The object loop takes a key, a colon and a value until the closing brace,
 * skipping white space between them. The first failure ends the parse, with a reason and the line
 * the index had reached. Quoting works the other way and turns a text into a JSON literal.
 */
#include "cli/flat_json.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace orvex::cli {

namespace {

class Reader {
public:
    explicit Reader(const std::string& s) : s_(s) {}

    std::optional<FlatJson> object(std::string& error) {
        FlatJson out;
        std::set<std::string> seen;
        skip();
        if (!eat('{')) return fail(error, "the file is not a JSON object");
        skip();
        if (eat('}')) return end(out, error);
        for (;;) {
            // After a comma the loop comes back here and a key must follow, so a trailing comma as
            // in {"a":1,} is refused.
            skip();
            std::string key;
            if (!string(key)) return fail(error, "expected a quoted field name");
            skip();
            if (!eat(':')) return fail(error, "expected ':' after \"" + key + "\"");
            skip();
            JsonValue v;
            if (!value(v, key, error)) return std::nullopt;
            if (!seen.insert(key).second) return fail(error, "field \"" + key + "\" is given twice");
            out.members.emplace_back(key, v);
            skip();
            if (eat(',')) continue;
            if (eat('}')) return end(out, error);
            return fail(error, "expected ',' or '}' after \"" + key + "\"");
        }
    }

private:
    std::optional<FlatJson> end(FlatJson& out, std::string& error) {
        skip();
        if (i_ != s_.size()) return fail(error, "text after the object");
        return out;
    }
    // The line is one plus the newlines before i_, so an index on the third line reports 3. The
    // result is always empty, which lets value() turn it into false with bool().
    std::optional<FlatJson> fail(std::string& error, const std::string& why) {
        int line = 1;
        for (std::size_t k = 0; k < i_ && k < s_.size(); ++k) line += s_[k] == '\n';
        error = why + " (line " + std::to_string(line) + ")";
        return std::nullopt;
    }
    // Expects v freshly made: false and null leave flag and kind at their defaults instead of
    // setting them.
    bool value(JsonValue& v, const std::string& key, std::string& error) {
        if (i_ >= s_.size()) return bool(fail(error, "the file ends early"));
        const char c = s_[i_];
        if (c == '"') {
            v.kind = JsonValue::Kind::Text;
            if (!string(v.text)) return bool(fail(error, "a broken text for \"" + key + "\""));
            return true;
        }
        if (c == '{' || c == '[') {
            fail(error, "field \"" + key + "\" holds a nested value; only texts, numbers and true/false are taken");
            return false;
        }
        if (word("true")) {
            v.kind = JsonValue::Kind::Bool;
            v.flag = true;
            return true;
        }
        if (word("false")) {
            v.kind = JsonValue::Kind::Bool;
            return true;
        }
        if (word("null")) return true;
        const std::size_t from = i_;
        // Only gathers characters that can occur in a number; strtod below judges whether they
        // form one.
        while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || std::string("+-.eE").find(s_[i_]) != std::string::npos))
            ++i_;
        v.text = s_.substr(from, i_ - from);
        char* endp = nullptr;
        v.number = std::strtod(v.text.c_str(), &endp);
        // Three refusals: an empty run, as for a bare word; a rest strtod did not take, as in 1-2,
        // where it stops at the minus; and an overflow such as 1e999, which becomes infinity.
        if (v.text.empty() || *endp || !std::isfinite(v.number)) {
            fail(error, "field \"" + key + "\" holds no valid value");
            return false;
        }
        v.kind = JsonValue::Kind::Number;
        return true;
    }
    // Matches a prefix and leaves i_ alone on a mismatch. For truex it takes true, and object()
    // then refuses the x because it wants a comma or a brace.
    bool word(const char* w) {
        const std::string t(w);
        if (s_.compare(i_, t.size(), t) != 0) return false;
        i_ += t.size();
        return true;
    }
    // Appends the decoded text to out, which may hold a part of it when false is returned.
    bool string(std::string& out) {
        if (!eat('"')) return false;
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') return true;
            // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            const char e = s_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = 0;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        unsigned lo = 0;
                        if (!(eat('\\') && eat('u') && hex4(lo)) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        // A low half on its own stands for no character.
                        return false;
                    }
                    utf8(cp, out);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    // Shifts four digits into v, which must start at 0: 00e9 gives 0xE9. Both letter cases are
    // taken.
    bool hex4(unsigned& v) {
        if (i_ + 4 > s_.size()) return false;
        for (int k = 0; k < 4; ++k) {
            const char h = s_[i_++];
            v <<= 4;
            if (h >= '0' && h <= '9') v |= unsigned(h - '0');
            else if (h >= 'a' && h <= 'f') v |= unsigned(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') v |= unsigned(h - 'A' + 10);
            else return false;
        }
        return true;
    }
    // Writes one to four bytes by the size of cp, six bits in each following byte: 0xE9 becomes
    // 0xC3 0xA9.
    static void utf8(unsigned cp, std::string& out) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    bool eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void skip() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }

    // Held by reference, so the text must outlive the reader; the parsed values are copies.
    const std::string& s_;
    std::size_t i_ = 0;
};

}  // namespace

std::optional<FlatJson> parseFlatJson(const std::string& text, std::string& error) { return Reader(text).object(error); }

std::string jsonQuote(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    static const char* hexd = "0123456789abcdef";
                    out += "\\u00";
                    out += hexd[(c >> 4) & 0xF];
                    out += hexd[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace orvex::cli
