/*
 * Runs the calls stored for a widget event by finding a component on each target whose registered
 * type has the named method. That method receives either the event's value or the authored
 * argument. A call that cannot be resolved is logged, and the loop goes on to the next.
 */
#include "engine/ui/PersistentCall.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace Engine {
namespace {
// Climbs the parents and prepends each name, giving a path such as "Canvas/Panel/Button" for the
// log.
std::string PathOf(const GameObject* go) {
  if (!go) return "<none>";
  std::string p = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}
}  // namespace

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& dynamicValue,
                           const GameObject* owner, const char* eventName) {
  for (size_t i = 0; i < calls.size(); ++i) {
    // Copy: the call may destroy or rebuild the widget that holds the list.
    PersistentCall call = calls[i];
    GameObject* target = call.target.get();
    if (!target) {
      Log::Warning(Cat(eventName, " of '", PathOf(owner), "': call to '", call.method, "' has no target"));
      continue;
    }
    bool done = false;
    for (size_t k = 0; k < target->components().size() && !done; ++k) {
      Component& c = *target->components()[k];
      const TypeEntry* type = Registry::FindFor(c);
      // Unregistered types are passed over, and an empty component name accepts any registered
      // type.
      if (!type || (!call.component.empty() && type->name != call.component)) continue;
      if (const MethodEntry* m = type->FindMethod(call.method)) {
        m->call(c, call.dynamic ? dynamicValue : call.argument);
        done = true;
      }
    }
    if (!done)
      Log::Warning(Cat(eventName, " of '", PathOf(owner), "': no component of '", PathOf(target), "' has a method '",
                       call.method, "'", call.component.empty() ? "" : " on " + call.component));
  }
}

}  // namespace Engine
