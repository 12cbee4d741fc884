#include <iostream>

#include "backend/server/server_program.h"

int main(int argc, char** argv) { return backend::RunServerProgram(argc, argv, std::cout, std::cerr); }
