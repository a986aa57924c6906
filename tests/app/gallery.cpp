// docs/membl-demo.png: the window as it first appears, written by membl-demo's own snapshot.
#include <string>

#include "app/demo.hpp"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string name = "membl-demo", option = "--snapshot";
  char* args[] = {name.data(), option.data(), argv[1], nullptr};
  return zyl::RunDemo(3, args);
}
