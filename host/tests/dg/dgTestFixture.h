// Shared fixture of the dependency graph tests: a fresh scene, small test node types and a check
// that no unexpected warning or error was printed.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vnhost::testing {

/// out = in * factor; sum = sum of values[] + the three components of triple;
/// pair (pairA, pairB) = (in, -in), computed only when asked for the parent; ignored (affected
/// by in) is never computed. Counts compute calls per requested attribute.
class ScaleNode : public MPxNode {
public:
    static void* creator() { return new ScaleNode(); }
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    static const MTypeId id;
    static MObject in, factor, values, triple, out, sum, pair, pairA, pairB, ignored;
    static std::map<std::string, int> computeCount; ///< by requested attribute's long name
    static std::vector<std::string> computed; ///< "node.attribute" of each compute, in order
    static MPlug lastPlug; ///< a copy of the plug of the last compute
    static int destroyed;
    ~ScaleNode() override { ++destroyed; }
};

/// out = in + 1: the link of long chains.
class AddOneNode : public MPxNode {
public:
    static void* creator() { return new AddOneNode(); }
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& block) override;

    static const MTypeId id;
    static MObject in, out;
    static int computeCount;
};

/// out = in + 1, with an internal array `keys` that affects out but that compute never reads
/// (as an animation curve's key lists): counts the getInternalValue calls for it.
class KeyedNode : public MPxNode {
public:
    static void* creator() { return new KeyedNode(); }
    static MStatus initialize();
    MStatus compute(const MPlug& plug, MDataBlock& block) override;
    bool getInternalValue(const MPlug& plug, MDataHandle& handle) override;

    static const MTypeId id;
    static MObject in, keys, out;
    static int internalReads;
};

/// A fresh scene per test with the test types registered; fails the test on any warning or
/// error the test did not announce with expectMessage.
class DgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Announces a warning or error containing `part` (each announcement allows one message).
    void expectMessage(const std::string& part) { m_expected.push_back(part); }
    /// Messages printed since SetUp that were announced.
    const std::vector<std::string>& messages() const { return m_seen; }

    MObject create(const std::string& type, const std::string& name = "");
    MPlug plug(const std::string& text);
    double number(const std::string& text);

private:
    int m_observer = 0;
    std::vector<std::string> m_expected;
    std::vector<std::string> m_seen;
    std::vector<std::string> m_unexpected;
};

} // namespace vnhost::testing
