#include <cstdio>

int main() {
    std::puts("catroad");
    return 0;
}
