// prize-arcade: the game's entry point.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("prize-arcade");
    return 0;
}
