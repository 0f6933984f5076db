// ZORequestRank: the exchange with the ranking server. It sends the player's friends, stages and score, and
// fetches the friends board and the global board into Common's ranking lists; the chain is
//   friends commit -> scores commit -> friends board (first time in a run) -> global board -> the social side
//   fetches the global players' names and pictures and shows the board.
// A failed request (no answer, an error status) stops the chain; the wait indicator gives input back.
//
// The server's address is the setting "rank_service_url" ("http://host:port"); empty keeps the requests unsent.
// Answers are outside input: an element that is not an object with a file-safe "idfb" and decimal "score" and
// "stage" texts is skipped, at most kMaxGlobals players are taken from the global board, and each answer writes
// one log line at most.
#pragma once

#include <cstddef>
#include <string>

namespace ferry {
struct HttpResponse;
}

class ZORequestRank {
public:
    static constexpr const char* kServerKey = "rank_service_url";
    static constexpr const char* kFirstCommitKey = "first_commit_friends";
    static constexpr size_t kMaxGlobals = 100;        // each global player costs a graph request
    static constexpr size_t kMaxBoardElements = 5000;

    static ZORequestRank* getInstance();
    static void resetForTests();

    void commitUserFriends(const std::string& friendsText);   // ["id1","id2"]
    void commitScores();
    void getRankFriends();
    void getRankGloblas();

    void onRequestUserFriends(const ferry::HttpResponse& response);
    void onRequestScores(const ferry::HttpResponse& response);
    void onRequestRankFriends(const ferry::HttpResponse& response);
    void onRequestRankGlobals(const ferry::HttpResponse& response);

    bool m_friendsBoardFetched = false;

    // A decimal text of at most 9 digits, as the boards give numbers; false for anything else.
    static bool parseDecimal(const std::string& text, int& out);

private:
    ZORequestRank() = default;
    // GET <server><pathAndQuery>; false (and one log line) when no server is set.
    bool send(const std::string& pathAndQuery, const std::string& tag,
              void (ZORequestRank::*handler)(const ferry::HttpResponse&));
};
