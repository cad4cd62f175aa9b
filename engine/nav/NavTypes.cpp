/*
 * Turns a path status into the short English phrase that log lines end with.
 */
#include "engine/nav/NavTypes.h"

namespace Engine {

const char* ToString(PathStatus status) {
  switch (status) {
    case PathStatus::Ok: return "ok";
    case PathStatus::NoMesh: return "no navigation mesh";
    case PathStatus::StartOffMesh: return "start is off the navigation mesh";
    case PathStatus::EndOffMesh: return "end is off the navigation mesh";
    case PathStatus::Unreachable: return "end is not connected to the start";
    case PathStatus::Failed: return "path query failed";
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn about a
  // status not handled above.
  return "unknown";
}

}  // namespace Engine
