// MAttributeSpec, MAttributeIndex and MAttributeSpecArray: the parsed attribute part of a
// selection string, as a shape's matchComponent receives it.
#include <maya/MAttributeIndex.h>
#include <maya/MAttributeSpec.h>
#include <maya/MAttributeSpecArray.h>

// An index is two bounds held as doubles plus a flag for each; a bound counts only while its flag
// is set, so "no lower bound" is told by m_hasLower and not by a special number.
MAttributeIndex::MAttributeIndex() = default;

// Setting both bounds to the same number is what makes this a single index: hasRange() is then
// false and getValue() succeeds. The type keeps its default here, while the double constructor
// marks the index kFloat.
MAttributeIndex::MAttributeIndex(int index)
    : m_hasLower(true), m_hasUpper(true), m_lower(index), m_upper(index)
{
}

MAttributeIndex::MAttributeIndex(double index)
    : m_type(kFloat), m_hasLower(true), m_hasUpper(true), m_lower(index), m_upper(index)
{
}

MAttributeIndex::MAttributeIndex(const MAttributeIndex& other) = default;
MAttributeIndex::~MAttributeIndex() = default;
MAttributeIndex& MAttributeIndex::operator=(const MAttributeIndex& other) = default;

MAttributeIndex::MIndexType MAttributeIndex::type() const
{
    return m_type;
}

// An open side already counts as a range, so bounds are compared only when both are set: 2 to 5 is
// a range, 3 to 3 is not, and an index with only a lower bound of 3 is one.
bool MAttributeIndex::hasRange() const
{
    return !m_hasLower || !m_hasUpper || m_lower != m_upper;
}

// Only an index with both bounds can be invalid: 5 to 2 gives false, 3 to 3 gives true, and an
// open side makes the answer true whatever the other bound is.
bool MAttributeIndex::hasValidRange() const
{
    return !(m_hasLower && m_hasUpper) || m_lower <= m_upper;
}

bool MAttributeIndex::hasLowerBound() const
{
    return m_hasLower;
}

bool MAttributeIndex::hasUpperBound() const
{
    return m_hasUpper;
}

// The output is written even when the bound is missing, so callers must go by the status. The cast
// drops the fraction: 2.7 is returned as 2.
MStatus MAttributeIndex::getLower(int& value) const
{
    value = static_cast<int>(m_lower);
    return m_hasLower ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MAttributeIndex::getLower(double& value) const
{
    value = m_lower;
    return m_hasLower ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MAttributeIndex::getUpper(int& value) const
{
    value = static_cast<int>(m_upper);
    return m_hasUpper ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MAttributeIndex::getUpper(double& value) const
{
    value = m_upper;
    return m_hasUpper ? MStatus::kSuccess : MStatus::kFailure;
}

bool MAttributeIndex::isBounded() const
{
    return m_hasLower && m_hasUpper;
}

// Succeeds only for a single index. For a range of 2 to 5 the lower bound 2 is still written, but
// with kFailure.
MStatus MAttributeIndex::getValue(int& value) const
{
    value = static_cast<int>(m_lower);
    return m_hasLower && !hasRange() ? MStatus::kSuccess : MStatus::kFailure;
}

MStatus MAttributeIndex::getValue(double& value) const
{
    value = m_lower;
    return m_hasLower && !hasRange() ? MStatus::kSuccess : MStatus::kFailure;
}

// Changes the tag alone; the stored bounds are neither rounded nor converted.
MStatus MAttributeIndex::setType(MIndexType type)
{
    m_type = type;
    return MStatus::kSuccess;
}

MStatus MAttributeIndex::setValue(int value)
{
    return setValue(static_cast<double>(value));
}

// Collapses whatever range was held to one value, and leaves m_type as it was.
MStatus MAttributeIndex::setValue(double value)
{
    m_hasLower = m_hasUpper = true;
    m_lower = m_upper = value;
    return MStatus::kSuccess;
}

MStatus MAttributeIndex::setLower(int value)
{
    return setLower(static_cast<double>(value));
}

// The upper bound is not looked at, so a lower bound above it is accepted and shows up only
// through hasValidRange().
MStatus MAttributeIndex::setLower(double value)
{
    m_hasLower = true;
    m_lower = value;
    return MStatus::kSuccess;
}

MStatus MAttributeIndex::setUpper(int value)
{
    return setUpper(static_cast<double>(value));
}

MStatus MAttributeIndex::setUpper(double value)
{
    m_hasUpper = true;
    m_upper = value;
    return MStatus::kSuccess;
}

bool MAttributeIndex::operator==(const MAttributeIndex& other) const
{
    return m_type == other.m_type && m_hasLower == other.m_hasLower
        && m_hasUpper == other.m_hasUpper && m_lower == other.m_lower && m_upper == other.m_upper;
}

MAttributeSpec::MAttributeSpec() = default;
MAttributeSpec::MAttributeSpec(const char* name) : m_name(name) { }
MAttributeSpec::MAttributeSpec(const MString& name) : m_name(name) { }
MAttributeSpec::MAttributeSpec(const MAttributeSpec& other) = default;
MAttributeSpec::~MAttributeSpec() = default;
MAttributeSpec& MAttributeSpec::operator=(const MAttributeSpec& other) = default;

const MString MAttributeSpec::name() const
{
    return m_name;
}

int MAttributeSpec::dimensions() const
{
    return static_cast<int>(m_indices.size());
}

void MAttributeSpec::setName(const MString& name)
{
    m_name = name;
}

// A negative count is taken as 0. Growing adds default indices at the end; shrinking drops the
// last ones.
void MAttributeSpec::setDimensions(int dimension)
{
    m_indices.resize(static_cast<size_t>(dimension < 0 ? 0 : dimension));
}

MAttributeIndex MAttributeSpec::operator[](int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_indices.size())
        return MAttributeIndex();
    return m_indices[static_cast<size_t>(index)];
}

// Writing past the end grows the list: index 3 on a spec of one dimension leaves it with four.
// Overload choice follows constness, so even a read through a non-const spec can grow it. A
// negative index is taken as 0.
MAttributeIndex& MAttributeSpec::operator[](int index)
{
    if (index < 0)
        index = 0;
    if (static_cast<size_t>(index) >= m_indices.size())
        m_indices.resize(static_cast<size_t>(index) + 1);
    return m_indices[static_cast<size_t>(index)];
}

bool MAttributeSpec::operator==(const MAttributeSpec& other) const
{
    return m_name == other.m_name && m_indices == other.m_indices;
}

MAttributeSpecArray::MAttributeSpecArray() = default;
MAttributeSpecArray::MAttributeSpecArray(const MAttributeSpecArray& other) = default;
MAttributeSpecArray::~MAttributeSpecArray() = default;
MAttributeSpecArray& MAttributeSpecArray::operator=(const MAttributeSpecArray& other) = default;

// Reading past the end yields an empty spec by value and leaves the array's length alone, unlike
// the non-const overload below.
const MAttributeSpec MAttributeSpecArray::operator[](unsigned int index) const
{
    return index < m_specs.size() ? m_specs[index] : MAttributeSpec();
}

MAttributeSpec& MAttributeSpecArray::operator[](unsigned int index)
{
    if (index >= m_specs.size())
        m_specs.resize(static_cast<size_t>(index) + 1);
    return m_specs[index];
}

MStatus MAttributeSpecArray::append(const MAttributeSpec& element)
{
    m_specs.push_back(element);
    return MStatus::kSuccess;
}

MStatus MAttributeSpecArray::setLength(unsigned int length)
{
    m_specs.resize(length);
    return MStatus::kSuccess;
}

unsigned int MAttributeSpecArray::length() const
{
    return static_cast<unsigned int>(m_specs.size());
}

MStatus MAttributeSpecArray::clear()
{
    m_specs.clear();
    return MStatus::kSuccess;
}
