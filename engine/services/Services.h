#pragma once
// The engine's services, created once per process in one fixed order and owned by
// the runtime. Within each phase of a frame (engine/core/Runtime.h) the services'
// hooks run in this order, so the list below is the frame order too:
//
//   service    created as                       hooks in the frame
//   input      Input (static state)             none: the runner feeds it before Frame
//   physics    PhysicsSystem                    FixedStep: simulate, trigger and collision messages
//   navigation NavigationSystem                 EndFrame: answer the path requests of the frame
//   tweens     TweenSystem                      Update: advance tweens, after the Update hooks
//   render     RenderSystem, null device        Render: cull and draw the 3D scene
//   ui         UiSystem (fonts, event system)   Render: layout, after the 3D scene;
//              and the input receiver           BeforeSceneUnload: drop pointer state
//   audio      AudioService, device or silent   EndFrame: advance the mixer on real seconds
//   haptics    HapticsService                   none: impulses act at once
//   storage    PlayerPrefs                      none: opens <data folder>/playerprefs.db on
//                                               first use (the folder is set per run and
//                                               per test), saved by the game
//
// Game services (the publisher's channel) are added after these, by the game.
// A real window replaces the null render device later (RenderSystem::AttachWindow),
// once the runner has opened one.
namespace Engine {

struct ServiceOptions {
  // A sound device is opened only for windowed runs; otherwise the mixer keeps time
  // on the silent backend, so headless runs and tests repeat exactly.
  bool soundDevice = false;
};

// Idempotent: the first call decides the backends; later calls change nothing.
void StartServices(const ServiceOptions& options = {});
bool ServicesStarted();

}  // namespace Engine
