// Text in the 3D views: glyphs of a TrueType font drawn as GL bitmaps.
#pragma once

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

namespace vnhost::viewport {

/// Draws text at the current raster position with glBitmap, one bitmap per glyph (so GL
/// feedback mode reports a bitmap token at each glyph's raster position). Glyphs are rendered
/// once by FreeType, 1 bit a pixel, from DejaVu Sans at kPixelSize pixels, and kept.
///
/// The font file is /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf unless VNHOST_FONT names
/// another. Without a font, text draws nothing and a warning says so once. Main thread only,
/// with the GL context current.
class TextRenderer {
public:
    static constexpr int kPixelSize = 12;

    static TextRenderer& instance();

    /// Whether glyphs can be drawn (loads the font on the first call).
    bool ready();
    /// The text's advance width in pixels.
    int width(const std::string& text);
    /// Draws `text` from the current raster position after moving it `offsetX` pixels.
    void draw(const std::string& text, int offsetX);

    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

private:
    struct Glyph {
        int width = 0, height = 0; ///< bitmap size
        int left = 0, top = 0; ///< bitmap offset from the pen; top above the baseline
        int advance = 0;
        std::vector<GLubyte> rows; ///< bottom row first, rows padded to whole bytes
    };
    TextRenderer() = default;
    ~TextRenderer();
    const Glyph* glyph(unsigned long code);

    bool m_tried = false;
    bool m_ready = false;
    void* m_library = nullptr;
    void* m_face = nullptr;
    std::map<unsigned long, Glyph> m_glyphs;
};

} // namespace vnhost::viewport
