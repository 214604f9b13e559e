// The weight of a component element.
#pragma once

#include <maya/MTypes.h>

/// An element's influence (how strongly an operation applies to it, 1 = fully) and seam
/// weight (0 by default).
class OPENMAYA_EXPORT MWeight {
public:
    MWeight() = default;
    MWeight(float influence, float seam = 0.0f) : m_influence(influence), m_seam(seam) { }
    MWeight(const MWeight& other) = default;
    MWeight& operator=(const MWeight& other) = default;
    ~MWeight() = default;

    float influence() const { return m_influence; }
    float seam() const { return m_seam; }
    void setInfluence(float influence) { m_influence = influence; }
    void setSeam(float seam) { m_seam = seam; }

private:
    float m_influence = 1.0f;
    float m_seam = 0.0f;
};
