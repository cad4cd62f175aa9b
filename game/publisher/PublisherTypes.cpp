/*
 * Registers the publisher's component types by name, leaving the ad markers to their own function,
 * and adds process-scope resets for the game control, platform, ad, channel and analytics state.
 */
#include "game/publisher/PublisherTypes.h"

#include "engine/core/RegistryFields.h"
#include "engine/core/ResetRegistry.h"
#include "game/publisher/AD.h"
#include "game/publisher/AdMarkers.h"
#include "game/publisher/GameCtrl.h"
#include "game/publisher/LocalChannel.h"
#include "game/publisher/Platform.h"
#include "game/publisher/PlayerGAHandler.h"
#include "game/publisher/TJ.h"

namespace Zelvan::Publisher {

void RegisterTypes() {
  using Engine::Registry;
  using Engine::ResetRegistry;
  using Engine::ResetScope;
  Registry::Register<Quilm::GameCtrl>("Quilm.GameCtrl");
  Registry::Register<PlayerGAHandler>("PlayerGAHandler");
  Quilm::RegisterAdMarkerTypes();
  ResetRegistry::Add("Publisher.GameCtrl", ResetScope::Process, &Quilm::GameCtrl::ResetForTests);
  ResetRegistry::Add("Publisher.Platform", ResetScope::Process, &Quilm::Platform::ResetForTests);
  ResetRegistry::Add("Publisher.AD", ResetScope::Process, &Quilm::AD::ResetForTests);
  // Get() returns a channel with its settings loaded, creating it if needed; Reset then discards
  // them, so the next use reads the files afresh.
  ResetRegistry::Add("Publisher.LocalChannel", ResetScope::Process, [] { Quilm::LocalChannel::Get().Reset(); });
  ResetRegistry::Add("Publisher.TJ", ResetScope::Process, [] {
    TJ::ResetForTests();
    TJ::StageReset();
  });
}

}  // namespace Zelvan::Publisher
