#pragma once
// What a coin payout tells when its coins have landed, and what it asks the results
// screen. The results screens and the bonus level end implement these; the payout
// finds them on the objects it is given.

// Shows the new balance and lets its screen move on.
class ICashReceiver {
 public:
  virtual ~ICashReceiver() = default;
  virtual void UpdateCash() = 0;
};

// The results screen: whether the level just paid was won.
class IPayoutResult {
 public:
  virtual ~IPayoutResult() = default;
  virtual bool IsWin() const = 0;
};
