// The colours of the 3D views.
#include "viewport/palette.h"

#include <algorithm>

namespace vnhost::viewport::palette {
namespace {

constexpr float kIndexColors[kDormantCount][3] = {
    {0.0f, 0.0f, 0.0f}, // 0: default wireframe
    {0.0f, 0.0f, 0.0f}, // 1: black
    {0.247f, 0.247f, 0.247f}, // 2: dark grey
    {0.498f, 0.498f, 0.498f}, // 3: light grey
    {0.608f, 0.0f, 0.157f}, // 4: crimson
    {0.0f, 0.016f, 0.376f}, // 5: navy
    {0.0f, 0.0f, 1.0f}, // 6: blue
    {0.0f, 0.275f, 0.098f}, // 7: dark green
    {0.149f, 0.0f, 0.263f}, // 8: dark purple
    {0.784f, 0.0f, 0.784f}, // 9: magenta
    {0.541f, 0.282f, 0.2f}, // 10: brown
    {0.247f, 0.137f, 0.122f}, // 11: dark brown
    {0.6f, 0.149f, 0.0f}, // 12: rust
    {1.0f, 0.0f, 0.0f}, // 13: red
    {0.0f, 1.0f, 0.0f}, // 14: green
    {0.0f, 0.255f, 0.6f}, // 15: steel blue
    {1.0f, 1.0f, 1.0f}, // 16: white
    {1.0f, 1.0f, 0.0f}, // 17: yellow
    {0.392f, 0.863f, 1.0f}, // 18: sky blue
    {0.263f, 1.0f, 0.639f}, // 19: aquamarine
    {1.0f, 0.69f, 0.69f}, // 20: pink
    {0.894f, 0.675f, 0.475f}, // 21: tan
    {1.0f, 1.0f, 0.388f}, // 22: pale yellow
    {0.0f, 0.6f, 0.329f}, // 23: sea green
    {0.631f, 0.416f, 0.188f}, // 24: ochre
    {0.62f, 0.631f, 0.188f}, // 25: olive
    {0.408f, 0.631f, 0.188f}, // 26: leaf green
    {0.188f, 0.631f, 0.365f}, // 27: jade
    {0.188f, 0.631f, 0.631f}, // 28: teal
    {0.188f, 0.404f, 0.631f}, // 29: slate blue
    {0.435f, 0.188f, 0.631f}, // 30: violet
    {0.631f, 0.188f, 0.416f}, // 31: plum
};

} // namespace

bool dormantColor(unsigned int index, MColor& color)
{
    if (index >= kDormantCount)
        return false;
    color = MColor(kIndexColors[index][0], kIndexColors[index][1], kIndexColors[index][2]);
    return true;
}

bool activeColor(unsigned int index, MColor& color)
{
    if (index >= kActiveCount)
        return false;
    if (index == 0) {
        color = MColor(1.0f, 1.0f, 1.0f);
        return true;
    }
    if (index == 1) {
        color = MColor(0.263f, 1.0f, 0.639f);
        return true;
    }
    // Halfway to white keeps the hue and reads as "selected" on the grey background.
    const float* c = kIndexColors[index];
    color = MColor(std::min(1.0f, 0.5f + 0.5f * c[0]), std::min(1.0f, 0.5f + 0.5f * c[1]),
        std::min(1.0f, 0.5f + 0.5f * c[2]));
    return true;
}

} // namespace vnhost::viewport::palette
