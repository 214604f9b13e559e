// Host-only commands that look at what a panel shows: vnhostSnapshot and vnhostPixel.
#include "command/commandAlgo.h"
#include "command/commandRegistry.h"
#include "viewport/glDevice.h"
#include "viewport/panel.h"
#include "viewport/pngFile.h"

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDoubleArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

#include <string>
#include <vector>

namespace vnhost {
namespace {

using viewport::Panel;
using viewport::Panels;

/// The panel of -panel (the focused one without it), able to draw; null after an error.
Panel* drawablePanel(const char* command, const MArgDatabase& parsed)
{
    // The checks build on each other: the panels must exist before instance() is used, and the
    // panel must be known before the device message can name it. Each failure is reported here, so
    // callers only return kFailure.
    if (!Panels::exist()) {
        commandError(command, "There are no model panels in batch mode.", MStatus::kFailure);
        return nullptr;
    }
    Panel* panel = &Panels::instance().focused();
    // The short name also answers for the long form -panel, since the syntax declares them as one
    // flag.
    if (parsed.isFlagSet("-p")) {
        MString name;
        parsed.getFlagArgument("-p", 0, name);
        panel = Panels::instance().find(name.asChar());
        if (!panel) {
            viewport::unknownPanelError(command, name.asChar());
            return nullptr;
        }
    }
    if (!viewport::GlDevice::instance().available()) {
        commandError(command, viewport::noDeviceMessage("Reading panel '" + panel->name() + "'"),
            MStatus::kFailure);
        return nullptr;
    }
    return panel;
}

/// vnhostSnapshot [-panel P] FILE.png: writes what the panel shows now (its front buffer),
/// without drawing it again. Returns the file's name.
class SnapshotCommand : public MPxCommand {
public:
    static void* creator() { return new SnapshotCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        // Exactly one file name. Other counts fail in MArgDatabase, so doIt can read objects[0]
        // without checking the length.
        syntax.setObjectType(MSyntax::kStringObjects, 1, 1);
        return syntax;
    }
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        MStringArray objects;
        parsed.getObjects(objects);
        const std::string path = objects[0].asChar();
        Panel* panel = drawablePanel("vnhostSnapshot", parsed);
        if (!panel)
            return MStatus::kFailure;
        std::vector<unsigned char> pixels;
        // Front is what was last presented. The command asks for no refresh, so changes since then
        // are missing from the image.
        if (!panel->readPixels(pixels, Panel::ColorBuffer::Front))
            return commandError("vnhostSnapshot",
                "The surface of panel '" + panel->name() + "' cannot be read.", MStatus::kFailure);
        std::string error;
        // The rows go in as GL delivers them, bottom first; writePng turns them round. The 4 must
        // match the RGBA layout that readPixels fills. The error text already names the file, so
        // it is passed on as it is.
        if (!viewport::writePng(
                path, unsigned(panel->width()), unsigned(panel->height()), 4, pixels.data(), error))
            return commandError("vnhostSnapshot", error, MStatus::kFailure);
        // Set only after the file is written, so a failed call returns no name.
        setResult(MString(path.c_str()));
        return MStatus::kSuccess;
    }
};

/// vnhostPixel [-panel P] [-back] X Y | vnhostPixel -file IMAGE.png X Y: the red, green, blue
/// and alpha (0 to 1) of one pixel, counted from the bottom left: of what the panel shows
/// (its front buffer), of its back buffer with -back, or of a PNG image.
class PixelCommand : public MPxCommand {
public:
    static void* creator() { return new PixelCommand; }
    static MSyntax newSyntax()
    {
        MSyntax syntax;
        syntax.addFlag("-p", "-panel", MSyntax::kString);
        syntax.addFlag("-b", "-back");
        syntax.addFlag("-f", "-file", MSyntax::kString);
        // X, then Y; doIt reads them by this position.
        syntax.addArg(MSyntax::kLong);
        syntax.addArg(MSyntax::kLong);
        return syntax;
    }
    // Both sources end up in the same form, 4 bytes per pixel with the bottom row first, so one
    // range check and one index formula serve the image and the panel.
    MStatus doIt(const MArgList& args) override
    {
        MStatus status;
        MArgDatabase parsed(syntax(), args, &status);
        if (!status)
            return status;
        int x = 0, y = 0;
        parsed.getCommandArgument(0, x);
        parsed.getCommandArgument(1, y);
        std::vector<unsigned char> pixels;
        unsigned int width = 0, height = 0;
        std::string source;
        // With -file, the flags -panel and -back are not looked at, and neither a panel nor a GL
        // device is needed, so this form also works in batch mode.
        if (parsed.isFlagSet("-f")) {
            MString file;
            parsed.getFlagArgument("-f", 0, file);
            source = "image '" + std::string(file.asChar()) + "'";
            std::string error;
            if (!viewport::readPng(file.asChar(), width, height, pixels, error))
                return commandError("vnhostPixel", error, MStatus::kFailure);
        } else {
            Panel* panel = drawablePanel("vnhostPixel", parsed);
            if (!panel)
                return MStatus::kFailure;
            // Kept for the error messages, including the range error after both branches.
            source = "panel '" + panel->name() + "'";
            const auto buffer
                = parsed.isFlagSet("-b") ? Panel::ColorBuffer::Back : Panel::ColorBuffer::Front;
            if (!panel->readPixels(pixels, buffer))
                return commandError("vnhostPixel", "The surface of " + source + " cannot be read.",
                    MStatus::kFailure);
            width = unsigned(panel->width());
            height = unsigned(panel->height());
        }
        // The sign is tested before the casts to unsigned. At a width of 640, x = 639 is the last
        // one accepted; an image of size 0 accepts no pixel.
        if (x < 0 || y < 0 || unsigned(x) >= width || unsigned(y) >= height)
            return commandError("vnhostPixel",
                "The pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the "
                    + std::to_string(width) + " x " + std::to_string(height) + " " + source + ".");
        // For a width of 640, the pixel (10, 2) starts at byte (2 x 640 + 10) x 4 = 5160. Widening
        // to size_t first keeps the product from overflowing on large images.
        const size_t at = (size_t(y) * width + size_t(x)) * 4;
        MDoubleArray result;
        // Bytes become fractions of 255: 255 gives 1.0 and 128 about 0.502.
        for (int channel = 0; channel < 4; ++channel)
            result.append(pixels[at + size_t(channel)] / 255.0);
        setResult(result);
        return MStatus::kSuccess;
    }
};

} // namespace

// These are the names that scripts call. The doIt methods repeat them in their error messages, so
// a rename must change both.
void registerSnapshotCommands()
{
    auto& registry = CommandRegistry::instance();
    registry.registerBuiltin(
        "vnhostSnapshot", SnapshotCommand::creator, SnapshotCommand::newSyntax);
    registry.registerBuiltin("vnhostPixel", PixelCommand::creator, PixelCommand::newSyntax);
}

} // namespace vnhost
