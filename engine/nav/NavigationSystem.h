#pragma once
// The navigation service: one navigation mesh for the loaded level and the queue of
// path requests against it.
//
// Contract of a request (RequestPath):
// - the answer never comes inside the call: the queue is worked through in the
//   frame's EndFrame, and a request is answered there only in a frame after the one
//   it was made in (a request made between frames, e.g. by a test, counts as made in
//   the frame before). The callback runs on the main thread;
// - a requester has at most one request pending: a new one replaces it, so only the
//   last is answered; CancelPath and DestroyRequester drop it unanswered;
// - the path is computed when answered, on the mesh as it is then (a rebuild in
//   between is seen);
// - a failure is answered too, with the status saying why, and logged as one line
//   naming the start and end the first time that requester fails for that end and
//   reason (a controller retrying an unreachable point does not flood the log);
//   a rebuilt mesh logs afresh.
// Callbacks may request again (answered in a later frame), cancel, or destroy any
// requester, their own included.
//
// The mesh is dropped when a scene is unloaded: whoever starts a level rebuilds it.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/SlotTable.h"
#include "engine/nav/NavMesh.h"

namespace Engine {

class NavigationSystem : public RuntimeService {
 public:
  using PathCallback = std::function<void(const PathResult&)>;

  // Created once by Engine::StartServices (or by a navigation-only test); Get()
  // before that is a programming error.
  static NavigationSystem& Install();
  static NavigationSystem& Get() {
    if (!instance_) detail::MissingService("NavigationSystem");
    return *instance_;
  }
  static bool Installed() { return instance_ != nullptr; }

  NavMesh& mesh() { return mesh_; }
  const NavMesh& mesh() const { return mesh_; }
  // Replaces the mesh; see NavMesh::Build. Pending requests are answered on the new one.
  bool Rebuild(const NavGeometry& geometry, const NavBuildSettings& settings);
  // From the physics world's static colliders on the given layers, transforms synced
  // first; through the navigation cache of the data folder when there is one.
  bool RebuildFromPhysics(uint32_t layerMask, const NavBuildSettings& settings);

  PathRequesterId CreateRequester(PathCallback onPath);
  void DestroyRequester(PathRequesterId id);
  bool IsValid(PathRequesterId id) const;
  // Stale ids are ignored (with a warning: the owner lost track of its requester).
  void RequestPath(PathRequesterId id, Vector3 start, Vector3 end);
  void CancelPath(PathRequesterId id);
  bool IsPending(PathRequesterId id) const;
  size_t RequesterCount() const { return requesters_.Size(); }

  // Answers the requests due in this frame.
  void EndFrame() override;
  void BeforeSceneUnload() override;

 private:
  struct Requester {
    explicit Requester(PathCallback cb) : onPath(std::move(cb)) {}
    PathCallback onPath;
    bool pending = false;
    bool destroyed = false;  // destroyed from inside a callback; removed after the pass
    int64_t frame = 0;       // frame the pending request was made in
    Vector3 start, end;
    PathResult result;  // kept to reuse its storage
    // The last few failures logged: their ends and reasons.
    static constexpr int kLoggedFailures = 8;
    std::array<Vector3, kLoggedFailures> loggedEnds{};
    std::array<PathStatus, kLoggedFailures> loggedStatus{};
    int loggedCount = 0, nextLogged = 0;
    bool FirstFailure(Vector3 end, PathStatus status);
  };
  NavigationSystem() = default;
  static inline NavigationSystem* instance_ = nullptr;
  void Answer(Requester& r);

  NavMesh mesh_;
  SlotTable<Requester, PathRequesterId> requesters_;
  bool delivering_ = false;
  bool removalsPending_ = false;
};

}  // namespace Engine
