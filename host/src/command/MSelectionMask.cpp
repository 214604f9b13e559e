// MSelectionMask: sets of selection types, with types registered by name.
#include <maya/MSelectionMask.h>

#include <map>
#include <string>

// Keeps a selection mask as a set of bits, one per selection type, plus one process-wide table
// that gives further bits to types registered by name. Each enum value is used directly as a bit
// index, so these assertions stop the build if the numbering shifts. Masks are built from an enum
// value or a registered name, then combined by setting, or-ing and and-ing m_bits. Registered
// names get bits from 84 (one past kSelectNParticles) up to kBitCount - 1. A name must be
// registered before a mask is built from it; an unknown name gives an empty mask.
static_assert(MSelectionMask::kSelectMeshes == 12);
static_assert(MSelectionMask::kSelectLocators == 28);
static_assert(MSelectionMask::kSelectObjectsMask == 29);
static_assert(MSelectionMask::kSelectMeshVerts == 33);
static_assert(MSelectionMask::kSelectComponentsMask == 62);
static_assert(MSelectionMask::kSelectAnimMask == 67);
static_assert(MSelectionMask::kSelectNParticles == 83);

namespace {

struct RegisteredType {
    unsigned int bit;
    int priority;
};

std::map<std::string, RegisteredType>& registeredTypes()
{
    // A function-local static is built on first use, so a registration made during another file's
    // static initialisation still finds a constructed map.
    static std::map<std::string, RegisteredType> s_types;
    return s_types;
}

// Registered names take the bits above the built-in types, reusing freed ones.
unsigned int freeBit()
{
    // Takes the lowest bit no registered type holds: with 84 and 86 in use the answer is 85.
    for (unsigned int bit = MSelectionMask::kSelectNParticles + 1; bit < MSelectionMask::kBitCount;
         ++bit) {
        bool used = false;
        for (const auto& [name, type] : registeredTypes())
            used = used || type.bit == bit;
        if (!used)
            return bit;
    }
    // kBitCount is one past the last usable bit; registerSelectionType reads it as "no room left".
    return MSelectionMask::kBitCount;
}

} // namespace

MSelectionMask::MSelectionMask() = default;

MSelectionMask::MSelectionMask(SelectionType selType)
{
    m_bits.set(static_cast<size_t>(selType));
}

MSelectionMask::MSelectionMask(const MString& selTypeName)
{
    auto found = registeredTypes().find(selTypeName.str());
    if (found != registeredTypes().end())
        m_bits.set(found->second.bit);
}

MSelectionMask::MSelectionMask(const MSelectionMask& in) = default;
MSelectionMask::~MSelectionMask() = default;

MStatus MSelectionMask::setMask(SelectionType selType)
{
    m_bits.reset();
    m_bits.set(static_cast<size_t>(selType));
    return MStatus::kSuccess;
}

MStatus MSelectionMask::setMask(MSelectionMask& mask)
{
    m_bits = mask.m_bits;
    return MStatus::kSuccess;
}

MStatus MSelectionMask::addMask(SelectionType selType)
{
    m_bits.set(static_cast<size_t>(selType));
    return MStatus::kSuccess;
}

bool MSelectionMask::intersects(SelectionType selType, MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return m_bits.test(static_cast<size_t>(selType));
}

bool MSelectionMask::intersects(MSelectionMask& mask, MStatus* ReturnStatus) const
{
    if (ReturnStatus)
        *ReturnStatus = MStatus::kSuccess;
    return (m_bits & mask.m_bits).any();
}

MSelectionMask MSelectionMask::operator|(SelectionType selType)
{
    MSelectionMask result(*this);
    result.addMask(selType);
    return result;
}

MSelectionMask MSelectionMask::operator|(MSelectionMask& mask)
{
    MSelectionMask result(*this);
    result.m_bits |= mask.m_bits;
    return result;
}

MSelectionMask& MSelectionMask::operator=(const MSelectionMask& other) = default;

bool MSelectionMask::registerSelectionType(const MString& selTypeName, int priority)
{
    const std::string name = selTypeName.str();
    // A name already in the table is refused, so the first registration keeps its bit and priority
    // until it is deregistered.
    if (name.empty() || registeredTypes().count(name))
        return false;
    const unsigned int bit = freeBit();
    if (bit >= kBitCount)
        return false;
    registeredTypes().emplace(name, RegisteredType{bit, priority});
    return true;
}

bool MSelectionMask::deregisterSelectionType(const MString& selTypeName)
{
    return registeredTypes().erase(selTypeName.str()) != 0;
}

int MSelectionMask::getSelectionTypePriority(const MString& selTypeName)
{
    auto found = registeredTypes().find(selTypeName.str());
    // An unknown name answers -1, which a caller cannot tell from a type registered with priority
    // -1.
    return found == registeredTypes().end() ? -1 : found->second.priority;
}
