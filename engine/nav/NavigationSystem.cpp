/*
 * Queues path requests and answers them at the end of a later frame. Each requester is a slot
 * holding its callback, at most one pending request and a reusable result. RequestPath only fills
 * in the slot; EndFrame walks the slots and has Answer run the query and call back. While that
 * walk runs, delivering_ makes DestroyRequester mark slots instead of removing them, and
 * removalsPending_ asks for a sweep afterwards.
 */
#include "engine/nav/NavigationSystem.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/components/Physics.h"

namespace Engine {

namespace {
int64_t CurrentFrame() { return Runtime::Get().clock().frameCount; }
}  // namespace

NavigationSystem& NavigationSystem::Install() {
  // The constructor is private, so make_unique cannot reach it. The runtime owns the object and
  // instance_ merely points to it.
  if (!instance_) instance_ = &Runtime::Get().OwnService(std::unique_ptr<NavigationSystem>(new NavigationSystem()));
  return *instance_;
}

bool NavigationSystem::Rebuild(const NavGeometry& geometry, const NavBuildSettings& settings) {
  for (size_t i = 0; i < requesters_.Capacity(); ++i)
    if (Requester* r = requesters_.At(i)) r->loggedCount = 0;
  return mesh_.Build(geometry, settings);
}

// Compares end points within 0.01 units and the reason, not the start. The log is a ring of 8, so
// for a new requester the ninth distinct failure overwrites the first, which would then be logged
// again.
bool NavigationSystem::Requester::FirstFailure(Vector3 at, PathStatus why) {
  for (int i = 0; i < loggedCount; ++i)
    if (loggedStatus[static_cast<size_t>(i)] == why &&
        Vector3::Distance(loggedEnds[static_cast<size_t>(i)], at) < 0.01f)
      return false;
  loggedEnds[static_cast<size_t>(nextLogged)] = at;
  loggedStatus[static_cast<size_t>(nextLogged)] = why;
  nextLogged = (nextLogged + 1) % kLoggedFailures;
  if (loggedCount < kLoggedFailures) ++loggedCount;
  return true;
}

bool NavigationSystem::RebuildFromPhysics(uint32_t layerMask, const NavBuildSettings& settings) {
  PhysicsSystem& physics = PhysicsSystem::Get();
  // Colliders are read from the physics world, so transforms moved since its last update must
  // reach it first.
  physics.SyncTransforms();
  NavGeometry geometry;
  geometry.AddStaticColliders(physics.world(), layerMask);
  // The same arena bakes to the same mesh every time: kept in the data folder's cache.
  const std::string& data = Application::persistentDataPath();
  NavMeshCache cache(data.empty() ? std::filesystem::path() : std::filesystem::path(data) / "cache");
  return cache.Build(mesh_, geometry, settings) != NavMeshCache::Source::Failed;
}

PathRequesterId NavigationSystem::CreateRequester(PathCallback onPath) { return requesters_.Add(std::move(onPath)); }

void NavigationSystem::DestroyRequester(PathRequesterId id) {
  Requester* r = requesters_.Get(id);
  if (!r || r->destroyed) return;
  if (delivering_) {  // a callback may be running on this very entry
    // Removing the slot now could destroy the callable while it runs. Once marked, the id is
    // invalid at once, though RequesterCount includes it until the pass ends.
    r->destroyed = true;
    r->pending = false;
    removalsPending_ = true;
    return;
  }
  requesters_.Remove(id);
}

bool NavigationSystem::IsValid(PathRequesterId id) const {
  const Requester* r = requesters_.Get(id);
  return r && !r->destroyed;
}

void NavigationSystem::RequestPath(PathRequesterId id, Vector3 start, Vector3 end) {
  Requester* r = requesters_.Get(id);
  if (!r || r->destroyed) {
    Log::Warning("NavigationSystem: path request from a destroyed requester ignored");
    return;
  }
  r->pending = true;
  // Replacing a request restarts its wait: one made in frame 10 and replaced in frame 11 is
  // answered in frame 12.
  r->frame = CurrentFrame();
  r->start = start;
  r->end = end;
}

void NavigationSystem::CancelPath(PathRequesterId id) {
  if (Requester* r = requesters_.Get(id)) r->pending = false;
}

bool NavigationSystem::IsPending(PathRequesterId id) const {
  const Requester* r = requesters_.Get(id);
  return r && r->pending;
}

void NavigationSystem::Answer(Requester& r) {
  // Cleared before the callback, so that a request made inside it stays pending instead of being
  // wiped afterwards.
  r.pending = false;
  mesh_.FindPath(r.start, r.end, r.result);
  if (r.result.error() && r.FirstFailure(r.end, r.result.status)) {
    const Vector3 a = r.start, b = r.end;
    Log::Error(Cat("Navigation: no path from (", a.x, ", ", a.y, ", ", a.z, ") to (", b.x, ", ", b.y, ", ", b.z,
                   "): ", ToString(r.result.status)));
  }
  if (r.onPath) r.onPath(r.result);
}

void NavigationSystem::EndFrame() {
  if (requesters_.Size() == 0) return;
  const int64_t now = CurrentFrame();
  delivering_ = true;
  // Slots added by a callback are visited too; their requests carry this frame and wait.
  for (size_t i = 0; i < requesters_.Capacity(); ++i) {
    // Free slots give null, hence the check.
    Requester* r = requesters_.At(i);
    // A frame number ahead of the clock means the clock was reset since: answer it.
    if (r && r->pending && !r->destroyed && r->frame != now) Answer(*r);
  }
  delivering_ = false;
  // Runs after delivering_ is cleared, when no callback is on the stack and slots can really go.
  if (removalsPending_) {
    removalsPending_ = false;
    for (size_t i = 0; i < requesters_.Capacity(); ++i) {
      Requester* r = requesters_.At(i);
      if (r && r->destroyed) requesters_.Remove(requesters_.IdAt(i));
    }
  }
}

// Requesters and their pending requests survive the unload; without a new mesh by then, they are
// answered with NoMesh.
void NavigationSystem::BeforeSceneUnload() { mesh_.Clear(); }

}  // namespace Engine
