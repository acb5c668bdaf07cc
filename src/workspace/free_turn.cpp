#include "workspace/free_turn.h"

#include <cmath>
#include <numbers>

#include "workspace/grey.h"

namespace orvex {
namespace {

// Sizes within this of a whole pixel are that pixel count: cos and sin of a
// round angle carry a last-digit error that must not widen the box.
constexpr double kSizeSlack = 1e-6;

int boxSide(double v) { return int(std::ceil(v - kSizeSlack)); }

}  // namespace

TurnedSize turnedSize(int w, int h, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::fabs(std::cos(a));
    const double s = std::fabs(std::sin(a));
    return TurnedSize{boxSide(w * c + h * s), boxSide(w * s + h * c)};
}

FreeTurnResult turnFree(const Picture& src, double degrees) {
    FreeTurnResult out;
    if (src.layout() != PixelLayout::RGBA32 || src.empty() || !std::isfinite(degrees)) return out;
    if (std::fmod(degrees, 360.0) == 0) return out;
    const int w = src.width(), h = src.height();
    const TurnedSize box = turnedSize(w, h, degrees);
    auto result = makePicture(box.width, box.height, PixelLayout::RGBA32);

    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // Source level at (x, y), columns from the left and rows from the top;
    // outside and blank pixels are white.
    auto level = [&](int x, int y) -> double {
        if (x < 0 || y < 0 || x >= w || y >= h) return 255.0;
        const std::uint8_t* p = src.pixel(x, h - 1 - y);
        return p[3] == 0 ? 255.0 : double(p[0]);
    };
    std::uint64_t points = 0, sum = 0;
    for (int Y = 0; Y < box.height; ++Y) {
        std::uint8_t* row = result->row(box.height - 1 - Y);
        const double dy = Y + 0.5 - box.height / 2.0;
        for (int X = 0; X < box.width; ++X) {
            const double dx = X + 0.5 - box.width / 2.0;
            // With y downward a clockwise turn is (x c - y s, x s + y c);
            // the inverse finds where this pixel came from.
            const double sx = dx * c + dy * s + w / 2.0 - 0.5;
            const double sy = -dx * s + dy * c + h / 2.0 - 0.5;
            const double fx = std::floor(sx), fy = std::floor(sy);
            const int x0 = int(fx), y0 = int(fy);
            const double tx = sx - fx, ty = sy - fy;
            const double top = level(x0, y0) + (level(x0 + 1, y0) - level(x0, y0)) * tx;
            const double bottom = level(x0, y0 + 1) + (level(x0 + 1, y0 + 1) - level(x0, y0 + 1)) * tx;
            const auto v = unsigned(std::lround(top + (bottom - top) * ty));
            std::uint8_t* d = row + 4 * std::size_t(X);
            if (v <= kLightestEngraved) {
                putLevel(d, std::uint8_t(v));
                ++points;
                sum += v;
            } else {
                putBlank(d);
            }
        }
    }
    out.picture = std::move(result);
    out.nowpoints = std::int32_t(points);
    out.nowpoints255 = std::int64_t(sum);
    return out;
}

TurnParts splitTurn(double degrees) {
    if (!std::isfinite(degrees)) return {};
    double t = std::round(std::fmod(degrees, 360.0) * 10.0) / 10.0;
    if (t < 0) t += 360.0;
    if (t >= 360.0) t -= 360.0;
    const int q = int(t / 90.0);
    const double rest = std::round((t - 90.0 * q) * 10.0) / 10.0;
    if (rest >= 90.0) return TurnParts{std::int16_t((q + 1) % 4 * 90), 0};
    return TurnParts{std::int16_t(q * 90), rest};
}

}  // namespace orvex
