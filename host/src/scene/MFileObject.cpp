// MFileObject: file names resolved against the current folder.
#include <maya/MFileObject.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Keeps a file name as two raw parts, a folder with its trailing slash and a name, so that joining
// them gives the full raw name. The expanded forms are worked out from that joined text, and the
// resolved forms are the expanded ones if something exists there, otherwise empty. Nothing is
// cached, so answers follow changes to the parts, the current folder, HOME and the disk. The raw
// setters test their input before they store it, so a refused name leaves the earlier one in
// place.
bool acceptable(const MString& name)
{
    // The std::string stops at the first zero character, so a name with one inside comes out
    // shorter than its length and is refused.
    return name.length() > 0 && std::string(name.asChar()).size() == name.length();
}

std::string expand(const std::string& raw)
{
    if (raw.empty())
        return raw;
    std::string path = raw;
    // Just "~" and "~/..." are expanded; "~bob/x" is taken as an ordinary relative name. With HOME
    // as "/home/u", "~/a" becomes "/home/u" + "/a".
    if (path == "~" || path.rfind("~/", 0) == 0) {
        if (const char* home = std::getenv("HOME"); home && *home)
            path = std::string(home) + path.substr(1);
    }
    std::error_code code;
    std::filesystem::path absolute = std::filesystem::absolute(path, code);
    if (code)
        return path;
    // Normalising works on the text alone: "/a/../b" becomes "/b" without following symbolic
    // links. The loop below stops at one character so that the root "/" survives.
    std::string text = absolute.lexically_normal().string();
    // A trailing separator of a folder name is not part of the path.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool existsAt(const std::string& path)
{
    // With an error code the test does not throw; a path that cannot be examined counts as absent.
    std::error_code code;
    return !path.empty() && std::filesystem::exists(path, code);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // The slash stays with the folder: "/a/b.ma" gives "/a/" here and "b.ma" from nameOf. Without
    // a slash the folder is empty.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

MFileObject::MFileObject() = default;
MFileObject::MFileObject(const MFileObject& other) = default;
MFileObject::~MFileObject() = default;
MFileObject& MFileObject::operator=(const MFileObject& other) = default;

MStatus MFileObject::setRawFullName(const MString& fullFileName)
{
    if (!acceptable(fullFileName))
        return MStatus::kInvalidParameter;
    const std::string text = fullFileName.asChar();
    m_path = folderOf(text).c_str();
    m_name = nameOf(text).c_str();
    return MStatus::kSuccess;
}

MStatus MFileObject::setRawName(const MString& fileName)
{
    if (!acceptable(fileName))
        return MStatus::kInvalidParameter;
    // Stored whole, even with slashes in it, and the folder part is left alone.
    m_name = fileName;
    return MStatus::kSuccess;
}

MStatus MFileObject::setRawPath(const MString& filePath)
{
    if (!acceptable(filePath))
        return MStatus::kInvalidParameter;
    std::string text = filePath.asChar();
    // back() needs a non-empty string, which acceptable() has ensured.
    if (text.back() != '/')
        text += '/';
    m_path = text.c_str();
    return MStatus::kSuccess;
}

MString MFileObject::rawFullName() const
{
    return m_path + m_name;
}

MString MFileObject::rawName() const
{
    return m_name;
}

MString MFileObject::rawPath() const
{
    return m_path;
}

MString MFileObject::expandedFullName() const
{
    if (!isSet())
        return MString();
    return expand(rawFullName().asChar()).c_str();
}

MString MFileObject::expandedPath() const
{
    return folderOf(expandedFullName().asChar()).c_str();
}

MString MFileObject::resolvedFullName() const
{
    const MString full = expandedFullName();
    return existsAt(full.asChar()) ? full : MString();
}

MString MFileObject::resolvedName() const
{
    // An absent file resolves to an empty string, and so its name is empty too.
    return nameOf(resolvedFullName().asChar()).c_str();
}

MString MFileObject::resolvedPath() const
{
    return folderOf(resolvedFullName().asChar()).c_str();
}

bool MFileObject::exists()
{
    return existsAt(expandedFullName().asChar());
}

bool MFileObject::exists(unsigned int index)
{
    return index == 0 && exists();
}

bool MFileObject::isSet() const
{
    return m_name.length() > 0 || m_path.length() > 0;
}

void MFileObject::setResolveMethod(MFileResolveMethod method)
{
    m_method = method;
}

MFileObject::MFileResolveMethod MFileObject::resolveMethod() const
{
    return m_method;
}

bool MFileObject::isAbsolutePath(const MString& fileName)
{
    return fileName.length() > 0 && fileName.asChar()[0] == '/';
}

MString MFileObject::getResolvedFullName(const MString& rawFullName)
{
    MFileObject file;
    if (!file.setRawFullName(rawFullName))
        return MString();
    return file.resolvedFullName();
}

MStatus MFileObject::setName(const MString& fileName)
{
    return setRawName(fileName);
}

MStatus MFileObject::setFullName(const MString& fileName)
{
    return setRawFullName(fileName);
}

MString MFileObject::name() const
{
    // Taken from the expanded path, so it can differ from rawName: a raw name "sub/b.ma" gives
    // "b.ma" here.
    return nameOf(expandedFullName().asChar()).c_str();
}

MString MFileObject::path() const
{
    return expandedPath();
}

MString MFileObject::fullName() const
{
    return expandedFullName();
}
