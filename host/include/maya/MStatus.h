// Status of a host call.
#pragma once

#include <maya/MTypes.h>

#include <iosfwd>

class MString;

/// The result of a host call: a code and, for failures, an internal code that further qualifies it.
/// Converts to true when no error is held.
class OPENMAYA_EXPORT MStatus {
public:
    enum MStatusCode {
        kSuccess = 0,
        kFailure = 1,
        kInsufficientMemory = 2,
        kInvalidParameter = 3,
        kLicenseFailure = 4,
        kUnknownParameter = 5,
        kNotImplemented = 6,
        kNotFound = 7,
        kEndOfFile = 8
    };

    MStatus() = default;
    MStatus(MStatusCode status) : m_code(status) { }
    MStatus(const MStatus& status) = default;
    MStatus& operator=(const MStatus& rhs) = default;

    bool operator==(const MStatus& rhs) const { return m_code == rhs.m_code; }
    bool operator==(const MStatusCode rhs) const { return m_code == rhs; }
    bool operator!=(const MStatus& rhs) const { return m_code != rhs.m_code; }
    bool operator!=(const MStatusCode rhs) const { return m_code != rhs; }
    operator bool() const { return m_code == kSuccess; }
    bool error() const { return m_code != kSuccess; }
    void clear()
    {
        m_code = kSuccess;
        m_internal = 0;
    }
    MStatusCode statusCode() const { return m_code; }

    /// "(kCode): text" for the held code, the form perror prints.
    MString errorString() const;

    /// Writes "preString: " (when preString is not empty) and errorString() as one line on standard
    /// error.
    void perror(const char* preString) const;
    void perror(const MString& preString) const;

    void set(bool status, unsigned char statusCode, unsigned char internalStatusCode);

    friend OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& out, MStatus& status);

private:
    MStatusCode m_code = kSuccess;
    // A whole word, so that the status has no padding: a status a call writes through its
    // ReturnStatus pointer is then one 8-byte store, which the caller's read of the whole
    // status takes straight from the store instead of waiting for two narrower ones to land.
    unsigned int m_internal = 0;
};

inline bool operator==(const MStatus::MStatusCode code, const MStatus& status)
{
    return status == code;
}
inline bool operator!=(const MStatus::MStatusCode code, const MStatus& status)
{
    return status != code;
}

namespace MS {
using MStatusCode = MStatus::MStatusCode;
constexpr MStatus::MStatusCode kSuccess = MStatus::kSuccess;
constexpr MStatus::MStatusCode kFailure = MStatus::kFailure;
constexpr MStatus::MStatusCode kInsufficientMemory = MStatus::kInsufficientMemory;
constexpr MStatus::MStatusCode kInvalidParameter = MStatus::kInvalidParameter;
constexpr MStatus::MStatusCode kLicenseFailure = MStatus::kLicenseFailure;
constexpr MStatus::MStatusCode kUnknownParameter = MStatus::kUnknownParameter;
constexpr MStatus::MStatusCode kNotImplemented = MStatus::kNotImplemented;
constexpr MStatus::MStatusCode kNotFound = MStatus::kNotFound;
constexpr MStatus::MStatusCode kEndOfFile = MStatus::kEndOfFile;
} // namespace MS
