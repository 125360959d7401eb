#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The messages of the online tables: JSON objects, one a WebSocket frame, each naming the
// protocol's version "v" and its "type". Clients only ask; the server decides.
namespace online {

inline constexpr int kProtocolVersion = 1;
// The largest message a client may send, and the largest the server sends.
inline constexpr std::size_t kMaxRequestBytes = 2048;
inline constexpr std::size_t kMaxUpdateBytes = 16384;
inline constexpr int kRequestMaxDepth = 4;
inline constexpr int kNameMaxChars = 16;
inline constexpr double kTurnSeconds = 30;

// What a client asks for.
struct Request {
    enum class Kind : uint8_t { Create, Join, Resume, Start, Reveal, Move, Leave };
    Kind kind = Kind::Create;
    int deck = 52;                 // Create
    int seats = 4;                 // Create: 2 to 4
    std::optional<uint32_t> seed;  // Create: the deal's seed, for tests
    std::string name;              // Create, Join
    std::string code;              // Join, Resume: as typed
    std::string token;             // Resume
    int turn = 0;                  // Move: the turn the move answers
    bool turnOver = false;         // Move: the turn-over request
    bool drawn = false;            // Move: the drawn card, else the own top card
    int to = 0;                    // Move: the seat that receives the card
};

// Why a message is refused; its name is the "error" member of the reply.
enum class Refusal : uint8_t {
    BadJson,
    TooLarge,
    BadVersion,
    BadType,
    BadField,
    SeedNotAllowed,
    NoTable,
    TableFull,
    NotSeated,
    AlreadySeated,
    BadToken,
    NotHost,
    NotNow,
    NotYourTurn,
    StaleTurn,
    Illegal,
    RateLimited,
    TooManyTables,
};
const char* refusalName(Refusal refusal);

struct Parsed {
    std::optional<Request> request;
    Refusal refusal = Refusal::BadJson;
};
// Reads one client message, checking every field's type, range and length.
Parsed parseRequest(std::string_view text);

// A display name as the table shows it: 1 to 16 characters of well-formed UTF-8 without control
// characters, surrounding spaces removed; none when it cannot be one.
std::optional<std::string> displayName(std::string_view raw);

// The client's messages.
std::string createRequest(int deck, int seats, std::string_view name, std::optional<uint32_t> seed);
std::string joinRequest(std::string_view code, std::string_view name);
std::string resumeRequest(std::string_view code, std::string_view token);
std::string startRequest();
std::string revealRequest();
std::string moveRequest(int turn, bool drawn, int to);
std::string turnOverRequest(int turn);
std::string leaveRequest();

// The server's replies that are not table updates.
std::string refusalMessage(Refusal refusal);
std::string seatedMessage(std::string_view code, int seat, std::string_view token);

}  // namespace online
