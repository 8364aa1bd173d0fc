// The reward layer booted as the start scene does it, with the real Plinko board instantiated
// over it and shown, so the tests drive the board, its balls and its pieces as a player would.
#pragma once

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/ui/Text.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "game/GameMain.h"
#include "plinko/PlinkoBucket.h"
#include "plinko/PlinkoCollidersAdaptive.h"
#include "plinko/PlinkoObstacle.h"
#include "plinko/PlinkoSlots.h"
#include "plinko/runtime/Ball.h"
#include "plinko/runtime/PoolManager.h"
#include "plinko/views/PlinkoView.h"
#include "reward_layer/MG_Manager.h"
#include "reward_layer/MG_SaveManager.h"
#include "reward_layer/MG_UIManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PlinkoFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::register_engine_components();
        game::register_components();
        engine::Node* root = scene.root()->create_child("MG_Root");
        for (const char* name : {"Unused", "GamePanels", "MenuPanel", "PopPanels", "MG_AudioRoot"})
            root->create_child(name);
        manager = root->add_component<VevozuVuzeve::MG_Manager>();
        ASSERT_NE(manager, nullptr);
        Open();
    }

    // Makes the board (as the panel manager does the first time Plinko is chosen) and enters it.
    void Open() {
        board = engine::resources().instantiate("UIView/PlinkView", scene.root());
        ASSERT_NE(board, nullptr);
        view = Plinko::PlinkoView::Instance;
        ASSERT_NE(view, nullptr);
        view->start_routine(view->OnEnter());
        frames(2);
    }

    template <typename T>
    T* piece(const std::string& path) {
        engine::Node* n = board->find_path(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? n->get_component<T>() : nullptr;
    }
    Plinko::PlinkoBucket* bucket(int i) { return piece<Plinko::PlinkoBucket>("Buckets/PlinkoBucket" + std::to_string(i)); }
    engine::Node* ballsRoot() { return view->BallsRoot; }
    std::vector<engine::Node*> balls() {
        std::vector<engine::Node*> out;
        for (auto& c : ballsRoot()->children())
            out.push_back(c.get());
        return out;
    }
    int activeBalls() {
        int n = 0;
        for (auto* b : balls())
            n += b->active_self();
        return n;
    }
    int countShown() { return std::stoi(view->CountText->text()); }

    VevozuVuzeve::MG_Manager* manager = nullptr;
    engine::Node* board = nullptr;
    Plinko::PlinkoView* view = nullptr;
};
