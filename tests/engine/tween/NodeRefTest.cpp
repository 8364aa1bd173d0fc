// Weak node references: they answer none once the node is gone, however it went.
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/NodeRef.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TweenNodeRef, ExpiresWhenTheNodeIsFreed) {
    Scene scene;
    Node* parent = scene.root()->create_child("parent");
    Node* child = parent->create_child("child");
    NodeRef to_parent(parent);
    NodeRef to_child(child);
    NodeRef again(child);
    EXPECT_EQ(child->components().size(), 1u); // one token, whatever the number of references
    EXPECT_EQ(to_child.get(), child);
    EXPECT_EQ(to_child.id(), child->id());

    parent->destroy();
    EXPECT_EQ(to_child.get(), child); // marked only: still there until the end of the frame
    scene.step(0.01);
    EXPECT_EQ(to_parent.get(), nullptr);
    EXPECT_EQ(to_child.get(), nullptr);
    EXPECT_TRUE(again.expired());
    EXPECT_NE(again.id(), 0u);
}

TEST(TweenNodeRef, ANodeMarkedForDestructionGetsNoNewToken) {
    Scene scene;
    Node* kept = scene.root()->create_child("kept");
    Node* doomed = scene.root()->create_child("doomed");
    NodeRef earlier(kept);
    kept->destroy();
    doomed->destroy();
    EXPECT_EQ(earlier.get(), kept); // already watched: still there until the end of the frame
    NodeRef late(doomed);
    EXPECT_TRUE(late.expired());
    EXPECT_TRUE(doomed->components().empty());
}

TEST(TweenNodeRef, ExpiresWhenTheSceneIsClearedOrGone) {
    NodeRef survivor;
    {
        Scene scene;
        NodeRef cleared(scene.root()->create_child("a"));
        scene.clear();
        EXPECT_FALSE(cleared);
        survivor = NodeRef(scene.root()->create_child("b"));
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
    EXPECT_FALSE(NodeRef().expired()); // an empty reference never pointed anywhere
    EXPECT_EQ(NodeRef(nullptr).get(), nullptr);
}

} // namespace
