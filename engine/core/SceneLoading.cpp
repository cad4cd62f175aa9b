// Building objects from scene and prefab files, and the scene manager's entry points.
//
// Object description:
//   { "name": "Player", "active": true, "tag": "Player", "layer": 9 | "Player",
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "Registered.Name", "enabled": true, "<field>": value } ],
//     "children": [ ... ],
//     "prefab": "prefabs/Character.json" }   // instance: the prefab, then these overrides
// A scene file is { "name": "...", "objects": [ ... ] }; a prefab file is one object.
#include <filesystem>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "engine/core/SourceNode.h"

namespace Engine {
namespace {

// An entry's position in this list is its build index, so replacing the list renumbers the scenes.
std::vector<BuildEntry> g_buildList;
// Keyed by the path text as given, so two spellings of one path are read and kept separately.
std::unordered_map<std::string, std::shared_ptr<const SourceDocument>> g_prefabs;

// Refuses an empty path, a leading slash, any backslash and any part that is exactly "..". So
// "a/../b.json" is refused, while "a..b.json" passes because whole parts are compared.
bool SafeAssetPath(const std::string& path) {
  if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos) return false;
  for (const auto& part : std::filesystem::path(path))
    if (part == "..") return false;
  return true;
}

// Puts each parent's name in front while walking up, giving "Root/Arm/Hand" for use in warnings.
std::string ObjectPath(const GameObject* go) {
  std::string p = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}

}  // namespace

// The state of one build. Build makes the object tree, and the references left in ctx.pending are
// resolved only when the whole tree exists, so an object may refer to one that is built after it.
// file serves the warnings alone.
struct SceneBuilder {
  LoadContext ctx;
  std::vector<GameObject*> roots;
  std::string file;

  // One bad field never stops the others: it is logged and the component keeps its value.
  // nlohmann::json keeps members sorted by key, so fields are applied in key order, not in the
  // order of the file.
  void ApplyFields(Component* c, const TypeEntry& type, const nlohmann::json& comp) {
    GameObject* go = c->gameObject();
    // ctx is shared by all components of the build, so without this it would still name the object
    // handled before.
    ctx.current = go;
    for (auto it = comp.begin(); it != comp.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      if (key == "enabled") {
        // The key is consumed even when the component is no behaviour or the value is no boolean,
        // so neither case gives the unknown-field warning.
        if (auto* b = c->AsBehaviour(); b && it->is_boolean()) b->SetEnabled(it->get<bool>());
        continue;
      }
      const FieldEntry* field = type.FindField(key);
      if (!field) {
        Log::Warning(Cat("Unknown field '", key, "' on component '", type.name, "' of '", ObjectPath(go), "' in ", file,
                         "; skipped"));
        continue;
      }
      if (!field->apply(*c, *it, ctx))
        Log::Warning(Cat("Field '", key, "' of '", type.name, "' on '", ObjectPath(go), "' in ", file,
                         " has the wrong shape; kept its default"));
    }
  }

  // With mergeExisting, which Build sets for prefab instances, the description overrides the first
  // component of the same type and attaches a new one only if there is none. Without it, two
  // entries of one type give two components.
  void AddComponent(GameObject* go, const nlohmann::json& comp, bool mergeExisting) {
    auto typeField = comp.find("type");
    if (typeField == comp.end() || !typeField->is_string()) {
      Log::Warning(Cat("Component without a type on '", ObjectPath(go), "' in ", file, "; skipped"));
      return;
    }
    const std::string& typeName = typeField->get_ref<const std::string&>();
    const TypeEntry* type = Registry::Find(typeName);
    if (!type || !type->create) {
      Log::Warning(Cat("Unknown component type '", typeName, "' on '", ObjectPath(go), "' in ", file, "; skipped"));
      return;
    }
    if (mergeExisting) {
      // The dynamic type must match exactly: a component of a derived class does not take
      // overrides written for its base.
      for (auto& existing : go->components())
        if (std::type_index(typeid(*existing)) == type->type) {
          ApplyFields(existing.get(), *type, comp);
          return;
        }
    }
    // Attach first, because ApplyFields reads the owner through c->gameObject().
    Component* c = go->AttachComponent(type->create(), type->hookMask);
    ApplyFields(c, *type, comp);
  }

  // The keys an object description may have, found in one pass over its members
  // (a handful each) rather than a lookup per key: prefab instances build dozens
  // of objects each.
  struct ObjectKeys {
    // Null means the key is absent. The pointers lead into the parsed JSON, so an ObjectKeys must
    // not outlive its document.
    const nlohmann::json *prefab = nullptr, *name = nullptr, *active = nullptr, *tag = nullptr, *layer = nullptr,
                         *position = nullptr, *rotation = nullptr, *scale = nullptr, *components = nullptr,
                         *children = nullptr;
    explicit ObjectKeys(const nlohmann::json& obj) {
      // get_ref throws if the value is not an object, so Build checks is_object before it
      // constructs this.
      for (const auto& [key, value] : obj.get_ref<const nlohmann::json::object_t&>()) {
        std::string_view k = key;
        if (k == "prefab") prefab = &value;
        else if (k == "name") name = &value;
        else if (k == "active") active = &value;
        else if (k == "tag") tag = &value;
        else if (k == "layer") layer = &value;
        else if (k == "position") position = &value;
        else if (k == "rotation") rotation = &value;
        else if (k == "scale") scale = &value;
        else if (k == "components") components = &value;
        else if (k == "children") children = &value;
      }
    }
  };

  // Touches only what is present with the right type. For a prefab instance this runs after the
  // prefab was built, so keys left out keep the prefab's values.
  void ApplyCommon(GameObject* go, const ObjectKeys& keys) {
    LoadContext dummy;
    if (keys.name && keys.name->is_string()) go->SetName(keys.name->get_ref<const std::string&>());
    // Written directly, so nothing is activated yet; BuildFromSource works out the active state
    // once references are wired.
    if (keys.active && keys.active->is_boolean()) go->activeSelf_ = keys.active->get<bool>();
    if (keys.tag && keys.tag->is_string()) go->SetTag(keys.tag->get_ref<const std::string&>());
    if (const nlohmann::json* layer = keys.layer) {
      // Accepts a number such as 9 or a layer name. An unknown name is logged and the layer stays
      // as it was.
      if (layer->is_number_integer()) go->SetLayer(layer->get<int>());
      else if (layer->is_string()) {
        const std::string& name = layer->get_ref<const std::string&>();
        int l = LayerMask::NameToLayer(name);
        if (l < 0) Log::Warning(Cat("Unknown layer '", name, "' on '", ObjectPath(go), "' in ", file));
        else go->SetLayer(l);
      }
    }
    Transform* t = go->transform();
    Vector3 v;
    Quaternion q;
    if (keys.position && ReadField(*keys.position, v, dummy)) t->SetLocalPosition(v);
    if (keys.rotation && ReadField(*keys.rotation, q, dummy)) t->SetLocalRotation(q);
    if (keys.scale && ReadField(*keys.scale, v, dummy)) t->SetLocalScale(v);
  }

  // Returns null only when obj is not a JSON object. doc must be the document that contains obj,
  // since the object's source will point into it. For an instance the prefab's tree comes first,
  // then this description's overrides, then its extra children.
  GameObject* Build(const nlohmann::json& obj, Transform* parent, const std::shared_ptr<const SourceDocument>& doc) {
    if (!obj.is_object()) {
      Log::Warning(Cat("An object in ", file, " is not a JSON object; skipped"));
      return nullptr;
    }
    const ObjectKeys keys(obj);
    GameObject* go = nullptr;
    const bool instance = keys.prefab && keys.prefab->is_string();
    if (instance) {
      Prefab prefab = Runtime::LoadPrefab(keys.prefab->get_ref<const std::string&>());
      if (prefab) {
        std::string outer = file;
        // Warnings raised while the prefab is built should name the prefab's file; the outer name
        // is put back right after.
        file = prefab.path();
        go = Build(*prefab.node()->node, parent, prefab.node()->document);
        file = outer;
      }
      // The placeholder lets the name, components and children given here still be built when the
      // prefab cannot be loaded.
      if (!go) go = NewObject("Missing Prefab", parent);
    } else {
      go = NewObject("GameObject", parent);
    }
    ApplyCommon(go, keys);
    if (keys.components && keys.components->is_array())
      for (auto& c : *keys.components) AddComponent(go, c, instance);
    // For an instance this replaces the source set by the nested Build, so a later clone repeats
    // the overrides as well. node is a raw pointer into the JSON and stays valid because document
    // is held beside it.
    auto node = std::make_shared<SourceNode>();
    node->document = doc;
    node->node = &obj;
    go->SetSource(node);
    // Children are added, not matched by name: a prefab with one child and an instance listing one
    // give two.
    if (keys.children && keys.children->is_array())
      for (auto& c : *keys.children) Build(c, go->transform(), doc);
    return go;
  }

  // Both sides of the link are set by hand and must agree: parent_ here and children_ in the
  // parent. The object joins no scene's root list; BuildFromSource does that for objects without a
  // parent.
  GameObject* NewObject(const std::string& name, Transform* parent) {
    auto* go = new GameObject(name);
    if (parent) {
      go->transform()->parent_ = parent;
      parent->children_.push_back(go->transform());
      parent->MarkHierarchyChanged();
    }
    return go;
  }

  // An empty path or "." is the owner, a leading slash starts at the roots of this build, and
  // anything else is searched from the owner. For "/Level/Door" the root name is "Level" and Find
  // gets "Door".
  GameObject* Resolve(GameObject* owner, const std::string& path) {
    if (path.empty() || path == ".") return owner;
    if (path[0] == '/') {
      std::string rest = path.substr(1);
      size_t slash = rest.find('/');
      std::string rootName = rest.substr(0, slash);
      // If the rest of the path is not found under one root, the next root of the same name is
      // tried.
      for (GameObject* r : roots)
        if (r->name() == rootName) {
          if (slash == std::string::npos) return r;
          if (Transform* t = r->transform()->Find(rest.substr(slash + 1))) return t->gameObject();
        }
      return nullptr;
    }
    Transform* t = owner->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
  }

  // Needs roots to be complete, or paths with a leading slash would miss objects. file names the
  // outer file again by now, even for references that came from a nested prefab.
  void ResolveAll() {
    for (auto& p : ctx.pending) {
      GameObject* target = Resolve(p.owner, p.path);
      if (!target)
        Log::Warning(Cat("Reference '", p.path, "' from '", ObjectPath(p.owner), "' in ", file, " was not found"));
      // Runs for a missing target too, passing null.
      p.assign(target);
    }
  }
};

SourceDocument::~SourceDocument() { ReleaseJson(root); }

// Never returns null: every failure gives a document whose valid is still false, so callers test
// that flag.
std::shared_ptr<const SourceDocument> ReadSourceDocument(const std::string& assetPath) {
  auto doc = std::make_shared<SourceDocument>();
  doc->path = assetPath;
  if (!SafeAssetPath(assetPath)) {
    Log::Error(Cat("Refusing asset path '", assetPath, "': it must stay inside the assets folder"));
    return doc;
  }
  std::ifstream in(Application::assetsPath() + "/" + assetPath, std::ios::binary);
  if (!in) {
    Log::Error(Cat("Asset file not found: ", assetPath));
    return doc;
  }
  std::string text;
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, in which case text stays empty and the parse decides the outcome.
  if (std::streamoff size = in.tellg(); size > 0) text.resize(static_cast<size_t>(size));
  in.seekg(0, std::ios::beg);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Cuts the buffer to the bytes actually read, so no zero padding reaches the parser.
  text.resize(static_cast<size_t>(in.gcount()));
  doc->root = ParseJsonText(text);
  if (doc->root.is_discarded() || !doc->root.is_object()) {
    Log::Error(Cat("Asset file ", assetPath, " is not a JSON object"));
    // Leaves an empty object, so that looking up a key in an invalid document finds nothing
    // instead of meeting a discarded value or an array.
    doc->root = nlohmann::json::object();
    return doc;
  }
  doc->valid = true;
  return doc;
}

// Takes either a scene description with an "objects" array or a single object. parent, position
// and rotation apply only to the single object. All objects are built, then references are
// resolved, then the roots are activated; activating earlier would run Awake with references
// unset.
GameObject* Runtime::BuildFromSource(const std::shared_ptr<const SourceNode>& node, Scene* scene, Transform* parent,
                                     const Vector3* position, const Quaternion* rotation) {
  if (!node || !node->node) return nullptr;
  SceneBuilder b;
  b.file = node->document ? node->document->path : "<memory>";
  const nlohmann::json& j = *node->node;
  if (auto objects = j.find("objects"); objects != j.end() && objects->is_array()) {
    for (auto& obj : *objects)
      if (GameObject* go = b.Build(obj, nullptr, node->document)) {
        b.roots.push_back(go);
        AttachRoot(go, scene);
      }
  } else if (GameObject* go = b.Build(j, parent, node->document)) {
    // An instance takes the source's description, not the enclosing scene's.
    go->SetSource(node);
    b.roots.push_back(go);
    // These are world values, so they are set after the parent link exists. Under an unrotated,
    // unscaled parent at x = 10, a position of x = 12 becomes a local x of 2.
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
    if (!parent) AttachRoot(go, scene);
  }
  b.ResolveAll();
  // Everything exists and is wired: now Awake/OnEnable, root by root.
  for (GameObject* go : b.roots) {
    // A root with no parent counts as having an active one; under an inactive parent the new
    // object stays inactive in the hierarchy.
    Transform* p = go->transform()->parent();
    if (go->scene()) go->UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
  }
  // A scene description can yield several roots; only the first is returned.
  return b.roots.empty() ? nullptr : b.roots.front();
}

// Drops just the cache's references. Objects already built keep their documents through their
// SourceNode and can still be cloned.
void ClearPrefabCache() { g_prefabs.clear(); }

const std::string& Prefab::path() const {
  static const std::string none;
  return node_ && node_->document ? node_->document->path : none;
}

Prefab Runtime::LoadPrefab(const std::string& assetPath) {
  auto it = g_prefabs.find(assetPath);
  std::shared_ptr<const SourceDocument> doc;
  if (it != g_prefabs.end()) {
    doc = it->second;
  } else {
    doc = ReadSourceDocument(assetPath);
    // Failed reads are cached as well, so a missing file is logged once and not looked for again
    // until ClearPrefabCache.
    g_prefabs[assetPath] = doc;
  }
  if (!doc->valid) return Prefab();
  auto node = std::make_shared<SourceNode>();
  node->document = doc;
  node->node = &doc->root;
  return Prefab(node);
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the prefab is missing");
    return nullptr;
  }
  return Get().BuildFromSource(prefab.node(), Get().activeScene_, parent, nullptr, nullptr);
}

GameObject* Runtime::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  if (!prefab) {
    Log::Error("Instantiate: the prefab is missing");
    return nullptr;
  }
  return Get().BuildFromSource(prefab.node(), Get().activeScene_, parent, &position, &rotation);
}

// Rebuilds from the authored description, so changes made to the original at run time are not
// copied, apart from its current name. That name is set after BuildFromSource has activated the
// clone, so Awake still sees the described one.
GameObject* Runtime::Instantiate(const GameObject* original, Transform* parent) {
  if (!original || !original->source()) {
    Log::Error("Instantiate: the original has no authored description to copy");
    return nullptr;
  }
  GameObject* go = Get().BuildFromSource(original->source(), Get().activeScene_, parent, nullptr, nullptr);
  if (go) go->SetName(original->name() + "(Clone)");
  return go;
}

// ---------------------------------------------------------------------------

bool SceneManager::LoadBuildList(const std::string& file) {
  auto doc = ReadSourceDocument(file);
  if (!doc->valid) return false;
  // The entries sit in a "scenes" array inside a root object; a bare array was already refused by
  // ReadSourceDocument.
  auto scenes = doc->root.find("scenes");
  if (scenes == doc->root.end() || !scenes->is_array()) {
    Log::Error(Cat("Build list ", file, " has no \"scenes\" array"));
    return false;
  }
  // Collected aside, so a list that fails to load leaves the current one in place. Skipped entries
  // take no index: if the second of three is bad, the third gets index 1.
  std::vector<BuildEntry> list;
  for (auto& s : *scenes) {
    if (!s.is_object() || !s.contains("name") || !s.contains("path") || !s["name"].is_string() ||
        !s["path"].is_string()) {
      Log::Error(Cat("Build list ", file, ": an entry needs a name and a path; skipped"));
      continue;
    }
    list.push_back({s["name"].get<std::string>(), s["path"].get<std::string>()});
  }
  g_buildList = std::move(list);
  return true;
}

void SceneManager::SetBuildList(std::vector<BuildEntry> entries) { g_buildList = std::move(entries); }
const std::vector<BuildEntry>& SceneManager::buildList() { return g_buildList; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(g_buildList.size()); }
int SceneManager::BuildIndexOf(const std::string& name) {
  // With duplicate names the lowest index wins.
  for (size_t i = 0; i < g_buildList.size(); ++i)
    if (g_buildList[i].name == name) return static_cast<int>(i);
  return -1;
}

// All four load calls go through QueueLoad, the ones by name passing -1 as the index. The last
// argument tells the async calls from LoadScene, which drops the returned handle.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return Runtime::Get().QueueLoad(buildIndex, {}, true);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return Runtime::Get().QueueLoad(-1, name, true);
}
void SceneManager::LoadScene(int buildIndex) { Runtime::Get().QueueLoad(buildIndex, {}, false); }
void SceneManager::LoadScene(const std::string& name) { Runtime::Get().QueueLoad(-1, name, false); }
Scene* SceneManager::GetActiveScene() { return Runtime::Get().activeScene(); }

}  // namespace Engine
