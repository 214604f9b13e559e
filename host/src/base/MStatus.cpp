// MStatus: codes, their texts and perror.
#include "base/output.h"

#include <maya/MStatus.h>
#include <maya/MString.h>

#include <ostream>

namespace {

// Supplies the wording for errorString, both perror forms and the stream operator, so a code reads
// the same everywhere. A value outside the listed codes falls out of the switch and gets the
// kFailure text.
const char* codeText(MStatus::MStatusCode code)
{
    switch (code) {
    case MStatus::kSuccess: return "(kSuccess): No error";
    case MStatus::kFailure: return "(kFailure): Unexpected Internal Failure";
    case MStatus::kInsufficientMemory: return "(kInsufficientMemory): Insufficient memory";
    case MStatus::kInvalidParameter:
        return "(kInvalidParameter): Object is incompatible with this method";
    case MStatus::kLicenseFailure: return "(kLicenseFailure): License failure";
    case MStatus::kUnknownParameter: return "(kUnknownParameter): Unknown parameter";
    case MStatus::kNotImplemented: return "(kNotImplemented): Not implemented";
    case MStatus::kNotFound: return "(kNotFound): Object not found";
    case MStatus::kEndOfFile: return "(kEndOfFile): End of file";
    }
    return "(kFailure): Unexpected Internal Failure";
}

} // namespace

MString MStatus::errorString() const
{
    return MString(codeText(m_code));
}

void MStatus::perror(const char* preString) const
{
    std::string line;
    // A null or empty prefix is left out together with its ": ", so the line then starts with the
    // code's text.
    if (preString && *preString) {
        line = preString;
        line += ": ";
    }
    line += codeText(m_code);
    line += '\n';
    vnhost::output::diagnostic(line);
}

void MStatus::perror(const MString& preString) const
{
    perror(preString.asChar());
}

void MStatus::set(bool status, unsigned char statusCode, unsigned char internalStatusCode)
{
    if (status) {
        clear();
        return;
    }
    // With status false the stored code must still be a failure, so kSuccess or a number past
    // kEndOfFile becomes kFailure: set(false, MStatus::kSuccess, 7) stores kFailure and keeps 7 as
    // the internal code.
    m_code = statusCode <= kEndOfFile && statusCode != kSuccess
        ? static_cast<MStatusCode>(statusCode)
        : kFailure;
    m_internal = internalStatusCode;
}

// Writes the text alone, with no newline.
std::ostream& operator<<(std::ostream& out, MStatus& status)
{
    return out << codeText(status.statusCode());
}
