#pragma once
// Bullet backend: the one broadphase update we do without Bullet's general path.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace Engine::PhysicsBullet {

// Hands a proxy its own stored box again, as setAabb(proxy, its min, its max) would.
// For a proxy of the dynamic tree whose leaf holds that box, all setAabb changes is
// the proxy's stage: it counts one update call and moves to the front of the current
// stage's list, which keeps it out of the fixed tree exactly as before. That much
// is done here (a rider at rest is re-boxed every step); every other case goes
// through setAabb itself.
inline void KeepStoredBox(btDbvtBroadphase& broadphase, btBroadphaseProxy* handle, btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(handle);
  if (proxy->stage == btDbvtBroadphase::STAGECOUNT ||
      !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax))) {
    const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
    broadphase.setAabb(proxy, lo, hi, dispatcher);
    return;
  }
  ++broadphase.m_updates_call;
  btDbvtProxy*& from = broadphase.m_stageRoots[proxy->stage];
  if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
  else from = proxy->links[1];
  if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
  btDbvtProxy*& to = broadphase.m_stageRoots[broadphase.m_stageCurrent];
  proxy->stage = broadphase.m_stageCurrent;
  proxy->links[0] = nullptr;
  proxy->links[1] = to;
  if (to) to->links[0] = proxy;
  to = proxy;
}

}  // namespace Engine::PhysicsBullet
