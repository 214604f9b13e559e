// Shared implementation of the API's value arrays (MIntArray, MPointArray, ...).
#pragma once

#include <maya/MStatus.h>

#include <ostream>
#include <vector>

namespace vnhost {

/// A growable array of values with the API's array interface: logical length, bounds-checked
/// set/insert/remove returning MStatus, and unchecked operator[] as the API has it.
/// Each API array class derives from this and adds its own constructors.
template <typename T> class ArrayBase {
public:
    ArrayBase() = default;
    ArrayBase(unsigned int count, const T& initial) : m_items(count, initial) { }
    ArrayBase(const T* src, unsigned int count) : m_items(src, src + count) { }

    unsigned int length() const { return static_cast<unsigned int>(m_items.size()); }
    MStatus setLength(unsigned int length)
    {
        m_items.resize(length);
        return MStatus::kSuccess;
    }
    MStatus clear()
    {
        m_items.clear();
        return MStatus::kSuccess;
    }
    MStatus append(const T& value)
    {
        m_items.push_back(value);
        return MStatus::kSuccess;
    }
    MStatus insert(const T& value, unsigned int index)
    {
        if (index > m_items.size())
            return MStatus::kInvalidParameter;
        m_items.insert(m_items.begin() + index, value);
        return MStatus::kSuccess;
    }
    MStatus remove(unsigned int index)
    {
        if (index >= m_items.size())
            return MStatus::kInvalidParameter;
        m_items.erase(m_items.begin() + index);
        return MStatus::kSuccess;
    }
    MStatus set(const T& value, unsigned int index)
    {
        if (index >= m_items.size())
            return MStatus::kInvalidParameter;
        m_items[index] = value;
        return MStatus::kSuccess;
    }
    MStatus get(T* dest) const
    {
        if (!dest)
            return MStatus::kInvalidParameter;
        for (size_t i = 0; i < m_items.size(); ++i)
            dest[i] = m_items[i];
        return MStatus::kSuccess;
    }
    MStatus setSizeIncrement(unsigned int) { return MStatus::kSuccess; }
    unsigned int sizeIncrement() const { return 1; }

    const T& operator[](unsigned int index) const { return m_items[index]; }
    T& operator[](unsigned int index) { return m_items[index]; }

    bool operator==(const ArrayBase& other) const { return m_items == other.m_items; }
    bool operator!=(const ArrayBase& other) const { return m_items != other.m_items; }

    /// Host-side access to the storage (contiguous, length() items).
    std::vector<T>& items() { return m_items; }
    const std::vector<T>& items() const { return m_items; }

private:
    std::vector<T> m_items;
};

} // namespace vnhost
