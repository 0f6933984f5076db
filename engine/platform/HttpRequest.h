// HttpRequest and HttpResponse: the plain values the game hands to HttpClient and gets back from it, and the
// encoder for query values the game pastes into request addresses.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ferry {

// What the server said, or why nothing usable came back. Delivered on the main thread.
struct HttpResponse {
    bool succeeded = false;    // the transfer completed and the status was 200-299
    long status = 0;           // HTTP status of the last answer; 0 when no answer came
    std::string body;          // raw bytes, also kept for error statuses; empty when the body was refused
    std::string tag;           // copied from the request
    std::string url;           // copied from the request
    std::string error;         // empty on success; otherwise one readable line
};

// One GET request. The callback runs on the main thread, from HttpClient::dispatchResponses().
struct HttpRequest {
    enum class Method { Get };

    std::string url;                                     // http:// or https:// only
    Method method = Method::Get;
    std::string tag;                                     // the caller's label, echoed in the response and events
    // Extra request headers, "Name: value" each. They are never logged nor shown in events, so a credential
    // belongs here rather than in the address; they are not sent on to another host after a redirect.
    std::vector<std::string> headers;
    std::function<void(const HttpResponse&)> callback;   // may be empty; may call HttpClient::send() again
};

// RFC 3986 encoding for one query value: A-Z a-z 0-9 - _ . ~ stay, every other byte (each byte of a UTF-8
// sequence on its own) becomes %XX with upper-case hex digits.
std::string percentEncode(const std::string& value);

}  // namespace ferry
