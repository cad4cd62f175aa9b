// Field tables of the render components: how scene files reach them.
#include "engine/core/Layers.h"
#include "engine/core/RegistryFields.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/Light.h"
#include "engine/render/components/MaterialAssets.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/ParticleSystem.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/render/components/TrailRenderer.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// Turns a mesh field into a PrimitiveSpec. A plain string names the primitive and leaves the other
// values at their defaults; an object may give any of the keys below, and a missing one keeps its
// default. Other JSON types are refused.
bool ReadSpec(const json& j, MeshRenderer::PrimitiveSpec& s, LoadContext& ctx) {
  if (j.is_string()) {
    s.primitive = j.get<std::string>();
    return true;
  }
  if (!j.is_object()) return false;
  bool ok = true;
  auto read = [&](const char* key, auto& member) {
    // The &= does not short-circuit, so the fields after a bad one are still read while the result
    // stays false.
    if (auto it = j.find(key); it != j.end()) ok &= ReadField(*it, member, ctx);
  };
  read("primitive", s.primitive);
  read("size", s.size);
  read("radius", s.radius);
  read("height", s.height);
  read("width", s.width);
  read("depth", s.depth);
  read("segments", s.segments);
  // A second name for segments. With both keys present this one wins, as it is read later.
  read("subdivisions", s.segments);
  read("rings", s.rings);
  return ok;
}

// A malformed field returns false. An unknown primitive name yields no mesh but still returns
// true: it has been logged already, and the renderer keeps the mesh it had.
bool ReadMesh(MeshRenderer& r, const json& j, LoadContext& ctx) {
  MeshRenderer::PrimitiveSpec shape;
  if (!ReadSpec(j, shape, ctx)) return false;
  MeshPtr mesh = MeshRenderer::Primitive(shape);  // logs an unknown primitive
  if (mesh) r.SetSharedMesh(std::move(mesh));
  return true;
}

// Builds the text that tells where a material was used, "in a scene file" when the context has no
// location, and hands it on with the field.
MaterialPtr ReadMaterial(const json& j, const LoadContext& ctx) {
  // Joined by hand: a string stream per material costs more than reading the material.
  std::string where = "in ";
  where += ctx.where.empty() ? std::string_view("a scene file") : std::string_view(ctx.where);
  return MaterialAssets::FromField(j, where);
}

// Array position is slot number, and the whole list is replaced, so an empty array leaves the
// renderer without materials.
bool ReadMaterials(Renderer& r, const json& j, LoadContext& ctx) {
  if (!j.is_array()) return false;
  std::vector<MaterialPtr> list;
  for (const json& m : j) list.push_back(ReadMaterial(m, ctx));  // a bad one leaves its slot empty
  r.SetSharedMaterials(std::move(list));
  return true;
}

// A number, or [min, max], or {"min": a, "max": b}.
bool ReadRange(const json& j, FloatRange& out) {
  // The single number 2 becomes min 2 and max 2. out is written only on success, so a refused
  // field leaves the earlier value in place.
  if (j.is_number()) {
    out.min = out.max = j.get<float>();
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  // value() returns a null json for a missing key, which fails is_number(); after this test the
  // operator[] on the const object below cannot meet an absent key.
  if (j.is_object() && j.value("min", json()).is_number() && j.value("max", json()).is_number()) {
    out = {j["min"].get<float>(), j["max"].get<float>()};
    return true;
  }
  return false;
}

// A layer mask: a number (-1 for every layer) or a list of layer names.
bool ReadMask(const json& j, uint32_t& out) {
  // Read as a signed 64-bit number and cut to 32 bits, so -1 gives all 32 bits set. A number
  // written as 2.0 is not an integer to the JSON library and is refused.
  if (j.is_number_integer()) {
    out = static_cast<uint32_t>(j.get<int64_t>());
    return true;
  }
  if (!j.is_array()) return false;
  // Names that map to layers 3 and 5 give 8 + 32 = 40. One unknown name or non-string refuses the
  // whole list, with out untouched; an empty list gives 0, which selects no layer.
  uint32_t mask = 0;
  for (const json& name : j) {
    int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
    if (layer < 0) return false;
    mask |= 1u << layer;
  }
  out = mask;
  return true;
}

void RegisterTrail() {
  auto num = [](float TrailSettings::*m) {
    return [m](TrailRenderer& t, const json& j, LoadContext&) {
      if (!j.is_number()) return false;
      t.settings.*m = j.get<float>();
      return true;
    };
  };
  auto color = [](Color TrailSettings::*m) {
    return [m](TrailRenderer& t, const json& j, LoadContext&) { return ParseColor(j, t.settings.*m); };
  };
  Registry::Register<TrailRenderer>("Render.TrailRenderer")
      .Custom("time", num(&TrailSettings::time))
      .Custom("startWidth", num(&TrailSettings::startWidth))
      .Custom("endWidth", num(&TrailSettings::endWidth))
      .Custom("minVertexDistance", num(&TrailSettings::minVertexDistance))
      .Custom("startColor", color(&TrailSettings::startColor))
      .Custom("endColor", color(&TrailSettings::endColor))
      .Custom("maxPoints",
              [](TrailRenderer& t, const json& j, LoadContext&) {
                // A ribbon segment needs two points, so fewer are refused.
                if (!j.is_number_integer() || j.get<int>() < 2) return false;
                t.settings.maxPoints = j.get<int>();
                return true;
              })
      .Custom("material",
              [](TrailRenderer& t, const json& j, LoadContext& ctx) {
                t.settings.material = ReadMaterial(j, ctx);
                return true;
              })
      .Custom("emitting", [](TrailRenderer& t, const json& j, LoadContext&) {
        if (!j.is_boolean()) return false;
        // Goes through the setter so that a live trail is switched as well as the stored flag.
        t.SetEmitting(j.get<bool>());
        return true;
      });
}

// Same scheme as RegisterTrail, with a third maker for the FloatRange fields.
void RegisterParticles() {
  auto num = [](float ParticleSettings::*m) {
    return [m](ParticleSystem& p, const json& j, LoadContext&) {
      if (!j.is_number()) return false;
      p.settings.*m = j.get<float>();
      return true;
    };
  };
  auto range = [](FloatRange ParticleSettings::*m) {
    return [m](ParticleSystem& p, const json& j, LoadContext&) { return ReadRange(j, p.settings.*m); };
  };
  auto color = [](Color ParticleSettings::*m) {
    return [m](ParticleSystem& p, const json& j, LoadContext&) { return ParseColor(j, p.settings.*m); };
  };
  Registry::Register<ParticleSystem>("Render.ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Custom("maxParticles",
              [](ParticleSystem& p, const json& j, LoadContext&) {
                if (!j.is_number_integer() || j.get<int>() < 1) return false;
                p.settings.maxParticles = j.get<int>();
                return true;
              })
      .Custom("looping",
              [](ParticleSystem& p, const json& j, LoadContext&) {
                if (!j.is_boolean()) return false;
                p.settings.looping = j.get<bool>();
                return true;
              })
      .Custom("seed",
              [](ParticleSystem& p, const json& j, LoadContext&) {
                // The parser stores a non-negative integer as unsigned, so this refuses negative
                // seeds and fractions.
                if (!j.is_number_unsigned()) return false;
                p.settings.seed = j.get<uint32_t>();
                return true;
              })
      .Custom("duration", num(&ParticleSettings::duration))
      .Custom("rateOverTime", num(&ParticleSettings::rateOverTime))
      .Custom("endSizeScale", num(&ParticleSettings::endSizeScale))
      .Custom("gravityModifier", num(&ParticleSettings::gravityModifier))
      .Custom("coneAngle", num(&ParticleSettings::coneAngle))
      .Custom("shapeRadius", num(&ParticleSettings::shapeRadius))
      .Custom("lifetime", range(&ParticleSettings::lifetime))
      .Custom("speed", range(&ParticleSettings::speed))
      .Custom("size", range(&ParticleSettings::size))
      .Custom("startColor", color(&ParticleSettings::startColor))
      .Custom("endColor", color(&ParticleSettings::endColor))
      .Custom("bursts",
              [](ParticleSystem& p, const json& j, LoadContext&) {
                if (!j.is_array()) return false;
                // The file's list replaces the bursts already set and does not add to them; each
                // entry needs a numeric time and an integer count.
                p.settings.bursts.clear();
                for (const json& b : j) {
                  if (!b.is_object() || !b.value("time", json()).is_number() ||
                      !b.value("count", json()).is_number_integer())
                    return false;
                  p.settings.bursts.push_back({b["time"].get<float>(), b["count"].get<int>()});
                }
                return true;
              })
      .Custom("material", [](ParticleSystem& p, const json& j, LoadContext& ctx) {
        p.settings.material = ReadMaterial(j, ctx);
        return true;
      });
}

}  // namespace

void RegisterRenderTypes() {
  RenderSystem::Get();  // the service joins the frame before any scene loads
  // MeshRenderer is registered first, so finding it means an earlier call has run and a repeat
  // would register the types twice.
  if (Registry::Find("Render.MeshRenderer")) return;
  Registry::Register<MeshRenderer>("Render.MeshRenderer")
      .Custom("mesh", ReadMesh)
      .Custom("materials", [](MeshRenderer& r, const json& j, LoadContext& ctx) { return ReadMaterials(r, j, ctx); })
      .Custom("material",
              [](MeshRenderer& r, const json& j, LoadContext& ctx) {
                // Sets slot 0 only; the plural field above replaces the whole list.
                r.SetSharedMaterial(ReadMaterial(j, ctx));
                return true;
              })
      .Custom("castShadows", [](MeshRenderer& r, const json& j, LoadContext&) {
        if (!j.is_boolean()) return false;
        r.SetShadowCasting(j.get<bool>());
        return true;
      });
  // cullingMask is the one field here with its own reader, because it may also be a list of layer
  // names.
  Registry::Register<Camera>("Render.Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Custom("cullingMask", [](Camera& c, const json& j, LoadContext&) { return ReadMask(j, c.cullingMask); });
  Registry::Register<Light>("Render.Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength);
  Registry::Register<RenderSettings>("Render.RenderSettings")
      .Field("ambientLight", &RenderSettings::ambientLight)
      .Field("shadowDistance", &RenderSettings::shadowDistance);
  RegisterTrail();
  RegisterParticles();
}

}  // namespace Engine
