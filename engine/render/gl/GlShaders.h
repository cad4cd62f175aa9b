#pragma once
// GLSL 3.30 sources of the forward renderer.
namespace Engine::GlShaders {

extern const char* const MeshVertex;
extern const char* const MeshFragment;
extern const char* const DepthVertex;
extern const char* const DepthFragment;
extern const char* const DynamicVertex;
extern const char* const DynamicFragment;

}  // namespace Engine::GlShaders
