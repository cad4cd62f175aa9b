#pragma once
// A canvas that starts inactive never gets its Awake; the UI manager initialises
// the ones it holds through this when it is created itself.
namespace Zelvan::UI {

class InitialisedCanvas {
 public:
  virtual ~InitialisedCanvas() = default;
  virtual void Init() = 0;
};

}  // namespace Zelvan::UI
