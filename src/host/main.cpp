#include <cstdio>

int main() {
  std::puts("veltra");
  return 0;
}
