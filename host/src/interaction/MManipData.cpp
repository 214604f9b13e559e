// MManipData: a number or a data object passed between conversions and manipulators.
#include <maya/MManipData.h>

// Carries either one number, kept as a double whatever type it came in as, or an MObject, with
// m_simple telling which. Readers check isSimple() first, then take the number through an as...
// method or the object through asMObject().
MManipData::MManipData() = default;
MManipData::~MManipData() = default;
MManipData::MManipData(const MManipData& other) = default;
MManipData::MManipData(bool data) : m_value(data ? 1.0 : 0.0) { }
MManipData::MManipData(short data) : m_value(data) { }
MManipData::MManipData(int data) : m_value(data) { }
MManipData::MManipData(unsigned int data) : m_value(data) { }
MManipData::MManipData(float data) : m_value(data) { }
MManipData::MManipData(double data) : m_value(data) { }
MManipData::MManipData(const MObject& data) : m_simple(false), m_object(data) { }
MManipData& MManipData::operator=(const MManipData& other) = default;

// Replaces the whole value by way of a temporary, so the simple flag and the held object change
// along with the number and nothing of an earlier object value stays behind.
MManipData& MManipData::operator=(bool data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(short data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(int data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(unsigned int data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(float data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(double data)
{
    return *this = MManipData(data);
}
MManipData& MManipData::operator=(const MObject& data)
{
    return *this = MManipData(data);
}

bool MManipData::isSimple() const
{
    return m_simple;
}
// Tests the full double, so 0.25 is true here although asLong() cuts it to 0.
bool MManipData::asBool() const
{
    return m_value != 0.0;
}
short MManipData::asShort() const
{
    return static_cast<short>(m_value);
}
int MManipData::asLong() const
{
    return static_cast<int>(m_value);
}
unsigned int MManipData::asUnsigned() const
{
    // Converting a negative double to unsigned is undefined in C++, so negatives become 0.
    // Fractions are cut: 2.9 gives 2.
    return m_value < 0.0 ? 0u : static_cast<unsigned int>(m_value);
}
float MManipData::asFloat() const
{
    return static_cast<float>(m_value);
}
double MManipData::asDouble() const
{
    return m_value;
}
MObject MManipData::asMObject() const
{
    return m_object;
}
