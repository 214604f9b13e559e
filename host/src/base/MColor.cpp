// MColor: the HSV and CMY colour models.
#include <maya/MColor.h>

#include <algorithm>
#include <cmath>
#include <ostream>

// Converts colours between the stored RGB form and the HSV and CMY models. The constructors go
// through set(), which converts into RGB, and get() converts back out. CMYK is not handled: set()
// and get() report false for it, and the constructors then fall back to black with the given
// alpha. Hue is in degrees throughout, while the other components nominally run from 0 to 1.
const MColor MColor::kOpaqueBlack(0.0F, 0.0F, 0.0F, 1.0F);

namespace {

/// hue in degrees (wrapped into [0, 360)), saturation and value in [0, 1].
void hsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    // fmod keeps the sign of its argument, so a negative hue needs the extra turn: -30 becomes
    // 330.
    h = std::fmod(h, 360.0F);
    if (h < 0.0F)
        h += 360.0F;
    const float sector = h / 60.0F;
    // Adding 360 to a tiny negative hue can round to exactly 360, which would give sector 6; the
    // clamp keeps it in the last sector with f = 1, which still yields red.
    const int i = std::min(static_cast<int>(sector), 5);
    const float f = sector - static_cast<float>(i);
    // These are the lowest channel, the falling one and the rising one. Hue 90 with full
    // saturation and value has sector 1.5, so i = 1, f = 0.5, q = 0.5 and the result is (0.5, 1,
    // 0).
    const float p = v * (1.0F - s), q = v * (1.0F - s * f), t = v * (1.0F - s * (1.0F - f));
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}

void rgbToHsv(float r, float g, float b, float& h, float& s, float& v)
{
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    const float range = high - low;
    v = high;
    // Black has no saturation, and the test avoids dividing by zero.
    s = high > 0.0F ? range / high : 0.0F;
    // Greys have no hue; 0 is reported, and returning here avoids dividing by a zero range.
    if (range <= 0.0F) {
        h = 0.0F;
        return;
    }
    // The largest channel picks the third of the wheel, centred on 0, 120 or 240 degrees. For (1,
    // 0, 0.5) the first branch gives -30, wrapped below to 330.
    if (high == r)
        h = 60.0F * std::fmod((g - b) / range, 6.0F);
    else if (high == g)
        h = 60.0F * ((b - r) / range + 2.0F);
    else
        h = 60.0F * ((r - g) / range + 4.0F);
    if (h < 0.0F)
        h += 360.0F;
}

} // namespace

MColor::MColor(MColorType colorModel, unsigned char c1, unsigned char c2, unsigned char c3,
    unsigned char alpha)
    : MColor()
{
    // Only hue is scaled to degrees, so bytes 0 and 255 both mean red.
    const float hueRange = colorModel == kHSV ? 360.0F : 1.0F;
    if (!set(colorModel, c1 / 255.0F * hueRange, c2 / 255.0F, c3 / 255.0F, alpha / 255.0F))
        *this = MColor(0.0F, 0.0F, 0.0F, alpha / 255.0F);
}

MColor::MColor(MColorType colorModel, unsigned short c1, unsigned short c2, unsigned short c3,
    unsigned short alpha)
    : MColor()
{
    const float hueRange = colorModel == kHSV ? 360.0F : 1.0F;
    if (!set(colorModel, c1 / 65535.0F * hueRange, c2 / 65535.0F, c3 / 65535.0F, alpha / 65535.0F))
        *this = MColor(0.0F, 0.0F, 0.0F, alpha / 65535.0F);
}

MColor::MColor(MColorType colorModel, float c1, float c2, float c3, float alpha) : MColor()
{
    if (!set(colorModel, c1, c2, c3, alpha))
        *this = MColor(0.0F, 0.0F, 0.0F, alpha);
}

MColor::MColor(MColorType colorModel, double c1, double c2, double c3, double alpha)
    : MColor(colorModel, static_cast<float>(c1), static_cast<float>(c2), static_cast<float>(c3),
        static_cast<float>(alpha))
{
}

bool MColor::get(MColorType colorModel, float& c1, float& c2, float& c3) const
{
    switch (colorModel) {
    case kRGB: c1 = r, c2 = g, c3 = b; return true;
    case kHSV: rgbToHsv(r, g, b, c1, c2, c3); return true;
    case kCMY: c1 = 1.0F - r, c2 = 1.0F - g, c3 = 1.0F - b; return true;
    case kCMYK: break;
    }
    return false;
}

// Alpha is written only on success, so a failed call leaves all four outputs untouched.
bool MColor::get(MColorType colorModel, float& c1, float& c2, float& c3, float& alpha) const
{
    if (!get(colorModel, c1, c2, c3))
        return false;
    alpha = a;
    return true;
}

// An unsupported model returns false and leaves the colour unchanged.
bool MColor::set(MColorType colorModel, float c1, float c2, float c3, float alpha)
{
    switch (colorModel) {
    case kRGB: *this = MColor(c1, c2, c3, alpha); return true;
    case kHSV:
        hsvToRgb(c1, c2, c3, r, g, b);
        a = alpha;
        return true;
    case kCMY: *this = MColor(1.0F - c1, 1.0F - c2, 1.0F - c3, alpha); return true;
    case kCMYK: break;
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const MColor& c)
{
    return out << '[' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ']';
}
