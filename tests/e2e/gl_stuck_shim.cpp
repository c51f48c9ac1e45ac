// Preloaded into the program by one end-to-end test (never part of the program itself) to stand
// in for a GL driver that never comes back from a frame, as llvmpipe does when it could start
// only some of its rasterizer threads: the first buffer swap waits for ever. (glXSwapBuffers
// takes a Display* and a GLXDrawable, an XID.)
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(void*, unsigned long) {
  for (;;) pause();
}
