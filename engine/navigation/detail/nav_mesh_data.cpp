/*
 * Turns walkable triangles and obstacle footprints into a tiled Detour mesh and answers
 * nearest-point and path queries on it. Build turns the settings into cell counts, picks a tile
 * grid that fits Detour's references, lets worker threads run BuildTile into separate result
 * slots, and adds the finished tiles on the calling thread. A path query runs in order:
 * FindNearest gives the polygon references, FindCorridor the polygon list, StraightPath the
 * corners. The queries share one Detour query object and the member buffers, so calls on the same
 * NavMeshData must not overlap.
 */
#include "engine/navigation/detail/nav_mesh_data.h"

// Building: the Recast pipeline of a tiled mesh, one tile at a time (rasterise the walkable
// triangles, filter, erode by the agent radius, cut the obstacles out, regions, contours,
// polygons, detail mesh), each tile handed to Detour. Tiles keep every step's grid small, so a
// large city builds in bounded memory and the 16-bit vertex limit of a polygon mesh is per tile.
//
// Queries: thin wrappers that keep Detour's buffers and status codes inside this file.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine::detail {

namespace {

// Detour's default filter passes a polygon only if it has at least one flag set, so a polygon left
// at 0 is invisible to every query that uses filter_.
constexpr unsigned short kWalkFlag = 1;
// Size of the query's search node pool. A path search that runs out of nodes still succeeds, with
// a partial route to the best polygon it reached.
constexpr int kQueryNodes = 16384;
// Corner capacity of StraightPath; a path with more corners is cut off there, and Detour still
// reports success.
constexpr int kMaxCorners = 2048;
constexpr int kMaxBuildThreads = 16;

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

// Doubles from 1, so 5 gives 8, 8 stays 8, and 0 or 1 gives 1.
unsigned NextPow2(unsigned v) {
  unsigned p = 1;
  while (p < v) p <<= 1;
  return p;
}
// Rounds up when v is no power of two; Build passes it NextPow2's result, so there it is exact,
// such as 12 for 4096.
int Log2(unsigned v) {
  int r = 0;
  while ((1u << r) < v) ++r;
  return r;
}

// NaN compares false with everything, so it would slip through the range tests in Build; this
// check has to come with them.
bool Finite(const NavMeshBuildSettings& s) {
  for (float f :
       {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize, s.cellHeight, s.minRegionArea})
    if (!std::isfinite(f)) return false;
  return true;
}

// Convex hull of points in the xz plane, counter-clockwise with x to the right and z up (the
// winding rcOffsetPoly grows outwards).
std::vector<float> HullXZ(const Vector3* pts, int n) {
  std::vector<Vector3> p(pts, pts + n);
  // Andrew's monotone chain needs the points ordered by x, with ties broken by z.
  std::sort(p.begin(), p.end(),
            [](const Vector3& a, const Vector3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  // Positive when o, a, b turn left, with x to the right and z up.
  auto cross = [](const Vector3& o, const Vector3& a, const Vector3& b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vector3> h(2 * p.size());
  std::size_t k = 0;
  // Lower chain, from left to right. Popping on zero as well as on right turns drops collinear
  // points and duplicates, such as the top and bottom corners of an upright box, which share their
  // xz.
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // Upper chain, walking back. The limit t keeps the pops from eating into the finished lower
  // chain.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The walk back ends on the starting point, so the last entry repeats the first and is dropped.
  h.resize(k > 1 ? k - 1 : k);
  std::vector<float> out;
  for (const Vector3& v : h) out.insert(out.end(), {v.x, v.y, v.z});
  return out;
}

// Read by all workers at once and changed by none. The two pointers refer to data owned by Build
// and its caller, which outlives the workers. The agent sizes stay here in world units because cfg
// holds them only as cell counts.
struct TileJob {
  const NavBuildInput* input;
  const std::vector<float>* triBounds;  // minx, minz, maxx, maxz per triangle
  rcConfig cfg;
  float agentRadius;
  float agentHeight;
  float agentClimb;
};

// Builds one tile's Detour data; false with *error on a hard failure, true with *data null
// for a tile without walkable area.
bool BuildTile(rcContext& ctx, const TileJob& job, int tx, int ty, const float* worldMin,
               unsigned char** data, int* dataSize, std::string* error) {
  *data = nullptr;
  *dataSize = 0;
  // A copy for this tile's bounds, as the job is shared between threads.
  rcConfig cfg = job.cfg;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // With 64 cells of 0.25 a tile is 16 units wide, so tx = 2 starts 32 units from the world
  // minimum. The y range is the same for every tile.
  cfg.bmin[0] = worldMin[0] + static_cast<float>(tx) * tileWorld;
  cfg.bmin[1] = worldMin[1];
  cfg.bmin[2] = worldMin[2] + static_cast<float>(ty) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[1] = job.cfg.bmax[1];
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  // The border lets erosion and region building see the geometry beyond the tile's edge. Without
  // it, each seam would look like the end of the surface and be eroded, leaving gaps between
  // tiles.
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  // The triangles that touch this tile (with its border).
  const auto& in = *job.input;
  const auto& tb = *job.triBounds;
  std::vector<int> tris;
  const int ntris = static_cast<int>(in.triangles.size() / 3);
  for (int t = 0; t < ntris; ++t) {
    const float* b = &tb[static_cast<std::size_t>(t) * 4];
    // The bounds are stored as x, z, x, z, so entries 1 and 3 are compared with the z axis, index
    // 2 of cfg. Triangles that merely touch the border are kept; rasterising clips them to the
    // grid.
    if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
    tris.insert(tris.end(), {in.triangles[t * 3], in.triangles[t * 3 + 1], in.triangles[t * 3 + 2]});
  }
  // Success with null data: the caller skips an empty tile instead of failing the whole build.
  if (tris.empty()) return true;

  const float* verts = in.vertices.data();
  const int nverts = static_cast<int>(in.vertices.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);

  std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    *error = "out of memory for a heightfield";
    return false;
  }
  // Zero is Recast's unwalkable area. The next call marks the triangles within the slope limit;
  // steeper ones keep 0 but are still rasterised, so they take up space above the floors below
  // them.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts, nverts, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb)) {
    *error = "rasterising the walkable surfaces failed";
    return false;
  }
  // No ledge filter: it would drop one more cell along every edge of a surface (its border is a
  // drop), so agents would keep more than agentRadius from the edges. Erosion already treats an
  // unconnected neighbour (a drop or the surface's end) as a boundary.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  // Runs after the previous filter, which can make low spans walkable again; this one then takes
  // out any span with too little headroom for the agent.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    *error = "building the compact heightfield failed";
    return false;
  }
  // The compact form replaces the heightfield, so its memory is released before the later steps
  // allocate theirs.
  solid.reset();
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
    *error = "eroding the walkable area failed";
    return false;
  }

  // Obstacles are cut after erosion, so their footprint is grown by the agent radius here.
  std::vector<float> grown(64 * 3);
  for (const auto& ob : in.obstacles) {
    const int n = static_cast<int>(ob.footprint.size() / 3);
    // Fewer than three corners enclose no area.
    if (n < 3) continue;
    const float* poly = ob.footprint.data();
    int count = n;
    if (job.agentRadius > 0) {
      // Returns 0 if the result does not fit in 64 vertices; the footprint is then used as it was,
      // without growth. Each corner becomes at most two, so the hull of a box, with no more than
      // eight corners, stays within 16.
      count = rcOffsetPoly(ob.footprint.data(), n, job.agentRadius, grown.data(), 64);
      if (count >= 3)
        poly = grown.data();
      else
        count = n;
    }
    // A floor below the obstacle is blocked too when the agent's head would reach it. For an
    // obstacle from 1.5 to 3 and an agent 2 high, the range is -0.5 to 3: a floor at 0 is cut out,
    // one at -1 stays.
    rcMarkConvexPolyArea(&ctx, poly, count, ob.minY - job.agentHeight, ob.maxY, RC_NULL_AREA, *chf);
  }

  // Regions grow along the distance field, so it must be built first, and after the last change to
  // the areas.
  if (!rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    *error = "building regions failed";
    return false;
  }
  std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    *error = "building contours failed";
    return false;
  }
  // Nothing walkable survived erosion, the cuts and the region size limit; this counts as an empty
  // tile, not an error.
  if (cset->nconts == 0) return true;
  std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    *error = "building polygons failed";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    *error = "building the detail mesh failed";
    return false;
  }
  if (pmesh->npolys == 0) return true;
  // Detour refuses such a tile as well, but checking here gives an error that names the setting to
  // change.
  if (pmesh->nverts >= 0xffff) {
    *error = "a tile has too many vertices; use a smaller tileSize";
    return false;
  }
  // Recast leaves the polygon flags at 0, which the default filter would reject.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour wants these three in world units, not in cells.
  params.walkableHeight = job.agentHeight;
  params.walkableRadius = job.agentRadius;
  params.walkableClimb = job.agentClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  // The polygon mesh's bounds already leave out the border; those in cfg still include it and
  // would shift the tile.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // On success the buffer comes from Detour's allocator and belongs to the caller, who must
  // release it with dtFree or hand it to a mesh.
  if (!dtCreateNavMeshData(&params, data, dataSize)) {
    *error = "Detour rejected a tile";
    return false;
  }
  return true;
}

}  // namespace

// The corners are appended without sharing, so with 8 vertices stored, base is 8 and the triangles
// are 8, 9, 10 and 8, 10, 11.
void NavBuildInput::AddQuad(const Vector3 c[4]) {
  const int base = static_cast<int>(vertices.size() / 3);
  for (int i = 0; i < 4; ++i) vertices.insert(vertices.end(), {c[i].x, c[i].y, c[i].z});
  // Recast treats a triangle as walkable when its normal points up; accept either winding.
  Vector3 n = Vector3::Cross(c[1] - c[0], c[2] - c[0]);
  // The first three corners decide for both triangles, which therefore always face the same way. A
  // vertical quad has n.y = 0 and is left to the slope test.
  if (n.y >= 0)
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

// The obstacle is an upright prism: the hull seen from above, over the box's full height range. A
// tilted box therefore blocks more than its own volume.
void NavBuildInput::AddBox(const Vector3 c[8]) {
  Obstacle ob;
  ob.footprint = HullXZ(c, 8);
  ob.minY = c[0].y;
  ob.maxY = c[0].y;
  for (int i = 1; i < 8; ++i) {
    ob.minY = std::min(ob.minY, c[i].y);
    ob.maxY = std::max(ob.maxY, c[i].y);
  }
  // Nine floats are three corners. A box that collapses to a line or point seen from above leaves
  // fewer and is dropped.
  if (ob.footprint.size() >= 9) obstacles.push_back(std::move(ob));
}

// The query refers to the mesh, so it goes first. Both calls accept null, which lets Build drop a
// half-made object on any error. Freeing the mesh also frees the tiles it took over.
NavMeshData::~NavMeshData() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

// Every failure returns null with *error set, so error must point to a string.
std::unique_ptr<NavMeshData> NavMeshData::Build(const NavBuildInput& input, const NavMeshBuildSettings& s,
                                                std::string* error) {
  if (!Finite(s) || s.cellSize <= 0 || s.cellHeight <= 0 || s.agentHeight <= 0 || s.agentRadius < 0 ||
      s.agentClimb < 0) {
    *error = "invalid build settings";
    return nullptr;
  }
  if (input.triangles.empty()) {
    *error = "no walkable surfaces";
    return nullptr;
  }
  // One NaN or infinite corner would spoil the bounds, and with them the grid size and the tile
  // count.
  for (float f : input.vertices)
    if (!std::isfinite(f)) {
      *error = "a walkable surface has a non-finite corner";
      return nullptr;
    }

  const int nverts = static_cast<int>(input.vertices.size() / 3);
  float bmin[3], bmax[3];
  rcCalcBounds(input.vertices.data(), nverts, bmin, bmax);
  // Gives a flat world some height and leaves headroom above the top surface: a floor at 0 with an
  // agent 2 high spans -1 to 3.
  bmin[1] -= 1.0f;
  bmax[1] += s.agentHeight + 1.0f;

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
  // Rounding always goes against the agent: height and radius up, climb down. With cells of 0.25,
  // height 1.8 becomes 8 cells, climb 0.4 becomes 1 and radius 0.4 becomes 2. Recast needs a
  // height of at least 3 cells.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Recast counts regions in cells, so areas are divided by the area of one cell: 2 square units
  // at a cell size of 0.25 are 32 cells.
  cfg.minRegionArea = static_cast<int>(std::max(0.0f, s.minRegionArea) / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
  // Six is also the most vertices a Detour polygon can hold.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  // Erosion reaches walkableRadius cells inwards from the grid's edge; the extra 3 keep its
  // effects clear of the tile itself.
  cfg.borderSize = cfg.walkableRadius + 3;
  // BuildTile reads the shared height limit from bmax[1] and works out the other bounds per tile.
  rcVcopy(cfg.bmax, bmax);

  int gw = 0, gh = 0;
  rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
  int ts = std::clamp(s.tileSize, 16, 4096);
  // Counts partly filled tiles too: a grid of 100 by 50 cells with size 32 needs 4 * 2 = 8 tiles.
  auto tilesOf = [&](int size) { return ((gw + size - 1) / size) * ((gh + size - 1) / size); };
  // Detour's 32-bit polygon references share 22 bits between tile and polygon index; keep at
  // least 10 bits (1024 polygons) per tile by growing the tiles of a very large world.
  while (tilesOf(ts) > 4096) ts *= 2;
  const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
  cfg.tileSize = ts;
  cfg.width = ts + cfg.borderSize * 2;
  cfg.height = ts + cfg.borderSize * 2;
  // For 3 by 2 tiles, 6 rounds up to 8, which takes 3 bits and leaves 19 for polygons. The other
  // 10 bits of a reference are Detour's salt, which it requires.
  const int tileBits = Log2(NextPow2(static_cast<unsigned>(tw * th)));
  const int polyBits = 22 - tileBits;

  // From here on, out owns the mesh and the query, so each early return releases them.
  std::unique_ptr<NavMeshData> out(new NavMeshData());
  out->settings_ = s;
  rcVcopy(out->boundsMin_, bmin);
  rcVcopy(out->boundsMax_, bmax);
  out->mesh_ = dtAllocNavMesh();
  out->query_ = dtAllocNavMeshQuery();
  if (!out->mesh_ || !out->query_) {
    *error = "out of memory";
    return nullptr;
  }
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  // Must be the same origin that BuildTile receives as worldMin, or the tiles would not lie where
  // their coordinates say.
  rcVcopy(params.orig, bmin);
  params.tileWidth = static_cast<float>(ts) * cfg.cs;
  params.tileHeight = static_cast<float>(ts) * cfg.cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  if (dtStatusFailed(out->mesh_->init(&params))) {
    *error = "Detour could not make a mesh of that size";
    return nullptr;
  }

  // Computed once, as every tile tests every triangle against its own bounds.
  std::vector<float> triBounds;
  const int ntris = static_cast<int>(input.triangles.size() / 3);
  triBounds.reserve(static_cast<std::size_t>(ntris) * 4);
  for (int t = 0; t < ntris; ++t) {
    float b[4] = {1e30f, 1e30f, -1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &input.vertices[static_cast<std::size_t>(input.triangles[t * 3 + k]) * 3];
      b[0] = std::min(b[0], v[0]);
      b[1] = std::min(b[1], v[2]);
      b[2] = std::max(b[2], v[0]);
      b[3] = std::max(b[3], v[2]);
    }
    triBounds.insert(triBounds.end(), b, b + 4);
  }

  // Tiles are independent until they are added to the mesh: build them on a few worker
  // threads (joined here, touching nothing but their own tile), then add them in tile order so
  // the result does not depend on the threads' timing.
  TileJob job{&input, &triBounds, cfg, s.agentRadius, s.agentHeight, s.agentClimb};
  // Owns data until addTile succeeds; nothing frees it automatically, so each error return below
  // has to.
  struct TileResult {
    unsigned char* data = nullptr;
    int size = 0;
    bool failed = false;
    std::string error;
  };
  const int tileTotal = tw * th;
  std::vector<TileResult> results(static_cast<std::size_t>(tileTotal));
  // Each fetch_add hands an index to exactly one worker. As results already has its final size,
  // the workers write their own slots without a lock.
  std::atomic<int> nextTile{0};
  auto work = [&] {
    // One context per worker, so none is shared; false turns off its logging and timers.
    rcContext ctx(false);
    for (int i = nextTile.fetch_add(1); i < tileTotal; i = nextTile.fetch_add(1)) {
      TileResult& r = results[static_cast<std::size_t>(i)];
      // Tiles are numbered row by row: with tw = 3, index 5 is column 2 of row 1.
      r.failed = !BuildTile(ctx, job, i % tw, i / tw, bmin, &r.data, &r.size, &r.error);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  const int workers = std::clamp(std::min(cores, s.buildThreads), 1, kMaxBuildThreads);
  // One less because the calling thread works too. With 8 cores, buildThreads 4 and 2 tiles, one
  // extra thread starts.
  const int threads = std::min(workers, tileTotal) - 1;
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(work);
  work();
  // The results may be read only after every worker has finished.
  for (auto& t : pool) t.join();

  // Releases the tiles the mesh has not taken over; dtFree ignores the null ones. Earlier tiles go
  // with the mesh when out is destroyed.
  auto freeFrom = [&](std::size_t from) {
    for (std::size_t i = from; i < results.size(); ++i) dtFree(results[i].data);
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    TileResult& r = results[i];
    if (r.failed) {
      *error = r.error;
      freeFrom(i);
      return nullptr;
    }
    if (!r.data) continue;
    // A Detour tile buffer begins with its header, so the polygon count can be read before the
    // tile is added.
    const auto* header = reinterpret_cast<const dtMeshHeader*>(r.data);
    const int polys = header->polyCount;
    // A larger polygon index would run into the tile bits of a reference.
    if (polys > (1 << polyBits)) {
      *error = "a tile has more polygons than Detour can address; use a smaller tileSize";
      freeFrom(i);
      return nullptr;
    }
    // With this flag the mesh frees the buffer later, but only if the call succeeds; on failure
    // tile i is still ours, so freeFrom starts at i.
    if (dtStatusFailed(out->mesh_->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      *error = "Detour rejected a tile";
      freeFrom(i);
      return nullptr;
    }
    out->polyCount_ += polys;
    ++out->tileCount_;
  }
  // Tiles can all be empty without one having failed.
  if (out->polyCount_ == 0) {
    *error = "the walkable surfaces are too small or too steep for the agent";
    return nullptr;
  }
  if (dtStatusFailed(out->query_->init(out->mesh_, kQueryNodes))) {
    *error = "Detour could not make a query";
    return nullptr;
  }
  return out;
}

// Detour reports success with a zero reference when the box holds no polygon, so both are checked;
// nearest is then left unchanged. A polygon counts if its bounds overlap the box, so the point
// found can lie outside it.
bool NavMeshData::FindNearest(Vector3 p, Vector3 halfExtents, dtPolyRef* ref, Vector3* nearest) {
  P3 center(p), ext(halfExtents);
  float pt[3] = {p.x, p.y, p.z};
  *ref = 0;
  dtStatus st = query_->findNearestPoly(center, ext, &filter_, ref, pt);
  if (dtStatusFailed(st) || *ref == 0) return false;
  *nearest = V(pt);
  return true;
}

// The first box that yields a polygon decides, which keeps the usual case, a point near the mesh,
// cheap. With an agent 2 high the half extents are 2, 4, 2 and then 16, 18, 16.
bool NavMeshData::FindNearestAnywhere(Vector3 p, dtPolyRef* ref, Vector3* nearest) {
  const float h = settings_.agentHeight;
  if (FindNearest(p, {2.0f, 2.0f * h, 2.0f}, ref, nearest)) return true;
  if (FindNearest(p, {16.0f, 16.0f + h, 16.0f}, ref, nearest)) return true;
  // The whole mesh: half extents that cover its bounds from p.
  Vector3 ext;
  float* e[3] = {&ext.x, &ext.y, &ext.z};
  const float c[3] = {p.x, p.y, p.z};
  // Takes the farther of the two bounds per axis: for bounds 0 to 100 and p at -20 that is 120,
  // plus 1 as a margin.
  for (int i = 0; i < 3; ++i)
    *e[i] = std::max(std::fabs(c[i] - boundsMin_[i]), std::fabs(c[i] - boundsMax_[i])) + 1.0f;
  return FindNearest(p, ext, ref, nearest);
}

// The returned list is corridor_ itself, which the next call overwrites. On failure it is empty,
// and partial and end are not touched.
const std::vector<dtPolyRef>& NavMeshData::FindCorridor(dtPolyRef startRef, Vector3 start, dtPolyRef endRef,
                                                        Vector3& end, bool* partial) {
  std::vector<dtPolyRef>& polys = corridor_;
  polys.resize(kMaxPathPolygons);
  int n = 0;
  P3 s(start), e(end);
  dtStatus st = query_->findPath(startRef, endRef, s, e, &filter_, polys.data(), &n, kMaxPathPolygons);
  if (dtStatusFailed(st) || n == 0) n = 0;
  polys.resize(static_cast<std::size_t>(n));
  if (n == 0) return polys;
  *partial = (st & DT_PARTIAL_RESULT) != 0 || polys.back() != endRef;
  // The route also counts as partial when it filled the buffer before reaching endRef. Moving end
  // onto the last polygon keeps the straight path inside the corridor.
  if (*partial) {
    float closest[3];
    if (dtStatusSucceed(query_->closestPointOnPoly(polys.back(), e, closest, nullptr))) end = V(closest);
  }
  return polys;
}

// The corners include both start and end. out is cleared first, so it is empty after a failure,
// and it must not be one of the query buffers.
void NavMeshData::StraightPath(Vector3 start, Vector3 end, const std::vector<dtPolyRef>& corridor,
                               std::vector<Vector3>& out) {
  out.clear();
  if (corridor.empty()) return;
  std::vector<float>& verts = cornerVerts_;
  std::vector<unsigned char>& flags = cornerFlags_;
  std::vector<dtPolyRef>& refs = cornerRefs_;
  verts.resize(kMaxCorners * 3);
  flags.resize(kMaxCorners);
  refs.resize(kMaxCorners);
  int count = 0;
  P3 s(start), e(end);
  dtStatus st = query_->findStraightPath(s, e, corridor.data(), static_cast<int>(corridor.size()),
                                         verts.data(), flags.data(), refs.data(), &count, kMaxCorners);
  if (dtStatusFailed(st)) return;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(V(&verts[static_cast<std::size_t>(i) * 3]));
}

// FindCorridor may move end, which is this method's own copy, so the corners lead to the reachable
// point. The status is set last; an early return leaves what ClearCorners set.
void NavMeshData::FindPath(dtPolyRef startRef, Vector3 start, dtPolyRef endRef, Vector3 end,
                           NavMeshPath& path) {
  path.ClearCorners();
  bool partial = false;
  const std::vector<dtPolyRef>& corridor = FindCorridor(startRef, start, endRef, end, &partial);
  if (corridor.empty()) return;
  StraightPath(start, end, corridor, path.corners);
  if (path.corners.empty()) return;
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

}  // namespace engine::detail
