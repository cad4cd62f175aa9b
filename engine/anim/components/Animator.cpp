#include "engine/anim/components/Animator.h"

#include "engine/anim/components/Animation.h"

#include <unordered_map>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ProceduralClips.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RegistryFields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// Controllers and the clip library are shared by every animator that uses them.
std::shared_ptr<const AnimatorController> LoadController(const std::string& path) {
  static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  auto c = std::make_shared<AnimatorController>();
  std::shared_ptr<const AnimatorController> result;
  if (path.find("..") == std::string::npos && AnimatorController::LoadFile(Application::assetsPath() + "/" + path, *c))
    result = c;
  else Log::Error(Cat("Animator controller '", path, "' could not be loaded"));
  cache[path] = result;
  return result;
}

// The runtime's clock (it lives as long as the process), set before any
// animator has a state machine to update.
const Runtime::Clock* g_clock = nullptr;

const AnimationClipLibrary& Clips() {
  static AnimationClipLibrary library = ProceduralClips::BuildLibrary();
  return library;
}

}  // namespace

void Animator::Awake() { Rebind(); }

// Whatever moved the transforms while it was off, the pose goes back on.
void Animator::OnEnable() { appliedVersion_ = 0; }

bool Animator::Rebind() {
  runtime_.reset();
  binding_.Clear();
  appliedVersion_ = 0;
  if (controller.empty()) return false;
  auto c = LoadController(controller);
  if (!c) return false;
  if (!g_clock) g_clock = &Runtime::Get().clock();
  runtime_ = std::make_unique<AnimatorRuntime>(c, Clips());
  binding_.Bind(transform(), *runtime_);
  runtime_->SetEventCallback([this](const AnimationEvent& e) { PoseBinding::RouteEvent(transform(), e); });
  return true;
}

void Animator::Update() {
  AnimatorRuntime* runtime = runtime_.get();
  if (!runtime) return;
  // Time::deltaTime, read straight off the clock: a hundred animators ask every frame.
  const Runtime::Clock& clock = *g_clock;
  float dt = (clock.inFixedStep ? clock.fixedDeltaTime : clock.deltaTime) * speed;
  if (runtime->AtRestNow() && runtime->PoseVersion() == appliedVersion_) {
    runtime->Update(dt);  // only the clocks move: nothing to write
    return;
  }
  UpdateAndApply(dt);
}

// Out of line, so that the resting animators' path above stays a few instructions.
void Animator::UpdateAndApply(float dt) {
  runtime_->Update(dt);
  // A pose that did not change is already on the transforms.
  if (runtime_->PoseVersion() == appliedVersion_) return;
  binding_.Apply(runtime_->GetPose());
  appliedVersion_ = runtime_->PoseVersion();
}

#define ZELVAN_IF_RUNTIME(expr) \
  if (runtime_) expr
void Animator::SetTrigger(std::string_view n) { ZELVAN_IF_RUNTIME(runtime_->SetTrigger(n)); }
void Animator::ResetTrigger(std::string_view n) { ZELVAN_IF_RUNTIME(runtime_->ResetTrigger(n)); }
void Animator::SetInteger(std::string_view n, int v) { ZELVAN_IF_RUNTIME(runtime_->SetInteger(n, v)); }
void Animator::SetFloat(std::string_view n, float v) { ZELVAN_IF_RUNTIME(runtime_->SetFloat(n, v)); }
void Animator::SetBool(std::string_view n, bool v) { ZELVAN_IF_RUNTIME(runtime_->SetBool(n, v)); }
#undef ZELVAN_IF_RUNTIME
float Animator::GetFloat(std::string_view n) const { return runtime_ ? runtime_->GetFloat(n) : 0.0f; }
int Animator::GetInteger(std::string_view n) const { return runtime_ ? runtime_->GetInteger(n) : 0; }
bool Animator::GetBool(std::string_view n) const { return runtime_ && runtime_->GetBool(n); }
int Animator::GetLayerIndex(std::string_view n) const { return runtime_ ? runtime_->GetLayerIndex(n) : -1; }
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  return runtime_ ? runtime_->GetCurrentAnimatorStateInfo(layer) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const { return runtime_ && runtime_->IsInTransition(layer); }

void RegisterAnimTypes() {
  Registry::Register<Animator>("Anim.Animator")
      .Field("controller", &Animator::controller)
      .Field("speed", &Animator::speed);
  Registry::Register<Animation>("Anim.Animation")
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Method("Play", &Animation::PlayDefault);
}

}  // namespace Engine
