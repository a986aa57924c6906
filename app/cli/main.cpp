/*
 * Entry point of membl: passes the arguments and standard streams to RunMembl.
 */
#include <iostream>

#include "app/cli/membl_cli.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return zyl::cli::RunMembl(argc, argv, std::cout, std::cerr);
}
