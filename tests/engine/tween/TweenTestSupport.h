// A scene with its tween manager, advanced by hand in fixed frames.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {

class TweenFixture : public ::testing::Test {
protected:
    // A power of two, so that frames add up to whole seconds exactly.
    static constexpr float kFrame = 1.0f / 16.0f;

    Scene scene;
    TweenManager& tweens = TweenManager::of(scene);

    ~TweenFixture() override { Time::instance().set_time_scale(1.0f); }

    void run(float seconds, float frame = kFrame) {
        int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            scene.step(frame);
    }
};

} // namespace engine::test
