// What an MSelectionList holds, and name matching for selection and listing.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <string>
#include <vector>

class MSelectionList;

namespace vnhost {

/// One selected thing: a dependency node, a DAG path (with an optional component) or a plug.
struct SelectionItem {
    enum class Kind { Node, Dag, Plug };
    Kind kind = Kind::Node;
    MObject node; ///< the item's node: the node itself, the path's end node, the plug's node
    MDagPath path;
    MObject component;
    MPlug plug;

    static SelectionItem ofNode(const MObject& node);
    static SelectionItem ofPath(const MDagPath& path, const MObject& component);
    static SelectionItem ofPlug(const MPlug& plug);

    /// False once its node (or a node on its path) was deleted.
    bool isAlive() const;
    /// The same selected thing: same node and kind, same path, same component object, same
    /// plug.
    bool sameAs(const SelectionItem& other) const;
    /// What getSelectionStrings shows for it (the first of texts()).
    std::string text() const;
    /// Every string naming it: one, or for a component one per run of elements
    /// ("pCube1.vtx[0:3]", "pCube1.vtx[7]").
    std::vector<std::string> texts() const;
};

/// Component selection, which the geometry area provides at start-up (null until then).
struct ComponentSelectionHooks {
    /// Resolves "object.vtx[...]" to a DAG path with a component. False when the text names
    /// no component (the caller goes on); true when it does, with the item appended or, for a
    /// component of nothing usable, `status` failed and `error` set.
    bool (*resolve)(const std::string& text, std::vector<SelectionItem>& items, std::string* error,
        MStatus& status)
        = nullptr;
    /// The selection-string suffixes naming a component ("vtx[0:3]").
    std::vector<std::string> (*suffixes)(const MObject& component) = nullptr;
};
void setComponentSelectionHooks(const ComponentSelectionHooks& hooks);

struct SelectionListData {
    std::vector<SelectionItem> items;

    /// Drops the items of deleted nodes; every reader calls it first.
    void prune();
    int indexOf(const SelectionItem& item) const;
    /// Appends the item unless it is already in the list.
    void add(const SelectionItem& item);
    void remove(const SelectionItem& item);
    void toggle(const SelectionItem& item);
};

/// Whether `name` matches `pattern`, where `*` stands for any run of characters and `?` for one.
bool matchesPattern(const std::string& pattern, const std::string& name);
bool hasWildcard(const std::string& text);

/// Whether a node is one a user lists and selects (not the DAG's world root).
bool isListable(const MObject& node);

/// The items a selection text names: a node name, a DAG path, a plug ("node.attr[2].child") or a
/// pattern over node names (matches in creation order). Fails with kInvalidParameter and sets
/// `error` ("No object matches name: 'x'.") when it names nothing.
MStatus resolveSelectionText(
    const std::string& text, std::vector<SelectionItem>& items, std::string* error);

} // namespace vnhost
