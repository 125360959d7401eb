// Frame time (update and draw) of our renderer on a full table: the felt, five seats with name
// plates, the turn line, the pause control and 52 cards with front and back, during the deal (a
// flight every 0.05 s) and mid-game (a flight with a flip every 0.5 s). Compare with
// bare_sdl_bench --quads N, N as printed here.
//   render_bench [--size WxH] [--renderer opengl|software] [--frames F] [--no-vsync]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/second_thread.h"
#include "platform/backends/sdl/game_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/tween.h"
#include "platform/engine/ui.h"
#include "platform/system/resources.h"

using namespace platform;

namespace {

// Has no behaviour of its own; main() puts it on the canvas to have a component on which to start
// the coroutines.
struct Host : Component {};

// Works on a copy, so the frame times keep their order, and rounds to the nearest index: p99 of
// 190 frames is 187.11, index 187. The vector must not be empty, or size() - 1 wraps around.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

GameObject* image(const std::string& name, GameObject* parent, const std::string& sprite, Vec2 size) {
    GameObject* o = CreateObject(name, parent);
    o->rectSize = size;
    auto* img = o->AddComponent<Image>();
    if (!sprite.empty()) {
        auto t = Texture::load(sprite);
        img->sprite = Sprite::Create(t, {0, 0, float(t->width), float(t->height)}, {0.5f, 0.5f});
    }
    return o;
}

GameObject* label(GameObject* parent, const std::string& text, int size, Vec2 box) {
    GameObject* o = CreateObject("label", parent);
    o->rectSize = box;
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return o;
}

struct Table {
    GameObject* canvas;
    std::vector<GameObject*> cards;
    // Where cards fly to, in the units of the 1080 by 1920 felt.
    std::vector<Vec2> seats{{540, 1000}, {200, 1500}, {880, 1500}, {880, 500}, {540, 250}};
};

Table buildTable() {
    Table t;
    t.canvas = CreateObject("Canvas");
    t.canvas->AddComponent<Canvas>()->Awake();
    image("felt", t.canvas, "ui/felt", {1080, 1920});
    for (size_t s = 0; s < t.seats.size(); ++s) {
        GameObject* seat = CreateObject("Player" + std::to_string(s), t.canvas);
        seat->AddComponent<CanvasGroup>();
        seat->setPosition({t.seats[s].x, t.seats[s].y - 190, 0});
        GameObject* plate = image("name_bg", seat, "ui/panel", {300, 70});
        label(plate, "Игрок " + std::to_string(s), 40, {300, 70});
    }
    GameObject* turn = label(t.canvas, "Ход: <color=#ffd84a>Игрок 2</color>", 56, {1000, 100});
    turn->setPosition({540, 1800, 0});
    image("pause", t.canvas, "ui/icon_pause", {120, 120})->setPosition({990, 1830, 0});
    // Sprite names are suit * 100 + rank, from 102 to 414, which makes 52 cards.
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 2; rank <= 14; ++rank) {
            GameObject* card = CreateObject("Card", t.canvas);
            card->rectSize = {168, 240};
            card->setPosition({540, 1200, 0});
            // The back must be child 0 and the front child 1, as flyAndFlip() fetches them by
            // index. The front starts turned 90 degrees, edge-on, so the card lies face down.
            image("back", card, "cards/back", {168, 240});
            image("front", card, "cards/" + std::to_string(suit * 100 + rank), {168, 240})->localAngles = {
                0, 90, 0};
            t.cards.push_back(card);
        }
    return t;
}

// Move, tilt and flip run together. The flip turns the visible side edge-on, then opens the other,
// 0.2 s each; with the 0.5 s move everything ends by the time play() starts the next flight.
void flyAndFlip(GameObject* card, Vec2 to, float tilt) {
    card->SetAsLastSibling();
    DOMove(card, {to.x, to.y, 0}, 0.5f);
    DOLocalRotate(card, {0, 0, tilt}, 0.2f);
    GameObject* back = card->child(0);
    GameObject* front = card->child(1);
    // At rest the front is at 0 or 90 degrees, so 45 separates the two states.
    bool faceUp = front->localAngles.y < 45;
    GameObject* first = faceUp ? front : back;
    GameObject* second = faceUp ? back : front;
    auto seq = Sequence();
    seq->Append(DOLocalRotate(first, {0, 90, 0}, 0.2f));
    seq->Append(DOLocalRotate(second, {0, 0, 0}, 0.2f));
}

// Holds the table by reference, so the table must outlive the coroutine. All cards share the name
// "Card", so each gets the same tilt: 4 * 7 = 28, 28 % 13 = 2, 2 - 7 = -5 degrees.
Routine deal(Table& t) {
    for (GameObject* card : t.cards) {
        DOMove(card, {540, 1000, 0}, 0.5f);
        DOLocalRotate(card, {0, 0, float(int(card->name.size() * 7) % 13 - 7)}, 0.2f);
        co_await WaitSeconds{0.05};
    }
}

// Never ends by itself. Steps of 17 share no factor with 52, so every card flies once before one
// repeats: 0, 17, 34, 51, 16 and so on.
Routine play(Table& t) {
    for (int move = 0;; ++move) {
        GameObject* card = t.cards[(move * 17) % t.cards.size()];
        flyAndFlip(card, t.seats[move % t.seats.size()], float(move % 13 - 7));
        co_await WaitSeconds{0.5};
    }
}

// Counts a text as one quad and leaves out what is transparent or edge-on, such as the hidden side
// of a card. With the cards at rest and nothing faded that is the felt, 5 plates, 5 names, the
// turn line, the pause control and 52 cards: 65.
int drawnQuads(const Engine& engine) {
    int n = 0;
    engine.world.forEach([&](GameObject* o) {
        bool drawn = o->GetComponent<Image>() || o->GetComponent<Text>();
        float y = o->worldAngles().y;
        if (drawn && effectiveAlpha(o) > 0 && std::abs(std::cos(y * 3.14159265f / 180)) > 0.01f) ++n;
    });
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    sdl::WindowSettings settings;
    int frames = 600;
    // An option with a value needs an argument after it, and is ignored when it comes last;
    // --no-vsync may stand at the end.
    for (int i = 1; i + 1 < argc || (i < argc && std::string(argv[i]) == "--no-vsync"); ++i) {
        std::string a = argv[i];
        if (a == "--size")
            std::sscanf(argv[++i], "%dx%d", &settings.width, &settings.height);
        else if (a == "--renderer")
            settings.renderer = std::string(argv[++i]) == "software" ? sdl::RendererKind::Software
                                                                     : sdl::RendererKind::Accelerated;
        else if (a == "--frames")
            frames = std::stoi(argv[++i]);
        else if (a == "--no-vsync")
            settings.vsync = false;
    }
    // Must come before buildTable(), which loads its textures by name.
    Resources::setRoot(LOMIRKA_RESOURCES);
    SecondThread alive;
    Engine engine;
    sdl::GameWindow window(settings);
    Table table = buildTable();
    auto* host = table.canvas->AddComponent<Host>();

    bool open = true;
    // Events are polled outside the timed part. Closing the window ends the loop early, so fewer
    // times than asked may come back.
    auto measure = [&](int count) {
        std::vector<double> times;
        for (int i = 0; open && i < count; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) open = false;  // also SIGTERM
            Uint64 start = SDL_GetPerformanceCounter();
            // A fixed step, whatever the frame really took, so the same frames show the same
            // animation on a slow and a fast machine.
            engine.step(1.0 / 60);
            window.draw(engine, true);
            window.show();
            times.push_back(double(SDL_GetPerformanceCounter() - start) /
                            double(SDL_GetPerformanceFrequency()) * 1000);
        }
        return times;
    };
    host->StartCoroutine(deal(table));
    // 190 frames of 1/60 s are 3.17 s of animation: 52 starts 0.05 s apart take 2.6 s and the last
    // flight 0.5 s, so the deal is over before play() begins.
    auto dealing = measure(190);
    host->StartCoroutine(play(table));
    auto midGame = measure(frames);
    // Keeps empty vectors from percentile() when the window was closed early.
    if (dealing.empty() || midGame.empty()) return 1;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.window(), &w, &h);
    std::printf(
        "ours %dx%d %s quads %d: deal median %.2f ms p99 %.2f ms; mid-game median %.2f ms p99 %.2f ms; "
        "peak RSS %.1f MB\n",
        w, h, window.rendererName().c_str(), drawnQuads(engine), percentile(dealing, 0.5),
        percentile(dealing, 0.99), percentile(midGame, 0.5), percentile(midGame, 0.99),
        usage.ru_maxrss / 1024.0);
    return 0;
}
