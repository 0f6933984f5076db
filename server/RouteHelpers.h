// Helpers the reference servers' routes share: JSON string quoting, shape checks, and the answers.
#pragma once

#include <httplib.h>

#include <cstdio>
#include <string>

namespace brinmoor::server {

inline std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

inline bool isDigits(const std::string& text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A version as the game sends it: digits, optionally a dot and more digits.
inline bool isVersion(const std::string& text) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) return isDigits(text, 4);
    return isDigits(text.substr(0, dot), 4) && isDigits(text.substr(dot + 1), 4);
}

// The authority of a Host header, when it is plain enough to be pasted into an address.
inline bool isPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == ':' || c == '[' || c == ']';
        if (!ok) return false;
    }
    return true;
}

inline void reply(httplib::Response& res, int status, const std::string& json) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(json, "application/json");
}

inline void refuse(httplib::Response& res, int status, const std::string& why) {
    reply(res, status, "{\"ok\":false,\"error\":" + jsonString(why) + "}");
}

// The single value of a parameter that must be there exactly once and pass `check`; otherwise answers 400 and
// returns false.
template <class Check>
bool param(const httplib::Request& req, httplib::Response& res, const char* name, Check check, std::string& out) {
    if (req.get_param_value_count(name) != 1) {
        refuse(res, 400, std::string("\"") + name + "\" must be given once");
        return false;
    }
    out = req.get_param_value(name);
    if (!check(out)) {
        refuse(res, 400, std::string("\"") + name + "\" is malformed");
        return false;
    }
    return true;
}

// The address clients reach this server at: the configured public address, or the request's Host header when it
// is plain, or the loopback address and port.
inline std::string baseUrlOf(const httplib::Request& req, const std::string& publicUrl, int port) {
    if (!publicUrl.empty()) return publicUrl;
    std::string host = req.get_header_value("Host");
    return "http://" + (isPlainHost(host) ? host : "127.0.0.1:" + std::to_string(port));
}

}  // namespace brinmoor::server
