// Tests of the data serializers: the host's kinds read back what they write, and damaged
// arguments are refused with a reason.
#include "scene/dataSerializers.h"

#include "dg/data.h"

#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnStringArrayData.h>
#include <maya/MFnStringData.h>
#include <maya/MFnVectorArrayData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vnhost {
namespace {

using script::Value;

/// The tokens as the script lexer would hand them over: numbers become numbers, quoted strings
/// their unescaped text.
std::vector<Value> asArguments(const std::vector<std::string>& tokens)
{
    std::vector<Value> args;
    for (const std::string& token : tokens) {
        if (token.front() == '"') {
            std::string text;
            // Runs from after the opening quote to before the closing one, so the token "" yields
            // an empty string.
            for (size_t i = 1; i + 1 < token.size(); ++i) {
                char c = token[i];
                if (c == '\\') {
                    // Steps past the backslash and maps n, t and r to control characters. Any
                    // other character stands for itself, which covers escaped quotes and
                    // backslashes.
                    c = token[++i];
                    c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
                }
                text += c;
            }
            args.emplace_back(text);
        } else if (token.find_first_of(".e") == std::string::npos) {
            // A number without a point or exponent becomes an int, even if it was written from a
            // double: 2.0 is formatted as 2. Readers of doubles therefore have to accept ints as
            // well.
            args.emplace_back(std::stoi(token));
        } else {
            args.emplace_back(std::stod(token));
        }
    }
    return args;
}

// Sends a value through its serializer and back as script arguments, so the test covers the
// written text and not just the objects in memory. The serializer is looked up by the value's data
// type, and its name must be the expected one.
MObject roundTrip(const MObject& value, const char* typeName)
{
    const DataSerializer* serializer = findDataSerializer(Data::from(value)->dataType());
    EXPECT_NE(serializer, nullptr);
    EXPECT_EQ(serializer->typeName, typeName);
    DataWriter writer;
    EXPECT_TRUE(serializer->write(value, writer));
    const std::vector<Value> args = asArguments(writer.tokens());
    DataReader reader(args);
    MObject back = serializer->read(reader);
    EXPECT_FALSE(reader.failed()) << reader.error();
    // Reading must use up exactly what was written; leftover arguments mean the two sides disagree
    // on the layout.
    EXPECT_TRUE(reader.atEnd());
    return back;
}

TEST(DataSerializersTest, HostKindsReadBackWhatTheyWrite)
{
    // Values that lose digits or range under careless formatting. They are compared exactly,
    // except that -0.0 equals 0.0, so the sign of zero is not checked.
    const double awkward[] = {0.1, -1e-300, 1e300, 123456789.125, -0.0, 1.0 / 3.0};

    MDoubleArray doubles;
    for (double v : awkward)
        doubles.append(v);
    MFnDoubleArrayData doubleFn;
    const MObject doubleBack = roundTrip(doubleFn.create(doubles), "doubleArray");
    const MDoubleArray doublesBack = MFnDoubleArrayData(doubleBack).array();
    ASSERT_EQ(doublesBack.length(), doubles.length());
    for (unsigned int i = 0; i < doubles.length(); ++i)
        EXPECT_EQ(doublesBack[i], doubles[i]) << i;

    MIntArray ints;
    // The smallest int is spelled as a subtraction because 2147483648 alone does not fit an int.
    for (int v : {0, -1, 2147483647, -2147483647 - 1})
        ints.append(v);
    MFnIntArrayData intFn;
    EXPECT_EQ(MFnIntArrayData(roundTrip(intFn.create(ints), "Int32Array")).array(), ints);

    MStringArray strings;
    // Covers the empty string, characters that need escaping, and "12", which must stay a string
    // and not come back as a number.
    for (const char* v : {"", "plain", "with \"quotes\"", "back\\slash", "new\nline", "12"})
        strings.append(v);
    MFnStringArrayData stringFn;
    EXPECT_EQ(
        MFnStringArrayData(roundTrip(stringFn.create(strings), "stringArray")).array(), strings);

    MFnStringData textFn;
    EXPECT_EQ(MFnStringData(roundTrip(textFn.create("a;b \"c\""), "string")).string(),
        MString("a;b \"c\""));

    MMatrix matrix;
    // Scaling by i + 1 makes repeated values differ between cells, so swapped cells show up. The
    // last cell is 123456789.125 * 16 = 1975308626, a whole number that still fits an int.
    for (unsigned int i = 0; i < 16; ++i)
        matrix[i / 4][i % 4] = awkward[i % 6] * (i + 1);
    MFnMatrixData matrixFn;
    EXPECT_TRUE(MFnMatrixData(roundTrip(matrixFn.create(matrix), "matrix")).matrix() == matrix);

    MPointArray points;
    points.append(MPoint(1, 2, 3, 1));
    // A w other than 1 shows that the fourth coordinate is stored and not assumed.
    points.append(MPoint(0.1, -0.2, 0.3, 0.5));
    MFnPointArrayData pointFn;
    const MPointArray pointsBack
        = MFnPointArrayData(roundTrip(pointFn.create(points), "pointArray")).array();
    ASSERT_EQ(pointsBack.length(), 2u);
    EXPECT_EQ(pointsBack[1].w, 0.5);
    EXPECT_EQ(pointsBack[1].y, -0.2);

    MVectorArray vectors;
    vectors.append(MVector(1, 0.5, -3));
    MFnVectorArrayData vectorFn;
    const MVectorArray vectorsBack
        = MFnVectorArrayData(roundTrip(vectorFn.create(vectors), "vectorArray")).array();
    ASSERT_EQ(vectorsBack.length(), 1u);
    EXPECT_TRUE(vectorsBack[0] == MVector(1, 0.5, -3));
}

TEST(DataSerializersTest, DamagedArgumentsAreRefusedWithAReason)
{
    struct Case {
        const char* typeName;
        std::vector<Value> args;
        const char* reason;
    };
    // Each case breaks one rule of the layout: a count that is too large, negative or fractional,
    // a value of the wrong type, or a list that stops early. Two points need 2 * 4 = 8 values, and
    // the first mesh has three points but a face that uses index 7.
    const std::vector<Case> cases = {
        {"doubleArray", {Value(3), Value(1.0), Value(2.0)}, "needs 3 values; 2 follow"},
        {"doubleArray", {Value(2000000000), Value(1.0)}, "needs 2000000000"},
        {"doubleArray", {Value(-1)}, "negative"},
        {"doubleArray", {Value(1.5), Value(1.0)}, "not a whole number"},
        {"doubleArray", {Value(1), Value("x")}, "'x' is not a number"},
        {"pointArray", {Value(2), Value(1), Value(2), Value(3), Value(1)}, "needs 8 values"},
        {"Int32Array", {Value(1), Value(0.5)}, "not a whole number"},
        {"matrix", {Value(1), Value(0)}, "ends early"},
        {"string", {}, "ends early"},
        {"mesh",
            {Value(3), Value(0), Value(0), Value(0), Value(1), Value(0), Value(0), Value(0),
                Value(1), Value(0), Value(1), Value(3), Value(3), Value(0), Value(1), Value(7)},
            "faces do not fit the points"},
        {"mesh", {Value(1), Value(0), Value(0), Value(0), Value(1), Value(3), Value(3)},
            "needs 3 values; 0 follow"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typeName + std::string(" ") + item.reason);
        const DataSerializer* serializer = findDataSerializer(item.typeName);
        // Ends the test here if the kind is unknown, since the next steps use the pointer.
        ASSERT_NE(serializer, nullptr);
        DataReader reader(item.args);
        // A refusal must show in both places, a null object and a failed reader. The reason is
        // matched as a part of the error, so the wording around it may change.
        EXPECT_TRUE(serializer->read(reader).isNull());
        EXPECT_TRUE(reader.failed());
        EXPECT_NE(reader.error().find(item.reason), std::string::npos) << reader.error();
    }
}

TEST(DataSerializersTest, NumbersHaveAScriptForm)
{
    EXPECT_EQ(formatSceneNumber(0.1), "0.1");
    EXPECT_EQ(formatSceneNumber(2.0), "2");
    // NaN and infinity have no number form in a script, so they become 0 and the largest finite
    // double.
    EXPECT_EQ(formatSceneNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(std::stod(formatSceneNumber(std::numeric_limits<double>::infinity())),
        std::numeric_limits<double>::max());
    // The inverse of the unescaping in asArguments: quote, backslash and newline each turn into a
    // two-character escape.
    EXPECT_EQ(quoteScriptString("a\"b\\c\nd"), "\"a\\\"b\\\\c\\nd\"");
}

TEST(DataSerializersTest, RegisteredKindIsFoundByTypeAndName)
{
    DataSerializer serializer;
    serializer.typeName = "testKind";
    serializer.write = [](const MObject&, DataWriter& out) {
        out.integer(7);
        return true;
    };
    serializer.read = [](DataReader& in) {
        int value = 0;
        in.integer(value);
        return MObject();
    };
    // The entry is not removed afterwards, so later tests in the same process can still find
    // testKind.
    registerDataSerializer(MFnData::kNObject, serializer);
    MFnData::Type kind = MFnData::kInvalid;
    // Both lookups must return the same entry, not equal copies. Since kind starts as kInvalid,
    // the check after this proves that the lookup by name filled it in.
    ASSERT_EQ(findDataSerializer("testKind", &kind), findDataSerializer(MFnData::kNObject));
    EXPECT_EQ(kind, MFnData::kNObject);
    EXPECT_EQ(findDataSerializer("noSuchKind"), nullptr);
}

} // namespace
} // namespace vnhost
