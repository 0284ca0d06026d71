#include "tone_pitch.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

namespace {

constexpr double lowest_pitch = 20.0;
constexpr double strong_peak = 0.8;  // of the highest peak within the search

// Mean product of the samples `lag` apart, over the first `span` samples.
double correlation(const std::vector<double>& x, std::size_t lag, std::size_t span)
{
    double sum = 0;
    for (std::size_t i = 0; i < span; ++i)
        sum += x[i] * x[i + lag];
    return sum / double(span);
}

// The peak of the parabola through three neighbouring values: its offset
// from the middle one (-0.5 to 0.5) and its height.
struct parabola {
    double offset, height;
};

parabola parabola_peak(double before, double at, double after)
{
    const double bend = before - 2 * at + after;
    const double offset = bend < 0 ? std::clamp(0.5 * (before - after) / bend, -0.5, 0.5) : 0.0;
    return {offset, at - 0.25 * (before - after) * offset};
}

// The period in samples from the first strong peak of the correlation
// within lags 1 to `longest`, each lag over the same `span` samples; 0 when
// the correlation never turns negative (no tone). Heights are compared
// between the peaks' parabolas, since a tone with high overtones has
// narrow peaks that fall between whole lags.
double rough_period(const std::vector<double>& x, std::size_t longest, std::size_t span)
{
    std::vector<double> r(longest + 2);
    for (std::size_t lag = 0; lag < r.size(); ++lag)
        r[lag] = correlation(x, lag, span);
    std::size_t start = 1;
    while (start <= longest && r[start] > 0)
        ++start;
    if (start > longest || r[0] <= 0)
        return 0;
    std::vector<std::pair<double, double>> peaks;  // lag, height
    double highest = 0;
    for (std::size_t lag = start; lag <= longest; ++lag)
        if (r[lag] > 0 && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            const parabola p = parabola_peak(r[lag - 1], r[lag], r[lag + 1]);
            peaks.emplace_back(double(lag) + p.offset, p.height);
            highest = std::max(highest, p.height);
        }
    for (const auto& [lag, height] : peaks)
        if (height >= strong_peak * highest)
            return lag;
    return 0;
}

// The peak of the correlation nearest to `lag`, within `radius` lags.
double peak_near(const std::vector<double>& x, double lag, std::size_t radius)
{
    const std::size_t centre = std::size_t(std::lround(lag));
    const std::size_t first = centre - radius, last = centre + radius;
    const std::size_t span = x.size() - last - 1;
    std::vector<double> r;
    for (std::size_t l = first - 1; l <= last + 1; ++l)
        r.push_back(correlation(x, l, span));
    std::size_t best = 1;
    for (std::size_t k = 1; k + 1 < r.size(); ++k)
        if (r[k] > r[best])
            best = k;
    return double(first - 1 + best) + parabola_peak(r[best - 1], r[best], r[best + 1]).offset;
}

uint32_t le(const std::vector<uint8_t>& b, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = v << 8 | b[at + std::size_t(k)];
    return v;
}

}  // namespace

double tone_pitch(const std::vector<int16_t>& samples, double rate)
{
    const std::size_t longest = std::size_t(rate / lowest_pitch);
    if (samples.size() < 3 * longest)
        return 0;
    double mean = 0;
    for (int16_t s : samples)
        mean += s;
    mean /= double(samples.size());
    std::vector<double> x;
    x.reserve(samples.size());
    for (int16_t s : samples)
        x.push_back(s - mean);

    double period = rough_period(x, longest, x.size() - longest - 2);
    if (period < 2)
        return 0;
    // Each step doubles the lag: the predicted peak is off by at most twice
    // the last error, well inside the search radius.
    const std::size_t radius =
        std::max<std::size_t>(1, std::min<std::size_t>(3, std::size_t(period / 4)));
    for (double periods = 2; (periods + 1) * period + double(radius) + 2 < double(x.size()) / 2;
         periods *= 2)
        period = peak_near(x, periods * period, radius) / periods;
    return rate / period;
}

std::vector<int16_t> tone_channel(const std::vector<int16_t>& interleaved, unsigned channels,
                                  unsigned channel, std::size_t from, std::size_t count)
{
    std::vector<int16_t> out;
    const std::size_t frames = channels ? interleaved.size() / channels : 0;
    for (std::size_t f = from; f < frames && f - from < count; ++f)
        out.push_back(interleaved[f * channels + channel]);
    return out;
}

bool read_wav_samples(const std::string& path, wav_samples& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        error = "cannot read " + path;
        return false;
    }
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
        error = path + " is no WAV file";
        return false;
    }
    wav_samples w;
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at) + 4);
        const std::size_t size = le(b, at + 4, 4), body = at + 8;
        if (size > b.size() - body) {
            error = path + ": chunk " + id + " runs past the end";
            return false;
        }
        if (id == "fmt " && size >= 16) {
            if (le(b, body, 2) != 1 || le(b, body + 14, 2) != 16 || le(b, body + 2, 2) == 0) {
                error = path + " is not 16-bit PCM";
                return false;
            }
            w.channels = le(b, body + 2, 2);
            w.rate = le(b, body + 4, 4);
            have_format = true;
        } else if (id == "data" && have_format) {
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                w.samples.push_back(int16_t(le(b, i, 2)));
            out = std::move(w);
            return true;
        }
        at = body + size + (size & 1);
    }
    error = path + " has no format and data chunks";
    return false;
}
