// A scene with its physics world and helpers that build balls, pegs and floors from components.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

// What contact callbacks saw: "self>other" per call, with the state of the world at the time.
struct ContactLog {
    struct Entry {
        std::string self, other;
        bool enter = true;
        std::uint64_t step = 0;
        Vec2 self_position; // the node's world position when the call came
    };
    std::vector<Entry> entries;
    int count(const std::string& self, const std::string& other, bool enter = true) const {
        int n = 0;
        for (auto& e : entries)
            n += e.self == self && e.other == other && e.enter == enter;
        return n;
    }
};

class ContactRecorder : public Component {
public:
    explicit ContactRecorder(ContactLog& log) : m_log(log) {}
    void on_collision_enter_2d(Node& other) override { record(other, true); }
    void on_collision_exit_2d(Node& other) override { record(other, false); }
    std::function<void(Node& other)> on_enter; // runs after the entry is written

private:
    void record(Node& other, bool enter) {
        m_log.entries.push_back({node()->name(), other.name(), enter, PhysicsWorld::current()->steps_taken(),
                                 node()->world_position().xy()});
        if (enter && on_enter)
            on_enter(other);
    }
    ContactLog& m_log;
};

class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60.0;

    Scene scene;
    PhysicsWorld& world = PhysicsWorld::of(scene);
    ContactLog contacts;

    Node* add_ball(Node* parent, const std::string& name, Vec2 local, float radius = 12, bool record = false) {
        Node* n = parent->create_child(name);
        n->set_size_delta({radius * 2, radius * 2});
        n->set_local_position({local, 0});
        n->add_component<RigidBody2D>();
        n->add_component<CircleCollider2D>()->set_radius(radius);
        if (record)
            n->add_component<ContactRecorder>(contacts);
        return n;
    }
    Node* add_peg(Node* parent, const std::string& name, Vec2 local, float radius = 8) {
        Node* n = parent->create_child(name);
        n->set_local_position({local, 0});
        n->add_component<CircleCollider2D>()->set_radius(radius);
        return n;
    }
    Node* add_box(Node* parent, const std::string& name, Vec2 local, Vec2 size, bool record = false) {
        Node* n = parent->create_child(name);
        n->set_local_position({local, 0});
        n->set_size_delta(size);
        n->add_component<BoxCollider2D>();
        if (record)
            n->add_component<ContactRecorder>(contacts);
        return n;
    }
    void steps(int n, Scene* in = nullptr) {
        for (int i = 0; i < n; ++i)
            (in ? *in : scene).step(kStep);
    }
};

} // namespace engine::test
