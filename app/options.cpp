#include "app/options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace lomirka {
namespace {

template <class T>
T number(std::string_view flag, std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw UsageError(std::string(flag) + " needs a number, not \"" + std::string(text) + "\"");
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) throw UsageError(std::string(flag) + " needs a finite number");
    return value;
}

model::Level level(std::string_view flag, std::string_view text) {
    if (auto l = model::levelNamed(text)) return *l;
    throw UsageError(std::string(flag) + ": the levels are easy, normal and strong, not \"" +
                     std::string(text) + "\"");
}

// "WxH": each side from 90 to 16384 pixels.
PixelSize pixelSize(std::string_view flag, std::string_view text) {
    auto x = text.find('x');
    if (x == std::string_view::npos)
        throw UsageError(std::string(flag) + " needs WIDTHxHEIGHT, not \"" + std::string(text) + "\"");
    PixelSize size{number<int>(flag, text.substr(0, x)), number<int>(flag, text.substr(x + 1))};
    if (size.width < 90 || size.height < 90 || size.width > 16384 || size.height > 16384)
        throw UsageError(std::string(flag) + " sides must lie between 90 and 16384 pixels");
    return size;
}

}  // namespace

const char* usageText() {
    return "usage: lomirka [--headless] [--scene NAME] [--seed N] [--until S] [--prefs PATH]\n"
           "               [--resources DIR] [--cfg-url URL] [--players 2|3|4] [--deck 36|52]\n"
           "               [--bot] [--bot-miss R] [--input FILE] [--games K] [--trace-state]\n"
           "               [--trace-ui] [--screenshot PATH --at S] [--speed F] [--log PATH|-]\n"
           "               [--new-game] [--size WxH] [--level easy|normal|strong]\n"
           "       lomirka --simulate N [--players 2|3|4] [--deck 36|52] [--seed N] [--bot-miss R]\n"
           "               [--level L | --compare L1,L2] [--trace-state] [--prefs PATH] [--resources DIR]\n"
           "       lomirka --stats\n";
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) throw UsageError(std::string(flag) + " needs a value");
            return argv[++i];
        };
        if (flag == "--headless")
            o.headless = true;
        else if (flag == "--scene")
            o.scene = value();
        else if (flag == "--seed")
            o.seed = number<uint64_t>(flag, value());
        else if (flag == "--until")
            o.until = number<double>(flag, value());
        else if (flag == "--prefs")
            o.prefsPath = value();
        else if (flag == "--resources")
            o.resourcesDir = value();
        else if (flag == "--cfg-url")
            o.cfgUrl = value();
        else if (flag == "--players") {
            o.players = number<int>(flag, value());
            if (*o.players < 2 || *o.players > 4) throw UsageError("--players must be 2, 3 or 4");
        } else if (flag == "--deck") {
            o.deck = number<int>(flag, value());
            if (*o.deck != 36 && *o.deck != 52) throw UsageError("--deck must be 36 or 52");
        } else if (flag == "--bot")
            o.bot = true;
        else if (flag == "--bot-miss") {
            o.botMiss = number<double>(flag, value());
            if (o.botMiss < 0 || o.botMiss > 1) throw UsageError("--bot-miss must lie between 0 and 1");
        } else if (flag == "--input")
            o.inputFile = value();
        else if (flag == "--games") {
            o.games = number<int>(flag, value());
            if (o.games < 1) throw UsageError("--games must be at least 1");
        } else if (flag == "--trace-state")
            o.traceState = true;
        else if (flag == "--trace-ui")
            o.traceUi = true;
        else if (flag == "--log")
            o.log = value();
        else if (flag == "--screenshot")
            o.screenshot = value();
        else if (flag == "--at") {
            o.screenshotAt = number<double>(flag, value());
            if (o.screenshotAt < 0) throw UsageError("--at must not be negative");
        } else if (flag == "--speed") {
            o.speed = number<double>(flag, value());
            if (o.speed <= 0) throw UsageError("--speed must be above 0");
        } else if (flag == "--size") {
            o.size = pixelSize(flag, value());
        } else if (flag == "--simulate") {
            o.simulate = number<int>(flag, value());
            if (o.simulate < 1) throw UsageError("--simulate must be at least 1");
        } else if (flag == "--level") {
            o.level = level(flag, value());
        } else if (flag == "--compare") {
            std::string_view both = value();
            auto comma = both.find(',');
            if (comma == std::string_view::npos) throw UsageError("--compare needs two levels: LEVEL,LEVEL");
            o.compare = std::pair{level(flag, both.substr(0, comma)), level(flag, both.substr(comma + 1))};
        } else if (flag == "--new-game")
            o.newGame = true;
        else if (flag == "--stats")
            o.stats = true;
        else if (flag == "--help" || flag == "-h")
            throw UsageError("help");
        else
            throw UsageError("unknown option " + std::string(flag));
    }
    if (o.compare && o.simulate == 0) throw UsageError("--compare needs --simulate N");
    if (o.compare && (o.level || o.traceState))
        throw UsageError("--compare plays both levels and traces none");
    if (o.until < 0 && o.until != -1) throw UsageError("--until must not be negative");
    if (!o.screenshot.empty() && o.screenshotAt < 0) throw UsageError("--screenshot needs --at S");
    if (o.screenshot.empty() && o.screenshotAt >= 0) throw UsageError("--at needs --screenshot PATH");
    return o;
}

}  // namespace lomirka
