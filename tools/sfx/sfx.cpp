// sfx: synthesises the game's sound effects as 16-bit PCM mono WAV files.
//
//   sfx <click|gameover|win|jump|coins> <out.wav>
//
// Every effect is built from a few decaying partials (a small bell or marimba model) on a fixed sample grid, so
// the output is identical on every machine and build. Each effect is normalised to its own peak (the jingles to
// -1.4 dBFS, which leaves head-room for the MP3 encoder; the click and the jump, heard on nearly every touch,
// quieter) and gets a short fade at both ends so it never starts or stops with a click.
// The file is written under a temporary name and renamed into place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Track {
    std::vector<double> samples;

    explicit Track(double seconds) : samples(size_t(seconds * kRate), 0.0) {}

    // Adds `voice(t)` (t in seconds from the note's start) for `length` seconds starting at `start`.
    void add(double start, double length, const std::function<double(double)>& voice) {
        const size_t first = size_t(start * kRate);
        const size_t count = size_t(length * kRate);
        const size_t release = std::min(count / 2, size_t(0.012 * kRate));  // notes end in a fade, never a cut
        for (size_t i = 0; i < count && first + i < samples.size(); ++i) {
            const double tail = i + release >= count ? double(count - i) / double(release) : 1.0;
            samples[first + i] += voice(double(i) / kRate) * tail;
        }
    }
};

// Attack-then-exponential-decay envelope; `attack` keeps the onset from clicking.
double envelope(double t, double attack, double decay) {
    const double rise = t < attack ? t / attack : 1.0;
    return rise * std::exp(-t / decay);
}

// A struck bar or bell: the fundamental plus partials that die away faster than it does.
std::function<double(double)> bell(double freq, double decay, std::vector<std::pair<double, double>> partials) {
    return [=](double t) {
        double v = std::sin(2 * kPi * freq * t);
        for (const auto& [ratio, gain] : partials) v += gain * std::exp(-t * ratio * 3.0) * std::sin(2 * kPi * freq * ratio * t);
        return v * envelope(t, 0.004, decay);
    };
}

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

Track click() {
    // A soft wooden "tock": a low body and a brief bright tip, both gone within 40 ms.
    Track track(0.07);
    track.add(0.0, 0.07, [](double t) {
        const double body = std::sin(2 * kPi * 820 * t) * envelope(t, 0.0015, 0.012);
        const double tip = 0.35 * std::sin(2 * kPi * 2460 * t) * envelope(t, 0.0008, 0.004);
        return body + tip;
    });
    return track;
}

Track jump() {
    // A gentle upward "bloop": the pitch glides up an octave and a half while the sound fades; it is heard on
    // nearly every move, so it stays short and round (mostly fundamental).
    Track track(0.17);
    track.add(0.0, 0.17, [](double t) {
        const double f0 = 300.0, f1 = 820.0, glide = 0.11;
        // Phase of an exponential glide, integrated so the sweep has no discontinuity.
        const double k = std::log(f1 / f0) / glide;
        const double phase = t < glide ? f0 * (std::exp(k * t) - 1) / k : f0 * (std::exp(k * glide) - 1) / k + f1 * (t - glide);
        const double wobble = 1.0 + 0.08 * std::sin(2 * kPi * 28 * t);
        return (std::sin(2 * kPi * phase) + 0.18 * std::sin(4 * kPi * phase)) * wobble * envelope(t, 0.005, 0.055);
    });
    return track;
}

Track win() {
    // Rising major arpeggio C5 E5 G5 C6 on a bright bell, the last note held over a soft chord and a sparkle.
    Track track(1.25);
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6, in semitones from A4
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        track.add(0.095 * i, last ? 1.1 : 0.5, bell(noteHz(notes[i]), last ? 0.32 : 0.14, {{2.0, 0.35}, {3.0, 0.12}, {4.2, 0.06}}));
    }
    track.add(0.285, 0.9, [b = bell(noteHz(19), 0.28, {{2.0, 0.2}})](double t) { return 0.45 * b(t); });  // E6
    track.add(0.285, 0.9, [b = bell(noteHz(10), 0.30, {{2.0, 0.2}})](double t) { return 0.40 * b(t); });  // G5
    for (int i = 0; i < 3; ++i) {
        const double f = noteHz(27 + 4 * i);  // C7 E7 G#7-ish shimmer above the chord
        track.add(0.36 + 0.06 * i, 0.4, [b = bell(f, 0.07, {})](double t) { return 0.18 * b(t); });
    }
    return track;
}

Track gameover() {
    // Falling minor line G4 Eb4 C4, the last note sagging a semitone with a slow vibrato: sorry, not harsh.
    Track track(1.35);
    auto mellow = [](double freq, double decay, double bend) {
        return [=](double t) {
            // Frequency eases from freq to freq * bend; the phase is its integral, so the glide is smooth.
            const double ease = 1.0 - std::exp(-t / 0.35);
            const double phase = freq * t + freq * (bend - 1.0) * (t - 0.35 * ease);
            // A slow 5 Hz vibrato of +-0.6 % that starts once the note has settled.
            const double vibrato = t > 0.15 ? (0.006 * freq / 5.0) * std::sin(2 * kPi * 5.0 * (t - 0.15)) : 0.0;
            const double p = 2 * kPi * phase + vibrato;
            const double v = std::sin(p) + 0.30 * std::sin(2 * p) + 0.12 * std::sin(3 * p);
            return v * envelope(t, 0.012, decay);
        };
    };
    track.add(0.00, 0.40, mellow(noteHz(-2), 0.22, 1.0));   // G4
    track.add(0.22, 0.40, mellow(noteHz(-6), 0.22, 1.0));   // Eb4
    track.add(0.44, 0.91, mellow(noteHz(-9), 0.45, std::pow(2.0, -1.0 / 12.0)));  // C4 sagging to B3
    return track;
}

Track coins() {
    // Three quick metallic clinks climbing C6 G6 C7; the inharmonic partials are what make it sound like metal.
    Track track(0.75);
    const int notes[] = {15, 22, 27};
    for (int i = 0; i < 3; ++i) {
        const double gain = i == 2 ? 1.0 : 0.8;
        track.add(0.07 * i, 0.75 - 0.07 * i,
                  [b = bell(noteHz(notes[i]), i == 2 ? 0.22 : 0.10, {{2.76, 0.30}, {5.40, 0.12}, {8.93, 0.05}}), gain](double t) {
                      return gain * b(t);
                  });
    }
    return track;
}

void finish(Track& track, double targetPeak) {
    auto& s = track.samples;
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double gain = peak > 0 ? targetPeak / peak : 0;
    const size_t fadeIn = size_t(0.002 * kRate), fadeOut = std::min(s.size() / 4, size_t(0.025 * kRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double v = s[i] * gain;
        if (i < fadeIn) v *= double(i) / fadeIn;
        if (i + fadeOut >= s.size()) v *= double(s.size() - 1 - i) / fadeOut;
        s[i] = v;
    }
}

void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, uint16_t(v & 0xFFFF));
    put16(out, uint16_t(v >> 16));
}

bool writeWav(const Track& track, const std::string& path) {
    const uint32_t dataBytes = uint32_t(track.samples.size() * 2);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double v : track.samples) put16(out, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    return bool(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    struct Effect {
        Track (*make)();
        double peak;
    };
    const std::map<std::string, Effect> effects = {{"click", {click, 0.55}},
                                                   {"gameover", {gameover, 0.85}},
                                                   {"win", {win, 0.85}},
                                                   {"jump", {jump, 0.6}},
                                                   {"coins", {coins, 0.8}}};
    if (argc != 3 || !effects.count(argv[1])) {
        std::fprintf(stderr, "usage: sfx <click|gameover|win|jump|coins> <out.wav>\n");
        return 2;
    }
    const Effect& effect = effects.at(argv[1]);
    Track track = effect.make();
    finish(track, effect.peak);
    const std::string out = argv[2], temp = out + ".part";
    std::error_code ec;
    const auto parent = std::filesystem::path(out).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec || !writeWav(track, temp)) {
        std::fprintf(stderr, "sfx: cannot write %s\n", out.c_str());
        return 1;
    }
    std::filesystem::rename(temp, out, ec);
    if (ec) {
        std::fprintf(stderr, "sfx: cannot rename %s to %s: %s\n", temp.c_str(), out.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
