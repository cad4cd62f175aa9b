/*
 * Holds the GLSL text for three kinds of program: instanced meshes, the depth-only shadow pass,
 * and geometry whose vertices are already in world space. The depth pair draws the scene from the
 * light through uLightViewProj; the mesh pair projects each point by the same matrix and compares
 * its depth with that map, so both passes need the same matrix and instance data. A mesh fragment
 * program is assembled in order: version line, one set of variant defines, then the shared body.
 */
#include "engine/render/gl/GlShaders.h"

namespace Engine::GlShaders {

// GLSL accepts nothing but comments and white space ahead of #version, so defines go after this
// string. The newline ends the directive; without it the next text would run into it.
const char* const Version = "#version 330 core\n";

// Sources start after the #version line, which the device puts first.

// Attributes 0-2 come from the mesh, 3-7 per instance (model matrix columns and colour).
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec2 vUv;
flat out vec4 vColor;  // one colour per instance: nothing to interpolate
out vec4 vShadowPos;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  // Inverse transpose of rotation times scale: each column over its squared length.
  mat3 m = mat3(model);
  mat3 nm = mat3(m[0] / max(dot(m[0], m[0]), 1e-12), m[1] / max(dot(m[1], m[1]), 1e-12),
                 m[2] / max(dot(m[2], m[2]), 1e-12));
  vNormal = nm * aNormal;
  vUv = aUv;
  vColor = iColor;
  vShadowPos = uLightViewProj * world;
  gl_Position = uViewProj * world;
}
)";

// Compiled once per lighting and texturing (see MeshVariant*): a software rasteriser runs both
// sides of a branch for every pixel, so work a material does not need must not be
// in its program at all, not merely skipped by a uniform.
const char* const MeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
flat in vec4 vColor;
in vec4 vShadowPos;
uniform sampler2D uTexture;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;

#if SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform vec2 uShadowTexel;

float ShadowLight(float ndl) {
  vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  // More bias on surfaces grazing the light, where acne starts.
  float ref = p.z - uShadowBias * (1.0 + 3.0 * (1.0 - ndl));
  // Four bilinear compare taps: 16 depth samples, a soft edge about two texels wide.
  float s = texture(uShadowMap, vec3(p.xy + vec2(-0.75, -0.75) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.75) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.75) * uShadowTexel, ref));
  s += texture(uShadowMap, vec3(p.xy + vec2(0.75, 0.75) * uShadowTexel, ref));
  return s * 0.25;
}
#endif

void main() {
#if TEXTURED
  vec4 base = vColor * texture(uTexture, vUv);
#else
  vec4 base = vColor;
#endif
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float lit = ndl;
#if SHADOWS
  // Where ndl is 0 the product is 0 whatever the map says.
  lit *= mix(1.0, ShadowLight(ndl), uShadowStrength);
#endif
  fragColor = vec4(base.rgb * (uAmbient + uLightColor * lit), base.a);
#else
  fragColor = base;
#endif
}
)";

// The index is 0, 2 or 4 for unlit, lit or shadowed, plus 1 when textured: lit, shadowed and
// textured is 4 + 1 = 5. Each entry defines all three names, since GLSL does not take an undefined
// name in #if as 0. SHADOWS 1 comes only with LIT 1, because the shadow lookup sits inside the lit
// branch.
const char* const MeshVariantDefines[MeshVariantCount] = {
    "#define LIT 0\n#define SHADOWS 0\n#define TEXTURED 0\n",  // unlit
    "#define LIT 0\n#define SHADOWS 0\n#define TEXTURED 1\n",
    "#define LIT 1\n#define SHADOWS 0\n#define TEXTURED 0\n",  // lit
    "#define LIT 1\n#define SHADOWS 0\n#define TEXTURED 1\n",
    "#define LIT 1\n#define SHADOWS 1\n#define TEXTURED 0\n",  // lit, receives shadows
    "#define LIT 1\n#define SHADOWS 1\n#define TEXTURED 1\n",
};

// Attribute locations match MeshVertex, so the same vertex and instance layout feeds both.
const char* const DepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)";

// Depth is written without any output here. Nothing is discarded, so a texture's transparent parts
// still cast a shadow.
const char* const DepthFragment = R"(
void main() {}
)";

// There is no model matrix, and locations 1 and 2 differ from the mesh layout. Colour is
// interpolated between vertices.
const char* const DynamicVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uSoftDot at 1, alpha fades from half the radius to the rim: vUv (0.875, 0.5) lies 0.75 from
// the centre, so alpha is halved. Corners lie beyond 1 and are discarded.
const char* const DynamicFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uSoftDot;
out vec4 fragColor;
void main() {
  vec4 c = vColor * uTint * texture(uTexture, vUv);
  if (uSoftDot == 1) c.a *= 1.0 - smoothstep(0.5, 1.0, length(vUv * 2.0 - 1.0));
  if (c.a <= 0.004) discard;
  fragColor = c;
}
)";

}  // namespace Engine::GlShaders
