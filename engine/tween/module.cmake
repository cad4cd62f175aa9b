# Tweens: eased float, colour and transform tweens, delayed calls and sequences,
# driven once per frame by the runtime.
zelvan_module(NAME engine_tween DIRS tween DEPS engine_core)
