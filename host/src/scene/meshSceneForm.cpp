// Reading and writing mesh shapes in the real host's scene-file form.
#include "scene/meshSceneForm.h"

#include "geometry/meshData.h"
#include "scene/dataSerializers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace vnhost {

namespace {

using script::Value;

/// One step of a plug path: a name and, when bracketed, an index range.
struct PathPart {
    std::string name;
    bool indexed = false;
    // Both ends are inclusive, and a single index such as [4] has first and last equal to 4.
    // Without brackets both stay 0, which looks like [0], so indexed must be tested before they
    // are used.
    int first = 0, last = 0;
};

// The whole text must be a number: from_chars skips no spaces, and the stop test refuses trailing
// characters. Empty text and values beyond int fail through error. "-1" does parse and is refused
// by the last test, so out may have changed even when false is returned.
bool parseIndex(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end && out >= 0;
}

/// ".uvst[0].uvsp[0:13]" as its parts; false for text of another shape.
bool parsePath(const std::string& path, std::vector<PathPart>& parts)
{
    if (path.empty() || path[0] != '.')
        return false;
    size_t at = 1;
    // For ".uvst[0].uvsp[0:13]" the first piece is "uvst[0]" (characters 1 to 7), then at moves to
    // 9 for "uvsp[0:13]". The test is <= so that "." or a trailing dot still yields one empty
    // piece, which the name check refuses. Success therefore means at least one part, and callers
    // use parts[0] without looking.
    while (at <= path.size()) {
        const size_t end = std::min(path.find('.', at), path.size());
        const std::string piece = path.substr(at, end - at);
        PathPart part;
        const size_t open = piece.find('[');
        part.name = piece.substr(0, open);
        if (part.name.empty())
            return false;
        if (open != std::string::npos) {
            if (piece.back() != ']')
                return false;
            // Drops the two brackets: "uvsp[0:13]" has 10 characters and open is 4, so 4
            // characters, "0:13", are taken from position 5. "[]" leaves empty text, which
            // parseIndex refuses.
            const std::string range = piece.substr(open + 1, piece.size() - open - 2);
            const size_t colon = range.find(':');
            part.indexed = true;
            if (!parseIndex(range.substr(0, colon), part.first))
                return false;
            // A single index is a range of one. A reversed range such as [5:2] is refused here, so
            // later code can count on last >= first.
            part.last = part.first;
            if (colon != std::string::npos
                && (!parseIndex(range.substr(colon + 1), part.last) || part.last < part.first))
                return false;
        }
        parts.push_back(part);
        at = end + 1;
    }
    return true;
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

/// The number of elements a range statement may name at most (a damaged range such as
/// [0:2000000000] is refused before anything is reserved).
constexpr int kMaxElements = 1 << 26;

// Checks the number of values against the range before anything is stored. An unindexed plug with
// no values passes too, so callers must test indexed before looping over first to last.
bool rangeValues(const PathPart& part, size_t perElement, size_t given, std::string& error)
{
    if (!part.indexed) {
        if (given == 0)
            return true; // a size hint only
        error = "the values need an index range";
        return false;
    }
    // The subtraction cannot overflow because 0 <= first <= last, and adding 1 after the cast
    // keeps [0:2147483647] from overflowing int.
    const size_t count = static_cast<size_t>(part.last - part.first) + 1;
    if (count > static_cast<size_t>(kMaxElements)) {
        error = "the range [" + std::to_string(part.first) + ":" + std::to_string(part.last)
            + "] is too large";
        return false;
    }
    // The match must be exact: ".vt[0:7]" with 3 values per element needs 24. After this the
    // reading loops cannot run out of arguments; only a value of the wrong kind can fail.
    if (given != count * perElement) {
        error = "the range [" + std::to_string(part.first) + ":" + std::to_string(part.last)
            + "] needs " + std::to_string(count * perElement) + " values; " + std::to_string(given)
            + " follow";
        return false;
    }
    return true;
}

} // namespace

// Looks at the first name only, so a path such as ".uvst[0].other" is claimed as mesh form here
// and then refused with a message by add().
bool isMeshFormPlug(const std::string& plugPath)
{
    std::vector<PathPart> parts;
    if (!parsePath(plugPath, parts))
        return false;
    const std::string& top = parts[0].name;
    return isOneOf(top, {"vt", "vrts", "ed", "edge", "fc", "face", "uvst", "uvSet"});
}

// Stores the elements of one statement by index, so a large mesh may be spread over several
// statements and a repeated index replaces the earlier value. References between elements are not
// checked until build(), since edges may come before their points. A false return can leave part
// of the statement stored.
bool MeshFormBuilder::add(const std::string& plugPath, const std::string& type,
    const std::vector<Value>& values, std::string& error)
{
    std::vector<PathPart> parts;
    if (!parsePath(plugPath, parts)) {
        error = "'" + plugPath + "' is not a plug path";
        return false;
    }
    // A failed read makes all later reads fail, so the loops below do not test each one; the
    // single check near the end catches the failure.
    DataReader reader(values);
    const PathPart& top = parts[0];
    if (parts.size() == 1 && isOneOf(top.name, {"vt", "vrts"})) {
        if (!rangeValues(top, 3, values.size(), error))
            return false;
        // Without the indexed test a bare size hint, whose first and last are both 0, would create
        // a vertex 0.
        for (int i = top.first; top.indexed && i <= top.last; ++i) {
            std::array<double, 3>& point = m_points[i];
            for (double& coordinate : point)
                reader.number(coordinate);
        }
    } else if (parts.size() == 1 && isOneOf(top.name, {"ed", "edge"})) {
        if (!rangeValues(top, 3, values.size(), error))
            return false;
        // Each edge is three integers: first vertex, second vertex, and a flag that build() takes
        // as smooth when it is not 0.
        for (int i = top.first; top.indexed && i <= top.last; ++i) {
            std::array<int, 3>& edge = m_edges[i];
            for (int& value : edge)
                reader.integer(value);
        }
    } else if (parts.size() == 1 && isOneOf(top.name, {"fc", "face"})) {
        // A faces statement without values is only a size hint and needs neither a range nor a
        // type.
        if (values.empty())
            return true;
        if (!top.indexed || type != "polyFaces") {
            error = "faces need an index range and -type \"polyFaces\"";
            return false;
        }
        // Starts one before the range because each "f" advances it first. Until the first "f" it
        // is below top.first, which is how UV indices without a face are noticed.
        int index = top.first - 1;
        while (!reader.atEnd() && !reader.failed()) {
            // Each round begins at a tag. Reading it as text accepts numbers too, so in "f 3 0 1 2
            // 9" the surplus 9 is taken as a tag and refused by name.
            std::string tag;
            reader.string(tag);
            if (tag == "f") {
                if (++index > top.last) {
                    error = "more faces than the range [" + std::to_string(top.first) + ":"
                        + std::to_string(top.last) + "] names";
                    return false;
                }
                // count() refuses more edges than there are arguments left, so the resize below
                // stays bounded by the size of the statement.
                unsigned int count = 0;
                reader.count(count);
                Face& face = m_faces[index];
                // Clears a face stored by an earlier statement, so that UV indices from the old
                // version do not stay attached to the new edges.
                face = Face();
                face.edges.resize(count);
                for (int& edge : face.edges)
                    reader.integer(edge);
            } else if (tag == "mu" || tag == "mf") {
                int set = 0;
                unsigned int count = 0;
                reader.integer(set);
                reader.count(count);
                std::vector<int> ids(count);
                for (int& id : ids)
                    reader.integer(id);
                // Without this test an early "mu" would create an entry at top.first - 1, and a
                // negative set number would be kept as a key.
                if (index < top.first || set < 0) {
                    error = "UV indices before their face";
                    return false;
                }
                m_faces[index].uvs[set] = std::move(ids);
            } else if (tag == "h" || tag == "fc" || tag == "mc") {
                // Holes and colour indices: read past; the host keeps neither.
                unsigned int count = 0;
                // "mc" carries a set number before its count, while "h" and "fc" start with the
                // count. Missing this would take the set number for the count and lose step with
                // the tags that follow.
                if (tag == "mc") {
                    int set = 0;
                    reader.integer(set);
                }
                reader.count(count);
                for (unsigned int i = 0; i < count; ++i) {
                    int ignored = 0;
                    reader.integer(ignored);
                }
                // Counts skipped records, one per tag, not the values inside them.
                ++m_dropped;
            } else if (!reader.failed()) {
                error = "'" + tag + "' is not a part of a polyFaces value";
                return false;
            }
        }
        // Too few faces is reported only when reading went well, so that a reader failure keeps
        // its more precise message.
        if (index != top.last && !reader.failed()) {
            error = "the range [" + std::to_string(top.first) + ":" + std::to_string(top.last)
                + "] names more faces than follow";
            return false;
        }
    } else if (isOneOf(top.name, {"uvst", "uvSet"}) && top.indexed && top.first == top.last
        && parts.size() == 2) {
        // One statement addresses one UV set, which is why the branch insists on a single index.
        // The set comes into being here, so a name alone is enough to create an empty set.
        UVSet& set = m_uvSets[top.first];
        const PathPart& child = parts[1];
        if (isOneOf(child.name, {"uvsn", "uvSetName"})) {
            reader.string(set.name);
        } else if (isOneOf(child.name, {"uvsp", "uvSetPoints"})) {
            // Two values per UV: ".uvsp[0:13]" needs 28.
            if (!rangeValues(child, 2, values.size(), error))
                return false;
            for (int i = child.first; child.indexed && i <= child.last; ++i) {
                double u = 0.0, v = 0.0;
                reader.number(u);
                reader.number(v);
                set.points[i] = {static_cast<float>(u), static_cast<float>(v)};
            }
        } else {
            error = "'" + plugPath + "' is not a part of a UV set this host keeps";
            return false;
        }
    } else {
        error = "'" + plugPath + "' is not a part of a mesh this host reads";
        return false;
    }
    // Failure must be tested before leftovers, because a failed reader reports nothing remaining
    // and would pass the next check.
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    // Ranges were matched to their values and the face loop reads to the end, so this mainly
    // catches extra values after a UV set's name.
    if (!reader.atEnd()) {
        error = std::to_string(reader.remaining()) + " values too many";
        return false;
    }
    return true;
}

// Turns the collected elements into a mesh in dependency order: edges are checked against points,
// faces against edges, and UVs against faces. The builder itself is not changed. The UV checks
// come after setMesh, so a false return from them leaves mesh already given the new points and
// faces.
bool MeshFormBuilder::build(geometry::MeshData& mesh, std::string& error) const
{
    // Elements are numbered from 0 without gaps; a gap is a missing element.
    auto dense = [&](const auto& elements, const char* what) {
        // Relies on the elements coming in index order. With 0, 1 and 3 stored, the third fails
        // the comparison with 2; expected has by then become 3, so the message subtracts 1 and
        // names 2.
        int expected = 0;
        for (const auto& element : elements)
            if (element.first != expected++) {
                error = std::string("the ") + what + " " + std::to_string(expected - 1)
                    + " is missing";
                return false;
            }
        return true;
    };
    if (!dense(m_points, "vertex") || !dense(m_edges, "edge") || !dense(m_faces, "face"))
        return false;
    std::vector<MPoint> points;
    points.reserve(m_points.size());
    for (const auto& [index, point] : m_points)
        points.emplace_back(point[0], point[1], point[2]);
    std::vector<geometry::MeshEdge> edges;
    edges.reserve(m_edges.size());
    for (const auto& [index, edge] : m_edges) {
        // Only the first two numbers are vertices; the third is the smooth flag. The negative test
        // comes first because the cast would turn a negative into a huge index.
        for (int end = 0; end < 2; ++end)
            if (edge[end] < 0 || static_cast<size_t>(edge[end]) >= points.size()) {
                error = "the edge " + std::to_string(index) + " names the vertex "
                    + std::to_string(edge[end]) + ", which the mesh lacks";
                return false;
            }
        edges.push_back({edge[0], edge[1], edge[2] != 0});
    }
    std::vector<int> counts, connects;
    for (const auto& [index, face] : m_faces) {
        // Faces are stored as edge loops but the mesh wants vertices: counts takes the number of
        // edges, and connects takes the start vertex of each edge as it is walked.
        counts.push_back(static_cast<int>(face.edges.size()));
        for (size_t k = 0; k < face.edges.size(); ++k) {
            // A negative number is an edge walked from its second vertex: -1 - edge.
            const int signedEdge = face.edges[k];
            // For -3 this gives edge 2; if that edge runs from 2 to 3, it is walked from 3 to 2.
            // The offset of 1 lets edge 0 be reversed too, as -1.
            const int edgeIndex = signedEdge >= 0 ? signedEdge : -1 - signedEdge;
            if (static_cast<size_t>(edgeIndex) >= edges.size()) {
                error = "the face " + std::to_string(index) + " names the edge "
                    + std::to_string(edgeIndex) + ", which the mesh lacks";
                return false;
            }
            const geometry::MeshEdge& edge = edges[static_cast<size_t>(edgeIndex)];
            const int start = signedEdge >= 0 ? edge.from : edge.to;
            const int end = signedEdge >= 0 ? edge.to : edge.from;
            // Each edge must start where the one before it ended.
            const int nextSigned = face.edges[(k + 1) % face.edges.size()];
            const int nextIndex = nextSigned >= 0 ? nextSigned : -1 - nextSigned;
            // An out-of-range neighbour is passed over here because it is reported with its number
            // on its own turn. The modulo above pairs the last edge with the first, so the loop
            // must also close.
            if (static_cast<size_t>(nextIndex) < edges.size()) {
                const geometry::MeshEdge& next = edges[static_cast<size_t>(nextIndex)];
                if ((nextSigned >= 0 ? next.from : next.to) != end) {
                    error = "the edges of the face " + std::to_string(index) + " do not join";
                    return false;
                }
            }
            // The end vertex is not stored, since it is the start of the next edge.
            connects.push_back(start);
        }
    }
    if (!mesh.setMesh(std::move(points), std::move(counts), std::move(connects))) {
        error = "the faces do not fit the points";
        return false;
    }
    // Handed over after the faces are in place. Keeping the file's edges preserves their order and
    // smooth flags, which meshFormText reuses when writing.
    mesh.setEdges(std::move(edges));

    std::vector<geometry::MeshUVSet> sets;
    for (const auto& [setIndex, source] : m_uvSets) {
        geometry::MeshUVSet set;
        // A set without a name is named by its index plus one, so set 0 becomes "map1".
        set.name = source.name.empty() ? "map" + std::to_string(setIndex + 1) : source.name;
        int expected = 0;
        for (const auto& [index, uv] : source.points) {
            if (index != expected++) {
                error = "the UV " + std::to_string(expected - 1) + " of the set '" + set.name
                    + "' is missing";
                return false;
            }
            set.u.push_back(uv.first);
            set.v.push_back(uv.second);
        }
        // Gives each face corner one UV id, in the same order as connects. A face with no list for
        // this set, or a list shorter than its edges, gets -1 for the corners left over.
        for (const auto& [faceIndex, face] : m_faces) {
            const auto found = face.uvs.find(setIndex);
            for (size_t k = 0; k < face.edges.size(); ++k) {
                int id = -1;
                if (found != face.uvs.end() && k < found->second.size())
                    id = found->second[k];
                // The size is cast to int so that -1 compares as less than it. An unsigned
                // comparison would refuse every corner without a UV.
                if (id >= static_cast<int>(set.u.size())) {
                    error = "the face " + std::to_string(faceIndex) + " names the UV "
                        + std::to_string(id) + ", which the set '" + set.name + "' lacks";
                    return false;
                }
                set.faceVertexUVs.push_back(id);
            }
        }
        sets.push_back(std::move(set));
    }
    if (!mesh.setUVSets(std::move(sets))) {
        error = "the UV sets do not fit the faces";
        return false;
    }
    return true;
}

// Writes the mesh as setAttr statements that MeshFormBuilder::add() can read back: UV sets,
// points, edges, then faces. A mesh with no points and no faces gives empty text.
std::string meshFormText(const geometry::MeshData& mesh)
{
    const std::vector<MPoint>& points = mesh.points();
    if (points.empty() && mesh.numPolygons() == 0)
        return "";
    std::string out;
    // Eight elements give "[0:7]". The zero case keeps the unsigned count - 1 from wrapping round.
    auto range
        = [](size_t count) { return "[0:" + std::to_string(count == 0 ? 0 : count - 1) + "]"; };
    const std::vector<geometry::MeshUVSet>& sets = mesh.uvSets();
    for (size_t s = 0; s < sets.size(); ++s) {
        const std::string set = ".uvst[" + std::to_string(s) + "]";
        out += "\tsetAttr " + quoteScriptString(set + ".uvsn") + " -type \"string\" "
            + quoteScriptString(sets[s].name) + ";\n";
        // A set without UVs keeps its name statement but gets no points statement, because a range
        // names at least one element and would need values.
        if (sets[s].u.empty())
            continue;
        out += "\tsetAttr -s " + std::to_string(sets[s].u.size()) + " "
            + quoteScriptString(set + ".uvsp" + range(sets[s].u.size())) + " -type \"float2\"";
        for (size_t i = 0; i < sets[s].u.size(); ++i)
            out += " " + formatSceneNumber(sets[s].u[i]) + " " + formatSceneNumber(sets[s].v[i]);
        out += ";\n";
    }
    if (!points.empty()) {
        out += "\tsetAttr -s " + std::to_string(points.size()) + " "
            + quoteScriptString(".vt" + range(points.size()));
        for (const MPoint& point : points)
            out += " " + formatSceneNumber(point.x) + " " + formatSceneNumber(point.y) + " "
                + formatSceneNumber(point.z);
        out += ";\n";
    }

    // The edges: those the file gave when they still fit the faces, otherwise each pair of
    // neighbouring face-vertices once, in the order the faces first walk them.
    const std::vector<int>& counts = mesh.faceCounts();
    const std::vector<int>& connects = mesh.faceConnects();
    // A copy, because signedEdge may append edges that the mesh's own list lacks.
    std::vector<geometry::MeshEdge> edges = mesh.edges();
    std::map<std::pair<int, int>, int> edgeOf;
    // emplace keeps the first entry, so if a vertex pair occurs twice, faces refer to the lower
    // edge number.
    for (size_t e = 0; e < edges.size(); ++e)
        edgeOf.emplace(std::make_pair(edges[e].from, edges[e].to), static_cast<int>(e));
    std::vector<int> faceEdges;
    faceEdges.reserve(connects.size());
    size_t corner = 0;
    // Returns the edge number for a walk from a to b, in the signed form that build() reads. If
    // edge 1 is {1, 2}, walking 1 to 2 gives 1 and walking 2 to 1 gives -2. An unknown pair is
    // added as a new edge that is not smooth.
    auto signedEdge = [&](int a, int b) {
        if (auto found = edgeOf.find({a, b}); found != edgeOf.end())
            return found->second;
        if (auto found = edgeOf.find({b, a}); found != edgeOf.end())
            return -1 - found->second;
        edges.push_back({a, b, false});
        edgeOf.emplace(std::make_pair(a, b), static_cast<int>(edges.size() - 1));
        return static_cast<int>(edges.size() - 1);
    };
    // Must finish before any edge is written, since it can still add edges and the size and range
    // below need the final number. The modulo joins each face's last corner to its first.
    for (int count : counts) {
        for (int k = 0; k < count; ++k)
            faceEdges.push_back(signedEdge(connects[corner + static_cast<size_t>(k)],
                connects[corner + static_cast<size_t>((k + 1) % count)]));
        corner += static_cast<size_t>(count);
    }
    if (!edges.empty()) {
        out += "\tsetAttr -s " + std::to_string(edges.size()) + " "
            + quoteScriptString(".ed" + range(edges.size()));
        for (const geometry::MeshEdge& edge : edges)
            out += " " + std::to_string(edge.from) + " " + std::to_string(edge.to) + " "
                + (edge.smooth ? "1" : "0");
        out += ";\n";
    }
    // The -ch value is the total number of face corners over all faces.
    if (!counts.empty()) {
        out += "\tsetAttr -s " + std::to_string(counts.size()) + " -ch "
            + std::to_string(connects.size()) + " "
            + quoteScriptString(".fc" + range(counts.size())) + " -type \"polyFaces\"";
        // Starts again from 0: faceEdges and each set's faceVertexUVs run parallel to connects, so
        // one position serves all of them.
        corner = 0;
        for (int count : counts) {
            out += "\n\t\tf " + std::to_string(count);
            for (int k = 0; k < count; ++k)
                out += " " + std::to_string(faceEdges[corner + static_cast<size_t>(k)]);
            for (size_t s = 0; s < sets.size(); ++s) {
                const std::vector<int>& ids = sets[s].faceVertexUVs;
                // A "mu" record needs a UV for each corner, so a face with even one negative id is
                // written without this set; on reading, all its corners then come back as -1.
                bool all = true;
                for (int k = 0; k < count; ++k)
                    all = all && ids[corner + static_cast<size_t>(k)] >= 0;
                if (!all)
                    continue;
                // The number s is the set's position in sets, the same one used for its ".uvst[s]"
                // statements above.
                out += "\n\t\tmu " + std::to_string(s) + " " + std::to_string(count);
                for (int k = 0; k < count; ++k)
                    out += " " + std::to_string(ids[corner + static_cast<size_t>(k)]);
            }
            corner += static_cast<size_t>(count);
        }
        out += ";\n";
    }
    return out;
}

} // namespace vnhost
