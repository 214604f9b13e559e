// A pointer shape a tool context shows.
#pragma once

#include <maya/MTypes.h>

#include <vector>

/// A cursor bitmap (one bit per pixel, rows of whole bytes) with its mask and hot spot, or one
/// of the host's predefined cursors. Cursors compare equal when they are the same predefined
/// cursor or have the same size, hot spot and bits.
class OPENMAYA_EXPORT MCursor {
public:
    MCursor(short width, short height, short hotSpotX, short hotSpotY, unsigned char* bits,
        unsigned char* mask);
    MCursor(const MCursor& other);
    ~MCursor();
    MCursor& operator=(const MCursor& other);
    bool operator==(const MCursor& other) const;
    bool operator!=(const MCursor& other) const;

    static const MCursor defaultCursor;
    static const MCursor crossHairCursor;
    static const MCursor doubleCrossHairCursor;
    static const MCursor editCursor;
    static const MCursor pencilCursor;
    static const MCursor handCursor;

    /// Host side: the predefined cursor's number (0 for a bitmap cursor).
    int predefined() const { return m_predefined; }

private:
    explicit MCursor(int predefined);

    int m_predefined = 0;
    short m_width = 0;
    short m_height = 0;
    short m_hotSpotX = 0;
    short m_hotSpotY = 0;
    std::vector<unsigned char> m_bits;
    std::vector<unsigned char> m_mask;
};
