// Text in the 3D views.
#include "viewport/textRenderer.h"

#include "base/output.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

namespace vnhost::viewport {
namespace {

// Used when VNHOST_FONT is unset or empty.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself.
std::vector<unsigned long> codePoints(const std::string& text)
{
    std::vector<unsigned long> codes;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of bytes that follow the lead byte, which also sets how many of its bits
        // count. For C3 A9, `extra` is 1, the lead gives 3, and (3 << 6) | 0x29 = 233, the code of
        // é.
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        unsigned long code = extra ? (lead & (0x3Fu >> extra)) : lead;
        // A sequence cut off by the end of the text is invalid, and its missing bytes are never
        // read.
        bool valid = i + size_t(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Only the lead byte is used up, so the bytes after it are read again as possible starts
        // of their own.
        if (!valid) {
            codes.push_back(lead);
            ++i;
            continue;
        }
        codes.push_back(code);
        i += size_t(extra) + 1;
    }
    return codes;
}

} // namespace

TextRenderer& TextRenderer::instance()
{
    static TextRenderer renderer;
    return renderer;
}

// The face goes first: closing the library also frees its faces, and the face pointer would then
// dangle.
TextRenderer::~TextRenderer()
{
    if (m_face)
        FT_Done_Face(static_cast<FT_Face>(m_face));
    if (m_library)
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

// Tries once. After a failure later calls return false without another attempt, so the warning is
// not repeated at every refresh.
bool TextRenderer::ready()
{
    if (m_tried)
        return m_ready;
    m_tried = true;
    const char* configured = std::getenv("VNHOST_FONT");
    const std::string path = configured && *configured ? configured : kDefaultFont;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        output::warning("The font library cannot start; the views draw no text.");
        return false;
    }
    // Stored before the font is opened, so the destructor frees the library even when the font
    // fails.
    m_library = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        output::warning("The font '" + path + "' cannot be read; the views draw no text.");
        return false;
    }
    m_face = face;
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    m_ready = true;
    return true;
}

// Call only after ready() has returned true, since the face is used unchecked. A code that fails
// to load is stored too and not tried again.
const TextRenderer::Glyph* TextRenderer::glyph(unsigned long code)
{
    if (auto found = m_glyphs.find(code); found != m_glyphs.end())
        return &found->second;
    auto face = static_cast<FT_Face>(m_face);
    Glyph made;
    // Monochrome rendering gives one bit per pixel, the form glBitmap takes.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        made.width = int(bitmap.width);
        made.height = int(bitmap.rows);
        made.left = slot->bitmap_left;
        made.top = slot->bitmap_top;
        // The advance is in 1/64 pixel: 640 becomes 10.
        made.advance = int(slot->advance.x >> 6);
        // Rounded up to whole bytes: 10 pixels need 2. FreeType's own row step, `pitch`, may be
        // larger, so the rows are copied one by one.
        const int rowBytes = (made.width + 7) / 8;
        made.rows.assign(size_t(rowBytes) * size_t(made.height), 0);
        // FreeType rows run top down; glBitmap's bottom up.
        for (int row = 0; row < made.height; ++row) {
            const unsigned char* source = bitmap.buffer + row * bitmap.pitch;
            GLubyte* target = made.rows.data() + size_t(made.height - 1 - row) * size_t(rowBytes);
            for (int b = 0; b < rowBytes; ++b)
                target[b] = source[b];
        }
    }
    return &m_glyphs.emplace(code, std::move(made)).first->second;
}

// The sum of the advances in pixels, or 0 without a font.
int TextRenderer::width(const std::string& text)
{
    if (!ready())
        return 0;
    int total = 0;
    for (unsigned long code : codePoints(text))
        total += glyph(code)->advance;
    return total;
}

// Starts at the current raster position and leaves it after the last glyph.
void TextRenderer::draw(const std::string& text, int offsetX)
{
    if (!ready())
        return;
    // The glyph rows are packed without padding, highest bit first. Unpack settings left by other
    // code would garble them, so they are set here and restored at the end.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    // An empty bitmap draws nothing but moves the raster position, which stays valid even where
    // glRasterPos would find the point clipped.
    if (offsetX != 0)
        glBitmap(0, 0, 0.0f, 0.0f, float(offsetX), 0.0f, nullptr);
    for (unsigned long code : codePoints(text)) {
        const Glyph* g = glyph(code);
        const GLubyte empty = 0;
        // The origin offset puts the glyph on the baseline: with 12 rows and a top of 10, two rows
        // hang below it.
        glBitmap(g->width, g->height, float(-g->left), float(g->height - g->top), float(g->advance),
            0.0f, g->rows.empty() ? &empty : g->rows.data());
    }
    glPopClientAttrib();
}

} // namespace vnhost::viewport
