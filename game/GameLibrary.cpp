// Keeps the game library non-empty while its folders fill up.
namespace game_library {
int version() { return 1; }
} // namespace game_library
