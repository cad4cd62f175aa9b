#pragma once
// Calls authored in scene files on a widget's event, resolved by name through the
// component registry when the event fires:
//
//   "onClick": [{"target": {"ref": "../Manager"}, "method": "StartGame"},
//               {"target": {"ref": "/Canvas"}, "method": "SetLevel", "argument": "3"},
//               {"target": {"ref": "Input"}, "method": "ChangeNick", "dynamic": true}]
//
// The first component of the target whose registered type has the method gets the
// call ("component" picks a type by its registered name). "argument" is passed as
// written; with "dynamic" the event's own value is passed instead (the text of an
// input field, a slider value, "1"/"0" for a toggle).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace Engine {

struct PersistentCall {
  Handle<GameObject> target;
  std::string method;
  std::string argument;
  std::string component;
  bool dynamic = false;

  template <class V>
  void VisitFields(V& v) {
    v("target", target);
    v("method", method);
    v("argument", argument);
    v("component", component);
    v("dynamic", dynamic);
  }
};

// Runs the calls in order; a missing target or method is logged (with `owner` and
// `eventName` for the reader) and skipped.
void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const std::string& dynamicValue,
                           const GameObject* owner, const char* eventName);

}  // namespace Engine
