#pragma once
// Every movement component of a character is an action; a scheduler runs one at a
// time and a controller turns requests by kind into scheduler calls.
#include <vector>

#include "engine/core/Component.h"

namespace Zelvan::Core {

enum class ActionType { FreeMovement = 0, PathFollowMovement = 1, None = 2 };

class IAction {
 public:
  virtual ~IAction() = default;
  virtual ActionType Type() const = 0;
  virtual bool Activated() const = 0;
  virtual void StartAction() = 0;
  virtual void CancelAction() = 0;
};

class IActionHandler {
 public:
  virtual ~IActionHandler() = default;
  virtual IAction* CurrentAction() const = 0;
  virtual void SetCurrentAction(IAction* action) = 0;
  virtual void StartAction(IAction* action) = 0;
  virtual void CancelCurrentAction() = 0;
  virtual IAction* GetActionByType(ActionType type) const = 0;
};

// One per character: the action components of its object, collected at creation.
class ActionSchduler : public Engine::Behaviour, public IActionHandler {
 public:
  void Awake() override;
  IAction* CurrentAction() const override { return current_; }
  void SetCurrentAction(IAction* action) override { current_ = action; }
  void StartAction(IAction* action) override;
  void CancelCurrentAction() override { StartAction(nullptr); }
  // First action of that type; none is an authoring error (logged).
  IAction* GetActionByType(ActionType type) const override;
  const std::vector<IAction*>& actions() const { return actions_; }

 private:
  std::vector<IAction*> actions_;
  IAction* current_ = nullptr;  // an action component of this same object
};

}  // namespace Zelvan::Core

namespace Zelvan::Controllers::Playables {

class ActionController : public Engine::Behaviour {
 public:
  // Whether actions may start at all; shared by every character.
  static inline bool active = true;

  void StartAction(Core::ActionType type);
  void CancellAllActions();
  // The race is over: no more starts until the next level start, every character
  // stopped and its controller collider off.
  static void StopAllActions();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnGameFlowChange();
  Core::IActionHandler* actionSchduler() const { return actionSchduler_; }

 private:
  Core::IActionHandler* actionSchduler_ = nullptr;
};

}  // namespace Zelvan::Controllers::Playables
