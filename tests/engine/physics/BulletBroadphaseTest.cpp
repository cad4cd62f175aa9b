// Re-boxing a proxy with its stored box leaves the broadphase exactly as Bullet's
// own setAabb would: two twin broadphases run the same moves and steps, one through
// setAabb, the other through KeepStoredBox, and must agree in every detail that
// decides later pair and query order.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/physics/bullet/BulletBroadphase.h"

namespace {

using namespace Engine::PhysicsBullet;

struct Twin {
  btDbvtBroadphase broadphase;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  std::vector<btBroadphaseProxy*> proxies;

  // The broadphase frees its trees but not the proxies handed out.
  ~Twin() {
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
  }

  void Add(const btVector3& lo, const btVector3& hi) {
    const int n = static_cast<int>(proxies.size());
    proxies.push_back(broadphase.createProxy(lo, hi, 0, reinterpret_cast<void*>(intptr_t(n + 1)), 1, -1, &dispatcher));
  }
  int IndexOf(const btBroadphaseProxy* p) const {
    for (size_t i = 0; i < proxies.size(); ++i)
      if (proxies[i] == p) return static_cast<int>(i);
    return -1;
  }
  // Everything later steps read: stage lists in order, each proxy's box, stage and
  // leaf, the update counters, the pairs in order and both trees' shapes.
  std::string State() const {
    std::string s = "current " + std::to_string(broadphase.m_stageCurrent) + " calls " +
                    std::to_string(broadphase.m_updates_call) + " done " + std::to_string(broadphase.m_updates_done);
    for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage) {
      s += "\nstage " + std::to_string(stage) + ":";
      for (btDbvtProxy* p = broadphase.m_stageRoots[stage]; p; p = p->links[1]) s += " " + std::to_string(IndexOf(p));
    }
    for (btBroadphaseProxy* h : proxies) {
      auto* p = static_cast<btDbvtProxy*>(h);
      const btDbvtVolume& v = p->leaf->volume;
      s += "\n" + std::to_string(p->stage);
      for (int i = 0; i < 3; ++i)
        s += " " + std::to_string(p->m_aabbMin[i]) + " " + std::to_string(p->m_aabbMax[i]) + " " +
             std::to_string(v.Mins()[i]) + " " + std::to_string(v.Maxs()[i]);
    }
    const btBroadphasePairArray& pairs =
        const_cast<btDbvtBroadphase&>(broadphase).getOverlappingPairCache()->getOverlappingPairArray();
    s += "\npairs:";
    for (int i = 0; i < pairs.size(); ++i)
      s += " " + std::to_string(IndexOf(pairs[i].m_pProxy0)) + "-" + std::to_string(IndexOf(pairs[i].m_pProxy1));
    for (const btDbvt& tree : broadphase.m_sets) s += "\ntree:" + Shape(tree.m_root);
    return s;
  }
  std::string Shape(const btDbvtNode* n) const {
    if (!n) return "";
    if (n->isleaf()) return " " + std::to_string(IndexOf(static_cast<btBroadphaseProxy*>(n->data)));
    return " (" + Shape(n->childs[0]) + Shape(n->childs[1]) + ")";
  }
};

TEST(BulletBroadphase, KeepingTheStoredBoxChangesWhatSetAabbWouldAndNothingElse) {
  Twin real, ours;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-20.0f, 20.0f);
  std::uniform_real_distribution<float> size(0.2f, 2.0f);
  for (int i = 0; i < 40; ++i) {
    btVector3 lo(u(rng), u(rng) * 0.1f, u(rng));
    btVector3 hi = lo + btVector3(size(rng), size(rng), size(rng));
    real.Add(lo, hi);
    ours.Add(lo, hi);
  }
  ASSERT_EQ(real.State(), ours.State());
  int kept = 0, fixedKept = 0;
  for (int step = 0; step < 60; ++step) {
    // Some proxies move (a small nudge or a jump), some are re-boxed as they are,
    // the rest are left alone and drift into the fixed tree.
    for (size_t i = 0; i < real.proxies.size(); ++i) {
      const unsigned roll = rng() % 10;
      if (roll < 3) {
        const btVector3 shift = roll == 0 ? btVector3(u(rng), 0, u(rng)) : btVector3(u(rng), 0, u(rng)) * 0.005f;
        btVector3 lo = real.proxies[i]->m_aabbMin + shift, hi = real.proxies[i]->m_aabbMax + shift;
        real.broadphase.setAabb(real.proxies[i], lo, hi, &real.dispatcher);
        ours.broadphase.setAabb(ours.proxies[i], lo, hi, &ours.dispatcher);
      } else if (roll < 7) {
        fixedKept += static_cast<btDbvtProxy*>(ours.proxies[i])->stage == btDbvtBroadphase::STAGECOUNT;
        btVector3 lo = real.proxies[i]->m_aabbMin, hi = real.proxies[i]->m_aabbMax;
        real.broadphase.setAabb(real.proxies[i], lo, hi, &real.dispatcher);
        KeepStoredBox(ours.broadphase, ours.proxies[i], &ours.dispatcher);
        ++kept;
      }
      ASSERT_EQ(real.State(), ours.State()) << "step " << step << " proxy " << i;
    }
    real.broadphase.calculateOverlappingPairs(&real.dispatcher);
    ours.broadphase.calculateOverlappingPairs(&ours.dispatcher);
    ASSERT_EQ(real.State(), ours.State()) << "after step " << step;
  }
  EXPECT_GT(kept, 500);
  EXPECT_GT(fixedKept, 0);  // the fallback to setAabb ran too
}

}  // namespace
