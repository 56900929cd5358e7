/*
 * Turns ground triangles and obstacle footprints into a Detour navigation mesh, then answers point
 * and path queries on it and lists its surface for drawing. Data runs one way through build:
 * triangles become voxels, voxels a compact height field with obstacles cut out and borders
 * eroded, then regions, contours and polygons packed into one Detour tile. Each stage reads the
 * result of the one before, so the order is fixed, and a failing stage logs a line and yields
 * nullptr. The point and path queries share one query object and one filter, which build sets up
 * last.
 */
#include "engine/nav/NavMesh.h"

#include "engine/log/Log.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace engine::nav {
namespace {

// Every walkable polygon carries this flag; the filter asks for it.
constexpr unsigned short kWalkableFlag = 1;
// Longest polygon corridor findPath can hold. A longer one is cut off before the goal polygon, so
// it is reported as partial.
constexpr int kMaxPathPolys = 512;
// Most corners a straightened path can have; it stops at the last one that fits.
constexpr int kMaxStraightPath = 256;
// Size of the search's node pool. A search that runs out of nodes returns the best corridor found
// so far, which findPath also sees as partial.
constexpr int kQueryNodes = 2048;

// Sends Recast's errors to the debug log; progress messages are dropped.
class BuildContext final : public rcContext {
public:
    // True switches logging on; with it off, rcContext would not call doLog at all.
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR)
            log::write("navigation mesh: " + std::string(msg, static_cast<std::size_t>(len)));
    }
};

// Recast objects must go back through Recast's own free functions, not delete. These deleters let
// unique_ptr do that on every early return in build.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

bool fail(const char* what) {
    log::write(std::string("navigation mesh: ") + what);
    return false;
}

// Cuts an obstacle's footprint out of the walkable area (before erosion, so
// the hole grows by the agent radius like every other border).
void markObstacle(rcContext& ctx, const NavObstacleShape& o, rcCompactHeightfield& chf) {
    // Spans are marked between these heights; start below the ground so the
    // surface the obstacle stands on is caught.
    const float bottom = o.base.y - 1.0f;
    // The minimum of 0.1 keeps the top above the base even for a zero or negative height. With
    // base.y = 0 and height 2 the marked range is -1 to 2.
    const float top = o.base.y + std::max(o.height, 0.1f);
    if (o.kind == NavObstacleShape::Kind::Cylinder) {
        const float pos[3] = {o.base.x, bottom, o.base.z};
        // Recast measures the cylinder's height from pos, which is already lowered to bottom, so
        // the full range top - bottom is passed (3 in the example above).
        rcMarkCylinderArea(&ctx, pos, std::max(o.radius, 0.0f), top - bottom, RC_NULL_AREA, chf);
        return;
    }
    const float yaw = glm::radians(o.yawDegrees);
    const float c = std::cos(yaw), s = std::sin(yaw);
    const glm::vec2 h = glm::max(o.halfExtents, glm::vec2(0.0f));
    // Corners counter-clockwise seen from above, turned by the yaw (a turn
    // about +y maps local x to (cos, -sin) in x-z).
    const glm::vec2 local[4] = {{-h.x, -h.y}, {-h.x, h.y}, {h.x, h.y}, {h.x, -h.y}};
    float verts[12];
    for (int i = 0; i < 4; ++i) {
        // With yaw 90 (c = 0, s = 1) and half extents (2, 1), the local corner (2, 1) lands at (1,
        // -2) from the base: the long side now runs along z.
        verts[i * 3 + 0] = o.base.x + local[i].x * c + local[i].y * s;
        verts[i * 3 + 1] = o.base.y;
        verts[i * 3 + 2] = o.base.z - local[i].x * s + local[i].y * c;
    }
    // The vertical range comes from bottom and top; the y stored in the corners does not limit it.
    rcMarkConvexPolyArea(&ctx, verts, 4, bottom, top, RC_NULL_AREA, chf);
}

} // namespace

NavGeometry& NavGeometry::addGround(const glm::vec2& minXZ, const glm::vec2& maxXZ, float y) {
    // Taken before the new corners are added, so several grounds can share one geometry and each
    // refers to its own vertices.
    const int first = static_cast<int>(vertices.size());
    vertices.push_back({minXZ.x, y, minXZ.y});
    vertices.push_back({minXZ.x, y, maxXZ.y});
    vertices.push_back({maxXZ.x, y, maxXZ.y});
    vertices.push_back({maxXZ.x, y, minXZ.y});
    // Wound so that the face normal points up (Recast's walkable test needs it).
    triangles.push_back({first, first + 1, first + 3});
    // Shares the diagonal first + 1 to first + 3 with the triangle above. Both face up only while
    // maxXZ exceeds minXZ on both axes; swapping one axis turns them down and the ground is not
    // walkable.
    triangles.push_back({first + 3, first + 1, first + 2});
    return *this;
}

// The box fields keep their defaults, which markObstacle does not read for a cylinder.
NavGeometry& NavGeometry::addCylinder(const glm::vec3& base, float radius, float height) {
    NavObstacleShape o;
    o.kind = NavObstacleShape::Kind::Cylinder;
    o.base = base;
    o.radius = radius;
    o.height = height;
    obstacles.push_back(o);
    return *this;
}

NavGeometry& NavGeometry::addBox(const glm::vec3& base, const glm::vec2& halfExtents, float yawDegrees,
                                 float height) {
    NavObstacleShape o;
    o.kind = NavObstacleShape::Kind::Box;
    o.base = base;
    o.halfExtents = halfExtents;
    o.yawDegrees = yawDegrees;
    o.height = height;
    obstacles.push_back(o);
    return *this;
}

float NavPath::length() const noexcept {
    float sum = 0.0f;
    // Starting at the second corner makes an empty or one-corner path 0 long. Distances are in 3D,
    // so climbs count too.
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

NavMesh::~NavMesh() {
    // The query points into the mesh, so it goes first. Either pointer may still be null when
    // build gives up halfway; Detour's free functions accept that.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavMeshSettings& s) {
    if (geometry.vertices.empty() || geometry.triangles.empty()) {
        fail("no walkable ground to build on");
        return nullptr;
    }
    const int nverts = static_cast<int>(geometry.vertices.size());
    // Recast indexes the vertex array without checking, so a bad index has to be caught here.
    for (const auto& t : geometry.triangles)
        for (int v : t)
            if (v < 0 || v >= nverts) {
                fail("a ground triangle names a vertex that does not exist");
                return nullptr;
            }
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    // Detour's polygons have a fixed number of corner slots, which caps vertsPerPolygon.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || s.vertsPerPolygon < 3 ||
        s.vertsPerPolygon > DT_VERTS_PER_POLYGON) {
        fail("invalid build settings");
        return nullptr;
    }

    BuildContext ctx;
    // Recast wants flat arrays: the vectors are read in place as runs of three floats and three
    // ints. Taking element 0 relies on the emptiness check above.
    const float* verts = &geometry.vertices[0].x;
    const int* tris = geometry.triangles[0].data();
    const int ntris = static_cast<int>(geometry.triangles.size());

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlopeDegrees;
    // Rounded towards the cautious side: height and radius up, climb down. With the defaults that
    // is 20 cells of height, 4 of climb and 3 of radius (0.4 / 0.15 = 2.67), so borders move in by
    // 0.45 rather than 0.4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    // Recast takes areas in cells, hence the squares: a size of 8 means 64 cells.
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = s.vertsPerPolygon;
    // Spacings under 0.9 cells switch height detail off, which the detail step below tests for. A
    // setting of 6 with cells of 0.15 samples every 0.9 units.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Flat ground would give a box with no height; this adds headroom for the agent. Obstacles do
    // not widen the bounds, which come from the ground's vertices alone.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The grid size is rounded to whole cells, so ground narrower than half a cell ends up here.
    if (cfg.width <= 0 || cfg.height <= 0) {
        fail("the ground has no area");
        return nullptr;
    }

    // Voxelise the walkable triangles.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        fail("cannot allocate the height field");
        return nullptr;
    }
    // Zero is Recast's null area. The marking call only sets triangles within the slope limit, so
    // steeper ones stay unwalkable.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb)) {
        fail("cannot rasterise the ground");
        return nullptr;
    }
    // This filter can make spans walkable again, so it has to run before the ledge filter, whose
    // result it would otherwise override.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // Walkable cells, minus the obstacles, shrunk by the agent radius.
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        fail("cannot build the compact height field");
        return nullptr;
    }
    // The compact field holds all that later stages need, so the voxels' memory is released early.
    solid.reset();
    for (const NavObstacleShape& o : geometry.obstacles)
        markObstacle(ctx, o, *chf);
    // Must come before the distance field and regions, which are computed from the areas left
    // walkable here.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        fail("cannot erode the walkable area");
        return nullptr;
    }

    // Regions, outlines, polygons.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        fail("cannot build regions");
        return nullptr;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        fail("cannot trace the contours");
        return nullptr;
    }
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        fail("cannot build the polygons");
        return nullptr;
    }
    // Without height detail Detour triangulates the polygons itself.
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
    // When this is skipped, detail stays null, and the packing code below tests that pointer.
    if (cfg.detailSampleDist > 0.0f) {
        detail.reset(rcAllocPolyMeshDetail());
        if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                              cfg.detailSampleMaxError, *detail)) {
            fail("cannot build the height detail");
            return nullptr;
        }
    }
    // Erosion can eat everything: with the defaults, a strip narrower than 0.9 (three cells from
    // either side) leaves no polygon.
    if (poly->npolys == 0) {
        fail("nothing is walkable");
        return nullptr;
    }
    // Recast leaves the flags for the caller to fill. A polygon whose flags stay 0 never passes
    // the query filter.
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    // Pack it for Detour as one tile.
    dtNavMeshCreateParams params{};
    // These are pointers into poly and detail, not copies, so both must live until
    // dtCreateNavMeshData has packed them.
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    if (detail) {
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
    }
    // World units here, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    // Voxel tops stand up to one cell height above the surface they were made
    // from (a flat ground at y = 0 comes out at y = ch): lower the mesh by one
    // cell height so it lies on the ground, not above it.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    // Polygon corners are stored as cell offsets from bmin, so moving bmin moves them all: height
    // 1 at ch = 0.1 goes from 0.1 to -0.1 + 0.1 = 0. Detail vertices are world coordinates and
    // need the loop below.
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    if (detail)
        for (int i = 0; i < detail->nverts; ++i)
            detail->verts[i * 3 + 1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        fail("cannot pack the mesh for Detour (too many vertices?)");
        return nullptr;
    }

    // The constructor is private, so make_shared cannot be used. From here on the destructor
    // cleans up after a failure.
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->settings_ = s;
    mesh->polygonCount_ = poly->npolys;
    mesh->boundsMin_ = {params.bmin[0], params.bmin[1], params.bmin[2]};
    // The top includes the headroom added to bmax, so it lies above the ground surface.
    mesh->boundsMax_ = {params.bmax[0], params.bmax[1], params.bmax[2]};
    mesh->mesh_ = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands the packed buffer to the mesh, which frees it together with the
    // tile.
    if (!mesh->mesh_ || dtStatusFailed(mesh->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data); // the mesh only owns the data once init succeeded
        fail("cannot initialise the Detour mesh");
        return nullptr;
    }
    mesh->query_ = dtAllocNavMeshQuery();
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) {
        fail("cannot initialise the mesh query");
        return nullptr;
    }
    mesh->filter_ = std::make_unique<dtQueryFilter>();
    mesh->filter_->setIncludeFlags(kWalkableFlag);
    mesh->filter_->setExcludeFlags(0);
    return mesh;
}

std::optional<glm::vec3> NavMesh::nearestPoint(const glm::vec3& p, const glm::vec3& extents) const {
    dtPolyRef ref = 0;
    float out[3];
    const float center[3] = {p.x, p.y, p.z};
    const float half[3] = {extents.x, extents.y, extents.z};
    // Finding nothing in the box still counts as success for Detour; only a zero reference tells.
    if (dtStatusFailed(query_->findNearestPoly(center, half, filter_.get(), &ref, out)) || ref == 0)
        return std::nullopt;
    return glm::vec3(out[0], out[1], out[2]);
}

// Searches a thin upright box around p. A point 5 mm outside the border may still find a polygon,
// but over is then false, so it does not count as on the mesh.
bool NavMesh::isOnMesh(const glm::vec3& p) const {
    dtPolyRef ref = 0;
    float out[3];
    bool over = false;
    const float center[3] = {p.x, p.y, p.z};
    const float half[3] = {0.01f, 0.5f, 0.01f};
    if (dtStatusFailed(query_->findNearestPoly(center, half, filter_.get(), &ref, out, &over)) || ref == 0)
        return false;
    return over;
}

// Works in three steps: snap both ends, search a corridor of polygons, then pull a straight line
// through it. The search writes to query_'s node pool although the method is const, so calls on
// one mesh must not overlap across threads.
NavPath NavMesh::findPath(const glm::vec3& from, const glm::vec3& to) const {
    NavPath result;
    const float half[3] = {kDefaultSnapExtents.x, kDefaultSnapExtents.y, kDefaultSnapExtents.z};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(a, half, filter_.get(), &startRef, start)) || !startRef)
        return result;
    if (dtStatusFailed(query_->findNearestPoly(b, half, filter_.get(), &endRef, end)) || !endRef)
        return result;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    const dtStatus status =
        query_->findPath(startRef, endRef, start, end, filter_.get(), polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return result;
    float goal[3] = {end[0], end[1], end[2]};
    // An unreachable goal is a success for Detour, with a corridor to the closest polygon it
    // found. Comparing the last polygon with the goal's catches this and a truncated corridor
    // alike; the path then ends at that polygon's point closest to the goal.
    if (polys[npolys - 1] != endRef) {
        result.partial = true;
        query_->closestPointOnPoly(polys[npolys - 1], end, goal, nullptr);
    }
    float straight[kMaxStraightPath * 3];
    int nstraight = 0;
    query_->findStraightPath(start, goal, polys, npolys, straight, nullptr, nullptr, &nstraight,
                             kMaxStraightPath);
    result.corners.reserve(static_cast<std::size_t>(nstraight));
    for (int i = 0; i < nstraight; ++i)
        result.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return result;
}

std::vector<glm::vec3> NavMesh::surfaceTriangles() const {
    std::vector<glm::vec3> out;
    const dtNavMesh& nav = *mesh_;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        // Tile slots that hold no tile have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            // Off-mesh connections are links, not surface, and have no triangles to list.
            if (p.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& d = tile->detailMeshes[i];
            for (unsigned int k = 0; k < d.triCount; ++k) {
                // Each detail triangle takes four bytes: three corner indices and one of edge
                // flags, which is not needed here.
                const unsigned char* tri = &tile->detailTris[(d.triBase + k) * 4];
                for (int j = 0; j < 3; ++j) {
                    // Indices below vertCount name the polygon's own corners, the rest extra
                    // detail vertices. With vertCount 4 and vertBase 10, index 5 is detail vertex
                    // 10 + 5 - 4 = 11.
                    const float* v = tri[j] < p.vertCount
                                         ? &tile->verts[p.verts[tri[j]] * 3]
                                         : &tile->detailVerts[(d.vertBase + tri[j] - p.vertCount) * 3];
                    out.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
    return out;
}

} // namespace engine::nav
