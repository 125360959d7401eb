// The reference for the renderer: a bare SDL2 program that opens the game's window and draws N
// textured quads per frame: the felt over the whole window, then rotated cards (the 52 faces and
// the back, 168 x 240, scaled to the window), and a text line. Prints the frame time (clear, draw, present)
// and the peak resident memory.
//   bare_sdl_bench [--size WxH] [--renderer opengl|software] [--quads N] [--frames F] [--no-vsync]
//                  [--first-frame]
// --first-frame ends after the first frame is shown. SIGTERM ends it after the frame it is drawing.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The default size is half of the 1080 x 1920 layout in which positions are computed.
struct Settings {
    int width = 540, height = 960;
    bool software = false;
    int quads = 60;
    int frames = 600;
    bool firstFrameOnly = false;
    bool vsync = true;
};

Settings parse(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and advances i, so the loop does not read a value as an
        // option. After the last argument it gives an empty string.
        auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--size")
            std::sscanf(next().c_str(), "%dx%d", &s.width, &s.height);
        else if (a == "--renderer")
            s.software = next() == "software";
        else if (a == "--quads")
            s.quads = std::stoi(next());
        else if (a == "--frames")
            s.frames = std::stoi(next());
        else if (a == "--first-frame")
            s.firstFrameOnly = true;
        else if (a == "--no-vsync")
            s.vsync = false;
    }
    return s;
}

// Takes the nearest rank from a sorted copy, leaving the caller's frame order alone: for 600
// times, p = 0.99 gives int(0.99 * 599 + 0.5) = 593. The list must not be empty, because size() -
// 1 would wrap around.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

}  // namespace

int main(int argc, char** argv) {
    Settings s = parse(argc, argv);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, s.software ? "0" : "1");
    // SDL reads the scale quality when a texture is created, so this has to precede the image
    // loading.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                          s.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // With vsync, presenting can wait for the display, and that wait is part of the measured time.
    // --no-vsync removes it; the software renderer is not asked for vsync at all.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1,
                           s.software ? SDL_RENDERER_SOFTWARE
                                      : SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!window || !renderer) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    std::string root = LOMIRKA_RESOURCES;
    std::vector<SDL_Texture*> cards;
    // File names are suit * 100 + rank, from 102 to 414. The 52 faces take indices 0 to 51 and the
    // back follows at 52, so the draw loop cycles through 53 textures.
    for (int suit = 1; suit <= 4; ++suit)
        for (int rank = 2; rank <= 14; ++rank)
            cards.push_back(IMG_LoadTexture(
                renderer, (root + "/cards/" + std::to_string(suit * 100 + rank) + ".png").c_str()));
    cards.push_back(IMG_LoadTexture(renderer, (root + "/cards/back.png").c_str()));
    SDL_Texture* felt = IMG_LoadTexture(renderer, (root + "/ui/felt.png").c_str());
    TTF_Font* font = TTF_OpenFont((root + "/fonts/DejaVuSans.ttf").c_str(), 32);
    // The text is rendered once, so the frame time covers only drawing its texture. The surface
    // stays until after the loop because its size is read in each frame.
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "Ход: Игрок 2", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, line);

    // One factor serves both axes and keeps the cards' proportions: width 540 gives 0.5 and a card
    // of 84 x 120.
    float k = float(s.width) / 1080;
    std::vector<double> times;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    bool open = true;
    for (int frame = 0; open && frame < (s.firstFrameOnly ? 1 : s.frames); ++frame) {
        // SDL turns SIGTERM and SIGINT into a quit event.
        SDL_Event e;
        // A quit event stops the next pass of the frame loop; the current frame is still drawn and
        // timed.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) open = false;
        // The clock starts after the events are drained, so their handling is not measured.
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_SetRenderDrawColor(renderer, 20, 90, 50, 255);
        SDL_RenderClear(renderer);
        if (s.quads > 0) SDL_RenderCopy(renderer, felt, nullptr, nullptr);
        // The felt is quad 0, so 60 quads mean the felt and 59 cards. The text line comes on top
        // of that count.
        for (int i = 1; i < s.quads; ++i) {
            // Positions wrap at the layout's edges: in frame 0, card 12 has x = 1164 - 1080 = 84
            // and y = 2532 - 1920 = 612.
            float x = std::fmod(float(i * 97 + frame * 3), 1080.0f),
                  y = std::fmod(float(i * 211 + frame * 2), 1920.0f);
            // Imitates a card turning about its vertical axis by narrowing it. The width runs
            // between 0 and full, repeating about every 63 frames, and each card is 9 frames ahead
            // of the one before it.
            float narrow = std::fabs(std::cos((frame + i * 9) * 0.05f));
            SDL_FRect dest{x * k, y * k, 168 * k * narrow, 240 * k};
            // Cards start tilted between -7 and 6 degrees and turn 0.1 degree more per frame, so
            // the copies are rotated ones.
            SDL_RenderCopyExF(renderer, cards[i % cards.size()], nullptr, &dest, (i % 14) - 7.0 + frame * 0.1,
                              nullptr, SDL_FLIP_NONE);
        }
        SDL_FRect at{40 * k, 1800 * k, float(line->w) * k * 2, float(line->h) * k * 2};
        SDL_RenderCopyF(renderer, text, nullptr, &at);
        SDL_RenderPresent(renderer);
        times.push_back(double(SDL_GetPerformanceCounter() - start) / double(frequency) * 1000);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024.
    std::printf("bare %dx%d %s quads %d: frame median %.2f ms p99 %.2f ms, peak RSS %.1f MB\n", s.width,
                s.height, info.name, s.quads, percentile(times, 0.5), percentile(times, 0.99),
                usage.ru_maxrss / 1024.0);
    SDL_FreeSurface(line);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
