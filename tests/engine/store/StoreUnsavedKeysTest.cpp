// Which keys the store still has to save: what the monkey's restart check leaves out when it
// compares memory with the reopened file.
#include "StoreFixture.h"

using namespace engine;
using namespace store_test;

namespace {

using UnsavedKeysTest = StoreTest;

TEST_F(UnsavedKeysTest, SetsAndDeletesSinceTheLastSaveAreListedUntilSaved) {
    auto store = open_store();
    EXPECT_TRUE(store->unsaved_keys().empty());

    store->set_int("gold", 5);
    store->set_string("sign", "0100000");
    ASSERT_TRUE(store->save().ok);
    EXPECT_TRUE(store->unsaved_keys().empty());

    store->set_int("gold", 6);
    store->delete_key("sign");
    store->set_float("pot", 0.5f);
    EXPECT_EQ(store->unsaved_keys(), (std::vector<std::string>{"gold", "pot", "sign"}));
    EXPECT_FALSE(store->cleared_since_save());

    // What a reopen finds: the saved values, none of the unsaved ones.
    store.reset();
    store = open_store();
    EXPECT_EQ(store->get_int("gold"), 5);
    EXPECT_EQ(store->get_string("sign"), "0100000");
    EXPECT_FALSE(store->has_key("pot"));
    EXPECT_TRUE(store->unsaved_keys().empty());
}

TEST_F(UnsavedKeysTest, DeletingEverythingIsReportedApart) {
    auto store = open_store();
    store->set_int("gold", 5);
    ASSERT_TRUE(store->save().ok);
    store->delete_all();
    EXPECT_TRUE(store->cleared_since_save());
    ASSERT_TRUE(store->save().ok);
    EXPECT_FALSE(store->cleared_since_save());
}

} // namespace
