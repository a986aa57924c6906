// membl-demo: shows the window "Memory Based Learner", or writes its picture (--snapshot).
#include "app/demo.hpp"

int main(int argc, char** argv) { return zyl::RunDemo(argc, argv); }
