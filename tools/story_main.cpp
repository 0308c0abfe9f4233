/*
 * Passes the arguments after the program name and the standard streams to run_story_tool.
 */
#include <iostream>
#include <string>
#include <vector>

#include "story_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tambrik::tools::run_story_tool(args, argc > 0 ? argv[0] : nullptr, std::cin, std::cout, std::cerr);
}
