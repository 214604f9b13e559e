// Attributes of the built-in types that only store a value: the host does nothing with them, but
// scene files set them, and they are kept, answered by getAttr and written back.
#include "dg/builtinStoredAttributes.h"

#include "dg/nodeTypeRegistry.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnCompoundAttribute.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnStringData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MFnUnitAttribute.h>
#include <maya/MPxNode.h>
#include <maya/MTime.h>

#include <cctype>
#include <string>

namespace vnhost {

namespace {

// Turns a table of plain descriptions into attributes and adds them to the node type that is being
// registered. addBuiltinStoredAttributes picks the rows whose type name equals that of the given
// type, drops those whose long or short name is taken, has makeAttribute build the object, and
// hands it to MPxNode::addAttribute. The nested instObjGroups hierarchy does not fit a table row,
// so makeInstanceGroups builds it by hand for dagNode. The array flag has to be set between
// building and adding, because an attribute's structure is fixed once it belongs to a type. The
// first attribute that cannot be added ends the work, and its status goes back to the caller.
enum class Kind {
    Bool,
    Byte,
    Short,
    Long,
    Double,
    Float,
    Distance,
    Angle,
    Time,
    String,
    // Three doubles under one parent; the children take the suffixes X, Y and Z.
    Double3,
    Float3,
    // Stored as three floats like Float3; only the names of the children differ, ending in R, G
    // and B instead of X, Y and Z.
    Color,
    Matrix,
    Message
};

// One row of the table. Rows are brace-initialised by position, so a new member belongs at the
// end, and a row may stop early and take the defaults for the rest. A row that needs a late member
// has to spell out those before it: keyBreakdown gives 0 and "" only to reach `array`.
struct StoredAttribute {
    const char* type;
    const char* longName;
    const char* shortName;
    Kind kind;
    // Read for numbers, units and triples, where each of the three children receives it:
    // minRotLimit with -360 starts as (-360, -360, -360). String, Matrix and Message rows ignore
    // it.
    double value = 0.0; ///< the default (degrees for angles, frames of 24 per second for time)
    // Read for the String kind alone. The pointer is not owned; the rows point at string literals,
    // which last as long as the program.
    const char* text = ""; ///< the default of a string
    // Not looked at by makeAttribute; addBuiltinStoredAttributes applies it to the finished
    // attribute, so it works the same way for each kind.
    bool array = false;
};

// The type names are the host's own types; an attribute is added to the first type that names
// it and inherited by the types below it.
const StoredAttribute kStoredAttributes[] = {
    // Every DAG node.
    {"dagNode", "overrideEnabled", "ove", Kind::Bool},
    {"dagNode", "overrideDisplayType", "ovdt", Kind::Short},
    {"dagNode", "overrideLevelOfDetail", "ovlod", Kind::Short},
    {"dagNode", "overrideShading", "ovs", Kind::Bool, 1},
    {"dagNode", "overrideTexturing", "ovt", Kind::Bool, 1},
    {"dagNode", "overridePlayback", "ovp", Kind::Bool, 1},
    {"dagNode", "overrideVisibility", "ovv", Kind::Bool, 1},
    {"dagNode", "overrideColor", "ovc", Kind::Byte},
    {"dagNode", "overrideRGBColors", "ovrgbf", Kind::Bool},
    {"dagNode", "overrideColorRGB", "ovrgb", Kind::Float3},
    {"dagNode", "useObjectColor", "uoc", Kind::Byte},
    {"dagNode", "objectColor", "oc", Kind::Short},
    {"dagNode", "useOutlinerColor", "uocol", Kind::Bool},
    {"dagNode", "outlinerColor", "oclr", Kind::Float3},
    {"dagNode", "hiddenInOutliner", "hio", Kind::Bool},
    {"dagNode", "lodVisibility", "lodv", Kind::Bool, 1},
    {"dagNode", "ghosting", "gh", Kind::Bool},
    // Transforms (joints inherit them).
    {"transform", "displayLocalAxis", "dla", Kind::Bool},
    {"transform", "displayHandle", "dh", Kind::Bool},
    {"transform", "displayRotatePivot", "drp", Kind::Bool},
    {"transform", "displayScalePivot", "dsp", Kind::Bool},
    {"transform", "minRotLimit", "mnrl", Kind::Double3, -360},
    {"transform", "maxRotLimit", "mxrl", Kind::Double3, 360},
    {"transform", "selectHandle", "hdl", Kind::Double3},
    // Joints.
    {"joint", "jointOrientType", "jot", Kind::String, 0, "xyz"},
    {"joint", "bindPose", "bps", Kind::Matrix},
    {"joint", "drawStyle", "ds", Kind::Short},
    {"joint", "side", "sd", Kind::Short},
    {"joint", "type", "typ", Kind::Short},
    {"joint", "otherType", "otp", Kind::String},
    {"joint", "drawLabel", "dl", Kind::Bool},
    {"joint", "preferredAngle", "pa", Kind::Double3},
    {"joint", "isIKHandle", "iih", Kind::Bool},
    // Meshes.
    {"mesh", "visibleInReflections", "vir", Kind::Bool},
    {"mesh", "visibleInRefractions", "vif", Kind::Bool},
    {"mesh", "castsShadows", "csh", Kind::Bool, 1},
    {"mesh", "receiveShadows", "rcsh", Kind::Bool, 1},
    {"mesh", "primaryVisibility", "vis", Kind::Bool, 1},
    {"mesh", "doubleSided", "ds", Kind::Bool, 1},
    {"mesh", "opposite", "op", Kind::Bool},
    {"mesh", "smoothShading", "smo", Kind::Bool, 1},
    {"mesh", "currentUVSet", "cuvs", Kind::String},
    {"mesh", "currentColorSet", "ccls", Kind::String},
    {"mesh", "displayColorChannel", "dcc", Kind::String, 0, "Ambient+Diffuse"},
    {"mesh", "displayColors", "dcol", Kind::Bool},
    {"mesh", "uvPivot", "pv", Kind::Double3},
    {"mesh", "backfaceCulling", "bck", Kind::Short},
    {"mesh", "displaySmoothMesh", "dsm", Kind::Short},
    {"mesh", "smoothLevel", "lev", Kind::Long, 2},
    {"mesh", "vertexColorSource", "vcs", Kind::Short, 2},
    {"mesh", "keepHardEdge", "khe", Kind::Bool},
    {"mesh", "keepBorder", "kb", Kind::Bool, 1},
    {"mesh", "useGlobalSmoothDrawType", "ugsdt", Kind::Bool, 1},
    // Cameras.
    {"camera", "imageName", "imn", Kind::String},
    {"camera", "depthName", "den", Kind::String},
    {"camera", "maskName", "man", Kind::String},
    {"camera", "homeCommand", "hc", Kind::String},
    {"camera", "renderable", "rnd", Kind::Bool, 1},
    {"camera", "tumblePivot", "tp", Kind::Double3},
    {"camera", "displayFilmGate", "dfg", Kind::Bool},
    {"camera", "displayResolution", "dr", Kind::Bool},
    {"camera", "displayGateMask", "dgm", Kind::Bool, 1},
    {"camera", "locatorScale", "lls", Kind::Double, 1},
    {"camera", "horizontalFilmAperture", "hfa", Kind::Double, 1.41732},
    {"camera", "verticalFilmAperture", "vfa", Kind::Double, 0.94488},
    {"camera", "filmFit", "ff", Kind::Short, 1},
    {"camera", "overscan", "ovr", Kind::Double, 1},
    {"camera", "cameraScale", "cs", Kind::Double, 1},
    {"camera", "usePivotAsLocalSpace", "uplc", Kind::Bool},
    // Animation curves.
    {"animCurve", "tangentType", "tan", Kind::Short, 18},
    {"animCurve", "keyBreakdown", "kbd", Kind::Bool, 0, "", true},
    {"animCurve", "useCurveColor", "ucc", Kind::Bool},
    {"animCurve", "curveColor", "cc", Kind::Float3},
    // Time.
    {"time", "unwarpedTime", "unw", Kind::Time},
    {"time", "enableTimewarp", "etw", Kind::Bool},
    {"time", "timecodeProductionStart", "tcps", Kind::Double},
    {"time", "timecodeMayaStart", "tcms", Kind::Time},
    // Sets.
    {"objectSet", "annotation", "an", Kind::String},
    {"objectSet", "isLayer", "il", Kind::Bool},
    {"objectSet", "partition", "pa", Kind::Message, 0, "", true},
    {"objectSet", "groupNodes", "gn", Kind::Message, 0, "", true},
    {"objectSet", "overrideEnabled", "ove", Kind::Bool},
    {"objectSet", "overrideDisplayType", "ovdt", Kind::Short},
    // The default nodes' types.
    {"resolution", "width", "w", Kind::Long, 640},
    {"resolution", "height", "h", Kind::Long, 480},
    {"resolution", "deviceAspectRatio", "dar", Kind::Float, 1.333},
    {"resolution", "pixelAspect", "pa", Kind::Float, 1},
    {"resolution", "aspectLock", "al", Kind::Bool},
    {"renderGlobals", "currentRenderer", "ren", Kind::String, 0, "mayaSoftware"},
    {"renderGlobals", "outFormatControl", "outf", Kind::Short},
    {"renderGlobals", "imfPluginKey", "imfkey", Kind::String},
    {"renderGlobals", "imageFilePrefix", "ifp", Kind::String},
    {"renderGlobals", "animation", "an", Kind::Bool},
    {"renderGlobals", "startFrame", "fs", Kind::Time, 1},
    {"renderGlobals", "endFrame", "ef", Kind::Time, 10},
    {"renderGlobals", "byFrameStep", "bfs", Kind::Double, 1},
    {"renderGlobals", "putFrameBeforeExt", "pff", Kind::Bool},
    {"renderGlobals", "extensionPadding", "ep", Kind::Short, 1},
    {"hardwareRenderingGlobals", "vertexAnimationCache", "vac", Kind::Short, 2},
    {"hardwareRenderingGlobals", "enableTextureMaxRes", "etmr", Kind::Bool},
    {"hardwareRenderingGlobals", "textureMaxResolution", "tmr", Kind::Long, 4096},
    {"hardwareRenderingGlobals", "ssaoEnable", "aoon", Kind::Bool},
    {"hardwareRenderingGlobals", "multiSampleEnable", "msaa", Kind::Bool},
    {"hardwareRenderingGlobals", "floatingPointRTEnable", "fprt", Kind::Bool, 1},
    {"colorManagementGlobals", "cmEnabled", "cme", Kind::Bool, 1},
    {"colorManagementGlobals", "configFileEnabled", "cfe", Kind::Bool},
    {"colorManagementGlobals", "configFilePath", "cfp", Kind::String},
    {"colorManagementGlobals", "viewTransformName", "vtn", Kind::String},
    {"colorManagementGlobals", "viewName", "vn", Kind::String},
    {"colorManagementGlobals", "displayName", "dn", Kind::String},
    {"colorManagementGlobals", "workingSpaceName", "wsn", Kind::String},
    {"colorManagementGlobals", "outputTransformEnabled", "ote", Kind::Bool},
    {"colorManagementGlobals", "outputTransformName", "otn", Kind::String},
    {"colorManagementGlobals", "outputTransformUseColorConversion", "otucc", Kind::Bool},
    {"colorManagementGlobals", "playblastOutputTransformEnabled", "pote", Kind::Bool},
    {"colorManagementGlobals", "playblastOutputTransformName", "potn", Kind::String},
    {"lambert", "color", "c", Kind::Color, 0.5},
    {"lambert", "transparency", "it", Kind::Color},
    {"lambert", "ambientColor", "ambc", Kind::Color},
    {"lambert", "incandescence", "ic", Kind::Color},
    {"lambert", "diffuse", "dc", Kind::Float, 0.8},
    {"lambert", "outColor", "oc", Kind::Color},
    {"standardSurface", "base", "b", Kind::Float, 0.8},
    {"standardSurface", "baseColor", "bc", Kind::Color, 0.8},
    {"standardSurface", "specular", "s", Kind::Float, 1},
    {"standardSurface", "specularRoughness", "sr", Kind::Float, 0.2},
    {"standardSurface", "metalness", "m", Kind::Float},
    {"standardSurface", "outColor", "oc", Kind::Color},
    {"ikSystem", "ikSolver", "sol", Kind::Message, 0, "", true},
    {"ikSystem", "globalSnap", "gsn", Kind::Bool, 1},
    {"ikSystem", "globalSolve", "gsv", Kind::Bool, 1},
    {"partition", "sets", "st", Kind::Message, 0, "", true},
    {"defaultShaderList", "shaders", "s", Kind::Message, 0, "", true},
    {"defaultTextureList", "textures", "tx", Kind::Message, 0, "", true},
    {"defaultRenderUtilityList", "utilities", "u", Kind::Message, 0, "", true},
    {"shadingEngine", "surfaceShader", "ss", Kind::Color},
    {"shadingEngine", "volumeShader", "vs", Kind::Color},
    {"shadingEngine", "displacementShader", "ds", Kind::Float},
    {"materialInfo", "shadingGroup", "sg", Kind::Message},
    {"materialInfo", "material", "m", Kind::Message},
    {"materialInfo", "texture", "t", Kind::Message, 0, "", true},
};

// Builds the attribute a row describes without adding it to a type. The function sets are locals
// that serve only to create; what survives is the returned object, which refers to the attribute.
// The caller still has to apply the array flag.
MObject makeAttribute(const StoredAttribute& spec)
{
    switch (spec.kind) {
    case Kind::Bool:
    case Kind::Byte:
    case Kind::Short:
    case Kind::Long:
    case Kind::Double:
    case Kind::Float: {
        // Double is the last arm and has no test of its own, so a scalar kind added to the case
        // labels but not to this chain would quietly become a double.
        const MFnNumericData::Type type = spec.kind == Kind::Bool ? MFnNumericData::kBoolean
            : spec.kind == Kind::Byte                             ? MFnNumericData::kByte
            : spec.kind == Kind::Short                            ? MFnNumericData::kShort
            : spec.kind == Kind::Long                             ? MFnNumericData::kInt
            : spec.kind == Kind::Float                            ? MFnNumericData::kFloat
                                                                  : MFnNumericData::kDouble;
        MFnNumericAttribute fn;
        // The default is passed as a double whichever number type was chosen, so a Bool row writes
        // 1 for on and smoothLevel writes 2 for an integer.
        return fn.create(spec.longName, spec.shortName, type, spec.value);
    }
    case Kind::Distance: {
        MFnUnitAttribute fn;
        return fn.create(spec.longName, spec.shortName, MDistance(spec.value));
    }
    case Kind::Angle: {
        MFnUnitAttribute fn;
        return fn.create(spec.longName, spec.shortName, MAngle(spec.value, MAngle::kDegrees));
    }
    case Kind::Time: {
        MFnUnitAttribute fn;
        // The unit is given with the number, so the default does not shift with the time unit the
        // user works in. endFrame with 10 means 10/24 of a second, about 0.417 s.
        return fn.create(spec.longName, spec.shortName, MTime(spec.value, MTime::kFilm));
    }
    case Kind::String: {
        MFnStringData data;
        MFnTypedAttribute fn;
        // A typed attribute takes its default as a data object rather than as text, so the row's
        // text is first wrapped in string data; jointOrientType gets an object holding "xyz".
        return fn.create(spec.longName, spec.shortName, MFnData::kString, data.create(spec.text));
    }
    case Kind::Double3:
    case Kind::Float3:
    case Kind::Color: {
        // Only Double3 has double components; Float3 and Color share float.
        const MFnNumericData::Type type
            = spec.kind == Kind::Double3 ? MFnNumericData::kDouble : MFnNumericData::kFloat;
        // The children are made first because the parent is created from the three finished
        // objects.
        MObject children[3];
        for (int i = 0; i < 3; ++i) {
            MFnNumericAttribute child;
            // Picks one letter by position. The long name takes it as it is and the short name
            // takes it in lower case: "color"/"c" gives colorR/cr, colorG/cg and colorB/cb, while
            // "minRotLimit"/"mnrl" gives minRotLimitX/mnrlx and so on.
            const std::string suffix(1, (spec.kind == Kind::Color ? "RGB" : "XYZ")[i]);
            // The joined names are temporaries that live until the end of this statement, so the
            // pointers from c_str() hold for the whole create call but must not be kept after it.
            children[i] = child.create((std::string(spec.longName) + suffix).c_str(),
                (std::string(spec.shortName) + static_cast<char>(std::tolower(suffix[0]))).c_str(),
                type, spec.value);
        }
        MFnNumericAttribute fn;
        // No default is passed for the parent; it comes from the children, so lambert's color with
        // 0.5 starts as (0.5, 0.5, 0.5).
        return fn.create(spec.longName, spec.shortName, children[0], children[1], children[2]);
    }
    case Kind::Matrix: {
        MFnMatrixAttribute fn;
        // The row's number has no part in this; an Attribute's matrix default is the identity
        // until something sets another.
        return fn.create(spec.longName, spec.shortName);
    }
    case Kind::Message: {
        MFnMessageAttribute fn;
        // A message attribute carries no value and exists to be connected, so there is no default
        // to hand over.
        return fn.create(spec.longName, spec.shortName);
    }
    }
    // Reached only with a kind outside the enumerators, since each of them returns from its own
    // case; the caller then gets a null object.
    return MObject();
}

/// instObjGroups (iog): one element per instance, each with its object groups (og): the
/// components a set holds of the shape (gcl), the group's id (gid) and colour (gco).
MObject makeInstanceGroups()
{
    // The hierarchy is built from the inside out. Each attribute has its own function set, because
    // one refers to a single attribute at a time and `groups` and `instances` are still needed
    // after create.
    MFnTypedAttribute list;
    const MObject components = list.create("objectGrpCompList", "gcl", MFnData::kComponentList);
    MFnNumericAttribute id;
    const MObject groupId = id.create("objectGroupId", "gid", MFnNumericData::kInt, 0);
    MFnNumericAttribute colour;
    const MObject groupColour = colour.create("objectGrpColor", "gco", MFnNumericData::kShort, 0);
    MFnCompoundAttribute groups;
    const MObject objectGroups = groups.create("objectGroups", "og");
    // Children keep the order in which they are added, and placing an attribute numbers its
    // descendants in that order. They must be attached now: addChild refuses once the parent is in
    // use.
    groups.addChild(components);
    groups.addChild(groupId);
    groups.addChild(groupColour);
    // Both levels are arrays, so a group needs two indices: iog[0].og[2].gid is the id of the
    // third group entry of the first instance.
    groups.setArray(true);
    MFnCompoundAttribute instances;
    const MObject instanceGroups = instances.create("instObjGroups", "iog");
    instances.addChild(objectGroups);
    instances.setArray(true);
    // The outermost attribute is enough. Each parent holds shared ownership of its children, so
    // the levels below stay alive after these locals are gone and are placed along with it.
    return instanceGroups;
}

// One match is enough, by long or by short name, so a new attribute can never take over the short
// name of a different one the type already has.
bool hasAttribute(const NodeType& type, const char* longName, const char* shortName)
{
    return type.attribute(longName) || type.attribute(shortName);
}

} // namespace

// `type` is only read here, for its name and the attributes it has. The adding goes through the
// static MPxNode::addAttribute, which is not told the type, so this must run while that same type
// is the one being registered. After a failure, the attributes added before it stay.
MStatus addBuiltinStoredAttributes(NodeType& type)
{
    if (type.name == "dagNode" && !hasAttribute(type, "instObjGroups", "iog")) {
        const MStatus status = MPxNode::addAttribute(makeInstanceGroups());
        if (!status)
            return status;
    }
    // The whole table is walked for each type, so rows need not be grouped; the order of a type's
    // own rows is the order in which they are added. A type that no row names gets nothing and
    // still succeeds.
    for (const StoredAttribute& spec : kStoredAttributes) {
        // The type name has to match exactly. A row for transform is therefore not repeated for
        // joint, which inherits the attribute instead.
        if (type.name != spec.type || hasAttribute(type, spec.longName, spec.shortName))
            continue;
        MObject attribute = makeAttribute(spec);
        if (spec.array) {
            // This has to come before addAttribute, as the array flag decides how the attribute
            // and what lies below it are placed. The general function set serves here because
            // array rows come in several kinds, such as Bool and Message.
            MFnAttribute fn(attribute);
            fn.setArray(true);
        }
        const MStatus status = MPxNode::addAttribute(attribute);
        if (!status)
            return status;
    }
    return MStatus::kSuccess;
}

} // namespace vnhost
