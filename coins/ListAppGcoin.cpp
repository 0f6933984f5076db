/*
 * The list request and the install report both wait for ZoEngine::whenOnline() and then build
 * their address and send. A list answer goes through parse(), which checks each element, collects
 * the usable entries and sums up the rest in a Faults record; the caller's callback receives the
 * entries only after that. The shape checks isIconId() and isPackageName() accept plain ASCII
 * only. No state is kept between calls, so everything a request needs travels in its closures.
 */
#include "coins/ListAppGcoin.h"

#include "engine/platform/Json.h"

#include <set>

#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "host/Vorlix.h"
#include "host/ZoEngine.h"

namespace {

// Server text shown in a log line: control bytes would break the line apart.
std::string printable(const std::string& text) {
    // The comparison is made on unsigned bytes, so the bytes of a UTF-8 name, which may be
    // negative as plain char, are kept.
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Counts what an answer made us leave out and remembers the first fault, for the single log line.
struct Faults {
    int count = 0;
    std::string first;
    void add(const std::string& what) {
        // Every fault is counted but only the first text is kept, so a long bad answer cannot
        // flood the log.
        if (count++ == 0) first = what;
    }
    std::string summary() const {
        if (count == 0) return "";
        return ferry::format("%d fault%s, the first: %s", count, count == 1 ? "" : "s", first.c_str());
    }
};

// The member as a string when it is one of at most `limit` bytes; a member of another type or length is a
// fault, a missing one is not.
bool readString(const rapidjson::Value& object, const char* name, size_t limit, size_t index, std::string& out,
                Faults& faults) {
    // FindMember needs an object, which parse() makes sure of first. On false, `out` is left
    // untouched, so the entry keeps its default.
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) return false;
    if (!member->value.IsString()) {
        faults.add(ferry::format("element %zu: \"%s\" is not a string", index, name));
        return false;
    }
    if (member->value.GetStringLength() > limit) {
        faults.add(ferry::format("element %zu: \"%s\" is longer than %zu bytes", index, name, limit));
        return false;
    }
    // Copying by length keeps a zero byte inside the string, so the later shape checks see it
    // instead of a shortened name.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

}  // namespace

bool ListAppGcoin::isIconId(const std::string& id) {
    if (id.empty() || id.size() > kMaxIdBytes) return false;
    for (char c : id)
        if (!isLetter(c) && !isDigit(c) && c != '_' && c != '-') return false;
    return true;
}

bool ListAppGcoin::isPackageName(const std::string& package) {
    if (package.empty() || package.size() > kMaxPackageBytes) return false;
    // partStart is true while the next character must open a part. In "com.a1" the 'c' opens part
    // one, the dot sets the flag again and the 'a' opens part two, so it passes. "a..b" fails at
    // the second dot, "com." because the flag is still set at the end, and "com" for having one
    // part.
    int parts = 0;
    bool partStart = true;
    for (char c : package) {
        if (c == '.') {
            if (partStart) return false;  // empty part
            partStart = true;
            continue;
        }
        if (partStart) {
            if (!isLetter(c)) return false;
            ++parts;
            partStart = false;
        } else if (!isLetter(c) && !isDigit(c) && c != '_') {
            return false;
        }
    }
    return !partStart && parts >= 2;
}

bool ListAppGcoin::parse(const std::string& body, std::vector<AppGcoinEntry>& out, std::string* problem) {
    out.clear();
    rapidjson::Document doc;
    std::string why;
    if (!ferry::parseJson(body, doc, &why)) {
        if (problem) *problem = "not JSON: " + why;
        return false;
    }
    if (!doc.IsArray()) {
        if (problem) *problem = "not a JSON array";
        return false;
    }
    Faults faults;
    std::set<std::string> packages;
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        const rapidjson::Value& element = doc[i];
        if (!element.IsObject()) {
            faults.add(ferry::format("element %u is not an object", unsigned(i)));
            continue;
        }
        // The limit counts kept entries, not elements, so dropped ones use up no place. Reading
        // stops at the first further object.
        if (out.size() == kMaxEntries) {
            faults.add(ferry::format("more than %zu apps; the rest are left out", kMaxEntries));
            break;
        }
        AppGcoinEntry entry;
        // A fault in one of these members does not drop the entry; the field just stays empty.
        readString(element, "id", kMaxIdBytes, i, entry.id, faults);
        readString(element, "name", kMaxNameBytes, i, entry.name, faults);
        readString(element, "icon", kMaxLinkBytes, i, entry.linkIcon, faults);
        readString(element, "linkApk", kMaxLinkBytes, i, entry.linkApk, faults);
        std::string coin;
        if (readString(element, "coin", 16, i, coin, faults)) {
            // Nine digits at most keep std::stoi within int, as 999999999 still fits. "1000" is
            // taken and "007" reads as 7, while "1001", "-5" and "" are faults that leave the
            // coins at 0.
            bool digits = !coin.empty() && coin.size() <= 9;
            for (char c : coin) digits = digits && isDigit(c);
            int value = digits ? std::stoi(coin) : -1;
            if (value >= 0 && value <= kMaxCoins) entry.coins = value;
            else faults.add(ferry::format("element %u: \"coin\" is not a whole number of 0 to %d", unsigned(i), kMaxCoins));
        }
        // A package of the wrong type or length adds two faults, one from readString() and one
        // here; a missing one adds only the second.
        if (!readString(element, "package", kMaxPackageBytes, i, entry.package, faults) ||
            !isPackageName(entry.package)) {
            faults.add(ferry::format("element %u has no well-formed \"package\"; left out", unsigned(i)));
            continue;
        }
        // The first entry for a package wins. Only well-formed names get into the set, so a
        // dropped element never blocks a later good one.
        if (!packages.insert(entry.package).second) {
            faults.add(ferry::format("element %u repeats the package %s; left out", unsigned(i), printable(entry.package).c_str()));
            continue;
        }
        out.push_back(std::move(entry));
    }
    // The result is true even when every element was dropped. With no faults the summary is empty,
    // which clears any text the caller had in `problem`.
    if (problem) *problem = faults.summary();
    return true;
}

void ListAppGcoin::requestList(int typeOs, std::function<void(std::vector<AppGcoinEntry>)> onList) {
    ZoEngine::whenOnline(kListTag, [typeOs, onList = std::move(onList)] { sendList(typeOs, onList); });
}

void ListAppGcoin::sendList(int typeOs, std::function<void(std::vector<AppGcoinEntry>)> onList) {
    std::string url = Vorlix::serviceUrl(ferry::format("/Vorlix/admin/installListIcon.php?cmd=3&typeos=%d&location=1", typeOs));
    // Without an address nothing is sent and `onList` never runs, so a caller must not wait for
    // it.
    if (url.empty()) return;
    ferry::HttpRequest request;
    request.url = url;
    request.tag = kListTag;
    request.callback = [onList = std::move(onList)](const ferry::HttpResponse& response) {
        if (!response.succeeded) return;  // the HTTP client has said why
        if (response.body.empty()) {
            ferry::log("%s: ignored an empty answer; the app list stays as it was", kListTag);
            return;
        }
        std::vector<AppGcoinEntry> entries;
        std::string problem;
        if (!parse(response.body, entries, &problem)) {
            ferry::log("%s: ignored an answer that is %s; the app list stays as it was", kListTag, problem.c_str());
            return;
        }
        if (!problem.empty()) ferry::log("%s: kept %zu apps; %s", kListTag, entries.size(), problem.c_str());
        for (const AppGcoinEntry& entry : entries)
            if (!entry.name.empty()) ferry::log("name game BuyGCoins : %s", printable(entry.name).c_str());
        // An answer of "[]" gets here with no entries and is passed on, unlike an empty body,
        // which is ignored above.
        onList(std::move(entries));
    };
    ferry::HttpClient::getInstance()->send(std::move(request));
}

void ListAppGcoin::reportInstall(int typeOs, const std::string& id) {
    ZoEngine::whenOnline(std::string(kInstallTag) + " " + id, [typeOs, id] { sendInstall(typeOs, id); });
}

void ListAppGcoin::sendInstall(int typeOs, const std::string& id) {
    // The query's package field carries the entry's id, not its package name. An id is kept even
    // when it fails isIconId(), so it is encoded: a raw '&' would start another parameter.
    std::string url = Vorlix::serviceUrl(
        ferry::format("/Vorlix/admin/install.php?typeos=%d&package=%s&cmd=0", typeOs, ferry::percentEncode(id).c_str()));
    if (url.empty()) return;
    ferry::HttpRequest request;
    request.url = url;
    ferry::HttpClient::getInstance()->send(std::move(request));
}
