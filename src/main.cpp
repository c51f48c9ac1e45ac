#include <cstdio>

int main() {
  std::fputs("quordel: the window is not built yet\n", stderr);
  return 1;
}
