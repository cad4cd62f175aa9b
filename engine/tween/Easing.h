#pragma once
// Easing curves: progress t in [0, 1] to eased progress. Every curve maps 0 to 0 and
// 1 to 1; Back and Elastic overshoot in between, so values outside [0, 1] are normal.
namespace Engine {

enum class Ease : unsigned char {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float Evaluate(Ease ease, float t);

// Offset factor of a punch at progress t: starts and ends at 0, first swing towards
// +1, `vibrato` half swings in all, the swings away from the punch scaled by
// elasticity (0: never past the rest value, 1: as far back as forward).
float PunchWave(float t, int vibrato, float elasticity);

}  // namespace Engine
