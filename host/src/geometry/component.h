// The component object behind MFnComponent / MFnSingleIndexedComponent.
#pragma once

#include "base/object.h"

#include <maya/MObject.h>
#include <maya/MString.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vnhost::geometry {

/// A set of single-indexed elements of one kind (mesh vertices: MFn::kMeshVertComponent).
/// It is either "complete" (every element of a geometry of completeCount() elements; the
/// count may be unknown, stored as -1) or an ordered list of distinct non-negative indices in
/// the order they were added (adding an index already present does nothing). Each element may
/// carry a weight (influence, default 1); weights exist once one has been set.
class Component : public Object {
public:
    explicit Component(MFn::Type type = MFn::kMeshVertComponent);

    MFn::Type apiType() const override { return m_type; }
    bool hasFn(MFn::Type type) const override;

    /// The component an MObject refers to, or null.
    static Component* from(const MObject& object);
    /// A new empty component of `type` held by an MObject.
    static MObject create(MFn::Type type = MFn::kMeshVertComponent);
    /// A copy held by a new MObject (components in selection lists and sets are copied so
    /// editing one never changes another).
    static MObject copy(const MObject& object);

    MFn::Type componentType() const { return m_type; }

    bool isComplete() const { return m_complete; }
    /// -1 when the complete count is not known.
    int completeCount() const { return m_completeCount; }
    /// Makes the component complete (of `count` elements, -1 when unknown) or, with
    /// complete = false, an empty list.
    void setComplete(bool complete, int count = -1);

    /// Adds an index (negative indices are refused: false). Ignored when complete.
    bool addElement(int index);
    /// The explicit indices (empty when complete).
    const std::vector<int>& elements() const { return m_elements; }
    bool contains(int index) const;
    /// Removes an index; a complete component with a known count becomes the list of the
    /// others first.
    void removeElement(int index);

    /// Number of elements: the list's length, or the complete count (0 when unknown).
    int elementCount() const;
    bool isEmpty() const { return elementCount() == 0 && !(m_complete && m_completeCount < 0); }
    /// The element at position `position` (complete: the position itself), or -1 outside.
    int element(int position) const;
    /// The highest index (complete: count - 1), or -1 when empty.
    int elementMax() const;
    /// The indices within a geometry of `count` elements, in order (complete: 0..count-1;
    /// a list drops indices at or beyond count).
    std::vector<int> indicesWithin(int count) const;

    bool hasWeights() const { return !m_weights.empty(); }
    /// The weight at `position`: 1 when none was set.
    float weight(int position) const;
    void setWeight(int position, float influence);

    bool isEqual(const Component& other) const;

    /// The selection-string suffixes naming this component, e.g. {"vtx[0:3]", "vtx[7]"} or
    /// {"vtx[*]"}: runs of consecutive indices in the stored order are merged.
    std::vector<std::string> suffixStrings() const;

    /// Parses a vertex suffix such as "vtx[3]", "vtx[0:3]" or "vtx[*]" (the text after
    /// the node name's dot) of a shape with `count` components of that kind. Gives nothing
    /// when the text is not a component of a known kind, a range is malformed (reversed,
    /// negative, not a number) or reaches `count` or past it (`why` then says so; nothing is
    /// allocated for such a range).
    static std::optional<MObject> parseSuffix(
        const std::string& suffix, int count, std::string* why = nullptr);
    /// Whether the text has the form of a vertex suffix (any index range).
    static bool isSuffix(const std::string& suffix);

    /// The kind a mesh component suffix names: "vtx[..]" vertices, "e[..]" edges, "f[..]"
    /// faces (MFn::kMeshVertComponent, kMeshEdgeComponent, kMeshPolygonComponent); nothing
    /// when the text has no such form.
    static std::optional<MFn::Type> meshSuffixType(const std::string& suffix);
    /// As parseSuffix, for a suffix of any mesh kind; `count` is the number of elements of the
    /// kind meshSuffixType gives.
    static std::optional<MObject> parseMeshSuffix(
        const std::string& suffix, int count, std::string* why = nullptr);

private:
    MFn::Type m_type;
    bool m_complete = false;
    int m_completeCount = -1;
    std::vector<int> m_elements;
    /// Membership of m_elements by index, for O(1) duplicate checks.
    std::vector<bool> m_present;
    std::vector<float> m_weights;
};

} // namespace vnhost::geometry
