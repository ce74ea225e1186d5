#include "mini_json.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace foundry::test {
namespace {

struct Reader {
    std::string_view s;
    std::size_t i = 0;

    [[noreturn]] void fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at " + std::to_string(i));
    }
    void space() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) {
            ++i;
        }
    }
    bool eat(char c) {
        space();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!eat(c)) {
            fail("unexpected character");
        }
    }
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }
    unsigned hex4() {
        if (i + 4 > s.size()) {
            fail("short escape");
        }
        const unsigned v = std::stoul(std::string(s.substr(i, 4)), nullptr, 16);
        i += 4;
        return v;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (i >= s.size()) {
                fail("unterminated string");
            }
            const char c = s[i++];
            if (c == '"') {
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("raw control character in string");
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            const char e = s[i++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xd800 && cp < 0xdc00 && s.substr(i, 2) == "\\u") {
                    i += 2;
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (hex4() - 0xdc00);
                }
                utf8(out, cp);
                break;
            }
            default:
                fail("bad escape");
            }
        }
    }
    Json value() {
        space();
        if (i >= s.size()) {
            fail("unexpected end");
        }
        Json v;
        const char c = s[i];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++i;
            if (!eat('}')) {
                do {
                    space();
                    std::string key = string();
                    expect(':');
                    v.fields.emplace_back(std::move(key), value());
                } while (eat(','));
                expect('}');
            }
        } else if (c == '[') {
            v.kind = Json::Kind::Array;
            ++i;
            if (!eat(']')) {
                do {
                    v.items.push_back(value());
                } while (eat(','));
                expect(']');
            }
        } else if (c == '"') {
            v.kind = Json::Kind::String;
            v.text = string();
        } else if (s.substr(i, 4) == "true" || s.substr(i, 5) == "false") {
            v.kind = Json::Kind::Bool;
            v.boolean = c == 't';
            i += v.boolean ? 4 : 5;
        } else if (s.substr(i, 4) == "null") {
            i += 4;
        } else {
            v.kind = Json::Kind::Number;
            const std::size_t start = i;
            while (i < s.size() &&
                   std::string_view("+-0123456789.eE").find(s[i]) != std::string_view::npos) {
                ++i;
            }
            v.text = std::string(s.substr(start, i - start));
            char* end = nullptr;
            v.number = std::strtod(v.text.c_str(), &end);
            if (v.text.empty() || *end != '\0') {
                fail("bad number");
            }
        }
        return v;
    }
};

} // namespace

const Json* Json::find(std::string_view key) const {
    for (const auto& [k, v] : fields) {
        if (k == key) {
            return &v;
        }
    }
    return nullptr;
}

const Json& Json::operator[](std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        throw std::runtime_error("missing key " + std::string(key));
    }
    return *v;
}

Json parseJson(std::string_view text) {
    Reader r{text};
    Json v = r.value();
    r.space();
    if (r.i != text.size()) {
        r.fail("trailing text");
    }
    return v;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace foundry::test
