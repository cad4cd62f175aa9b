#pragma once
// Marks the parent of a group of obstacle meshes. The arena removes whole groups
// in the levels that run without obstacles.
#include "engine/core/Component.h"

class GenericObstacle : public Engine::Behaviour {};
