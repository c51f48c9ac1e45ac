// The lightest window that shows a 640x480 picture the way ours does, for scripts/measure-window
// to set our figures beside: freeglut and GLEW, one texture on a quad, nothing else. Every key
// flips the picture between two colours; it never ends by itself. With --fullscreen the window
// covers the screen and the picture is stretched over it, as ours is at its start.
// clang-format off
#include <GL/glew.h>
#include <GL/freeglut.h>
// clang-format on

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int width = 640, height = 480;
std::vector<std::uint8_t> pixels(width* height * 4);
bool flipped = false;

void upload() {
  const std::uint8_t grey = flipped ? 0x55 : 0xAA;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = pixels[i + 1] = pixels[i + 2] = grey;
    pixels[i + 3] = 255;
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

void display() {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glEnd();
  glutSwapBuffers();
}

void keyboard(unsigned char, int, int) {
  flipped = !flipped;
  upload();
  glutPostRedisplay();
}

}  // namespace

int main(int argc, char** argv) {
  glutInit(&argc, argv);
  glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
  if (argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0) {
    glutInitWindowSize(glutGet(GLUT_SCREEN_WIDTH), glutGet(GLUT_SCREEN_HEIGHT));
  } else {
    glutInitWindowSize(width, height);
  }
  glutInitWindowPosition(0, 0);
  glutCreateWindow("minimal");
  if (glewInit() != GLEW_OK) return 1;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEnable(GL_TEXTURE_2D);
  upload();
  glutDisplayFunc(display);
  glutKeyboardFunc(keyboard);
  glutMainLoop();
}
