/*
 * Turns picture files into SDL textures, decoding ahead of use on worker threads where the
 * platform has them. startDecoding() queues a batch; a worker claims an index, fills decoded[i]
 * and sets ready[i], and the thread that owns the renderer later takes the surface and makes the
 * texture in add(). Workers touch only their batch and the pixel cache, so textures_ and batches_
 * need no lock. Large pictures are scaled to the size shown and pass through the pixel cache.
 * attach() has to come before pictures are taken, since one taken without a renderer gets an entry
 * with no texture.
 */
#include "platform/backends/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/backends/sdl/png_file.h"
#include "platform/system/log.h"

namespace platform::sdl {
namespace {

// Decoding threads of one batch: the largest picture on one, the rest shared by the others.
constexpr unsigned kMaxWorkers = 4;
// A picture shown up to this much larger than it was made is not made again.
constexpr float kScaleSlack = 1.1f;

bool large(const PictureRequest& p) {
    return p.width * p.height >= PixelCache::kMinPixels;
}

// The share of its size a picture is made at.
float madeScale(const PictureRequest& p) {
    // The clamp keeps a picture from being made larger than its own size or smaller than a
    // sixteenth of it: a scale of 0.02 becomes 0.0625.
    return large(p) ? std::clamp(p.scale, 1.0f / 16, 1.0f) : 1.0f;
}

std::string readFile(const std::string& path) {
    std::string bytes;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return bytes;
    if (std::fseek(in, 0, SEEK_END) == 0) {
        long size = std::ftell(in);
        std::rewind(in);
        if (size > 0) bytes.resize(size_t(size));
        // The second resize cuts the buffer to the bytes really read. A missing, unreadable or
        // empty file ends as an empty string, which decode() reports as a failure.
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    }
    std::fclose(in);
    return bytes;
}

// A copy of a picture decoded afresh, for the pixel cache once the picture is handed over.
struct ToKeep {
    // Freed by the caller that passed the struct. Stays null for a small picture, a hit in the
    // pixel cache or a failed decode, and then there is nothing to store.
    SDL_Surface* copy = nullptr;
    PixelCache::Source source;
    bool opaque = false;
};

// A large picture at the size it is shown, from the pixel cache when it holds it.
TextureCache::Decoded decode(const PictureRequest& p, const PixelCache& pixels, ToKeep* keep = nullptr) {
    std::string bytes = readFile(p.filePath);
    if (bytes.empty()) return {nullptr, false, "it cannot be read"};
    float scale = madeScale(p);
    // Rounds up, but first takes off a thousandth so that float error adds no pixel: a product of
    // 500.00003 gives 500, while 500.4 gives 501. The max keeps at least one pixel.
    int width = std::max(1, int(std::ceil(p.width * scale - 1e-3f)));
    int height = std::max(1, int(std::ceil(p.height * scale - 1e-3f)));
    PixelCache::Source source;
    if (large(p)) {
        source = PixelCache::Source::of(bytes);
        bool opaque = false;
        if (SDL_Surface* kept = pixels.load(source, width, height, &opaque)) return {kept, opaque, {}};
    }
    bool opaque = false;
    std::string why;
    SDL_Surface* picture = decodePng(bytes, &opaque, &why);
    if (!picture) return {nullptr, false, why};
    if (!large(p)) return {picture, opaque, {}};
    if (picture->w != width || picture->h != height) {
        SDL_Surface* shown = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        // If the scaled surface cannot be made or filled, the full-size picture is used in its
        // place.
        if (shown && SDL_SoftStretchLinear(picture, nullptr, shown, nullptr) == 0) {
            SDL_FreeSurface(picture);
            picture = shown;
        } else if (shown) {
            SDL_FreeSurface(shown);
        }
    }
    // With `keep` the caller gets a copy to store later, after it has handed the picture over;
    // without it the store happens here, before returning.
    if (keep)
        *keep = {SDL_DuplicateSurface(picture), source, opaque};
    else
        pixels.store(source, picture, opaque);
    return {picture, opaque, {}};
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, PixelCache pixels) : pixels_(std::move(pixels)) {
    if (renderer) attach(renderer);
}

void TextureCache::attach(SDL_Renderer* renderer) {
    renderer_ = renderer;
    SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixel) {
        SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 255, 255, 255));
        white_ = SDL_CreateTextureFromSurface(renderer_, pixel);
        SDL_FreeSurface(pixel);
    }
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

TextureCache::~TextureCache() {
    // Nothing cancels a batch, so the joins wait until its remaining pictures are decoded. Only
    // after that is it certain that no worker writes to `decoded`; surfaces already taken were
    // reset to null by take() and are not freed twice.
    for (auto& batch : batches_) {
        for (auto& t : batch->workers) t.join();
        for (auto& d : batch->decoded)
            if (d.surface) SDL_FreeSurface(d.surface);
    }
    for (auto& [path, entry] : textures_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (white_) SDL_DestroyTexture(white_);
}

void TextureCache::add(const PictureRequest& picture, const Decoded& decoded) {
    // The surface is consumed here: after this check it is freed whether or not a texture comes of
    // it.
    if (!decoded.surface)
        throw std::runtime_error("picture " + picture.filePath + " cannot be decoded: " + decoded.failure);
    SDL_Texture* texture = renderer_ ? SDL_CreateTextureFromSurface(renderer_, decoded.surface) : nullptr;
    SDL_FreeSurface(decoded.surface);
    auto [it, added] = textures_.try_emplace(picture.filePath);
    Entry& entry = it->second;
    // A new path keeps its empty entry, which makes known() true and get() return null without
    // another try or log line. A path that already had a texture keeps the old one and its old
    // scale.
    if (!texture) {
        if (added) log("cannot draw " + picture.filePath + ": " + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry = {texture, madeScale(picture), decoded.opaque};
}

void TextureCache::Batch::work() {
    // The atomic increment gives each index to one worker; a worker stops when its number reaches
    // the list's size.
    for (size_t i; (i = next++) < pictures.size();) {
        ToKeep keep;
        decoded[i] = decode(pictures[i], *pixels, &keep);
        // The release store pairs with the acquire in take() and takeDecoded(), so whoever sees
        // `true` also sees the finished decoded[i]. From here on the surface belongs to the taking
        // thread, which may free it at once, so this worker must use only its copy.
        ready[i].store(true, std::memory_order_release);
        ready[i].notify_all();
        if (!keep.copy) continue;
        pixels->store(keep.source, keep.copy, keep.opaque);
        SDL_FreeSurface(keep.copy);
    }
    // These are std::thread workers, not SDL threads, so SDL's per-thread data has to be released
    // by hand.
    SDL_TLSCleanup();
}

bool TextureCache::known(const PictureRequest& picture) const {
    float wanted = madeScale(picture);
    // An entry with no texture counts as known, so a refused picture is not decoded again.
    // Otherwise a picture made at 0.5 serves requests up to 0.55.
    if (auto it = textures_.find(picture.filePath);
        it != textures_.end() && (!it->second.texture || it->second.scale * kScaleSlack >= wanted))
        return true;
    return std::any_of(batches_.begin(), batches_.end(), [&](auto& b) {
        return std::any_of(b->pictures.begin(), b->pictures.end(), [&](auto& p) {
            return p.filePath == picture.filePath && madeScale(p) * kScaleSlack >= wanted;
        });
    });
}

void TextureCache::startDecoding(const std::vector<PictureRequest>& pictures) {
    std::vector<PictureRequest> missing;
    for (auto& p : pictures) {
        if (known(p)) continue;
        // A file asked for twice is decoded once, at the larger of the two scales.
        auto same =
            std::find_if(missing.begin(), missing.end(), [&](auto& m) { return m.filePath == p.filePath; });
        if (same == missing.end())
            missing.push_back(p);
        else
            same->scale = std::max(same->scale, p.scale);
    }
    if (missing.empty()) return;
#ifdef __EMSCRIPTEN__
    return;  // a page has no threads: each picture is decoded when first drawn
#endif
    // The largest first, so that it is never left for last.
    std::stable_sort(missing.begin(), missing.end(),
                     [](auto& a, auto& b) { return a.width * a.height > b.width * b.height; });
    // The batch lives behind a pointer because its workers hold its address while batches_ may
    // grow and move its elements.
    auto& batch = batches_.emplace_back(std::make_unique<Batch>(std::move(missing)));
    batch->pixels = &pixels_;
    // Ten pictures on eight cores get 4 threads, two pictures get 2. hardware_concurrency() may
    // return 0 when the count is unknown, hence the max with 1.
    size_t threads = std::min<size_t>({batch->pictures.size(), size_t(kMaxWorkers),
                                       size_t(std::max(1u, std::thread::hardware_concurrency()))});
    for (size_t t = 0; t < threads; ++t) batch->workers.emplace_back([b = batch.get()] { b->work(); });
}

void TextureCache::take(Batch& batch, size_t i) {
    if (batch.taken[i]) return;
    batch.ready[i].wait(false, std::memory_order_acquire);
    // Marked before add(), which may throw, so a failed picture is reported once and its batch can
    // still be dropped.
    batch.taken[i] = true;
    Decoded decoded = std::exchange(batch.decoded[i], {});
    add(batch.pictures[i], decoded);
}

void TextureCache::dropFinishedBatches() {
    std::erase_if(batches_, [](const std::unique_ptr<Batch>& b) {
        if (std::find(b->taken.begin(), b->taken.end(), false) != b->taken.end()) return false;
        // All pictures may be taken while a worker is still storing its last copy, so the join has
        // to come before the batch is freed.
        for (auto& t : b->workers) t.join();
        return true;
    });
}

void TextureCache::takeDecoded() {
    for (auto& batch : batches_)
        for (size_t i = 0; i < batch->pictures.size(); ++i)
            if (batch->ready[i].load(std::memory_order_acquire)) take(*batch, i);
    dropFinishedBatches();
}

void TextureCache::finishDecoding() {
    for (auto& batch : batches_)
        for (size_t i = 0; i < batch->pictures.size(); ++i) take(*batch, i);
    dropFinishedBatches();
}

SDL_Texture* TextureCache::get(const std::string& filePath, bool* opaque) {
    auto found = [&](const Entry& e) {
        if (opaque) *opaque = e.opaque;
        return e.texture;
    };
    if (auto it = textures_.find(filePath); it != textures_.end()) return found(it->second);
    bool onTheWay = false;
    for (auto& batch : batches_)
        for (size_t i = 0; i < batch->pictures.size(); ++i)
            if (batch->pictures[i].filePath == filePath) {
                // A file can be in two batches when it was asked for again larger; the later batch
                // is taken last, so its texture replaces the smaller one.
                take(*batch, i);
                onTheWay = true;
            }
    if (!onTheWay) add({filePath, 0, 0, 1}, decode({filePath, 0, 0, 1}, pixels_));
    auto it = textures_.find(filePath);
    // No entry exists if the picture failed in an earlier call and its batch is still held: take()
    // then returns at once without throwing.
    return it == textures_.end() ? nullptr : found(it->second);
}

}  // namespace platform::sdl
