// Mesh shapes in the form the real host's scene files give them: vertex positions (vt), edges
// (ed: two vertices and a smooth flag each), faces as signed edge loops with their UV indices
// (fc, -type "polyFaces") and the UV sets (uvst[i].uvsn, uvst[i].uvsp).
#pragma once

#include "script/value.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vnhost {

namespace geometry {
class MeshData;
}

/// Whether a mesh plug path (".vt[0:7]", ".uvst[0].uvsp[0:3]", ".fc[0:5]", ...) is one of the
/// parts this form is read from.
bool isMeshFormPlug(const std::string& plugPath);

/// Gathers one mesh's parts over its setAttr statements, then builds the mesh once all are read
/// (a file may split each part over several statements of index ranges).
class MeshFormBuilder {
public:
    /// Takes one statement's values for `plugPath`; false with `error` when they do not fit.
    bool add(const std::string& plugPath, const std::string& type,
        const std::vector<script::Value>& values, std::string& error);
    /// Whether the statements held geometry (points or faces), not only UV set names.
    bool hasGeometry() const { return !m_points.empty() || !m_faces.empty(); }
    /// The mesh; false with `error` naming what does not fit (an edge naming a missing vertex,
    /// a face naming a missing edge, a face whose edges do not join).
    bool build(geometry::MeshData& mesh, std::string& error) const;
    /// Face parts this host does not keep (holes, colours), counted for the load summary.
    size_t droppedFaceParts() const { return m_dropped; }

private:
    struct Face {
        std::vector<int> edges;
        std::map<int, std::vector<int>> uvs; // set index -> UV index per face-vertex
    };
    struct UVSet {
        std::string name;
        std::map<int, std::pair<float, float>> points;
    };
    std::map<int, std::array<double, 3>> m_points;
    std::map<int, std::array<int, 3>> m_edges;
    std::map<int, Face> m_faces;
    std::map<int, UVSet> m_uvSets;
    size_t m_dropped = 0;
};

/// The mesh's statements in that form, each line starting with a tab; nothing for an empty mesh.
std::string meshFormText(const geometry::MeshData& mesh);

} // namespace vnhost
