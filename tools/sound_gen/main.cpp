// Synthesises the game's sound effects into WAV files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Synthesises six short mono effects in memory and writes them as 16-bit WAV files into the
// directory given on the command line. A generator function starts from a silent buffer, fills it
// with enveloped tones or filtered noise, and calls finish last, which sets the loudness and fades
// both ends. Levels before that step are therefore only relative, and the mix may go beyond 1. The
// noise seeds are fixed, so repeated runs draw the same noise.
constexpr int kRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

using Samples = std::vector<double>;

// Deterministic white noise in [-1, 1].
class Noise {
public:
    // The seed must not be zero: the shifts and xors would keep the state at zero and next() would
    // return -1 for ever.
    explicit Noise(uint32_t seed) : state_(seed) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// Two-pole resonant band-pass filter (RBJ biquad).
class BandPass {
public:
    // Dividing by a0 here saves a division per sample. In this form the x1 coefficient is zero and
    // the x2 one is -b0, which leaves b0_ * (x - x2_) in the filter step.
    BandPass(double freq, double q) {
        double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, a1_, a2_, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(seconds * kRate), 0.0);
}

// A soft attack followed by an exponential decay.
double pluck(double t, double attack, double decay) {
    // Callers round the start down to a whole sample, so the first t can be just below zero: a
    // start of 0.001 s gives sample 44, about 2 microseconds early.
    if (t < 0) return 0;
    // The quarter sine reaches 1 at t == attack, where the decay also starts from 1, so the
    // envelope has no step there.
    if (t < attack) return std::sin(0.5 * std::numbers::pi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// A tone with a few harmonics, added into `out` at `start` seconds.
void addNote(Samples& out, double start, double freq, double gain, double decay,
             const std::vector<double>& harmonics) {
    for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
        double t = i / double(kRate) - start, v = 0;
        // The last factor is 1 for the fundamental (h == 0) and falls faster for higher harmonics,
        // so the tone grows duller as it rings.
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(kTwoPi * freq * (h + 1) * t) * std::exp(-t * h * 2.0);
        out[i] += gain * pluck(t, 0.008, decay) * v;
    }
}

// A noise burst through a band-pass, added into `out` at `start` seconds.
void addNoiseBurst(Samples& out, Noise& noise, double start, double freq, double q, double attack,
                   double decay, double gain) {
    // The filter starts afresh for each burst, but the noise generator belongs to the caller and
    // moves on, so reordering bursts changes their sound.
    BandPass filter(freq, q);
    for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i)
        out[i] += gain * pluck(i / double(kRate) - start, attack, decay) * filter(noise.next());
}

// Scales to the given peak in dBFS and fades both ends so that nothing clicks.
void finish(Samples& s, double peakDb, double fadeIn, double fadeOut) {
    // The floor keeps an all-zero buffer from dividing by zero below.
    double peak = 1e-9;
    for (double v : s) peak = std::max(peak, std::abs(v));
    double gain = std::pow(10.0, peakDb / 20) / peak;
    size_t in = static_cast<size_t>(fadeIn * kRate), out = static_cast<size_t>(fadeOut * kRate);
    for (size_t i = 0; i < s.size(); ++i) {
        double f = 1;
        if (i < in) f = std::sin(0.5 * std::numbers::pi * i / in);
        // Adding out to i, instead of subtracting it from the size, avoids unsigned wrap-around
        // when the fade is longer than the sound. The last sample becomes 0.
        if (i + out >= s.size()) f *= std::sin(0.5 * std::numbers::pi * (s.size() - 1 - i) / out);
        s[i] *= gain * f;
    }
}

// Writes the low bytes of v, least significant first, as WAV requires: 0x0102 in two bytes becomes
// 02 01.
void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool writeWav(const std::string& path, const Samples& s) {
    std::ofstream f(path, std::ios::binary);
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    put(f, 16, 4);
    put(f, 1, 2);
    put(f, 1, 2);
    put(f, kRate, 4);
    put(f, kRate * 2, 4);
    put(f, 2, 2);
    put(f, 16, 2);
    f.write("data", 4);
    put(f, dataBytes, 4);
    // The cast keeps the two's complement bits: -1.0 becomes -32767, stored as 0x8001.
    for (double v : s) put(f, static_cast<uint16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)), 2);
    return static_cast<bool>(f);
}

Samples click() {
    Samples s = silence(0.04);
    Noise noise(11);
    addNote(s, 0.001, 1400, 1.0, 0.006, {1.0, 0.25});
    addNoiseBurst(s, noise, 0.0, 3500, 1.2, 0.0005, 0.004, 0.6);
    finish(s, -8, 0.0005, 0.01);
    return s;
}

Samples cardFlip() {
    Samples s = silence(0.12);
    Noise noise(23);
    addNoiseBurst(s, noise, 0.0, 2600, 0.9, 0.004, 0.018, 1.0);
    addNoiseBurst(s, noise, 0.045, 4200, 1.1, 0.002, 0.012, 0.5);
    finish(s, -7, 0.002, 0.03);
    return s;
}

Samples cardMove() {
    Samples s = silence(0.25);
    Noise noise(37);
    BandPass low(900, 0.6), high(2400, 0.8);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / double(kRate), x = noise.next();
        // A squared half sine swells and fades over 0.24 s; min holds it at practically zero for
        // the remaining 0.01 s.
        double env = std::pow(std::sin(std::numbers::pi * std::min(1.0, t / 0.24)), 2) * std::exp(-t * 4);
        double grain = 1 + 0.25 * std::sin(kTwoPi * 31 * t);
        s[i] = env * grain * (low(x) + 0.5 * high(x));
    }
    finish(s, -9, 0.003, 0.03);
    return s;
}

Samples win() {
    Samples s = silence(1.1);
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) addNote(s, 0.11 * i, notes[i], 1.0, i == 3 ? 0.45 : 0.25, {1.0, 0.3, 0.12});
    // These two join the last loop note, which also starts at 0.33 s, to form a closing chord.
    addNote(s, 0.33, 659.26, 0.5, 0.45, {1.0, 0.2});
    addNote(s, 0.33, 783.99, 0.5, 0.45, {1.0, 0.2});
    finish(s, -6, 0.002, 0.12);
    return s;
}

Samples fail() {
    Samples s = silence(0.85);
    const double notes[] = {392.0, 311.13, 261.63};
    for (int i = 0; i < 3; ++i) addNote(s, 0.2 * i, notes[i], 1.0, i == 2 ? 0.3 : 0.14, {1.0, 0.35, 0.1});
    finish(s, -7, 0.002, 0.15);
    return s;
}

// "Uh-oh": two voiced syllables, the second lower and falling.
Samples runningOut() {
    Samples s = silence(0.5);
    double phase = 0;
    BandPass formant(800, 1.5);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = i / double(kRate);
        bool second = t >= 0.2;
        double local = second ? t - 0.2 : t, len = second ? 0.3 : 0.17;
        double freq = second ? 392 - 60 * local / len : 494 + 20 * local / len;
        // The test against len also keeps pow valid: past the syllable the sine goes negative, and
        // a negative base with exponent 0.6 gives NaN.
        double env = local < len ? std::pow(std::sin(std::numbers::pi * local / len), 0.6) : 0;
        // The pitch changes from sample to sample, so the phase is summed step by step; computing
        // it as freq * t would bend the glide.
        phase += kTwoPi * freq / kRate;
        double voice = 0;
        for (int h = 1; h <= 8; ++h) voice += std::sin(h * phase) / std::pow(h, 1.4);
        s[i] = env * (0.6 * voice + 1.5 * formant(voice));
    }
    finish(s, -6, 0.003, 0.03);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<const char*, Samples> sounds[] = {
        {"sfx_click_2", click()}, {"sfx_card_flip", cardFlip()}, {"sfx_card_move", cardMove()},
        {"sfx_win", win()},       {"sfx_fail", fail()},          {"snd_running_out", runningOut()},
    };
    for (const auto& [name, samples] : sounds) {
        if (!writeWav(dir + "/" + name + ".wav", samples)) {
            std::fprintf(stderr, "cannot write %s/%s.wav\n", dir.c_str(), name);
            return 1;
        }
    }
    return 0;
}
