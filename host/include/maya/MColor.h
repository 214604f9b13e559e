// RGBA colour of floats.
#pragma once

#include <maya/MTypes.h>

#include <iosfwd>

/// A colour (r, g, b, a), channels nominally in [0, 1] (not clamped). Default (0, 0, 0, 1).
///
/// Other colour models, for the model constructors, set() and get():
/// - kRGB: the channels themselves.
/// - kHSV: hue in degrees [0, 360) for the float and double forms, saturation and value in
///   [0, 1]; a hue outside the range wraps.
/// - kCMY: c = 1 - r, m = 1 - g, y = 1 - b.
/// - kCMYK needs four components and cannot be given as three: set() and get() return false,
///   and a constructor given it makes black with the given alpha.
/// The unsigned char and unsigned short forms map 0..255 and 0..65535 onto each component's
/// full range (hue onto [0, 360)).
/// Arithmetic works on all four channels.
class OPENMAYA_EXPORT MColor {
public:
    enum MColorType { kRGB = 0, kHSV = 1, kCMY = 2, kCMYK = 3 };

    constexpr MColor() : r(0.0F), g(0.0F), b(0.0F), a(1.0F) { }
    MColor(const MColor& src) = default;
    constexpr MColor(float rr, float gg, float bb = 0.0, float aa = 1.0)
        : r(rr), g(gg), b(bb), a(aa)
    {
    }
    MColor(const float d[3]) : r(d[0]), g(d[1]), b(d[2]), a(1.0F) { }
    /// Black with the given alpha.
    MColor(float alpha) : r(0.0F), g(0.0F), b(0.0F), a(alpha) { }
    MColor(MColorType colorModel, unsigned char c1, unsigned char c2, unsigned char c3,
        unsigned char alpha = 255U);
    MColor(MColorType colorModel, unsigned short c1, unsigned short c2, unsigned short c3,
        unsigned short alpha = 65535U);
    MColor(MColorType colorModel, float c1, float c2, float c3, float alpha = 1.0);
    MColor(MColorType colorModel, double c1, double c2, double c3, double alpha = 1.0);
    ~MColor() = default;
    MColor& operator=(const MColor& src) = default;

    /// r, g, b.
    bool get(float d[3]) const
    {
        d[0] = r;
        d[1] = g;
        d[2] = b;
        return true;
    }
    bool get(MColorType colorModel, float& c1, float& c2, float& c3) const;
    bool get(MColorType colorModel, float& c1, float& c2, float& c3, float& alpha) const;
    bool set(MColorType colorModel, float c1, float c2, float c3, float alpha = 1.0);

    float operator[](unsigned int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    float& operator[](unsigned int i) { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    MColor operator*(float s) const { return MColor(r * s, g * s, b * s, a * s); }
    MColor& operator*=(float s)
    {
        *this = *this * s;
        return *this;
    }
    MColor operator/(float s) const { return MColor(r / s, g / s, b / s, a / s); }
    MColor operator+(const MColor& o) const { return MColor(r + o.r, g + o.g, b + o.b, a + o.a); }
    MColor& operator+=(const MColor& o)
    {
        *this = *this + o;
        return *this;
    }
    MColor operator-(const MColor& o) const { return MColor(r - o.r, g - o.g, b - o.b, a - o.a); }
    MColor& operator-=(const MColor& o)
    {
        *this = *this - o;
        return *this;
    }
    MColor operator-() const { return MColor(-r, -g, -b, -a); }
    /// Channel-wise product.
    MColor operator*(const MColor& o) const { return MColor(r * o.r, g * o.g, b * o.b, a * o.a); }
    MColor& operator*=(const MColor& o)
    {
        *this = *this * o;
        return *this;
    }

    bool operator==(const MColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const MColor& o) const { return !(*this == o); }

    float r, g, b, a;

    static const MColor kOpaqueBlack;
};

inline MColor operator*(float s, const MColor& c)
{
    return c * s;
}

OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, const MColor& color);
