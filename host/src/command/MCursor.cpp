// MCursor: bitmap and predefined pointer shapes.
#include <maya/MCursor.h>

#include <cstddef>

// A cursor is either one of these numbered shapes or a bitmap with its own copy of the bits and
// mask. The numbers must stay nonzero and distinct, because operator== goes by them alone when
// either side has one.
const MCursor MCursor::defaultCursor(1);
const MCursor MCursor::crossHairCursor(2);
const MCursor MCursor::doubleCrossHairCursor(3);
const MCursor MCursor::editCursor(4);
const MCursor MCursor::pencilCursor(5);
const MCursor MCursor::handCursor(6);

MCursor::MCursor(int predefined) : m_predefined(predefined) { }

// Copies both buffers, so the caller may free them afterwards. Negative sizes become 0, and a null
// pointer leaves its buffer empty.
MCursor::MCursor(short width, short height, short hotSpotX, short hotSpotY, unsigned char* bits,
    unsigned char* mask)
    : m_width(width < 0 ? 0 : width)
    , m_height(height < 0 ? 0 : height)
    , m_hotSpotX(hotSpotX)
    , m_hotSpotY(hotSpotY)
{
    // Rows are whole bytes, one bit per pixel.
    const size_t size = static_cast<size_t>((m_width + 7) / 8) * static_cast<size_t>(m_height);
    // The buffer must hold the full size: 12 by 10 pixels need (12 + 7) / 8 = 2 bytes a row, so 20
    // bytes are read.
    if (bits)
        m_bits.assign(bits, bits + size);
    if (mask)
        m_mask.assign(mask, mask + size);
}

MCursor::MCursor(const MCursor& other) = default;
MCursor::~MCursor() = default;
MCursor& MCursor::operator=(const MCursor& other) = default;

bool MCursor::operator==(const MCursor& other) const
{
    if (m_predefined || other.m_predefined)
        return m_predefined == other.m_predefined;
    return m_width == other.m_width && m_height == other.m_height && m_hotSpotX == other.m_hotSpotX
        && m_hotSpotY == other.m_hotSpotY && m_bits == other.m_bits && m_mask == other.m_mask;
}

bool MCursor::operator!=(const MCursor& other) const
{
    return !(*this == other);
}
