// nivora-wavtone: writes the configuration program's own short sounds as 16-bit mono WAV files.
//   nivora-wavtone ok <file>  a rising two-note chime
//   nivora-wavtone ng <file>  a low buzz
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 22050; // samples per second

// One tone: a sine (with a third harmonic for a buzz), faded in and out over 5 ms so that it does not click.
void AddTone(std::vector<std::int16_t>& samples, double hertz, double seconds, double volume, bool buzz)
{
    const int count = static_cast<int>(seconds * kRate);
    const int fade = kRate / 200;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = std::sin(2 * std::numbers::pi * hertz * t);
        if (buzz)
            v = 0.7 * v + 0.3 * std::sin(2 * std::numbers::pi * 3 * hertz * t);
        double envelope = 1.0;
        if (i < fade)
            envelope = static_cast<double>(i) / fade;
        else if (count - i < fade)
            envelope = static_cast<double>(count - i) / fade;
        samples.push_back(static_cast<std::int16_t>(v * envelope * volume * 32767));
    }
}

void Put16(std::FILE* f, std::uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void Put32(std::FILE* f, std::uint32_t v)
{
    Put16(f, static_cast<std::uint16_t>(v));
    Put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool Write(const char* path, const std::vector<std::int16_t>& samples)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);        // format chunk size
    Put16(f, 1);         // PCM
    Put16(f, 1);         // mono
    Put32(f, kRate);
    Put32(f, kRate * 2); // bytes per second
    Put16(f, 2);         // bytes per sample frame
    Put16(f, 16);        // bits per sample
    std::fwrite("data", 1, 4, f);
    Put32(f, data);
    for (const std::int16_t s : samples)
        Put16(f, static_cast<std::uint16_t>(s));
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || (std::strcmp(argv[1], "ok") != 0 && std::strcmp(argv[1], "ng") != 0)) {
        std::fprintf(stderr, "usage: nivora-wavtone ok|ng <file>\n");
        return 2;
    }
    std::vector<std::int16_t> samples;
    if (std::strcmp(argv[1], "ok") == 0) {
        AddTone(samples, 880.0, 0.12, 0.5, false);  // A5
        AddTone(samples, 1318.5, 0.22, 0.5, false); // E6
    } else {
        AddTone(samples, 150.0, 0.45, 0.6, true);
    }
    if (!Write(argv[2], samples)) {
        std::fprintf(stderr, "nivora-wavtone: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
