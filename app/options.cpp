/*
 * Defines the command line from a single table, kOptions, which drives the parsing, the --help
 * text and the error messages. parseOptions builds getopt's table from it, maps each returned code
 * back to its entry and lets that entry's function check the value and store it in Options. Rules
 * that involve several options are checked after the loop, when all words have been read. Bad
 * input leaves as a UsageError whose text names the option or word at fault.
 */
#include "app/options.h"

#include <getopt.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace lomirka {
namespace {

// One option's value as given, for its option's checks.
struct Value {
    std::string flag;  // "--name"
    std::string_view text;

    // Reads the whole text as a T or throws. "12x" is refused because parsing stops before the x,
    // an empty text because it holds no digits, and a value too large for T because from_chars
    // reports it out of range. For an unsigned T a minus sign is refused too.
    template <class T>
    T number() const {
        T value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size())
            throw UsageError(std::string(flag) + " needs a number, not \"" + std::string(text) + "\"");
        // from_chars accepts "inf" and "nan". A NaN would also slip through the range check in
        // within(), as both of its comparisons would be false.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(value)) throw UsageError(std::string(flag) + " needs a finite number");
        return value;
    }
};

// Every option of the program, in the order --help lists them. An option is one line here: its
// name, its value's name (none for a switch), its meaning for --help and the manual page, and what
// it sets.
struct OptionSpec {
    const char* name;
    const char* value;  // nullptr: a switch
    const char* help;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*apply)(Options&, const Value&);
};

model::Level level(const std::string& flag, std::string_view text) {
    if (auto l = model::levelNamed(text)) return *l;
    throw UsageError(flag + ": the levels are easy, normal and strong, not \"" + std::string(text) + "\"");
}

// "WxH": each side from 90 to 16384 pixels.
PixelSize pixelSize(const Value& v) {
    auto x = v.text.find('x');
    if (x == std::string_view::npos)
        throw UsageError(v.flag + " needs WIDTHxHEIGHT, not \"" + std::string(v.text) + "\"");
    // Both halves keep the original flag, so an error in either names the option typed. "1280x720"
    // gives 1280 and 720; "1x2x3" fails because the second half, "2x3", is not a number.
    PixelSize size{Value{v.flag, v.text.substr(0, x)}.number<int>(),
                   Value{v.flag, v.text.substr(x + 1)}.number<int>()};
    if (size.width < 90 || size.height < 90 || size.width > 16384 || size.height > 16384)
        throw UsageError(v.flag + " sides must lie between 90 and 16384 pixels");
    return size;
}

// Both bounds are allowed values. Their type picks how the text is read: 0.0 and 1.0 parse a
// double, 2 and 4 an int. The rule completes a sentence that begins with the flag, as in
// "--players must be 2, 3 or 4".
template <class T>
T within(const Value& v, T low, T high, const char* rule) {
    T value = v.number<T>();
    if (value < low || value > high) throw UsageError(std::string(v.flag) + " " + rule);
    return value;
}

constexpr double kHuge = 1e300;

// Codes are computed from positions at each parse, so entries can be added or moved freely. When
// an option is repeated its function runs again and the last value stands.
const OptionSpec kOptions[] = {
    {"headless", nullptr,
     "no window and no sound: the game clock runs as fast as the machine allows, skipping the "
     "frames in which nothing would happen",
     [](Options& o, const Value&) { o.headless = true; }},
    {"until", "S", "stop after S seconds of game clock",
     [](Options& o, const Value& v) { o.until = within(v, 0.0, kHuge, "must not be negative"); }},
    {"scene", "NAME", "start in that scene (Splash, Menu, Lomirka, SampleScene)",
     [](Options& o, const Value& v) { o.scene = v.text; }},
    {"seed", "N", "repeat every random draw exactly",
     [](Options& o, const Value& v) { o.seed = v.number<uint64_t>(); }},
    {"prefs", "PATH", "the settings file (default $XDG_CONFIG_HOME/lomirka/settings.json)",
     [](Options& o, const Value& v) { o.prefsPath = v.text; }},
    {"resources", "DIR",
     "packaged pictures, sounds, scenes and templates (default: next to the program, else the "
     "source tree's resources/)",
     [](Options& o, const Value& v) { o.resourcesDir = v.text; }},
    {"speed", "F", "run the game clock F times as fast as the wall clock",
     [](Options& o, const Value& v) {
         o.speed = v.number<double>();
         // Zero itself is refused, which within() could not express, as it accepts its lower
         // bound.
         if (o.speed <= 0) throw UsageError("--speed must be above 0");
     }},
    {"cfg-url", "URL", "fetch the remote ad configuration from URL instead of the packaged one",
     [](Options& o, const Value& v) { o.cfgUrl = v.text; }},
    {"players", "P", "store 2 to 4 players for the run, as the menu would",
     [](Options& o, const Value& v) { o.players = within(v, 2, 4, "must be 2, 3 or 4"); }},
    {"deck", "D", "store a deck of 36 or 52 cards for the run, as the menu would",
     [](Options& o, const Value& v) {
         o.deck = v.number<int>();
         if (*o.deck != 36 && *o.deck != 52) throw UsageError("--deck must be 36 or 52");
     }},
    {"bot", nullptr, "an automatic player takes the human's seat, through the same pointer path as a person",
     [](Options& o, const Value&) { o.bot = true; }},
    {"bot-miss", "R", "the automatic player misses a possible placement with probability R",
     [](Options& o, const Value& v) { o.botMiss = within(v, 0.0, 1.0, "must lie between 0 and 1"); }},
    {"input", "FILE",
     "timed pointer and key events, one a line: SECONDS KIND X Y, in logical units (1080 x 1920, "
     "origin lower left)",
     [](Options& o, const Value& v) { o.inputFile = v.text; }},
    {"games", "K", "end the run after K games",
     [](Options& o, const Value& v) { o.games = within(v, 1, 1 << 30, "must be at least 1"); }},
    {"trace-state", nullptr,
     "one STATE {...} JSON line on standard output after the deal, every turn step, move, rotate "
     "request and game end",
     [](Options& o, const Value&) { o.traceState = true; }},
    {"trace-ui", nullptr,
     "one UI {...} JSON line on standard output whenever a scene starts or a panel opens or "
     "closes, listing every visible control",
     [](Options& o, const Value&) { o.traceUi = true; }},
    {"log", "PATH",
     "write the log to PATH, or with - to standard output (default: a file in "
     "$XDG_STATE_HOME/lomirka/ for a window, standard error without one)",
     [](Options& o, const Value& v) { o.log = v.text; }},
    {"screenshot", "PATH", "save the window's picture at the time --at gives, and exit",
     [](Options& o, const Value& v) { o.screenshot = v.text; }},
    {"at", "S", "the screenshot's moment, in seconds of game clock",
     [](Options& o, const Value& v) { o.screenshotAt = within(v, 0.0, kHuge, "must not be negative"); }},
    {"size", "WxH", "the window's (or the screenshot's) size in pixels for this run",
     [](Options& o, const Value& v) { o.size = pixelSize(v); }},
    {"level", "LEVEL", "the computer players' level: easy, normal or strong",
     [](Options& o, const Value& v) { o.level = level(v.flag, v.text); }},
    {"compare", "L1,L2", "with --simulate: play every deal under both levels and compare them",
     [](Options& o, const Value& v) {
         auto comma = v.text.find(',');
         if (comma == std::string_view::npos) throw UsageError("--compare needs two levels: LEVEL,LEVEL");
         // "easy,strong" is cut at the first comma into easy and strong; their order is kept in
         // the pair.
         o.compare =
             std::pair{level(v.flag, v.text.substr(0, comma)), level(v.flag, v.text.substr(comma + 1))};
     }},
    {"new-game", nullptr, "a kept game is not offered: the table deals a new game",
     [](Options& o, const Value&) { o.newGame = true; }},
    {"stats", nullptr, "print the statistics as one JSON object and exit",
     [](Options& o, const Value&) { o.stats = true; }},
    {"simulate", "N",
     "play N whole games on the table's rules alone, without a scene, a clock or a window, and "
     "print each seat's wins",
     [](Options& o, const Value& v) { o.simulate = within(v, 1, 1 << 30, "must be at least 1"); }},
    {"online", "URL",
     "take a seat at a table of the online server at URL (ws://HOST:PORT; several, separated by commas "
     "or blanks, are tried in turn) in the window, or without one with --headless or --bot; with --create "
     "or --join",
     [](Options& o, const Value& v) { o.online = v.text; }},
    {"create", nullptr, "with --online: open a table (--deck, --players) and print ROOM CODE",
     [](Options& o, const Value&) { o.create = true; }},
    {"join", "CODE", "with --online: sit at the table of that code, or come back to the seat kept for it",
     [](Options& o, const Value& v) { o.join = v.text; }},
    {"persons", "N",
     "with --create: start once N persons, this one included, sit; the other seats are computers",
     [](Options& o, const Value& v) { o.persons = within(v, 1, 4, "must be 1 to 4"); }},
    {"help", nullptr, "print this help and exit", [](Options& o, const Value&) { o.help = true; }},
    {"version", nullptr, "print the version and exit", [](Options& o, const Value&) { o.version = true; }},
};

constexpr int kShortHelp = 'h';
// Starts above every character code, so no long option can be mistaken for 'h', '?' or ':'. For
// example, "scene" at index 2 has the code 258.
constexpr int kFirstLong = 256;  // getopt's value of kOptions[i] is kFirstLong + i

// The options whose name starts with `typed` (getopt takes an unambiguous abbreviation).
int namesStartingWith(std::string_view typed) {
    int n = 0;
    // substr stops at the end of a shorter name, which then simply differs. "trace" counts 2, for
    // trace-state and trace-ui.
    for (const auto& spec : kOptions) n += std::string_view(spec.name).substr(0, typed.size()) == typed;
    return n;
}

// Finds the entry by name, so -h keeps working wherever "help" stands in the table.
int helpCode() {
    for (const auto& spec : kOptions)
        if (std::string_view(spec.name) == "help") return kFirstLong + int(&spec - kOptions);
    return -1;
}

// Words the message for a word getopt rejected. A code from kFirstLong up means the option was
// recognized but misused: one that takes a value lacked it, or a switch was given one, as in
// "--bot=1". Otherwise the word itself shows whether it was ambiguous or unknown.
std::string refusal(int code, const char* word) {
    if (code >= kFirstLong) {
        const OptionSpec& spec = kOptions[code - kFirstLong];
        return std::string("--") + spec.name + (spec.value ? " needs a value" : " takes no value");
    }
    std::string_view typed = word;
    // Drops a value attached with '=', so that "--trace=1" is matched as "--trace".
    typed = typed.substr(0, typed.find('='));
    if (typed.substr(0, 2) == "--" && namesStartingWith(typed.substr(2)) > 1)
        return "option " + std::string(typed) + " is ambiguous";
    return "unknown option " + std::string(word);
}

// `text` wrapped into lines of at most `width` characters, each after `indent` spaces but the
// first, which continues the line already begun.
std::string wrapped(std::string_view text, size_t indent, size_t width) {
    std::string out;
    // Counts from the indent because the caller has already filled the first line up to there.
    size_t column = indent;
    while (!text.empty()) {
        size_t space = text.find(' ');
        std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
        // The first test keeps a word longer than the line from being preceded by an empty line.
        // With indent 2 and width 7, "aa bb cc" puts aa and bb on the first line, ending at column
        // 7; cc would reach 10 and moves to the next.
        if (column > indent && column + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
    }
    return out + '\n';
}

}  // namespace

std::string usageText() {
    constexpr size_t kHelpColumn = 26, kWidth = 79;
    std::string text =
        "Usage: lomirka [OPTION]...\n"
        "  or:  lomirka --simulate N [--level LEVEL | --compare L1,L2] [OPTION]...\n"
        "  or:  lomirka --stats\n"
        "Play Lomirka, a card game for one person against one to three computer players.\n"
        "\n"
        "Options:\n";
    for (const auto& spec : kOptions) {
        // Both beginnings are eight characters long, so the long names line up.
        std::string head = std::string(spec.name) == "help" ? "  -h, --" : "      --";
        head += spec.name;
        if (spec.value) head += std::string(" ") + spec.value;
        // At least two blanks separate an option from its help. A head of 24 characters still fits
        // before column 26; one of 25 gets a line of its own, with the help starting below it.
        head += head.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                               : '\n' + std::string(kHelpColumn, ' ');
        text += head + wrapped(spec.help, kHelpColumn, kWidth);
    }
    // Keep these codes in step with what main() and the run functions return.
    text += "\n" + wrapped(
                       "Exit status: 0 after a clean run; 1 for a stalled run, a run that --until "
                       "ends before its --games, or an error; 2 for a bad option.",
                       0, kWidth);
    return text;
}

std::string versionText() {
    // LOMIRKA_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    return "lomirka " LOMIRKA_VERSION "\n";
}

// Uses getopt's global variables, so two parses must not run at the same time.
Options parseOptions(int argc, char** argv) {
    std::vector<option> table;
    for (const auto& spec : kOptions)
        table.push_back({spec.name, spec.value ? required_argument : no_argument, nullptr,
                         kFirstLong + int(&spec - kOptions)});
    // getopt_long finds the end of the table by this all-zero entry.
    table.push_back({});
    Options o;
    ::opterr = 0;
    ::optind = 0;  // a new parse, from argv[1]
    for (;;) {
        // The leading colon makes a missing value return ':' instead of '?'. With opterr at 0
        // getopt prints nothing itself, and refusal() supplies the message.
        int code = ::getopt_long(argc, argv, ":h", table.data(), nullptr);
        if (code == -1) break;
        if (code == kShortHelp) code = helpCode();
        // optopt holds the code of a recognized but misused long option, and optind has moved past
        // the word at fault.
        if (code == '?' || code == ':') throw UsageError(refusal(::optopt, argv[::optind - 1]));
        const OptionSpec& spec = kOptions[code - kFirstLong];
        // optarg is null for a switch, and a string_view must not be built from null.
        spec.apply(o, Value{std::string("--") + spec.name, ::optarg ? ::optarg : ""});
        // Returns at once, so later words and the combination rules below cannot stop help from
        // being printed; a bad word before it still does.
        if (o.help || o.version) return o;
    }
    if (::optind < argc) throw UsageError("unexpected argument " + std::string(argv[::optind]));
    // Zero means --simulate was not given, since the option itself accepts only 1 and up.
    if (o.compare && o.simulate == 0) throw UsageError("--compare needs --simulate N");
    if (o.compare && (o.level || o.traceState))
        throw UsageError("--compare plays both levels and traces none");
    // The two sides are equal when both --create and --join are given or when neither is, and both
    // cases are refused.
    if (!o.online.empty() && o.create == !o.join.empty())
        throw UsageError("--online needs either --create or --join CODE");
    if (o.online.empty() && (o.create || !o.join.empty()))
        throw UsageError("--create and --join need --online URL");
    // A negative time marks --at as not given; the option itself accepts 0 and up, so a screenshot
    // at 0 is valid.
    if (!o.screenshot.empty() && o.screenshotAt < 0) throw UsageError("--screenshot needs --at S");
    if (o.screenshot.empty() && o.screenshotAt >= 0) throw UsageError("--at needs --screenshot PATH");
    return o;
}

}  // namespace lomirka
