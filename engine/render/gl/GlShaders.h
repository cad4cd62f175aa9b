#pragma once
// GLSL 3.30 sources of the forward renderer, without their "#version" line (the
// device puts it, and a variant's defines, in front).
namespace Engine::GlShaders {

extern const char* const Version;
extern const char* const MeshVertex;
extern const char* const MeshFragment;
extern const char* const DepthVertex;
extern const char* const DepthFragment;
extern const char* const DynamicVertex;
extern const char* const DynamicFragment;

// The mesh program comes in one variant per lighting, each with and without a
// texture: the variant is lighting * 2 + (textured ? 1 : 0).
enum MeshVariant { MeshUnlit = 0, MeshLit = 2, MeshLitShadowed = 4, MeshVariantCount = 6 };
extern const char* const MeshVariantDefines[MeshVariantCount];

}  // namespace Engine::GlShaders
