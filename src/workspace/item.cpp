/*
 * Builds an item from a loaded picture and works out its starting scale and tone. makeItem checks
 * the size before caijian converts and trims.
 */
#include "workspace/item.h"

#include "workspace/convert.h"

namespace orvex {

ItemResult makeItem(PicturePtr& bit, bool dis) {
    ItemResult out;
    if (!bit) return out;
    if (bit->width() > kMaxPictureSide || bit->height() > kMaxPictureSide) {
        out.notice = Text{"图片尺寸>8192,无法加载", "Image size>8192, unable to load"};
        if (dis) bit.reset();
        return out;
    }
    ConvertResult grey = caijian(bit, dis);
    if (!grey.picture) {
        out.notice = std::move(grey.notice);
        return out;
    }
    tp item(false);
    item.yuanpoints = grey.yuanpoints;
    item.nowpoints = grey.yuanpoints;
    // The sum is kept in units of 255: 8192 x 8192 pixels at level 243 add up to about 16.3
    // billion, too much for 32 bits, but about 64 million once divided.
    item.yuanpoints255 = std::int32_t(grey.yuanpoints255 / 255);
    item.nowpoints255 = item.yuanpoints255;
    // Shared, not duplicated: both members point to one picture, so this copy must precede the
    // move.
    item.xstexture = grey.picture;
    item.yuantexture = std::move(grey.picture);
    out.item = std::move(item);
    return out;
}

std::optional<double> fitScale(int width, int height, double pointmm, double maxhcxmm, double maxhcymm) {
    const double maxmmx = pointmm * width;
    const double maxmmy = pointmm * height;
    if (!(maxmmx > maxhcxmm + 0.5 || maxmmy > maxhcymm + 0.5)) return std::nullopt;
    const double scale = maxmmx > maxmmy + 0.5 ? maxhcxmm / maxmmx : maxhcymm / maxmmy;
    return double(float(scale));
}

int autoContrast(int index) { return index >= 1 && index <= 4 ? 25 * index : 0; }

int autoWhite(int index) { return index >= 1 && index <= 4 ? 50 * index : 0; }

}  // namespace orvex
